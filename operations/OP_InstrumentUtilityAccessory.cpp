// Accessories: the ACC Setting tab's initialisation and actions, loading calibration files and
// deleting calibration data. Changes go into the edited record only; Apply writes them.

#include "operations/OP_InstrumentUtility.h"
#include "operations/OperationCommon.h"

#include "common/UiTexts.h"
#include "config/DataFileUtilAccessory.h"

using SubstateRunner::Continue;

namespace {

using Operations::Text;

// True for kinds 1 to 3, the ones whose calibration rows can be loaded or deleted here. Callers
// test it before they turn the kind into an array index with kind - 1, so a wider answer here also
// widens what reaches that index.
bool IsCalibratable(App::Accessory accessory)
{
    return accessory == App::Accessory::ExternalNd10 || accessory == App::Accessory::ExternalNd100
           || accessory == App::Accessory::CloseUpLens;
}

// Undoes the arithmetic that the file dialog state uses to make the request code. None means that
// the answer belongs to some other dialog.
App::Accessory AccessoryOfRequest(App::FileSelectRequestCode code)
{
    switch (code) {
    case App::FileSelectRequestCode::OpenAccessory1CalibFile:
        return App::Accessory::ExternalNd10;
    case App::FileSelectRequestCode::OpenAccessory2CalibFile:
        return App::Accessory::ExternalNd100;
    case App::FileSelectRequestCode::OpenAccessory3CalibFile:
        return App::Accessory::CloseUpLens;
    default:
        return App::Accessory::None;
    }
}

} // namespace

// Logs the raw number, so that a value outside the enum can still be recognised, and hands on the
// result of BackToIdleEnabled for the handlers to return directly.
bool OP_InstrumentUtility::RejectAccessory(int index, App::Accessory accessory)
{
    DebugLogger::Log(Text("%1: unsupported accessory type: %2").arg(Text(LogName(index))).arg(static_cast<int>(accessory)),
                     LogCategory::WarningLog);
    return BackToIdleEnabled();
}

bool OP_InstrumentUtility::do_SubState_02_InitializingACCSettingTab(ActionPtr& action)
{
    if (!OnlyContinue(S02_InitializingACCSettingTab, action))
        return false;
    emit broadcast_UpdatedSupportedACCSettings(MakeSupportedACCSettings());
    // The result needs no check, since it is true even when a reader failed. The edited record is
    // overwritten too, so edits not yet applied are dropped here.
    GetACCSettingInfoFromDevice();
    // Must come between the read and the broadcast: the read resets attachmentState, and this call
    // derives it again from the selected accessory.
    UpdateAppAccessoryState();
    emit broadcast_UpdatedACCSettingInfo(deviceAccSettingInfo);
    emit broadcast_UpdatedSelectedAccessory(deviceAccSettingInfo.selectedAccessory);
    // Lets state 41 show its focus notice once more.
    focusNoticeShown = false;
    substate = S03_InitializingUserCalibTab;
    return true;
}

bool OP_InstrumentUtility::do_SubState_41_UpdatingACCSettingTab(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // The flag is set whether or not the notice is needed, so the next continue goes straight
        // to idle, until the tab initialisation clears the flag.
        if (!focusNoticeShown) {
            focusNoticeShown = true;
            if (illuminanceAttached) {
                AskUser(MESSAGE_MSG_INFO_SET_FOCUS_INFINITY, MESSAGE_TITLE_INFORMATION,
                        App::UserDialogType::Information, App::UserDialogResponseConfig::Ok);
                emit broadcast_EnableInstrumentUtilitySettingUi(false);
                return false;
            }
        }
        substate = S08_IdleState;
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S41_UpdatingACCSettingTab), action);
        return false;
    }
}

// The accessory kind arrives as the payload of the continue action and is not stored. It travels
// through the dialog inside the request code and comes back with the chosen file.
bool OP_InstrumentUtility::do_SubState_42_GettingAccessoryCalibFile(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        const App::Accessory accessory = action->payload.value<App::Accessory>();
        if (!IsCalibratable(accessory))
            return RejectAccessory(S42_GettingAccessoryCalibFile, accessory);
        const bool closeUp = accessory == App::Accessory::CloseUpLens;
        // Relies on the three request codes being consecutive and in the order of the kinds.
        // ExternalNd100 is kind 2, so the first code + 2 - 1 gives OpenAccessory2CalibFile.
        const auto code = static_cast<App::FileSelectRequestCode>(
            static_cast<int>(App::FileSelectRequestCode::OpenAccessory1CalibFile) + static_cast<int>(accessory) - 1);
        emit broadcast_ShowFileSelectDialog(App::FileSelectType::Open, QString(),
                                            QStringLiteral("Load Accessory Calibration"),
                                            closeUp ? FILE_DIALOG_CLOSE_UP_LENS_FILE_FILTER : FILE_DIALOG_ND_FILE_FILTER,
                                            code);
        return false;
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        const auto file = action->payload.value<App::FileSelectOutputPayLoad>();
        if (AccessoryOfRequest(file.requestCode) == App::Accessory::None) {
            LogUnhandledFileRequestCode(S42_GettingAccessoryCalibFile, file.requestCode);
            return BackToIdleEnabled();
        }
        // Remembered as soon as the dialog is accepted, even if the file then fails validation.
        appData->appSetupInfo.lastFileSelectPath = file.folderPath;
        substate = S43_ValidatingAccessoryCalibFile;
        // State 43 takes nothing but a continue action, so the dialog's action is replaced. The
        // whole selection goes along, because the request code in it tells state 43 which
        // accessory is meant.
        action = Continue();
        action->payload = QVariant::fromValue(file);
        return true;
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S42_GettingAccessoryCalibFile), action);
        return false;
    }
}

// Parses into a local payload, so a file that fails leaves the edited record as it was. Only a
// good result is passed on to state 44.
bool OP_InstrumentUtility::do_SubState_43_ValidatingAccessoryCalibFile(ActionPtr& action)
{
    if (!OnlyContinue(S43_ValidatingAccessoryCalibFile, action))
        return false;
    const auto file = action->payload.value<App::FileSelectOutputPayLoad>();
    const App::Accessory accessory = AccessoryOfRequest(file.requestCode);
    App::AccessorySettingsPayload loaded;
    loaded.accessory = accessory;
    const QString model = appData->connectedDevice
                              ? QString::fromStdString(appData->connectedDevice->description.productName)
                              : QString();
    const App::ChannelInfo& channels = Profile()->channelInfo;
    // Stays in force when the request code matches no accessory, so that case ends in the failure
    // message and not in an empty slot.
    int result = DataFileUtil::AccessoryOpenFailed;
    if (accessory == App::Accessory::ExternalNd10 || accessory == App::Accessory::ExternalNd100)
        result = DataFileUtil::ParseFromFile(file.filePath, model, channels.ndFilter.coefficientRange, loaded.data);
    else if (accessory == App::Accessory::CloseUpLens)
        result = DataFileUtil::ParseFromFile(file.filePath, model, channels.closeUp.coefficientRange, loaded.data);
    accessoryFileParseResult = result;
    if (result != DataFileUtil::AccessoryReadOk) {
        // The action is still the continue that came in, and state 43_01 opens its dialog on
        // exactly that.
        substate = S43_01_ShowingAccessoryCalibFileValidationFailed;
        return true;
    }
    substate = S44_SettingAccessoryCalibData;
    action = Continue();
    action->payload = QVariant::fromValue(loaded);
    return true;
}

bool OP_InstrumentUtility::do_SubState_43_01_ShowingAccessoryCalibFileValidationFailed(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Every result other than AccessoryInvalidContent is reported as a file that could not be
        // opened.
        AskUser(accessoryFileParseResult == DataFileUtil::AccessoryInvalidContent ? MESSAGE_MSG_ERR_FILE_FORMAT_INVALID
                                                                                  : MESSAGE_MSG_ERR_FAILED_TO_OPEN_FILE,
                MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S43_01_ShowingAccessoryCalibFileValidationFailed), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_44_SettingAccessoryCalibData(ActionPtr& action)
{
    if (!OnlyContinue(S44_SettingAccessoryCalibData, action))
        return false;
    const auto loaded = action->payload.value<App::AccessorySettingsPayload>();
    // Tested before the index is computed: kind 0 would give -1, which wraps to a huge
    // std::size_t.
    if (!IsCalibratable(loaded.accessory))
        return RejectAccessory(S44_SettingAccessoryCalibData, loaded.accessory);
    // Replaces the whole slot, identity and rows together; CloseUpLens, kind 3, goes to index 2.
    // The broadcast and the apply status compare this record with the instrument's, so both must
    // follow the assignment.
    accSettingInfo.accessories[static_cast<std::size_t>(static_cast<int>(loaded.accessory) - 1)] = loaded;
    BroadcastUnappliedACCCalibrationData(loaded.accessory);
    UpdateApplyStatus();
    return BackToIdleEnabled();
}

// The kind to delete is not in the action. State 45_01 reads it from accessoryToDelete, which must
// be set before this state is entered and must not change while the question is open.
bool OP_InstrumentUtility::do_SubState_45_ConfirmingDeleteAccessoryCalibData(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        AskUser(MESSAGE_MSG_CONFIRM_ACCESSORY_DELETE, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        substate = S45_01_DeletingAccessoryCalibData;
        action = Continue();
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S45_ConfirmingDeleteAccessoryCalibData), action);
        return false;
    }
}

// Empties the edited slot only. The calibration on the instrument goes when
// SetInstrumentACCSettingInfoToDevice finds an unloaded edited slot beside a loaded device slot.
bool OP_InstrumentUtility::do_SubState_45_01_DeletingAccessoryCalibData(ActionPtr& action)
{
    if (!OnlyContinue(S45_01_DeletingAccessoryCalibData, action))
        return false;
    const App::Accessory accessory = accessoryToDelete;
    if (!IsCalibratable(accessory))
        return RejectAccessory(S45_01_DeletingAccessoryCalibData, accessory);
    App::AccessorySettingsPayload& slot = accSettingInfo.accessories[static_cast<std::size_t>(static_cast<int>(accessory) - 1)];
    ClearAccessoryCalibData(slot.data);
    // This marks the slot as unloaded. Clearing the data alone would leave it loaded, and the
    // write step deletes only for unloaded slots.
    slot.accessory = App::Accessory::None;
    // A deleted accessory must not stay selected; with None here, applying also deselects it on
    // the instrument.
    if (accSettingInfo.selectedAccessory == accessory)
        accSettingInfo.selectedAccessory = App::Accessory::None;
    BroadcastUnappliedACCCalibrationData(accessory);
    UpdateApplyStatus();
    return BackToIdleEnabled();
}
