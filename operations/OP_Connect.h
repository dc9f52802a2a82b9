#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "config/IMeasConditionsConfig.h"
#include "device/IDataProfileUtil.h"
#include "device/IMeasurementService.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QObject>
#include <QString>

#include <memory>
#include <span>
#include <string>

// Use case 2: connects the instrument of `selectedDevice`. Disconnects a previous instrument
// first (use case 3), opens the connection, reads profile and identity, brings instrument and
// application to one set of measurement conditions, clears the list when another kind of
// instrument is now connected (use case 14), makes the connection official and prepares the main
// window (use cases 5 and 24). Pops when done; `connectedDevice` set means connected.
//
// A failing instrument step asks whether to retry; Yes runs exactly that step again, No gives up
// (disconnects and pops).
class OP_Connect : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, private BaseState {
    Q_OBJECT

public:
    OP_Connect(std::shared_ptr<App::ApplicationData> applicationData, std::shared_ptr<IActionCreator> actionCreator,
               std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
               std::shared_ptr<IDataProfileUtil> dataProfileUtil,
               std::shared_ptr<IMeasurementService> measurementService);
    ~OP_Connect() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_UpdateDeviceLabelInMainWindow(std::shared_ptr<App::DeviceInfo> currentDevice);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_UpdateUiForDeviceConnected();
    void broadcast_InitializeStatusDisplay(App::ApplicationMeasConditions measConditions,
                                           bool isExtSyncFreqScanSupported);
    void broadcast_HideMessageBox();
    void broadcast_UpdateUiForDeviceDisconnected();
    void broadcast_UpdateUiForDeviceConnecting();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_Connect>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    bool do_Substate_00_Start(ActionPtr& action);
    bool do_Substate_01_01_CheckExistingConnectedDevice(ActionPtr& action);
    bool do_Substate_01_02_WaitForDeviceDisconnection(ActionPtr& action);
    bool do_Substate_02_RequestConnectionToTargetDevice(ActionPtr& action);
    bool do_Substate_03_ShowErrorFailedToConnectToDevice(ActionPtr& action);
    bool do_Substate_04_01_AcquireMeasConditionsFromDevice(ActionPtr& action);
    bool do_Substate_04_02_WriteProvisionalInstMeasCondLogFile(ActionPtr& action);
    bool do_Substate_05_ShowErrorOccurredDeviceCommunication(ActionPtr& action);
    bool do_Substate_06_ShowErrorFailedToWriteProvisionalInstMeasCondLogFile(ActionPtr& action);
    bool do_Substate_07_01_ReadAppProgMeasCondLogFile(ActionPtr& action);
    bool do_Substate_07_02_ApplyAppProgMeasCondLogFileToDevice(ActionPtr& action);
    bool do_Substate_07_02_01_ApplyUserCalibChannelToDevice(ActionPtr& action);
    bool do_Substate_07_03_ReadBrightnessUnitFromDevice(ActionPtr& action);
    bool do_Substate_07_04_ApplyDisplayRemoteModeToDevice(ActionPtr& action);
    bool do_Substate_07_05_ReadAccessorySettingsFromDevice(ActionPtr& action);
    bool do_Substate_07_06_ReadNegativeValueFromDevice(ActionPtr& action);
    bool do_Substate_07_07_ApplyAppCMFToDevice(ActionPtr& action);
    bool do_Substate_07_08_ShowAutoReconnectConfirmation(ActionPtr& action);
    bool do_Substate_07_09_WaitingForClearList(ActionPtr& action);
    bool do_Substate_08_ShowErrorFailedToReadAppProgMeasCondLogFile(ActionPtr& action);
    bool do_Substate_09_OfficializeConnectionToTargetDevice(ActionPtr& action);
    bool do_Substate_10_ResolveGuiBasedOnDeviceType(ActionPtr& action);
    bool do_Substate_14_01_UpdateDeviceLabelInMainWindow(ActionPtr& action);
    bool do_Substate_14_02_WaitingForReflectingMeasCondition(ActionPtr& action);
    bool do_Substate_14_03_WaitingForDevicePolling(ActionPtr& action);
    bool do_Substate_14_06_CheckInstrumentResultDisplaySetting(ActionPtr& action);
    bool do_Substate_14_06_01_ShowMessageDifferentMeasuredValues(ActionPtr& action);
    bool do_Substate_15_ShowErrorSpecifiedInvalidUserCalibrationChannel(ActionPtr& action);
    bool do_Substate_16_01_AcquireAdditionalInfoFromDeviceAttachmentValue(ActionPtr& action);
    bool do_Substate_16_02_AcquireAdditionalInfoFromDeviceChannelIds(ActionPtr& action);
    bool do_Substate_17_HandleFailedToConnectTargetDevice(ActionPtr& action);
    bool do_Substate_18_01_WriteApplicationMeasCondLogFile(ActionPtr& action);
    bool do_Substate_18_02_ShowErrorFailedToWriteApplicationMeasCondLogFile(ActionPtr& action);
    bool do_Substate_90_ExitConnection(ActionPtr& action);

    bool GetMeasConditionsFromDevice();
    bool ApplyAppMeasConditionsToDevice(const App::MeasConditions& conditions);
    bool GetAccessorySettingsFromDevice(App::MeasConditions& conditions);
    void ResetAppMeasConditionsFromInstrument();
    // The kind of the instrument last connected or disconnected: its product name, variation code
    // and attachment state. The list is kept only for an instrument of that kind.
    void RememberKind(const App::DeviceInfo& device);
    bool SameKind(const App::DeviceInfo& device) const;

    // Keeps the result unless the instrument lacks the operation; true when it did not fail.
    bool Accept(const VQX::RetCode& result);
    // The failed step `own` is repeated on Yes in the communication-error box.
    bool RetryPath(int own);
    // Runs only on SYSTEM_CONTINUE_CURRENT_USE_CASE; logs any other action.
    bool OnlyContinue(int index, const ActionPtr& action, const char* format = "%1: unhandled action: %2");
    void ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                 App::UserDialogResponseConfig buttons, const QString& commErrorMsg = {},
                 const QString& commErrorDetails = {});
    // The instrument being connected.
    const std::shared_ptr<App::DeviceInfo>& Target() const;

    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IMeasConditionsConfig> measConditionsConfig;
    std::shared_ptr<IDataProfileUtil> dataProfileUtil;
    std::shared_ptr<IMeasurementService> measurementService;
    int substate = 0;
    int retrySubstate = 0;
    App::MeasConditions instrumentConditions;
    App::ApplicationMeasConditions appConditions;
    VQX::RetCode lastResult{0, 0};
    bool instrumentFileWritten = false;
    bool reconnection = false;
    int previousVariationCode = -1;
    int previousAttachmentState = -1;
    std::string previousProductName; // empty: none yet
    bool rewriteAppFile = false;
};
