#pragma once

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
#include "config/IAppSetupInfoConfig.h"
#include "config/IMeasConditionsConfig.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QColor>
#include <QDateTime>
#include <QObject>
#include <QString>

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

// Use case 8: the "Measure Setting" dialog. Keeps the dialog's working copy of the measurement
// conditions and calculation settings, checks each edit, and on Apply writes what changed to the
// instrument, to the application data and to the settings files. The working copy is rebuilt from
// the application data at every opening; closing without Apply drops it.
class OP_MeasureSetting : public QObject,
                          public IUserOperation<DebugLogger, DefaultPerfMeasurer>,
                          private BaseState {
    Q_OBJECT

public:
    OP_MeasureSetting(std::shared_ptr<App::ApplicationData> applicationData,
                      std::shared_ptr<IActionCreator> actionCreator,
                      std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                      std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig);
    ~OP_MeasureSetting() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // The conditions name a frequency where the sync mode needs one and an integration time where
    // the speed mode takes one.
    static bool IsMeasCondDeterminable(const App::MeasConditions& conditions);
    // The working conditions differ from the applied ones in any valid flag or value. The applied
    // integration time and frequency only count where the working speed and sync modes use them,
    // and their valid flags never count.
    static bool IsMeasSettingsChanged(const App::MeasConditions& working, const App::MeasConditions& applied);
    // The working calculation settings differ from the applied ones in a list entry or a selection.
    static bool IsCalcSettingsChanged(const App::CalcSettings& working, const App::CalcSettings& applied);

    // The edit rules of the dialog's text fields and speed mode, on a copy of the working conditions.
    // A text that is not a finite number in the default locale changes nothing.
    static void ApplyFrequencyText(App::MeasConditions& conditions, const QString& text,
                                   const App::MeasureSupportedSettings& supported);
    static void ApplyIntegrationTimeText(App::MeasConditions& conditions, const QString& text,
                                         const App::MeasureSupportedSettings& supported);
    // Brings the built-in ND filter and the darkless mode within what the speed mode allows.
    static void ApplySpeedModeCorrections(App::MeasConditions& conditions,
                                          const App::MeasureSupportedSettings& supported);
    // Only the darkless-mode part of those corrections.
    static void ApplyDarklessCorrection(App::MeasConditions& conditions,
                                        const App::MeasureSupportedSettings& supported);

    // The local time of the proposed export file names; the system clock unless a test sets one.
    void SetClock(std::function<QDateTime()> now) { clock = std::move(now); }

signals:
    void broadcast_CloseMeasureSetting();
    void broadcast_OpenMeasureSetting(const App::MeasureSettingModel& settings);
    void broadcast_InitMeasSettingInfo(const App::MeasConditions& measSettingInfo,
                                       bool isMeasCondDeterminable);
    void broadcast_InitCalcSettingInfo(const App::CalcSettings& calcSettings);
    void broadcast_UpdatedMeasSettingInfo(const App::MeasConditions& measSettingInfo,
                                          bool isMeasCondDeterminable);
    void broadcast_UpdatedCalcSettingInfo(const App::CalcSettings& calcSettings);
    void broadcast_UpdatedSupportedMeasSettings(App::MeasureSupportedSettings measSupportedSettings,
                                                App::SpeedMode speedMode);
    void broadcast_UpdatedSupportedCalcSettings(App::MeasureSupportedSettings supportedSettings,
                                                App::CalcSettings calcSettings);
    void broadcast_UpdatedSupportedCmfSettings(std::map<App::CmfStandard,std::pair<int,QString>> cmf,
                                               App::CalcSettings calcSettings);
    void broadcast_UpdatedScanResult(double frequency, App::SyncMode syncMode, App::SpeedMode speedMode,
                                     App::DarklessMode darklessMode, bool isMeasCondDeterminable);
    void broadcast_UpdatedApplyStatusEnable(bool isEnabled);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_EnableMeasureSettingUi(bool enable);
    void broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                        QString dialogTitle, QString filter,
                                        App::FileSelectRequestCode requestCode);
    void broadcast_UpdateSelectedColorSpace(const App::ColorSpace& colorSpace);
    void broadcast_MeasureSettingApplyDone(App::MeasureSettingModel settings);
    void broadcast_MeasSettingTabApplyDone(App::MeasureSettingModel settings);
    void broadcast_UpdateMeasAngle(App::MeasAngle angle);
    void broadcast_HideFileSelectDialog();
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_MeasureSetting>;
    static std::span<const Substate> Substates();

    // Opening, editing and closing.
    bool do_Substate_00_Initializing_Settings(ActionPtr& action);
    bool do_Substate_00_01_Showing_MeasureSetting(ActionPtr& action);
    bool do_Substate_01_IdleState(ActionPtr& action);
    bool do_Substate_06_Showing_Updated_Meas_Settings(ActionPtr& action);
    bool do_Substate_90_Updating_MeasAngle_From_Hardware(ActionPtr& action);
    bool do_Substate_91_Showing_Pre_Dark_Meas_Confirmation(ActionPtr& action);
    bool do_Substate_XX_Exiting(ActionPtr& action);

    // Apply and the communication errors (OP_MeasureSettingApply.cpp).
    bool do_Substate_02_00_Initializing_Apply(ActionPtr& action);
    bool do_Substate_02_01_Validating_UI_Settings(ActionPtr& action);
    bool do_Substate_02_01_01_Showing_UI_Validation_Failed(ActionPtr& action);
    bool do_Substate_02_02_Applying_Meas_Settings(ActionPtr& action);
    bool do_Substate_02_03_Checking_Calc_Settings(ActionPtr& action);
    bool do_Substate_02_03_01_Waiting_For_Clear_List(ActionPtr& action);
    bool do_Substate_02_04_Applying_Calc_Settings(ActionPtr& action);
    bool do_Substate_02_05_Writing_App_Meas_Cond_File(ActionPtr& action);
    bool do_Substate_02_05_01_Showing_App_Meas_Cond_File_Write_Failed(ActionPtr& action);
    bool do_Substate_02_06_Writing_App_Settings(ActionPtr& action);
    bool do_Substate_02_06_01_Showing_App_Setting_File_Write_Failed(ActionPtr& action);
    bool do_Substate_02_07_Finishing_Apply_Settings(ActionPtr& action);
    bool do_Substate_10_00_Showing_Communication_Error(ActionPtr& action);
    bool do_Substate_10_01_Showing_Disconnecting_From_Device(ActionPtr& action);

    // Scan, Pre Meas, Acquire Dark and Read from Instrument (OP_MeasureSettingInstrument.cpp).
    bool do_Substate_03_00_Initializing_SyncScan(ActionPtr& action);
    bool do_Substate_03_01_Running_SyncScan(ActionPtr& action);
    bool do_Substate_03_02_Waiting_For_SyncScan_Result(ActionPtr& action);
    bool do_Substate_04_00_Running_PreMeas(ActionPtr& action);
    bool do_Substate_04_01_Waiting_For_PreMeas_Result(ActionPtr& action);
    bool do_Substate_04_02_Writing_App_Meas_Condition_File(ActionPtr& action);
    bool do_Substate_04_02_01_Showing_App_Meas_Cond_File_Write_Failed(ActionPtr& action);
    bool do_Substate_05_00_Running_DarkMeas(ActionPtr& action);
    bool do_Substate_05_01_Calling_DarkMeas_UseCase(ActionPtr& action);
    bool do_Substate_05_02_Waiting_For_DarkMeas_Result(ActionPtr& action);
    bool do_Substate_07_00_Showing_Confirm_Read_Instrument_Settings(ActionPtr& action);
    bool do_Substate_07_01_Reading_Instrument_Settings_RMTS1(ActionPtr& action);
    bool do_Substate_07_02_Writing_Instrument_Settings_RMTS2(ActionPtr& action);

    // Export and import of condition files (OP_MeasureSettingFiles.cpp).
    bool do_Substate_08_00_Exporting_Settings(ActionPtr& action);
    bool do_Substate_08_01_Creating_Export_Data(ActionPtr& action);
    bool do_Substate_08_02_Showing_Export_Failure(ActionPtr& action);
    bool do_Substate_09_00_Importing_Settings(ActionPtr& action);
    bool do_Substate_09_00_01_Showing_Import_Failure(ActionPtr& action);
    bool do_Substate_09_00_02_Showing_File_Format_Error(ActionPtr& action);
    bool do_Substate_09_00_03_Showing_Model_Type_Error(ActionPtr& action);
    bool do_Substate_09_00_04_Showing_Fw_Version_Error(ActionPtr& action);
    bool do_Substate_09_01_Checking_Imported_User_Calib_Channel(ActionPtr& action);
    bool do_Substate_09_02_Initializing_Apply_Import_Data(ActionPtr& action);
    bool do_Substate_09_03_Applying_Import_Data(ActionPtr& action);
    bool do_Substate_09_03_01_Showing_Cmf_Change(ActionPtr& action);

    // Colour-matching functions and white points (OP_MeasureSettingCalc.cpp).
    bool do_Substate_20_01_GettingFileForCmfRegistration(ActionPtr& action);
    bool do_Substate_20_02_ValidatingAndRegisteringCmfFile(ActionPtr& action);
    bool do_Substate_20_99_ShowingInvalidCmfFile(ActionPtr& action);
    bool do_Substate_21_01_ConfirmingDeleteUserDefinedCmf(ActionPtr& action);
    bool do_Substate_21_02_DeletingUserDefinedCmf(ActionPtr& action);
    bool do_Substate_30_ShowMessageDifferentMeasuredValues(ActionPtr& action);
    // The idle substate's CMF and white-point choices and the user white-point edit.
    bool SelectCmf(App::CmfStandard standard, ActionPtr& action);
    bool SelectWhitePoint(App::WhitePointType type, ActionPtr& action);
    bool EditWhitePoint(const App::WhitePointPayload& edit);
    // The instrument shows measured values of its own, which may differ from the application's.
    bool InstrumentShowsValues() const;
    // The supported settings anew from the working calculation settings, sent with the CMF options.
    void ReportSupportedCmfs();
    // An import's error box (OK returns to the idle substate).
    bool ShowImportError(ActionPtr& action, const QString& message, const char* logText,
                         const QString& details = QString());
    // The working state before an import took the file's contents; put back when the import is
    // abandoned.
    void RestoreBeforeImport();

    bool GetMeasConditionsFromDevice(App::MeasConditions& conditions, bool withDarkless);
    bool SetRemoteMode(int mode);
    // Writes the working conditions to the app meas-condition file through its temporary file,
    // with the busy cursor; the temporary file is gone afterwards.
    bool WriteMeasCondFile();
    // The box after a failed write of that file: YES writes again at `retry`, NO goes on at
    // `declined` (continuing, or waiting there when it is the idle substate).
    bool ShowMeasCondFileFailed(ActionPtr& action, int retry, int declined);

    bool ApplyMeasConditionsToDevice(const App::MeasConditions& current, const App::MeasConditions& target);
    bool ApplyAppCalcSettingsToDevice(const App::CalcSettings& calcSettings);

    // Logs the action as unhandled in the current substate; returns false (wait).
    bool Unhandled(const ActionPtr& action) const;
    const char* LogName() const;
    // Goes on at `next` with a new SYSTEM_CONTINUE_CURRENT_USE_CASE.
    bool ContinueAt(int next, ActionPtr& action);
    // Sets the substate and waits.
    bool WaitAt(int next);
    // The first substate of a sequence that may first refresh or confirm: on the continue action,
    // notes `resume` as the substate the sequence goes on at and goes on at `next` at once.
    bool BeginSequence(ActionPtr& action, int resume, int next);
    void ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                 App::UserDialogResponseConfig buttons, const QString& commErrorMsg = {},
                 const QString& commErrorDetails = {});
    void UpdateApplyStatus();
    void ReportWorkingConditions();
    bool ShowPreDarkMeasConfirmation();
    bool HasPreOrDarkMeasResult() const;
    void Busy();
    void Unbusy();
    // Keeps the result as the last one unless it is "not supported"; true unless it failed.
    bool Accept(const VQX::RetCode& result);
    const App::DataProfile& Profile() const;

    App::MeasConditions& Working() { return model.appMeasConditions.measSettings; }
    App::MeasConditions& Applied() { return applicationData->appMeasConditions.measSettings; }

    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IMeasConditionsConfig> measConditionsConfig;
    std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig;
    int substate = 0;
    int resumeSubstate = 0;
    int errorReturnSubstate = 0;
    int applyOrigin = 0;
    VQX::RetCode lastResult{0, 0};
    App::MeasureSettingModel model;
    App::MeasConditions readBuffer;
    QString filePath;
    QString cmfFailure; // the file, line and reason of the last CMF file refused
    QString cmfRefusal; // the message of that refusal
    SafeFileWriter::Error exportError; // why the last export failed
    App::DeviceInfo importedDevice;
    App::CmfEntry pendingCmf;
    std::optional<std::pair<App::MeasConditions, App::CalcSettings>> beforeImport;
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    bool measChanged = false;
    bool calcChanged = false;
    bool busyCursorShown = false;
};
