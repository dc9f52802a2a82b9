#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/DeviceRecords.h"
#include "views/DialogSlots.h"

#include <QObject>

#include <memory>
#include <vector>

class IActionCreator;
class SelectDeviceDialogView;
class StoreSignals;

// Fills the instrument selection dialog from the store's device list and turns OK, Cancel, Escape
// and every change of the chosen row into one action. It decides nothing about connecting and
// never hides the dialog itself.
class SelectDeviceDialogViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    SelectDeviceDialogViewController(std::shared_ptr<SelectDeviceDialogView> view,
                                     std::shared_ptr<StoreSignals> store,
                                     std::shared_ptr<IActionCreator> actionCreator);
    ~SelectDeviceDialogViewController() override;

public slots:
    void receive_SetBusyCursor();
    void receive_UnsetCursor();
    void receive_ShowMainWindow();
    void receive_ShowTransientMessage_UpdatingDeviceList();
    void receive_HideTransientMessage_UpdatingDeviceList();
    void receive_SetDeviceList(std::vector<App::DeviceInfo> deviceList, App::DeviceInfo currentDevice);
    // Returns when the dialog is hidden, or at once when it is already shown by a modal run.
    void receive_ShowDialog_DeviceSelection();
    void receive_HideDialog_DeviceSelection();
    void receive_SelectDeviceComboChanged(int index);

private:
    void OnOk();
    void OnCancel();
    void OnRejected();
    // Shows the device's type, version and serial number and enables OK when all three are known;
    // otherwise leaves the fields empty and OK disabled.
    void ShowDevice(const App::DeviceInfo& device);

    std::shared_ptr<SelectDeviceDialogView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    std::vector<App::DeviceInfo> deviceList;
    ModalRun modalRun;
};
