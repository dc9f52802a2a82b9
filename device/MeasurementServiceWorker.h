#pragma once

#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"
#include "device/ServiceBases.h"
#include "plugins/vqx/VQXRecords.h"

#include <QObject>
#include <QThread>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

// Performs the measurement service's requests on its own thread and keeps the measurement state:
// 0 idle, 1 requesting, 2 measuring, 3 finished. Requests, cancels and the handling of the
// plug-in's completions each run whole under the worker mutex, in the worker thread.
//
// The callbacks handed to the plug-in run on the plug-in's threads and only post their arguments
// to the worker thread: a plug-in whose start waits for its previous measurement thread, which is
// delivering a completion, must never wait for this mutex. They reach the worker through a link
// that the worker cuts when it is detached or destroyed, after which a late callback does nothing.
class MeasurementServiceWorker : public QObject, public BaseWorker<> {
    Q_OBJECT

public:
    explicit MeasurementServiceWorker(std::shared_ptr<App::DeviceInfo> device);
    ~MeasurementServiceWorker() override;

    // State is 2 / state is neither 1 nor 2; read without the mutex.
    bool IsMeasuring() const;
    bool CanStart() const;
    // The last request was accepted and its measurement has ended: its outcome is sent, or about
    // to be. Read without the mutex.
    bool HasEndedMeasurement() const;

    // Cuts the plug-in's callbacks off from this worker and registers do-nothing callbacks in
    // their place. Call once the worker thread has ended.
    void Detach();

    // State is 1 or 2, and the type of that request; read without the mutex.
    bool IsBusy() const;
    App::MeasurementType CurrentType() const;

    // How long past its announced time a measurement's completion is waited for (every worker of
    // the process; tests shorten it).
    static void SetCompletionSlack(std::chrono::milliseconds slack) { CompletionSlackMs() = int(slack.count()); }
    static constexpr int DefaultCompletionSlackMs = 15000;

signals:
    void broadcast_preMeasCompleted(App::MeasurementType type, VQX::RetCode retCode, int expectedTimeSecs);
    void broadcast_preMeasFailed(App::MeasurementType type, VQX::RetCode retCode);
    void broadcast_regularMeasCompleted(VQX::RetCode retCode, VQX::MeasurementResult result);
    void broadcast_regularMeasFailed(VQX::RetCode retCode, VQX::MeasurementResult result);
    void broadcast_darkMeasCompleted(VQX::RetCode retCode, VQX::DarkMeasInfo result);
    void broadcast_darkMeasFailed(VQX::RetCode retCode);
    void broadcast_measCancelled(App::MeasurementType type, VQX::RetCode retCode);
    void broadcast_cancelMeasFailed(App::MeasurementType type, VQX::RetCode retCode);
    void broadcast_userPressedEscKey();

public slots:
    void do_StartMeasurement(App::MeasurementType type);
    void do_CancelMeasurement();

private:
    class CallbackLink;
    struct Completion;

    // The two requests; the mutex is held by the caller.
    void StartRegularMeasurement();
    void StartDarkMeasurement();
    // The request's outcome: measuring after an accepted request, else finished.
    void EndRequest(VQX::RetCode result, bool accepted, bool escapeKey, int expectedTimeSecs);
    // Handlers of the plug-in's completions, in the worker thread; the mutex is held by the caller.
    void OnRegularMeasurementCompleted(const VQX::MeasurementResult& result, VQX::RetCode retCode,
                                       const void* context);
    void OnDarkMeasurementCompleted(VQX::RetCode retCode, const void* context);

    // Handles every completion posted so far.
    void DrainCompletions();
    // Handles completions owed by measurements before the current request that have arrived, so
    // that they take effect before the request's own outcome, as if they had come first.
    void HandleEarlierCompletions();
    void Handle(const Completion& completion);
    // True for the outcome of a cancelled measurement; a cancel that was left open is reported
    // cancelled now. Clears the open verdict whatever the outcome.
    bool ReportCancelLeftOpen(VQX::RetCode retCode);
    // An earlier measurement's outcome: acted on unless the current measurement is running.
    void HandleEarlier(const Completion& completion);
    static std::atomic<int>& CompletionSlackMs();
    // A new request number; forgets owed completions whose deadline has passed.
    std::uint64_t BeginRequest();
    // The current measurement's completion did not come by its deadline.
    void OnCompletionOverdue(std::uint64_t request);

    const std::shared_ptr<App::DeviceInfo> device;
    std::atomic<int> state{0};
    std::atomic<bool> startAccepted{false}; // the last request's start was accepted
    std::atomic<int> type{0};
    std::mutex mutex;
    const std::shared_ptr<CallbackLink> link;
    // Under mutex: the number of the latest request, and the accepted measurements whose
    // completion is not handled yet, each with the time after which it is no longer waited for.
    std::uint64_t currentRequest = 0;
    std::map<std::uint64_t, std::chrono::steady_clock::time_point> owed;
    // Under mutex: the plug-in found nothing to cancel while the measurement was running; its
    // outcome tells whether it had completed first (reported as completed) or was stopped. Without
    // an outcome by the measurement's deadline it is reported cancelled.
    bool cancelVerdictPending = false;
};

// The worker's thread: holds the worker alive and runs only its event loop.
class MeasurementServiceWorkerThread : public QThread {
    Q_OBJECT

public:
    explicit MeasurementServiceWorkerThread(std::shared_ptr<MeasurementServiceWorker> worker);
    ~MeasurementServiceWorkerThread() override;

protected:
    void run() override;

private:
    std::shared_ptr<MeasurementServiceWorker> worker;
};
