/*
 * Checks the DeviceCommUtil functions, which pass calls from the application's device record to a
 * sensor plug-in. A fake sensor notes the calls it receives and gives scripted results, while
 * LogCapture holds the lines written. Operations() describes the operations as a table, and
 * OperationTest runs each row through success, scripted result codes, a missing interface or
 * sensor, and a missing handle. Connect is tested apart, because it creates the handle that the
 * others need. The remaining tests cover additional log lines, callbacks and the sorting of result
 * codes.
 */
#include "device/DeviceCommUtil.h"

#include "support/FakeSensor.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace FakeVqx;
using DeviceCommUtil::Device;

namespace {

using FullSensor = FakeSensor<FakeConnectionPart, FakeInstrumentInfoPart, FakeRemoteModePart, FakeMeasurementPart,
                              FakeDarkMeasurePart, FakePreliminaryPart, FakeSyncPart, FakeMeasureButtonPart,
                              FakeStoredDataPart, FakeComCommandPart>;
// Keeps a command log but offers no operation.
using LogOnlySensor = FakeSensor<FakeComCommandPart>;

// The expected call texts spell this value out, as in "Disconnect(7)", so both have to change
// together. ConnectTest also relies on the fake giving 7 when no other handle is set.
constexpr int Handle = 7;

// Every out-parameter an operation may write, with values no fake gives.
struct Outputs {
    int int1 = -55;
    int int2 = -55;
    double number = -5.5;
    // False serves as the marker, because the one operation that writes the flag gives true.
    bool flag = false;
    std::string text = "untouched";
    VQX::SyncFrequency sync{-1.0, "none"};
    VQX::MeasurementResult result;
    VQX::DarkMeasInfo dark;

    // Compares all members, so a field added later is covered without further work, provided its
    // type has an equality operator. The tests use it to show that an operation wrote its own
    // outputs and left the others alone.
    bool operator==(const Outputs&) const = default;
};

// Serves both as what the fake returns and as what the table expects, so the two cannot drift
// apart. DarkInfo is used in the same way.
VQX::MeasurementResult StoredResult()
{
    VQX::MeasurementResult result;
    result.startResponseCode = "OK00";
    result.spectralData = {380.0, 780.0, 1.0, {0.25, 0.5}};
    return result;
}

VQX::DarkMeasInfo DarkInfo()
{
    return {true, 1.5, {1, 2, 3, 4, 5, 6}};
}

// Gives each caller its own sensor with an empty call list. The values set here are the ones the
// table expects back, such as remote mode 3; other outputs, such as the 11 and 22 of
// PreliminaryMeasure, are what the fake gives without being told.
std::shared_ptr<FullSensor> MakeFullSensor()
{
    auto sensor = std::make_shared<FullSensor>();
    sensor->dataProfile = R"({"model":"VQ-7700"})";
    sensor->remoteMode = 3;
    sensor->stored = StoredResult();
    sensor->darkInfo = DarkInfo();
    return sensor;
}

// Builds a record around the given sensor, which may be null. Without connected the handle pointer
// stays null, which is the state of a device before its first Connect.
Device MakeDevice(std::shared_ptr<VQX::ISensor> sensor, bool connected = true)
{
    auto device = std::make_shared<App::DeviceInfo>();
    // Some of these texts return in expected lines: "12345678" in the Connect call, and
    // "3.01.0000" and the variation code 2 in the text logged by Disconnect.
    device->description = {"COM3", "VQ-7700", "VQ-7700HX", "12345678", "3.01.0000", "CN1", 2, 3, 0};
    device->sensor = std::move(sensor);
    if (connected)
        device->deviceHandle = std::make_shared<int>(Handle);
    return device;
}

// One operation of the table: how to call it, what the plug-in must see, and what a successful
// call leaves in the out-parameters.
struct OperationCase {
    // Name of the DeviceCommUtil function. It appears in the log line and in the generated test
    // name, so it must be unique and made of letters, digits or underscores.
    const char* name;
    // The key under which the fake looks up scripted results. It differs from name where the
    // function is called otherwise: SetRemoteModeSettings ends in SetRemoteMode.
    const char* pluginMethod;
    // The call as the fake notes it, handle first. The same text is expected after "Send command:"
    // in the log.
    std::string expectedCall;
    // False for MeasureAsync and the two callback registrations, which write no exchange line.
    bool logged;
    std::function<VQX::RetCode(Outputs&, const Device&)> call;
    std::function<void(Outputs&)> written;  // applied to fresh Outputs: the state after success
};

// GoogleTest finds this function by the type of its argument. Without it, a failing parameter
// would be printed as raw bytes.
void PrintTo(const OperationCase& operation, std::ostream* os)
{
    *os << operation.name;
}

// For operations without out-parameters: the expected state is then a fresh Outputs, so any write
// shows up as a difference.
void NothingWritten(Outputs&) {}

std::vector<OperationCase> Operations()
{
    using namespace DeviceCommUtil;
    // A row reads like this: PreliminaryMeasure is called with 3 and 1, the plug-in must see
    // "PreliminaryMeasure(7,3,1)", and afterwards int1 is 11 and int2 is 22 while the other
    // members keep their markers.
    return {
        {"Disconnect", "Disconnect", "Disconnect(7)", true,
         [](Outputs&, const Device& d) { return Disconnect(d); }, NothingWritten},
        {"GetDataProfile", "GetDataProfile", "GetDataProfile(7)", true,
         [](Outputs& o, const Device& d) { return GetDataProfile(o.text, d); },
         [](Outputs& o) { o.text = R"({"model":"VQ-7700"})"; }},
        {"GetRemoteMode", "GetRemoteMode", "GetRemoteMode(7)", true,
         [](Outputs& o, const Device& d) { return GetRemoteMode(o.int1, d); }, [](Outputs& o) { o.int1 = 3; }},
        {"SetRemoteModeSettings", "SetRemoteMode", "SetRemoteMode(7,1)", true,
         [](Outputs&, const Device& d) { return SetRemoteModeSettings(1, d); }, NothingWritten},
        {"MeasureAsync", "MeasureAsync", "MeasureAsync(7)", false,
         [](Outputs& o, const Device& d) { return MeasureAsync(o.int1, d); }, [](Outputs& o) { o.int1 = 2; }},
        {"CancelMeasureAsync", "CancelMeasureAsync", "CancelMeasureAsync(7)", true,
         [](Outputs&, const Device& d) { return CancelMeasureAsync(d); }, NothingWritten},
        {"RegisterMeasurementCompletionCallback", "RegisterMeasurementCompletionCallback",
         "RegisterMeasurementCompletionCallback(7)", false,
         [](Outputs&, const Device& d) {
             // The callback does nothing, as the row checks just the registration; a separate test
             // below invokes a registered callback.
             return RegisterMeasurementCompletionCallback([](VQX::MeasurementResult, VQX::RetCode, void*) {},
                                                          nullptr, d);
         },
         NothingWritten},
        {"DarkMeasureAsync", "DarkMeasureAsync", "DarkMeasureAsync(7)", true,
         [](Outputs& o, const Device& d) { return DarkMeasureAsync(o.int1, d); }, [](Outputs& o) { o.int1 = 3; }},
        {"CancelDarkMeasureAsync", "CancelDarkMeasureAsync", "CancelDarkMeasureAsync(7)", true,
         [](Outputs&, const Device& d) { return CancelDarkMeasureAsync(d); }, NothingWritten},
        {"RegisterDarkMeasurementCompletionCallback", "RegisterDarkMeasurementCompletionCallback",
         "RegisterDarkMeasurementCompletionCallback(7)", false,
         [](Outputs&, const Device& d) {
             return RegisterDarkMeasurementCompletionCallback([](VQX::RetCode, void*) {}, nullptr, d);
         },
         NothingWritten},
        {"GetDarkResult", "GetDarkResult", "GetDarkResult(7)", true,
         [](Outputs& o, const Device& d) { return GetDarkResult(o.dark, d); }, [](Outputs& o) { o.dark = DarkInfo(); }},
        {"PreliminaryMeasure", "PreliminaryMeasure", "PreliminaryMeasure(7,3,1)", true,
         [](Outputs& o, const Device& d) { return PreliminaryMeasure(o.int1, o.int2, 3, 1, d); },
         [](Outputs& o) {
             o.int1 = 11;
             o.int2 = 22;
         }},
        {"ScanSyncFrequency", "ScanSyncFrequency", "ScanSyncFrequency(7)", true,
         [](Outputs& o, const Device& d) { return ScanSyncFrequency(o.sync, d); },
         [](Outputs& o) { o.sync = {59.94, "OK00"}; }},
        {"GetExternalSyncFrequency", "GetExternalSyncFrequency", "GetExternalSyncFrequency(7)", true,
         [](Outputs& o, const Device& d) { return GetExternalSyncFrequency(o.number, d); },
         [](Outputs& o) { o.number = 120.0; }},
        {"EnableHardwareMeasureButton", "EnableHardwareMeasureButton", "EnableHardwareMeasureButton(7,1)", true,
         [](Outputs&, const Device& d) { return EnableHardwareMeasureButton(true, d); }, NothingWritten},
        {"GetHardwareMeasureButtonPressedState", "GetHardwareMeasureButtonPressedState",
         "GetHardwareMeasureButtonPressedState(7)", true,
         [](Outputs& o, const Device& d) { return GetHardwareMeasureButtonPressedState(o.flag, d); },
         [](Outputs& o) { o.flag = true; }},
        {"GetStoredMeasurementData", "GetStoredMeasurementData", "GetStoredMeasurementData(7,42)", true,
         [](Outputs& o, const Device& d) { return GetStoredMeasurementData(o.result, 42, d); },
         [](Outputs& o) { o.result = StoredResult(); }},
        {"DeleteAllStoredMeasurementData", "DeleteAllStoredMeasurementData", "DeleteAllStoredMeasurementData(7)",
         true, [](Outputs&, const Device& d) { return DeleteAllStoredMeasurementData(d); }, NothingWritten},
    };
}

// "DeviceCommandLog: DeviceCommUtil::<name>: Send command: <call>\nReceive command: OK00"
QString ExchangeLine(const char* name, const std::string& call)
{
    // Passing both texts to one arg() call replaces them in a single pass, so a percent sign
    // inside the call text is not taken for a placeholder.
    return QStringLiteral("DeviceCommandLog: DeviceCommUtil::%1: Send command: %2\nReceive command: OK00")
        .arg(QLatin1StringView(name), QString::fromStdString(call));
}

// Each combination of test and table row gets its own fixture and with it a new capture.
class OperationTest : public ::testing::TestWithParam<OperationCase> {
protected:
    LogCapture log;
};

TEST_P(OperationTest, CallsThePluginWithTheHandleFirstAndLogsTheExchangeAfterIt)
{
    const OperationCase& operation = GetParam();
    const auto sensor = MakeFullSensor();
    const Device device = MakeDevice(sensor);
    Outputs outputs;

    const VQX::RetCode result = operation.call(outputs, device);

    EXPECT_EQ(result, (VQX::RetCode{0, 0}));
    EXPECT_EQ(sensor->Calls(), std::vector<std::string>{operation.expectedCall});
    // The expected state starts from the same markers as the actual one and then receives the
    // writes of this operation.
    Outputs expected;
    operation.written(expected);
    EXPECT_EQ(outputs, expected);
    // Filtered by category, because Disconnect and PreliminaryMeasure also write a line of another
    // kind, which has its own test below.
    const QStringList lines = log.Texts().filter(QStringLiteral("DeviceCommandLog"));
    if (operation.logged) {
        EXPECT_EQ(lines, QStringList{ExchangeLine(operation.name, operation.expectedCall)});
    } else {
        EXPECT_TRUE(lines.isEmpty()) << lines.join(u'|').toStdString();
    }
}

TEST_P(OperationTest, ReturnsThePluginResultUnchangedAndLogsFailuresLikeSuccesses)
{
    const OperationCase& operation = GetParam();
    // A warning, a failure by both code and category, and a failure by code alone. All three must
    // come back unchanged and be logged as a success would be.
    for (const VQX::RetCode scripted : {VQX::RetCode{7, 1}, VQX::RetCode{1010, 16}, VQX::RetCode{2015, 0}}) {
        SCOPED_TRACE(scripted.code);
        log.Clear();
        const auto sensor = MakeFullSensor();
        // A new sensor in each round, so the one scripted result belongs to the one call that
        // follows.
        sensor->Script(operation.pluginMethod, {scripted});
        Outputs outputs;

        EXPECT_EQ(operation.call(outputs, MakeDevice(sensor)), scripted);
        EXPECT_EQ(log.Texts().filter(QStringLiteral("DeviceCommandLog")).size(), operation.logged ? 1 : 0);
        // The warning {7, 1} is not a failure, so its outputs are not compared here.
        if (DeviceCommUtil::IsFailed(scripted)) {
            EXPECT_EQ(outputs, Outputs{}) << "a failed call that wrote nothing leaves the caller's values";
        }
    }
}

TEST_P(OperationTest, WithoutTheInterfaceOrSensorGivesNotOfferedWithoutCallOrLog)
{
    const OperationCase& operation = GetParam();
    // This sensor can supply a command log, so the read count of zero below shows that the log was
    // not asked for, rather than that it could not be.
    const auto logOnly = std::make_shared<LogOnlySensor>();
    // Three ways for an operation to be unavailable, with one common answer. The last entry is an
    // empty pointer, so the record must be checked before its sensor is touched.
    const std::vector<std::pair<const char*, Device>> devices = {
        {"sensor lacks the interface", MakeDevice(logOnly)},
        {"record has no sensor", MakeDevice(nullptr)},
        {"no record", nullptr},
    };
    for (const auto& [label, device] : devices) {
        SCOPED_TRACE(label);
        Outputs outputs;
        EXPECT_EQ(operation.call(outputs, device), DeviceCommUtil::NotOffered);
        EXPECT_EQ(outputs, Outputs{});
    }
    EXPECT_TRUE(logOnly->Calls().empty());
    EXPECT_EQ(logOnly->CommandLogReads(), 0);
    // No category is filtered out here: the additional lines of Disconnect and PreliminaryMeasure
    // must not appear either when no call is made.
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'|').toStdString();
}

TEST_P(OperationTest, NeverConnectedGivesUnknownHandleWithoutCallOrLog)
{
    const OperationCase& operation = GetParam();
    const auto sensor = MakeFullSensor();
    Outputs outputs;

    // The sensor offers the interface but there is no handle, which is answered by a different
    // code than a missing interface. The plug-in is not called.
    EXPECT_EQ(operation.call(outputs, MakeDevice(sensor, false)), DeviceCommUtil::UnknownHandle);
    EXPECT_TRUE(sensor->Calls().empty());
    EXPECT_EQ(outputs, Outputs{});
    EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'|').toStdString();
}

// The last argument names each instance after its operation, so a failure shows "Disconnect"
// instead of a row number.
INSTANTIATE_TEST_SUITE_P(DeviceCommUtil, OperationTest, ::testing::ValuesIn(Operations()),
                         [](const ::testing::TestParamInfo<OperationCase>& info) { return info.param.name; });

TEST(DeviceCommUtilLogOff, NoOperationAsksForTheCommandLog)
{
    DebugLogger::ResetState();  // the test's per-user folder has no "debug" folder
    // Fatal, because the read count at the end says something about disabled logging only if
    // logging is really off.
    ASSERT_FALSE(DebugLogger::IsDebugEnabled());
    const auto sensor = MakeFullSensor();
    const Device device = MakeDevice(sensor);
    for (const OperationCase& operation : Operations()) {
        Outputs outputs;
        operation.call(outputs, device);
    }
    // One call for each row proves that the operations did reach the plug-in, so the zero reads
    // below are not due to calls that never happened.
    EXPECT_EQ(sensor->Calls().size(), Operations().size());
    EXPECT_EQ(sensor->CommandLogReads(), 0);
}

// Connect starts from a record without a handle, which does not fit the operation table, so it has
// its own fixture with one sensor for each test.
class ConnectTest : public ::testing::Test {
protected:
    LogCapture log;
    std::shared_ptr<FullSensor> sensor = MakeFullSensor();
};

TEST_F(ConnectTest, StoresTheHandleOnlyForCodeZeroWhateverTheCategory)
{
    struct Case {
        VQX::RetCode result;
        bool stored;
    };
    // The code alone decides: {0, 0x20} has a category bit of the failing kind and is still
    // stored, while {7, 1} is a mere warning and is not. A check with IsFailed would decide both
    // the other way round.
    const Case cases[] = {
        {{0, 0}, true},
        {{0, 4}, true},     // code 0 with a warning category
        {{0, 0x20}, true},  // code 0 even with a failure bit
        {{7, 1}, false},    // a warning code is not a connection
        {{2008, 0}, false},
        {{1010, 16}, false},
    };
    for (const Case& c : cases) {
        // Joins both numbers into one for the message: {7, 1} shows as 7001 and {1010, 16} as
        // 1010016.
        SCOPED_TRACE(c.result.code * 1000 + c.result.category);
        log.Clear();
        sensor->Script("Connect", {c.result});
        const Device device = MakeDevice(sensor, false);

        EXPECT_EQ(DeviceCommUtil::Connect(1, device), c.result);

        // Fatal, since the next check dereferences the pointer.
        ASSERT_EQ(device->deviceHandle != nullptr, c.stored);
        if (c.stored) {
            EXPECT_EQ(*device->deviceHandle, 7);
        }
        // Connect logs its exchange only when the handle was stored, unlike the logged operations
        // of the table, which also log failures.
        EXPECT_EQ(log.Texts().size(), c.stored ? 1 : 0);
    }
}

TEST_F(ConnectTest, HandsTheWholeDescriptionAndRemoteModeAndLogsTheExchange)
{
    const Device device = MakeDevice(sensor, false);
    ASSERT_EQ(DeviceCommUtil::Connect(1, device), (VQX::RetCode{0, 0}));
    EXPECT_EQ(sensor->lastConnected, device->description);
    // The noted call holds the serial number and the remote mode. There is no handle among the
    // arguments, as Connect is what supplies it.
    EXPECT_EQ(sensor->Calls(), std::vector<std::string>{"Connect(12345678,1)"});
    EXPECT_EQ(log.Texts(), QStringList{ExchangeLine("Connect", "Connect(12345678,1)")});
}

TEST_F(ConnectTest, AFailedConnectKeepsThePreviousHandlePointer)
{
    const Device device = MakeDevice(sensor);
    const std::shared_ptr<int> previous = device->deviceHandle;
    // A value different from the current handle, so that taking it over in spite of the failure
    // would be noticed.
    sensor->handleToGive = 99;
    sensor->Script("Connect", {{2008, 0}});

    DeviceCommUtil::Connect(1, device);

    // Both checks are needed: the first finds a replaced pointer, the second a new value written
    // through the old one.
    EXPECT_EQ(device->deviceHandle, previous);
    EXPECT_EQ(*previous, Handle);
}

TEST_F(ConnectTest, AReconnectReplacesThePointerAndLeavesTheOldValueToItsHolders)
{
    const Device device = MakeDevice(sensor);
    const std::shared_ptr<int> previous = device->deviceHandle;
    sensor->handleToGive = 99;

    DeviceCommUtil::Connect(1, device);

    // The new handle goes into a new integer. Code that still holds the old pointer keeps seeing 7
    // and does not switch to 99 unnoticed.
    EXPECT_NE(device->deviceHandle, previous);
    EXPECT_EQ(*device->deviceHandle, 99);
    EXPECT_EQ(*previous, Handle);
}

TEST_F(ConnectTest, WithoutTheInterfaceGivesNotOfferedAndStoresNothing)
{
    const auto logOnly = std::make_shared<LogOnlySensor>();
    // Neither interface nor handle is present here, and the answer is that the operation is not
    // offered.
    const Device device = MakeDevice(logOnly, false);
    EXPECT_EQ(DeviceCommUtil::Connect(1, device), DeviceCommUtil::NotOffered);
    EXPECT_EQ(device->deviceHandle, nullptr);
    EXPECT_TRUE(log.Texts().isEmpty());
}

TEST(DeviceCommUtilLines, DisconnectDescribesTheDeviceBeforeTheExchangeAndKeepsTheHandle)
{
    LogCapture log;
    const auto sensor = MakeFullSensor();
    const Device device = MakeDevice(sensor);
    device->description.productName = "VQ-7700 \xC3\xA9";  // UTF-8 survives into the line
    const std::shared_ptr<int> handle = device->deviceHandle;

    DeviceCommUtil::Disconnect(device);

    EXPECT_EQ(log.Texts(), (QStringList{
                               QStringLiteral("DeviceConnectionLog: DeviceCommUtil::Disconnect: Disconnecting Device "
                                              "\nProduct Name: VQ-7700 \u00E9 \nFW Version: 3.01.0000 "
                                              "\nSerial Number: 12345678 \nVariationCode: 2"),
                               ExchangeLine("Disconnect", "Disconnect(7)"),
                           }));
    // Disconnect leaves the handle in the record, so the pointer is still set afterwards.
    EXPECT_EQ(device->deviceHandle, handle);
}

TEST(DeviceCommUtilLines, PreliminaryMeasureWritesItsArgumentsBeforeTheExchange)
{
    LogCapture log;
    const auto sensor = MakeFullSensor();
    int first = 0;
    int second = 0;

    DeviceCommUtil::PreliminaryMeasure(first, second, 3, 1, MakeDevice(sensor));

    // The whole log is compared, which fixes the order: the arguments are written first and the
    // exchange after the call.
    EXPECT_EQ(log.Texts(), (QStringList{
                               QStringLiteral("InfoLog: DeviceCommUtil::PreliminaryMeasure: speedMode=3, inNdFilter=1"),
                               ExchangeLine("PreliminaryMeasure", "PreliminaryMeasure(7,3,1)"),
                           }));
}

TEST(DeviceCommUtilCallbacks, TheRegisteredCallbackReachesThePluginWithItsContext)
{
    const auto sensor = MakeFullSensor();
    int context = 0;
    int calls = 0;
    DeviceCommUtil::RegisterMeasurementCompletionCallback(
        [&](VQX::MeasurementResult, VQX::RetCode code, void* received) {
            ++calls;
            EXPECT_EQ(code.code, 21);
            EXPECT_EQ(received, &context);
        },
        &context, MakeDevice(sensor));

    // Here the test plays the plug-in and invokes what the fake has kept. The device record was a
    // temporary and is already gone, so the callback must not depend on it. The counter then
    // proves that the checks inside the callback ran.
    sensor->RegisteredMeasurementCallback()({}, {21, 2}, &context);
    EXPECT_EQ(calls, 1);
}

TEST(DeviceCommUtilResults, FailureTestAndNotOffered)
{
    struct Case {
        VQX::RetCode result;
        bool failed;
        bool notOffered;
    };
    // The rows mark the borders. Code 999 with category 0x0F is no failure, but code 1000 is one
    // by itself, and so is a category of 0x10 or 0x80 with a low code. Not offered is the exact
    // pair {9999, 0}: the same code with category 1 is an ordinary failure.
    const Case cases[] = {
        {{0, 0}, false, false},      {{999, 0x0F}, false, false}, {{7, 1}, false, false},
        {{5, 0x10}, true, false},    {{0, 0x80}, true, false},    {{1000, 0}, true, false},
        {{9999, 0}, true, true},     {{9999, 1}, true, false},    {{9000, 0}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.result.code * 1000 + c.result.category);
        EXPECT_EQ(DeviceCommUtil::IsFailed(c.result), c.failed);
        EXPECT_EQ(DeviceCommUtil::IsNotOffered(c.result), c.notOffered);
    }
}

} // namespace
