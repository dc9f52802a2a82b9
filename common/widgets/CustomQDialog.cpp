/*
 * Leaves the closing of a dialog to whoever listens for its rejection, dims a window while a modal
 * one blocks it, and places a dialog without a parent over the window it belongs to. Blocked and
 * unblocked events switch the overlay, which filters its window's events to keep its size and stay
 * on top. DetachFromParent and RestoreParent work as a pair around the remembered parent, and in
 * between Owner chooses the window to open over.
 */
#include "common/widgets/CustomQDialog.h"

#include <QApplication>
#include <QChildEvent>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <QPainter>

OverlayEffect::OverlayEffect(QWidget* window) : QWidget(window)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::NoFocus);
    // An explicit hide keeps the overlay from appearing together with its window, as other
    // children do. IsDimmed reads this same state.
    hide();
    window->installEventFilter(this);
}

void OverlayEffect::SetDimmed(bool dimmed)
{
    if (dimmed) {
        // Resizes were not followed while the overlay was hidden, so its geometry is taken afresh.
        setGeometry(parentWidget()->rect());
        raise();
    }
    setVisible(dimmed);
}

bool OverlayEffect::eventFilter(QObject* watched, QEvent* event)
{
    // A new child lies above its older siblings, so the overlay has to be raised again.
    if (watched == parentWidget() && IsDimmed()) {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        else if (event->type() == QEvent::ChildAdded && static_cast<QChildEvent*>(event)->child()->isWidgetType())
            raise();
    }
    return QWidget::eventFilter(watched, event);
}

void OverlayEffect::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    // The last value is the alpha: 89 of 255 is about 35 percent black.
    painter.fillRect(event->rect(), QColor(0, 0, 0, 89));
}

CustomQDialog::CustomQDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
}

void OverlayEffect::InstallDisabled(QWidget* widget)
{
    if (!Of(widget))
        new OverlayEffect(widget);
}

OverlayEffect* OverlayEffect::Of(const QWidget* widget)
{
    // Direct children only, so the overlay of a nested widget is not taken for this one's.
    return widget->findChild<OverlayEffect*>(QString(), Qt::FindDirectChildrenOnly);
}

void OverlayEffect::SetDimmed(QWidget* widget, bool dimmed)
{
    if (OverlayEffect* overlay = Of(widget))
        overlay->SetDimmed(dimmed);
}

void CustomQDialog::InstallOverlayEffect()
{
    OverlayEffect::InstallDisabled(this);
    setFocus(Qt::TabFocusReason);
}

void CustomQDialog::FocusDialog()
{
    setFocus(Qt::TabFocusReason);
}

void CustomQDialog::DetachFromParent()
{
    // Read before setParent clears it. Expects a dialog that has a parent: a second call in a row
    // would remember null.
    storedParent = parentWidget();
    // Changing the parent hides the dialog, so it has to be shown again afterwards.
    setParent(nullptr, windowFlags());
}

void CustomQDialog::RestoreParent()
{
    if (!storedParent || parentWidget() == storedParent)
        return;
    setParent(storedParent, windowFlags());
}

void CustomQDialog::reject()
{
    emit broadcast_DialogRejected();
}

QWidget* CustomQDialog::Owner() const
{
    if (parentWidget())
        return parentWidget()->window();
    QWidget* active = QApplication::activeWindow();
    if (active && active != this && active->isVisible() && !isAncestorOf(active))
        return active;
    // The pointer reads null once the parent is destroyed.
    return storedParent && storedParent->isVisible() ? storedParent->window() : nullptr;
}

bool CustomQDialog::event(QEvent* event)
{
    if (event->type() == QEvent::WindowBlocked || event->type() == QEvent::WindowUnblocked)
        OverlayEffect::SetDimmed(this, event->type() == QEvent::WindowBlocked);
    // A dialog without a parent (detached) still belongs to a window: it is transient for it, so
    // that the window manager or compositor keeps it over that window, and opens centred on it
    // unless the program placed it.
    QWidget* const owner = event->type() == QEvent::Show && !parentWidget() ? Owner() : nullptr;
    if (owner && windowHandle() && owner->windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
    // Placed by the program already (moved before it was shown): it stays there.
    const bool placed = testAttribute(Qt::WA_Moved);
    const bool result = QDialog::event(event);
    // A spontaneous show comes from the window system, for example after minimizing, and leaves
    // the dialog where it was.
    if (owner && !placed && !event->spontaneous()) {
        QRect place(QPoint(0, 0), frameGeometry().size());
        place.moveCenter(owner->frameGeometry().center());
        if (const QScreen* screen = owner->screen()) {
            const QRect room = screen->availableGeometry();
            // std::clamp needs an upper bound not below the lower one. On a screen from 0 to 799,
            // a dialog 1000 wide gives max(0, -201) = 0 and opens at the left edge.
            place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
            place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height())));
        }
        move(place.topLeft());
        // move sets this attribute, and the next show would take it for a placing by the program
        // and no longer centre the dialog.
        setAttribute(Qt::WA_Moved, false);
    }
    return result;
}

void CustomQDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
