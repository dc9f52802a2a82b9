/*
 * Leads the user through a pre-measurement as a state machine: choose a speed mode and ND filter,
 * confirm, send the settings to the instrument, measure, and take over the result. process feeds
 * an action to the step at substate, and steps move on through GoTo. lastResult carries the latest
 * device answer to the error and failure boxes, and resumeSubstate tells the error step where a
 * retry goes. BeginWork and EndWork switch the progress display and busy cursor on and off around
 * the measurement. Flags in the shared application data record how far the run got.
 */
#include "operations/OP_PreMeas.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "config/SettingsUtil.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"

#include <algorithm>
#include <array>
#include <functional>
#include <utility>

using SubstateRunner::Is;

namespace {

// Positions in the table of Substates(); both must keep the same order, because GoTo and LogName
// work with these numbers.
enum : int {
    Dialog = 0,
    Confirm = 1,
    ApplySettings = 2,
    CommError = 3,
    Measure = 4,
    Succeeded = 5,
    Failed = 6,
    ApplyResult = 7,
    Exit = 8,
};

constexpr int EscKeyCode = 1000;
constexpr int NotOfferedCode = 9999;
constexpr int ParameterErrorCode = 1017;
// The instrument could not measure under these conditions: the user may try others.
constexpr std::array<int, 5> MeasurementFailureCodes{1002, 1010, 1051, 1071, 1083};

bool IsSuccess(const VQX::RetCode& result)
{
    return !DeviceCommUtil::IsFailed(result);
}

} // namespace

OP_PreMeas::OP_PreMeas(std::shared_ptr<App::ApplicationData> applicationData,
                       std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::PreMeas, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_PreMeas::~OP_PreMeas() = default;

std::span<const OP_PreMeas::Substate> OP_PreMeas::Substates()
{
    static constexpr std::array<Substate, 9> table{{
        {"OP_PreMeas::do_Substate_00_loading_initial_settings", &OP_PreMeas::do_Substate_00_loading_initial_settings},
        {"OP_PreMeas::do_Substate_01_confirming_start_pre_measurement",
         &OP_PreMeas::do_Substate_01_confirming_start_pre_measurement},
        {"OP_PreMeas::do_Substate_02_applying_current_settings_to_device",
         &OP_PreMeas::do_Substate_02_applying_current_settings_to_device},
        {"OP_PreMeas::do_Substate_03_showing_communication_error",
         &OP_PreMeas::do_Substate_03_showing_communication_error},
        {"OP_PreMeas::do_Substate_04_running_pre_measurement", &OP_PreMeas::do_Substate_04_running_pre_measurement},
        {"OP_PreMeas::do_Substate_05_showing_pre_measurement_success",
         &OP_PreMeas::do_Substate_05_showing_pre_measurement_success},
        {"OP_PreMeas::do_Substate_06_showing_pre_measurement_failure",
         &OP_PreMeas::do_Substate_06_showing_pre_measurement_failure},
        {"OP_PreMeas::do_Substate_07_returning_pre_measurement_result",
         &OP_PreMeas::do_Substate_07_returning_pre_measurement_result},
        {"OP_PreMeas::do_Substate_xx_exiting", &OP_PreMeas::do_Substate_xx_exiting},
    }};
    return table;
}

const char* OP_PreMeas::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

QString OP_PreMeas::LogLine(const char* format, int self)
{
    // Fills only %1 with the step's name, so a format that also holds %2, such as the errno line,
    // leaves it for the caller's own arg.
    return QString::fromLatin1(format).arg(QString::fromLatin1(LogName(self)));
}

App::MeasureSupportedSettings OP_PreMeas::BuildOptions(const App::DataProfile& profile)
{
    // The labels and positions are those of the measure-setting dialog.
    const App::MeasureSupportedSettings all = SettingsUtil::BuildMeasSettingOptions(profile, {}, {});
    App::MeasureSupportedSettings options;
    // A speed mode is offered only if its name is in the capabilities list and its id is among the
    // dialog's options: with modes A and B and the capability A, only A remains. Unless both
    // features are supported the speed modes stay empty, while the ND filters are still passed on.
    if (profile.preMeasurement.supported && profile.speedMode.supported) {
        const std::vector<QString>& names = profile.preMeasurement.capabilities;
        for (const App::SpeedModeOption& mode : profile.speedMode.options) {
            const auto entry = all.speedModes.find(static_cast<App::SpeedMode>(mode.id));
            if (entry != all.speedModes.end() && std::find(names.begin(), names.end(), mode.name) != names.end())
                options.speedModes.insert(*entry);
        }
    }
    options.inNdFilters = all.inNdFilters;
    return options;
}

void OP_PreMeas::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    // Checked ahead of the step table, so that unwinding closes the dialog and the progress
    // display whatever the substate.
    if (SubstateRunner::IsUnwinding(action)) {
        emit broadcast_ClosePreMeas();
        EndWork();
        PopUseCase(action); // the colour window is left to the unwinding
        return;
    }
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = Dialog;
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_PreMeas::process");
}

bool OP_PreMeas::GoTo(int next, ActionPtr& action)
{
    return SubstateRunner::ContinueAt(substate, next, action);
}

void OP_PreMeas::ShowBox(const QString& message, const QString& title, App::UserDialogType type, bool withResult,
                         App::UserDialogResponseConfig buttons)
{
    // Without withResult both texts stay empty; with it they come from lastResult and the
    // connected device's log, so lastResult must be set first.
    const QString error = withResult ? CommonUtil::GetRetCodeMessage(lastResult.code) : QString();
    const QString details =
        withResult ? CommonUtil::GetComCommandLogText(applicationData->connectedDevice) : QString();
    emit broadcast_WaitingForUserResponse(message, error, details, title, type, buttons);
}

void OP_PreMeas::LoadInitialSettings()
{
    model = {};
    model.conditions = applicationData->preMeasConditions;
    // The dialog starts from Normal and Auto whatever the stored conditions say; only the model is
    // changed, not preMeasConditions.
    model.conditions.measSettings.speedMode.value = static_cast<int>(App::SpeedMode::Normal);
    model.conditions.measSettings.inNdFilter.value = static_cast<int>(App::BuiltInNDMode::Auto);
    if (const std::shared_ptr<App::DeviceInfo>& device = applicationData->connectedDevice)
        model.supportedSettings = BuildOptions(device->dataProfile);
    // The flags of an earlier run are reset here, so a cancelled dialog leaves them as not
    // returned, not applied and continue.
    applicationData->preMeasResultReturned = false;
    applicationData->preMeasSettingsApplied = false;
    applicationData->preMeasContinue = true;
}

void OP_PreMeas::BeginWork()
{
    emit broadcast_SetBusyCursor();
    progressJob.Start([this] {
        emit broadcast_DisplayProgressDialog(App::ProgressBarType::PreMeasurement);
        emit broadcast_PreMeasurementOngoing();
    });
    // EndWork does not enable the button again: the error and failure steps do so themselves,
    // while a successful run goes on to close the window.
    emit broadcast_ColorWindowUpdateCloseButtonEnabled(false);
}

void OP_PreMeas::EndWork()
{
    progressJob.Finish();
    emit broadcast_CloseProgressDialog();
    emit broadcast_UnsetCursor();
}

bool OP_PreMeas::EscapeExit(ActionPtr& action)
{
    // Leaves without a message: the windows are closed first, then an ESC action is passed to
    // PopUseCase. The caller must already have ended the progress display.
    actionCreator->SystemColorWindowForceClose();
    emit broadcast_ClosePreMeas();
    action = flux_qt::Action::Create(ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON);
    PopUseCase(action);
    return false;
}

bool OP_PreMeas::CommunicationError(int resume, ActionPtr& action)
{
    resumeSubstate = resume;
    return GoTo(CommError, action);
}

bool OP_PreMeas::do_Substate_00_loading_initial_settings(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_START_CURRENT_USE_CASE:
        LoadInitialSettings();
        emit broadcast_OpenPreMeas(model);
        PushUseCase(UseCaseType::ColorWindow);
        return false;
    case ActionType::USER_PREMEAS_DIALOG_PRESSED_CANCEL_BUTTON:
        return GoTo(Exit, action);
    case ActionType::USER_PREMEAS_DIALOG_PRESSED_OK_BUTTON:
        model = action->payload.value<App::PreMeasModel>();
        // Kept apart because just these two choices go to the instrument from the dialog; the
        // other settings are read from preMeasConditions.
        chosenSpeedMode = model.conditions.measSettings.speedMode.value;
        chosenInNdMode = model.conditions.measSettings.inNdFilter.value;
        emit broadcast_ReloadPreMeas(model, false);
        return GoTo(Confirm, action);
    // Reached when the user declines the confirmation or after a failed measurement; the model
    // still holds the earlier choice, so it is sent to the dialog again.
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_ReloadPreMeas(model, true);
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(Dialog), action);
        return false;
    }
}

bool OP_PreMeas::do_Substate_01_confirming_start_pre_measurement(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(applicationData->darkMeasFinished ? MESSAGE_MSG_INFO_PREMEAS_CONFIRM_DARKMEAS_EXECUTED
                                                  : MESSAGE_MSG_INFO_PREMEAS_CONFIRM,
                MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning, false, App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        applicationData->darkMeasFinished = false; // the dark measurement's result is discarded
        return GoTo(ApplySettings, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return GoTo(Dialog, action);
    default:
        SubstateRunner::LogUnhandled(LogName(Confirm), action);
        return false;
    }
}

bool OP_PreMeas::do_Substate_02_applying_current_settings_to_device(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(ApplySettings), action))
        return false;
    applicationData->preMeasResultReturned = false;
    // Set before the first call, so it is true even if a setter then fails.
    applicationData->preMeasSettingsApplied = true;

    const std::shared_ptr<App::DeviceInfo> device = applicationData->connectedDevice;
    const App::MeasConditions& edited = applicationData->preMeasConditions.measSettings;
    const bool angleControlled = device && device->dataProfile.supportedFeatures.measurementAngleControlling;
    struct Setter {
        bool applies;
        const char* failureLine;
        std::function<VQX::RetCode()> call;
    };
    // Tried in this order until one fails; a retry starts again from the first, as the error step
    // returns to the whole step. The lambdas capture by reference, which works because they are
    // called before this function returns.
    const Setter setters[] = {
        {true, "%1: SetSpeedMode failed!",
         [&] {
             return DeviceCommUtil::SetMeasSpeedSettings({true, chosenSpeedMode}, edited.integrationTimeUsec.value,
                                                         chosenInNdMode, device);
         }},
        {true, "%1: SetSyncMode failed!",
         [&] { return DeviceCommUtil::SetSyncSettings(edited.syncMode, edited.frequency.value, device); }},
        {true, "%1: SetFrameMode failed!", [&] { return DeviceCommUtil::SetFrameModeSettings(edited.intgMode, device); }},
        {angleControlled, "%1: SetMeasurementAngle failed!",
         [&] { return DeviceCommUtil::SetMeasAngleSettings(edited.angle, device); }},
        {true, "%1: SetUserCalibChannel failed!",
         [&] { return DeviceCommUtil::SetUserCalibChannelSettings(edited.userCalCh, device); }},
        {true, "%1: SetDarklessMode failed!",
         [&] { return DeviceCommUtil::SetDarklessModeSettings(edited.darklessMode, device); }},
    };
    for (const Setter& setter : setters) {
        if (!setter.applies)
            continue;
        lastResult = setter.call();
        if (IsSuccess(lastResult) || lastResult.code == NotOfferedCode)
            continue; // a setting the instrument lacks is skipped
        DebugLogger::Log(LogLine(setter.failureLine, ApplySettings), LogCategory::ErrorLog);
        return CommunicationError(ApplySettings, action);
    }
    // Started only once the setters are through, so the progress display covers the measurement
    // and not the settings.
    BeginWork();
    return GoTo(Measure, action);
}

bool OP_PreMeas::do_Substate_03_showing_communication_error(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Also runs for a failure that came before BeginWork. Ending the work first takes the
        // progress display away before either the ESC exit or the question.
        EndWork();
        if (lastResult.code == EscKeyCode)
            return EscapeExit(action);
        ShowBox(MESSAGE_MSG_ERR_COMM_ERR_RETRY, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error, true,
                App::UserDialogResponseConfig::YesNo);
        emit broadcast_ColorWindowUpdateCloseButtonEnabled(true);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        if (resumeSubstate == Measure)
            BeginWork(); // a repeated pre-measurement shows its progress as the first did
        return GoTo(resumeSubstate, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // Cleared when the user gives up after a communication error; cancelling the dialog leaves
        // it true.
        applicationData->preMeasContinue = false;
        return GoTo(Exit, action);
    default:
        SubstateRunner::LogUnhandled(LogName(CommError), action);
        return false;
    }
}

bool OP_PreMeas::do_Substate_04_running_pre_measurement(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Measure), action))
        return false;
    int inNdSetting = 0;
    int integrationTimeUsec = 0;
    lastResult = DeviceCommUtil::PreliminaryMeasure(inNdSetting, integrationTimeUsec, chosenSpeedMode, chosenInNdMode,
                                                    applicationData->connectedDevice);
    if (IsSuccess(lastResult)) {
        // Written to the application's measurement conditions, not to the pre-measurement ones;
        // the ApplyResult step reads them from there to send them to the instrument.
        App::MeasConditions& conditions = applicationData->appMeasConditions.measSettings;
        conditions.integrationTimeUsec = {true, integrationTimeUsec};
        conditions.inNdFilter = {true, inNdSetting};
        return GoTo(Succeeded, action);
    }
    const int code = lastResult.code;
    if (code == EscKeyCode) {
        // Needed here because EscapeExit does not end the progress display.
        EndWork();
        return EscapeExit(action);
    }
    // Sorts the remaining codes: 1051 is in the list and goes to the failure box, after which the
    // user can try other settings; 1017 and unlisted codes go to the retry question and differ
    // only in the log line.
    if (std::find(MeasurementFailureCodes.begin(), MeasurementFailureCodes.end(), code) != MeasurementFailureCodes.end())
        return GoTo(Failed, action);
    if (code == ParameterErrorCode)
        DebugLogger::Log(LogLine("%1: PreliminaryMeasure failed CommError!", Measure), LogCategory::ErrorLog);
    else
        DebugLogger::Log(LogLine("%1: PreliminaryMeasure failed Unknown Error! errno=%2", Measure).arg(code),
                         LogCategory::ErrorLog);
    return CommunicationError(Measure, action);
}

bool OP_PreMeas::do_Substate_05_showing_pre_measurement_success(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // The measured values are sent to the instrument only after OK is pressed, in ApplyResult.
        EndWork();
        emit broadcast_ClosePreMeas();
        ShowBox(MESSAGE_MSG_INFO_PREMEAS_SUCCESS, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information, false,
                App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(LogLine("%1: Pre meas succeeded", Succeeded), LogCategory::InfoLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return GoTo(ApplyResult, action);
    default:
        SubstateRunner::LogUnhandled(LogName(Succeeded), action);
        return false;
    }
}

bool OP_PreMeas::do_Substate_06_showing_pre_measurement_failure(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Unlike the success step, this one does not close the dialog, as OK returns to it.
        EndWork();
        ShowBox(MESSAGE_MSG_INFO_PREMEAS_FAILED, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error, true,
                App::UserDialogResponseConfig::Ok);
        emit broadcast_ColorWindowUpdateCloseButtonEnabled(true);
        DebugLogger::Log(LogLine("%1: Pre meas failed", Failed), LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return GoTo(Dialog, action); // the dialog again, for other settings
    default:
        SubstateRunner::LogUnhandled(LogName(Failed), action);
        return false;
    }
}

bool OP_PreMeas::do_Substate_07_returning_pre_measurement_result(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(ApplyResult), action))
        return false;
    // Sends the measured time and filter together with the Manual speed mode, and stores that mode
    // only once the instrument has accepted it.
    App::MeasConditions& conditions = applicationData->appMeasConditions.measSettings;
    constexpr int manual = static_cast<int>(App::SpeedMode::Manual);
    lastResult = DeviceCommUtil::SetMeasSpeedSettings({true, manual}, conditions.integrationTimeUsec.value,
                                                      conditions.inNdFilter.value, applicationData->connectedDevice);
    // An instrument that does not offer the setting skips both the error handling and the mode
    // change, yet the result still counts as returned.
    if (!DeviceCommUtil::IsNotOffered(lastResult)) {
        if (lastResult.code == EscKeyCode)
            return EscapeExit(action);
        if (!IsSuccess(lastResult))
            return CommunicationError(ApplyResult, action);
        conditions.speedMode = {true, manual};
    }
    applicationData->preMeasResultReturned = true;
    return GoTo(Exit, action);
}

// Shared end for cancelling, for giving up after a communication error and for success; ESC takes
// EscapeExit instead.
bool OP_PreMeas::do_Substate_xx_exiting(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Exit), action))
        return false;
    actionCreator->SystemColorWindowForceClose();
    emit broadcast_ClosePreMeas();
    PopUseCase();
    return false;
}
