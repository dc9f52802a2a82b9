/*
 * Drives the application settings dialog from opening to closing. In Idle it waits for the
 * dialog's actions; Apply runs a chain of substates that saves the setup file, announces a new
 * language, redraws the list, sets the instrument's display, writes the measurement conditions and
 * returns to Idle. Steps with nothing to change are skipped, and failures branch to a question
 * with retry. model holds the dialog's choices, settingsAtOpening the setup at opening or at the
 * last apply, and applicationData the values in force; the steps find changes by comparing these
 * three.
 */
#include "operations/OP_ApplicationSettings.h"

#include "app/LogCategory.h"
#include "common/CommonUtilRetCode.h"
#include "common/UiTexts.h"
#include "device/ColorCalcUtil.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"
#include "operations/SaveAppSetupInfo.h"

#include <array>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

// Each value is the row of its substate in the table of Substates(). A new step has to go into
// both at the same position, or the later values point at the wrong row.
enum Step : int {
    Opening = 0,
    Idle = 1,
    WritingSettingsFile = 2,
    SettingsFileFailure = 3,
    ApplyingLanguage = 4,
    ApplyingFormats = 5,
    WaitingForRedrawList = 6,
    ApplyingDisplayOnInstrument = 7,
    DisplayOnInstrumentFailure = 8,
    WritingMeasConditionsFile = 9,
    MeasConditionsFileFailure = 10,
    Applied = 11,
    WaitingForListItems = 12,
    UpdatingModel = 13,
    DifferentMeasuredValues = 14,
    Disconnecting = 15,
    Exiting = 16,
};

// Covers just the three settings kept in the setup file. The display on the instrument belongs to
// the measurement conditions and is compared separately.
bool SameApplicationSettings(const App::ApplicationSettingsModel& model, const App::AppSetupInfo& info)
{
    return model.dateFormat == static_cast<int>(info.dateFormat)
        && model.numberFormat == static_cast<int>(info.numberFormat)
        && model.language == static_cast<int>(info.language);
}

// A dialog action whose payload is the dialog's model; anything else is not taken.
bool HoldsModel(const std::shared_ptr<flux_qt::Action>& action)
{
    // An exact type match, so that value<>() after this check returns the sent model and not a
    // default one, which would overwrite the user's choices.
    return action->payload.metaType() == QMetaType::fromType<App::ApplicationSettingsModel>();
}

std::shared_ptr<flux_qt::Action> Make(ActionType type)
{
    return flux_qt::Action::Create(type);
}

} // namespace

OP_ApplicationSettings::OP_ApplicationSettings(std::shared_ptr<App::ApplicationData> applicationData,
                                               std::shared_ptr<IActionCreator> actionCreator,
                                               std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                                               std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig)
    : BaseState(UseCaseType::ApplicationSettings, std::move(actionCreator))
    , applicationData(std::move(applicationData))
    , measConditionsConfig(std::move(measConditionsConfig))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
{
}

OP_ApplicationSettings::~OP_ApplicationSettings() = default;

std::span<const OP_ApplicationSettings::Substate> OP_ApplicationSettings::Substates()
{
    using Op = OP_ApplicationSettings;
    static constexpr std::array<Substate, 17> table{{
        {"OP_ApplicationSettings::do_Substate_00_Showing_Application_Settings",
         &Op::do_Substate_00_Showing_Application_Settings},
        {"OP_ApplicationSettings::do_SubState_01_Idle_State", &Op::do_SubState_01_Idle_State},
        {"OP_ApplicationSettings::do_Substate_02_01_Writing_To_Application_Settings_File",
         &Op::do_Substate_02_01_Writing_To_Application_Settings_File},
        {"OP_ApplicationSettings::do_Substate_02_02_Showing_Application_Settings_File_Failure",
         &Op::do_Substate_02_02_Showing_Application_Settings_File_Failure},
        {"OP_ApplicationSettings::do_Substate_02_03_Applying_Language_Settings",
         &Op::do_Substate_02_03_Applying_Language_Settings},
        {"OP_ApplicationSettings::do_Substate_02_04_Applying_Data_And_Date_Format",
         &Op::do_Substate_02_04_Applying_Data_And_Date_Format},
        {"OP_ApplicationSettings::do_Substate_02_04_01_Waiting_For_Redraw_List",
         &Op::do_Substate_02_04_01_Waiting_For_Redraw_List},
        {"OP_ApplicationSettings::do_Substate_02_05_Applying_Display_Remote_Mode_To_Device",
         &Op::do_Substate_02_05_Applying_Display_Remote_Mode_To_Device},
        {"OP_ApplicationSettings::do_Substate_02_05_01_Showing_Apply_Display_Remote_Mode_To_Device_Failure",
         &Op::do_Substate_02_05_01_Showing_Apply_Display_Remote_Mode_To_Device_Failure},
        {"OP_ApplicationSettings::do_Substate_02_05_02_Write_To_App_Meas_Condition_File",
         &Op::do_Substate_02_05_02_Write_To_App_Meas_Condition_File},
        {"OP_ApplicationSettings::do_Substate_02_05_03_Showing_App_Meas_Condition_File_Failure",
         &Op::do_Substate_02_05_03_Showing_App_Meas_Condition_File_Failure},
        {"OP_ApplicationSettings::do_Substate_02_06_Applying_Application_Settings",
         &Op::do_Substate_02_06_Applying_Application_Settings},
        {"OP_ApplicationSettings::do_SubState_03_Waiting_For_List_Items", &Op::do_SubState_03_Waiting_For_List_Items},
        {"OP_ApplicationSettings::do_SubState_04_Updating_Application_Settings",
         &Op::do_SubState_04_Updating_Application_Settings},
        {"OP_ApplicationSettings::do_Substate_05_ShowMessageDifferentMeasuredValues",
         &Op::do_Substate_05_ShowMessageDifferentMeasuredValues},
        {"OP_ApplicationSettings::do_Substate_06_Showing_Disconnecting_From_Device",
         &Op::do_Substate_06_Showing_Disconnecting_From_Device},
        {"OP_ApplicationSettings::do_SubState_XX_Exiting", &Op::do_SubState_XX_Exiting},
    }};
    return table;
}

void OP_ApplicationSettings::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    // Checked before the substates, so the loss is handled the same way in the middle of an apply
    // or a question. The action goes along with the pop.
    if (Is(incoming, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)) {
        // The idle operation below handles the loss.
        emit broadcast_CloseApplicationSettings();
        PopUseCase(incoming);
        return;
    }
    if (Is(incoming, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = Opening;
    SubstateRunner::Run(*this, Substates(), substate, incoming, "OP_ApplicationSettings::process");
}

// Returns false so that a substate can end with it: the action is logged, substate stays and the
// next action is awaited.
bool OP_ApplicationSettings::Unhandled(const ActionPtr& action) const
{
    SubstateRunner::LogUnhandled(Substates()[static_cast<std::size_t>(substate)].logName, action);
    return false;
}

App::ApplicationSettingsModel OP_ApplicationSettings::BuildModel() const
{
    App::ApplicationSettingsModel built;
    // The keys are what dateFormat selects by, and the label numbers do not follow them: 1 shows
    // SETTING_3 and 2 shows SETTING_2.
    built.dateFormatOptions = {{0, APPLICATION_SETTINGS_LBL_SETTING_1},
                               {1, APPLICATION_SETTINGS_LBL_SETTING_3},
                               {2, APPLICATION_SETTINGS_LBL_SETTING_2}};
    built.numberFormatOptions = {{0, APPLICATION_SETTINGS_LBL_SETTING_5}, {1, APPLICATION_SETTINGS_LBL_SETTING_6}};
    built.languageOptions = {{App::English, {0, APPLICATION_SETTINGS_LBL_SETTING_11}},
                             {App::Japanese, {1, APPLICATION_SETTINGS_LBL_SETTING_12}},
                             {App::Chinese, {2, APPLICATION_SETTINGS_LBL_SETTING_13}}};
    // No instrument, no options: the dialog then offers no choice.
    if (const auto& device = applicationData->connectedDevice) {
        const App::ProfileOptionList& display = device->dataProfile.displayDataInRemoteMode;
        // Only ids 0 and 1 have a text. Another id is skipped, and an instrument without support
        // leaves the options empty like a missing one.
        if (display.supported) {
            for (const App::ProfileOption& option : display.options) {
                if (option.id == 0)
                    built.showDataOptions[0] = APPLICATION_SETTINGS_LBL_SETTING_8;
                else if (option.id == 1)
                    built.showDataOptions[1] = APPLICATION_SETTINGS_LBL_SETTING_9;
            }
        }
    }
    const App::AppSetupInfo& info = applicationData->appSetupInfo;
    built.dateFormat = static_cast<int>(info.dateFormat);
    built.numberFormat = static_cast<int>(info.numberFormat);
    built.language = static_cast<int>(info.language);
    built.showDataOnInstrument = applicationData->appMeasConditions.showDataOnInstrument;
    return built;
}

// Works on model, which updates from the dialog replace, so choices not yet applied count. A new
// date format makes it true until Apply has stored it or the user sets it back.
bool OP_ApplicationSettings::HasUnappliedChanges() const
{
    const App::ValidPair<int>& applied = applicationData->appMeasConditions.showDataOnInstrument;
    return !SameApplicationSettings(model, applicationData->appSetupInfo)
        || model.showDataOnInstrument.valid != applied.valid || model.showDataOnInstrument.value != applied.value;
}

// True for a CMF of the User standard or, failing that, for a white point whose type is not 0. An
// index that the lookup rejects counts as no user setting: if the CMF lookup fails, the white
// point still decides; if both fail, the result is false.
bool OP_ApplicationSettings::UsesUserCalcSettings() const
{
    const App::CalcSettings& calc = applicationData->appSetupInfo.calcSettings;
    int cmf = 0;
    if (ColorCalcUtil::GetCmfTypeAt(calc.selectedCmfIndex, calc.cmfList, cmf)
        && cmf == static_cast<int>(App::CmfStandard::User))
        return true;
    int whitePoint = 0;
    return WhitePointUtil::GetTypeAt(calc.selectedWhitePointIndex, calc.whitePointList, whitePoint)
        && whitePoint != 0;
}

// Shared question for the two file failures. The first CONTINUE shows the box and waits; YES goes
// to retry with a fresh CONTINUE, for example from SettingsFileFailure back to
// WritingSettingsFile. Callers must handle NO before calling, since it ends differently for each
// and would count as unhandled here.
bool OP_ApplicationSettings::AskSaveRetry(ActionPtr& action, App::UserDialogType boxType, const char* logText,
                                          int retry)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_ERR_SAVE_SYSTEM_FILE_RETRY, QString(), QString(),
                                              MESSAGE_TITLE_APPLICATION_ERROR, boxType,
                                              App::UserDialogResponseConfig::YesNo);
        DebugLogger::Log(QString::fromLatin1(logText).arg(QString::fromLatin1(
                             Substates()[static_cast<std::size_t>(substate)].logName)),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        substate = retry;
        action = Continue();
        return true;
    default:
        return Unhandled(action);
    }
}

bool OP_ApplicationSettings::do_Substate_00_Showing_Application_Settings(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        return Unhandled(action);
    model = BuildModel();
    // A copy for two uses: the values to put back when saving fails, and the old values against
    // which changes are found.
    settingsAtOpening = applicationData->appSetupInfo;
    emit broadcast_OpenApplicationSettings(model);
    substate = Idle;
    return false;
}

bool OP_ApplicationSettings::do_SubState_01_Idle_State(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::USER_DIALOG_PRESSED_CLOSE:
        // The action is left as it is because do_SubState_XX_Exiting decides on the same press of
        // Close.
        substate = Exiting;
        return true;
    case ActionType::USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI:
        if (!HoldsModel(action))
            return Unhandled(action);
        // The next substate reads the model from this same action, so it must not be replaced.
        substate = UpdatingModel;
        return true;
    case ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_APPLY_BUTTON:
        if (!HoldsModel(action))
            return Unhandled(action);
        // The dialog stays locked for the whole chain; the Applied step or a NO after a failed
        // save unlocks it.
        emit broadcast_EnableApplicationSettingUI(false);
        model = action->payload.value<App::ApplicationSettingsModel>();
        substate = WritingSettingsFile;
        action = Continue();
        return true;
    case ActionType::USER_APPLICATION_SETTINGS_DIALOG_PRESSED_LIST_ITEM_BUTTON:
        emit broadcast_EnableApplicationSettingUI(false);
        // Set before the push, so that the CONTINUE that ends the selection finds the substate
        // waiting for it.
        substate = WaitingForListItems;
        PushUseCase(UseCaseType::ListItemSelect);
        return false;
    case ActionType::USER_APPLICATION_SETTINGS_DIALOG_SELECTED_SHOW_DATA_RADIO_BUTTON_ON:
        // The user settings can make the instrument show other values than the application, so the
        // notice is due only with them. Otherwise the choice needs no reaction until Apply.
        if (!UsesUserCalcSettings())
            return false;
        substate = DifferentMeasuredValues;
        action = Continue();
        return true;
    default:
        return Unhandled(action);
    }
}

bool OP_ApplicationSettings::do_Substate_02_01_Writing_To_Application_Settings_File(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return Unhandled(action);
    App::AppSetupInfo& info = applicationData->appSetupInfo;
    // Nothing to save: the file, language and format steps are skipped together, and the CONTINUE
    // stays valid for the display step.
    if (SameApplicationSettings(model, info)) {
        substate = ApplyingDisplayOnInstrument;
        return true;
    }
    info.dateFormat = static_cast<App::DateFormat>(model.dateFormat);
    info.numberFormat = static_cast<App::DisplayNumberFormat>(model.numberFormat);
    info.language = static_cast<App::Language>(model.language);

    // info already holds the new values, because it is the record that gets saved. On failure the
    // old ones return, so a retry sees a difference again: with date format 0 stored and 2 chosen,
    // it compares 2 with 0 and writes instead of skipping.
    if (SaveAppSetupInfo(*appSetupInfoConfig, info)) {
        substate = ApplyingLanguage;
    } else {
        // Only the three fields of this dialog go back; the rest may have changed meanwhile.
        info.dateFormat = settingsAtOpening.dateFormat;
        info.numberFormat = settingsAtOpening.numberFormat;
        info.language = settingsAtOpening.language;
        substate = SettingsFileFailure;
    }
    return true;
}

bool OP_ApplicationSettings::do_Substate_02_02_Showing_Application_Settings_File_Failure(ActionPtr& action)
{
    // Memory is back at the old values here while model keeps the choices, so the user can press
    // Apply again, and Close asks about them.
    if (Is(action, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO)) {
        emit broadcast_EnableApplicationSettingUI(true);
        substate = Idle;
        return false;
    }
    return AskSaveRetry(action, App::UserDialogType::Warning, "%1: Failed to save system file", WritingSettingsFile);
}

bool OP_ApplicationSettings::do_Substate_02_03_Applying_Language_Settings(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return Unhandled(action);
    // Compared with the copy, since appSetupInfo already holds the new language and would show no
    // difference.
    if (static_cast<int>(settingsAtOpening.language) != model.language)
        emit broadcast_DisplayLanguageChanged(applicationData->appSetupInfo.language);
    substate = ApplyingFormats;
    return true;
}

bool OP_ApplicationSettings::do_Substate_02_04_Applying_Data_And_Date_Format(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return Unhandled(action);
    // A change in either format is enough for a redraw of the list. A mere language change goes
    // straight on.
    if (static_cast<int>(settingsAtOpening.dateFormat) == model.dateFormat
        && static_cast<int>(settingsAtOpening.numberFormat) == model.numberFormat) {
        substate = ApplyingDisplayOnInstrument;
        return true;
    }
    PushUseCase(UseCaseType::List);
    substate = WaitingForRedrawList;
    return false;
}

bool OP_ApplicationSettings::do_Substate_02_04_01_Waiting_For_Redraw_List(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return Unhandled(action);
    substate = ApplyingDisplayOnInstrument;
    return true;
}

// Sends the display choice to the instrument and records it in appMeasConditions only once it is
// settled. The possible results are no change, no instrument, not offered, Esc, failure and
// success; applied refers to the shared record, so an assignment takes effect at once.
bool OP_ApplicationSettings::do_Substate_02_05_Applying_Display_Remote_Mode_To_Device(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return Unhandled(action);
    App::ValidPair<int>& applied = applicationData->appMeasConditions.showDataOnInstrument;
    if (applied.value == model.showDataOnInstrument.value) {
        substate = Applied;
        return true;
    }
    const auto device = applicationData->connectedDevice;
    if (!device) {
        // No instrument to tell and no instrument file to write: the value lives in memory.
        applied.value = model.showDataOnInstrument.value;
        substate = Applied;
        return true;
    }
    const VQX::RetCode result = DeviceCommUtil::SetDisplayOnRemoteModeSettings(model.showDataOnInstrument.value, device);
    // An instrument without this setting is no failure: the choice is kept in memory and written
    // to the file like an accepted one.
    if (DeviceCommUtil::IsNotOffered(result)) {
        applied.value = model.showDataOnInstrument.value;
        substate = WritingMeasConditionsFile;
        return true;
    }
    // Tested before IsFailed, so that Esc leaves the dialog instead of bringing up the retry
    // question. The applied value stays as it was.
    if (result.code == 1000) {
        // The instrument's Esc key: the use case below handles it.
        emit broadcast_CloseApplicationSettings();
        action = Make(ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON);
        PopUseCase(action);
        return false;
    }
    // Kept for the failure substate, which builds the error text from its code.
    lastResult = result;
    if (DeviceCommUtil::IsFailed(result)) {
        DebugLogger::Log(QStringLiteral("%1: Failed to set display on remote mode settings!")
                             .arg(QString::fromLatin1(Substates()[ApplyingDisplayOnInstrument].logName)),
                         LogCategory::ErrorLog);
        substate = DisplayOnInstrumentFailure;
    } else {
        // Recorded only after success. A failed change from 0 to 1 leaves 0, so the retry again
        // finds 0 against 1 and sends the value instead of taking the shortcut above.
        applied.value = model.showDataOnInstrument.value;
        substate = WritingMeasConditionsFile;
    }
    return true;
}

// Unlike a failed save, NO does not lead back to Idle: it goes on to the disconnect notice. YES
// repeats the transfer with the same model.
bool OP_ApplicationSettings::do_Substate_02_05_01_Showing_Apply_Display_Remote_Mode_To_Device_Failure(
    ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_ERR_COMM_ERR_RETRY,
                                              CommonUtil::GetRetCodeMessage(lastResult.code),
                                              CommonUtil::GetComCommandLogText(applicationData->connectedDevice),
                                              MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                                              App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        substate = ApplyingDisplayOnInstrument;
        action = Continue();
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        substate = Disconnecting;
        action = Continue();
        return true;
    default:
        return Unhandled(action);
    }
}

bool OP_ApplicationSettings::do_Substate_02_05_02_Write_To_App_Meas_Condition_File(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return Unhandled(action);
    // The real file is replaced only after the temporary one is reported as written; a failed
    // first write leaves it untouched through the short-circuit &&.
    const bool written = measConditionsConfig->WriteToAppMeasConditionsTempFile(applicationData->appMeasConditions)
                      && measConditionsConfig->OverWriteAppMeasConditionsFile();
    measConditionsConfig->DeleteAppMeasConditionsTempFile();
    substate = written ? Applied : MeasConditionsFileFailure;
    return true;
}

// By now the instrument has the value or does not offer the setting, so YES repeats just the file
// write. NO still finishes as applied and so unlocks the dialog.
bool OP_ApplicationSettings::do_Substate_02_05_03_Showing_App_Meas_Condition_File_Failure(ActionPtr& action)
{
    if (Is(action, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO)) {
        substate = Applied; // applied in memory; only the file is stale
        action = Continue();
        return true;
    }
    return AskSaveRetry(action, App::UserDialogType::Error, "%1: Failed to write Meas setting file",
                        WritingMeasConditionsFile);
}

bool OP_ApplicationSettings::do_Substate_02_06_Applying_Application_Settings(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return Unhandled(action);
    // Makes the applied values the new baseline. Without it, after a language change from 0 to 1,
    // a later change of the date format would still compare 0 with 1, announce the language again
    // and, if saving failed, put 0 back.
    settingsAtOpening = applicationData->appSetupInfo;
    emit broadcast_ApplicationSettingsApplied(model);
    emit broadcast_EnableApplicationSettingUI(true);
    substate = Idle;
    return false;
}

bool OP_ApplicationSettings::do_SubState_03_Waiting_For_List_Items(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return Unhandled(action);
    emit broadcast_EnableApplicationSettingUI(true);
    substate = Idle;
    return false;
}

bool OP_ApplicationSettings::do_SubState_04_Updating_Application_Settings(ActionPtr& action)
{
    if (!Is(action, ActionType::USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI) || !HoldsModel(action))
        return Unhandled(action);
    // Only stored: nothing is saved or sent before Apply, but Close can now tell whether changes
    // are pending.
    model = action->payload.value<App::ApplicationSettingsModel>();
    substate = Idle;
    return false;
}

// Information only: OK leads back to Idle, and the choice that brought up the notice is kept. The
// CONTINUE on entry shows the box.
bool OP_ApplicationSettings::do_Substate_05_ShowMessageDifferentMeasuredValues(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_MEASURED_VALUES_DIFFERENT, QString(), QString(),
                                              MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information,
                                              App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(QStringLiteral("%1: The measured values displayed by the application and the instrument "
                                        "may be different.")
                             .arg(QString::fromLatin1(Substates()[DifferentMeasuredValues].logName)),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        substate = Idle;
        return false;
    default:
        return Unhandled(action);
    }
}

// Reached when the user declines to retry the display setting. After OK the dialog closes and the
// Disconnect use case takes this one's place, so the operation does not return to Idle.
bool OP_ApplicationSettings::do_Substate_06_Showing_Disconnecting_From_Device(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_DISCONNECT_INVALID_MEAS_COND, QString(), QString(),
                                              MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                                              App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        emit broadcast_CloseApplicationSettings();
        substate = Opening;
        SwitchUseCase(UseCaseType::Disconnect);
        return false;
    default:
        return Unhandled(action);
    }
}

bool OP_ApplicationSettings::do_SubState_XX_Exiting(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::USER_DIALOG_PRESSED_CLOSE:
        // With nothing pending, the press is turned into the YES of the question and runs through
        // this substate again, so closing is done in one place.
        if (!HasUnappliedChanges()) {
            action = Make(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
            return true;
        }
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_INF_CLOSE_WITHOUT_APPLYING_CHANGE, QString(), QString(),
                                              MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                                              App::UserDialogResponseConfig::YesNo);
        emit broadcast_EnableApplicationSettingUI(false);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        emit broadcast_EnableApplicationSettingUI(true);
        emit broadcast_CloseApplicationSettings();
        substate = Opening;
        PopUseCase();
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        emit broadcast_EnableApplicationSettingUI(true);
        substate = Idle;
        return false;
    default:
        return Unhandled(action);
    }
}
