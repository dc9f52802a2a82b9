#pragma once

// Moving a colour window under the active window: the window is re-created with the new parent
// when it has another one, so that it stays above that window.

#include <QByteArray>
#include <QColor>
#include <QObject>
#include <QRect>
#include <QWidget>
#include <Qt>

#include "views/GuardedView.h"

class ColorWindowView;

namespace ColorWindowReparenting {

// Re-creates one view through `recreate` (true when it made a new view); a re-created view that
// was visible is shown again (minimized when it was), and the view keeps the geometry it had either
// way. `savedState` is read after the re-creation, which fills it.
template <typename View, typename Recreate>
void ReparentOne(const GuardedView<View>& current, Recreate recreate, const int& savedState)
{
    if (!current)
        return;
    const bool visible = current->isVisible();
    const QRect geometry = current->geometry();
    if (recreate() && visible) {
        if (savedState & Qt::WindowMinimized)
            current->showMinimized();
        else
            current->show();
    }
    current->setGeometry(geometry);
}

// Cuts every connection from a view that is let go, and from its children, to the receiver.
inline void Disconnect(QWidget* oldView, QObject* receiver)
{
    oldView->disconnect(receiver);
    for (QObject* child : oldView->findChildren<QObject*>())
        child->disconnect(receiver);
}

// What a colour window carries over into its re-created successor.
struct SavedColorWindow {
    int windowState = 0;           // Qt::WindowStates
    QByteArray geometry;           // QWidget::saveGeometry
    QByteArray framelessGeometry;  // the framed geometry the view keeps while frameless
    QColor color;
    bool fullScreenMode = false;
    bool closeEnabled = true;
};

// When the view has another parent than `parent`, keeps its state in `saved`, cuts its connections
// to `receiver`, frees its native window and lets go of it. Then, when no view is held, makes one
// with that parent and the saved colour, mode, close flag and geometry (the caller connects it) and
// returns true.
bool RecreateColorWindow(GuardedView<ColorWindowView>& view, QWidget* parent, SavedColorWindow& saved,
                         QObject* receiver);

} // namespace ColorWindowReparenting
