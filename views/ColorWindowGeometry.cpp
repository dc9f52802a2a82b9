/*
 * Computes window positions purely from the geometries passed in; no window is read or moved here.
 */
#include "views/ColorWindowGeometry.h"

#include <QLatin1String>

namespace ColorWindowGeometry {

namespace {

int Truncated(qreal value) { return static_cast<int>(value); }

} // namespace

QPoint FramedPositionKeepingClient(QPoint clientPos, const QRect& geometry, const QRect& frameGeometry)
{
    // With a frame 8 wide at the left and 31 high at the top, client position (100, 100) gives
    // (92, 69).
    return clientPos - QPoint(geometry.left() - frameGeometry.left(), geometry.top() - frameGeometry.top());
}

QRect DraggedGeometry(QPointF global, QPointF press, QSize size)
{
    return QRect(Truncated(global.x() - press.x()), Truncated(global.y() - press.y()), size.width(), size.height());
}

RestoredDrag RestoreMaximizedDrag(QPointF global, QPointF scene, QSize maximizedFrame, QSize normal)
{
    RestoredDrag drag;
    // A press at x 960 of a 1920 wide frame gives 0.5; with a normal width of 800 the press
    // becomes 400, and a cursor at 960 puts the left edge at 560. An empty frame gives 0.
    const qreal fx = maximizedFrame.width() > 0 ? scene.x() / maximizedFrame.width() : 0.0;
    const qreal fy = maximizedFrame.height() > 0 ? scene.y() / maximizedFrame.height() : 0.0;
    drag.press = QPoint(Truncated(fx * normal.width()), Truncated(fy * normal.height()));
    drag.geometry = QRect(Truncated(global.x() - drag.press.x()), Truncated(global.y() - drag.press.y()),
                          normal.width(), normal.height());
    return drag;
}

QPoint SettingDialogPosition(const QString& activeName, const QRect& active, const std::optional<QRect>& mainWindow,
                             int settingWidth)
{
    QRect reference = active;
    if (activeName != QLatin1String("MainWindowViewWindow") && mainWindow)
        reference = *mainWindow;
    // For a reference 1000 wide at left 0 the centre is 499; a dialog 600 wide goes to 699 or,
    // centred, to 199.
    const int centre = reference.center().x();
    if (activeName == QLatin1String("MeasureSettingView") || activeName == QLatin1String("PreMeasView"))
        return QPoint(centre + settingWidth / 3, reference.top());
    return QPoint(centre - settingWidth / 2, reference.top());
}

QPoint ColorWindowPositionBelow(const QRect& settingFrameGeometry)
{
    // QRect::bottom() is the last row inside, hence the 1.
    return QPoint(settingFrameGeometry.left(), settingFrameGeometry.bottom() + 1);
}

} // namespace ColorWindowGeometry
