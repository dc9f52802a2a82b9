#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "device/IMeasurementService.h"
#include "operations/MeasurementClock.h"
#include "operations/MeasurementTimeline.h"
#include "operations/SubstateRunner.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>

// Use case 18: one regular measurement with the conditions set on the instrument, for a user
// calibration channel. Shows its progress, lets the user stop it, logs the conditions the
// instrument measured with and leaves the spectrum in `userCalMeasuredSpectrum` with its grid in
// `userCalMeasuredProfile`, valid when `userCalMeasFinished`; pops without a follow-up, or with
// 184 / 185.
class OP_UserCalibMeas : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_UserCalibMeas(std::shared_ptr<IMeasurementService> measurementService,
                     std::shared_ptr<App::ApplicationData> applicationData,
                     std::shared_ptr<IActionCreator> actionCreator,
                     std::shared_ptr<IMeasurementClock> clock = SystemMeasurementClock());
    ~OP_UserCalibMeas() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    static constexpr std::int64_t TimeoutMarginNs = 2000000000;
    static constexpr std::int64_t TickIntervalNs = 100000000;

signals:
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    void broadcast_UserCalibMeasurementOngoing();
    void broadcast_UpdateExpectedMeasTimeValueLabel();
    void broadcast_WaitingForMeasurementCompletion();
    void broadcast_MeasurementCancelling();
    void broadcast_ColorWindowUpdateParent();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_UserCalibMeas>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);
    static QString LogLine(const char* format, int self);

    bool do_Substate_00_starting_state(ActionPtr& action);
    bool do_Substate_01_starting_user_calib_meas(ActionPtr& action);
    bool do_Substate_02_request_failure(ActionPtr& action);
    bool do_Substate_03_waiting_for_response(ActionPtr& action);
    bool do_Substate_04_waiting_for_completion(ActionPtr& action);
    bool do_Substate_05_showing_user_calib_meas_failure(ActionPtr& action);
    bool do_Substate_06_showing_user_calib_meas_timeout(ActionPtr& action);
    bool do_Substate_07_finalizing_user_calib_meas(ActionPtr& action);
    bool do_Substate_08_showing_user_calib_meas_success(ActionPtr& action);
    bool do_Substate_09_cancelling_user_calib_meas(ActionPtr& action);
    bool do_Substate_10_showing_user_calib_meas_cancel_failure(ActionPtr& action);
    bool do_Substate_xx_exiting(ActionPtr& action);

    bool GoTo(int next, ActionPtr& action);
    void EmitProgress();
    // A box; `withResult` fills the error line and the command log from the last result.
    void ShowBox(const QString& message, const QString& title, App::UserDialogType type, bool withResult,
                 App::UserDialogResponseConfig buttons = App::UserDialogResponseConfig::Ok);
    // On CONTINUE shows the box and logs the line; OK then ends.
    bool BoxThenExit(int self, ActionPtr& action, const QString& message, const QString& title,
                     App::UserDialogType type, bool withResult, const char* logLine, int category);
    // Keeps the measured spectrum and logs the conditions it was measured with.
    void KeepResult(const VQX::MeasurementResult& result);
    // Logs "<substate>: assertion failed: measType != MEAS_TYPE_REGULAR_MEAS" for another type.
    static bool IsRegular(App::MeasurementType type, int self);

    std::shared_ptr<IMeasurementService> measurementService;
    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    MeasurementTimeline timeline;
};
