#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "operations/SubstateRunner.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
#include <span>

// Use case 23: measures `averagingTimes` times through use case 22 and leaves one averaged result
// in `currentResult`: the mean spectrum with its colour values, the mean integration time, the
// summed measurement time, the combined warnings and the first measurement's time stamp. Rounds that disagree in measurement
// angle give an "ER83" result; a failed round or Stop between rounds ends the series.
class OP_SubAveragingMeasure : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_SubAveragingMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                           std::shared_ptr<IActionCreator> actionCreator);
    ~OP_SubAveragingMeasure() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_SubAveragingMeasure>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_PrepareForAveragingMeasurement(ActionPtr& action);
    bool do_SubState_02_01_ExecuteAveragingMeasurement(ActionPtr& action);
    bool do_SubState_02_02_CheckMeasurementResult(ActionPtr& action);
    bool do_SubState_04_UpdateAveragingMeasurementResult(ActionPtr& action);
    bool do_SubState_05_MakeFinalAveragingMeasurementResult(ActionPtr& action);
    bool do_SubState_06_FinalizeAveragingMeasurement(ActionPtr& action);

    bool OnlyContinue(int index, const ActionPtr& action);
    void UpdateAveragingProgress(int current);

    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    std::shared_ptr<App::MeasurementResult> accumulator;
    int measuredCount = 0;
    QString firstAngleText;
    std::uint64_t measTimeSumUsec = 0; // the accumulator's record holds it saturated
    std::uint64_t integrationTimeSumUsec = 0;
    bool integrationTimeOfEveryRound = true; // false once a round reported none
};
