#pragma once

#include "operations/TimedMeasurementOperation.h"

#include <QString>

#include <cstdint>
#include <memory>
#include <span>

// Use case 18: one regular measurement with the conditions set on the instrument, for a user
// calibration channel. Shows its progress, lets the user stop it, logs the conditions the
// instrument measured with and leaves the spectrum in `userCalMeasuredSpectrum` with its grid in
// `userCalMeasuredProfile`, valid when `userCalMeasFinished`; pops without a follow-up, or with
// 184 / 185.
class OP_UserCalibMeas : public TimedMeasurementOperation {
    Q_OBJECT

public:
    OP_UserCalibMeas(std::shared_ptr<IMeasurementService> measurementService,
                     std::shared_ptr<App::ApplicationData> applicationData,
                     std::shared_ptr<IActionCreator> actionCreator,
                     std::shared_ptr<IMeasurementClock> clock = SystemMeasurementClock());
    ~OP_UserCalibMeas() override;

    static constexpr std::int64_t TimeoutMarginNs = 2000000000;
    static constexpr std::int64_t TickIntervalNs = 100000000;

signals:
    void broadcast_UserCalibMeasurementOngoing();
    void broadcast_ColorWindowUpdateParent();

private:
    using Substate = SubstateRunner::Substate<OP_UserCalibMeas>;
    static std::span<const Substate> Substates();
    const char* LogName(int index) const override;
    void RunSubstates(ActionPtr action) override;
    void Requested() override;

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

    // Keeps the measured spectrum and logs the conditions it was measured with.
    void KeepResult(const VQX::MeasurementResult& result);
};
