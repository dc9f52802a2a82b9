/*
 * Gives an operation the surroundings it needs in a test and turns what it did into plain texts
 * that a test can compare. Actions go in through Start, Resume and Send, which call process
 * directly on the caller's thread; what the operation sends collects in the shared creator, from
 * which RequestTexts makes its strings. Signals and instrument calls are recorded apart and joined
 * by Timeline, which needs MarkWithCalls to have run before the signals are emitted. Settings
 * files live in temporary folders, and writing the setup file also rebuilds the object that reads
 * it.
 */
#include "operations/support/OperationHarness.h"

#include "app/flux/Action.h"
#include "app/records/MetaTypes.h"
#include "common/LocalizationUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <utility>

VQX::RetCode FakeDiscovery::RefreshDeviceList()
{
    ++refreshCount;
    // The list is published whatever refreshResult says, so a test of a failed search that should
    // find nothing must also leave devices empty.
    listed = devices;
    return refreshResult;
}

std::vector<App::DeviceInfo> FakeDiscovery::GetDeviceList()
{
    // A change to devices stays invisible here until the next refresh; before the first one the
    // list is empty.
    return listed;
}

// The initialiser list already calls UserFolder(), which works only because home is declared, and
// so constructed, ahead of measConditionsConfig.
OperationHarness::OperationHarness()
    : creator(std::make_shared<RecordingActionCreator>())
    , data(std::make_shared<App::ApplicationData>())
    , discovery(std::make_shared<FakeDiscovery>())
    , measConditionsConfig(std::make_shared<MeasConditionsConfig>(UserFolder()))
{
    App::RegisterMetaTypes();
    // The static runs its initialiser once per process, so only the first harness loads the texts.
    static const bool textsLoaded = LoadLocalizationResource(QCoreApplication::instance(), App::English);
    (void)textsLoaded;
    ReloadAppSetupConfig();
}

QString OperationHarness::UserFolder() const
{
    // QTemporaryDir::path() ends without a separator, and callers append file names directly.
    return home.path() + u'/';
}

QString OperationHarness::ProgramFolder() const
{
    return programDir.path() + u'/';
}

void OperationHarness::ReloadAppSetupConfig()
{
    // Replaces the pointer, not the object behind it: whoever copied the earlier pointer keeps the
    // earlier settings.
    appSetupConfig = std::make_shared<AppSetupInfoConfig>(UserFolder(), ProgramFolder());
}

void OperationHarness::WriteAppSetupFile(const QByteArray& text)
{
    QFile file(UserFolder() + QStringLiteral("AppSetupInfo.json"));
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text);
    // Closing writes out the buffered text, which must be on disk before the reload looks for the
    // file.
    file.close();
    ReloadAppSetupConfig();
}

QByteArray OperationHarness::ReadUserFile(const QString& name) const
{
    QFile file(UserFolder() + name);
    // A missing file and an empty one both give an empty array; UserFileExists tells them apart.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

bool OperationHarness::UserFileExists(const QString& name) const
{
    return QFile::exists(UserFolder() + name);
}

void OperationHarness::Start(Operation& operation)
{
    operation.process(flux_qt::Action::Create(ActionType::SYSTEM_START_CURRENT_USE_CASE));
}

void OperationHarness::Resume(Operation& operation)
{
    operation.process(flux_qt::Action::Create(ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE));
}

void OperationHarness::Send(Operation& operation, ActionType type, QVariant payload)
{
    auto action = flux_qt::Action::Create(type);
    action->payload = std::move(payload);
    operation.process(action);
}

std::vector<RecordingActionCreator::Record> OperationHarness::Actions() const
{
    return creator->Records();
}

QStringList OperationHarness::RequestTexts() const
{
    QStringList texts;
    for (const RecordingActionCreator::Record& record : creator->Records()) {
        // Read before the type is known: value() gives a default payload when the record holds
        // something else, and the default branch ignores it.
        const auto change = record.payload.value<StateChangePayload>();
        switch (record.type) {
        case ActionType::SYSTEM_SWITCH_TO_USE_CASE:
            texts << QStringLiteral("switch %1").arg(static_cast<int>(change.to));
            break;
        case ActionType::SYSTEM_PUSH_USE_CASE:
            // With a target of 1 this gives "push 1", and with a follow-up action of value 185 it
            // gives "push 1 185".
            texts << QStringLiteral("push %1").arg(static_cast<int>(change.to))
                         + (change.followUpAction
                                ? QStringLiteral(" %1").arg(static_cast<int>(change.followUpAction->type))
                                : QString());
            break;
        case ActionType::SYSTEM_POP_USE_CASE:
            texts << (change.followUpAction
                          ? QStringLiteral("pop %1").arg(static_cast<int>(change.followUpAction->type))
                          : QStringLiteral("pop"));
            break;
        default:
            texts << QStringLiteral("action %1").arg(static_cast<int>(record.type));
            break;
        }
    }
    return texts;
}

void OperationHarness::ClearActions()
{
    creator->Clear();
}

App::DeviceInfo OperationHarness::MakeDevice(const std::string& serialNumber, std::shared_ptr<VQX::ISensor> sensor,
                                             const std::string& productName, int variationCode)
{
    App::DeviceInfo device;
    device.description.serialNumber = serialNumber;
    device.description.productName = productName;
    device.description.variationCode = variationCode;
    device.description.firmwareVersion = "1.00.0000";
    device.luminanceUnit = 1;
    device.sensor = std::move(sensor);
    return device;
}

std::shared_ptr<App::DeviceInfo> OperationHarness::ConnectDevice(const std::string& serialNumber,
                                                                 std::shared_ptr<VQX::ISensor> sensor, int handle)
{
    auto device = std::make_shared<App::DeviceInfo>(MakeDevice(serialNumber, std::move(sensor)));
    device->deviceHandle = std::make_shared<int>(handle);
    // The caller and the application data share this one record, so a later change through either
    // is seen by both.
    data->connectedDevice = device;
    return device;
}

void OperationHarness::MarkWithCalls(SignalRecorder& recorder, const FakeVqx::FakeSensorCore& sensor)
{
    // The lambda holds a reference, so the sensor must outlive the emissions still to be recorded.
    // Signals emitted before this call keep marker 0.
    recorder.SetMarker([&sensor] { return static_cast<int>(sensor.Calls().size()); });
}

// Merges by marker: a marker of n means that n calls had been made when the signal came. Calls A
// and B with markers 0, 1 and 2 give signal, call A, signal, call B, signal.
QStringList OperationHarness::Timeline(const SignalRecorder& recorder, const FakeVqx::FakeSensorCore& sensor)
{
    const std::vector<std::string> calls = sensor.Calls();
    const std::vector<SignalRecorder::Emission> emissions = recorder.Emissions();
    QStringList timeline;
    std::size_t next = 0;
    // Goes one step past the last call, so that signals emitted after it are listed too.
    for (std::size_t call = 0; call <= calls.size(); ++call) {
        while (next < emissions.size() && emissions[next].marker <= static_cast<int>(call))
            timeline << QStringLiteral("signal ") + emissions[next++].name;
        if (call < calls.size())
            timeline << QStringLiteral("call ") + QString::fromStdString(calls[call]);
    }
    return timeline;
}

QStringList OperationHarness::LogLinesWith(const QString& text) const
{
    return log.Texts().filter(text);
}

OperationHarness::Box OperationHarness::LastBox(const SignalRecorder& recorder)
{
    const SignalRecorder::Emission e = recorder.Last(QStringLiteral("broadcast_WaitingForUserResponse"));
    // An unnamed emission means that none was recorded; the default Box then keeps its -1 values.
    if (e.name.isEmpty())
        return {};
    return {e.Arg<QString>(0), e.Arg<QString>(1), e.Arg<QString>(2), e.Arg<QString>(3),
            int(e.Arg<App::UserDialogType>(4)), int(e.Arg<App::UserDialogResponseConfig>(5))};
}
