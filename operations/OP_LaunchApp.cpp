/*
 * Drives the program from its start action to the idle or exit use case through a table of steps,
 * with the index of the current one kept in substate. A handler receives the current action, sets
 * the index of the following step and returns true to go on at once, or returns false to wait for
 * a later action. Steps with a message box are met twice: the continue action shows the box, and
 * the button press decides the way on. Picking an instrument and connecting are pushed as separate
 * use cases, which leave their outcome in the shared applicationData for the step that runs
 * afterwards.
 */
#include "operations/OP_LaunchApp.h"

#include "common/SingleInstanceUtil.h"
#include "common/UiTexts.h"
#include "config/ConfigValidationUtil.h"
#include "device/ColorCalcUtil.h"

#include <QThread>

#include <array>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

// Unpacks the limits into the argument order of the shared check: a minimum before its maximum,
// for measurement times, interval seconds and averaging times in turn.
bool IsValid(const App::AppSetupInfo& info, const App::NumericLimits& limits)
{
    return ConfigValidationUtil::IsAppSetupInfoValid(info, limits.minMeasurementTimes, limits.maxMeasurementTimes,
                                                     limits.minIntervalSec, limits.maxIntervalSec,
                                                     limits.minAveragingTimes, limits.maxAveragingTimes);
}

} // namespace

// The base class is initialised first and takes over the actionCreator argument, so the parameter
// is empty afterwards. HandOnToIdle uses the inherited actionCreator instead.
OP_LaunchApp::OP_LaunchApp(std::shared_ptr<IDiscoveryUtil> discovery,
                           std::shared_ptr<App::ApplicationData> applicationData,
                           std::shared_ptr<IActionCreator> actionCreator,
                           std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig)
    : BaseState(UseCaseType::LaunchApp, std::move(actionCreator))
    , discovery(std::move(discovery))
    , applicationData(std::move(applicationData))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
{
}

OP_LaunchApp::~OP_LaunchApp() = default;

std::span<const OP_LaunchApp::Substate> OP_LaunchApp::Substates()
{
    // The position in this table is the value used for substate and LogName, and it is not the
    // number in the method name. From index 8 on the two differ: do_SubState_08 sits at index 9,
    // do_SubState_09 at 10 and do_SubState_11 at 12. The handlers use literal indexes, so
    // inserting or moving a row means changing them too.
    static constexpr std::array<Substate, 13> table{{
        {"OP_LaunchApp::do_SubState_00_Start", &OP_LaunchApp::do_SubState_00_Start},
        {"OP_LaunchApp::do_SubState_01_StartUp", &OP_LaunchApp::do_SubState_01_StartUp},
        {"OP_LaunchApp::do_SubState_02_RestoreAppSettings", &OP_LaunchApp::do_SubState_02_RestoreAppSettings},
        {"OP_LaunchApp::do_SubState_03_ShowErrorFailedToReadAppSettingsFile",
         &OP_LaunchApp::do_SubState_03_ShowErrorFailedToReadAppSettingsFile},
        {"OP_LaunchApp::do_SubState_04_InitializeGui", &OP_LaunchApp::do_SubState_04_InitializeGui},
        {"OP_LaunchApp::do_SubState_05_DiscoverDevices", &OP_LaunchApp::do_SubState_05_DiscoverDevices},
        {"OP_LaunchApp::do_SubState_06_CancelStartUp", &OP_LaunchApp::do_SubState_06_CancelStartUp},
        {"OP_LaunchApp::do_SubState_07_01_GetDeviceInfo", &OP_LaunchApp::do_SubState_07_01_GetDeviceInfo},
        {"OP_LaunchApp::do_SubState_07_02_WaitForDeviceConnection",
         &OP_LaunchApp::do_SubState_07_02_WaitForDeviceConnection},
        {"OP_LaunchApp::do_SubState_08_SelectMeasInstrument", &OP_LaunchApp::do_SubState_08_SelectMeasInstrument},
        {"OP_LaunchApp::do_SubState_09_ShowErrorOpenMultipleApp",
         &OP_LaunchApp::do_SubState_09_ShowErrorOpenMultipleApp},
        {"OP_LaunchApp::do_SubState_10_ShowErrorDeviceUnsupported",
         &OP_LaunchApp::do_SubState_10_ShowErrorDeviceUnsupported},
        {"OP_LaunchApp::do_SubState_11_ShowWarningRuntimeFolderRefused",
         &OP_LaunchApp::do_SubState_11_ShowWarningRuntimeFolderRefused},
    }};
    // The table has static storage, so the returned span stays valid after the call.
    return table;
}

const char* OP_LaunchApp::LogName(int index)
{
    // There is no range check: the index must be from 0 to 12.
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_LaunchApp::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    // A start action restarts the sequence whatever step was reached before. Clearing
    // switchingToIdle keeps a flag from a previous pass from making HandOnToIdle resend actions
    // too early. Other actions go to the step that substate already names.
    if (Is(incoming, ActionType::SYSTEM_START_CURRENT_USE_CASE)) {
        substate = 0;
        switchingToIdle = false;
    }
    SubstateRunner::Run(*this, Substates(), substate, incoming, "OP_LaunchApp::process");
}

void OP_LaunchApp::ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                           App::UserDialogResponseConfig buttons)
{
    emit broadcast_WaitingForUserResponse(message, QString(), QString(), title, type, buttons);
}

// Serves the steps at indexes 10 and 11. The index is used only for the log entry of an unexpected
// action, and substate stays put, so the OK press comes back to the same step.
bool OP_LaunchApp::ShowBoxThenExitWithoutSaving(int index, ActionPtr& action, const QString& message,
                                                const QString& title, App::UserDialogType type)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(message, title, type, App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        // Cleared before the switch, so that the exit use case already finds the flag when it
        // decides about saving.
        applicationData->saveSettingsOnExit = false;
        SwitchUseCase(UseCaseType::ExitApp);
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(index), action);
        return false;
    }
}

bool OP_LaunchApp::do_SubState_00_Start(ActionPtr& action)
{
    // The step at index 1 accepts only the continue action, so returning true here relies on Begin
    // having left one in action.
    if (!SubstateRunner::Begin(LogName(0), action))
        return false;
    substate = 1;
    return true;
}

bool OP_LaunchApp::do_SubState_01_StartUp(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(1), action);
        return false;
    }
    // The lock is held in a member, not a local, so that it lives as long as this operation and
    // not just for this step.
    instanceGuard = std::make_unique<SingleInstanceUtil::InstanceLock>();
    switch (instanceGuard->Take()) {
    case SingleInstanceUtil::InstanceLock::Result::Taken:
        break;
    case SingleInstanceUtil::InstanceLock::Result::HeldElsewhere:
        // Index 10 is the box about a copy that is already running. Leaving here skips the
        // settings and the device search.
        substate = 10;
        return true;
    case SingleInstanceUtil::InstanceLock::Result::Failed:
        // No reason to refuse the start: only a guard another copy holds means another copy.
        DebugLogger::Log(QStringLiteral("%1: single-instance lock: %2")
                             .arg(QLatin1StringView(LogName(1)), instanceGuard->ErrorText()),
                         LogCategory::ErrorLog);
        break;
    }
    // A null selection is what the step at index 9 reads as "nothing chosen", so an old device
    // must not remain here.
    applicationData->selectedDevice = nullptr;
    startWarning = SingleInstanceUtil::RuntimeFolderWarning();
    afterStartWarning = 2;
    // With no warning the next step is 2. With one, step 12 shows it first and goes to
    // afterStartWarning, which is 2 as well, once OK is pressed.
    substate = startWarning.isEmpty() ? 2 : 12;
    return true;
}

bool OP_LaunchApp::do_SubState_11_ShowWarningRuntimeFolderRefused(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        DebugLogger::Log(QStringLiteral("%1: %2").arg(QLatin1StringView(LogName(12)), startWarning),
                         LogCategory::WarningLog);
        ShowBox(startWarning, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        // The steps this can lead to, 2 and 4, accept only the continue action, so the button
        // press is replaced before moving on.
        action = Continue();
        substate = afterStartWarning;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(12), action);
        return false;
    }
}

bool OP_LaunchApp::do_SubState_02_RestoreAppSettings(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(2), action);
        return false;
    }
    App::AppSetupInfo& setupInfo = applicationData->appSetupInfo;
    QStringList notes;
    // Asked before the check for the file's existence, so a problem is noted even when no file is
    // found and the defaults are used.
    if (const QString problem = appSetupInfoConfig->FileProblem(); !problem.isEmpty())
        notes << QString(MESSAGE_MSG_WARN_APP_SETTINGS_FILE_UNUSABLE).arg(problem);
    if (!appSetupInfoConfig->IsAppSetupInfoFileFound()) {
        appSetupInfoConfig->GetDefaultAppSetupInfo(setupInfo);
    } else if (!appSetupInfoConfig->ReadFromAppSetupInfoFile(setupInfo)) {
        // Step 3 asks the user whether to go on with the defaults. The same path is taken below
        // when the file was read but a value lies outside the limits.
        substate = 3;
        return true;
    } else {
        // A user function the colour values cannot use costs only itself, not every setting.
        for (const QString& name : ConfigValidationUtil::DropUnusableUserCmfs(setupInfo.calcSettings))
            notes << QString(MESSAGE_MSG_WARN_USER_CMF_DROPPED).arg(name);
        if (!IsValid(setupInfo, applicationData->numericLimits)) {
            substate = 3;
            return true;
        }
    }
    // Reached with the defaults as well as with settings read from the file, once they are
    // complete and checked.
    emit broadcast_UpdatedGlobalAppInfo(setupInfo);
    substate = 4;
    // Notes do not stop the start; they only put the warning box in front of step 4. One file
    // problem and one dropped function, for example, give a text of two lines. Reusing
    // startWarning loses nothing, because an earlier warning was confirmed before this step could
    // run.
    if (!notes.isEmpty()) {
        startWarning = notes.join(u'\n');
        afterStartWarning = 4;
        substate = 12;
    }
    return true;
}

bool OP_LaunchApp::do_SubState_03_ShowErrorFailedToReadAppSettingsFile(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_UNABLE_TO_RESTORE_APP_SETTINGS, MESSAGE_TITLE_CONFIRMATION,
                App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The read works directly on appSetupInfo, so rejected values may still be in it. The
        // defaults are put there before step 4 uses the language and the colour settings.
        appSetupInfoConfig->GetDefaultAppSetupInfo(applicationData->appSetupInfo);
        action = Continue();
        substate = 4;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // Answering No ends the run without saving, so the settings that could not be restored are
        // not written over on exit.
        applicationData->saveSettingsOnExit = false;
        SwitchUseCase(UseCaseType::ExitApp);
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(3), action);
        return false;
    }
}

bool OP_LaunchApp::do_SubState_04_InitializeGui(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(4), action);
        return false;
    }
    const App::AppSetupInfo& setupInfo = applicationData->appSetupInfo;
    emit broadcast_DisplayLanguageChanged(setupInfo.language);
    emit broadcast_InitializeDefaultColorSpace(defaultColorSpace);
    int cmf = static_cast<int>(defaultCmf);
    const std::vector<App::CmfEntry> cmfList = setupInfo.calcSettings.cmfList;
    // The lookup reports through cmf, an int, and returns false when the selected index gives no
    // usable entry. The default is then assigned again, so the result does not depend on what the
    // failed call left in cmf.
    if (!ColorCalcUtil::GetCmfTypeAt(setupInfo.calcSettings.selectedCmfIndex, cmfList, cmf)) {
        cmf = static_cast<int>(defaultCmf);
        DebugLogger::Log(QStringLiteral("%1: initializing CMF to default value").arg(QLatin1StringView(LogName(4))),
                         LogCategory::InfoLog);
    }
    emit broadcast_InitializeCMF(static_cast<App::CmfStandard>(cmf));
    // Keeps the language this run began with, separate from the setting, which can change later.
    applicationData->languageAtStartup = static_cast<int>(setupInfo.language);
    substate = 5;
    return true;
}

bool OP_LaunchApp::do_SubState_05_DiscoverDevices(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(5), action);
        return false;
    }
    // Without a discovery object the search counts as code 9000, category 0 with an empty list,
    // which leads to step 6 like a search that found nothing.
    const VQX::RetCode searched = discovery ? discovery->RefreshDeviceList() : VQX::RetCode{9000, 0};
    std::vector<App::DeviceInfo> found = discovery ? discovery->GetDeviceList() : std::vector<App::DeviceInfo>{};
    // Must come before the test for an empty list, which would otherwise report these instruments
    // as not connected. The stored deviceList is left as it was on this path.
    if (found.empty() && discovery && discovery->GetOldFirmwareDeviceCount() > 0) {
        substate = 11; // only instruments rejected for their old firmware
        return true;
    }
    applicationData->deviceList = found;
    // Code 9000 with category 0 leads to step 6 even if the list has entries.
    if (found.empty() || (searched.code == 9000 && searched.category == 0)) {
        substate = 6;
        return true;
    }
    // One device is selected without asking and the start goes on at 7. With two or more, the
    // selection use case is pushed and step 9 looks at its result when the continue action
    // arrives.
    if (found.size() == 1) {
        // The selection is a copy of its own, so later changes to deviceList do not affect it.
        applicationData->selectedDevice = std::make_shared<App::DeviceInfo>(found.front());
        substate = 7;
        return true;
    }
    PushUseCase(UseCaseType::SelectMeasDevice);
    substate = 9;
    return false;
}

bool OP_LaunchApp::do_SubState_06_CancelStartUp(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // The signal is emitted directly here because ShowBox always sends empty details, and the
        // refusals have to appear in them.
        if (!applicationData->pluginRefusals.isEmpty()) {
            // Not "no instrument": the plug-ins that would find one were refused; the details say why.
            emit broadcast_WaitingForUserResponse(MESSAGE_MSG_ERR_PLUGINS_REFUSED, QString(),
                                                  applicationData->pluginRefusals, MESSAGE_TITLE_APPLICATION_ERROR,
                                                  App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);
            DebugLogger::Log(QStringLiteral("%1: No plug-in loaded: %2")
                                 .arg(QLatin1StringView(LogName(6)), applicationData->pluginRefusals),
                             LogCategory::ErrorLog);
            return false;
        }
        ShowBox(MESSAGE_MSG_ERR_NO_CONNECTED_INSTRUMENT, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(QStringLiteral("%1: No device connected").arg(QLatin1StringView(LogName(6))),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        SwitchUseCase(UseCaseType::ExitApp); // the exit use case saves the settings
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(6), action);
        return false;
    }
}

bool OP_LaunchApp::do_SubState_07_01_GetDeviceInfo(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(7), action);
        return false;
    }
    emit broadcast_ShowMainWindow();
    QThread::msleep(200); // lets the main window appear before the connection starts
    // The connection runs as its own use case. Step 8 waits for the continue action and then
    // judges the outcome by connectedDevice.
    PushUseCase(UseCaseType::Connect);
    substate = 8;
    return false;
}

bool OP_LaunchApp::do_SubState_07_02_WaitForDeviceConnection(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        // The main window takes input once the connection has told it so, which can be before
        // the switch to the idle state below has come through: what its fields were set to then
        // is sent again, behind the switch, so the idle state keeps it.
        if (!HandOnToIdle(action))
            SubstateRunner::LogUnhandled(LogName(8), action);
        return false;
    }
    // The flag is set before the switch is requested, so input that arrives here in between can be
    // recognised. A null connectedDevice means the connection failed or was given up, and the
    // program exits.
    switchingToIdle = applicationData->connectedDevice != nullptr;
    SwitchUseCase(switchingToIdle ? UseCaseType::Idle : UseCaseType::ExitApp);
    return false;
}

bool OP_LaunchApp::HandOnToIdle(const ActionPtr& action)
{
    // Before the switch has been requested there is no idle state to receive the change, so the
    // caller logs the action as unhandled.
    if (!switchingToIdle)
        return false;
    // Each case creates a new action from the payload, which queues it after the switch. A further
    // kind of input needs its own case here, or it is only logged.
    switch (action->type) {
    case ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION:
        actionCreator->UserMainWindowUpdatedAppIntervalMeasCondition(action->payload.value<App::IntervalMeasConditions>());
        return true;
    case ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES:
        actionCreator->UserMainWindowUpdatedAveragingTimes(action->payload.toInt());
        return true;
    case ActionType::USER_MAIN_WINDOW_CHANGED_LIST_LAYOUT:
        actionCreator->UserMainWindowChangedListLayout(action->payload.value<App::ListColumnSettings>());
        return true;
    default:
        return false;
    }
}

bool OP_LaunchApp::do_SubState_08_SelectMeasInstrument(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(9), action);
        return false;
    }
    // Set by the selection use case when the user picks a device; the start then joins the path of
    // a single device at 7. Still null means no choice was made, which ends the program.
    if (applicationData->selectedDevice) {
        substate = 7;
        return true;
    }
    SwitchUseCase(UseCaseType::ExitApp);
    return false;
}

bool OP_LaunchApp::do_SubState_09_ShowErrorOpenMultipleApp(ActionPtr& action)
{
    // The first argument is the table index, 10, not the 09 of the method name.
    return ShowBoxThenExitWithoutSaving(10, action, MESSAGE_MSG_ERR_APP_HAS_ALREADY_STARTED,
                                        MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information);
}

bool OP_LaunchApp::do_SubState_10_ShowErrorDeviceUnsupported(ActionPtr& action)
{
    return ShowBoxThenExitWithoutSaving(11, action, MESSAGE_MSG_INSTRUMENT_NOT_SUPPORTED,
                                        MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error);
}
