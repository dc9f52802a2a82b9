// The program's side of a plug-in: a module loaded with dlopen hands out its object through its
// C entry point, and every interface and operation is reached from the root pointer.

#include "VqxCases.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace VqxTest;

using EntryPoint = int (*)(void**);
using CountFunction = int (*)();

// Loads the module once for the whole suite. All tests work on the same root object, so what one
// test leaves in it, such as the connected device or a registered callback, is still there for the
// next.
class VqxModule : public ::testing::Test
{
protected:
    // Failures are not reported here: library or sensor simply stays null, and SetUp turns that
    // into a failed test.
    static void SetUpTestSuite()
    {
        // RTLD_NOW resolves every symbol at once, so an unresolved one fails here and not in the
        // middle of a test. RTLD_LOCAL keeps the module's symbols out of the scope of libraries
        // loaded later.
        library = dlopen(VQX_TEST_MODULE_PATH, RTLD_NOW | RTLD_LOCAL);
        if (!library)
            return;
        if (auto entry = reinterpret_cast<EntryPoint>(dlsym(library, "GetRootObject"))) {
            void* object = nullptr;
            entry(&object);
            // The module converts to ISensor* before it stores the address as void*, so this cast
            // has to name exactly the same type.
            sensor = static_cast<VQX::ISensor*>(object);
        }
    }

    // Deleting the root also waits for the module's worker thread, which must have ended before
    // its code is unloaded.
    static void TearDownTestSuite()
    {
        delete sensor; // before the library goes: the destructor's code lives there
        sensor = nullptr;
        if (library)
            dlclose(library);
        library = nullptr;
    }

    // A fatal failure here makes GoogleTest skip the test body, so the tests can use both pointers
    // without checking them.
    void SetUp() override
    {
        ASSERT_NE(library, nullptr) << dlerror();
        ASSERT_NE(sensor, nullptr);
    }

    // Gives -1 when the symbol is missing. A test that then expects the count to rise by one
    // compares -1 with 0 and fails, as it should.
    static int LiveObjects()
    {
        auto count = reinterpret_cast<CountFunction>(dlsym(library, "LiveObjectCount"));
        return count ? count() : -1;
    }

    static inline void* library = nullptr;
    static inline VQX::ISensor* sensor = nullptr;
};

// dynamic_cast to void* gives the start of the complete object. Equality means that the root part
// lies at offset zero, so the address handed out as void* is that of the whole object.
TEST_F(VqxModule, RootPointerIsTheObjectItself)
{
    EXPECT_EQ(dynamic_cast<void*>(sensor), static_cast<void*>(sensor));
}

TEST_F(VqxModule, EveryInterfaceIsReachableFromTheRoot)
{
    for (const auto& i : AllInterfaces())
        EXPECT_TRUE(i.reachable(sensor)) << i.name;
}

// Calls each operation through its interface and asks the module which function really ran. A
// mismatch between the called slot and the implementation shows up as a wrong name even when the
// return code is right.
TEST_F(VqxModule, EveryOperationReachesItsNamesake)
{
    auto* probe = dynamic_cast<ICallProbe*>(sensor);
    ASSERT_NE(probe, nullptr);
    for (const auto& op : AllOperations()) {
        SCOPED_TRACE(op.QualifiedName());
        EXPECT_EQ(op.call(sensor), (VQX::RetCode{0, 0}));
        EXPECT_EQ(probe->LastCall(), op.QualifiedName());
    }
}

// dynamic_cast between the program and the module needs both sides to agree on a type's identity,
// and some C++ runtimes compare typeinfo by address. The symbols must therefore be visible to the
// dynamic linker.
TEST_F(VqxModule, InterfaceTypeinfoIsExportedDespiteHiddenVisibility)
{
    auto typeinfoSymbol = [](const std::string& name) {
        // Itanium mangling puts the length before each name: ISensor has 7 letters, which gives
        // _ZTIN3VQX7ISensorE.
        return "_ZTIN3VQX" + std::to_string(name.size()) + name + "E";
    };
    std::vector<std::string> names{"ISensor", "AbstractComCommand", "ComCommand"};
    for (const auto& i : AllInterfaces())
        names.push_back(i.name);
    for (const auto& name : names)
        EXPECT_NE(dlsym(library, typeinfoSymbol(name).c_str()), nullptr) << name;
    // Everything else of the module stays hidden.
    EXPECT_EQ(dlsym(library, "_ZTIN12_GLOBAL__N_110TestSensorE"), nullptr);
}

// Strings, vectors and plain records pass through the interface in both directions, which works
// only if both sides were built with the same layout for them.
TEST_F(VqxModule, RecordsCrossTheBoundaryUnchanged)
{
    const VQX::DeviceInfo device{"COM3", "VQX-TEST", "VQ-7700", "12345678", "3.01.0000", "CUSTOM-01",
                                 2, 3, 0};
    int handle = -1;
    ASSERT_EQ(dynamic_cast<VQX::IConnection*>(sensor)->Connect(device, 1, handle), (VQX::RetCode{0, 0}));
    // The test module answers with 40 plus the remote mode, here 40 + 1, which proves that the
    // argument arrived.
    EXPECT_EQ(handle, 41);

    std::vector<VQX::DeviceInfo> found;
    // The module reports the record it stored during Connect, so this call has to come second.
    dynamic_cast<VQX::IDiscovery*>(sensor)->SearchAllDevices(found);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], device);

    auto* info = dynamic_cast<VQX::IPluginInfo*>(sensor);
    std::string typeName;
    VQX::VersionNumber version;
    info->GetPluginTypeName(typeName);
    info->GetSupportedInterfaceVersion(version);
    EXPECT_EQ(typeName, "VQX-TEST");
    EXPECT_EQ(version, (VQX::VersionNumber{1, 0, 0, 0}));
}

// The entries at index 1 and 2 are created inside the module and read here through virtual calls.
// They are released with the local vector, well before the suite unloads the library.
TEST_F(VqxModule, CommandLogEntriesMadeByThePluginAreReadable)
{
    std::vector<std::shared_ptr<VQX::AbstractComCommand>> log{
        std::make_shared<VQX::ComCommand>("IDDR\r", "OK00,VQ-7700,0,1\r")};
    dynamic_cast<VQX::IComCommand*>(sensor)->GetComCommandLog(0, log);

    ASSERT_EQ(log.size(), 3u); // appended, earlier entries kept
    EXPECT_EQ(log[0]->GetCommand(), "IDDR\r");
    EXPECT_EQ(log[1]->GetCommand(), "MEAS,1\r");
    EXPECT_EQ(log[1]->GetResponseCode(), "OK00");
    EXPECT_EQ(log[2]->GetCommand(), "");
    EXPECT_EQ(log[2]->GetResponse(), "ER10\r");
    EXPECT_EQ(log[2]->GetResponseCode(), "ER10");
    // The cast to the concrete type works only when both sides see the same ComCommand typeinfo.
    EXPECT_NE(dynamic_cast<VQX::ComCommand*>(log[1].get()), nullptr);
}

// Carries everything the callback received, and the thread it ran on, over to the test thread in
// one piece.
struct CallbackOutcome
{
    VQX::MeasurementResult result;
    VQX::RetCode code;
    void* context = nullptr;
    std::thread::id thread;
};

// The promise moves the result from the worker to the test thread, so the checks below need no
// lock. The context is the address of a local variable and is compared only as a pointer.
TEST_F(VqxModule, CompletionCallbackRunsOnAPluginThreadWithItsContext)
{
    auto* callbacks = dynamic_cast<VQX::IMeasurementCompletionCallback*>(sensor);
    auto* measurement = dynamic_cast<VQX::IMeasurement*>(sensor);
    ASSERT_TRUE(callbacks && measurement);

    std::promise<CallbackOutcome> done;
    auto arrived = done.get_future();
    int contextObject = 0;
    callbacks->RegisterMeasurementCompletionCallback(
        0,
        [&done](VQX::MeasurementResult result, VQX::RetCode code, void* context) {
            done.set_value({std::move(result), code, context, std::this_thread::get_id()});
        },
        &contextObject);

    int expectedTime = 0;
    ASSERT_EQ(measurement->MeasureAsync(0, expectedTime), (VQX::RetCode{0, 0}));
    EXPECT_EQ(expectedTime, 1);
    // The time limit turns a callback that never comes into a failed test instead of a hang.
    ASSERT_EQ(arrived.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const auto outcome = arrived.get();
    // The sensor outlives this test, and the lambda refers to the local promise. With the callback
    // left registered, a later MeasureAsync would call into variables that are gone.
    callbacks->RegisterMeasurementCompletionCallback(0, {}, nullptr);

    EXPECT_EQ(outcome.context, &contextObject);
    EXPECT_NE(outcome.thread, std::this_thread::get_id());
    EXPECT_EQ(outcome.code, (VQX::RetCode{21, 4}));
    EXPECT_EQ(outcome.result.finishResponseCode, "OK21");
    EXPECT_EQ(outcome.result.spectralData.values.size(), 401u);
    EXPECT_EQ(outcome.result.conditions.size(), static_cast<std::size_t>(VQX::ConditionKey::Count));
    EXPECT_EQ(outcome.result.extendedConditions[5], 6);
}

// Shows how the program can detect what a plug-in lacks: the cast from the root gives null, and
// CallWithDefaults turns that into NotReachable.
TEST_F(VqxModule, MissingInterfacesCastToNullAndObjectDiesThroughTheRoot)
{
    auto entry = reinterpret_cast<EntryPoint>(dlsym(library, "GetMinimalObject"));
    ASSERT_NE(entry, nullptr);
    // The root object is normally alive as well, so the test compares with the count taken here
    // and not with zero.
    const int before = LiveObjects();
    void* object = nullptr;
    entry(&object);
    VQX::ISensor* minimal = static_cast<VQX::ISensor*>(object);
    ASSERT_NE(minimal, nullptr);
    EXPECT_EQ(LiveObjects(), before + 1);

    for (const auto& i : AllInterfaces())
        EXPECT_EQ(i.reachable(minimal), i.name == "IPluginInfo") << i.name;
    for (const auto& op : AllOperations()) {
        if (op.interfaceName != "IPluginInfo") {
            EXPECT_EQ(op.call(minimal), NotReachable) << op.QualifiedName();
        }
    }
    std::string typeName;
    dynamic_cast<VQX::IPluginInfo*>(minimal)->GetPluginTypeName(typeName);
    EXPECT_EQ(typeName, "VQX-MINIMAL");

    // Runs the module's destructor through the virtual one of ISensor; the falling count proves
    // that the whole object was destroyed.
    delete minimal;
    EXPECT_EQ(LiveObjects(), before);
}

} // namespace
