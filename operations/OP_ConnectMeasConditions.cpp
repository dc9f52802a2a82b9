// OP_Connect: the measurement conditions at connection. Read the instrument's conditions, keep
// them in a provisional file, read and check the application's conditions file (or adopt the
// instrument's), apply them to the instrument in a fixed order, read back what only the
// instrument knows, and write the application file after the connection is official.

#include "operations/OP_Connect.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "config/ConfigValidationUtil.h"
#include "config/MeasConditionsConfig.h"
#include "device/ColorCalcUtil.h"
#include "device/DeviceCommCalibration.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"
#include "operations/OP_ConnectSubstates.h"

#include <optional>

using SubstateRunner::Continue;
using namespace OP_ConnectSubstates;

namespace {

// Compared with lastResult.code when the instrument refuses a user calibration channel: this code
// leads to a message box that ends in switching the channel off, any other failing code leads to
// the communication error path.
constexpr int NoCalibrationDataCode = 1005;
constexpr int RemoteModeForWriting = 2;

} // namespace

// The result stays in instrumentConditions for the rest of the connection: it fills the
// provisional file, replaces application settings that are absent or rejected, and supplies the
// angle when the instrument cannot control it.
bool OP_Connect::GetMeasConditionsFromDevice()
{
    if (Accept(DeviceCommUtil::GetMeasConditionsFromDevice(instrumentConditions, Target())))
        return true;
    DebugLogger::Log(Text("%1: Failed to get application measurement conditions from device!")
                         .arg(Text("OP_Connect::GetMeasConditionsFromDevice")),
                     LogCategory::ErrorLog);
    return false;
}

// The steps are chained with &&, so the first refusal stops the chain and no later setting is
// sent. Settings before it have already gone out. The caller names this whole step for the retry,
// which therefore sends everything again from the top.
bool OP_Connect::ApplyAppMeasConditionsToDevice(const App::MeasConditions& c)
{
    const auto device = Target();
    // The set call is an argument, so it has already run when this lambda is entered; the lambda
    // only judges the result and logs. What keeps later calls from running is the && between the
    // steps, not anything in here.
    const auto step = [this](const VQX::RetCode& result, const char* failure) {
        if (Accept(result))
            return true;
        DebugLogger::Log(Text(failure).arg(Text("OP_Connect::ApplyAppMeasConditionsToDevice")), LogCategory::ErrorLog);
        return false;
    };
    // The remote mode has to go out ahead of the settings below, and only to an instrument with
    // volatile memory. For any other instrument the left side of && is false and the call is not
    // made at all.
    if (device->volatileMemory
        && !step(DeviceCommUtil::SetRemoteModeSettings(RemoteModeForWriting, device),
                 "%1: Failed to set remote mode settings!"))
        return false;
    return step(DeviceCommUtil::SetMeasAngleSettings(c.angle, device), "%1: Failed to set measurement angle settings!")
           && step(DeviceCommUtil::SetSyncSettings(c.syncMode, c.frequency.value, device),
                   "%1: Failed to set sync settings!")
           && step(DeviceCommUtil::SetMeasSpeedSettings(c.speedMode, c.integrationTimeUsec.value, c.inNdFilter.value,
                                                        device),
                   "%1: Failed to set measurement speed settings!")
           && step(DeviceCommUtil::SetFrameModeSettings(c.intgMode, device),
                   "%1: Failed to set integration mode settings!")
           && step(DeviceCommUtil::SetDarklessModeSettings(c.darklessMode, device),
                   "%1: Failed to set darkless mode settings!");
}

// Overwrites the values in c with the instrument's own readings. If the second read fails, the
// first item already holds its new value, which does no harm because a retry reads all the items
// again.
bool OP_Connect::GetAccessorySettingsFromDevice(App::MeasConditions& c)
{
    const auto device = Target();
    using Reader = VQX::RetCode (*)(int&, DeviceCommUtil::Device);
    // An item not marked valid counts as a success without asking the instrument, so it neither
    // stops the chain nor changes.
    const auto read = [&](App::ValidPair<int>& item, Reader reader, const char* failure) {
        if (!item.valid)
            return true;
        int value = 0;
        const VQX::RetCode result = reader(value, device);
        if (!Accept(result)) {
            DebugLogger::Log(Text(failure).arg(Text("OP_Connect::GetAccessorySettingsFromDevice")),
                             LogCategory::ErrorLog);
            return false;
        }
        // A result can pass Accept and still say that the instrument does not offer the item. The
        // local value is then no reading, so the item keeps what it had before.
        if (!DeviceCommUtil::IsNotOffered(result))
            item.value = value;
        return true;
    };
    return read(c.externalNdFilter, &DeviceCommUtil::GetExternalNdFilter, "%1: Failed to get external ND filter settings!")
           && read(c.closeUpLens, &DeviceCommUtil::GetCloseupLens, "%1: Failed to get close-up lens settings!")
           && read(c.optionalAttachment, &DeviceCommUtil::GetOptionalAttachment,
                   "%1: Failed to get optional attachment settings!");
}

// Makes the application's conditions a copy of the instrument's, with default list columns. Only
// the value of showDataOnInstrument is set; its valid flag stays as it was and later decides
// whether the 0 is sent. The callers set rewriteAppFile themselves, as this method does not.
void OP_Connect::ResetAppMeasConditionsFromInstrument()
{
    appConditions.measSettings = instrumentConditions;
    appConditions.listSettings = MeasConditionsConfig::MakeDefaultListSettings();
    appConditions.showDataOnInstrument.value = 0;
}

// The handlers share one pattern: true goes with a newly chosen substate that can run at once,
// false means that the substate stays and waits for another action. A failed read passes this same
// substate to RetryPath.
bool OP_Connect::do_Substate_04_01_AcquireMeasConditionsFromDevice(ActionPtr& action)
{
    if (!OnlyContinue(AcquireConditions, action))
        return false;
    if (!GetMeasConditionsFromDevice())
        return RetryPath(AcquireConditions);
    // With volatile memory the provisional file is skipped and the flag is cleared, so that a
    // value left from an earlier connection cannot claim that a file was written.
    if (Target()->volatileMemory) {
        instrumentFileWritten = false; // the instrument forgets its settings anyway
        substate = ReadAppFile;
    } else {
        substate = WriteProvisional;
    }
    return true;
}

bool OP_Connect::do_Substate_04_02_WriteProvisionalInstMeasCondLogFile(ActionPtr& action)
{
    if (!OnlyContinue(WriteProvisional, action))
        return false;
    // The flag records the outcome beyond this substate. On failure the user is asked; answering
    // No moves on with the flag still false, answering Yes comes back here and writes the same
    // instrumentConditions without reading the instrument again.
    instrumentFileWritten = measConditionsConfig->WriteToInstrumentMeasConditionsTempFile(instrumentConditions);
    substate = instrumentFileWritten ? ReadAppFile : FailedToWriteProvisional;
    return true;
}

// Entered twice or more: the continue action shows the box and returns false, so the substate is
// kept until the user's answer arrives as a separate action.
bool OP_Connect::do_Substate_06_ShowErrorFailedToWriteProvisionalInstMeasCondLogFile(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_SAVE_SYSTEM_FILE_RETRY, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::YesNo);
        DebugLogger::Log(Text("%1: Failed to Save System File").arg(Text(LogName(FailedToWriteProvisional))),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The button press is swapped for a continue action because the next handler starts with
        // OnlyContinue and would not accept the press itself. The other dialog handlers do the
        // same.
        action = Continue();
        substate = WriteProvisional;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        action = Continue();
        substate = ReadAppFile; // no instrument file this time
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(FailedToWriteProvisional), action);
        return false;
    }
}

// Three ways out: no file adopts the instrument's conditions, a file that fails a check goes to
// the user's question, and a good file goes on to be applied. The instrument's conditions must
// have been read before, as both the first and the last way may use them.
bool OP_Connect::do_Substate_07_01_ReadAppProgMeasCondLogFile(ActionPtr& action)
{
    if (!OnlyContinue(ReadAppFile, action))
        return false;
    if (!measConditionsConfig->IsAppMeasConditionsFileFound()) {
        rewriteAppFile = true; // first connection of this model and firmware
        ResetAppMeasConditionsFromInstrument();
        substate = ApplyConditions;
        return true;
    }
    rewriteAppFile = false;
    const App::DataProfile& profile = Target()->dataProfile;
    const bool angleControlling = profile.supportedFeatures.measurementAngleControlling;
    appConditions.listSettings.clear(); // only the file's columns
    const bool read = measConditionsConfig->ReadFromAppMeasConditionsFile(appConditions, angleControlling);
    // This check comes before the angle is replaced below, so it judges the settings as the reader
    // left them. It runs even after a failed read; the three results are only combined at the end.
    const bool valid = ConfigValidationUtil::IsMeasCondValid(appConditions.measSettings, profile);
    // Without angle control the instrument's own angle wins over whatever the file gave, so the
    // later angle setting sends back the value the instrument reported.
    if (!angleControlling)
        appConditions.measSettings.angle = instrumentConditions.angle;
    const bool ordered = ConfigValidationUtil::IsListItemOrderValid(appConditions.listSettings);
    // All three must hold. For example, a file that reads well with valid conditions but a wrong
    // column order gives true, true, false, and so goes to FailedToReadAppFile.
    substate = read && valid && ordered ? ApplyConditions : FailedToReadAppFile;
    return true;
}

// Yes drops whatever was loaded, including partly read settings, in favour of the instrument's
// conditions. No applies nothing and leaves by way of GiveUp.
bool OP_Connect::do_Substate_08_ShowErrorFailedToReadAppProgMeasCondLogFile(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_UNABLE_TO_RESTORE_APP_MEAS_SETTINGS, MESSAGE_TITLE_APPLICATION_ERROR,
                App::UserDialogType::Error, App::UserDialogResponseConfig::YesNo);
        DebugLogger::Log(Text("%1: Unable to restore application settings").arg(Text(LogName(FailedToReadAppFile))),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The file on disk still holds the rejected content, so the adopted conditions have to be
        // marked for writing.
        rewriteAppFile = true;
        ResetAppMeasConditionsFromInstrument();
        action = Continue();
        substate = ApplyConditions;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        action = Continue();
        substate = GiveUp;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(FailedToReadAppFile), action);
        return false;
    }
}

bool OP_Connect::do_Substate_07_02_ApplyAppProgMeasCondLogFileToDevice(ActionPtr& action)
{
    if (!OnlyContinue(ApplyConditions, action))
        return false;
    if (!ApplyAppMeasConditionsToDevice(appConditions.measSettings))
        return RetryPath(ApplyConditions);
    substate = ApplyUserCalibChannel;
    return true;
}

// The user calibration channel is sent apart from the other conditions because its refusal can
// have a cause the user can settle, namely a channel without calibration data, where a plain retry
// would fail again.
bool OP_Connect::do_Substate_07_02_01_ApplyUserCalibChannelToDevice(ActionPtr& action)
{
    if (!OnlyContinue(ApplyUserCalibChannel, action))
        return false;
    if (Accept(DeviceCommUtil::SetUserCalibChannelSettings(appConditions.measSettings.userCalCh, Target()))) {
        substate = ReadBrightnessUnit;
        return true;
    }
    retrySubstate = ApplyUserCalibChannel;
    // lastResult must still describe the call just made, so no other instrument call may come in
    // between. Code 1005 selects InvalidUserCalibChannel; a code such as 1006 selects
    // CommunicationError, for which retrySubstate was set above.
    substate = lastResult.code == NoCalibrationDataCode ? InvalidUserCalibChannel : CommunicationError;
    return true;
}

bool OP_Connect::do_Substate_15_ShowErrorSpecifiedInvalidUserCalibrationChannel(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERROR_CANNOT_RESTORE_USER_CALIB_CHANNEL, MESSAGE_TITLE_APPLICATION_ERROR,
                App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(Text("%1: Unable to restore application settings").arg(Text(LogName(InvalidUserCalibChannel))),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        // Going back to ApplyUserCalibChannel sends this 0 to the instrument, so both sides agree
        // that the channel is off. The settings now differ from the file, hence the rewrite mark.
        appConditions.measSettings.userCalCh.value = 0; // user calibration off
        rewriteAppFile = true;
        action = Continue();
        substate = ApplyUserCalibChannel;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(InvalidUserCalibChannel), action);
        return false;
    }
}

// Settles whether US brightness units are shown. The decision is made once without the instrument
// and made again if the unit can be asked for, so the flag has a defined value even when the item
// is not valid or the read fails.
bool OP_Connect::do_Substate_07_03_ReadBrightnessUnitFromDevice(ActionPtr& action)
{
    if (!OnlyContinue(ReadBrightnessUnit, action))
        return false;
    App::ApplicationData& data = *applicationData;
    // An empty reportedUnit means that the instrument has no such setting, which is different from
    // reporting 0; the optional keeps the two cases apart.
    const auto decide = [&](std::optional<int> reportedUnit) {
        data.showUSBrightnessUnits =
            App::DecideShowUSBrightnessUnits(CommonUtil::DetectSystemLanguage(),
                                             static_cast<App::Language>(data.languageAtStartup),
                                             CommonUtil::GetUsUnitSwitch(), reportedUnit);
    };
    // First the languages and the "/u" switch alone (a unit other than 0 adds nothing).
    decide(static_cast<int>(App::LuminanceUnit::CandelaPerSquareMetre));
    App::ValidPair<int>& unit = appConditions.measSettings.luminanceUnit;
    if (unit.valid) {
        int value = 0;
        const VQX::RetCode result = DeviceCommUtil::GetBrightnessUnitSettings(value, Target());
        if (!Accept(result)) {
            DebugLogger::Log(Text("%1: Failed to get brightness unit settings!").arg(Text(LogName(ReadBrightnessUnit))),
                             LogCategory::ErrorLog);
            return RetryPath(ReadBrightnessUnit);
        }
        if (DeviceCommUtil::IsNotOffered(result)) {
            decide(std::nullopt);
        } else {
            // The reported unit replaces the file's value and is kept in the device record too, so
            // that the conditions, the device and the display decision all follow the same
            // reading.
            unit.value = value;
            Target()->luminanceUnit = value;
            decide(value);
        }
    }
    substate = ApplyDisplayRemote;
    return true;
}

bool OP_Connect::do_Substate_07_04_ApplyDisplayRemoteModeToDevice(ActionPtr& action)
{
    if (!OnlyContinue(ApplyDisplayRemote, action))
        return false;
    const App::ValidPair<int>& show = appConditions.showDataOnInstrument;
    // An item that is not valid is passed over and the step still succeeds. After the instrument's
    // conditions were adopted the value is 0, so a valid item sends 0 here.
    if (show.valid && !Accept(DeviceCommUtil::SetDisplayOnRemoteModeSettings(show.value, Target())))
        return RetryPath(ApplyDisplayRemote);
    substate = ReadAccessories;
    return true;
}

// The external ND filter, close-up lens and optional attachment are not among the settings sent
// earlier. Their values from the file give way here to what the instrument reports.
bool OP_Connect::do_Substate_07_05_ReadAccessorySettingsFromDevice(ActionPtr& action)
{
    if (!OnlyContinue(ReadAccessories, action, UnhandledCapitalised))
        return false;
    if (!GetAccessorySettingsFromDevice(appConditions.measSettings))
        return RetryPath(ReadAccessories);
    substate = ReadNegativeValue;
    return true;
}

bool OP_Connect::do_Substate_07_06_ReadNegativeValueFromDevice(ActionPtr& action)
{
    if (!OnlyContinue(ReadNegativeValue, action, UnhandledCapitalised))
        return false;
    // Without support for negative values the instrument is not asked, and the value from the file
    // or the adopted conditions stays.
    if (Target()->dataProfile.minusValue.supported) {
        int mode = 1;
        const VQX::RetCode result = DeviceCommUtil::GetNegativeValueModeSettings(mode, Target());
        if (!Accept(result)) {
            DebugLogger::Log(
                Text("%1: Failed to get negative value mode settings!").arg(Text(LogName(ReadNegativeValue))),
                LogCategory::ErrorLog);
            return RetryPath(ReadNegativeValue);
        }
        // Any mode other than 0 counts as on: 0 stores false, 1 and 2 both store true. If the
        // setting is not offered, the initial 1 in mode must not be taken for a reading.
        if (!DeviceCommUtil::IsNotOffered(result))
            appConditions.measSettings.negativeValue.value = mode != 0;
    }
    substate = ApplyCmf;
    return true;
}

bool OP_Connect::do_Substate_07_07_ApplyAppCMFToDevice(ActionPtr& action)
{
    if (!OnlyContinue(ApplyCmf, action, UnhandledCapitalised))
        return false;
    // The colour matching functions are sent under the same valid flag that governs the display
    // setting; without it the step passes straight on.
    if (appConditions.showDataOnInstrument.valid) {
        const App::CalcSettings& calc = applicationData->appSetupInfo.calcSettings;
        const std::vector<App::CmfEntry> cmfList = calc.cmfList;
        // Filled in by GetCmfTypeAt. If that finds no type for the selected index, or the type is
        // the user's own, nothing is sent and the step still counts as done; only a refused send
        // leads to the retry.
        int standard = 0;
        // The instrument cannot hold the user's own functions.
        if (ColorCalcUtil::GetCmfTypeAt(calc.selectedCmfIndex, cmfList, standard) && standard != UserCmfStandard
            && !Accept(DeviceCommUtil::SetCmfSettings(App::ValidPair<int>{true, standard}, Target()))) {
            DebugLogger::Log(Text("%1: Failed to set CMF settings!").arg(Text(LogName(ApplyCmf))), LogCategory::ErrorLog);
            return RetryPath(ApplyCmf);
        }
    }
    substate = ConfirmInstrumentChange;
    return true;
}

bool OP_Connect::do_Substate_18_01_WriteApplicationMeasCondLogFile(ActionPtr& action)
{
    if (!OnlyContinue(WriteAppFile, action))
        return false;
    // What is written is applicationData's copy of the conditions, not appConditions, so that copy
    // must be up to date by now. The temporary file comes first: if writing it fails, && skips the
    // overwrite and the existing file is not touched by this step.
    const bool written = measConditionsConfig->WriteToAppMeasConditionsTempFile(applicationData->appMeasConditions)
                         && measConditionsConfig->OverWriteAppMeasConditionsFile();
    // The temporary file is removed on success and on failure alike, so a retry starts by writing
    // a new one.
    measConditionsConfig->DeleteAppMeasConditionsTempFile();
    substate = written ? ResolveGui : FailedToWriteAppFile;
    return true;
}

// Unlike a file that could not be read, a failed write cannot end the connection: Yes writes
// again, No goes on to the same substate that a successful write leads to.
bool OP_Connect::do_Substate_18_02_ShowErrorFailedToWriteApplicationMeasCondLogFile(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_SAVE_SYSTEM_FILE_RETRY, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        action = Continue();
        substate = WriteAppFile;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        action = Continue();
        substate = ResolveGui; // the file stays as it was; the connection stands
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(FailedToWriteAppFile), action);
        return false;
    }
}
