#pragma once

// The window arithmetic of the colour window and its setting dialog, apart from any window
// manager: the views and their controller feed it the geometries Qt reports.

#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

namespace ColorWindowGeometry {

// Where a window that leaves frameless mode is moved (by its frame) so that its client area stays
// at `clientPos`: clientPos less the frame's left and top widths.
QPoint FramedPositionKeepingClient(QPoint clientPos, const QRect& geometry, const QRect& frameGeometry);

// The geometry of a window dragged by the point `press` (inside the window) to the screen point
// `global`; each coordinate truncated toward zero.
QRect DraggedGeometry(QPointF global, QPointF press, QSize size);

// Dragging a maximized framed window: the press point scaled from the maximized frame into the
// remembered normal size, and the normal-sized geometry that keeps it under the cursor.
struct RestoredDrag {
    QPoint press;
    QRect geometry;
};
RestoredDrag RestoreMaximizedDrag(QPointF global, QPointF scene, QSize maximizedFrame, QSize normal);

// Where the setting dialog is moved on its first showing. `activeName` is the object name of the
// active window and `active` its geometry; `mainWindow` the main window's native-window geometry
// when it was found. Measure setting and pre-measurement put the dialog a third of its width right
// of the reference centre, anything else centres it; the top is the reference top.
QPoint SettingDialogPosition(const QString& activeName, const QRect& active, const std::optional<QRect>& mainWindow,
                             int settingWidth);

// The colour window's place on its first showing: directly below the setting dialog's frame.
QPoint ColorWindowPositionBelow(const QRect& settingFrameGeometry);

} // namespace ColorWindowGeometry
