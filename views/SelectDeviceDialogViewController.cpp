/*
 * Carries the store's device list into the selection dialog and the user's choices back as
 * actions. A new list rebuilds the combo and deviceList together, so a row number is also the
 * index of its device. A row change shows that device and sends it; the OK action carries no
 * device, because the row change has already reported it. Showing the dialog starts a modal run,
 * during which the queued store broadcasts still arrive.
 */
#include "views/SelectDeviceDialogViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "views/SelectDeviceDialogView.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

#include <utility>

SelectDeviceDialogViewController::SelectDeviceDialogViewController(std::shared_ptr<SelectDeviceDialogView> v,
                                                                   std::shared_ptr<StoreSignals> s,
                                                                   std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), store(std::move(s)), actionCreator(std::move(a))
{
    using C = SelectDeviceDialogViewController;
    // Store and view may each be null; only the connections of the missing one are left out.
    if (store) {
        const StoreSignals* st = store.get();
        // Queued, so a slot runs later from the event loop even on the same thread. The code that
        // emits the show broadcast therefore does not wait inside the modal run.
        connect(st, &StoreSignals::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor, Qt::QueuedConnection);
        connect(st, &StoreSignals::broadcast_UnsetCursor, this, &C::receive_UnsetCursor, Qt::QueuedConnection);
        connect(st, &StoreSignals::broadcast_ShowMainWindow, this, &C::receive_ShowMainWindow, Qt::QueuedConnection);
        connect(st, &StoreSignals::broadcast_ShowTransientMessage_UpdatingDeviceList, this,
                &C::receive_ShowTransientMessage_UpdatingDeviceList, Qt::QueuedConnection);
        connect(st, &StoreSignals::broadcast_HideTransientMessage_UpdatingDeviceList, this,
                &C::receive_HideTransientMessage_UpdatingDeviceList, Qt::QueuedConnection);
        connect(st, &StoreSignals::broadcast_UpdateDeviceList, this, &C::receive_SetDeviceList, Qt::QueuedConnection);
        connect(st, &StoreSignals::broadcast_ShowDialog_DeviceSelection, this, &C::receive_ShowDialog_DeviceSelection,
                Qt::QueuedConnection);
        connect(st, &StoreSignals::broadcast_HideDialog_DeviceSelection, this, &C::receive_HideDialog_DeviceSelection,
                Qt::QueuedConnection);
    }
    if (!view)
        return;
    // currentIndexChanged also fires when code changes the row, so filling the list sends actions
    // too, not just a user's choice.
    connect(view->DeviceCombo(), &QComboBox::currentIndexChanged, this, &C::receive_SelectDeviceComboChanged);
    connect(view->OkButton(), &QPushButton::clicked, this, &C::OnOk);
    connect(view->CancelButton(), &QPushButton::clicked, this, &C::OnCancel);
    connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, &C::OnRejected);
}

SelectDeviceDialogViewController::~SelectDeviceDialogViewController() = default;

void SelectDeviceDialogViewController::receive_SetBusyCursor()
{
    DialogSlots::SetBusyCursor(view.get());
}

void SelectDeviceDialogViewController::receive_UnsetCursor()
{
    DialogSlots::UnsetCursor(view.get());
}

void SelectDeviceDialogViewController::receive_ShowMainWindow()
{
    // The dialog was detached from its parent at construction; with a main window on the screen it
    // can belong to it again.
    if (view)
        view->RestoreParent();
}

void SelectDeviceDialogViewController::receive_ShowTransientMessage_UpdatingDeviceList() {}

void SelectDeviceDialogViewController::receive_HideTransientMessage_UpdatingDeviceList() {}

// Take a list A, B, C with C as the current device. Adding A to the empty combo makes Qt select
// row 0, which reports A; the final setCurrentIndex(2) then reports C. If no device matches, row 0
// is already selected and nothing more is sent.
void SelectDeviceDialogViewController::receive_SetDeviceList(std::vector<App::DeviceInfo> list,
                                                             App::DeviceInfo currentDevice)
{
    if (!view)
        return;
    QComboBox* combo = view->DeviceCombo();
    // Every change of the combo's row reaches receive_SelectDeviceComboChanged, which reads the
    // device list: each device is listed before its row is added.
    combo->clear();
    deviceList.clear();
    int preselected = 0;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const VQX::DeviceInfo& d = list[i].description;
        deviceList.push_back(list[i]);
        combo->addItem(QString::fromStdString(d.productName) + QStringLiteral(" - ")
                       + QString::fromStdString(d.serialNumber));
        // Without a match row 0 stays preselected; of several matches the last one wins.
        if (App::SameInstrument(list[i], currentDevice))
            preselected = int(i);
    }
    // Adding the first row has already filled these fields, so they are emptied before the
    // preselected device is shown. With an empty list they stay empty, and the combo and OK stay
    // disabled.
    view->TypeEdit()->clear();
    view->VersionEdit()->clear();
    view->SerialNoEdit()->clear();
    combo->setEnabled(false);
    view->OkButton()->setEnabled(false);
    if (!deviceList.empty()) {
        ShowDevice(deviceList[std::size_t(preselected)]);
        combo->setEnabled(true);
    }
    combo->setCurrentIndex(preselected);
}

void SelectDeviceDialogViewController::receive_ShowDialog_DeviceSelection()
{
    if (!view)
        return;
    // The view lives on between openings, so its texts are refreshed each time in case the
    // language has changed.
    view->Retranslate();
    view->FocusDialog();
    modalRun.Exec(view.get());
}

void SelectDeviceDialogViewController::receive_HideDialog_DeviceSelection()
{
    DialogSlots::HideDialog(view.get());
}

void SelectDeviceDialogViewController::receive_SelectDeviceComboChanged(int index)
{
    Log(QStringLiteral("SelectDeviceDialog user changed SelectDevice comboBox index:%1").arg(index),
        LogCategory::UserActionLog);
    // Clearing the combo reports index -1, which ends here after the log entry.
    if (!view || index < 0 || std::size_t(index) >= deviceList.size())
        return;
    // Emptied first because ShowDevice may return without touching anything, which would leave the
    // previous device's data and an enabled OK.
    view->TypeEdit()->clear();
    view->VersionEdit()->clear();
    view->SerialNoEdit()->clear();
    view->OkButton()->setEnabled(false);
    // The action gets its own copy, which stays valid when a new list replaces deviceList.
    auto chosen = std::make_shared<App::DeviceInfo>(deviceList[std::size_t(index)]);
    ShowDevice(*chosen);
    if (actionCreator)
        actionCreator->UserInstSelectDialogChangedSelectInstrumentItem(std::move(chosen));
}

void SelectDeviceDialogViewController::ShowDevice(const App::DeviceInfo& device)
{
    const VQX::DeviceInfo& d = device.description;
    // One empty text is enough to stop here. Nothing is reset, so callers must have cleared the
    // fields and disabled OK beforehand.
    if (d.productName.empty() || d.firmwareVersion.empty() || d.serialNumber.empty())
        return;
    view->TypeEdit()->setText(QString::fromStdString(d.productName));
    view->VersionEdit()->setText(QString::fromStdString(d.firmwareVersion));
    view->SerialNoEdit()->setText(QString::fromStdString(d.serialNumber));
    view->OkButton()->setEnabled(true);
}

void SelectDeviceDialogViewController::OnOk()
{
    Log("Select Device Dialog user pressed Ok button", LogCategory::UserActionLog);
    // The dialog stays open; hiding it is left to the hide broadcast.
    if (actionCreator)
        actionCreator->UserMessageDialogPressedOk();
}

void SelectDeviceDialogViewController::OnCancel()
{
    Log("Select Device Dialog user pressed Cancel button", LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserMessageDialogPressedCancel();
}

void SelectDeviceDialogViewController::OnRejected()
{
    // A rejected dialog, as after Escape, is reported with the close action and not with that of
    // the Cancel button.
    if (actionCreator)
        actionCreator->UserDialogPressedClose();
}
