#include "common/widgets/CustomQDialog.h"

#include <QKeyEvent>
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

bool CustomQDialog::event(QEvent* event)
{
    if (QGraphicsEffect* effect = graphicsEffect()) {
        if (event->type() == QEvent::WindowBlocked)
            effect->setEnabled(true);
        else if (event->type() == QEvent::WindowUnblocked)
            effect->setEnabled(false);
    }
    return QDialog::event(event);
}

void CustomQDialog::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
