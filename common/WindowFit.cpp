/*
 * Reacts to the show events of widgets and passes suitable top-level windows to FitToScreen, which
 * works in two steps: it bounds the minimum size and the size by the screen's available area less
 * the frame, then shifts the outer rectangle inside that area. No state is kept between calls.
 */
#include "common/WindowFit.h"

#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace WindowFit {

void FitToScreen(QWidget* window)
{
    if (window == nullptr || window->screen() == nullptr)
        return;
    const QRect area = window->screen()->availableGeometry();
    // The frame a window manager adds; none without one or before the window was first shown.
    const QSize frame = (window->frameGeometry().size() - window->geometry().size()).expandedTo(QSize(0, 0));
    const QSize room = (area.size() - frame).expandedTo(QSize(1, 1));
    if (window->width() <= room.width() && window->height() <= room.height() &&
        window->minimumWidth() <= room.width() && window->minimumHeight() <= room.height())
        return;
    // The minimum goes down first, since resize() cannot go below it.
    window->setMinimumSize(window->minimumSize().boundedTo(room));
    window->resize(window->size().boundedTo(room));
    const QRect outer = window->frameGeometry();
    if (area.contains(outer))
        return;
    // right() is the last pixel inside, hence the + 1: in an area from 0 to 1919 a window 800 wide
    // gets an x of at most 1120. The inner max keeps the upper bound from falling below the lower
    // one, which std::clamp does not allow.
    const int x = std::clamp(outer.x(), area.left(), std::max(area.left(), area.right() + 1 - outer.width()));
    const int y = std::clamp(outer.y(), area.top(), std::max(area.top(), area.bottom() + 1 - outer.height()));
    window->move(x, y);
}

bool ScreenFitFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto* widget = static_cast<QWidget*>(watched);
        const Qt::WindowType type = widget->windowType();
        // Frameless and full-screen windows (the colour windows) are placed over a screen on purpose.
        const bool placed = widget->windowFlags().testFlag(Qt::FramelessWindowHint) ||
                            (widget->windowState() & (Qt::WindowFullScreen | Qt::WindowMaximized)) != 0;
        if (widget->isWindow() && !placed && type != Qt::Popup && type != Qt::ToolTip && type != Qt::SplashScreen)
            FitToScreen(widget);
    }
    return QObject::eventFilter(watched, event);
}

} // namespace WindowFit
