/*
 * Runs the measurement settings dialog as a large table of substates; opening, editing, confirming
 * and closing are handled below. Edits change the working copy in model, and the applied settings
 * in applicationData are the yardstick for what counts as changed. An edit of a measurement
 * condition passes from Idle through ShowingUpdated, which may first ask about results that would
 * be lost, then refreshes the dialog and its Apply state. Steps used from several places find
 * their way back through resumeSubstate, which has to be set before they are entered.
 */
#include "operations/OP_MeasureSetting.h"

#include "app/LogCategory.h"
#include "common/UiTexts.h"
#include "config/SettingsUtil.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"
#include "operations/OP_MeasureSettingSubstates.h"

#include <QMetaType>

#include <array>
#include <type_traits>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;
using namespace MeasureSettingSubstates;

namespace {

// The action's payload as T; a payload of another type is converted, an enum from its number.
template <typename T>
T PayloadAs(const QVariant& payload)
{
    // A payload that already has the wanted type is taken out as it is, with no conversion.
    if (payload.metaType() == QMetaType::fromType<T>())
        return qvariant_cast<T>(payload);
    // Value-initialised, so a payload that cannot be converted gives zero, an empty string or a
    // default record rather than an undefined value.
    T value{};
    if constexpr (std::is_enum_v<T>) {
        // The conversion goes through the integer type beneath the enum, so an int payload of 2
        // becomes the enumerator whose value is 2.
        std::underlying_type_t<T> number{};
        if (QMetaType::convert(payload.metaType(), payload.constData(),
                               QMetaType::fromType<std::underlying_type_t<T>>(), &number))
            value = static_cast<T>(number);
    } else {
        QMetaType::convert(payload.metaType(), payload.constData(), QMetaType::fromType<T>(), &value);
    }
    return value;
}

} // namespace

// The application data is shared and not copied, so a change made here to the applied conditions
// is seen by each holder of the pointer.
OP_MeasureSetting::OP_MeasureSetting(std::shared_ptr<App::ApplicationData> applicationData,
                                     std::shared_ptr<IActionCreator> actionCreator,
                                     std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                                     std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig)
    : BaseState(UseCaseType::MeasureSetting, std::move(actionCreator))
    , applicationData(std::move(applicationData))
    , measConditionsConfig(std::move(measConditionsConfig))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
{
}

OP_MeasureSetting::~OP_MeasureSetting() = default;

std::span<const OP_MeasureSetting::Substate> OP_MeasureSetting::Substates()
{
    using Op = OP_MeasureSetting;
    // substate indexes this table, so the rows must keep the order of the constants in
    // MeasureSettingSubstates; the numbers in the handler names do not decide it. Too many rows
    // fail to compile, while too few leave empty rows at the end, without a name or a handler.
    static constexpr std::array<Substate, SubstateCount> table{{
        {"OP_MeasureSetting::do_Substate_00_Initializing_Settings", &Op::do_Substate_00_Initializing_Settings},
        {"OP_MeasureSetting::do_Substate_00_01_Showing_MeasureSetting", &Op::do_Substate_00_01_Showing_MeasureSetting},
        {"OP_MeasureSetting::do_Substate_01_IdleState", &Op::do_Substate_01_IdleState},
        {"OP_MeasureSetting::do_Substate_02_00_Initializing_Apply", &Op::do_Substate_02_00_Initializing_Apply},
        {"OP_MeasureSetting::do_Substate_02_01_Validating_UI_Settings", &Op::do_Substate_02_01_Validating_UI_Settings},
        {"OP_MeasureSetting::do_Substate_02_01_01_Showing_UI_Validation_Failed",
         &Op::do_Substate_02_01_01_Showing_UI_Validation_Failed},
        {"OP_MeasureSetting::do_Substate_02_02_Applying_Meas_Settings", &Op::do_Substate_02_02_Applying_Meas_Settings},
        {"OP_MeasureSetting::do_Substate_02_03_Checking_Calc_Settings", &Op::do_Substate_02_03_Checking_Calc_Settings},
        {"OP_MeasureSetting::do_Substate_02_03_01_Waiting_For_Clear_List",
         &Op::do_Substate_02_03_01_Waiting_For_Clear_List},
        {"OP_MeasureSetting::do_Substate_02_04_Applying_Calc_Settings", &Op::do_Substate_02_04_Applying_Calc_Settings},
        {"OP_MeasureSetting::do_Substate_02_05_Writing_App_Meas_Cond_File",
         &Op::do_Substate_02_05_Writing_App_Meas_Cond_File},
        {"OP_MeasureSetting::do_Substate_02_05_01_Showing_App_Meas_Cond_File_Write_Failed",
         &Op::do_Substate_02_05_01_Showing_App_Meas_Cond_File_Write_Failed},
        {"OP_MeasureSetting::do_Substate_02_06_Writing_App_Settings", &Op::do_Substate_02_06_Writing_App_Settings},
        {"OP_MeasureSetting::do_Substate_02_06_01_Showing_App_Setting_File_Write_Failed",
         &Op::do_Substate_02_06_01_Showing_App_Setting_File_Write_Failed},
        {"OP_MeasureSetting::do_Substate_02_07_Finishing_Apply_Settings",
         &Op::do_Substate_02_07_Finishing_Apply_Settings},
        {"OP_MeasureSetting::do_Substate_03_00_Initializing_SyncScan",
         &Op::do_Substate_03_00_Initializing_SyncScan},
        {"OP_MeasureSetting::do_Substate_03_01_Running_SyncScan",
         &Op::do_Substate_03_01_Running_SyncScan},
        {"OP_MeasureSetting::do_Substate_03_02_Waiting_For_SyncScan_Result",
         &Op::do_Substate_03_02_Waiting_For_SyncScan_Result},
        {"OP_MeasureSetting::do_Substate_04_00_Running_PreMeas",
         &Op::do_Substate_04_00_Running_PreMeas},
        {"OP_MeasureSetting::do_Substate_04_01_Waiting_For_PreMeas_Result",
         &Op::do_Substate_04_01_Waiting_For_PreMeas_Result},
        {"OP_MeasureSetting::do_Substate_04_02_Writing_App_Meas_Condition_File",
         &Op::do_Substate_04_02_Writing_App_Meas_Condition_File},
        {"OP_MeasureSetting::do_Substate_04_02_01_Showing_App_Meas_Cond_File_Write_Failed",
         &Op::do_Substate_04_02_01_Showing_App_Meas_Cond_File_Write_Failed},
        {"OP_MeasureSetting::do_Substate_05_00_Running_DarkMeas",
         &Op::do_Substate_05_00_Running_DarkMeas},
        {"OP_MeasureSetting::do_Substate_05_01_Calling_DarkMeas_UseCase",
         &Op::do_Substate_05_01_Calling_DarkMeas_UseCase},
        {"OP_MeasureSetting::do_Substate_05_02_Waiting_For_DarkMeas_Result",
         &Op::do_Substate_05_02_Waiting_For_DarkMeas_Result},
        {"OP_MeasureSetting::do_Substate_06_Showing_Updated_Meas_Settings",
         &Op::do_Substate_06_Showing_Updated_Meas_Settings},
        {"OP_MeasureSetting::do_Substate_07_00_Showing_Confirm_Read_Instrument_Settings",
         &Op::do_Substate_07_00_Showing_Confirm_Read_Instrument_Settings},
        {"OP_MeasureSetting::do_Substate_07_01_Reading_Instrument_Settings_RMTS1",
         &Op::do_Substate_07_01_Reading_Instrument_Settings_RMTS1},
        {"OP_MeasureSetting::do_Substate_07_02_Writing_Instrument_Settings_RMTS2",
         &Op::do_Substate_07_02_Writing_Instrument_Settings_RMTS2},
        {"OP_MeasureSetting::do_Substate_08_00_Exporting_Settings", &Op::do_Substate_08_00_Exporting_Settings},
        {"OP_MeasureSetting::do_Substate_08_01_Creating_Export_Data", &Op::do_Substate_08_01_Creating_Export_Data},
        {"OP_MeasureSetting::do_Substate_08_02_Showing_Export_Failure", &Op::do_Substate_08_02_Showing_Export_Failure},
        {"OP_MeasureSetting::do_Substate_09_00_Importing_Settings", &Op::do_Substate_09_00_Importing_Settings},
        {"OP_MeasureSetting::do_Substate_09_00_01_Showing_Import_Failure", &Op::do_Substate_09_00_01_Showing_Import_Failure},
        {"OP_MeasureSetting::do_Substate_09_00_02_Showing_File_Format_Error", &Op::do_Substate_09_00_02_Showing_File_Format_Error},
        {"OP_MeasureSetting::do_Substate_09_00_03_Showing_Model_Type_Error", &Op::do_Substate_09_00_03_Showing_Model_Type_Error},
        {"OP_MeasureSetting::do_Substate_09_00_04_Showing_Fw_Version_Error", &Op::do_Substate_09_00_04_Showing_Fw_Version_Error},
        {"OP_MeasureSetting::do_Substate_09_01_Checking_Imported_User_Calib_Channel", &Op::do_Substate_09_01_Checking_Imported_User_Calib_Channel},
        {"OP_MeasureSetting::do_Substate_09_02_Initializing_Apply_Import_Data", &Op::do_Substate_09_02_Initializing_Apply_Import_Data},
        {"OP_MeasureSetting::do_Substate_09_03_Applying_Import_Data", &Op::do_Substate_09_03_Applying_Import_Data},
        {"OP_MeasureSetting::do_Substate_09_03_01_Showing_Cmf_Change", &Op::do_Substate_09_03_01_Showing_Cmf_Change},
        {"OP_MeasureSetting::do_Substate_10_00_Showing_Communication_Error",
         &Op::do_Substate_10_00_Showing_Communication_Error},
        {"OP_MeasureSetting::do_Substate_10_01_Showing_Disconnecting_From_Device",
         &Op::do_Substate_10_01_Showing_Disconnecting_From_Device},
        {"OP_MeasureSetting::do_Substate_20_01_GettingFileForCmfRegistration", &Op::do_Substate_20_01_GettingFileForCmfRegistration},
        {"OP_MeasureSetting::do_Substate_20_02_ValidatingAndRegisteringCmfFile", &Op::do_Substate_20_02_ValidatingAndRegisteringCmfFile},
        {"OP_MeasureSetting::do_Substate_20_99_ShowingInvalidCmfFile", &Op::do_Substate_20_99_ShowingInvalidCmfFile},
        {"OP_MeasureSetting::do_Substate_21_01_ConfirmingDeleteUserDefinedCmf", &Op::do_Substate_21_01_ConfirmingDeleteUserDefinedCmf},
        {"OP_MeasureSetting::do_Substate_21_02_DeletingUserDefinedCmf", &Op::do_Substate_21_02_DeletingUserDefinedCmf},
        {"OP_MeasureSetting::do_Substate_30_ShowMessageDifferentMeasuredValues", &Op::do_Substate_30_ShowMessageDifferentMeasuredValues},
        {"OP_MeasureSetting::do_Substate_90_Updating_MeasAngle_From_Hardware",
         &Op::do_Substate_90_Updating_MeasAngle_From_Hardware},
        {"OP_MeasureSetting::do_Substate_91_Showing_Pre_Dark_Meas_Confirmation",
         &Op::do_Substate_91_Showing_Pre_Dark_Meas_Confirmation},
        {"OP_MeasureSetting::do_Substate_XX_Exiting", &Op::do_Substate_XX_Exiting},
    }};
    return table;
}

void OP_MeasureSetting::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    // Checked before the table, so it takes effect in any substate, including one that waits for
    // an answer or a chosen file. No question about unapplied changes is asked on this path.
    if (SubstateRunner::IsUnwinding(incoming)) {
        // Unapplied edits are dropped; the operation below receives the same action.
        emit broadcast_HideFileSelectDialog();
        emit broadcast_CloseMeasureSetting();
        PopUseCase(incoming);
        return;
    }
    // Whatever step the last run ended in, a start begins with Initializing, which fills the model
    // afresh.
    if (Is(incoming, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = Initializing;
    SubstateRunner::Run(*this, Substates(), substate, incoming, "OP_MeasureSetting::process");
}

// ---- Helpers ----------------------------------------------------------------------------------

const char* OP_MeasureSetting::LogName() const
{
    // The name follows the current substate, so a handler that moves on before it logs would log
    // the name of the next step.
    return Substates()[static_cast<std::size_t>(substate)].logName;
}

// Returns false without changing the substate, so the step keeps waiting for an action it knows.
bool OP_MeasureSetting::Unhandled(const ActionPtr& action) const
{
    SubstateRunner::LogUnhandled(LogName(), action);
    return false;
}

// Moves to next and lets that step run within the same call of process(). The step sees a continue
// action in place of the one that led to it, so a payload has to be read before this call.
bool OP_MeasureSetting::ContinueAt(int next, ActionPtr& action)
{
    return SubstateRunner::ContinueAt(substate, next, action);
}

// Ends the current run: false stops the loop over the substates, and next receives the following
// incoming action. Used on the way back to Idle, where the user has to act.
bool OP_MeasureSetting::WaitAt(int next)
{
    substate = next;
    return false;
}

// Common entry to a sequence of steps. resume is kept for a later step to return to, and next runs
// at once with the same continue action. On any other action it returns false and changes neither
// field.
bool OP_MeasureSetting::BeginSequence(ActionPtr& action, int resume, int next)
{
    if (!SubstateRunner::OnlyContinue(LogName(), action))
        return false;
    resumeSubstate = resume;
    substate = next;
    return true;
}

// Only sends the request and does not wait. The answer arrives later as a separate action, so the
// caller must stay in a substate that handles it. The signal takes the two communication error
// texts before the title, unlike the parameters here.
void OP_MeasureSetting::ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                                App::UserDialogResponseConfig buttons, const QString& commErrorMsg,
                                const QString& commErrorDetails)
{
    emit broadcast_WaitingForUserResponse(message, commErrorMsg, commErrorDetails, title, type, buttons);
}

// Apply is enabled when either half differs: the measurement conditions from the applied ones, or
// the calculation settings from those in appSetupInfo. Both tests are needed, since a change to
// the calculation settings alone leaves the conditions equal.
void OP_MeasureSetting::UpdateApplyStatus()
{
    emit broadcast_UpdatedApplyStatusEnable(IsMeasSettingsChanged(Working(), Applied())
                                            || IsCalcSettingsChanged(model.calcSettings,
                                                                     applicationData->appSetupInfo.calcSettings));
}

// Sends the working copy and not the applied conditions, so the dialog also gets values that were
// adjusted after the user's choice.
void OP_MeasureSetting::ReportWorkingConditions()
{
    emit broadcast_UpdatedMeasSettingInfo(Working(), IsMeasCondDeterminable(Working()));
}

bool OP_MeasureSetting::HasPreOrDarkMeasResult() const
{
    return applicationData->preMeasResultReturned || applicationData->darkMeasFinished;
}

// True means that a question is now open and the caller must return false and wait. False means
// there are no results to lose and the caller can go on.
bool OP_MeasureSetting::ShowPreDarkMeasConfirmation()
{
    if (!HasPreOrDarkMeasResult())
        return false;
    ShowBox(MESSAGE_MSG_DARKMEAS_PREMEAS_INVALIDATE_CONFIRMATION, MESSAGE_TITLE_CONFIRMATION,
            App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
    return true;
}

// The flag keeps the two cursor signals in pairs: two calls in a row still send one signal, so a
// single Unbusy() takes the cursor back.
void OP_MeasureSetting::Busy()
{
    if (busyCursorShown)
        return;
    emit broadcast_SetBusyCursor();
    busyCursorShown = true;
}

// Does nothing unless Busy() came first, so a step can call it without knowing whether the cursor
// was set.
void OP_MeasureSetting::Unbusy()
{
    if (!busyCursorShown)
        return;
    emit broadcast_UnsetCursor();
    busyCursorShown = false;
}

// Judges the result of a device call. A call the instrument does not offer counts as accepted and
// leaves lastResult alone. Any other result is stored before it is judged, so after a false return
// lastResult holds the failure.
bool OP_MeasureSetting::Accept(const VQX::RetCode& result)
{
    if (DeviceCommUtil::IsNotOffered(result))
        return true;
    lastResult = result;
    return !DeviceCommUtil::IsFailed(result);
}

// Callers need no test for a missing device, as they then get a default profile that lives as long
// as the program. Otherwise the reference points into connectedDevice and must not be kept beyond
// a change of device.
const App::DataProfile& OP_MeasureSetting::Profile() const
{
    static const App::DataProfile none;
    return applicationData->connectedDevice ? applicationData->connectedDevice->dataProfile : none;
}

// ---- Opening ----------------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_00_Initializing_Settings(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(), action))
        return false;
    App::MeasConditions& applied = Applied();
    // The flags are set on the applied conditions, through the reference, and before the copy into
    // model, so both sides start out with the same flags. Copying first would leave the working
    // copy with the old ones.
    applied.frequency.valid = SettingsUtil::IsMode1(applied.syncMode.value);
    applied.integrationTimeUsec.valid = SettingsUtil::IsIntegrationTimeEditable(applied.speedMode.value);
    model.appMeasConditions = applicationData->appMeasConditions;

    static const std::vector<App::UserCalChInfo> noChannels;
    const auto& device = applicationData->connectedDevice;
    // Without a device the options are built from the default profile and an empty channel list,
    // so the dialog can still be filled.
    model.supportedSettings = SettingsUtil::BuildMeasSettingOptions(
        Profile(), applicationData->appSetupInfo.calcSettings, device ? device->userCalChannels : noChannels);
    emit broadcast_UpdatedSupportedMeasSettings(model.supportedSettings,
                                                static_cast<App::SpeedMode>(Working().speedMode.value));

    // Results of an earlier dark or pre-measurement no longer count.
    applicationData->darkMeasFinished = false;
    applicationData->preMeasResultReturned = false;

    // With both flags cleared, an edit raises no confirmation until one of them is set again.
    emit broadcast_InitMeasSettingInfo(applied, IsMeasCondDeterminable(applied));

    // The calculation settings must be in the model before the next step, which sends the whole
    // model to the dialog.
    model.calcSettings = applicationData->appSetupInfo.calcSettings;
    emit broadcast_UpdatedSupportedCalcSettings(model.supportedSettings, model.calcSettings);
    emit broadcast_InitCalcSettingInfo(model.calcSettings);
    return ContinueAt(Showing, action);
}

bool OP_MeasureSetting::do_Substate_00_01_Showing_MeasureSetting(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(), action))
        return false;
    // The dialog is opened before the angle is read, so a failed read finds it already there.
    // resumeSubstate has to be set before AngleRefresh is entered, as that step returns to it.
    emit broadcast_OpenMeasureSetting(model);
    resumeSubstate = Idle;
    return ContinueAt(AngleRefresh, action);
}

bool OP_MeasureSetting::do_Substate_90_Updating_MeasAngle_From_Hardware(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(), action))
        return false;
    // Idle has no case for the continue action, so the run stops there and waits for the user. Any
    // other step to resume receives the action at once, which is why the result is true for it.
    const auto resume = [this] {
        substate = resumeSubstate;
        return resumeSubstate != Idle;
    };
    // The instrument's angle is read only where a knob on it sets the angle.
    if (Profile().supportedFeatures.measurementAngleControlling || !Applied().angle.valid)
        return resume();
    int angle = 0;
    const VQX::RetCode result = DeviceCommUtil::GetMeasAngleSettings(angle, applicationData->connectedDevice);
    // An instrument that does not offer the call keeps the angle settings as they are, and
    // lastResult is not overwritten.
    if (DeviceCommUtil::IsNotOffered(result))
        return resume();
    lastResult = result;
    if (DeviceCommUtil::IsFailed(result)) {
        DebugLogger::Log(QStringLiteral("%1: Failed to get measurement angle settings!").arg(QString::fromLatin1(LogName())),
                         LogCategory::ErrorLog);
        // Names this step as the one to return to after the error. resumeSubstate is left alone,
        // so the way on from a repeated read is not lost.
        errorReturnSubstate = AngleRefresh;
        return ContinueAt(MeasureSettingSubstates::CommunicationError, action);
    }
    // The instrument's angle goes into the applied and the working conditions alike, so it does
    // not count as an unapplied edit. If both hold 0 and the instrument reports 1, both become 1
    // and the dialog is told; if the working angle is 1 already, no signal is sent.
    Applied().angle.value = angle;
    if (Working().angle.value != angle) {
        Working().angle.value = angle;
        emit broadcast_UpdateMeasAngle(static_cast<App::MeasAngle>(angle));
    }
    return resume();
}

// ---- Editing ----------------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_01_IdleState(ActionPtr& action)
{
    // A reference into the working copy: the edits below change it in place and do not touch the
    // applied conditions.
    App::MeasConditions& working = Working();
    const QVariant& payload = action->payload;
    switch (action->type) {
    // The action is passed on unchanged, because Exiting looks for the close action itself.
    // ContinueAt would replace it with a continue action, for which Exiting has no case.
    case ActionType::USER_DIALOG_PRESSED_CLOSE:
        substate = Exiting;
        return true;
    // Only forwarded to the dialog; the model and the Apply state are not involved.
    case ActionType::SYSTEM_MAIN_WINDOW_RESET_COLOR_SPACE_SELECTION:
        emit broadcast_UpdateSelectedColorSpace(PayloadAs<App::ColorSpace>(payload));
        return false;
    // The angle may have been changed on the instrument in the meantime, so returning to this tab
    // reads it again.
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_MEAS_SETTING_TAB:
        resumeSubstate = Idle;
        return ContinueAt(AngleRefresh, action);
    // Nothing to do, but the case keeps this action from being logged as unhandled.
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_CALC_SETTING_TAB:
        return false;
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_APPLY_BUTTON:
        applyOrigin = Idle;
        return ContinueAt(InitializingApply, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_SYNC_MODE: {
        const auto sync = PayloadAs<App::SyncSettingsPayload>(payload);
        const int mode = static_cast<int>(sync.syncMode);
        // Only a real change of mode touches the frequency. It is marked invalid first, and the
        // text from the payload is applied only if IsMode1 holds for the new mode. Choosing the
        // current mode again keeps the frequency and its flag.
        if (mode != working.syncMode.value) {
            working.syncMode.value = mode;
            working.frequency.valid = false;
            if (SettingsUtil::IsMode1(mode))
                ApplyFrequencyText(working, sync.frequencyText, model.supportedSettings);
        }
        return ContinueAt(ShowingUpdated, action);
    }
    case ActionType::USER_MEASURE_SETTING_DIALOG_EDITED_SYNC_FREQUENCY:
        // The dialog is refreshed from the model afterwards, so the field gets what the model
        // holds and not the raw text.
        ApplyFrequencyText(working, PayloadAs<QString>(payload), model.supportedSettings);
        return ContinueAt(ShowingUpdated, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_FRAME_MODE:
        working.intgMode.value = static_cast<int>(PayloadAs<App::FrameMode>(payload));
        return ContinueAt(ShowingUpdated, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_ANGLE:
        working.angle.value = static_cast<int>(PayloadAs<App::MeasAngle>(payload));
        return ContinueAt(ShowingUpdated, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_MEAS_TAB_USER_CAL:
        working.userCalCh.value = PayloadAs<int>(payload);
        return ContinueAt(ShowingUpdated, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_SPEED_MODE: {
        const int mode = static_cast<int>(PayloadAs<App::SpeedMode>(payload));
        // As with the sync mode, choosing the current speed mode again leaves the flag of the
        // integration time alone.
        if (mode != working.speedMode.value) {
            working.speedMode.value = mode;
            working.integrationTimeUsec.valid = false;
        }
        // Runs after the mode and the flag are set, since it works on both the changed conditions
        // and the supported settings. It is called even if the mode stayed the same.
        ApplySpeedModeCorrections(working, model.supportedSettings);
        return ContinueAt(ShowingUpdated, action);
    }
    case ActionType::USER_MEASURE_SETTING_DIALOG_EDITED_INTEG_TIME:
        ApplyIntegrationTimeText(working, PayloadAs<QString>(payload), model.supportedSettings);
        return ContinueAt(ShowingUpdated, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_BUILT_IN_ND_MODE:
        working.inNdFilter.value = static_cast<int>(PayloadAs<App::BuiltInNDMode>(payload));
        return ContinueAt(ShowingUpdated, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_DARKLESS_MODE:
        working.darklessMode.value = static_cast<int>(PayloadAs<App::DarklessMode>(payload));
        return ContinueAt(ShowingUpdated, action);
    // This button and those up to the CMF deletion change nothing in the model here; each enters
    // the first step of its own sequence.
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_SYNC_SCAN_BUTTON:
        return ContinueAt(InitializingSyncScan, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_IMPORT_BUTTON:
        return ContinueAt(Importing, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_EXPORT_BUTTON:
        return ContinueAt(Exporting, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_READ_BUTTON:
        return ContinueAt(ConfirmingReadInstrument, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_PREMEAS_BUTTON:
        return ContinueAt(RunningPreMeas, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_DARKMEAS_BUTTON:
        return ContinueAt(RunningDarkMeas, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_REGISTER_CMF:
        return ContinueAt(GettingCmfFile, action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_DELETE_CMF:
        return ContinueAt(ConfirmingDeleteCmf, action);
    // Both selections hand the action to their helper, which can thereby move on to another step,
    // while a field edit gets only its payload. The helper's result decides whether the run goes
    // on.
    case ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_CMF:
        return SelectCmf(PayloadAs<App::CmfStandard>(payload), action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_SELECTED_WHITEPOINT:
        return SelectWhitePoint(PayloadAs<App::WhitePointType>(payload), action);
    case ActionType::USER_MEASURE_SETTING_DIALOG_EDITED_WHITEPOINT_FIELD:
        return EditWhitePoint(PayloadAs<App::WhitePointPayload>(payload));
    default:
        return Unhandled(action);
    }
}

// Second half of an edit: the working copy has already changed. If it differs from the applied
// conditions and dark or pre-measurement results exist, the user is asked and the step waits here
// for the answer. An edit back to the applied values asks nothing and goes straight to the
// refresh.
bool OP_MeasureSetting::do_Substate_06_Showing_Updated_Meas_Settings(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        if (IsMeasSettingsChanged(Working(), Applied()) && ShowPreDarkMeasConfirmation())
            return false;
        break;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The edit stands, so the earlier results no longer count. With both flags cleared, the
        // next edit does not ask again.
        applicationData->preMeasResultReturned = false;
        applicationData->darkMeasFinished = false;
        break;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // Restores the complete measurement conditions, so other unapplied edits to them go as
        // well; the calculation settings in the model are not affected.
        model.appMeasConditions = applicationData->appMeasConditions; // the edit is undone
        break;
    default:
        return Unhandled(action);
    }
    // Needed after a refused edit too: the dialog still has the rejected value and must be sent
    // the restored one.
    ReportWorkingConditions();
    UpdateApplyStatus();
    return WaitAt(Idle);
}

// A gate in front of a step that would invalidate dark or pre-measurement results. The step to run
// is expected in resumeSubstate. Without such results the gate lets it run at once; otherwise it
// waits here for the answer.
bool OP_MeasureSetting::do_Substate_91_Showing_Pre_Dark_Meas_Confirmation(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        if (ShowPreDarkMeasConfirmation())
            return false;
        // The action is a continue action already and can be passed on as it is. After a Yes,
        // ContinueAt has to put one in place of the answer.
        substate = resumeSubstate;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        applicationData->preMeasResultReturned = false;
        applicationData->darkMeasFinished = false;
        return ContinueAt(resumeSubstate, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        if (resumeSubstate == ApplyingImportData)
            RestoreBeforeImport(); // the import is abandoned
        // Goes to Idle whatever resumeSubstate holds, so the guarded step is not entered.
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

// ---- Closing ----------------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_XX_Exiting(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::USER_DIALOG_PRESSED_CLOSE:
        // The same two comparisons as in UpdateApplyStatus, so the question appears just when
        // there is something to apply.
        if (IsMeasSettingsChanged(Working(), Applied())
            || IsCalcSettingsChanged(model.calcSettings, applicationData->appSetupInfo.calcSettings)) {
            ShowBox(MESSAGE_MSG_INF_CLOSE_WITHOUT_APPLYING_CHANGE, MESSAGE_TITLE_CONFIRMATION,
                    App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
            return false;
        }
        // With nothing to lose, the Yes is supplied here. Returning true runs this handler again
        // with it, so both ways of closing share the branch below.
        action = flux_qt::Action::Create(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The edits exist only in the model and are dropped with it; the next start copies the
        // applied settings over them.
        emit broadcast_CloseMeasureSetting();
        substate = Showing;
        PopUseCase();
        return false;
    // The model is left alone, so the user returns to the dialog with the edits in place.
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}
