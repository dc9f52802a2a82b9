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

// Use case 22: exactly one measurement on the connected instrument. Requests it from the
// measurement service, waits for the instrument's first response (the expected time) and then for
// the result against a deadline 2 s past the expected end, lets Stop cancel it, reports every
// failure in a box, converts the result and computes its colour values. Leaves the outcome in
// `currentResult` and pops without a follow-up; 184 and 185 pop with themselves.
class OP_SubSingleMeasure : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_SubSingleMeasure(std::shared_ptr<IMeasurementService> measurementService,
                        std::shared_ptr<App::ApplicationData> applicationData,
                        std::shared_ptr<IActionCreator> actionCreator,
                        std::shared_ptr<IMeasurementClock> clock = SystemMeasurementClock());
    ~OP_SubSingleMeasure() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // The result conversion of a completed or failed measurement: status text, warning flags and,
    // for a completed one, the spectrum (or the instrument's colour data) and the conditions.
    void GetMeasurementResultInfo(const App::MeasResultPayload& payload);
    // Follows an angle set on the instrument by hand: a new reported angle becomes the
    // application's and is announced once.
    void UpdateMeasAngleFromResult(const App::MeasResultPayload& payload);
    // The colour values of the current result's spectrum.
    void CalculateColorValues();

    static constexpr std::int64_t TimeoutMarginNs = 2000000000;
    static constexpr std::int64_t TickIntervalNs = 10000000;

signals:
    void broadcast_MeasurementOngoing();
    void broadcast_WaitingForMeasurementCompletion();
    void broadcast_MeasurementCancelling();
    void broadcast_UpdateExpectedMeasTimeValueLabel();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    void broadcast_UpdateMeasAngle(App::MeasAngle angle);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_SubSingleMeasure>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    bool do_Substate_00_Start(ActionPtr& action);
    bool do_Substate_01_RequestSingleMeasurement(ActionPtr& action);
    bool do_Substate_02_ShowErrorFailedDuringRequestSingleMeas(ActionPtr& action);
    bool do_Substate_03_WaitForFirstResponse(ActionPtr& action);
    bool do_Substate_04_WaitForMeasurementCompletion(ActionPtr& action);
    bool do_Substate_05_ShowErrorMeasurementFailed(ActionPtr& action);
    bool do_Substate_06_CalculateColorValues(ActionPtr& action);
    bool do_Substate_07_ShowErrorOccurredTimeout(ActionPtr& action);
    bool do_Substate_09_RequestCancelMeasurement(ActionPtr& action);
    bool do_Substate_10_ShowErrorFailedToCancel(ActionPtr& action);
    bool do_SubState_11_FinalizeSubSingleMeasurement(ActionPtr& action);

    bool GoTo(int next, ActionPtr& action);
    void EmitProgress();
    void ShowBox(const QString& message, const QString& commErrorMsg, const QString& commErrorDetails,
                 App::UserDialogResponseConfig buttons = App::UserDialogResponseConfig::Ok);
    App::MeasurementResult& Result();

    std::shared_ptr<IMeasurementService> measurementService;
    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    MeasurementTimeline timeline;
    const QString timeoutReplyText = QStringLiteral("ER1000");
};
