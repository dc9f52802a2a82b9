/*
 * Shows a single colour in a window that the user drags with the mouse and switches between a
 * framed and a frameless look by double-clicking. The colour is painted through style sheets: the
 * inner area takes it in both modes, the margin around it in frameless mode only. Two geometries
 * are remembered, one for the way back from frameless mode and one for leaving the maximized
 * state. The mouse handlers share the drag flag and the press point, which is relative to the
 * window.
 */
#include "views/ColorWindowView.h"

#include "common/CommonUtilLook.h"
#include "common/UiTexts.h"
#include "views/ColorWindowGeometry.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFrame>
#include <QMouseEvent>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

namespace Ui {

void ColorWindowView::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("ColorWindowView"));
    dialog->resize(648, 648);
    dialog->setMinimumSize(648, 648);
    dialog->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    dialog->setFocusPolicy(Qt::ClickFocus);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(1, 0, 1, 0);
    m_frameColorWindowMargin = new QFrame(dialog);
    m_frameColorWindowMargin->setObjectName(QStringLiteral("m_frameColorWindowMargin"));
    body = new QVBoxLayout(m_frameColorWindowMargin);
    body->setObjectName(QStringLiteral("body"));
    body->setSpacing(0);
    // This rim of 24 pixels is what shows black in framed mode and takes the patch's colour in
    // frameless mode.
    body->setContentsMargins(24, 24, 24, 24);
    m_frameColorWindowColorArea = new QFrame(m_frameColorWindowMargin);
    m_frameColorWindowColorArea->setObjectName(QStringLiteral("m_frameColorWindowColorArea"));
    m_frameColorWindowColorArea->setFrameShape(QFrame::Box);
    m_frameColorWindowColorArea->setFrameShadow(QFrame::Plain);
    body->addWidget(m_frameColorWindowColorArea);
    verticalLayout->addWidget(m_frameColorWindowMargin);
    retranslateUi(dialog);
}

void ColorWindowView::retranslateUi(QDialog* dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("ColorWindowView", "Color Window"));
}

} // namespace Ui

ColorWindowView::ColorWindowView(QWidget* parent)
    : ColorWindowDialog(parent)
    , ui(new Ui::ColorWindowView)
{
    ui->setupUi(this);
    SetTitle();
    // The fixed-size hint is removed so that the window can still be resized and maximized.
    setWindowFlags((windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint |
                    Qt::WindowStaysOnTopHint | Qt::WindowCloseButtonHint) &
                   ~Qt::MSWindowsFixedSizeDialogHint);
    setAttribute(Qt::WA_TranslucentBackground);
    SetColor(Qt::black);
    savedGeometry.clear();
    // Runs after SetColor and gives the margin its black sheet. With show false the empty
    // savedGeometry is not restored.
    SetFullScreenMode(false, false);
    dragging = false;
}

ColorWindowView::~ColorWindowView()
{
    delete ui;
}

QString ColorWindowView::AreaStyleSheet() const
{
    return StyleUtil::BackgroundColorStyle(color.red(), color.green(), color.blue());
}

// The member is assigned first because AreaStyleSheet reads it. In framed mode the margin is left
// alone and stays black.
void ColorWindowView::SetColor(QColor newColor)
{
    color = newColor;
    const QString style = AreaStyleSheet();
    ui->m_frameColorWindowColorArea->setStyleSheet(style);
    if (fullScreenMode)
        ui->m_frameColorWindowMargin->setStyleSheet(style);
}

void ColorWindowView::SetFullScreenMode(bool on, bool show)
{
    fullScreenMode = on;
    // Read before the flag changes, since setWindowFlag hides the window and changes its frame,
    // after which pos() need not give the old place.
    const QPoint p = pos();
    if (on) {
        savedGeometry = saveGeometry();
        setWindowFlag(Qt::FramelessWindowHint, true);
        ui->m_frameColorWindowMargin->setStyleSheet(AreaStyleSheet());
        // A visible window was hidden by the flag change, so without this call it would stay
        // hidden.
        if (show) {
            this->show();
            if (!isMaximized())
                move(p);
        }
        return;
    }
    setWindowFlag(Qt::FramelessWindowHint, false);
    ui->m_frameColorWindowMargin->setStyleSheet(StyleUtil::BlackBackgroundStyle());
    if (show) {
        if (!isMaximized())
            restoreGeometry(savedGeometry);
        this->show();
        // The frame's size is known only once the window is shown, so this move comes last. It
        // works from the corner the borderless window had.
        move(ColorWindowGeometry::FramedPositionKeepingClient(p, geometry(), frameGeometry()));
    }
}

void ColorWindowView::SetTitle()
{
    setWindowTitle(COLOR_WINDOW_WINDOW_TITLE);
}

// Keeps the normal geometry across maximizing: it is stored when the window becomes maximized and
// applied when it leaves that state. Frameless mode and a hidden window are left out.
void ColorWindowView::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::WindowStateChange && isVisible() && !fullScreenMode) {
        const Qt::WindowStates old = static_cast<QWindowStateChangeEvent*>(event)->oldState();
        if (!(old & Qt::WindowMaximized) && isMaximized())
            normalGeometryWhenMaximized = normalGeometry();
        else if ((old & Qt::WindowMaximized) && !isMaximized())
            setGeometry(normalGeometryWhenMaximized);
    }
    ColorWindowDialog::changeEvent(event);
}

// Qt sends this event in place of the second press. As it is not passed to the base class, which
// would treat it as a press, no drag starts while the button is still down.
void ColorWindowView::mouseDoubleClickEvent(QMouseEvent*)
{
    SetFullScreenMode(!fullScreenMode, true);
}

void ColorWindowView::mousePressEvent(QMouseEvent* event)
{
    dragging = true;
    pressPosition = event->scenePosition();
}

void ColorWindowView::mouseReleaseEvent(QMouseEvent* event)
{
    dragging = false;
    pressPosition = event->scenePosition();
}

void ColorWindowView::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragging)
        return;
    // A frameless window is moved directly even when maximized. A framed maximized one has to be
    // restored first, below.
    if (!isMaximized() || fullScreenMode) {
        setGeometry(ColorWindowGeometry::DraggedGeometry(event->globalPosition(), pressPosition, size()));
        return;
    }
    // The press point is scaled from the maximized frame, taken before the window leaves that state.
    const QSize maximizedFrame = frameGeometry().size();
    // Hidden first, so that changeEvent finds isVisible() false during the state change made by
    // showNormal and leaves the geometry to the code below.
    hide();
    showNormal();
    const ColorWindowGeometry::RestoredDrag drag = ColorWindowGeometry::RestoreMaximizedDrag(
        event->globalPosition(), event->scenePosition(), maximizedFrame, normalGeometryWhenMaximized.size());
    setGeometry(drag.geometry);
    show();
    // The window has shrunk under the cursor, so the following moves need a press point that fits
    // the new size.
    pressPosition = drag.press;
}
