/*
 * Links the dialog's buttons to actions and the store's signals to the dialog. A show signal sets
 * up the buttons and enters the modal loop; a click sends an action from inside that loop, and the
 * dialog stays open until a close signal hides it, which lets the show slot return. Both sets of
 * connections are made at construction.
 */
#include "views/EditUserCalibrationViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "views/EditUserCalibrationView.h"

#include <QPushButton>

#include <utility>

EditUserCalibrationViewController::EditUserCalibrationViewController(std::shared_ptr<EditUserCalibrationView> v,
                                                                     std::shared_ptr<StoreSignals> s,
                                                                     std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), store(std::move(s)), actionCreator(std::move(a))
{
    ConnectUi();
    ConnectStore();
}

EditUserCalibrationViewController::~EditUserCalibrationViewController() = default;

void EditUserCalibrationViewController::ConnectUi()
{
    // Without a view no button is connected, but the store still is; its slots then do nothing.
    if (!view)
        return;
    connect(view->LoadFromFileButton(), &QPushButton::clicked, this, [this] {
        if (actionCreator)
            actionCreator->UserChDataManagerEditDialogPressedLoadFromFile();
    });
    connect(view->DeleteFromInstrumentButton(), &QPushButton::clicked, this, [this] {
        if (actionCreator)
            actionCreator->UserChDataManagerEditDialogPressedDeleteFromInstrument();
    });
    connect(view->BackupToPcButton(), &QPushButton::clicked, this, [this] {
        if (actionCreator)
            actionCreator->UserChDataManagerEditDialogPressedBackupToPc();
    });
    // The button and the view's reject signal share one handler, so either way of cancelling is
    // logged and sent alike.
    connect(view->CancelButton(), &QPushButton::clicked, this, &EditUserCalibrationViewController::OnCancel);
    connect(view.get(), &EditUserCalibrationView::broadcast_CancelButtonPressed, this,
            &EditUserCalibrationViewController::OnCancel);
}

void EditUserCalibrationViewController::ConnectStore()
{
    if (!store)
        return;
    using C = EditUserCalibrationViewController;
    const StoreSignals* st = store.get();
    // Queued, so the emitter returns at once instead of being held in receive_ShowDialog for as
    // long as the dialog is open. The close and cursor signals are then delivered by the modal
    // loop.
    connect(st, &StoreSignals::broadcast_OpenEditUserCalibration, this, &C::receive_ShowDialog, Qt::QueuedConnection);
    connect(st, &StoreSignals::broadcast_CloseEditUserCalibration, this, &C::receive_HideDialog, Qt::QueuedConnection);
    connect(st, &StoreSignals::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor, Qt::QueuedConnection);
    connect(st, &StoreSignals::broadcast_UnsetCursor, this, &C::receive_UnsetCursor, Qt::QueuedConnection);
}

void EditUserCalibrationViewController::receive_ShowDialog(bool isChannelEmpty)
{
    if (!view)
        return;
    // For an empty channel (true) Load is enabled and Delete and Backup are disabled; false gives
    // the reverse. Cancel is left as it is. Set before Exec, so a show signal during a run still
    // updates the buttons.
    view->LoadFromFileButton()->setEnabled(isChannelEmpty);
    view->DeleteFromInstrumentButton()->setEnabled(!isChannelEmpty);
    view->BackupToPcButton()->setEnabled(!isChannelEmpty);
    view->Retranslate();
    view->FocusDialog();
    // Stays last: it blocks until the dialog is hidden, so a line after it would run only then.
    modalRun.Exec(view.get());
}

void EditUserCalibrationViewController::receive_HideDialog()
{
    // Hiding also ends the exec() loop that receive_ShowDialog is waiting in.
    DialogSlots::HideDialog(view.get());
}

void EditUserCalibrationViewController::receive_SetBusyCursor()
{
    DialogSlots::SetBusyCursor(view.get());
}

void EditUserCalibrationViewController::receive_UnsetCursor()
{
    DialogSlots::UnsetCursor(view.get());
}

void EditUserCalibrationViewController::OnCancel()
{
    Log("Edit User Calibration user pressed Cancel button", LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserChDataManagerEditDialogPressedCancel();
}
