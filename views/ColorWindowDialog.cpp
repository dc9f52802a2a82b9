/*
 * Keeps a dialog enabled against its parent and turns rejection into a signal.
 */
#include "views/ColorWindowDialog.h"

#include <QEvent>

ColorWindowDialog::ColorWindowDialog(QWidget* parent) : CustomQDialog(parent) {}

void ColorWindowDialog::DestroyNativeWindow()
{
    hide();
    destroy(true, true);
}

void ColorWindowDialog::reject()
{
    if (closeEnabled)
        emit broadcast_DialogRejected();
}

void ColorWindowDialog::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::EnabledChange) {
        // The nested EnabledChange finds the window already enabled, which ends the recursion.
        setEnabled(true);
        return;
    }
    CustomQDialog::changeEvent(event);
}
