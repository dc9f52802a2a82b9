/*
 * Plays an instrument for tests: calls are recorded, can be held, and are answered with scripted
 * result codes. The instrument methods pass through FakeSensorCore::Enter, except for the command
 * log, and those that return data fill it from members a test can set. Accepted asynchronous
 * starts go on to FakeAsyncRun, whose thread waits until the test supplies an outcome and then
 * calls the registered callback. The core and each run guard their state with a mutex and announce
 * changes on a condition variable, and waits that run out stop the test run. A run has to be
 * stopped before the callback it delivers to is destroyed.
 */
#include "support/FakeSensor.h"

#include "support/BoundedWait.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace FakeVqx {

namespace {

// An accepted start writes the expected time and runs a measurement that calls back through the
// callback registered when it ends.
template <typename Callback, typename Invoke>
VQX::RetCode StartAsync(VQX::RetCode result, int& expected, int expectedTimeSecs, FakeAsyncRun& run,
                        const CallbackSlot<Callback>& slot, Invoke invoke)
{
    // A refused start leaves expected untouched and starts no thread, so no callback follows it.
    if (Failed(result))
        return result;
    expected = expectedTimeSecs;
    // The slot is captured by reference and read when the measurement ends. A callback registered
    // after the start is therefore the one called, an empty slot means no call, and the slot must
    // outlive the run.
    run.Start([&slot, invoke](const FakeAsyncRun::Outcome& outcome) {
        if (const Callback callback = slot.Get())
            invoke(callback, outcome, slot.Context());
    });
    return result;
}

// An accepted cancel ends the running measurement with the cancelled code.
VQX::RetCode CancelAsync(VQX::RetCode result, FakeAsyncRun& run, VQX::RetCode cancelledCode)
{
    // Only the default code, which Enter also returns when nothing is scripted, counts as
    // accepted. After any other code the measurement goes on.
    if (result == VQX::RetCode{})
        run.Cancel({{}, cancelledCode});
    return result;
}

} // namespace

// Results are appended, so several calls build one queue. After Script("Measure", {a, b}) the
// first call returns a, the second b, and the third the default result.
void FakeSensorCore::Script(const std::string& method, std::vector<VQX::RetCode> results)
{
    const std::lock_guard lock(mutex);
    auto& script = scripts[method];
    script.insert(script.end(), results.begin(), results.end());
}

// Applies whenever the method's script is absent or used up, and stays until it is set again.
void FakeSensorCore::SetDefaultResult(const std::string& method, VQX::RetCode result)
{
    const std::lock_guard lock(mutex);
    defaults[method] = result;
}

// Returns a copy made under the lock, so a test can go through it while other threads add calls.
std::vector<std::string> FakeSensorCore::Calls() const
{
    const std::lock_guard lock(mutex);
    return calls;
}

int FakeSensorCore::CallCount(const std::string& method) const
{
    const std::lock_guard lock(mutex);
    return CountLocked(method);
}

// The caller must hold the mutex: a std::mutex cannot be locked twice by one thread, and
// AwaitCalls counts while its wait holds it.
int FakeSensorCore::CountLocked(const std::string& method) const
{
    return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const std::string& call) {
        // The opening parenthesis is part of the comparison, so that "Measure" does not also count
        // "MeasureAsync(1)".
        return call.compare(0, method.size() + 1, method + "(") == 0;
    }));
}

// Later calls of the method are recorded and then block in Enter. A test can so use AwaitCalls to
// learn that a call has arrived, and act before it returns. Holds are not counted; one Release
// ends them.
void FakeSensorCore::Hold(const std::string& method)
{
    const std::lock_guard lock(mutex);
    held[method] = true;
}

void FakeSensorCore::Release(const std::string& method)
{
    const std::lock_guard lock(mutex);
    held[method] = false;
    // Held calls of other methods and AwaitCalls wait on the same condition variable, so all are
    // woken and each checks its own condition.
    changed.notify_all();
}

// Counts the calls since the last ClearCalls, including those made before this wait. False when
// the time runs out.
bool FakeSensorCore::AwaitCalls(const std::string& method, int count, int timeoutMs) const
{
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                            [&] { return CountLocked(method) >= count; });
}

// Forgets the record only. Scripts, defaults, holds and the last command stay.
void FakeSensorCore::ClearCalls()
{
    const std::lock_guard lock(mutex);
    calls.clear();
}

int FakeSensorCore::CommandLogReads() const
{
    const std::lock_guard lock(mutex);
    return commandLogReads;
}

// The common way in for the fake's methods. The call is recorded before the hold and its result is
// chosen after it, so a result scripted while the call is held still applies to it.
VQX::RetCode FakeSensorCore::Enter(const std::string& method, const std::string& arguments)
{
    std::unique_lock lock(mutex);
    lastCommand = method + "(" + arguments + ")";
    calls.push_back(lastCommand);
    changed.notify_all();
    // The wait gives up the mutex, so Release and Script can get in. A method that was not held
    // gets a false entry and passes straight on.
    BoundedWait::Condition(changed, lock, [&] { return !held[method]; }, "the test to release a held call");
    auto script = scripts.find(method);
    if (script != scripts.end() && !script->second.empty()) {
        const VQX::RetCode result = script->second.front();
        // Each scripted result serves one call. The emptied queue stays in the map, hence the
        // check for empty above.
        script->second.pop_front();
        return result;
    }
    const auto fallback = defaults.find(method);
    return fallback != defaults.end() ? fallback->second : VQX::RetCode{};
}

// Does not go through Enter, so reading the log neither adds a call nor replaces the last command.
// The reply text is the same whatever code that command returned, and before the first call
// nothing is appended.
void FakeSensorCore::AppendCommandLog(std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log)
{
    const std::lock_guard lock(mutex);
    ++commandLogReads;
    if (!lastCommand.empty())
        log.push_back(std::make_shared<VQX::ComCommand>(lastCommand, "OK00"));
}

// The thread uses the mutex and the queue of this object, so it must have ended before they are
// destroyed.
FakeAsyncRun::~FakeAsyncRun()
{
    Stop();
}

// May come before the start: the outcome waits in the queue, and the next run takes it at once.
void FakeAsyncRun::Finish(Outcome outcome)
{
    const std::lock_guard lock(mutex);
    outcomes.push_back(std::move(outcome));
    changed.notify_all();
}

void FakeAsyncRun::Cancel(Outcome outcome)
{
    const std::lock_guard lock(mutex);
    // At the front, so that the cancel wins over an outcome that is queued but not yet taken. That
    // one stays for a later run.
    outcomes.push_front(std::move(outcome));
    changed.notify_all();
}

// Waits for the run to end but does not make it end: without an outcome, the wait runs out and
// aborts. With no run it returns at once.
void FakeAsyncRun::WaitDelivered()
{
    BoundedWait::Thread finished;
    {
        const std::lock_guard lock(mutex);
        // Moved out under the lock but joined without it, as the thread needs the mutex to finish.
        finished = std::move(thread);
    }
    if (finished.Joinable())
        finished.Join("the fake measurement thread to deliver and end");
}

// Ends a waiting run without a callback. An outcome that is already queued is still delivered
// first, unless delivery is deferred.
void FakeAsyncRun::Stop()
{
    {
        const std::lock_guard lock(mutex);
        stopping = true;
        changed.notify_all();
    }
    WaitDelivered();
    const std::lock_guard lock(mutex);
    // Reset only after the join, so the old thread cannot miss it and a later start can run again.
    stopping = false;
}

void FakeAsyncRun::HoldStarts(bool hold)
{
    const std::lock_guard lock(mutex);
    startsHeld = hold;
    changed.notify_all();
}

// Starts run one after the other: the previous thread has ended before the new one is created, so
// their callbacks do not overlap.
void FakeAsyncRun::Start(Deliver deliver)
{
    BoundedWait::Thread previous;
    int index = 0;
    {
        std::unique_lock lock(mutex);
        BoundedWait::Condition(changed, lock, [&] { return !startsHeld; }, "the test to release held measurement starts");
        // The first start gets 1. When a second raises starts to 2, the first run sees 2 > 1 and
        // knows that it is superseded.
        index = ++starts;
        changed.notify_all();
        previous = std::move(thread);
    }
    // Outside the lock, because the previous thread needs the mutex to wake up. A deferred outcome
    // is delivered during this join.
    if (previous.Joinable())
        previous.Join("the previous fake measurement thread to end");

    BoundedWait::Thread run([this, index, deliver = std::move(deliver)] {
        std::unique_lock lock(mutex);
        BoundedWait::Condition(changed, lock, [&] { return !outcomes.empty() || stopping || starts > index; },
                               "the measurement's outcome, a later start or the stop");
        if (outcomes.empty())
            return;  // stopped, or a later start superseded a measurement that never ended
        // An outcome is looked at before the stop and the later start, so one that arrived
        // together with them is not lost.
        const Outcome outcome = std::move(outcomes.front());
        outcomes.pop_front();
        // The outcome of run 1 is kept back until start 2 and so reaches the callback while that
        // start is still in progress.
        if (deferDeliveryUntilNextStart) {
            BoundedWait::Condition(changed, lock, [&] { return starts > index || stopping; },
                                   "the next start to deliver the deferred outcome, or the stop");
            if (starts == index)
                return;  // stopped before any further start
        }
        // The callback runs without the lock, so it may call Finish or Cancel, which take the same
        // mutex.
        lock.unlock();
        deliver(outcome);
    });
    // The callback has returned before the starting call does. The outcome has to be queued
    // beforehand, or this join runs out and aborts.
    if (deliverBeforeStartReturns) {
        run.Join("the fake measurement to be delivered before the start returns");
        return;
    }
    const std::lock_guard lock(mutex);
    thread = std::move(run);
}

// The device and the handle are set even when the scripted code is a failure.
VQX::RetCode FakeConnectionPart::Connect(VQX::DeviceInfo device, int remoteMode, int& handle)
{
    const VQX::RetCode result = Enter("Connect", Arguments(device.serialNumber, remoteMode));
    {
        // Enter has given the mutex back by now, so it can be locked again here.
        const std::lock_guard lock(mutex);
        lastConnected = device;
    }
    handle = handleToGive;
    return result;
}

VQX::RetCode FakeConnectionPart::Disconnect(int handle)
{
    return Enter("Disconnect", Arguments(handle));
}

// The identity is fixed, and on a failure the three outputs stay as the caller had them.
VQX::RetCode FakeInstrumentInfoPart::GetIdentificationDetails(int handle, std::string& productName,
                                                              int& variationCode, std::string& serialNumber)
{
    const VQX::RetCode result = Enter("GetIdentificationDetails", Arguments(handle));
    if (!Failed(result)) {
        productName = "VQ-7700";
        variationCode = 0;
        serialNumber = "00000001";
    }
    return result;
}

VQX::RetCode FakeInstrumentInfoPart::GetDataProfile(int handle, std::string& json)
{
    const VQX::RetCode result = Enter("GetDataProfile", Arguments(handle));
    if (!Failed(result))
        json = dataProfile;
    return result;
}

VQX::RetCode FakeRemoteModePart::GetRemoteMode(int handle, int& mode)
{
    const VQX::RetCode result = Enter("GetRemoteMode", Arguments(handle));
    if (!Failed(result))
        mode = remoteMode;
    return result;
}

// Only recorded: GetRemoteMode goes on returning the value of the remoteMode member.
VQX::RetCode FakeRemoteModePart::SetRemoteMode(int handle, int mode)
{
    return Enter("SetRemoteMode", Arguments(handle, mode));
}

// Stops the run while the callback slot it refers to still exists; members are destroyed only
// after this body.
FakeMeasurementPart::~FakeMeasurementPart()
{
    measurement.Stop();
}

// The synchronous form gives its code at once and does not touch the run or the callback.
VQX::RetCode FakeMeasurementPart::Measure(int handle)
{
    return Enter("Measure", Arguments(handle));
}

VQX::RetCode FakeMeasurementPart::MeasureAsync(int handle, int& expected)
{
    return StartAsync(Enter("MeasureAsync", Arguments(handle)), expected, expectedTimeSecs, measurement, callback,
                      [](const VQX::MeasurementCompletionCallback& call, const FakeAsyncRun::Outcome& outcome,
                         void* context) { call(outcome.result, outcome.retCode, context); });
}

// The result parameter is left untouched here and in GetResultFromInstrument; a test's measurement
// data arrives by the callback.
VQX::RetCode FakeMeasurementPart::GetResult(int handle, VQX::MeasurementResult&)
{
    return Enter("GetResult", Arguments(handle));
}

VQX::RetCode FakeMeasurementPart::GetResultFromInstrument(int handle, VQX::MeasurementResult&)
{
    return Enter("GetResultFromInstrument", Arguments(handle));
}

// The callback then gets an empty result with cancelledCode.
VQX::RetCode FakeMeasurementPart::CancelMeasureAsync(int handle)
{
    return CancelAsync(Enter("CancelMeasureAsync", Arguments(handle)), measurement, cancelledCode);
}

VQX::RetCode FakeMeasurementPart::RegisterMeasurementCompletionCallback(
    int handle, VQX::MeasurementCompletionCallback newCallback, void* const newContext)
{
    const VQX::RetCode result = Enter("RegisterMeasurementCompletionCallback", Arguments(handle));
    // Stored whatever the code, so a failed registration still replaces the callback.
    callback.Set(std::move(newCallback), newContext);
    return result;
}

VQX::MeasurementCompletionCallback FakeMeasurementPart::RegisteredMeasurementCallback() const
{
    return callback.Get();
}

FakeDarkMeasurePart::~FakeDarkMeasurePart()
{
    measurement.Stop();
}

VQX::RetCode FakeDarkMeasurePart::DarkMeasure(int handle)
{
    return Enter("DarkMeasure", Arguments(handle));
}

// This callback carries the code alone; the data is fetched with GetDarkResult.
VQX::RetCode FakeDarkMeasurePart::DarkMeasureAsync(int handle, int& expected)
{
    return StartAsync(Enter("DarkMeasureAsync", Arguments(handle)), expected, expectedTimeSecs, measurement, callback,
                      [](const VQX::DarkMeasurementCompletionCallback& call, const FakeAsyncRun::Outcome& outcome,
                         void* context) { call(outcome.retCode, context); });
}

VQX::RetCode FakeDarkMeasurePart::GetDarkResult(int handle, VQX::DarkMeasInfo& info)
{
    const VQX::RetCode result = Enter("GetDarkResult", Arguments(handle));
    // Locked only after Enter, which takes the same mutex itself.
    const std::lock_guard lock(mutex);
    if (!Failed(result))
        info = darkInfo;
    return result;
}

VQX::RetCode FakeDarkMeasurePart::RegisterDarkMeasurementCompletionCallback(
    int handle, VQX::DarkMeasurementCompletionCallback newCallback, void* const newContext)
{
    const VQX::RetCode result = Enter("RegisterDarkMeasurementCompletionCallback", Arguments(handle));
    callback.Set(std::move(newCallback), newContext);
    return result;
}

VQX::RetCode FakeDarkMeasurePart::CancelDarkMeasureAsync(int handle)
{
    return CancelAsync(Enter("CancelDarkMeasureAsync", Arguments(handle)), measurement, cancelledCode);
}

VQX::DarkMeasurementCompletionCallback FakeDarkMeasurePart::RegisteredDarkCallback() const
{
    return callback.Get();
}

VQX::RetCode FakePreliminaryPart::PreliminaryMeasure(int handle, int speedMode, int inNdFilter, int& first,
                                                     int& second)
{
    const VQX::RetCode result = Enter("PreliminaryMeasure", Arguments(handle, speedMode, inNdFilter));
    if (!Failed(result)) {
        first = result1;
        second = result2;
    }
    return result;
}

VQX::RetCode FakeSyncPart::ScanSyncFrequency(int handle, VQX::SyncFrequency& result)
{
    const VQX::RetCode code = Enter("ScanSyncFrequency", Arguments(handle));
    if (!Failed(code))
        result = scanned;
    return code;
}

VQX::RetCode FakeSyncPart::GetExternalSyncFrequency(int handle, double& frequency)
{
    const VQX::RetCode code = Enter("GetExternalSyncFrequency", Arguments(handle));
    if (!Failed(code))
        frequency = externalFrequency;
    return code;
}

// Does not change the pressed state that the next method reports.
VQX::RetCode FakeMeasureButtonPart::EnableHardwareMeasureButton(int handle, bool enable)
{
    return Enter("EnableHardwareMeasureButton", Arguments(handle, enable));
}

VQX::RetCode FakeMeasureButtonPart::GetHardwareMeasureButtonPressedState(int handle, bool& state)
{
    const VQX::RetCode code = Enter("GetHardwareMeasureButtonPressedState", Arguments(handle));
    if (!Failed(code))
        state = pressed;
    return code;
}

// Nothing is stored. GetStoredMeasurementData returns the same stored member for every index, and
// the two deletions are only recorded.
VQX::RetCode FakeStoredDataPart::StoreMeasurementData(int handle, int index)
{
    return Enter("StoreMeasurementData", Arguments(handle, index));
}

VQX::RetCode FakeStoredDataPart::GetStoredMeasurementData(int handle, int index, VQX::MeasurementResult& result)
{
    const VQX::RetCode code = Enter("GetStoredMeasurementData", Arguments(handle, index));
    if (!Failed(code))
        result = stored;
    return code;
}

VQX::RetCode FakeStoredDataPart::DeleteStoredMeasurementData(int handle, int index)
{
    return Enter("DeleteStoredMeasurementData", Arguments(handle, index));
}

VQX::RetCode FakeStoredDataPart::DeleteAllStoredMeasurementData(int handle)
{
    return Enter("DeleteAllStoredMeasurementData", Arguments(handle));
}

// Cannot be held or scripted, as it does not pass through Enter; the code is the default one each
// time.
VQX::RetCode FakeComCommandPart::GetComCommandLog(int, std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log)
{
    AppendCommandLog(log);
    return {};
}

} // namespace FakeVqx
