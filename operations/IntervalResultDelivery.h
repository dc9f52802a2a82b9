#pragma once

// The results of an interval series on their way to the main window. Each new result waits in
// `pendingResults`; once the main window has taken the previous batch (`mainWindowReadyForData`)
// and enough results wait for the size of the list, they go as one batch to a job on the global
// thread pool, which emits them. At the end of the series the results still waiting go in one last
// job. Batches are emitted one at a time and in the order they were made.
//
// Deliver, SendRemaining and Prepare run on the operation's thread; the jobs on pool threads.

#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>

class IntervalResultDelivery {
public:
    using Batch = App::MeasurementResultList;
    // Called on a pool thread with each batch, oldest result first.
    using Emitter = std::function<void(const App::MainWindowUIData&)>;

    IntervalResultDelivery(std::shared_ptr<App::ApplicationData> applicationData, Emitter emitter);
    // Waits for the jobs still running.
    ~IntervalResultDelivery();
    IntervalResultDelivery(const IntervalResultDelivery&) = delete;
    IntervalResultDelivery& operator=(const IntervalResultDelivery&) = delete;

    // How many results must wait before a batch goes, by the size of the list and the time from one
    // measurement to the next: a base that grows with the list, divided by the larger of the
    // interval and the measurement time in milliseconds; 0 when both are 0.
    static std::int64_t BatchThreshold(int listCount, std::int64_t intervalSec, int measTimeUsec);

    // A new series: waits for the jobs of the last one, forgets what it left, and lets the first
    // result go at once.
    void Prepare();
    // The deliver step for the newest result of the series.
    void Deliver(const std::shared_ptr<App::MeasurementResult>& result);
    // The end of the series: the results still waiting (and any batch not yet emitted) go in a last
    // job; IsRemainingSent turns true once it has emitted, at once when there is nothing to send.
    void SendRemaining();
    bool IsRemainingSent() const { return remainingSent.load(std::memory_order_acquire); }
    void SetRemainingSent() { remainingSent.store(true, std::memory_order_release); }

    // Blocks until no job runs.
    void WaitForJobs();
    // The same within `timeout`; false when a job still runs then.
    bool WaitForJobs(std::chrono::milliseconds timeout);
    std::size_t PendingCount() const { return pendingResults.size(); }

private:
    void StartJob(void (IntervalResultDelivery::*job)());
    void BatchJob();
    void RemainingJob();
    // Takes the oldest queued batch; null when none is queued.
    std::shared_ptr<Batch> TakeQueuedBatch();
    void Emit(const Batch& batch);

    std::shared_ptr<App::ApplicationData> applicationData;
    Emitter emitter;

    Batch pendingResults; // operation thread, and the remaining job while it runs
    std::list<std::shared_ptr<Batch>> batchQueue;
    std::mutex queueMutex; // guards batchQueue
    std::mutex jobMutex;   // held by a job while it emits
    bool firstBatchSent = false;
    std::atomic<bool> remainingSent{true};

    std::mutex runningMutex;
    std::condition_variable jobsDone;
    int runningJobs = 0;
};
