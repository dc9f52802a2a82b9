#pragma once

// Bounded waits (BoundedWait.h) for widgets: a paint, and the chroma graph's background render.

#include "graphs/ChromaGraph.h"
#include "support/BoundedWait.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace BoundedWait {

// Asks `widget` to repaint and runs the event loop until it has painted, so that what the last
// changes posted (layouts, queued results, updates) has run before a grab.
inline void Painted(QWidget& widget, const char* what, int ms = DefaultMs)
{
    struct PaintSeen : QObject {
        bool seen = false;
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                seen = true;
            return QObject::eventFilter(watched, event);
        }
    } probe;
    widget.installEventFilter(&probe);
    widget.update();
    const bool painted = Until(
        [&] {
            QCoreApplication::processEvents();
            return probe.seen;
        },
        ms);
    widget.removeEventFilter(&probe);
    if (!painted)
        Fail(what, ms);
    QCoreApplication::processEvents();
}

// The end of the chroma graph's running background render; its result still comes by the event loop.
inline void ChromaRenderEnd(const App::ChromaGraph& graph, int ms = DefaultMs)
{
    Holds([&] { return !graph.IsRendering(); }, "the chroma graph's background render", ms);
}

} // namespace BoundedWait
