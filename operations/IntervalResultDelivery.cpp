#include "operations/IntervalResultDelivery.h"

#include "common/ProgramPool.h"
#include "graphs/GraphPainter.h"

#include <algorithm>
#include <mutex>
#include <utility>

IntervalResultDelivery::IntervalResultDelivery(std::shared_ptr<App::ApplicationData> applicationData, Emitter emitter)
    : applicationData(std::move(applicationData))
    , emitter(std::move(emitter))
{
}

IntervalResultDelivery::~IntervalResultDelivery()
{
    WaitForJobs();
}

std::int64_t IntervalResultDelivery::BatchThreshold(int listCount, std::int64_t intervalSec, int measTimeUsec)
{
    const std::int64_t period = std::max<std::int64_t>(intervalSec * 1000, static_cast<std::int64_t>(measTimeUsec / 1000.0));
    if (period <= 0)
        return 0;
    std::int64_t base = 100;
    if (listCount >= 35000)
        base = 2000;
    else if (listCount >= 30000)
        base = 1500;
    else if (listCount >= 25000)
        base = 1000;
    else if (listCount >= 20000)
        base = 500;
    else if (listCount >= 15000)
        base = 300;
    else if (listCount >= 10000)
        base = 200;
    else if (listCount > 5000)
        base = 150;
    return base / period;
}

void IntervalResultDelivery::Prepare()
{
    WaitForJobs();
    pendingResults.clear();
    {
        const std::lock_guard lock(queueMutex);
        batchQueue.clear();
    }
    firstBatchSent = false;
}

void IntervalResultDelivery::Deliver(const std::shared_ptr<App::MeasurementResult>& result)
{
    pendingResults.push_back(result);
    const App::ApplicationData& data = *applicationData;
    if (!data.mainWindowReadyForData.load())
        return; // the main window is still adding the last batch
    if (firstBatchSent) {
        const std::int64_t threshold =
            BatchThreshold(static_cast<int>(data.measurementList.size()),
                           data.appSetupInfo.intervalMeasConditions.intervalSec, result ? result->measTimeUsec : 0);
        if (static_cast<std::int64_t>(pendingResults.size()) < threshold)
            return;
    }
    firstBatchSent = true;
    // Cleared here already, not only by the job: a result that comes before the job has run must
    // not make a second batch before the window has taken this one.
    applicationData->mainWindowReadyForData.exchange(false);
    {
        const std::lock_guard lock(queueMutex);
        batchQueue.push_back(std::make_shared<Batch>(pendingResults));
    }
    pendingResults.clear();
    StartJob(&IntervalResultDelivery::BatchJob);
}

void IntervalResultDelivery::SendRemaining()
{
    remainingSent.store(false, std::memory_order_release);
    bool busy = false;
    {
        const std::lock_guard lock(runningMutex);
        busy = runningJobs > 0;
    }
    // A batch job still running must have emitted before the series ends.
    if (pendingResults.empty() && !busy) {
        remainingSent.store(true, std::memory_order_release);
        return;
    }
    StartJob(&IntervalResultDelivery::RemainingJob);
}

void IntervalResultDelivery::WaitForJobs()
{
    std::unique_lock lock(runningMutex);
    jobsDone.wait(lock, [this] { return runningJobs == 0; });
}

bool IntervalResultDelivery::WaitForJobs(std::chrono::milliseconds timeout)
{
    std::unique_lock lock(runningMutex);
    return jobsDone.wait_for(lock, timeout, [this] { return runningJobs == 0; });
}

void IntervalResultDelivery::StartJob(void (IntervalResultDelivery::*job)())
{
    {
        const std::lock_guard lock(runningMutex);
        ++runningJobs;
    }
    // The pool passes a job on under its own locking, which race detectors do not see. Starting
    // under this lock and taking it first in the job orders the job's state after its writing
    // in a way every tool can follow; the job waits at most until start() has returned.
    static std::mutex handOver;
    const std::lock_guard started(handOver);
    ProgramPool::Instance()->start([this, job] {
        { const std::lock_guard taken(handOver); }
        (this->*job)();
        const std::lock_guard lock(runningMutex);
        --runningJobs;
        jobsDone.notify_all();
    });
}

std::shared_ptr<IntervalResultDelivery::Batch> IntervalResultDelivery::TakeQueuedBatch()
{
    const std::lock_guard lock(queueMutex);
    if (batchQueue.empty())
        return {};
    std::shared_ptr<Batch> batch = std::move(batchQueue.front());
    batchQueue.pop_front();
    return batch;
}

void IntervalResultDelivery::BatchJob()
{
    const std::lock_guard job(jobMutex);
    // Empty when the remaining job has already emitted this job's batch.
    if (const std::shared_ptr<Batch> batch = TakeQueuedBatch())
        Emit(*batch);
}

void IntervalResultDelivery::RemainingJob()
{
    {
        const std::lock_guard job(jobMutex);
        // Batches whose jobs have not started yet go first, so the last results come last.
        while (const std::shared_ptr<Batch> batch = TakeQueuedBatch())
            Emit(*batch);
        Batch remaining;
        remaining.swap(pendingResults);
        Emit(remaining);
    }
    remainingSent.store(true, std::memory_order_release);
}

void IntervalResultDelivery::Emit(const Batch& batch)
{
    if (batch.empty() || !batch.back())
        return;
    App::MainWindowUIData uiData;
    uiData.spectrumGraphData = GraphPainter::MakeSpectrumGraphData(*batch.back());
    uiData.results = batch;
    applicationData->mainWindowReadyForData.exchange(false);
    if (emitter)
        emitter(uiData);
}
