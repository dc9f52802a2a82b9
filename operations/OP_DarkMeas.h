#pragma once

#include "operations/TimedMeasurementOperation.h"

#include <cstdint>
#include <memory>
#include <span>

// Use case 17: one dark (zero) calibration of the connected instrument through the measurement
// service, with the progress window, Stop and a deadline 4 s past the expected end. Its only
// lasting result is `darkMeasFinished`; it pops without a follow-up, or with 184 / 185.
class OP_DarkMeas : public TimedMeasurementOperation {
    Q_OBJECT

public:
    OP_DarkMeas(std::shared_ptr<IMeasurementService> measurementService,
                std::shared_ptr<App::ApplicationData> applicationData,
                std::shared_ptr<IActionCreator> actionCreator,
                std::shared_ptr<IMeasurementClock> clock = SystemMeasurementClock());
    ~OP_DarkMeas() override;

    static constexpr std::int64_t TimeoutMarginNs = 4000000000;
    static constexpr std::int64_t TickIntervalNs = 100000000;

signals:
    void broadcast_DarkMeasurementOngoing();

private:
    using Substate = SubstateRunner::Substate<OP_DarkMeas>;
    static std::span<const Substate> Substates();
    const char* LogName(int index) const override;
    void RunSubstates(ActionPtr action) override;
    void Requested() override;

    bool do_Substate_00_starting_state(ActionPtr& action);
    bool do_Substate_01_starting_dark_meas(ActionPtr& action);
    bool do_Substate_02_request_failure(ActionPtr& action);
    bool do_Substate_03_waiting_for_response(ActionPtr& action);
    bool do_Substate_04_waiting_for_completion(ActionPtr& action);
    bool do_Substate_05_showing_dark_meas_failure(ActionPtr& action);
    bool do_Substate_06_showing_dark_meas_timeout(ActionPtr& action);
    bool do_Substate_07_finalizing_dark_meas(ActionPtr& action);
    bool do_Substate_08_showing_dark_meas_success(ActionPtr& action);
    bool do_Substate_09_cancelling_dark_meas(ActionPtr& action);
    bool do_Substate_10_showing_dark_meas_cancel_failure(ActionPtr& action);
    bool do_Substate_xx_exiting(ActionPtr& action);

    // The instrument sent no completion within the plug-in's wait (which stopped it): the operation
    // waits for its own deadline and then reports the time-out.
    bool completionMissing = false;
    // At the deadline a measurement still running was cancelled; the box waits for the outcome.
    bool stoppingForTimeout = false;
};
