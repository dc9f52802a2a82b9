#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "operations/IntervalResultDelivery.h"
#include "operations/MeasurementClock.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <span>

// Use case 21: a series of measurements, one started every `intervalSec` seconds (request to
// request), while the progress window counts measurements and seconds. Checks first that the list
// can take the series (or that the user lets the oldest results go) and asks to confirm it. Each
// measurement runs through use case 22 or, with averaging, 23; a completed one enters the
// statistics, every one that did not fail is listed and handed to the delivery, which sends the
// results to the main window in batches. A failed measurement, Stop or the last planned measurement
// ends the series; the results not yet sent go before the window is enabled again. 184 and 185
// unwind it in any substate.
class OP_IntervalMeasure : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_IntervalMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                       std::shared_ptr<IActionCreator> actionCreator,
                       std::shared_ptr<IMeasurementClock> clock = SystemMeasurementClock());
    ~OP_IntervalMeasure() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // Blocks until no delivery job runs.
    void WaitForDeliveryJobs() { delivery.WaitForJobs(); }
    bool WaitForDeliveryJobs(std::chrono::milliseconds timeout) { return delivery.WaitForJobs(timeout); }

    static constexpr std::int64_t TickIntervalNs = 10000000;

signals:
    void broadcast_DisableUiForIntervalMeasurement();
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_DisableList();
    void broadcast_WaitingForNextMeasurement();
    void broadcast_EnableUiForIntervalMeasurement();
    void broadcast_UnselectList();
    void broadcast_DisplayEndOfList();
    void broadcast_DisplayIntervalAverageMeasTime(double aveMeasTimeMsec);
    void broadcast_UpdateDisplayMeasSyncFreq(double syncFreq);
    void broadcast_AdjustListColumnWidths();
    void broadcast_MeasurementDataUpdated(App::MainWindowUIData mainWindowUIData);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    // Wired by the store but not emitted: the progress window takes the whole record through
    // broadcast_UpdateProgressBar, and the main window trims its own full list.
    void broadcast_UpdateProgressBarWindow();
    void broadcast_RemoveBeginOfList();
    void broadcast_AutoFocusMessageDialogFirstButton();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_IntervalMeasure>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);
    void RunSubstates(ActionPtr action);

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_SpecifyMeasurementMode(ActionPtr& action);
    bool do_SubState_02_01_CheckMeasurementResultListCount(ActionPtr& action);
    bool do_SubState_02_02_ShowConfirmationMessageBox(ActionPtr& action);
    bool do_SubState_02_03_PrepareForIntervalMeasurement(ActionPtr& action);
    bool do_SubState_03_ConfirmMeasurementResultDeletion(ActionPtr& action);
    bool do_SubState_04_ShowErrorOccurredDeviceCommunication(ActionPtr& action);
    bool do_SubState_05_01_WaitForMeasurementToStart(ActionPtr& action);
    bool do_SubState_05_02_CheckIntervalMeasurementCount(ActionPtr& action);
    bool do_SubState_06_UpdateMeasurementIntervals(ActionPtr& action);
    bool do_SubState_07_01_StartMeasurement(ActionPtr& action);
    bool do_SubState_07_02_CheckMeasurementResult(ActionPtr& action);
    bool do_SubState_08_ComputeTimeDisplay(ActionPtr& action);
    bool do_SubState_09_AddMeasurementToList(ActionPtr& action);
    bool do_SubState_10_DisplayMeasurementResult(ActionPtr& action);
    bool do_SubState_11_FinalizeIntervalMeasurement(ActionPtr& action);
    bool do_SubState_13_WaitForRunningThreadUpdate(ActionPtr& action);
    bool do_SubState_14_AddRemainingMeasurementToList(ActionPtr& action);

    bool OnlyContinue(int index, const ActionPtr& action);
    void StopTimers();
    void EmitProgress();
    // Milliseconds from `from` to now on the system clock.
    std::int64_t ElapsedMsSince(App::TimeStamp from) const;
    void CountDuringMeasurement();

    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IMeasurementClock> clock;
    int substate = 0;
    int lastSubstate = 0;
    const double usecPerMsec = 1000.0;
    const double msecPerSec = 1000.0;
    QTimer waitTimer;
    QTimer directTimer;
    VQX::RetCode lastRetCode{0, 0};
    int waitTickCount = 0;
    App::TimeStamp roundBaseTicks{};
    bool isRoundBaseSet = false;
    // The result that was current when this measurement was requested: the countdown waits for the
    // result of this request, not that of the previous one.
    std::shared_ptr<App::MeasurementResult> resultBeforeRequest;
    IntervalResultDelivery delivery;
};
