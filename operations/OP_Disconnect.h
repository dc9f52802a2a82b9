#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "config/IMeasConditionsConfig.h"
#include "device/IMeasurementService.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QObject>
#include <QString>

#include <memory>
#include <span>

// Use case 3, the orderly end of a connection: refuses while the instrument is busy, gives the
// instrument back the conditions saved in its conditions file, disconnects, releases the
// instrument and stops the measurement worker and the polling. A failing instrument step offers
// retry or, after a confirmation, a forced disconnection; declining keeps the connection. A lost
// instrument (184, 185) switches to the abnormal disconnection.
class OP_Disconnect : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_Disconnect(std::shared_ptr<App::ApplicationData> applicationData,
                  std::shared_ptr<IActionCreator> actionCreator,
                  std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                  std::shared_ptr<IMeasurementService> measurementService);
    ~OP_Disconnect() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_UpdateUiForDeviceDisconnected();
    void broadcast_UpdateUiForDeviceConnected();
    void broadcast_UpdateUiForDeviceDisconnecting();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_HideMessageBox();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_Disconnect>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    bool do_Substate_00_Start(ActionPtr& action);
    bool do_Substate_01_Confirming_Device_Operating_Status(ActionPtr& action);
    bool do_Substate_02_Showing_Error_Device_Busy(ActionPtr& action);
    bool do_Substate_03_01_Reading_Inst_Meas_Cond_Log_File(ActionPtr& action);
    bool do_Substate_03_02_Reapplying_Device_Meas_Conditions_To_Device(ActionPtr& action);
    bool do_Substate_04_Showing_Error_Failed_To_Read_Inst_Meas_Cond_Log_File(ActionPtr& action);
    bool do_Substate_05_Showing_Error_Occurred_Device_Communication(ActionPtr& action);
    bool do_Substate_06_Showing_Confirmation_Forced_Disconnection(ActionPtr& action);
    bool do_Substate_07_Requesting_Disconnection_From_Current_Device(ActionPtr& action);
    bool do_Substate_08_Forcing_Disconnection_From_Current_Device(ActionPtr& action);
    bool do_Substate_09_Updating_Gui(ActionPtr& action);

    bool ApplyDeviceMeasConditionsToDevice();
    void ReleaseDevice();
    bool OnlyContinue(int index, const ActionPtr& action);
    bool AnswerYesOrStayConnected(ActionPtr& action, int index, int yes);
    void ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                 App::UserDialogResponseConfig buttons, const QString& commErrorMsg = {},
                 const QString& commErrorDetails = {});

    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IMeasConditionsConfig> measConditionsConfig;
    std::shared_ptr<IMeasurementService> measurementService;
    int substate = 0;
    int previousSubstate = 0;
    App::MeasConditions instrumentConditions;
    VQX::RetCode lastResult{0, 0};
};
