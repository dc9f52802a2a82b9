#pragma once

#include "app/records/ExportRecords.h"
#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "common/TableFormatJob.h"
#include "config/IMeasConditionsConfig.h"
#include "operations/StoredDataTable.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QColor>
#include <QFuture>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// Use case 10, the operation behind the Instrument Utility dialog. It reads the connected
// instrument's measurement settings, accessories, user calibration, set-up, stored-data texts and
// identity into edited models when it starts, edits them from the dialog's actions in its idle
// state and writes them back on Apply. A failed instrument call offers a retry of the step that
// failed; declining disconnects the instrument.
//
// One class in several sources, one per feature group: OP_InstrumentUtility.cpp (frame, start,
// close, communication errors), ...Progress.cpp (progress tasks), ...Settings.cpp (measurement
// settings and set-up), ...Idle.cpp (idle state), and one file per later feature group.
class OP_InstrumentUtility : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_InstrumentUtility(std::shared_ptr<App::ApplicationData> appData,
                         std::shared_ptr<IActionCreator> actionCreator,
                         std::shared_ptr<IMeasConditionsConfig> measConditionsConfig);
    ~OP_InstrumentUtility() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // Pauses of the progress tasks and the threshold of task B; tests shorten the pauses.
    int progressUpdateIntervalMs = 100;
    int clearDataFirstPauseMs = 3000;  // busy cursor only
    int clearDataSecondPauseMs = 7000; // progress window without its bar
    double clearDataProgressTotalSec = 10.0;
    double progressDialogThresholdSec = 3.0;

    // Whether a progress task is running (for tests and for the operation's own bookkeeping).
    bool IsProgressTaskRunning() const;

signals:
    void broadcast_InitInstrumentUtility();
    void broadcast_OpenInstrumentUtility();
    void broadcast_CloseInstrumentUtility();
    void broadcast_InitMeasSettingInfo(const App::MeasConditions& measSettingInfo);
    void broadcast_UpdatedMeasSettingInfo(const App::MeasConditions& measSettingInfo);
    void broadcast_UpdatedACCSettingInfo(const App::InstrumentUtilityACCSetting& accSettingInfo);
    void broadcast_UpdatedUserCalibInfo(const App::InstrumentUtilityUserCalib& userCalibInfo);
    void broadcast_UpdatedSetupInfo(const App::InstrumentUtilitySetup& setupInfo);
    void broadcast_UpdatedDataUtilityInfo(QString cmf, QString whitePoint, QString luminanceUnit);
    void broadcast_UpdateDataUtilityLuminanceUnit(QString luminanceUnit);
    void broadcast_UpdatedDeviceInfo(std::shared_ptr<App::DeviceInfo> deviceInfo);
    void broadcast_UpdatedSupportedMeasSettings(App::MeasureSupportedSettings measSupportedSettings,
                                                bool showUSBrightnessUnits);
    void broadcast_UpdatedSupportedACCSettings(App::InstUtilitySupportedACCSettings supportedSettings);
    void broadcast_UpdatedSupportedUserCalibSettings(
                                                     App::InstUtilitySupportedUserCalibSettings supportedSettings);
    void broadcast_UpdatedSupportedSetupSettings(App::InstUtilitySupportedSetupSettings supportedSettings);
    void broadcast_UpdatedScanResult(double frequency);
    void broadcast_UpdatedMeasAngle(App::MeasAngle angle);
    void broadcast_UpdatedSelectedAccessory(App::Accessory selectedAccessory);
    void broadcast_UpdatedUnappliedACCCalibrationData(App::Accessory accessory, QString idStr,
                                                      QString serialNoStr, bool hasChanged,
                                                      bool isCalibDataLoaded);
    void broadcast_UpdatedApplyStatusEnable(bool isEnabled);
    void broadcast_UpdatedBacklightAtMeasEnable(bool isEnabled);
    void broadcast_UpdatedUserCalibChannelList(std::map<int,QString> deviceChannelIDs);
    void broadcast_UpdateInstUtilMeasSettingUserCalCmb(std::vector<App::UserCalChInfo> chIDs,
                                                       int selectedChNo);
    void broadcast_UpdatedAppMeasSettingUserCalChannel(int channelNo);
    void broadcast_UpdatedUserCalibSelectedChannel(int channelNo);
    void broadcast_CancelUpdateUserCalibSelectedChannel();
    void broadcast_LoadedUserCalib(App::UserCalData data);
    void broadcast_UpdatedSelectedChannelID(QString validatedID);
    void broadcast_UserCalibMeasureResults(App::UserCalData data);
    void broadcast_UpdateUserCalibColorWindowButtonColor(QColor color);
    void broadcast_ColorWindowUpdateParent();
    void broadcast_ColorWindowUpdateCloseButtonEnabled(bool isEnabled);
    void broadcast_OpenChDataManagement(std::map<int,QString> deviceChannelIDs);
    void broadcast_CloseChDataManagement();
    void broadcast_EnableChDataManagementUi(bool isEnabled);
    void broadcast_UpdateChDataManagementDisplayedSettings(App::InstrumentUtilityUserCalib userCalibSettings);
    void broadcast_ChDataManagementApplyFinished(std::map<int,QString> deviceChannelIDs);
    void broadcast_OpenEditUserCalibration(bool isChannelEmpty);
    void broadcast_CloseEditUserCalibration();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_HideMessageBox();
    void broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                        QString dialogTitle, QString filter,
                                        App::FileSelectRequestCode requestCode);
    void broadcast_RequestForCopyStringToClipboard(QString textToCopy);
    void broadcast_RequestSaveStringToCsv(App::ExportText textToSave, QString defaultFileName);
    void broadcast_EnableInstrumentUtilitySettingUi(bool enable);
    void broadcast_CommunicationToInstrumentOngoing(bool showBar);
    void broadcast_HideFileSelectDialog();
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_SaveToCsvOngoing();
    void broadcast_CopyToClipboardOngoing();
    void broadcast_CloseProgressDialog();
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    void broadcast_ShowSaveProgressBarInDialog();
    void broadcast_ShowCopyProgressBarInDialog();
    void broadcast_ShowClearDataProgressBarInDialog();
    void broadcast_UpdateDeviceLabelInMainWindow(std::shared_ptr<App::DeviceInfo> currentDevice);
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();


private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_InstrumentUtility>;
    friend struct OP_InstrumentUtilityProbe; // tests reach the helpers through it

public:
    // The Setup tab's options for an instrument of `profile`, labelled in the current language.
    static App::InstUtilitySupportedSetupSettings SupportedSetupSettings(const App::DataProfile& profile);

    // Substate indices, in table order.
    enum SubstateIndex : int {
        S00_Start = 0,
        S01_InitializingMeasSettingTab,
        S02_InitializingACCSettingTab,
        S03_InitializingUserCalibTab,
        S04_InitializingSetupTab,
        S05_InitializingDataUtilityTab,
        S06_InitializingInfoTab,
        S07_ShowingInstrumentUtility,
        S08_IdleState,
        S09_00_InitializingApply,
        S09_01_ValidatingSettings,
        S09_01_01_ShowingUIValidationFailed,
        S09_01_02_ConfirmingWriteMeasSettingToInstrument,
        S09_01_03_CheckingListDataUpdateRequired,
        S09_02_01_ApplyingSettingChanges,
        S09_02_02_WritingInstMeasCondLogFile,
        S09_02_03_ShowingInstMeasCondLogFileWriteFailed,
        S09_03_RestoringAppSettingsToInstrument,
        S09_04_UpdatingListDataSetting,
        S09_05_WaitingForClearList,
        S09_06_UpdatingDeviceLabelInMainWindow,
        S09_07_WaitingForReflectingMeasCondition,
        S10_PreparingClosingInstrumentUtility,
        S21_UpdatingMeasSettingTab,
        S22_RunningSyncScan,
        S22_01_WaitingForSyncScanResult,
        S23_00_ShowingConfirmReadApplicationSettings,
        S23_01_ReadingApplicationSettings,
        S23_01_01_ShowingCannotUnsupportedCmf,
        S31_UpdatingUserCalibTab,
        S32_ConfirmingUserCalibDeleteLoadedData,
        S32_01_ConfirmingUserCalibOverwrite,
        S32_02_ConfirmingUserCalibDeleteLoadedDataToOpenChManagementDialog,
        S33_GettingUserCalibFromFile,
        S34_ValidatingUserCalibFile,
        S34_01_ShowingUserCalibFileValidationFailed,
        S35_GettingUserCalibFromInst,
        S36_ShowingMessageInvalidUserCalibID,
        S37_UserCalibMeasurement,
        S37_01_WaitingForUserCalibMeasurementResult,
        S37_02_ShowingMessageUserCalibOutOfRange,
        S38_RegisteringUserCalibToInstrument,
        S38_01_SavingUserCalibFile,
        S39_ShowingUserCalibManageDialog,
        S39_01_UserCalibManageLoadFromFile,
        S39_02_UserCalibManageDeleteFromDevice,
        S39_03_UserCalibManageBackUpToPc,
        S39_04_UserCalibManageShowingMessageInvalidUserCalibID,
        S39_98_ApplyingUserCalibManageDialogChanges,
        S39_99_ClosingUserCalibManageDialog,
        S41_UpdatingACCSettingTab,
        S42_GettingAccessoryCalibFile,
        S43_ValidatingAccessoryCalibFile,
        S43_01_ShowingAccessoryCalibFileValidationFailed,
        S44_SettingAccessoryCalibData,
        S45_ConfirmingDeleteAccessoryCalibData,
        S45_01_DeletingAccessoryCalibData,
        S51_UpdatingSetupTab,
        S61_CheckingForStoredDataForSave,
        S62_GettingSaveFileName,
        S63_SavingInstrumentDataAsCsv,
        S71_GettingInstrumentDataAsTabSeparatedFormat,
        S72_CopyingStringToClipboard,
        S72_01_CheckingCopyToClipboardStatus,
        S81_ShowingClearInstrumentDataConfirmation,
        S82_ShowingClearInstrumentDataStatusInformation,
        S90_Updating_MeasAngle_From_Hardware,
        S91_ShowingCommunicationError,
        S91_01_ShowingDisconnectingFromDevice,
        S92_ShowingDeviceCommunicationFailure,
        S93_ShowingDeviceHasNoData,
        SXX_Exiting,
        SubstateCount
    };

    // The log name of a substate ("OP_InstrumentUtility::do_SubState_..."); empty for index 0.
    static const char* LogName(int index);
    int CurrentSubstate() const { return substate; }

private:
    static std::span<const Substate> Substates();

    bool HandleCommonAction(ActionPtr& action);

    // Frame (OP_InstrumentUtility.cpp).
    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_InitializingMeasSettingTab(ActionPtr& action);
    bool do_SubState_03_InitializingUserCalibTab(ActionPtr& action);
    bool do_SubState_04_InitializingSetupTab(ActionPtr& action);
    bool do_SubState_05_InitializingDataUtilityTab(ActionPtr& action);
    bool do_SubState_06_InitializingInfoTab(ActionPtr& action);
    bool do_SubState_07_ShowingInstrumentUtility(ActionPtr& action);
    bool do_SubState_10_PreparingClosingInstrumentUtility(ActionPtr& action);
    bool do_SubState_31_UpdatingUserCalibTab(ActionPtr& action);
    bool do_SubState_51_UpdatingSetupTab(ActionPtr& action);
    bool do_SubState_90_Updating_MeasAngle_From_Hardware(ActionPtr& action);
    bool do_SubState_91_ShowingCommunicationError(ActionPtr& action);
    bool do_SubState_91_01_ShowingDisconnectingFromDevice(ActionPtr& action);
    bool do_SubState_92_ShowingDeviceCommunicationFailure(ActionPtr& action);
    bool do_SubState_93_ShowingDeviceHasNoData(ActionPtr& action);
    bool do_SubState_XX_Exiting(ActionPtr& action);

    // Idle state (OP_InstrumentUtilityIdle.cpp).
    bool do_SubState_08_IdleState(ActionPtr& action);

    // Apply (OP_InstrumentUtilityApply.cpp).
    bool do_SubState_09_00_InitializingApply(ActionPtr& action);
    bool do_SubState_09_01_ValidatingSettings(ActionPtr& action);
    bool do_SubState_09_01_01_ShowingUIValidationFailed(ActionPtr& action);
    bool do_SubState_09_01_02_ConfirmingWriteMeasSettingToInstrument(ActionPtr& action);
    bool do_SubState_09_01_03_CheckingListDataUpdateRequired(ActionPtr& action);
    bool do_SubState_09_02_01_ApplyingSettingChanges(ActionPtr& action);
    bool do_SubState_09_02_02_WritingInstMeasCondLogFile(ActionPtr& action);
    bool do_SubState_09_02_03_ShowingInstMeasCondLogFileWriteFailed(ActionPtr& action);
    bool do_SubState_09_03_RestoringAppSettingsToInstrument(ActionPtr& action);
    bool do_SubState_09_04_UpdatingListDataSetting(ActionPtr& action);
    bool do_SubState_09_05_WaitingForClearList(ActionPtr& action);
    bool do_SubState_09_06_UpdatingDeviceLabelInMainWindow(ActionPtr& action);
    bool do_SubState_09_07_WaitingForReflectingMeasCondition(ActionPtr& action);
    bool IsVolatileInstrument() const;
    // The seconds the accessory writes of an Apply take, for the progress dialog.
    double EstimateApplySeconds(int changedCalibrations) const;
    void AskDuringApply(const QString& message, const QString& title, App::UserDialogType type,
                        App::UserDialogResponseConfig buttons);
    bool BackToIdleEnabled(); // enables the dialog and returns to the idle state
    bool FinishApplyInIdle(); // with the Apply status
    QString validationMessage; // of the last failed check before writing

    // Meas Setting tab (OP_InstrumentUtilityMeasTab.cpp).
    bool do_SubState_21_UpdatingMeasSettingTab(ActionPtr& action);
    bool do_SubState_22_RunningSyncScan(ActionPtr& action);
    bool do_SubState_22_01_WaitingForSyncScanResult(ActionPtr& action);
    bool do_SubState_23_00_ShowingConfirmReadApplicationSettings(ActionPtr& action);
    bool do_SubState_23_01_ReadingApplicationSettings(ActionPtr& action);
    bool do_SubState_23_01_01_ShowingCannotUnsupportedCmf(ActionPtr& action);

    // User calibration (OP_InstrumentUtilityUserCalib.cpp).
    bool do_SubState_32_ConfirmingUserCalibDeleteLoadedData(ActionPtr& action);
    bool do_SubState_32_01_ConfirmingUserCalibOverwrite(ActionPtr& action);
    bool do_SubState_32_02_ConfirmingUserCalibDeleteLoadedDataToOpenChManagementDialog(ActionPtr& action);
    bool do_SubState_33_GettingUserCalibFromFile(ActionPtr& action);
    bool do_SubState_34_ValidatingUserCalibFile(ActionPtr& action);
    bool do_SubState_34_01_ShowingUserCalibFileValidationFailed(ActionPtr& action);
    bool do_SubState_35_GettingUserCalibFromInst(ActionPtr& action);
    bool do_SubState_36_ShowingMessageInvalidUserCalibID(ActionPtr& action);
    bool do_SubState_37_UserCalibMeasurement(ActionPtr& action);
    bool do_SubState_37_01_WaitingForUserCalibMeasurementResult(ActionPtr& action);
    bool do_SubState_37_02_ShowingMessageUserCalibOutOfRange(ActionPtr& action);
    bool do_SubState_38_RegisteringUserCalibToInstrument(ActionPtr& action);
    bool do_SubState_38_01_SavingUserCalibFile(ActionPtr& action);
    bool do_SubState_39_ShowingUserCalibManageDialog(ActionPtr& action);
    bool do_SubState_39_01_UserCalibManageLoadFromFile(ActionPtr& action);
    bool do_SubState_39_02_UserCalibManageDeleteFromDevice(ActionPtr& action);
    bool do_SubState_39_03_UserCalibManageBackUpToPc(ActionPtr& action);
    bool do_SubState_39_04_UserCalibManageShowingMessageInvalidUserCalibID(ActionPtr& action);
    bool do_SubState_39_98_ApplyingUserCalibManageDialogChanges(ActionPtr& action);
    bool do_Substate_39_99_ClosingUserCalibManageDialog(ActionPtr& action);
    // Enables the management dialog and returns to 39.
    bool BackToManagementDialog();
    // The tab's data from a file or the instrument: shown, flagged loaded and unregistered; idle.
    // `source` names the target in messages: the file's name, or the channel it was read from.
    bool TargetLoaded(App::UserCalData data, const QString& source);
    // A notice with [OK] that disables the dialog while shown (before or after asking), then back
    // to the idle state with the dialog enabled.
    bool NoticeThenIdle(int index, ActionPtr& action, const QString& message, const QString& title,
                        App::UserDialogType type, bool disableFirst = true, const QString& details = QString());
    // "<substate>: unhandled file request code: <code>" (WarningLog).
    static void LogUnhandledFileRequestCode(int index, App::FileSelectRequestCode code);
    // Takes the instrument's user-calibration channel out of use for the measurement, or puts the
    // application's back; false after a failure that goes to 91.
    bool SetUserCalibChannelForMeasurement(bool restore, int index);
    // Evaluates the measured spectrum against the rows of the tab's data; true when a Level
    // coefficient is out of range. Counts other than 401 leave the data unchanged, unregistrable.
    bool EvaluateUserCalibMeasurement();
    double EstimateUserCalibRegisterSec() const;
    // The channel-management dialog's pending changes, over channels 1 to the highest.
    struct ChannelChangeCounts {
        int registrations = 0;
        int deletions = 0;
        int idChanges = 0;
    };
    ChannelChangeCounts CountChannelChanges() const;
    // Seconds for the progress dialog, or nothing when the busy cursor alone is shown.
    std::optional<double> EstimateChannelChangesSec(const ChannelChangeCounts& counts) const;
    // Writes the pending changes channel by channel; false at the first failure (logged).
    bool WriteChannelChanges();
    // Reads one channel with the progress dialog or the busy cursor shown meanwhile.
    bool ReadUserCalibChannelShowingProgress(int channelNo, App::UserCalData& out);
    // Parses a user-calibration file with the instrument's limits into a fresh record.
    // On failure `refusal` holds the box's details: the file, the line and the reason.
    bool ParseUserCalibFile(const QString& path, App::UserCalData& out, QString& refusal) const;
    // Saves and, on failure, shows the error; false then (the caller waits for OK).
    bool SaveUserCalibFileOrReport(App::UserCalData& data, const QString& path);
    // The path of the decimal copy a Register as decimal writes besides `path`; empty when the
    // chosen file is decimal itself.
    static QString DecimalCopyPath(const QString& path);

    // User calibration data and instrument access (OP_InstrumentUtilityUserCalibData.cpp).
    void ShowOpenUserCalibFileDialog(bool withReferenceFiles);
    void ShowSaveUserCalibFileDialog(const QString& prefix);
    // Fills the empty header fields into `data`, then writes it through the ".tmp" sibling:
    // decimal when the path ends with ".ucfd" (any case), else hexadecimal. False (logged) when
    // the file could not be written; the previous file is then untouched.
    bool SaveUserCalibFile(App::UserCalData& data, const QString& path, SafeFileWriter::Error* error = nullptr);
    bool GetUserCalibDataFromDevice(int channelNo, App::UserCalData& out);
    bool SetUserCalibDataToDevice(int channelNo, const App::UserCalData& data);
    bool UpdateUserCalibChannelInfo();

    // Accessories (OP_InstrumentUtilityAccessory.cpp).
    bool do_SubState_02_InitializingACCSettingTab(ActionPtr& action);
    bool do_SubState_41_UpdatingACCSettingTab(ActionPtr& action);
    bool do_SubState_42_GettingAccessoryCalibFile(ActionPtr& action);
    bool do_SubState_43_ValidatingAccessoryCalibFile(ActionPtr& action);
    bool do_SubState_43_01_ShowingAccessoryCalibFileValidationFailed(ActionPtr& action);
    bool do_SubState_44_SettingAccessoryCalibData(ActionPtr& action);
    bool do_SubState_45_ConfirmingDeleteAccessoryCalibData(ActionPtr& action);
    bool do_SubState_45_01_DeletingAccessoryCalibData(ActionPtr& action);
    bool IsACCSettingChanged() const;
    // An accessory without calibration files in a file or delete flow: logged, back to idle.
    bool RejectAccessory(int index, App::Accessory accessory);

    // Accessory records, reading and write-back (OP_InstrumentUtilityAccessoryData.cpp). A slot
    // (App::AccessorySettingsPayload) is loaded when its `accessory` is not None.
    App::InstUtilitySupportedACCSettings MakeSupportedACCSettings() const;
    bool GetACCSettingInfoFromDevice();
    bool GetSelectedAccessoryInfoFromDevice(const std::shared_ptr<App::DeviceInfo>& device);
    bool GetExternalNdFiltersFromDevice(const std::shared_ptr<App::DeviceInfo>& device);
    bool GetExternalNdFilterInfoFromDevice(QString& id, QString& serialNo, int channel,
                                           const std::shared_ptr<App::DeviceInfo>& device);
    bool GetCloseupLensInfoFromDevice(const std::shared_ptr<App::DeviceInfo>& device);
    void GetOptionalAttachmentsFromDevice(const std::shared_ptr<App::DeviceInfo>& device);
    bool GetOptionalAttachmentInfoFromDevice(QString& id, QString& serialNo, int channel,
                                             const std::shared_ptr<App::DeviceInfo>& device);
    // The identity of an accessory channel from its ID read; without the ID interface, blank
    // identities when `probe` finds calibration data. False after a logged failure.
    bool ReadAccessoryIdentity(const VQX::RetCode& idRead, const QString& text,
                               const std::function<VQX::RetCode()>& probe, const char* routine,
                               const char* probeFailure, const char* idFailure, QString& id, QString& serialNo);
    // Splits an instrument channel ID text into serial number (first characters) and ID (the rest).
    void SplitAccessoryChannelId(const QString& text, QString& id, QString& serialNo) const;
    QString MakeAccessoryChannelId(const QString& id, const QString& serialNo) const;
    static App::AccessoryCalibData GetAccessoryCalibData(App::Accessory accessory,
                                                         const App::InstrumentUtilityACCSetting& setting,
                                                         int pupil);
    static void ClearAccessoryCalibData(App::AccessoryCalibData& data);
    void BroadcastUnappliedACCCalibrationData(App::Accessory accessory);
    bool SetInstrumentACCSettingInfoToDevice();
    bool SetAccessorySelectedStateToDevice(App::Accessory accessory, int pupil, bool selected,
                                           const std::shared_ptr<App::DeviceInfo>& device);
    bool SetExternalNdFilterIDToDevice(const QString& id, const QString& serialNo, int channel,
                                       const std::shared_ptr<App::DeviceInfo>& device);
    bool SetCloseupLensIDToDevice(const QString& id, const QString& serialNo,
                                  const std::shared_ptr<App::DeviceInfo>& device);
    bool SetOptionalAttachmentIDToDevice(const QString& id, const QString& serialNo, int channel,
                                         const std::shared_ptr<App::DeviceInfo>& device);
    bool SetExternalNdFilterCalibrationToDevice(const std::map<double, App::AccessoryCalibRow>& rows, int channel,
                                                const std::shared_ptr<App::DeviceInfo>& device);
    bool SetCloseupLensCalibrationToDevice(const std::map<double, App::AccessoryCalibRow>& rows,
                                           const std::shared_ptr<App::DeviceInfo>& device);
    bool DeleteExternalNdFilterCalibrationToDevice(int channel, const std::shared_ptr<App::DeviceInfo>& device);
    bool DeleteCloseupLensCalibrationToDevice(const std::shared_ptr<App::DeviceInfo>& device);
    void UpdateAppAccessoryState();
    bool IsNd10CalibChanged() const;
    bool IsNd100CalibChanged() const;
    bool IsCloseupCalibChanged() const;
    int CountChangedAccessoryCalibrations() const;

    // Stored data (OP_InstrumentUtilityStoredData.cpp).
    bool do_SubState_61_CheckingForStoredDataForSave(ActionPtr& action);
    bool do_SubState_62_GettingSaveFileName(ActionPtr& action);
    bool do_SubState_63_SavingInstrumentDataAsCsv(ActionPtr& action);
    bool do_SubState_71_GettingInstrumentDataAsTabSeparatedFormat(ActionPtr& action);
    bool do_SubState_72_CopyingStringToClipboard(ActionPtr& action);
    bool do_SubState_72_01_CheckingCopyToClipboardStatus(ActionPtr& action);
    bool do_SubState_81_ShowingClearInstrumentDataConfirmation(ActionPtr& action);
    bool do_SubState_82_ShowingClearInstrumentDataStatusInformation(ActionPtr& action);
    using DeviceStoredData = StoredDataTable::DeviceStoredData;
    void InitStoredDataColumns();
    CommonUtil::CellList MakeStoredDataHeaderCells();
    CommonUtil::CellList MakeStoredDataCells(const StoredDataTable::StoredDataList& records);
    // 0 a read failed, 1 the memory is empty, 2 it holds data.
    int CheckStoredDataOnDevice();
    bool GetAllStoredDataFromDevice(StoredDataTable::StoredDataList& records);
    bool AcquireAdditionalInfoFromDevice();
    enum class SlotRead { Empty, Stored, Failed };
    SlotRead ReadStoredSlot(int slot, VQX::MeasurementResult& result);
    // After a failed read or delete: code 1000 has closed the dialog and popped the use case.
    bool EndedByInstrument() const { return lastRetCode.code == 1000; }
    // Closes the dialog and hands the instrument's escape key to the use case below.
    void CloseAsAfterInstrumentEsc();
    struct ProgressCounts;
    void StartExportProgress(int operation);
    void StopExportProgress();
    void UpdateExportProgressBar(const std::shared_ptr<ProgressCounts>& progress);
    void KeepExportProgress(const ActionPtr& action, std::shared_ptr<ProgressCounts>& progress);

    // Frame helpers.
    // The communication-error path: remember the failed substate, go to 91.
    bool ToCommunicationError(ActionPtr& action);
    bool OnlyContinue(int index, const ActionPtr& action) const;
    void AskUser(const QString& message, const QString& title, App::UserDialogType type,
                 App::UserDialogResponseConfig buttons, const QString& errorText = {},
                 const QString& errorDetails = {});
    void AskRetryAfterCommunicationError();
    QString LuminanceUnitText(App::Accessory accessory, int luminanceUnit) const;
    App::InstUtilitySupportedUserCalibSettings BuildSupportedUserCalibSettings() const;
    void InitUserCalibInfoFromDevice();
    const App::DataProfile* Profile() const;

    // Idle helpers (OP_InstrumentUtilityIdle.cpp).
    void UpdateApplyStatus();
    void SetSyncFrequencyFromText(const QString& text);
    bool SetClampedSyncFrequency(double value, int syncMode, App::MeasConditions& settings) const;
    void SetIntegrationTimeFromText(const QString& text);
    void AdjustBuiltInNdToSpeedMode();

    // Measurement settings and set-up (OP_InstrumentUtilitySettings.cpp).
    bool GetInstrumentMeasSettingInfoFromDevice(App::MeasConditions& target);
    bool GetInstrumentSetupInfoFromDevice();
    bool SetRemoteMode(int mode);
    bool SetInstrumentMeasSettingInfoToDevice(bool skipSyncSpeedUserCal);
    bool SetInstrumentSetupInfoToDevice();
    bool ApplyMeasConditionsToDevice(const App::MeasConditions& conditions);
    bool ApplyCalcSettingsToDevice(const App::CalcSettings& calc);
    bool ApplyDisplayOnRemoteModeToDevice(const App::ValidPair<int>& setting);
    bool IsMeasSettingChanged() const;
    bool IsSetupChanged() const;
    std::optional<QString> CheckMeasSettingsBeforeWrite() const;
    // True unless the result failed; a result other than "not offered" goes to lastRetCode and a
    // failure is logged under the routine's name.
    bool Accept(const VQX::RetCode& result, const char* routine, const char* failure);

    // Progress tasks (OP_InstrumentUtilityProgress.cpp).
    void StartWriteProgress(double estimatedSec);
    void StartClearDataProgress();
    // Cancels the running task and waits for it to end.
    void StopProgressTask();
    void RunClearDataProgressTask(std::shared_ptr<std::atomic<bool>> cancelled);
    void RunCommunicationProgressTask(double estimatedSec, std::shared_ptr<std::atomic<bool>> cancelled);
    // Sleeps in slices of at most 100 ms; false when cancelled meanwhile.
    static bool SleepUnlessCancelled(int ms, const std::atomic<bool>& cancelled);
    void EmitElapsed(int totalSec, long long startNs);

    VQX::DateTime deviceDateTime;
    const std::shared_ptr<App::ApplicationData> appData;
    const std::shared_ptr<IMeasConditionsConfig> measConditionsConfig;

    App::MeasConditions measSettingInfo;
    App::InstrumentUtilityACCSetting accSettingInfo;
    App::InstrumentUtilityACCSetting deviceAccSettingInfo;
    App::InstrumentUtilityUserCalib userCalibInfo;
    App::InstUtilitySupportedUserCalibSettings supportedUserCalibSettings;
    App::InstrumentUtilitySetup setupInfo;
    App::InstrumentUtilitySetup deviceSetupInfo;
    int substate = 0;
    int lastSubstate = 0;
    int substateAfterAngleUpdate = 0;
    VQX::RetCode lastRetCode{0, 0};
    QString noDataText = QStringLiteral("----");
    int exportProgressStage = 0; // 0 none, 1 busy cursor, 2 progress dialog, 3 progress bar
    struct ProgressCounts {
        int total = 0;
        int done = 0;
    };
    std::shared_ptr<ProgressCounts> copyProgress;
    std::shared_ptr<ProgressCounts> saveProgress;
    ProcessTimerUtil* processTimer = nullptr; // child of this operation
    int pendingUserCalibChannelNo = 0;
    bool isUserCalibDataLoaded = false;
    bool hasUnregisteredUserCalibData = false;
    // What the target came from, and the details of the last refusal of a target file or of a
    // measurement against the target.
    QString userCalibTargetSource;
    QString userCalibRefusal;
    int managedChannelNo = 0;
    bool listClearRequired = false;
    bool instMeasSettingChanged = false;
    bool instUserCalibChannelReset = false;
    QFuture<void> progressFuture;
    std::shared_ptr<std::atomic<bool>> progressCancelled; // of the task in progressFuture
    double estimateAccessoryWriteSec = 2.0;
    double estimateAccessoryCalibWriteSec = 13.0;
    double estimateUserCalibDataSec = 9.0;
    double estimateUserCalibDeleteSec = 4.0;
    double estimateUserCalibIdSec = 4.0;
    QString clipboardText;
    bool clipboardCopySucceeded = false;
    int storedDataOperation = 3; // 0 save to CSV, 1 copy, 2 clear, 3 none
    int deviceBrightnessUnit = 0;
    bool illuminanceAttached = false;
    bool illuminanceSelectedOnApply = false;
    bool focusNoticeShown = false;
    CommonUtil::AsyncTask asyncTask;
    QString saveFilePath;
    App::Accessory accessoryToDelete = App::Accessory::None;
    App::MeasureSupportedSettings measSupportedSettings;
    int accessoryFileParseResult = 0;
    std::map<int, int> attachmentStateToPupilIndex;
    std::map<int, int> pupilIndexToAttachmentState;
    std::map<int, QString> storedDataColumns;
    int accessorySerialWidth = 7;
    int accessoryIdWidth = 13;
};
