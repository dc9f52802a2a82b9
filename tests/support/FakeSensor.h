#pragma once

// A fake plug-in object for tests of the program's instrument code.
//
// Compose the interfaces the fake offers from parts:
//   auto sensor = std::make_shared<FakeSensor<FakeConnectionPart, FakeMeasurementPart>>();
// dynamic_cast finds exactly those interfaces; every other one is missing, as on a plug-in that
// lacks it. All parts share one FakeSensorCore: the record of calls ("Method(handle,args)"), the
// scripted results and the command log.
//
// Results: a call returns the next result scripted for its method, else the method's default,
// else {0, 0}. Out-parameters are written only when the result is not a failure.
//
// Asynchronous measurements (FakeMeasurementPart, FakeDarkMeasurePart) run like the plug-in's:
// an accepted start makes a thread of the fake's own, which waits for the test's outcome
// (Finish) or a cancel and then calls the callback registered at that moment. A start first waits
// for the previous measurement's thread to end, as the plug-in does; a previous measurement that
// has no outcome yet then ends without calling back.

#include "plugins/vqx/VQX.h"
#include "support/BoundedWait.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace FakeVqx {

// A result the program takes as a failure: out-parameters stay unwritten.
inline bool Failed(const VQX::RetCode& result)
{
    return result.code >= 1000 || (result.category & 0xF0) != 0;
}

// A call's arguments as recorded: joined by commas.
template <typename... Args>
std::string Arguments(const Args&... args)
{
    std::ostringstream text;
    bool first = true;
    ((text << (first ? "" : ",") << args, first = false), ...);
    return text.str();
}

class FakeSensorCore {
public:
    FakeSensorCore() = default;
    FakeSensorCore(const FakeSensorCore&) = delete;
    FakeSensorCore& operator=(const FakeSensorCore&) = delete;
    virtual ~FakeSensorCore() = default;

    // Results of the next calls of a method, in order.
    void Script(const std::string& method, std::vector<VQX::RetCode> results);
    // Result of every call of a method once its script has run out.
    void SetDefaultResult(const std::string& method, VQX::RetCode result);

    // Every call so far, oldest first, such as "PreliminaryMeasure(7,3,1)".
    std::vector<std::string> Calls() const;
    int CallCount(const std::string& method) const;
    void ClearCalls();
    // How often the command log was asked for.
    int CommandLogReads() const;

    // While a method is held, its calls are recorded and then wait until it is released.
    void Hold(const std::string& method);
    void Release(const std::string& method);
    // Waits until the method has been called count times; false when the time is up.
    bool AwaitCalls(const std::string& method, int count, int timeoutMs = 30000) const;

protected:
    // Records the call, makes it the device's last exchange and returns its result.
    VQX::RetCode Enter(const std::string& method, const std::string& arguments);
    template <typename... Args>
    VQX::RetCode Call(const std::string& method, const Args&... args)
    {
        return Enter(method, Arguments(args...));
    }
    // Appends the last exchange, as the plug-in's command log does.
    void AppendCommandLog(std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log);

    mutable std::mutex mutex;

private:
    int CountLocked(const std::string& method) const;

    mutable std::condition_variable changed;
    std::map<std::string, bool> held;
    std::vector<std::string> calls;
    std::map<std::string, std::deque<VQX::RetCode>> scripts;
    std::map<std::string, VQX::RetCode> defaults;
    std::string lastCommand;
    int commandLogReads = 0;
};

// One asynchronous measurement at a time, delivered on a thread of its own.
class FakeAsyncRun {
public:
    struct Outcome {
        VQX::MeasurementResult result;
        VQX::RetCode retCode;
    };
    using Deliver = std::function<void(const Outcome&)>;

    FakeAsyncRun() = default;
    FakeAsyncRun(const FakeAsyncRun&) = delete;
    FakeAsyncRun& operator=(const FakeAsyncRun&) = delete;
    ~FakeAsyncRun();

    // Ends the running measurement, or the next one, with this outcome.
    void Finish(Outcome outcome);
    // Ends the running measurement before any outcome already given.
    void Cancel(Outcome outcome);
    // Waits until the current measurement thread has delivered and ended.
    void WaitDelivered();
    // Ends the measurement thread without a delivery when it has no outcome yet.
    void Stop();

    // Hold each delivery until the next start has begun (a start that waits for this thread).
    std::atomic<bool> deferDeliveryUntilNextStart{false};
    // Deliver the outcome before the start returns (an outcome must have been given).
    std::atomic<bool> deliverBeforeStartReturns{false};
    // While held, a start waits before it does anything (the request is "being sent").
    void HoldStarts(bool hold);

    // The plug-in's side: waits for the previous thread, then runs a new one.
    void Start(Deliver deliver);

private:
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<Outcome> outcomes;
    BoundedWait::Thread thread;
    int starts = 0;
    bool stopping = false;
    bool startsHeld = false;
};

// The completion callback a plug-in keeps for a device, with its context.
template <typename Callback>
class CallbackSlot {
public:
    void Set(Callback newCallback, void* newContext)
    {
        const std::lock_guard lock(mutex);
        callback = std::move(newCallback);
        context = newContext;
    }
    Callback Get() const
    {
        const std::lock_guard lock(mutex);
        return callback;
    }
    void* Context() const
    {
        const std::lock_guard lock(mutex);
        return context;
    }

private:
    mutable std::mutex mutex;
    Callback callback;
    void* context = nullptr;
};

class FakeConnectionPart : public virtual FakeSensorCore, public VQX::IConnection {
public:
    VQX::RetCode Connect(VQX::DeviceInfo device, int remoteMode, int& handle) override;
    VQX::RetCode Disconnect(int handle) override;

    int handleToGive = 7;             // written to Connect's handle even when it fails
    VQX::DeviceInfo lastConnected;    // the description Connect received
};

class FakeInstrumentInfoPart : public virtual FakeSensorCore, public VQX::IInstrumentInfo {
public:
    VQX::RetCode GetIdentificationDetails(int handle, std::string& productName, int& variationCode,
                                          std::string& serialNumber) override;
    VQX::RetCode GetDataProfile(int handle, std::string& json) override;

    std::string dataProfile = "{}";
};

class FakeRemoteModePart : public virtual FakeSensorCore, public VQX::IGetRemoteMode, public VQX::ISetRemoteMode {
public:
    VQX::RetCode GetRemoteMode(int handle, int& remoteMode) override;
    VQX::RetCode SetRemoteMode(int handle, int remoteMode) override;

    int remoteMode = 1;
};

class FakeMeasurementPart : public virtual FakeSensorCore,
                            public VQX::IMeasurement,
                            public VQX::IMeasurementCompletionCallback {
public:
    ~FakeMeasurementPart() override;
    VQX::RetCode Measure(int handle) override;
    VQX::RetCode MeasureAsync(int handle, int& expectedTimeSecs) override;
    VQX::RetCode GetResult(int handle, VQX::MeasurementResult& result) override;
    VQX::RetCode GetResultFromInstrument(int handle, VQX::MeasurementResult& result) override;
    // An accepted cancel ends the running measurement with cancelledCode.
    VQX::RetCode CancelMeasureAsync(int handle) override;
    VQX::RetCode RegisterMeasurementCompletionCallback(int handle, VQX::MeasurementCompletionCallback callback,
                                                       void* const context) override;

    // The callback registered now.
    VQX::MeasurementCompletionCallback RegisteredMeasurementCallback() const;

    int expectedTimeSecs = 2;
    VQX::RetCode cancelledCode{2005, 0};
    CallbackSlot<VQX::MeasurementCompletionCallback> callback;
    FakeAsyncRun measurement;
};

class FakeDarkMeasurePart : public virtual FakeSensorCore, public VQX::IDarkMeasure {
public:
    ~FakeDarkMeasurePart() override;
    VQX::RetCode DarkMeasure(int handle) override;
    VQX::RetCode DarkMeasureAsync(int handle, int& expectedTimeSecs) override;
    VQX::RetCode GetDarkResult(int handle, VQX::DarkMeasInfo& info) override;
    VQX::RetCode RegisterDarkMeasurementCompletionCallback(int handle, VQX::DarkMeasurementCompletionCallback callback,
                                                           void* const context) override;
    // An accepted cancel ends the running dark measurement with cancelledCode.
    VQX::RetCode CancelDarkMeasureAsync(int handle) override;

    VQX::DarkMeasurementCompletionCallback RegisteredDarkCallback() const;

    int expectedTimeSecs = 3;
    VQX::DarkMeasInfo darkInfo;       // what GetDarkResult reads
    VQX::RetCode cancelledCode{2005, 0};
    CallbackSlot<VQX::DarkMeasurementCompletionCallback> callback;
    FakeAsyncRun measurement;
};

class FakePreliminaryPart : public virtual FakeSensorCore, public VQX::IPreliminaryMeasure {
public:
    VQX::RetCode PreliminaryMeasure(int handle, int speedMode, int inNdFilter, int& result1, int& result2) override;

    int result1 = 11;
    int result2 = 22;
};

class FakeSyncPart : public virtual FakeSensorCore, public VQX::IScanSyncFrequency, public VQX::IExtSyncFrequency {
public:
    VQX::RetCode ScanSyncFrequency(int handle, VQX::SyncFrequency& result) override;
    VQX::RetCode GetExternalSyncFrequency(int handle, double& frequency) override;

    VQX::SyncFrequency scanned{59.94, "OK00"};
    double externalFrequency = 120.0;
};

class FakeMeasureButtonPart : public virtual FakeSensorCore,
                              public VQX::IHardwareMeasure,
                              public VQX::IHardwareMeasureButtonPressedState {
public:
    VQX::RetCode EnableHardwareMeasureButton(int handle, bool enable) override;
    VQX::RetCode GetHardwareMeasureButtonPressedState(int handle, bool& pressed) override;

    bool pressed = true;
};

class FakeStoredDataPart : public virtual FakeSensorCore, public VQX::IStoredData {
public:
    VQX::RetCode StoreMeasurementData(int handle, int index) override;
    VQX::RetCode GetStoredMeasurementData(int handle, int index, VQX::MeasurementResult& result) override;
    VQX::RetCode DeleteStoredMeasurementData(int handle, int index) override;
    VQX::RetCode DeleteAllStoredMeasurementData(int handle) override;

    VQX::MeasurementResult stored;
};

// The device's command log: one exchange, the last call, sent as its call text with reply "OK00".
class FakeComCommandPart : public virtual FakeSensorCore, public VQX::IComCommand {
public:
    VQX::RetCode GetComCommandLog(int handle, std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log) override;
};

template <typename... Parts>
class FakeSensor final : public VQX::ISensor, public Parts... {
};

// A sensor that offers nothing but the root interface.
using BareSensor = FakeSensor<>;

} // namespace FakeVqx
