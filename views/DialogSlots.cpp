#include "views/DialogSlots.h"

#include <QDialog>
#include <QWidget>

namespace DialogSlots {

void HideDialog(QWidget* view)
{
    if (view)
        view->hide();
}

void SetBusyCursor(QWidget* view)
{
    if (view && view->isVisible())
        view->setCursor(Qt::BusyCursor);
}

void UnsetCursor(QWidget* view)
{
    if (view && view->isVisible())
        view->unsetCursor();
}

} // namespace DialogSlots

void ModalRun::Exec(QDialog* dialog)
{
    if (!dialog)
        return;
    if (depth > 0) {
        // The run under way shows the dialog; or the dialog was hidden a moment ago and the run's
        // loop, about to return, cannot be entered again: shown now, it stays modal until hidden.
        if (!dialog->isVisible())
            dialog->show();
        return;
    }
    ++depth;
    dialog->exec();
    --depth;
}
