#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/records/ApplicationData.h"
#include "app/records/Language.h"
#include "app/records/SettingsRecords.h"
#include "config/IAppSetupInfoConfig.h"
#include "config/IMeasConditionsConfig.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QObject>
#include <QString>

#include <memory>
#include <span>

// Use case 9: the application-settings dialog (date format, number format, UI language and the
// instrument's display of measured data in remote mode). Apply writes "AppSetupInfo.json",
// announces a language change, has the list redrawn after a format change, sends the display
// setting to the instrument and writes its measurement-conditions file; a failed settings file
// rolls the three settings back. Without a connected instrument there are no display options and
// a changed display value is kept in memory only.
class OP_ApplicationSettings : public QObject,
                               public IUserOperation<DebugLogger, DefaultPerfMeasurer>,
                               private BaseState {
    Q_OBJECT

public:
    OP_ApplicationSettings(std::shared_ptr<App::ApplicationData> applicationData,
                           std::shared_ptr<IActionCreator> actionCreator,
                           std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                           std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig);
    ~OP_ApplicationSettings() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_CloseApplicationSettings();
    void broadcast_OpenApplicationSettings(App::ApplicationSettingsModel settings);
    void broadcast_ApplicationSettingsApplied(App::ApplicationSettingsModel settings);
    void broadcast_EnableApplicationSettingUI(bool enable);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_DisplayLanguageChanged(App::Language language);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_ApplicationSettings>;
    static std::span<const Substate> Substates();

    bool do_Substate_00_Showing_Application_Settings(ActionPtr& action);
    bool do_SubState_01_Idle_State(ActionPtr& action);
    bool do_Substate_02_01_Writing_To_Application_Settings_File(ActionPtr& action);
    bool do_Substate_02_02_Showing_Application_Settings_File_Failure(ActionPtr& action);
    bool do_Substate_02_03_Applying_Language_Settings(ActionPtr& action);
    bool do_Substate_02_04_Applying_Data_And_Date_Format(ActionPtr& action);
    bool do_Substate_02_04_01_Waiting_For_Redraw_List(ActionPtr& action);
    bool do_Substate_02_05_Applying_Display_Remote_Mode_To_Device(ActionPtr& action);
    bool do_Substate_02_05_01_Showing_Apply_Display_Remote_Mode_To_Device_Failure(ActionPtr& action);
    bool do_Substate_02_05_02_Write_To_App_Meas_Condition_File(ActionPtr& action);
    bool do_Substate_02_05_03_Showing_App_Meas_Condition_File_Failure(ActionPtr& action);
    bool do_Substate_02_06_Applying_Application_Settings(ActionPtr& action);
    bool do_SubState_03_Waiting_For_List_Items(ActionPtr& action);
    bool do_SubState_04_Updating_Application_Settings(ActionPtr& action);
    bool do_Substate_05_ShowMessageDifferentMeasuredValues(ActionPtr& action);
    bool do_Substate_06_Showing_Disconnecting_From_Device(ActionPtr& action);
    bool do_SubState_XX_Exiting(ActionPtr& action);

    // Logs the action as unhandled in the current substate; returns false (wait).
    bool Unhandled(const ActionPtr& action) const;
    // The "saving failed, retry?" box of the current substate: shows it and logs `logText` (%1: the
    // substate), Yes writes again from `retry`; the caller answers No.
    bool AskSaveRetry(ActionPtr& action, App::UserDialogType boxType, const char* logText, int retry);
    // The dialog's model of the current settings and the connected instrument's options.
    App::ApplicationSettingsModel BuildModel() const;
    // The model's selections differ from the settings in use.
    bool HasUnappliedChanges() const;
    // The selected colour-matching function or white point is the user's own.
    bool UsesUserCalcSettings() const;

    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IMeasConditionsConfig> measConditionsConfig;
    std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig;
    int substate = 0;
    App::ApplicationSettingsModel model;
    App::AppSetupInfo settingsAtOpening;
    VQX::RetCode lastResult{0, 0};
};
