// OP_MeasureSetting: the Apply sequence, its writers to the instrument and the communication-error
// substates that every instrument call of the operation reaches on failure.

#include "operations/OP_MeasureSetting.h"
#include "operations/OperationCommon.h"

#include "app/LogCategory.h"
#include "common/CommonUtilRetCode.h"
#include "common/UiTexts.h"
#include "config/SettingsUtil.h"
#include "device/ColorCalcUtil.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"
#include "operations/OP_MeasureSettingSubstates.h"

using SubstateRunner::Continue;
using SubstateRunner::Is;
using SubstateRunner::OnlyContinue;
using namespace MeasureSettingSubstates;

namespace {

using Operations::Text;

} // namespace

// Apply first goes to AngleRefresh and notes ValidatingUi as the substate to resume at, so
// validation runs after the angle refresh and not on the values held when Apply was pressed.
bool OP_MeasureSetting::do_Substate_02_00_Initializing_Apply(ActionPtr& action)
{
    return BeginSequence(action, ValidatingUi, AngleRefresh);
}

bool OP_MeasureSetting::do_Substate_02_01_Validating_UI_Settings(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // Both outcomes return true, which runs the chosen substate at once with the same continue
    // action. Validation comes before the first instrument call, so incomplete conditions never
    // reach ApplyMeasConditionsToDevice from here.
    substate = IsMeasCondDeterminable(Working()) ? ApplyingMeasSettings : ValidationFailed;
    return true;
}

bool OP_MeasureSetting::do_Substate_02_01_01_Showing_UI_Validation_Failed(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        const App::MeasConditions& working = Working();
        const App::MeasureSupportedSettings& supported = model.supportedSettings;
        QString message;
        // The frequency is tested first, so when frequency and integration time are both missing
        // the box names only the frequency. The else branch can assume the integration time is at
        // fault, because this substate is entered only after IsMeasCondDeterminable returned
        // false. Each message mentions the scan or the pre-measurement only where the instrument
        // supports it.
        if (SettingsUtil::IsMode1(working.syncMode.value) && !working.frequency.valid)
            message = supported.isEmissionFrequencySupported ? MESSAGE_MSG_ERR_ENTER_SYNC_FREQ_OR_SCAN
                                                             : MESSAGE_MSG_ERR_ENTER_SYNC_FREQ;
        else
            message = supported.isPreMeasurementSupported && SettingsUtil::IsMode3(working.speedMode.value)
                          ? MESSAGE_MSG_ERR_ENTER_INTEG_TIME_OR_PRE_MEAS
                          : MESSAGE_MSG_ERR_ENTER_INTEG_TIME;
        ShowBox(message, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::Ok);
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

// Sends the changed conditions to the instrument and only then copies them to the application
// data. If a call fails partway, Applied() still holds the old values, so a retry compares against
// them again and resends the items that had already gone through.
bool OP_MeasureSetting::do_Substate_02_02_Applying_Meas_Settings(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    emit broadcast_EnableMeasureSettingUi(false);
    // The result is kept in a field because WritingMeasCondFile reads it later to decide whether
    // the file needs writing. It has to be taken here, since the copy below makes the working and
    // applied conditions equal.
    measChanged = IsMeasSettingsChanged(Working(), Applied());
    if (measChanged) {
        Busy();
        const bool applied = ApplyMeasConditionsToDevice(Applied(), Working());
        Unbusy();
        if (!applied) {
            // YES in the error box re-enters this same substate, which repeats the comparison and
            // the whole transfer.
            errorReturnSubstate = ApplyingMeasSettings;
            substate = CommunicationError;
            return true;
        }
        applicationData->appMeasConditions = model.appMeasConditions;
        UpdateApplyStatus();
    }
    if (applyOrigin == RunningDarkMeas) {
        // Clearing the flag matters because CheckingCalcSettings, which normally sets it, is
        // skipped on this path. A true left from an earlier Apply would make WritingAppSettings
        // write the settings file.
        calcChanged = false; // a dark measurement leaves the calculation settings alone
        substate = WritingMeasCondFile;
    } else {
        substate = CheckingCalcSettings;
    }
    return true;
}

// Decides whether changed calculation settings may be applied. With no change it goes straight to
// the files, and with an empty measurement list there is nothing to erase, so no question is
// asked. Otherwise it waits for YES or NO, and YES hands over to the ClearList use case.
bool OP_MeasureSetting::do_Substate_02_03_Checking_Calc_Settings(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        calcChanged = IsCalcSettingsChanged(model.calcSettings, applicationData->appSetupInfo.calcSettings);
        if (!calcChanged) {
            substate = WritingMeasCondFile;
            return true;
        }
        if (applicationData->measurementList.empty()) {
            substate = ApplyingCalcSettings;
            return true;
        }
        ShowBox(MESSAGE_MSG_CALC_SETTING_CHANGE_ERASE_DATA, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // Set before the use case is pushed, so the continue action that resumes this operation is
        // handled by WaitingForClearList and not by this substate, which would ask again.
        substate = WaitingForClearList;
        PushUseCase(UseCaseType::ClearList);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

bool OP_MeasureSetting::do_Substate_02_03_01_Waiting_For_Clear_List(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // The list itself tells whether clearing took place; no result is passed back from the
    // ClearList use case.
    if (applicationData->measurementList.empty()) {
        substate = ApplyingCalcSettings;
        return true;
    }
    // The list was not cleared: results and calculation settings must stay consistent.
    model.calcSettings = applicationData->appSetupInfo.calcSettings;
    substate = WritingMeasCondFile;
    return true;
}

bool OP_MeasureSetting::do_Substate_02_04_Applying_Calc_Settings(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    if (!ApplyAppCalcSettingsToDevice(model.calcSettings)) {
        errorReturnSubstate = ApplyingCalcSettings;
        substate = CommunicationError;
        return true;
    }
    // This copy must follow the instrument call. ApplyAppCalcSettingsToDevice compares the new CMF
    // index with the one in the application data, so copying first would make them equal and the
    // instrument would never receive the change.
    applicationData->appSetupInfo.calcSettings = model.calcSettings;
    UpdateApplyStatus();
    substate = WritingMeasCondFile;
    return true;
}

bool OP_MeasureSetting::do_Substate_02_05_Writing_App_Meas_Cond_File(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // The calculation settings live in another file, so an Apply that changed only those skips
    // this write and moves on.
    if (!measChanged) {
        substate = WritingAppSettings;
        return true;
    }
    // By now the instrument and the application data already hold the new conditions. A failed
    // write therefore leads to a question about saving and undoes nothing.
    substate = WriteMeasCondFile() ? WritingAppSettings : MeasCondFileFailed;
    return true;
}

bool OP_MeasureSetting::do_Substate_02_05_01_Showing_App_Meas_Cond_File_Write_Failed(ActionPtr& action)
{
    // NO gives up on this file only: the sequence goes on at WritingAppSettings, so changed
    // calculation settings still get saved.
    return ShowMeasCondFileFailed(action, WritingMeasCondFile, WritingAppSettings);
}

bool OP_MeasureSetting::WriteMeasCondFile()
{
    Busy();
    // The && keeps the order strict: the real file is overwritten only after the temporary one was
    // written in full. If the first call fails, the second is not made and the existing file stays
    // as it was.
    const bool written = measConditionsConfig->WriteToAppMeasConditionsTempFile(model.appMeasConditions)
                         && measConditionsConfig->OverWriteAppMeasConditionsFile();
    measConditionsConfig->DeleteAppMeasConditionsTempFile();
    Unbusy();
    return written;
}

bool OP_MeasureSetting::ShowMeasCondFileFailed(ActionPtr& action, int retry, int declined)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_SAVE_SYSTEM_FILE_RETRY, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::YesNo);
        DebugLogger::Log(QStringLiteral("%1: Failed to write Meas setting file").arg(Text(LogName())),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // A button press cannot be passed on as it is, because the writing substates accept only
        // the continue action. ContinueAt replaces it with a new one.
        return ContinueAt(retry, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // Idle is the one target that must wait for the user, so it gets no continue action; any
        // other target is run at once.
        return declined == Idle ? WaitAt(Idle) : ContinueAt(declined, action);
    default:
        return Unhandled(action);
    }
}

bool OP_MeasureSetting::do_Substate_02_06_Writing_App_Settings(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    if (!calcChanged) {
        substate = FinishingApply;
        return true;
    }
    Busy();
    // Writes the application data, not the dialog's model. ApplyingCalcSettings has already copied
    // the new settings there, and the rest of the setup info goes into the file along with them.
    const bool written = appSetupInfoConfig->WriteToAppSetupInfoTempFile(applicationData->appSetupInfo)
                         && appSetupInfoConfig->OverWriteAppSetupInfoFile();
    appSetupInfoConfig->DeleteAppSetupInfoTempFile();
    Unbusy();
    substate = written ? FinishingApply : AppSettingsFailed;
    return true;
}

bool OP_MeasureSetting::do_Substate_02_06_01_Showing_App_Setting_File_Write_Failed(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_SAVE_CALC_SETTING_FAILED, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(QStringLiteral("%1: Failed to save the calculation settings").arg(Text(LogName())),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        // Unlike the conditions file, this failure offers no retry. The Apply still finishes, with
        // the new settings in use but not saved.
        return ContinueAt(FinishingApply, action);
    default:
        return Unhandled(action);
    }
}

bool OP_MeasureSetting::do_Substate_02_07_Finishing_Apply_Settings(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // For a dark measurement the Apply is only a preliminary step: the dialog's controls stay
    // disabled, and returning true carries the same continue action into CallingDarkMeasUseCase.
    // An ordinary Apply enables them again and waits in Idle.
    if (applyOrigin == RunningDarkMeas) {
        emit broadcast_MeasSettingTabApplyDone(model);
        substate = CallingDarkMeasUseCase;
        return true;
    }
    emit broadcast_EnableMeasureSettingUi(true);
    emit broadcast_MeasureSettingApplyDone(model);
    return WaitAt(Idle);
}

// ---- Communication errors ---------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_10_00_Showing_Communication_Error(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Relies on Accept having stored the failed result in lastResult. The check comes before
        // the box because this code is a user's cancel, for which a retry question would make no
        // sense.
        if (lastResult.code == 1000) {
            // The instrument's ESC key: the dialog closes and the operation below unwinds too.
            emit broadcast_CloseMeasureSetting();
            PopUseCase(flux_qt::Action::Create(ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON));
            return false;
        }
        ShowBox(MESSAGE_MSG_ERR_COMM_ERR_RETRY, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::YesNo, CommonUtil::GetRetCodeMessage(lastResult.code),
                CommonUtil::GetComCommandLogText(applicationData->connectedDevice));
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // Whoever enters CommunicationError must set errorReturnSubstate first, or YES would go
        // back to the substate of an earlier failure. For example, a failed CMF transfer sets
        // ApplyingCalcSettings, and YES sends the CMF again from there.
        return ContinueAt(errorReturnSubstate, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return ContinueAt(DisconnectingFromDevice, action);
    default:
        return Unhandled(action);
    }
}

bool OP_MeasureSetting::do_Substate_10_01_Showing_Disconnecting_From_Device(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_DISCONNECT_INVALID_MEAS_COND, MESSAGE_TITLE_COMMUNICATION_ERROR,
                App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        emit broadcast_CloseMeasureSetting();
        // Leaves the error substate before control passes to Disconnect, so the operation does not
        // remain at this message.
        substate = Showing;
        SwitchUseCase(UseCaseType::Disconnect);
        return false;
    default:
        return Unhandled(action);
    }
}

// ---- Writers to the instrument ----------------------------------------------------------------

bool OP_MeasureSetting::ApplyMeasConditionsToDevice(const App::MeasConditions& current,
                                                    const App::MeasConditions& target)
{
    const auto device = applicationData->connectedDevice;
    // Passes the result through Accept, so that a failure is at hand for the error box, and logs
    // it with this method's name put in place of %1. Each check below calls it only after finding
    // a difference, so unchanged items cost no communication, and the first failure ends the
    // transfer.
    const auto sent = [this](const VQX::RetCode& result, const char* failure) {
        if (Accept(result))
            return true;
        DebugLogger::Log(Text(failure).arg(Text("OP_MeasureSetting::ApplyMeasConditionsToDevice")),
                         LogCategory::ErrorLog);
        return false;
    };
    // Items are compared by value only; a NaN frequency always counts as a change.
    if (current.angle.value != target.angle.value
        && !sent(DeviceCommUtil::SetMeasAngleSettings(target.angle, device),
                 "%1: Failed to set measurement angle settings!"))
        return false;
    // Mode and frequency travel in one call, so a change in either sends both. Going from 60 to 50
    // Hz in the same mode, for instance, sends the unchanged mode again.
    if ((current.syncMode.value != target.syncMode.value || current.frequency.value != target.frequency.value)
        && !sent(DeviceCommUtil::SetSyncSettings(target.syncMode, target.frequency.value, device),
                 "%1: Failed to set sync settings!"))
        return false;
    // Speed mode, integration time and ND filter also share one call. Switching only the filter
    // therefore resends the other two, and their target values must be right even when they did
    // not change.
    if ((current.speedMode.value != target.speedMode.value
         || current.integrationTimeUsec.value != target.integrationTimeUsec.value
         || current.inNdFilter.value != target.inNdFilter.value)
        && !sent(DeviceCommUtil::SetMeasSpeedSettings(target.speedMode, target.integrationTimeUsec.value,
                                                      target.inNdFilter.value, device),
                 "%1: Failed to set measurement speed settings!"))
        return false;
    if (current.userCalCh.value != target.userCalCh.value
        && !sent(DeviceCommUtil::SetUserCalibChannelSettings(target.userCalCh, device),
                 "%1: Failed to set user calibration channel settings!"))
        return false;
    if (current.intgMode.value != target.intgMode.value
        && !sent(DeviceCommUtil::SetFrameModeSettings(target.intgMode, device), "%1: Failed to set frame mode settings!"))
        return false;
    // The last item decides the result: an equal darkless mode returns true without a call,
    // otherwise the outcome of the call is returned.
    return current.darklessMode.value == target.darklessMode.value
           || sent(DeviceCommUtil::SetDarklessModeSettings(target.darklessMode, device),
                   "%1: Failed to set darkless mode settings!");
}

// Sends at most the standard of the selected CMF; the other calculation settings are not sent
// here. Returning true without a call counts as success, so the caller goes on to store the
// settings in the application data.
bool OP_MeasureSetting::ApplyAppCalcSettingsToDevice(const App::CalcSettings& calcSettings)
{
    // The instrument's own CMF matters only where it shows the measured values.
    const App::ValidPair<int>& showData = applicationData->appMeasConditions.showDataOnInstrument;
    if (!showData.valid || showData.value != 1)
        return true;
    // Only the selected index is compared. A change to a list entry with the selection left at,
    // say, index 1 sends nothing.
    if (calcSettings.selectedCmfIndex == applicationData->appSetupInfo.calcSettings.selectedCmfIndex)
        return true;
    int standard = 0;
    // The index is a position in the CMF list and not the standard itself, so it is looked up
    // first. An index that cannot be resolved is treated like a user-defined function: nothing is
    // sent and the Apply continues.
    if (!ColorCalcUtil::GetCmfTypeAt(calcSettings.selectedCmfIndex, calcSettings.cmfList, standard)
        || standard == static_cast<int>(App::CmfStandard::User))
        return true; // the instrument has no user-defined function
    if (Accept(DeviceCommUtil::SetCmfSettings({true, standard}, applicationData->connectedDevice)))
        return true;
    DebugLogger::Log(Text("%1: Failed to set CMF settings!").arg(Text("OP_MeasureSetting::ApplyAppCalcSettingsToDevice")),
                     LogCategory::ErrorLog);
    return false;
}
