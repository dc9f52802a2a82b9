// A loadable module, built with hidden visibility like the device plug-ins, whose object
// implements every plug-in interface. Each operation records its name; a few also fill their
// out-parameters so that records, log entries and callbacks can be checked across the boundary.

#include "VqxTestTable.h"

#include <atomic>
#include <memory>
#include <mutex>
#include <new>
#include <thread>

namespace {

// Raised and lowered by the constructors and destructors of both object kinds, and read through
// LiveObjectCount. It is atomic because objects may be made and destroyed on different threads.
std::atomic<int> liveObjects{0};

// The leading comma lets the expanded list follow ISensor directly and be followed by one more
// base.
#define VQX_TEST_BASE(I) , public VQX::I
// Params arrives with its parentheses, so it stands right behind the name as a parameter list, and
// its inner commas do not split the macro argument. The override keyword makes the build fail when
// a row of the table does not match the header.
#define VQX_TEST_RECORDING_OP(I, Name, Params) \
    VQX::RetCode Name Params override { return Record(#I "::" #Name); }

// Combines all interfaces in one object. ISensor comes first, which places the root part at the
// start of the object, as the tests expect.
class RecordingSensor : public VQX::ISensor VQX_TEST_INTERFACES(VQX_TEST_BASE), public VqxTest::ICallProbe
{
public:
    RecordingSensor() { ++liveObjects; }
    ~RecordingSensor() override { --liveObjects; }

    // Returns a copy made under the lock, so the caller's text does not change when another
    // operation is recorded.
    std::string LastCall() override
    {
        std::lock_guard lock(mutex);
        return lastCall;
    }

    // Two names, GetCloseupLensLevelCalibration and GetExternalNdFilterLevelCalibration, occur in
    // two interfaces each. Their parameter lists differ, so they become separate overloads, and
    // each records its own interface.
    VQX_TEST_OPERATIONS(VQX_TEST_RECORDING_OP)

protected:
    // An override in a derived class replaces the generated body, so it has to call this itself
    // with the exact "Interface::Operation" text, or the test sees the name of an earlier call.
    VQX::RetCode Record(const char* name)
    {
        std::lock_guard lock(mutex);
        lastCall = name;
        return {0, 0};
    }

private:
    std::mutex mutex;
    std::string lastCall;
};

// Replaces just those operations whose out-parameters or callbacks the tests look at; the others
// keep the recording body.
class TestSensor final : public RecordingSensor
{
public:
    // The worker uses the callback members, so it has to end before they are destroyed. Destroying
    // a std::thread that is still joinable would also terminate the program.
    ~TestSensor() override
    {
        if (worker.joinable())
            worker.join();
    }

    VQX::RetCode GetPluginTypeName(std::string& typeName) override
    {
        typeName = "VQX-TEST";
        return Record("IPluginInfo::GetPluginTypeName");
    }

    VQX::RetCode GetSupportedInterfaceVersion(VQX::VersionNumber& version) override
    {
        version = {1, 0, 0, 0};
        return Record("IPluginInfo::GetSupportedInterfaceVersion");
    }

    // Adds the record last given to Connect, or a default one if there was no Connect, and leaves
    // the caller's earlier entries in place.
    VQX::RetCode SearchAllDevices(std::vector<VQX::DeviceInfo>& devices) override
    {
        devices.push_back(connected);
        return Record("IDiscovery::SearchAllDevices");
    }

    // The handle depends on remoteMode, so the caller can tell that the argument arrived: mode 1
    // gives 41.
    VQX::RetCode Connect(VQX::DeviceInfo device, int remoteMode, int& handle) override
    {
        connected = std::move(device);
        handle = 40 + remoteMode;
        return Record("IConnection::Connect");
    }

    // Appends two entries without clearing the log. The second has a reply but no command, which
    // covers the case of text received without a request.
    VQX::RetCode GetComCommandLog(int, std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log) override
    {
        log.push_back(std::make_shared<VQX::ComCommand>("MEAS,1\r", "OK00,3\r"));
        log.push_back(std::make_shared<VQX::ComCommand>("", "ER10\r"));
        return Record("IComCommand::GetComCommandLog");
    }

    // Stores callback and context under one lock, so the worker never sees a new callback with an
    // old context. An empty callback removes the registration.
    VQX::RetCode RegisterMeasurementCompletionCallback(int, VQX::MeasurementCompletionCallback callback,
                                                       void* const context) override
    {
        {
            // The inner block ends the lock before Record takes its own, so the two mutexes are
            // never held together.
            std::lock_guard lock(callbackMutex);
            measurementCallback = std::move(callback);
            measurementContext = context;
        }
        return Record("IMeasurementCompletionCallback::RegisterMeasurementCompletionCallback");
    }

    // Returns once the thread is started; the result comes through the callback. The callback must
    // not call this method itself, because it runs on the worker that is joined here.
    VQX::RetCode MeasureAsync(int, int& expectedTimeSecs) override
    {
        // Assigning to a std::thread that is still joinable terminates the program, so the
        // previous run is waited for first.
        if (worker.joinable())
            worker.join();
        expectedTimeSecs = 1;
        worker = std::thread([this] {
            VQX::MeasurementCompletionCallback callback;
            void* context = nullptr;
            {
                // The lock covers only the copying. The callback runs without it and may therefore
                // register another one without a deadlock.
                std::lock_guard lock(callbackMutex);
                callback = measurementCallback;
                context = measurementContext;
            }
            VQX::MeasurementResult result;
            result.startResponseCode = "OK00";
            result.finishResponseCode = "OK21";
            result.spectralData = {380.0, 780.0, 1.0, std::vector<double>(401, 0.5)};
            // Gives each key its own value, for example 30 for key 3, and one entry per key up to
            // Count, the size the test checks.
            for (int key = 0; key < VQX::ConditionKey::Count; ++key)
                result.conditions[key] = key * 10;
            result.extendedConditions = {1, 2, 3, 4, 5, 6};
            // Calling an empty std::function throws, and an exception leaving a thread function
            // ends the program. The case does occur: one test runs every operation with default
            // arguments.
            if (callback)
                callback(result, {21, 4}, context);
        });
        // Recorded on the calling thread and not by the worker, so LastCall is already right when
        // this method returns.
        return Record("IMeasurement::MeasureAsync");
    }

private:
    // Links Connect with SearchAllDevices.
    VQX::DeviceInfo connected;
    std::mutex callbackMutex;
    VQX::MeasurementCompletionCallback measurementCallback;
    void* measurementContext = nullptr;
    std::thread worker;
};

// An object that offers only the plug-in information.
class MinimalSensor final : public VQX::ISensor, public VQX::IPluginInfo
{
public:
    // Counted like the full object, which lets a test follow one minimal object from creation to
    // deletion.
    MinimalSensor() { ++liveObjects; }
    ~MinimalSensor() override { --liveObjects; }

    // Returns its code directly, as this class has neither a call record nor ICallProbe.
    VQX::RetCode GetPluginTypeName(std::string& typeName) override
    {
        typeName = "VQX-MINIMAL";
        return {0, 0};
    }
    VQX::RetCode GetSupportedInterfaceVersion(VQX::VersionNumber& version) override
    {
        version = {1, 0, 0, 0};
        return {0, 0};
    }
    VQX::RetCode GetPluginVersion(VQX::VersionNumber& version) override
    {
        version = {1, 0, 0, 0};
        return {0, 0};
    }
};

// Guards the check and creation of the root object, so two first calls at the same time still make
// one object.
std::mutex entryMutex;
// Nothing in the module deletes it. The test suite does so through the root pointer and unloads
// the module straight after.
TestSensor* rootObject = nullptr;

} // namespace

// The single object of the module, made on the first call.
extern "C" VQX_EXPORT int GetRootObject(void** object)
{
    std::lock_guard lock(entryMutex);
    if (!rootObject)
        rootObject = new (std::nothrow) TestSensor;
    *object = static_cast<VQX::ISensor*>(rootObject);
    // The result is 0 even if the allocation failed; the caller learns of that from the null
    // pointer in *object.
    return 0;
}

// A new minimal object on every call; the caller owns it.
extern "C" VQX_EXPORT int GetMinimalObject(void** object)
{
    *object = static_cast<VQX::ISensor*>(new (std::nothrow) MinimalSensor);
    // As with the root object, a failed allocation shows as a null pointer and not in the return
    // value.
    return 0;
}

// Lets the program see from outside whether a deletion really reached the module's destructors.
extern "C" VQX_EXPORT int LiveObjectCount()
{
    return liveObjects.load();
}
