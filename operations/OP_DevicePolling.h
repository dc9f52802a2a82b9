#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/DeviceRecords.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXInterfaces.h"

#include <QElapsedTimer>
#include <QObject>

#include <atomic>
#include <memory>
#include <span>

// Use case 24: starts the polling task of the connected instrument on a thread of its own and pops
// at once (a loop that sleeps between its polls holds no pool thread, see common/ProgramPool.h). The task turns presses of the instrument's own measure key into
// USER_INSTRUMENT_PRESSED_MEASURE_BUTTON, probes instruments without key detection for a lost
// connection, and reports the external sync frequency when it changes. A lost instrument (no
// response, or only unparsable replies a few times in a row) ends the task with one USER_INSTRUMENT_PRESSED_ESC_BUTTON. The task ends when
// `stopPolling` is set; a new start stops the old task first. Nothing is sent to the instrument
// while the main window's Measure button is disabled.
class QThread;

class OP_DevicePolling : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_DevicePolling(std::shared_ptr<App::ApplicationData> applicationData,
                     std::shared_ptr<IActionCreator> actionCreator);
    // Stops the task and waits for it.
    ~OP_DevicePolling() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // Waits until the task has ended (it has been told to stop or lost the instrument), at most
    // timeoutMs (-1: without a bound); false when it still runs. Called on the store's thread, or
    // once that thread has ended.
    bool WaitForPollingTask(int timeoutMs);

signals:
    void broadcast_ExternalFrequencyChanged(double extFreq);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_DevicePolling>;
    static std::span<const Substate> Substates();

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_StartPollingTask(ActionPtr& action);

    bool SetupBodyKeyPoll();
    bool SetupDisconnectedStatePoll();
    bool SetupExtFreqPoll();

    // The task and its checks, on the task's thread. A check returns false when the instrument is lost.
    void RunPollingTask(bool pollMeasureKey, bool pollDisconnection, bool pollSyncFrequency);
    bool RunBodyKeyCheck();
    bool RunDisconnectionCheck();
    bool RunExtFreqCheck();
    bool MayCallInstrument() const;
    // Whether the instrument counts as lost after this result: no response, or the last of a few
    // unparsable replies in a row (any other result ends such a row).
    bool CountsAsLost(const VQX::RetCode& result);
    // Dispatches USER_INSTRUMENT_PRESSED_ESC_BUTTON unless this task has done so already.
    void ReportLostInstrument();
    // Copies the sync mode of the application's conditions for the task (the store's thread).
    void RefreshSyncMode();

    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    // The task's thread; null before the first start. Started and joined on the store's thread.
    std::unique_ptr<QThread> pollingThread;
    // Set before the task starts and left alone while it runs.
    std::shared_ptr<App::DeviceInfo> device;
    std::shared_ptr<VQX::IHardwareMeasureButtonPressedState> measureButtonState;
    std::shared_ptr<VQX::IExtSyncFrequency> extSyncFrequency;
    std::shared_ptr<VQX::IBackLight> backLight;
    // The task's own.
    QElapsedTimer keyTimer;
    QElapsedTimer syncFrequencyTimer;
    bool lostReported = false;
    int unparsableInARow = 0;
    // The sync mode as the task sees it; -1 when the conditions hold none.
    std::atomic<int> syncMode{-1};
};
