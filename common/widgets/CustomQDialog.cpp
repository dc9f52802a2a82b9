#include "common/widgets/CustomQDialog.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <QPainter>

OverlayEffect::OverlayEffect(QObject* parent) : QGraphicsEffect(parent) {}

void OverlayEffect::draw(QPainter* painter)
{
    QPoint offset;
    const QPixmap source = sourcePixmap(Qt::LogicalCoordinates, &offset, QGraphicsEffect::PadToEffectiveBoundingRect);
    painter->drawPixmap(offset, source);
    painter->fillRect(boundingRect(), QColor(0, 0, 0, 89));
}

CustomQDialog::CustomQDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlags((windowFlags() | Qt::MSWindowsFixedSizeDialogHint) & ~Qt::WindowContextHelpButtonHint);
}

void OverlayEffect::InstallDisabled(QWidget* widget)
{
    if (widget->graphicsEffect())
        return;
    auto* effect = new OverlayEffect(widget);
    effect->setEnabled(false);
    widget->setGraphicsEffect(effect);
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
    storedParent = parentWidget();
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
    return storedParent && storedParent->isVisible() ? storedParent->window() : nullptr;
}

bool CustomQDialog::event(QEvent* event)
{
    if (QGraphicsEffect* effect = graphicsEffect()) {
        if (event->type() == QEvent::WindowBlocked)
            effect->setEnabled(true);
        else if (event->type() == QEvent::WindowUnblocked)
            effect->setEnabled(false);
    }
    // A dialog without a parent (detached) still belongs to a window: it is transient for it, so
    // that the window manager or compositor keeps it over that window, and opens centred on it
    // unless the program placed it.
    QWidget* const owner = event->type() == QEvent::Show && !parentWidget() ? Owner() : nullptr;
    if (owner && windowHandle() && owner->windowHandle())
        windowHandle()->setTransientParent(owner->windowHandle());
    // Placed by the program already (moved before it was shown): it stays there.
    const bool placed = testAttribute(Qt::WA_Moved);
    const bool result = QDialog::event(event);
    if (owner && !placed && !event->spontaneous()) {
        QRect place(QPoint(0, 0), frameGeometry().size());
        place.moveCenter(owner->frameGeometry().center());
        if (const QScreen* screen = owner->screen()) {
            const QRect room = screen->availableGeometry();
            place.moveLeft(std::clamp(place.left(), room.left(), std::max(room.left(), room.right() - place.width())));
            place.moveTop(std::clamp(place.top(), room.top(), std::max(room.top(), room.bottom() - place.height())));
        }
        move(place.topLeft());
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
