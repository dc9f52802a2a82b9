// The user-calibration channel-management dialog: loads, deletions and ID edits are collected in
// the edited maps and written together on Apply; a backup is written to its file at once.

#include "operations/OP_InstrumentUtility.h"
#include "operations/OperationCommon.h"

#include "common/UiTexts.h"
#include "device/DeviceCommCalibration.h"

#include <algorithm>

using SubstateRunner::Continue;

namespace {

using Operations::Text;

// A null string is the deletion mark. A channel missing from the map is not marked, and neither is
// one whose ID is empty but not null, since that is a channel kept without a name.
bool MarkedForDeletion(const std::map<int, QString>& edited, int channel)
{
    const auto found = edited.find(channel);
    return found != edited.end() && found->second.isNull();
}

// Same channels with the same IDs, a null ID (marked for deletion) never equal to an empty one.
bool SameChannelIds(const std::map<int, QString>& a, const std::map<int, QString>& b)
{
    // QString's == treats null and empty as equal, so isNull() is compared as well. The
    // four-iterator form of std::equal also returns false when the maps differ in size.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && x.second.isNull() == y.second.isNull() && x.second == y.second;
    });
}

} // namespace

// Enables the dialog again and sets the substate directly. No Continue action is passed on,
// because in S39 that would open the dialog anew from the device's IDs instead of returning to the
// one with the edits.
bool OP_InstrumentUtility::BackToManagementDialog()
{
    emit broadcast_EnableChDataManagementUi(true);
    substate = S39_ShowingUserCalibManageDialog;
    return false;
}

// Sorts each channel into at most one kind of change, in the order registration, deletion, ID
// change. WriteChannelChanges() tests in the same order, so a change to one must be made in the
// other or the time estimate no longer fits the work done.
OP_InstrumentUtility::ChannelChangeCounts OP_InstrumentUtility::CountChannelChanges() const
{
    ChannelChangeCounts counts;
    const auto& pending = userCalibInfo.channelData;
    const auto& edited = userCalibInfo.editedChannelIds;
    const auto& device = userCalibInfo.channelIds;
    for (int channel = 1; channel <= supportedUserCalibSettings.channelMax; ++channel) {
        // Pending data wins over the other kinds. A channel with loaded data and a new ID counts
        // as one registration, because the data carries its ID along.
        if (pending.count(channel) > 0) {
            ++counts.registrations;
        } else if (MarkedForDeletion(edited, channel)) {
            ++counts.deletions;
        } else {
            // An ID change needs the channel both on the device and in the edited map. One that is
            // in neither, or in just one of them, counts as nothing here.
            const auto was = device.find(channel);
            const auto is = edited.find(channel);
            if (was != device.end() && is != edited.end() && was->second != is->second)
                ++counts.idChanges;
        }
    }
    return counts;
}

// Returns nullopt when the work is too small for a progress display, otherwise the expected
// seconds. A result of 0.0 is still a value, so the caller starts the progress display for it.
std::optional<double> OP_InstrumentUtility::EstimateChannelChangesSec(const ChannelChangeCounts& counts) const
{
    // One registration is enough. Deletions and ID changes need at least two together: 2 + 0, 0 +
    // 2 and 1 + 1 show progress, while a single deletion or a single ID change does not.
    const bool showsProgress = counts.registrations > 0 || counts.deletions > 1 || counts.idChanges > 1
                       || (counts.deletions == 1 && counts.idChanges == 1);
    if (!showsProgress)
        return std::nullopt;
    if (IsVolatileInstrument())
        return 0.0;
    // One registration and two ID changes, for example, take estimateUserCalibDataSec plus twice
    // estimateUserCalibIdSec.
    return counts.deletions * estimateUserCalibDeleteSec + counts.registrations * estimateUserCalibDataSec
           + counts.idChanges * estimateUserCalibIdSec;
}

// Writes the changes channel by channel from 1 to channelMax and stops at the first failure.
// Channels written before it are not undone, and the pending data stays, because only the caller
// clears it after success.
bool OP_InstrumentUtility::WriteChannelChanges()
{
    const char* logName = LogName(S39_98_ApplyingUserCalibManageDialogChanges);
    // Logs the reason under the Apply substate's name and returns false, so that a failing step
    // can log and leave in one statement.
    const auto failed = [&](const char* what) {
        DebugLogger::Log(Text("%1: %2").arg(Text(logName), Text(what)), LogCategory::ErrorLog);
        return false;
    };
    auto& pending = userCalibInfo.channelData;
    auto& edited = userCalibInfo.editedChannelIds;
    const auto& device = userCalibInfo.channelIds;
    for (int channel = 1; channel <= supportedUserCalibSettings.channelMax; ++channel) {
        const auto data = pending.find(channel);
        if (data != pending.end()) {
            // The reference lets the correction below reach the map itself. operator[] also adds a
            // null entry if the channel has none, which is then handled like any other null ID.
            QString& id = edited[channel];
            // Null means deletion, so it must not stay on a channel that is about to be
            // registered. The ID is made non-null in the edited map and in the data, which keeps
            // the two in agreement.
            if (id.isNull()) {
                id = QStringLiteral("");
                data->second.id = QStringLiteral("");
            }
            if (!SetUserCalibDataToDevice(channel, data->second))
                return failed("Failed to register user calibration data!");
        } else if (MarkedForDeletion(edited, channel)) {
            lastRetCode = DeviceCommUtil::DeleteUserCalibrationData(channel, appData->connectedDevice);
            if (DeviceCommUtil::IsFailed(lastRetCode))
                return failed("Failed to delete user calibration data!");
        } else {
            const auto was = device.find(channel);
            const auto is = edited.find(channel);
            // Skips channels with nothing to write, so an unchanged ID costs no device call.
            if (was == device.end() || is == edited.end() || was->second == is->second)
                continue;
            lastRetCode = DeviceCommUtil::SetUserCalibChannelId({channel, is->second}, appData->connectedDevice);
            if (DeviceCommUtil::IsFailed(lastRetCode))
                return failed("Failed to set user calibration channel ID!");
        }
    }
    // Reached only when every channel went through. The caller then sends userCalibInfo.channelIds
    // to the dialog as the applied list.
    if (!UpdateUserCalibChannelInfo())
        return failed("Failed to update calibration channel info!");
    return true;
}

// Entered from the idle state when unregistered calibration data would be lost by opening the
// management dialog. The data is dropped only after Yes.
bool OP_InstrumentUtility::do_SubState_32_02_ConfirmingUserCalibDeleteLoadedDataToOpenChManagementDialog(
    ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        AskUser(MESSAGE_MSG_INF_CLOSE_WITHOUT_APPLYING_CHANGE, MESSAGE_TITLE_CONFIRMATION,
                App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The idle state makes the same reset when there is nothing to ask about. Here
        // hasUnregisteredUserCalibData must be cleared too, or the next opening would ask again
        // with no data left.
        userCalibInfo.selectedChannel = 0;
        userCalibInfo.userCalData = App::UserCalData{};
        isUserCalibDataLoaded = false;
        hasUnregisteredUserCalibData = false;
        emit broadcast_UpdatedUserCalibSelectedChannel(0);
        return SubstateRunner::ContinueAt(substate, S39_ShowingUserCalibManageDialog, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // No keeps the loaded data, the selected channel and both flags as they were.
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(
            LogName(S32_02_ConfirmingUserCalibDeleteLoadedDataToOpenChManagementDialog), action);
        return false;
    }
}

// Hub of the management dialog. A Continue action opens it, edits are stored in userCalibInfo, and
// the buttons lead to the 39_xx substates, which come back here. Nothing in this method writes to
// the device.
bool OP_InstrumentUtility::do_SubState_39_ShowingUserCalibManageDialog(ActionPtr& action)
{
    const auto go = [&](int next) { return SubstateRunner::ContinueAt(substate, next, action); };
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        emit broadcast_OpenChDataManagement(userCalibInfo.channelIds);
        return false;
    case ActionType::USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID: {
        const auto edit = action->payload.value<App::UserCalChInfo>();
        // The edited ID goes into the map that Apply compares with the device's list, so typing
        // the old ID back leaves no change to write.
        userCalibInfo.editedChannelIds[edit.channelNo] = edit.id;
        const auto pending = userCalibInfo.channelData.find(edit.channelNo);
        // Loaded data holds its own copy of the ID and is registered as a whole on Apply, so the
        // copy has to follow the edit or the old ID would be sent.
        if (pending != userCalibInfo.channelData.end())
            pending->second.id = edit.id;
        emit broadcast_UpdateChDataManagementDisplayedSettings(userCalibInfo);
        return false;
    }
    case ActionType::USER_INST_UTILITY_DIALOG_INPUT_INVALID_USER_CALIB_ID:
        return go(S39_04_UserCalibManageShowingMessageInvalidUserCalibID);
    case ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH:
        // Remembered in a member because the load, delete and backup substates start from a later
        // action that no longer carries the channel number.
        managedChannelNo = action->payload.toInt();
        emit broadcast_EnableChDataManagementUi(false);
        // The flag is true for a channel the device does not hold. It is judged by the device's
        // list, so a channel with data loaded but not yet applied still gives true.
        emit broadcast_OpenEditUserCalibration(userCalibInfo.channelIds.count(managedChannelNo) == 0);
        return false;
    case ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_APPLY:
        return go(S39_98_ApplyingUserCalibManageDialogChanges);
    case ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_CLOSE:
        return go(S39_99_ClosingUserCalibManageDialog);
    case ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_LOAD_FROM_FILE:
        return go(S39_01_UserCalibManageLoadFromFile);
    case ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_DELETE_FROM_INSTRUMENT:
        return go(S39_02_UserCalibManageDeleteFromDevice);
    case ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_BACKUP_TO_PC:
        return go(S39_03_UserCalibManageBackUpToPc);
    case ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_CANCEL:
        emit broadcast_CloseEditUserCalibration();
        emit broadcast_EnableChDataManagementUi(true);
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(S39_ShowingUserCalibManageDialog), action);
        return false;
    }
}

// Puts a calibration file into the pending data of managedChannelNo. The device is not touched
// until Apply.
bool OP_InstrumentUtility::do_SubState_39_01_UserCalibManageLoadFromFile(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_CloseEditUserCalibration();
        ShowOpenUserCalibFileDialog(false);
        return false;
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        const auto file = qvariant_cast<App::FileSelectOutputPayLoad>(action->payload);
        // The accept action does not say which file dialog it came from. The request code does,
        // and an answer to another request is logged and dropped.
        if (file.requestCode != App::FileSelectRequestCode::OpenUserCalibFile) {
            LogUnhandledFileRequestCode(S39_01_UserCalibManageLoadFromFile, file.requestCode);
            return BackToManagementDialog();
        }
        appData->appSetupInfo.lastFileSelectPath = file.folderPath;
        App::UserCalData loaded;
        // Parsing goes into a local object, so a refused file leaves both maps unchanged. The
        // substate stays the same while the error is shown, and its OK button arrives in the case
        // below.
        if (!ParseUserCalibFile(file.filePath, loaded, userCalibRefusal)) {
            AskUser(MESSAGE_MSG_ERR_FILE_FORMAT_INVALID, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                    App::UserDialogResponseConfig::Ok, QString(), userCalibRefusal);
            return false;
        }
        // The ID must be copied before the next line moves the data away.
        userCalibInfo.editedChannelIds[managedChannelNo] = loaded.id;
        userCalibInfo.channelData[managedChannelNo] = std::move(loaded);
        emit broadcast_UpdateChDataManagementDisplayedSettings(userCalibInfo);
        return BackToManagementDialog();
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return BackToManagementDialog();
    default:
        SubstateRunner::LogUnhandled(LogName(S39_01_UserCalibManageLoadFromFile), action);
        return false;
    }
}

// Marks the channel for deletion after a confirmation. The device still holds the data until
// Apply.
bool OP_InstrumentUtility::do_SubState_39_02_UserCalibManageDeleteFromDevice(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_CloseEditUserCalibration();
        AskUser(MESSAGE_MSG_CONFIRM_USER_CALIB_DELETE, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        userCalibInfo.editedChannelIds[managedChannelNo] = QString();
        // Pending data has to go as well, because WriteChannelChanges() looks at it first and
        // would register the channel instead of deleting it.
        userCalibInfo.channelData.erase(managedChannelNo);
        emit broadcast_UpdateChDataManagementDisplayedSettings(userCalibInfo);
        return BackToManagementDialog();
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return BackToManagementDialog();
    default:
        SubstateRunner::LogUnhandled(LogName(S39_02_UserCalibManageDeleteFromDevice), action);
        return false;
    }
}

// Reads the channel from the device, then asks for a file name and saves. The data waits in
// channelData between these two actions, since a local variable would not outlive the first call.
bool OP_InstrumentUtility::do_SubState_39_03_UserCalibManageBackUpToPc(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        emit broadcast_CloseEditUserCalibration();
        App::UserCalData read;
        if (!ReadUserCalibChannelShowingProgress(managedChannelNo, read))
            return ToCommunicationError(action);
        // The ID is copied here for use as the file name prefix, because read is moved from on the
        // next line.
        const QString prefix = read.id;
        userCalibInfo.channelData[managedChannelNo] = std::move(read);
        ShowSaveUserCalibFileDialog(prefix);
        return false;
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        const auto file = qvariant_cast<App::FileSelectOutputPayLoad>(action->payload);
        if (file.requestCode != App::FileSelectRequestCode::SaveUserCalibFile) {
            LogUnhandledFileRequestCode(S39_03_UserCalibManageBackUpToPc, file.requestCode);
            return BackToManagementDialog();
        }
        appData->appSetupInfo.lastFileSelectPath = file.folderPath;
        App::UserCalData backup = userCalibInfo.channelData[managedChannelNo];
        // The entry was only a parking place. If it stayed, Apply would register it and Close
        // would see an unapplied change. It is erased before saving, so it is gone even if the
        // file cannot be written.
        userCalibInfo.channelData.erase(managedChannelNo);
        // After a failed save the substate is kept, and the OK button of the message returns to
        // the dialog.
        if (!SaveUserCalibFileOrReport(backup, file.filePath))
            return false;
        return BackToManagementDialog();
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
        userCalibInfo.channelData.erase(managedChannelNo);
        return BackToManagementDialog();
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK: // after a file that could not be written
        return BackToManagementDialog();
    default:
        SubstateRunner::LogUnhandled(LogName(S39_03_UserCalibManageBackUpToPc), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_39_04_UserCalibManageShowingMessageInvalidUserCalibID(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        AskUser(MESSAGE_ERR_INPUT_10_ALPHANUMERIC_CHARACTERS, MESSAGE_TITLE_INFORMATION,
                App::UserDialogType::Information, App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        // Set without a Continue action, so the management dialog is not opened a second time and
        // the edits made so far remain.
        substate = S39_ShowingUserCalibManageDialog;
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(S39_04_UserCalibManageShowingMessageInvalidUserCalibID), action);
        return false;
    }
}

// Runs the whole Apply in one call: estimate, write, clean up, then report. On failure the pending
// data is kept and the communication error path is taken.
bool OP_InstrumentUtility::do_SubState_39_98_ApplyingUserCalibManageDialogChanges(ActionPtr& action)
{
    if (!OnlyContinue(S39_98_ApplyingUserCalibManageDialogChanges, action))
        return false;
    emit broadcast_EnableChDataManagementUi(false);
    // Must come before writing, because the estimate compares the edited map with the device's
    // list, and that list is refreshed at the end of the write.
    const std::optional<double> estimate = EstimateChannelChangesSec(CountChannelChanges());
    if (estimate)
        StartWriteProgress(*estimate);
    else
        emit broadcast_SetBusyCursor();
    const bool written = WriteChannelChanges();
    if (written) {
        userCalibInfo.channelData.clear();
        emit broadcast_ChDataManagementApplyFinished(userCalibInfo.channelIds);
        emit broadcast_EnableChDataManagementUi(true);
    }
    // Cleanup runs for success and failure alike and comes before the error path. The progress
    // dialog is closed only if the progress task was started.
    emit broadcast_UnsetCursor();
    if (IsProgressTaskRunning()) {
        emit broadcast_CloseProgressDialog();
        StopProgressTask();
    }
    if (!written)
        return ToCommunicationError(action);
    substate = S39_ShowingUserCalibManageDialog;
    return false;
}

// Closes at once when there is nothing to lose, otherwise asks first. No returns to the dialog
// with the edits intact.
bool OP_InstrumentUtility::do_Substate_39_99_ClosingUserCalibManageDialog(ActionPtr& action)
{
    const auto close = [&] {
        emit broadcast_CloseChDataManagement();
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        // The flag is cleared before moving on, so one channel reset leads to one pass through the
        // log file substate and not to another at the next closing.
        if (!IsVolatileInstrument() && instUserCalibChannelReset) {
            instUserCalibChannelReset = false;
            return SubstateRunner::ContinueAt(substate, S09_02_02_WritingInstMeasCondLogFile, action);
        }
        substate = S08_IdleState;
        return false;
    };
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // An edited map of {3: null} against a device map of {3: empty} counts as a change, so a
        // pending deletion of an unnamed channel still brings up the question.
        if (userCalibInfo.channelData.empty() && SameChannelIds(userCalibInfo.editedChannelIds, userCalibInfo.channelIds))
            return close();
        AskUser(MESSAGE_MSG_INF_CLOSE_WITHOUT_APPLYING_CHANGE, MESSAGE_TITLE_CONFIRMATION,
                App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
        emit broadcast_EnableChDataManagementUi(false);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // Discards the edits by going back to the device's list, so that the next comparison finds
        // no difference.
        userCalibInfo.editedChannelIds = userCalibInfo.channelIds;
        userCalibInfo.channelData.clear();
        emit broadcast_EnableChDataManagementUi(true);
        return close();
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return BackToManagementDialog();
    default:
        SubstateRunner::LogUnhandled(LogName(S39_99_ClosingUserCalibManageDialog), action);
        return false;
    }
}
