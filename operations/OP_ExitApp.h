#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/SettingsRecords.h"
#include "config/IAppSetupInfoConfig.h"
#include "operations/SubstateRunner.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <span>

// Use case 27, the orderly end of the program: asks before the list is lost, disconnects the
// instrument (use case 3), writes "AppSetupInfo.json" through its ".tmp" sibling (each step can
// be retried or skipped), stops the polling and ends the event loop with code 0. An instrument
// event (184, 185, 186) abandons the exit and is handed to the use case below.
class OP_ExitApp : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_ExitApp(std::shared_ptr<App::ApplicationData> applicationData,
               std::shared_ptr<IActionCreator> actionCreator,
               std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig);
    ~OP_ExitApp() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_ExitApp>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    bool do_Substate_00_Start(ActionPtr& action);
    bool do_Substate_00_01_CheckDataInTheList(ActionPtr& action);
    bool do_Substate_00_02_ShowWarningClearAllMeasurementData(ActionPtr& action);
    bool do_SubState_01_01_ConfirmInstrumentConnection(ActionPtr& action);
    bool do_SubState_01_02_WaitForInstrumentDisconnection(ActionPtr& action);
    bool do_SubState_02_CreateTemporaryAppSettingsFile(ActionPtr& action);
    bool do_SubState_03_ShowErrorFailedToOpenTemporaryAppSettingsFile(ActionPtr& action);
    bool do_SubState_04_WriteToTemporaryAppSettingsFile(ActionPtr& action);
    bool do_SubState_05_ShowErrorFailedToWriteToTemporaryAppSettingsFile(ActionPtr& action);
    bool do_SubState_06_OverwriteAppSettingsFile(ActionPtr& action);
    bool do_SubState_07_ShowErrorFailedToReplaceAppSettingsFile(ActionPtr& action);
    bool do_SubState_08_DeleteTemporaryAppSettingsFile(ActionPtr& action);
    bool do_SubState_09_ShowErrorFailedToDeleteTemporaryAppSettingsFile(ActionPtr& action);
    bool do_SubState_10_Finalize(ActionPtr& action);

    // One step of the settings chain: success goes on past the step's error box, failure to it.
    bool RunFileStep(int index, const ActionPtr& action, const std::function<bool()>& step);
    // An error box of the chain: Yes repeats `retry`, No gives up saving (deleting the temporary
    // file first when asked). A box of a save step gives the settings' reason in its details.
    bool AskRetryOrSkip(int index, ActionPtr& action, const QString& message, const char* logText, int retry,
                        bool deleteTempFileOnNo = false);

    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig;
    int substate = 0;
};
