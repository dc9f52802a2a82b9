// The data stored on the instrument: saving it as CSV, copying it to the clipboard as
// tab-separated text, and clearing it. The instrument is read on the operation's thread; the text
// is made by the background formatters, which answer with actions 15 to 18.

#include "operations/OP_InstrumentUtility.h"

#include "common/LocalizationUtil.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "device/DeviceCommCalibration.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"
#include "device/ReplyCodeTable.h"

#include <utility>

using SubstateRunner::Continue;

namespace {

// Slots are numbered 0 to 99. The quick check and the full read both walk this range, so a slot
// beyond it would never be found, saved or copied.
constexpr int StoredSlotCount = 100;
// With this reply ReadStoredSlot treats the slot as empty, so the walk over the slots goes on
// instead of ending in a communication failure.
constexpr int EmptySlotCode = 1020;
// With this reply the whole utility closes and no failure notice is shown. It is tested both when
// a slot is read and after the stored data is deleted.
constexpr int EndedByInstrumentCode = 1000;

QString Ui(const QString& global)
{
    return LocalizationUtil::UiText(global);
}

QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

// ---- Table ------------------------------------------------------------------------------------

void OP_InstrumentUtility::InitStoredDataColumns()
{
    storedDataColumns = StoredDataTable::MakeColumns();
}

// The unit is asked for each time, so that the headings follow the instrument's present setting.
// If the instrument does not offer that setting, lastRetCode and deviceBrightnessUnit both keep
// their earlier values and the headings are made with the unit known before.
CommonUtil::CellList OP_InstrumentUtility::MakeStoredDataHeaderCells()
{
    int unit = -1;
    const VQX::RetCode result = DeviceCommUtil::GetBrightnessUnitSettings(unit, appData->connectedDevice);
    if (!DeviceCommUtil::IsNotOffered(result)) {
        lastRetCode = result;
        deviceBrightnessUnit = unit;
    }
    return StoredDataTable::MakeHeaderCells(storedDataColumns, deviceBrightnessUnit);
}

// Builds one flat cell list, the headings first and then the rows. The heading step has to run
// before the context is filled, because it may change deviceBrightnessUnit; in this order headings
// and values use the same unit.
CommonUtil::CellList OP_InstrumentUtility::MakeStoredDataCells(const StoredDataTable::StoredDataList& records)
{
    CommonUtil::CellList cells = MakeStoredDataHeaderCells();
    StoredDataTable::RowContext context;
    context.brightnessUnit = deviceBrightnessUnit;
    context.illuminanceAttached = illuminanceAttached;
    context.noDataText = noDataText;
    context.calcSettings = appData->appSetupInfo.calcSettings;
    context.dateFormat = appData->appSetupInfo.dateFormat;
    // With no instrument connected the three description fields are left as the context was
    // created, and the rows are still made.
    if (const auto& device = appData->connectedDevice) {
        context.productName = FromUtf8(device->description.productName);
        context.serialNumber = FromUtf8(device->description.serialNumber);
        context.firmwareVersion = FromUtf8(device->description.firmwareVersion);
    }
    StoredDataTable::AppendRowCells(cells, storedDataColumns, records, context);
    return cells;
}

// ---- Instrument access ------------------------------------------------------------------------

OP_InstrumentUtility::SlotRead OP_InstrumentUtility::ReadStoredSlot(int slot, VQX::MeasurementResult& result)
{
    // The reply is kept in lastRetCode because a stored record's warnings are derived from it
    // afterwards. Each call replaces it.
    lastRetCode = DeviceCommUtil::GetStoredMeasurementData(result, slot, appData->connectedDevice);
    // A plug-in without stored data answers "not offered" for every slot: nothing is stored.
    if (lastRetCode.code == EmptySlotCode || lastRetCode.code == DeviceCommUtil::NotOffered.code)
        return SlotRead::Empty;
    // A reply that does not count as failed means a record was delivered, even if its code is not
    // a plain success. GetAllStoredDataFromDevice turns such a code into the record's warnings.
    if (!DeviceCommUtil::IsFailed(lastRetCode))
        return SlotRead::Stored;
    DebugLogger::Log(QStringLiteral("GetStoredMeasurementDataErrorCode: %1").arg(lastRetCode.code),
                     LogCategory::WarningLog);
    // The utility is closed right here, but the caller still gets Failed. Callers therefore ask
    // EndedByInstrument() after a failed read and, if it is true, leave the substate alone instead
    // of moving to the failure notice.
    if (lastRetCode.code == EndedByInstrumentCode)
        CloseAsAfterInstrumentEsc();
    return SlotRead::Failed;
}

// Tells the window to close and then ends this use case, handing over the instrument's ESC action.
// Callers should return false afterwards and set no further substate, since the use case has been
// popped.
void OP_InstrumentUtility::CloseAsAfterInstrumentEsc()
{
    emit broadcast_CloseInstrumentUtility();
    PopUseCase(flux_qt::Action::Create(ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON));
}

// Returns 0 for a failed read, 1 if no slot holds a record and 2 as soon as one does. With records
// in slots 3 and 40 it reads slots 0 to 3 and answers 2; an empty instrument costs all 100 reads.
int OP_InstrumentUtility::CheckStoredDataOnDevice()
{
    for (int slot = 0; slot < StoredSlotCount; ++slot) {
        VQX::MeasurementResult result;
        switch (ReadStoredSlot(slot, result)) {
        // Inside the switch, continue still applies to the for loop, so this goes on to the next
        // slot.
        case SlotRead::Empty: continue;
        case SlotRead::Stored: return 2;
        case SlotRead::Failed: return 0;
        }
    }
    return 1;
}

// Collects the stored records in slot order and skips the empty slots. With slots 0 and 7 in use
// the list has two entries, with memoryIndex 0 and 7, so a list position is not a slot number. On
// a failed read the result is false, but the records read up to then stay in the list.
bool OP_InstrumentUtility::GetAllStoredDataFromDevice(StoredDataTable::StoredDataList& records)
{
    records.clear();
    for (int slot = 0; slot < StoredSlotCount; ++slot) {
        auto record = std::make_shared<DeviceStoredData>();
        record->memoryIndex = slot;
        const SlotRead read = ReadStoredSlot(slot, record->measurementResult);
        if (read == SlotRead::Failed)
            return false;
        if (read == SlotRead::Empty)
            continue;
        // Has to be done before the next slot is read, because that read overwrites lastRetCode.
        record->warnings = ReplyCodeTable::StatusFlagsForCode(lastRetCode.code);
        records.push_back(std::move(record));
    }
    return true;
}

// Refreshes the brightness unit and the attachment state, which MakeStoredDataCells puts into the
// row context, so the export steps call it before they build the cells. It stops at the first
// reply that is not accepted, and the attachment is then not asked for.
bool OP_InstrumentUtility::AcquireAdditionalInfoFromDevice()
{
    static const char* routine = "AcquireAdditionalInfoFromDevice";
    const auto& device = appData->connectedDevice;
    int unit = -1;
    const VQX::RetCode unitResult = DeviceCommUtil::GetBrightnessUnitSettings(unit, device);
    if (!Accept(unitResult, routine, "%1: Failed to get brightness unit settings!"))
        return false;
    // A setting the instrument does not offer keeps the value held before, rather than the -1 the
    // local variable starts with.
    if (!DeviceCommUtil::IsNotOffered(unitResult))
        deviceBrightnessUnit = unit;
    int state = -1;
    const VQX::RetCode attachmentResult = DeviceCommUtil::GetOptionalAttachment(state, device);
    if (!Accept(attachmentResult, routine, "%1: Failed to get optional attachment settings!"))
        return false;
    // State 1 alone counts as the illuminance attachment. Every other state, including an
    // untouched -1, clears the flag.
    if (!DeviceCommUtil::IsNotOffered(attachmentResult))
        illuminanceAttached = state == 1;
    return true;
}

// ---- Progress of the export jobs --------------------------------------------------------------

void OP_InstrumentUtility::StartExportProgress(int operation)
{
    // The operation is 0 for saving and 1 for copying. exportProgressStage tells what is on
    // screen: 0 nothing, 1 the busy cursor, 2 or 3 the progress dialog. StopExportProgress relies
    // on both values to take away the right one.
    emit broadcast_EnableInstrumentUtilitySettingUi(false);
    storedDataOperation = operation;
    processTimer->Start();
    // A dialog left from an earlier stage is closed before the cursor takes its place. At stage 1
    // the cursor is already set and is not requested a second time.
    if (exportProgressStage != 1) {
        if (exportProgressStage == 2 || exportProgressStage == 3)
            emit broadcast_CloseProgressDialog();
        emit broadcast_SetBusyCursor();
        exportProgressStage = 1;
    }
}

// Takes away whatever StartExportProgress or a later stage put on screen: the cursor at stage 1,
// the dialog at stage 2 or 3. At stage 0 nothing is withdrawn for the export itself, so a repeated
// call does no more than stop the timer again and look for a running progress task.
void OP_InstrumentUtility::StopExportProgress()
{
    processTimer->Stop();
    if (exportProgressStage != 0) {
        if (storedDataOperation == 0 || storedDataOperation == 1) {
            if (exportProgressStage == 1)
                emit broadcast_UnsetCursor();
            else
                emit broadcast_CloseProgressDialog();
        }
        exportProgressStage = 0;
    }
    // The progress task is looked at apart from the export stage, so its dialog is closed even
    // when the stage was already 0.
    if (IsProgressTaskRunning()) {
        emit broadcast_CloseProgressDialog();
        StopProgressTask();
    }
}

// Hands on the raw counts, not a percentage: 25 of 80 goes out as the pair 25 and 80.
void OP_InstrumentUtility::UpdateExportProgressBar(const std::shared_ptr<ProgressCounts>& progress)
{
    App::ProgressBarData data;
    data.jobProgress = {progress->done, progress->total};
    emit broadcast_UpdateProgressBar(data);
}

// Shared by saving and copying; the reference decides whether saveProgress or copyProgress is
// replaced. The counts are kept at every report, also while just the busy cursor is shown, but the
// bar is updated at stages 2 and 3 alone, when there is a dialog.
void OP_InstrumentUtility::KeepExportProgress(const ActionPtr& action, std::shared_ptr<ProgressCounts>& progress)
{
    const auto status = action->payload.value<std::shared_ptr<App::FormatProgressStatus>>();
    // A fresh object is made for each report instead of changing the old one, so anything still
    // holding the previous pointer sees a consistent pair of counts. If the payload holds no
    // status, the new object keeps its initial values.
    auto counts = std::make_shared<ProgressCounts>();
    if (status) {
        counts->done = status->processedCount;
        counts->total = status->totalCount;
    }
    progress = counts;
    if (exportProgressStage == 2 || exportProgressStage == 3)
        UpdateExportProgressBar(progress);
}

// ---- Save to CSV ------------------------------------------------------------------------------

bool OP_InstrumentUtility::do_SubState_61_CheckingForStoredDataForSave(ActionPtr& action)
{
    // Saving runs through substates 61, 62 and 63: look for data, ask for the file name, then read
    // and format. Checking first means the user is not asked for a name when there is nothing to
    // save. Returning true lets the chosen substate run at once with the current action, which
    // here is still the continue action.
    if (!OnlyContinue(S61_CheckingForStoredDataForSave, action))
        return false;
    emit broadcast_EnableInstrumentUtilitySettingUi(false);
    switch (CheckStoredDataOnDevice()) {
    case 0:
        // In this case ReadStoredSlot has already closed the utility, so no failure notice may
        // follow.
        if (EndedByInstrument())
            return false;
        substate = S92_ShowingDeviceCommunicationFailure;
        return true;
    case 1:
        substate = S93_ShowingDeviceHasNoData;
        return true;
    case 2:
        substate = S62_GettingSaveFileName;
        return true;
    default:
        DebugLogger::Log(QStringLiteral("%1: unexpected result")
                             .arg(QString::fromLatin1(LogName(S61_CheckingForStoredDataForSave))),
                         LogCategory::ErrorLog);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_62_GettingSaveFileName(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        const auto& device = appData->connectedDevice;
        // The serial number goes into the suggested file name; without an instrument the word
        // noserial stands in its place.
        const QString serial =
            device ? FromUtf8(device->description.serialNumber) : QStringLiteral("noserial");
        // The dialog's answer comes later as a separate action, so the substate stays as it is and
        // false is returned to wait for it.
        emit broadcast_ShowFileSelectDialog(App::FileSelectType::Save,
                                            CommonUtil::MakeStampedFileName(QStringLiteral("Read"), serial),
                                            Ui(FILE_DIALOG_INSTRUMENT_UTILITY_SAVE_TO_CSV),
                                            Ui(FILE_DIALOG_CSV_FILE_FILTER), App::FileSelectRequestCode::SaveListCsv);
        return false;
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        const auto answer = action->payload.value<App::FileSelectOutputPayLoad>();
        // An answer that belongs to another file request is logged and ignored. The substate does
        // not change, so the answer to this request can still arrive.
        if (answer.requestCode != App::FileSelectRequestCode::SaveListCsv) {
            DebugLogger::Log(QStringLiteral("%1: answer to another file request: %2")
                                 .arg(QString::fromLatin1(LogName(S62_GettingSaveFileName)))
                                 .arg(static_cast<int>(answer.requestCode)),
                             LogCategory::WarningLog);
            return false;
        }
        saveFilePath = answer.filePath;
        appData->appSetupInfo.lastFileSelectPath = answer.folderPath;
        substate = S63_SavingInstrumentDataAsCsv;
        // Substate 63 starts its work on the continue action. If the dialog's accept action were
        // passed on, it would be logged there as unhandled and nothing would be saved.
        action = Continue();
        return true;
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S62_GettingSaveFileName), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_63_SavingInstrumentDataAsCsv(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        // The instrument is read here, in one go, and the formatting then runs in the background.
        // After the job has started, false is returned and the substate waits for the job's status
        // and completed actions; the progress display stays up until the completed one.
        StartExportProgress(0);
        StoredDataTable::StoredDataList records;
        const bool read = GetAllStoredDataFromDevice(records);
        // The additional settings are asked for only after all slots were read, and the cells are
        // built last because they depend on those settings.
        if (read && AcquireAdditionalInfoFromDevice()) {
            CommonUtil::RunExportJob(asyncTask, MakeStoredDataCells(records), false);
            return false;
        }
        // EndedByInstrument() is consulted for a failed slot read alone. If the slots were read
        // and one of the two settings failed, the way leads to the failure notice.
        const bool ended = !read && EndedByInstrument();
        if (!ended)
            substate = S92_ShowingDeviceCommunicationFailure;
        StopExportProgress();
        return !ended;
    }
    case ActionType::SYSTEM_UPDATE_STATUS_CSV_FORMAT:
        KeepExportProgress(action, saveProgress);
        return false;
    case ActionType::SYSTEM_COMPLETED_CSV_FORMAT:
        clipboardText = action->payload.toString();
        // The path was stored by substate 62. Writing the file is left to the receiver of this
        // signal, and the operation returns to idle without waiting for an outcome.
        emit broadcast_RequestSaveStringToCsv(clipboardText, saveFilePath);
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        substate = S08_IdleState;
        StopExportProgress();
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(S63_SavingInstrumentDataAsCsv), action);
        return false;
    }
}

// ---- Copy to clipboard ------------------------------------------------------------------------

bool OP_InstrumentUtility::do_SubState_71_GettingInstrumentDataAsTabSeparatedFormat(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        StartExportProgress(1);
        StoredDataTable::StoredDataList records;
        // Holds the substate to go to. It stays -1 when the instrument ended the session: then the
        // substate is left alone and false is returned, while the progress display is still taken
        // down.
        int next = -1;
        // Copying has no check step before it, unlike saving, so an instrument without records is
        // noticed here, after a full read, by the empty list.
        if (!GetAllStoredDataFromDevice(records))
            next = EndedByInstrument() ? -1 : S92_ShowingDeviceCommunicationFailure;
        else if (records.empty())
            next = S93_ShowingDeviceHasNoData;
        else if (!AcquireAdditionalInfoFromDevice())
            next = S92_ShowingDeviceCommunicationFailure;
        else {
            CommonUtil::RunExportJob2(asyncTask, MakeStoredDataCells(records), false);
            return false;
        }
        if (next >= 0)
            substate = next;
        StopExportProgress();
        return next >= 0;
    }
    case ActionType::SYSTEM_UPDATE_STATUS_TAB_SEPARATED_FORMAT:
        KeepExportProgress(action, copyProgress);
        return false;
    case ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT:
        clipboardText = action->payload.toString();
        substate = S72_CopyingStringToClipboard;
        // The completed action carried the text. It is swapped for the continue action because
        // substate 72 sends its copy request on that one.
        action = Continue();
        StopExportProgress();
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(S71_GettingInstrumentDataAsTabSeparatedFormat), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_72_CopyingStringToClipboard(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // The main window does the copying and reports back with a status action, so the text is
        // kept in a member and this substate waits for the report.
        emit broadcast_RequestForCopyStringToClipboard(clipboardText);
        return false;
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS:
        // The result is stored before the action is replaced, because the payload would be lost
        // with it.
        clipboardCopySucceeded = action->payload.toBool();
        substate = S72_01_CheckingCopyToClipboardStatus;
        action = Continue();
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(S72_CopyingStringToClipboard), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_72_01_CheckingCopyToClipboardStatus(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // A successful copy ends silently. Just a failed one brings up a message, and its OK
        // button leads to the same idle state.
        if (clipboardCopySucceeded) {
            return BackToIdleEnabled();
        }
        AskUser(Ui(MESSAGE_MSG_WARN_COPY_TO_CLIPBOARD_FAILED), Ui(MESSAGE_TITLE_INFORMATION),
                App::UserDialogType::Information, App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        action = Continue();
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S72_01_CheckingCopyToClipboardStatus), action);
        return false;
    }
}

// ---- Clear instrument data --------------------------------------------------------------------

bool OP_InstrumentUtility::do_SubState_81_ShowingClearInstrumentDataConfirmation(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        // The records are read just to learn whether there is anything to delete; the list is
        // dropped when this block ends.
        StoredDataTable::StoredDataList records;
        // A failed read asks about the records read before it.
        if (!GetAllStoredDataFromDevice(records) && EndedByInstrument())
            return false;
        if (records.empty()) {
            substate = S93_ShowingDeviceHasNoData;
            return true;
        }
        AskUser(Ui(MESSAGE_MSG_INSTRUMENT_DATA_DELETE_CONFIRM), Ui(MESSAGE_TITLE_CONFIRMATION),
                App::UserDialogType::Information, App::UserDialogResponseConfig::OkCancel);
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        // Set before the outcome is known, so that each path below that returns true enters its
        // next substate with the continue action and not with the OK of this dialog.
        action = Continue();
        StartClearDataProgress();
        lastRetCode = DeviceCommUtil::DeleteAllStoredMeasurementData(appData->connectedDevice);
        // Stopped before the cursor is reset, so that the task cannot set it again afterwards.
        StopProgressTask();
        emit broadcast_UnsetCursor();
        emit broadcast_CloseProgressDialog();
        // An instrument that does not offer stored data has nothing to delete, so that reply is
        // treated like a successful deletion.
        if (!DeviceCommUtil::IsFailed(lastRetCode) || lastRetCode.code == DeviceCommUtil::NotOffered.code) {
            substate = S82_ShowingClearInstrumentDataStatusInformation;
            emit broadcast_EnableInstrumentUtilitySettingUi(true);
            return true;
        }
        // The failure notice is meant for real communication errors. If the instrument itself
        // ended the session, the utility closes instead.
        if (lastRetCode.code != EndedByInstrumentCode) {
            substate = S92_ShowingDeviceCommunicationFailure;
            return true;
        }
        CloseAsAfterInstrumentEsc();
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_CANCEL:
        action = Continue();
        // Cancelling leaves the instrument's data untouched, and the controls disabled with the
        // question are enabled again.
        substate = S08_IdleState;
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(S81_ShowingClearInstrumentDataConfirmation), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_82_ShowingClearInstrumentDataStatusInformation(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        AskUser(Ui(MESSAGE_MSG_INSTRUMENT_DATA_DELETE_COMPLETE), Ui(MESSAGE_TITLE_INFORMATION),
                App::UserDialogType::Information, App::UserDialogResponseConfig::Ok);
        // Substate 81 enabled the controls after the deletion. They are disabled again while this
        // notice is open and come back with its OK.
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        action = Continue();
        substate = S08_IdleState;
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(S82_ShowingClearInstrumentDataStatusInformation), action);
        return false;
    }
}
