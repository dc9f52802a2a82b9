/*
 * Runs the instrument settings window as a state machine: a substate index selects one handler
 * from a table, and that handler does one step. A start action resets the index, reads the
 * measurement angle, fills the tabs one after another, opens the window and then rests in the idle
 * substate. Actions that concern the whole window, such as a disconnection or a progress timer,
 * are looked at before the current substate sees them. A handler returns true to have the substate
 * it has just set run at once, and false to wait for the next action. Communication failures lead
 * to shared retry substates, which depend on the result code and the interrupted substate being
 * stored beforehand.
 */
#include "operations/OP_InstrumentUtility.h"
#include "operations/OperationCommon.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "config/SettingsUtil.h"
#include "device/ColorCalcUtil.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"

#include <array>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

using Operations::Text;

} // namespace

OP_InstrumentUtility::OP_InstrumentUtility(std::shared_ptr<App::ApplicationData> appData,
                                           std::shared_ptr<IActionCreator> actionCreator,
                                           std::shared_ptr<IMeasConditionsConfig> measConditionsConfig)
    : BaseState(UseCaseType::InstrumentUtility, actionCreator)
    , appData(std::move(appData))
    , measConditionsConfig(std::move(measConditionsConfig))
    , processTimer(new ProcessTimerUtil(this, actionCreator))
    , asyncTask(actionCreator)
{
    // The unit value starts at 1, which LuminanceUnitText turns into the metric text (cd/m2, or lx
    // for illuminance).
    measSettingInfo.luminanceUnit = {false, 1};
    // Both maps are filled together so that each is the inverse of the other, with an offset of 3:
    // pupil index 0 pairs with attachment state 3, index 1 with state 4. Changing the offset in
    // one line alone would break the round trip.
    for (int index = 0; index < App::PupilApertureCount; ++index) {
        attachmentStateToPupilIndex.emplace(index + 3, index);
        pupilIndexToAttachmentState.emplace(index, index + 3);
    }
    InitStoredDataColumns();
}

OP_InstrumentUtility::~OP_InstrumentUtility()
{
    // A task still running would emit on a destroyed object.
    StopProgressTask();
}

// The position in this table is the substate number, since LogName looks entries up by the same S
// constants that the handlers assign to substate. An entry must therefore be added at the place
// its constant has in the enumeration, with SubstateCount raised to match.
std::span<const OP_InstrumentUtility::Substate> OP_InstrumentUtility::Substates()
{
    using O = OP_InstrumentUtility;
// One suffix yields both the log name and the method pointer, so the two can't drift apart. The
// 39_99 entry is written out because its method is spelled do_Substate_ with a small s, which the
// macro can't produce.
#define LUMIVO_IU_SUBSTATE(name) {"OP_InstrumentUtility::do_SubState_" #name, &O::do_SubState_##name}
    // Static storage keeps the returned span valid after the function ends. More entries than
    // SubstateCount fail to compile, but too few do compile and leave value-initialised entries at
    // the end.
    static constexpr std::array<Substate, SubstateCount> table{{
        {"", &O::do_SubState_00_Start},
        LUMIVO_IU_SUBSTATE(01_InitializingMeasSettingTab),
        LUMIVO_IU_SUBSTATE(02_InitializingACCSettingTab),
        LUMIVO_IU_SUBSTATE(03_InitializingUserCalibTab),
        LUMIVO_IU_SUBSTATE(04_InitializingSetupTab),
        LUMIVO_IU_SUBSTATE(05_InitializingDataUtilityTab),
        LUMIVO_IU_SUBSTATE(06_InitializingInfoTab),
        LUMIVO_IU_SUBSTATE(07_ShowingInstrumentUtility),
        LUMIVO_IU_SUBSTATE(08_IdleState),
        LUMIVO_IU_SUBSTATE(09_00_InitializingApply),
        LUMIVO_IU_SUBSTATE(09_01_ValidatingSettings),
        LUMIVO_IU_SUBSTATE(09_01_01_ShowingUIValidationFailed),
        LUMIVO_IU_SUBSTATE(09_01_02_ConfirmingWriteMeasSettingToInstrument),
        LUMIVO_IU_SUBSTATE(09_01_03_CheckingListDataUpdateRequired),
        LUMIVO_IU_SUBSTATE(09_02_01_ApplyingSettingChanges),
        LUMIVO_IU_SUBSTATE(09_02_02_WritingInstMeasCondLogFile),
        LUMIVO_IU_SUBSTATE(09_02_03_ShowingInstMeasCondLogFileWriteFailed),
        LUMIVO_IU_SUBSTATE(09_03_RestoringAppSettingsToInstrument),
        LUMIVO_IU_SUBSTATE(09_04_UpdatingListDataSetting),
        LUMIVO_IU_SUBSTATE(09_05_WaitingForClearList),
        LUMIVO_IU_SUBSTATE(09_06_UpdatingDeviceLabelInMainWindow),
        LUMIVO_IU_SUBSTATE(09_07_WaitingForReflectingMeasCondition),
        LUMIVO_IU_SUBSTATE(10_PreparingClosingInstrumentUtility),
        LUMIVO_IU_SUBSTATE(21_UpdatingMeasSettingTab),
        LUMIVO_IU_SUBSTATE(22_RunningSyncScan),
        LUMIVO_IU_SUBSTATE(22_01_WaitingForSyncScanResult),
        LUMIVO_IU_SUBSTATE(23_00_ShowingConfirmReadApplicationSettings),
        LUMIVO_IU_SUBSTATE(23_01_ReadingApplicationSettings),
        LUMIVO_IU_SUBSTATE(23_01_01_ShowingCannotUnsupportedCmf),
        LUMIVO_IU_SUBSTATE(31_UpdatingUserCalibTab),
        LUMIVO_IU_SUBSTATE(32_ConfirmingUserCalibDeleteLoadedData),
        LUMIVO_IU_SUBSTATE(32_01_ConfirmingUserCalibOverwrite),
        LUMIVO_IU_SUBSTATE(32_02_ConfirmingUserCalibDeleteLoadedDataToOpenChManagementDialog),
        LUMIVO_IU_SUBSTATE(33_GettingUserCalibFromFile),
        LUMIVO_IU_SUBSTATE(34_ValidatingUserCalibFile),
        LUMIVO_IU_SUBSTATE(34_01_ShowingUserCalibFileValidationFailed),
        LUMIVO_IU_SUBSTATE(35_GettingUserCalibFromInst),
        LUMIVO_IU_SUBSTATE(36_ShowingMessageInvalidUserCalibID),
        LUMIVO_IU_SUBSTATE(37_UserCalibMeasurement),
        LUMIVO_IU_SUBSTATE(37_01_WaitingForUserCalibMeasurementResult),
        LUMIVO_IU_SUBSTATE(37_02_ShowingMessageUserCalibOutOfRange),
        LUMIVO_IU_SUBSTATE(38_RegisteringUserCalibToInstrument),
        LUMIVO_IU_SUBSTATE(38_01_SavingUserCalibFile),
        LUMIVO_IU_SUBSTATE(39_ShowingUserCalibManageDialog),
        LUMIVO_IU_SUBSTATE(39_01_UserCalibManageLoadFromFile),
        LUMIVO_IU_SUBSTATE(39_02_UserCalibManageDeleteFromDevice),
        LUMIVO_IU_SUBSTATE(39_03_UserCalibManageBackUpToPc),
        LUMIVO_IU_SUBSTATE(39_04_UserCalibManageShowingMessageInvalidUserCalibID),
        LUMIVO_IU_SUBSTATE(39_98_ApplyingUserCalibManageDialogChanges),
        {"OP_InstrumentUtility::do_Substate_39_99_ClosingUserCalibManageDialog",
         &O::do_Substate_39_99_ClosingUserCalibManageDialog},
        LUMIVO_IU_SUBSTATE(41_UpdatingACCSettingTab),
        LUMIVO_IU_SUBSTATE(42_GettingAccessoryCalibFile),
        LUMIVO_IU_SUBSTATE(43_ValidatingAccessoryCalibFile),
        LUMIVO_IU_SUBSTATE(43_01_ShowingAccessoryCalibFileValidationFailed),
        LUMIVO_IU_SUBSTATE(44_SettingAccessoryCalibData),
        LUMIVO_IU_SUBSTATE(45_ConfirmingDeleteAccessoryCalibData),
        LUMIVO_IU_SUBSTATE(45_01_DeletingAccessoryCalibData),
        LUMIVO_IU_SUBSTATE(51_UpdatingSetupTab),
        LUMIVO_IU_SUBSTATE(61_CheckingForStoredDataForSave),
        LUMIVO_IU_SUBSTATE(62_GettingSaveFileName),
        LUMIVO_IU_SUBSTATE(63_SavingInstrumentDataAsCsv),
        LUMIVO_IU_SUBSTATE(71_GettingInstrumentDataAsTabSeparatedFormat),
        LUMIVO_IU_SUBSTATE(72_CopyingStringToClipboard),
        LUMIVO_IU_SUBSTATE(72_01_CheckingCopyToClipboardStatus),
        LUMIVO_IU_SUBSTATE(81_ShowingClearInstrumentDataConfirmation),
        LUMIVO_IU_SUBSTATE(82_ShowingClearInstrumentDataStatusInformation),
        LUMIVO_IU_SUBSTATE(90_Updating_MeasAngle_From_Hardware),
        LUMIVO_IU_SUBSTATE(91_ShowingCommunicationError),
        LUMIVO_IU_SUBSTATE(91_01_ShowingDisconnectingFromDevice),
        LUMIVO_IU_SUBSTATE(92_ShowingDeviceCommunicationFailure),
        LUMIVO_IU_SUBSTATE(93_ShowingDeviceHasNoData),
        LUMIVO_IU_SUBSTATE(XX_Exiting),
    }};
#undef LUMIVO_IU_SUBSTATE
    return table;
}

const char* OP_InstrumentUtility::LogName(int index)
{
    // An index outside the table gets the general name instead of reading past the array. Index 0
    // is inside it and yields the empty name of the start entry.
    if (index < 0 || index >= SubstateCount)
        return "OP_InstrumentUtility::process";
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_InstrumentUtility::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    // A local pointer is needed because handlers take it by reference and replace it, usually with
    // a continue action, while the caller's pointer is const.
    ActionPtr action = incoming;
    // False means the action has been dealt with here, so the current substate never sees it and
    // keeps its place.
    if (!HandleCommonAction(action))
        return;
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_InstrumentUtility::process");
}

// The timer and disconnection cases return false even when they change nothing, because no
// substate handles them. The start case returns true so that the same action goes on to the start
// substate.
bool OP_InstrumentUtility::HandleCommonAction(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_START_CURRENT_USE_CASE:
        // Whatever substate an earlier use stopped in is dropped here, so that a restart goes
        // through the whole initialisation again.
        substate = S00_Start;
        return true;
    case ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED:
        // The stage moves from 1 to 2 here and from 2 to 3 at the second threshold. A timer action
        // that arrives in another stage, for example after the export has ended or twice in a row,
        // therefore has no effect. Operation 0 is saving and 1 is copying.
        if (exportProgressStage == 1 && storedDataOperation != 3) {
            if (storedDataOperation == 0) {
                emit broadcast_UnsetCursor();
                emit broadcast_DisplayProgressDialog(App::ProgressBarType::StoredDataSave);
                App::ProgressBarData data;
                // Without a counter object the bar starts at 0 of 0 instead of dereferencing null.
                data.jobProgress = {saveProgress ? saveProgress->done : 0, saveProgress ? saveProgress->total : 0};
                emit broadcast_UpdateProgressBar(data);
                emit broadcast_SaveToCsvOngoing();
            } else if (storedDataOperation == 1) {
                emit broadcast_UnsetCursor();
                emit broadcast_DisplayProgressDialog(App::ProgressBarType::StoredDataCopy);
                App::ProgressBarData data;
                data.jobProgress = {copyProgress ? copyProgress->done : 0, copyProgress ? copyProgress->total : 0};
                emit broadcast_UpdateProgressBar(data);
                emit broadcast_CopyToClipboardOngoing();
            }
            exportProgressStage = 2;
        }
        return false;
    case ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED:
        // The bar is added to the dialog only if the first threshold has already opened that
        // dialog, which stage 2 records.
        if (exportProgressStage == 2 && storedDataOperation != 3) {
            if (storedDataOperation == 0)
                emit broadcast_ShowSaveProgressBarInDialog();
            else if (storedDataOperation == 1)
                emit broadcast_ShowCopyProgressBarInDialog();
            exportProgressStage = 3;
        }
        return false;
    // The instrument is gone, so dialogs are closed without asking about unapplied changes, and no
    // substate gets a chance to talk to the device.
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        emit broadcast_HideMessageBox();
        emit broadcast_HideFileSelectDialog();
        emit broadcast_CloseProgressDialog();
        emit broadcast_CloseChDataManagement();
        emit broadcast_CloseEditUserCalibration();
        emit broadcast_CloseInstrumentUtility();
        // The task is stopped before the use case is popped, so that it doesn't go on working for
        // an operation that has left the stack.
        if (IsProgressTaskRunning()) {
            emit broadcast_CloseProgressDialog();
            StopProgressTask();
        }
        // The disconnection action is handed over with the pop instead of being dropped here.
        PopUseCase(action);
        return false;
    default:
        return true;
    }
}

bool OP_InstrumentUtility::OnlyContinue(int index, const ActionPtr& action) const
{
    return SubstateRunner::OnlyContinue(LogName(index), action);
}

// Remembers the interrupted substate so that a Yes in substate 91 can run it again from its
// beginning. The failing call must have put its code in lastRetCode first, because substate 91
// reads it. Returns true so that callers can return the result directly.
bool OP_InstrumentUtility::ToCommunicationError(ActionPtr& action)
{
    lastSubstate = substate;
    substate = S91_ShowingCommunicationError;
    action = Continue();
    return true;
}

// Only emits the question and doesn't wait. The answer arrives later as a separate action, so the
// calling substate must stay current and handle the matching button actions.
void OP_InstrumentUtility::AskUser(const QString& message, const QString& title, App::UserDialogType type,
                                   App::UserDialogResponseConfig buttons, const QString& errorText,
                                   const QString& errorDetails)
{
    emit broadcast_WaitingForUserResponse(message, errorText, errorDetails, title, type, buttons);
}

// Shared by substates 91 and 92. The error text comes from lastRetCode and the details from the
// command log of the connected device, so both must still describe the failed call.
void OP_InstrumentUtility::AskRetryAfterCommunicationError()
{
    AskUser(MESSAGE_MSG_ERR_COMM_ERR_RETRY, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
            App::UserDialogResponseConfig::YesNo, CommonUtil::GetRetCodeMessage(lastRetCode.code),
            CommonUtil::GetComCommandLogText(appData->connectedDevice));
}

// Never returns null: without a connected device it points to one shared default profile, so
// callers can read the features without a check. The pointer refers to the device's own data and
// shouldn't be kept beyond a disconnection.
const App::DataProfile* OP_InstrumentUtility::Profile() const
{
    static const App::DataProfile none;
    return appData->connectedDevice ? &appData->connectedDevice->dataProfile : &none;
}

// The accessory selects the quantity and the number selects the unit system: 1 is metric and any
// other value takes the other unit. For example, illuminance with 1 gives lx and with 0 gives fcd,
// while another accessory with 1 gives cd/m2.
QString OP_InstrumentUtility::LuminanceUnitText(App::Accessory accessory, int luminanceUnit) const
{
    if (accessory == App::Accessory::Illuminance)
        return luminanceUnit == 1 ? MAIN_LBL_COMMON_UNIT_LX : MAIN_LBL_COMMON_UNIT_FCD;
    return luminanceUnit == 1 ? MAIN_LBL_COMMON_UNIT_CDM2 : MAIN_LBL_COMMON_UNIT_FL;
}

// Accepts the action that started the use case, then replaces it with a continue action, because
// the following substates go through OnlyContinue. New progress objects keep counts from an
// earlier use out of this one.
bool OP_InstrumentUtility::do_SubState_00_Start(ActionPtr& action)
{
    action = Continue();
    copyProgress = std::make_shared<ProgressCounts>();
    saveProgress = std::make_shared<ProgressCounts>();
    emit broadcast_InitInstrumentUtility();
    // The angle substate serves several callers, so its destination has to be set before entering
    // it. Here it leads on to the first tab.
    substateAfterAngleUpdate = S01_InitializingMeasSettingTab;
    substate = S90_Updating_MeasAngle_From_Hardware;
    return true;
}

bool OP_InstrumentUtility::do_SubState_90_Updating_MeasAngle_From_Hardware(ActionPtr& action)
{
    if (!OnlyContinue(S90_Updating_MeasAngle_From_Hardware, action))
        return false;
    // The destination stays stored in the member, so a retry through substate 91 still ends up
    // where the first caller wanted.
    const int next = substateAfterAngleUpdate;
    App::MeasConditions& instrument = appData->deviceMeasConditions;
    // The angle is read back only where the profile doesn't list angle control and the conditions
    // mark the angle as valid. Otherwise the known value stays and the flow moves on.
    if (!Profile()->supportedFeatures.measurementAngleControlling && instrument.angle.valid) {
        int angle = -1;
        const VQX::RetCode result = DeviceCommUtil::GetMeasAngleSettings(angle, appData->connectedDevice);
        // A device that doesn't offer this query isn't treated as an error: the stored angle and
        // lastRetCode stay as they were and the flow continues.
        if (!DeviceCommUtil::IsNotOffered(result)) {
            lastRetCode = result;
            if (DeviceCommUtil::IsFailed(result)) {
                DebugLogger::Log(Text("%1: Failed to get measurement angle settings!")
                                     .arg(Text(LogName(S90_Updating_MeasAngle_From_Hardware))),
                                 LogCategory::ErrorLog);
                action = Continue();
                // This very substate is stored, so that a Yes to the retry question reads the
                // angle again.
                lastSubstate = S90_Updating_MeasAngle_From_Hardware;
                substate = S91_ShowingCommunicationError;
                return true;
            }
            // The old value must be taken before both copies are overwritten. The signal goes out
            // only for a real change: 1 followed by 2 is announced, 1 followed by 1 is not.
            const int previous = measSettingInfo.angle.value;
            instrument.angle.value = angle;
            measSettingInfo.angle.value = angle;
            if (angle != previous)
                emit broadcast_UpdatedMeasAngle(static_cast<App::MeasAngle>(angle));
        }
    }
    substate = next;
    // Idle waits for a user request, so running it straight away with a continue action is
    // avoided. Any other destination runs at once.
    return next != S08_IdleState;
}

bool OP_InstrumentUtility::do_SubState_01_InitializingMeasSettingTab(ActionPtr& action)
{
    if (!OnlyContinue(S01_InitializingMeasSettingTab, action))
        return false;
    const auto& device = appData->connectedDevice;
    static const std::vector<App::UserCalChInfo> noChannels;
    // The static empty list stands in for the channels when no device is connected, so the options
    // can be built without a null check.
    measSupportedSettings = SettingsUtil::BuildMeasSettingOptions(
        *Profile(), appData->appSetupInfo.calcSettings, device ? device->userCalChannels : noChannels);
    emit broadcast_UpdatedSupportedMeasSettings(measSupportedSettings, appData->showUSBrightnessUnits);
    App::MeasConditions& instrument = appData->deviceMeasConditions;
    // Devices with volatile memory are asked for their current settings, others use the conditions
    // already held. Remote mode has to be switched on first, and if that fails the read is skipped
    // and the retry question follows.
    if (device && device->volatileMemory) {
        if (!SetRemoteMode(1) || !GetInstrumentMeasSettingInfoFromDevice(instrument))
            return ToCommunicationError(action);
    }
    // Whether the frequency and integration time apply depends on the sync and speed modes just
    // obtained. The flags are set before the copy below, so that the edited settings, the
    // instrument's conditions and the emitted values agree.
    instrument.frequency.valid = SettingsUtil::IsMode1(instrument.syncMode.value);
    instrument.integrationTimeUsec.valid = SettingsUtil::IsIntegrationTimeEditable(instrument.speedMode.value);
    measSettingInfo = instrument;
    emit broadcast_InitMeasSettingInfo(instrument);
    substate = S02_InitializingACCSettingTab;
    return true;
}

App::InstUtilitySupportedUserCalibSettings OP_InstrumentUtility::BuildSupportedUserCalibSettings() const
{
    App::InstUtilitySupportedUserCalibSettings settings;
    const App::UserCalibrationChannelInfo& info = Profile()->channelInfo.userCalibrationChannel;
    // Without channel support the caller gets default settings with an empty channel map.
    if (!info.supported)
        return settings;
    settings.channelMin = info.channelMin;
    settings.channelMax = info.channelMax;
    const auto copyRange = [](const App::IntervalRange& from, App::IntervalRange& to) {
        to.min = from.min;
        to.max = from.max;
        to.isMinIncluded = from.isMinIncluded;
        to.isMaxIncluded = from.isMaxIncluded;
    };
    copyRange(info.level, settings.level);
    copyRange(info.wave, settings.wave);
    // Both ends are included and the labels have at least two digits: a range of 1 to 3 gives 01,
    // 02 and 03. A maximum below the minimum gives no entries.
    for (int channel = info.channelMin; channel <= info.channelMax; ++channel)
        settings.channels[channel] = QString::asprintf("%02d", channel);
    return settings;
}

// Discards earlier edits and loaded data, then takes the channel names from the device. Without
// channel support or a device the names stay empty.
void OP_InstrumentUtility::InitUserCalibInfoFromDevice()
{
    userCalibInfo = App::InstrumentUtilityUserCalib{};
    if (Profile()->channelInfo.userCalibrationChannel.supported && appData->connectedDevice) {
        for (const App::UserCalChInfo& channel : appData->connectedDevice->userCalChannels)
            userCalibInfo.channelIds[channel.channelNo] = channel.id;
    }
    // The edited names start as a copy, so they differ from the device's names only after an edit.
    // This must follow the loop above, or the copy would be empty.
    userCalibInfo.editedChannelIds = userCalibInfo.channelIds;
    pendingUserCalibChannelNo = userCalibInfo.selectedChannel;
    isUserCalibDataLoaded = false;
    hasUnregisteredUserCalibData = false; // nothing edited in an earlier use survives a start
}

bool OP_InstrumentUtility::do_SubState_03_InitializingUserCalibTab(ActionPtr& action)
{
    if (!OnlyContinue(S03_InitializingUserCalibTab, action))
        return false;
    supportedUserCalibSettings = BuildSupportedUserCalibSettings();
    emit broadcast_UpdatedSupportedUserCalibSettings(supportedUserCalibSettings);
    InitUserCalibInfoFromDevice();
    emit broadcast_UpdatedUserCalibInfo(userCalibInfo);
    const App::RgbColor& rgb = appData->appSetupInfo.colorWindowRgb;
    emit broadcast_UpdateUserCalibColorWindowButtonColor(QColor(rgb.red, rgb.green, rgb.blue, 255));
    substate = S04_InitializingSetupTab;
    return true;
}

bool OP_InstrumentUtility::do_SubState_04_InitializingSetupTab(ActionPtr& action)
{
    // The supported settings are emitted before the device is read, so a failed read followed by a
    // retry emits them again.
    if (!OnlyContinue(S04_InitializingSetupTab, action))
        return false;
    emit broadcast_UpdatedSupportedSetupSettings(SupportedSetupSettings(*Profile()));
    if (!GetInstrumentSetupInfoFromDevice())
        return ToCommunicationError(action);
    emit broadcast_UpdatedSetupInfo(deviceSetupInfo);
    substate = S05_InitializingDataUtilityTab;
    return true;
}

bool OP_InstrumentUtility::do_SubState_05_InitializingDataUtilityTab(ActionPtr& action)
{
    if (!OnlyContinue(S05_InitializingDataUtilityTab, action))
        return false;
    const App::CalcSettings calc = appData->appSetupInfo.calcSettings;
    const int cmfIndex = calc.selectedCmfIndex;
    // A selection index may be negative or past the end of its list. Both bounds are checked
    // before indexing, and the tab then shows the no-data text. The white point below follows the
    // same rule.
    const QString cmf = cmfIndex >= 0 && cmfIndex < static_cast<int>(calc.cmfList.size())
                            ? ColorCalcUtil::GetCmfTypeName(static_cast<int>(calc.cmfList[cmfIndex].standard),
                                                            calc.cmfList)
                            : noDataText;
    const int whiteIndex = calc.selectedWhitePointIndex;
    const QString whitePoint =
        whiteIndex >= 0 && whiteIndex < static_cast<int>(calc.whitePointList.size())
            ? WhitePointUtil::GetTypeName(static_cast<int>(calc.whitePointList[whiteIndex].type))
            : noDataText;
    const QString unit = LuminanceUnitText(deviceAccSettingInfo.selectedAccessory,
                                           appData->deviceMeasConditions.luminanceUnit.value);
    emit broadcast_UpdatedDataUtilityInfo(cmf, whitePoint, unit);
    substate = S06_InitializingInfoTab;
    return true;
}

bool OP_InstrumentUtility::do_SubState_06_InitializingInfoTab(ActionPtr& action)
{
    if (!OnlyContinue(S06_InitializingInfoTab, action))
        return false;
    emit broadcast_UpdatedDeviceInfo(appData->connectedDevice);
    substate = S07_ShowingInstrumentUtility;
    return true;
}

// The window opens after the tab data has been sent out, so it appears already filled. False
// leaves the idle substate waiting for the user.
bool OP_InstrumentUtility::do_SubState_07_ShowingInstrumentUtility(ActionPtr& action)
{
    if (!OnlyContinue(S07_ShowingInstrumentUtility, action))
        return false;
    emit broadcast_OpenInstrumentUtility();
    substate = S08_IdleState;
    return false;
}

bool OP_InstrumentUtility::do_SubState_10_PreparingClosingInstrumentUtility(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Any unapplied change, including user calibration data not yet registered, brings up the
        // question and keeps this substate current until the answer. Without changes the code
        // falls through and acts as if the user had said Yes.
        if (IsMeasSettingChanged() || IsACCSettingChanged() || IsSetupChanged() || hasUnregisteredUserCalibData) {
            AskUser(MESSAGE_MSG_INF_CLOSE_WITHOUT_APPLYING_CHANGE, MESSAGE_TITLE_CONFIRMATION,
                    App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
            emit broadcast_EnableInstrumentUtilitySettingUi(false);
            return false;
        }
        [[fallthrough]];
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        substate = S09_03_RestoringAppSettingsToInstrument;
        // The action may still be the Yes button here, which the next substate shouldn't receive.
        action = Continue();
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S10_PreparingClosingInstrumentUtility), action);
        return false;
    }
}

// The controls are enabled again because the closing question may have disabled them, and a later
// opening would otherwise find them so. False ends the run, since the use case has been popped.
bool OP_InstrumentUtility::do_SubState_XX_Exiting(ActionPtr& action)
{
    if (!OnlyContinue(SXX_Exiting, action))
        return false;
    emit broadcast_EnableInstrumentUtilitySettingUi(true);
    emit broadcast_CloseInstrumentUtility();
    PopUseCase();
    actionCreator->SystemColorWindowForceClose();
    return false;
}

// Nothing is read from the device here, and the next user action is handled by the idle substate.
bool OP_InstrumentUtility::do_SubState_31_UpdatingUserCalibTab(ActionPtr& action)
{
    if (!OnlyContinue(S31_UpdatingUserCalibTab, action))
        return false;
    substate = S08_IdleState;
    return false;
}

bool OP_InstrumentUtility::do_SubState_51_UpdatingSetupTab(ActionPtr& action)
{
    if (!OnlyContinue(S51_UpdatingSetupTab, action))
        return false;
    // Reads the setup again instead of using the stored copy, so the tab shows what the device
    // holds now. A retry after a failure repeats this read.
    if (!GetInstrumentSetupInfoFromDevice())
        return ToCommunicationError(action);
    emit broadcast_UpdatedSetupInfo(deviceSetupInfo);
    substate = S08_IdleState;
    return false;
}

bool OP_InstrumentUtility::do_SubState_91_ShowingCommunicationError(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Code 1000 gets no retry question: the window closes and the use case is popped with an
        // ESC action in place of the continue action.
        if (lastRetCode.code == 1000) {
            emit broadcast_CloseInstrumentUtility();
            action = flux_qt::Action::Create(ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON);
            PopUseCase(action);
            return false;
        }
        AskRetryAfterCommunicationError();
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The controls were disabled along with the question and must come back before the
        // interrupted substate runs again. That substate expects a continue action, not the Yes
        // button.
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        action = Continue();
        substate = lastSubstate;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        actionCreator->SystemColorWindowForceClose();
        // Declining the retry gives up the connection, after one more message that the user has to
        // confirm.
        action = Continue();
        substate = S91_01_ShowingDisconnectingFromDevice;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(S91_ShowingCommunicationError), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_91_01_ShowingDisconnectingFromDevice(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        AskUser(MESSAGE_MSG_DISCONNECT_INVALID_MEAS_COND, MESSAGE_TITLE_COMMUNICATION_ERROR,
                App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        emit broadcast_CloseChDataManagement();
        emit broadcast_CloseInstrumentUtility();
        // Resets the index before the switch to the disconnect use case, so no error substate is
        // left current.
        substate = S00_Start;
        SwitchUseCase(UseCaseType::Disconnect);
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(S91_01_ShowingDisconnectingFromDevice), action);
        return false;
    }
}

// Unlike substate 91, a retry here doesn't return to the interrupted substate but starts the whole
// stored-data operation again: 0 saves, 1 copies and 2 clears, the last beginning with its
// confirmation. Any other value goes back to idle.
bool OP_InstrumentUtility::do_SubState_92_ShowingDeviceCommunicationFailure(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        AskRetryAfterCommunicationError();
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        action = Continue();
        switch (storedDataOperation) {
        case 0:
            substate = S61_CheckingForStoredDataForSave;
            return true;
        case 1:
            substate = S71_GettingInstrumentDataAsTabSeparatedFormat;
            return true;
        case 2:
            substate = S81_ShowingClearInstrumentDataConfirmation;
            return true;
        default:
            return BackToIdleEnabled();
        }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        action = Continue();
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S92_ShowingDeviceCommunicationFailure), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_93_ShowingDeviceHasNoData(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        // Uses the same numbering as substate 92, with every value other than 0 and 1 getting the
        // message about clearing.
        const QString message = storedDataOperation == 0   ? MESSAGE_MSG_INFO_NO_DATA_TO_SAVE
                                : storedDataOperation == 1 ? MESSAGE_MSG_INFO_NO_DATA_TO_COPY
                                                           : MESSAGE_MSG_INFO_NO_DATA_TO_CLEAR;
        // The controls stay disabled until OK is pressed, when BackToIdleEnabled leads back to
        // idle. Any other action is logged and leaves the message waiting.
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        AskUser(message, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information,
                App::UserDialogResponseConfig::Ok);
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        action = Continue();
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S93_ShowingDeviceHasNoData), action);
        return false;
    }
}
