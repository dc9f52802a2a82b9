#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/records/ApplicationData.h"
#include "app/records/SettingsRecords.h"
#include "device/IDiscoveryUtil.h"
#include "operations/SubstateRunner.h"

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

// Use case 1: the instrument-selection dialog. Warns first when changing the instrument would
// erase a non-empty measurement list, searches again, shows the list and pops with the answer in
// `selectedDevice`: the instrument to connect, or null for no change. Loss or return of the
// connected instrument is handed down to the use case below.
class OP_SelectMeasDevice : public QObject,
                            public IUserOperation<DebugLogger, DefaultPerfMeasurer>,
                            private BaseState {
    Q_OBJECT

public:
    OP_SelectMeasDevice(std::shared_ptr<IDiscoveryUtil> discovery,
                        std::shared_ptr<App::ApplicationData> applicationData,
                        std::shared_ptr<IActionCreator> actionCreator);
    ~OP_SelectMeasDevice() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_ShowTransientMessage_UpdatingDeviceList();
    void broadcast_HideTransientMessage_UpdatingDeviceList();
    void broadcast_UpdateDeviceList(std::vector<App::DeviceInfo> deviceList, App::DeviceInfo currentDevice);
    void broadcast_ShowDialog_DeviceSelection();
    void broadcast_HideDialog_DeviceSelection();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_SelectMeasDevice>;
    static std::span<const Substate> Substates();

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_ShowDialogDeviceConfirmation(ActionPtr& action);
    bool do_SubState_02_01_PrepareDeviceInfoList(ActionPtr& action);
    bool do_SubState_02_02_ShowDialogDeviceSelection(ActionPtr& action);

    // Pops with the follow-up action after closing the dialog.
    void Leave(ActionPtr followUp);

    std::shared_ptr<IDiscoveryUtil> discovery;
    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    std::vector<App::DeviceInfo> deviceList;
    std::shared_ptr<App::DeviceInfo> initialDevice;
    std::shared_ptr<App::DeviceInfo> chosenDevice;
};
