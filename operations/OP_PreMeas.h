#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "operations/DelayedProgressJob.h"
#include "operations/SubstateRunner.h"

#include <QObject>
#include <QString>

#include <memory>
#include <span>

// Use case 16: the instrument finds an integration time and a built-in ND setting, which the
// application then adopts. Opens the pre-measurement dialog (with the colour window), asks for
// confirmation, writes the conditions under edit to the instrument, runs the pre-measurement on
// the store's thread (the progress window follows after 3 s) and on success switches the
// application's conditions to MANUAL with what the instrument found. Reports through
// `preMeasResultReturned`, `preMeasSettingsApplied` and `preMeasContinue`; pops without a
// follow-up, or with 184 / 185.
class OP_PreMeas : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_PreMeas(std::shared_ptr<App::ApplicationData> applicationData,
               std::shared_ptr<IActionCreator> actionCreator);
    ~OP_PreMeas() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // The dialog's options: the profile's speed modes that its pre-measurement list names, and its
    // built-in ND modes, each with its label and display position.
    static App::MeasureSupportedSettings BuildOptions(const App::DataProfile& profile);

    // The delayed progress window (tests shorten its delay).
    DelayedProgressJob& ProgressJob() { return progressJob; }

signals:
    void broadcast_OpenPreMeas(const App::PreMeasModel& settings);
    void broadcast_ClosePreMeas();
    void broadcast_ReloadPreMeas(const App::PreMeasModel& settings, bool enableUI);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_PreMeasurementOngoing();
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();
    void broadcast_ColorWindowUpdateParent();
    void broadcast_ColorWindowUpdateCloseButtonEnabled(bool isEnabled);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_PreMeas>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);
    static QString LogLine(const char* format, int self);

    bool do_Substate_00_loading_initial_settings(ActionPtr& action);
    bool do_Substate_01_confirming_start_pre_measurement(ActionPtr& action);
    bool do_Substate_02_applying_current_settings_to_device(ActionPtr& action);
    bool do_Substate_03_showing_communication_error(ActionPtr& action);
    bool do_Substate_04_running_pre_measurement(ActionPtr& action);
    bool do_Substate_05_showing_pre_measurement_success(ActionPtr& action);
    bool do_Substate_06_showing_pre_measurement_failure(ActionPtr& action);
    bool do_Substate_07_returning_pre_measurement_result(ActionPtr& action);
    bool do_Substate_xx_exiting(ActionPtr& action);

    bool GoTo(int next, ActionPtr& action);
    void LoadInitialSettings();
    // The instrument work begins: busy cursor, the delayed progress window, colour window fixed.
    void BeginWork();
    // It ends: the delayed window no longer opens, an open one closes, the cursor is restored.
    void EndWork();
    // The instrument's ESC key: the colour window and the dialog close, the pusher gets 184.
    bool EscapeExit(ActionPtr& action);
    bool CommunicationError(int resume, ActionPtr& action);
    void ShowBox(const QString& message, const QString& title, App::UserDialogType type, bool withResult,
                 App::UserDialogResponseConfig buttons);

    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    int resumeSubstate = 0;
    App::PreMeasModel model;
    int chosenSpeedMode = 0;
    int chosenInNdMode = 0;
    VQX::RetCode lastResult{0, 0};
    DelayedProgressJob progressJob;
};
