#include "operations/OP_ExitApp.h"
#include "operations/OperationCommon.h"

#include "app/TerminationSignals.h"
#include "common/UiTexts.h"
#include "common/TableTextUtil.h"
#include "device/DeviceCommUtil.h"

#include <QCoreApplication>

#include <array>
#include <functional>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

enum : int {
    Start = 0,
    CheckList = 1,
    ConfirmListLoss = 2,
    CheckInstrument = 3,
    WaitForDisconnection = 4,
    CreateTempFile = 5,
    CreateFailed = 6,
    WriteTempFile = 7,
    WriteFailed = 8,
    ReplaceFile = 9,
    ReplaceFailed = 10,
    DeleteTempFile = 11,
    DeleteFailed = 12,
    Finalize = 13,
};

using Operations::Text;

} // namespace

OP_ExitApp::OP_ExitApp(std::shared_ptr<App::ApplicationData> applicationData,
                       std::shared_ptr<IActionCreator> actionCreator,
                       std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig)
    : BaseState(UseCaseType::ExitApp, std::move(actionCreator))
    , applicationData(std::move(applicationData))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
{
}

OP_ExitApp::~OP_ExitApp() = default;

std::span<const OP_ExitApp::Substate> OP_ExitApp::Substates()
{
    static constexpr std::array<Substate, 14> table{{
        {"OP_ExitApp::do_Substate_00_Start", &OP_ExitApp::do_Substate_00_Start},
        {"OP_ExitApp::do_Substate_00_01_CheckDataInTheList", &OP_ExitApp::do_Substate_00_01_CheckDataInTheList},
        {"OP_ExitApp::do_Substate_00_02_ShowWarningClearAllMeasurementData",
         &OP_ExitApp::do_Substate_00_02_ShowWarningClearAllMeasurementData},
        {"OP_ExitApp::do_SubState_01_01_ConfirmInstrumentConnection",
         &OP_ExitApp::do_SubState_01_01_ConfirmInstrumentConnection},
        {"OP_ExitApp::do_SubState_01_02_WaitForInstrumentDisconnection",
         &OP_ExitApp::do_SubState_01_02_WaitForInstrumentDisconnection},
        {"OP_ExitApp::do_SubState_02_CreateTemporaryAppSettingsFile",
         &OP_ExitApp::do_SubState_02_CreateTemporaryAppSettingsFile},
        {"OP_ExitApp::do_SubState_03_ShowErrorFailedToOpenTemporaryAppSettingsFile",
         &OP_ExitApp::do_SubState_03_ShowErrorFailedToOpenTemporaryAppSettingsFile},
        {"OP_ExitApp::do_SubState_04_WriteToTemporaryAppSettingsFile",
         &OP_ExitApp::do_SubState_04_WriteToTemporaryAppSettingsFile},
        {"OP_ExitApp::do_SubState_05_ShowErrorFailedToWriteToTemporaryAppSettingsFile",
         &OP_ExitApp::do_SubState_05_ShowErrorFailedToWriteToTemporaryAppSettingsFile},
        {"OP_ExitApp::do_SubState_06_OverwriteAppSettingsFile", &OP_ExitApp::do_SubState_06_OverwriteAppSettingsFile},
        {"OP_ExitApp::do_SubState_07_ShowErrorFailedToReplaceAppSettingsFile",
         &OP_ExitApp::do_SubState_07_ShowErrorFailedToReplaceAppSettingsFile},
        {"OP_ExitApp::do_SubState_08_DeleteTemporaryAppSettingsFile",
         &OP_ExitApp::do_SubState_08_DeleteTemporaryAppSettingsFile},
        {"OP_ExitApp::do_SubState_09_ShowErrorFailedToDeleteTemporaryAppSettingsFile",
         &OP_ExitApp::do_SubState_09_ShowErrorFailedToDeleteTemporaryAppSettingsFile},
        {"OP_ExitApp::do_SubState_10_Finalize", &OP_ExitApp::do_SubState_10_Finalize},
    }};
    return table;
}

const char* OP_ExitApp::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_ExitApp::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    switch (action->type) {
    case ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON:
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        PopUseCase(action); // the exit is abandoned; the use case below handles the instrument
        return;
    case ActionType::SYSTEM_START_CURRENT_USE_CASE:
        substate = Start;
        break;
    default:
        break;
    }
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_ExitApp::process");
}

bool OP_ExitApp::do_Substate_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    substate = CheckList;
    return true;
}

bool OP_ExitApp::do_Substate_00_01_CheckDataInTheList(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(CheckList), action);
        return false;
    }
    // A close for a termination signal has nobody to answer the question.
    substate = applicationData->measurementList.empty() || TerminationSignals::Received() ? CheckInstrument
                                                                                          : ConfirmListLoss;
    return true;
}

bool OP_ExitApp::do_Substate_00_02_ShowWarningClearAllMeasurementData(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_WARN_QUIT_APP_ERASE_MEAS_DATA, {}, {},
                                              MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                                              App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        substate = CheckInstrument;
        action = Continue();
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        PopUseCase();
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(ConfirmListLoss), action);
        return false;
    }
}

bool OP_ExitApp::do_SubState_01_01_ConfirmInstrumentConnection(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(CheckInstrument), action);
        return false;
    }
    if (!applicationData->connectedDevice) {
        substate = applicationData->saveSettingsOnExit ? CreateTempFile : Finalize;
        return true;
    }
    PushUseCase(UseCaseType::Disconnect);
    substate = WaitForDisconnection;
    return false;
}

bool OP_ExitApp::do_SubState_01_02_WaitForInstrumentDisconnection(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(WaitForDisconnection), action);
        return false;
    }
    if (applicationData->connectedDevice) {
        if (!TerminationSignals::Received()) {
            PopUseCase(); // the instrument stayed connected: no exit
            return false;
        }
        // A signal's exit goes on: the instrument is at least told to leave its remote mode.
        DeviceCommUtil::Disconnect(applicationData->connectedDevice);
    }
    substate = CreateTempFile;
    return true;
}

bool OP_ExitApp::RunFileStep(int index, const ActionPtr& action, const std::function<bool()>& step)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(index), action);
        return false;
    }
    // Every step's error box follows it in the table; the next step follows the box.
    substate = step() ? index + 2 : index + 1;
    return true;
}

bool OP_ExitApp::AskRetryOrSkip(int index, ActionPtr& action, const QString& message, const char* logText,
                                int retry, bool deleteTempFileOnNo)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        // The settings' own name, whichever file of the save the reason names.
        const SafeFileWriter::Error failure = appSetupInfoConfig->SaveFailure();
        const QString details = index == DeleteFailed || failure.kind == SafeFileWriter::Error::None
                                    ? QString()
                                    : CommonUtil::SaveFailureText(QStringLiteral("AppSetupInfo.json"), failure);
        emit broadcast_WaitingForUserResponse(message, {}, details, MESSAGE_TITLE_APPLICATION_ERROR,
                                              App::UserDialogType::Error, App::UserDialogResponseConfig::YesNo);
        DebugLogger::Log(Text(logText).arg(Text(LogName(index))), LogCategory::ErrorLog);
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        substate = retry;
        action = Continue();
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        if (deleteTempFileOnNo)
            appSetupInfoConfig->DeleteAppSetupInfoTempFile();
        substate = Finalize;
        action = Continue();
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(index), action);
        return false;
    }
}

bool OP_ExitApp::do_SubState_02_CreateTemporaryAppSettingsFile(ActionPtr& action)
{
    return RunFileStep(CreateTempFile, action, [this] { return appSetupInfoConfig->CreateAppSetupInfoTempFile(); });
}

bool OP_ExitApp::do_SubState_03_ShowErrorFailedToOpenTemporaryAppSettingsFile(ActionPtr& action)
{
    return AskRetryOrSkip(CreateFailed, action, MESSAGE_MSG_ERR_FAILED_TO_OPEN_FILE,
                          "%1: Failed to open temp application setting file", CreateTempFile);
}

bool OP_ExitApp::do_SubState_04_WriteToTemporaryAppSettingsFile(ActionPtr& action)
{
    return RunFileStep(WriteTempFile, action, [this] {
        return appSetupInfoConfig->WriteToAppSetupInfoTempFile(applicationData->appSetupInfo);
    });
}

bool OP_ExitApp::do_SubState_05_ShowErrorFailedToWriteToTemporaryAppSettingsFile(ActionPtr& action)
{
    return AskRetryOrSkip(WriteFailed, action, MESSAGE_MSG_ERR_SAVE_SETTINGS_FAILED_RETRY,
                          "%1: Failed to save temp application setting file", WriteTempFile);
}

bool OP_ExitApp::do_SubState_06_OverwriteAppSettingsFile(ActionPtr& action)
{
    return RunFileStep(ReplaceFile, action, [this] { return appSetupInfoConfig->OverWriteAppSetupInfoFile(); });
}

bool OP_ExitApp::do_SubState_07_ShowErrorFailedToReplaceAppSettingsFile(ActionPtr& action)
{
    return AskRetryOrSkip(ReplaceFailed, action, MESSAGE_MSG_ERR_SAVE_SETTINGS_FAILED_RETRY,
                          "%1: Failed to save application setting file", ReplaceFile, true);
}

bool OP_ExitApp::do_SubState_08_DeleteTemporaryAppSettingsFile(ActionPtr& action)
{
    return RunFileStep(DeleteTempFile, action, [this] { return appSetupInfoConfig->DeleteAppSetupInfoTempFile(); });
}

bool OP_ExitApp::do_SubState_09_ShowErrorFailedToDeleteTemporaryAppSettingsFile(ActionPtr& action)
{
    return AskRetryOrSkip(DeleteFailed, action, MESSAGE_MSG_ERR_FAILED_TO_DELETE_FILE,
                          "%1: Failed to delete temp application setting file", DeleteTempFile);
}

bool OP_ExitApp::do_SubState_10_Finalize(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(Finalize), action);
        return false;
    }
    applicationData->stopPolling = true;
    TerminationSignals::NoteExitDone();
    QCoreApplication::exit(0); // the use case stays while the program shuts down
    return false;
}
