// OP_MeasureSetting: the dialog's Export and Import buttons. An export writes the working state,
// applied or not, to a file the user names; an import checks the file against the connected
// instrument and fills only the working copy, which Apply then makes the application's.

#include "operations/OP_MeasureSetting.h"
#include "operations/MeasureSettingValues.h"
#include "operations/OperationCommon.h"

#include "app/LogCategory.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "config/ConfigValidationUtil.h"
#include "config/SettingsUtil.h"
#include "operations/OP_MeasureSettingSubstates.h"

#include <algorithm>

using SubstateRunner::Is;
using SubstateRunner::OnlyContinue;
using namespace MeasureSettingSubstates;

namespace {

using Operations::Text;

// These values must agree with what ImportAppMeasSettingsFromFile puts into its code argument;
// do_Substate_09_00_Importing_Settings chooses the error box by them.
constexpr int ImportOk = 0;
constexpr int ImportUnreadable = 1;
constexpr int ImportRejected = 2;

using MeasureSettingValues::SameCmf;

} // namespace

// ---- Export -----------------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_08_00_Exporting_Settings(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        // Without a connected instrument an empty description is used, and the proposed name
        // simply lacks the product and firmware parts.
        const VQX::DeviceInfo& device = applicationData->connectedDevice
                                            ? applicationData->connectedDevice->description
                                            : VQX::DeviceInfo{};
        const QString name =
            CommonUtil::MakeStampedFileName(QStringLiteral("Condition_") + QString::fromStdString(device.productName),
                                            QString::fromStdString(device.firmwareVersion), clock())
            + QStringLiteral(".dat");
        emit broadcast_ShowFileSelectDialog(App::FileSelectType::Save, name, FILE_DIALOG_MEAS_SETTING_EXPORT,
                                            FILE_DIALOG_DAT_FILE_FILTER,
                                            App::FileSelectRequestCode::ExportMeasSettings);
        emit broadcast_EnableMeasureSettingUi(false);
        return false;
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        // Unlocking comes before the request code is checked, so an answer to some other request
        // unlocks the dialog too.
        emit broadcast_EnableMeasureSettingUi(true);
        const auto chosen = action->payload.value<App::FileSelectOutputPayLoad>();
        if (chosen.requestCode != App::FileSelectRequestCode::ExportMeasSettings)
            return false;
        // Kept in a member because the writing step, its failure box and a retry all need the path
        // after this action is gone.
        filePath = chosen.filePath;
        applicationData->appSetupInfo.lastFileSelectPath = chosen.folderPath;
        return ContinueAt(CreatingExportData, action);
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
        emit broadcast_EnableMeasureSettingUi(true);
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

bool OP_MeasureSetting::do_Substate_08_01_Creating_Export_Data(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    DebugLogger::Log(QStringLiteral("%1: filepath=%2").arg(Text(LogName()), filePath), LogCategory::InfoLog);
    Busy();
    // The exporter takes a device by value or reference, never a null pointer, so a default one
    // stands in when nothing is connected.
    const App::DeviceInfo device = applicationData->connectedDevice ? *applicationData->connectedDevice
                                                                    : App::DeviceInfo{};
    const bool written =
        measConditionsConfig->ExportAppMeasSettingsToFile(filePath, device, model.appMeasConditions, model.calcSettings,
                                                          &exportError);
    // The busy state ends before the result is looked at, so the success and the failure path both
    // leave it.
    Unbusy();
    if (written)
        return WaitAt(Idle);
    // The action in hand is still the continue action that OnlyContinue let through. Changing the
    // substate and returning true is enough for the failure step to run and open its box.
    substate = ExportFailed;
    return true;
}

// Yes writes again to the same filePath without a new file selection, and a further failure leads
// back here, so the user can retry until the write succeeds or No is chosen.
bool OP_MeasureSetting::do_Substate_08_02_Showing_Export_Failure(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_SAVE_SETTINGS_FAILED_RETRY, QStringLiteral("MeasSettings"), App::UserDialogType::Error,
                App::UserDialogResponseConfig::YesNo, CommonUtil::SaveFailureText(filePath, exportError));
        DebugLogger::Log(QStringLiteral("%1: Failed to export settings").arg(Text(LogName())), LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        return ContinueAt(CreatingExportData, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

// ---- Import -----------------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_09_00_Importing_Settings(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_ShowFileSelectDialog(App::FileSelectType::Open, QString(), FILE_DIALOG_MEAS_SETTING_IMPORT,
                                            FILE_DIALOG_DAT_FILE_FILTER,
                                            App::FileSelectRequestCode::ImportMeasSettings);
        emit broadcast_EnableMeasureSettingUi(false);
        return false;
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON:
        // Accept alone leaves the switch; the import itself follows below, in this same step.
        break;
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
        emit broadcast_EnableMeasureSettingUi(true);
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }

    emit broadcast_EnableMeasureSettingUi(true);
    const auto chosen = action->payload.value<App::FileSelectOutputPayLoad>();
    if (chosen.requestCode != App::FileSelectRequestCode::ImportMeasSettings)
        return false;
    filePath = chosen.filePath;
    applicationData->appSetupInfo.lastFileSelectPath = chosen.folderPath;
    // The accept action has been used up, and the steps entered from here expect a continue
    // action.
    action = SubstateRunner::Continue();

    Busy();
    // The file is read into copies of the conditions and the calculation settings. Nothing in the
    // working state changes until all checks have passed, so the error exits below have nothing to
    // undo.
    App::MeasConditions conditions = Working();
    // Both flags are set for the import regardless of the present modes, as the file may bring
    // modes that use these values. They are worked out again from the imported modes at the end of
    // this step.
    conditions.frequency.valid = true;
    conditions.integrationTimeUsec.valid = true;
    App::CalcSettings calc = model.calcSettings;
    const bool angleControlled = Profile().supportedFeatures.measurementAngleControlling;
    // Cleared so that the model and firmware comparison cannot see values left by an earlier
    // import.
    importedDevice = App::DeviceInfo{};
    int code = ImportOk;
    measConditionsConfig->ImportAppMeasSettingsFromFile(filePath, importedDevice, conditions, calc, code,
                                                        angleControlled);
    Unbusy();

    switch (code) {
    case ImportOk:
        break;
    case ImportUnreadable:
        return ContinueAt(ImportFileUnreadable, action);
    case ImportRejected:
        return ContinueAt(ImportFormatInvalid, action);
    // A code unknown here ends the import with a log entry and no box; the working state stays as
    // it was.
    default:
        DebugLogger::Log(QStringLiteral("%1: unhandled error code: %2").arg(Text(LogName())).arg(code),
                         LogCategory::ErrorLog);
        return WaitAt(Idle);
    }

    // A lasting empty object lets the reference bind in both cases. Without an instrument the
    // file's names are compared with empty strings.
    static const VQX::DeviceInfo none;
    const VQX::DeviceInfo& connected =
        applicationData->connectedDevice ? applicationData->connectedDevice->description : none;
    // The model comes before the firmware, so a file from another model is reported as such even
    // if its firmware differs as well. Both are compared as exact text: "1.1" and "1.10" do not
    // match.
    if (importedDevice.description.productName != connected.productName)
        return ContinueAt(ImportModelMismatch, action);
    if (importedDevice.description.firmwareVersion != connected.firmwareVersion)
        return ContinueAt(ImportFirmwareMismatch, action);
    // The values are judged against the profile of the connected instrument, which makes sense
    // only after the model has been found equal.
    if (!ConfigValidationUtil::IsMeasCondValid(conditions, Profile()))
        return ContinueAt(ImportFormatInvalid, action);

    // The snapshot must be taken before the first write to the working copy below. The import
    // still has steps to go, and RestoreBeforeImport uses it to bring the old state back.
    beforeImport.emplace(Working(), model.calcSettings);
    App::MeasConditions& working = Working();
    working = conditions;
    // This index counts in the file's own list of white points, so it must be taken over together
    // with that list, as happens a few lines further down.
    model.calcSettings.selectedWhitePointIndex = calc.selectedWhitePointIndex;
    // The file's list of functions is not taken over. Its selected function is set aside in
    // pendingCmf, and do_Substate_09_03_Applying_Import_Data looks for it among the functions
    // registered here. An index outside the file's list leaves a default entry to look for.
    if (calc.selectedCmfIndex >= 0 && static_cast<std::size_t>(calc.selectedCmfIndex) < calc.cmfList.size())
        pendingCmf = calc.cmfList[static_cast<std::size_t>(calc.selectedCmfIndex)];
    else
        pendingCmf = App::CmfEntry{};
    model.calcSettings.whitePointList = calc.whitePointList;
    if (!angleControlled)
        working.angle.value = Applied().angle.value; // the instrument's own angle stays
    // Replaces the flags forced to true before the import: the frequency counts only in a sync
    // mode accepted by IsMode1, the integration time only in a speed mode where it can be edited.
    working.frequency.valid = SettingsUtil::IsMode1(working.syncMode.value);
    working.integrationTimeUsec.valid = SettingsUtil::IsIntegrationTimeEditable(working.speedMode.value);
    return ContinueAt(CheckingImportedUserCalCh, action);
}

// Common body of the four import error steps. It serves both passes through a step, first opening
// the box and then taking its OK. The log text must contain %1, which receives the step's name.
bool OP_MeasureSetting::ShowImportError(ActionPtr& action, const QString& message, const char* logText,
                                        const QString& details)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(message, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error, App::UserDialogResponseConfig::Ok,
                QString(), details);
        DebugLogger::Log(Text(logText).arg(Text(LogName())), LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

bool OP_MeasureSetting::do_Substate_09_00_01_Showing_Import_Failure(ActionPtr& action)
{
    // The file's name and what is wrong with it (no file, not a regular file, too large) in the details.
    const SafeFileWriter::Error failure = measConditionsConfig->ImportFailure();
    // A failure of kind None has nothing to tell, so the box then appears without details.
    return ShowImportError(action, MESSAGE_MSG_WARN_FILE_LOAD_FAILED, "%1: Failed to import settings",
                           failure.kind == SafeFileWriter::Error::None ? QString()
                                                                       : CommonUtil::SaveFailureText(filePath, failure));
}

bool OP_MeasureSetting::do_Substate_09_00_02_Showing_File_Format_Error(ActionPtr& action)
{
    return ShowImportError(action, MESSAGE_MSG_ERR_FILE_FORMAT_INVALID, "%1: Invalid file format");
}

bool OP_MeasureSetting::do_Substate_09_00_03_Showing_Model_Type_Error(ActionPtr& action)
{
    return ShowImportError(action, MESSAGE_MSG_ERR_MODEL_MISMATCH, "%1: Model mismatch");
}

bool OP_MeasureSetting::do_Substate_09_00_04_Showing_Fw_Version_Error(ActionPtr& action)
{
    return ShowImportError(action, MESSAGE_MSG_ERR_FW_MISMATCH, "%1: Firmware mismatch");
}

// The imported channel number must exist on the connected instrument. If the file says 3 and the
// instrument lists 0, 1 and 2, the box appears; if 3 is listed, the import goes on without a
// question.
bool OP_MeasureSetting::do_Substate_09_01_Checking_Imported_User_Calib_Channel(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        static const std::vector<App::UserCalChInfo> noChannels;
        const auto& channels =
            applicationData->connectedDevice ? applicationData->connectedDevice->userCalChannels : noChannels;
        const int channel = Working().userCalCh.value;
        if (std::any_of(channels.begin(), channels.end(),
                        [channel](const App::UserCalChInfo& info) { return info.channelNo == channel; })) {
            substate = InitializingImportApply;
            return true;
        }
        ShowBox(MESSAGE_MSG_ERROR_CANNOT_RESTORE_USER_CALIB_CHANNEL, MESSAGE_TITLE_APPLICATION_ERROR,
                App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        // The import is not given up: it continues with this one value replaced, so that the
        // conditions do not name a channel the instrument lacks.
        Working().userCalCh.value = 0; // user calibration off
        return ContinueAt(InitializingImportApply, action);
    default:
        return Unhandled(action);
    }
}

bool OP_MeasureSetting::do_Substate_09_02_Initializing_Apply_Import_Data(ActionPtr& action)
{
    return BeginSequence(action, ApplyingImportData, PreDarkMeasConfirmation);
}

// Last step of an import whose function is registered here. The imported conditions and white
// points are already in the working copy; what remains is to find the index of pendingCmf in this
// application's own list, since the file's index counts in another list.
bool OP_MeasureSetting::do_Substate_09_03_Applying_Import_Data(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    const std::vector<App::CmfEntry>& list = model.calcSettings.cmfList;
    const auto found =
        std::find_if(list.begin(), list.end(), [this](const App::CmfEntry& entry) { return SameCmf(entry, pendingCmf); });
    if (found == list.end()) {
        // The snapshot is kept on this path, because the import is complete only after the user
        // has confirmed the notice.
        substate = ImportCmfUnregistered;
        return true;
    }
    model.calcSettings.selectedCmfIndex = static_cast<int>(found - list.begin());
    // From here the import stands: with the snapshot gone, RestoreBeforeImport does nothing.
    beforeImport.reset();
    ReportWorkingConditions();
    emit broadcast_UpdatedCalcSettingInfo(model.calcSettings);
    UpdateApplyStatus();
    return WaitAt(Idle);
}

// Completes the import with the Cie1931_2 function in place of the unregistered one. There is no
// way to decline; OK carries out the same closing calls as do_Substate_09_03_Applying_Import_Data.
bool OP_MeasureSetting::do_Substate_09_03_01_Showing_Cmf_Change(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_UNREGISTERED_CMF_NOTIFICATION, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Error,
                App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(QStringLiteral("%1: Unregistered CMF").arg(Text(LogName())), LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK: {
        const std::vector<App::CmfEntry>& list = model.calcSettings.cmfList;
        const auto standard = std::find_if(list.begin(), list.end(), [](const App::CmfEntry& entry) {
            return entry.standard == App::CmfStandard::Cie1931_2;
        });
        // Without that entry the selection from before the import stays, and the rest of the
        // import is still completed.
        if (standard == list.end()) {
            DebugLogger::Log(QStringLiteral("%1: ERROR: CMF_STANDARD_CIE1931_02 not available").arg(Text(LogName())),
                             LogCategory::ErrorLog);
        } else {
            model.calcSettings.selectedCmfIndex = static_cast<int>(standard - list.begin());
            DebugLogger::Log(QStringLiteral("%1: selectedCMF=%2").arg(Text(LogName())).arg(model.calcSettings.selectedCmfIndex),
                             LogCategory::InfoLog);
        }
        beforeImport.reset();
        ReportWorkingConditions();
        emit broadcast_UpdatedCalcSettingInfo(model.calcSettings);
        UpdateApplyStatus();
        return WaitAt(Idle);
    }
    default:
        return Unhandled(action);
    }
}

// Brings back the conditions and the complete calculation settings as they were before the import.
// May be called at any time: without a snapshot it returns at once, and the reset makes a second
// call do nothing.
void OP_MeasureSetting::RestoreBeforeImport()
{
    if (!beforeImport)
        return;
    Working() = beforeImport->first;
    model.calcSettings = beforeImport->second;
    beforeImport.reset();
}
