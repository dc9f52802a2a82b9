#include "plugins/common/device/VQ7700Device.h"

#include "plugins/common/commands/CommandFamilies.h"
#include "plugins/common/connection/AbstractConnection.h"
#include "plugins/common/device/DeviceChecks.h"
#include "plugins/common/transport/CommPort.h"

#include <chrono>
#include <system_error>
#include <utility>

namespace {

using Clock = std::chrono::steady_clock;

// Description of an instrument reached as a raw USB device instead of a serial port.
constexpr int kRawUsbConnectionKind = 1;

constexpr int kLeaveRemoteMode = 0;
// Instrument error numbers with a meaning of their own here.
using DeviceChecks::kErrorNotNow;
constexpr int kErrorRefusedValue = 17;

constexpr VQX::RetCode kStartRefused{1002, 64};

// A poll that ended without a complete reply.
constexpr CommandStatus kUnanswered{CommandStatus::kFailed, CommPort::kNoReplyYet};

bool IsError(const CommandStatus& status, int code)
{
    return status.type == CommandStatus::kRefused && status.code == code;
}

}  // namespace

VQ7700Device::VQ7700Device(std::shared_ptr<ConnectionManager> manager, DeviceModel deviceModel)
    : storedResult(std::make_shared<VQ7700DeviceData>()),
      connectionManager(std::move(manager)),
      model(std::move(deviceModel))
{
}

VQ7700Device::~VQ7700Device()
{
    if (worker.valid()) worker.wait();
}

VQX::RetCode VQ7700Device::ToRet(const CommandStatus& status) const
{
    return ToRetCode(status, model.statusMaps != nullptr ? *model.statusMaps : VQ7700StatusCodeMaps());
}

bool VQ7700Device::BeginOperation()
{
    if (!deviceQuery) return false;
    deviceQuery->ClearComCommandLog();
    return true;
}

bool VQ7700Device::Supports(int feature) const { return dataProfile && dataProfile->IsSupported(feature); }

void VQ7700Device::SleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// ---- connection ----------------------------------------------------------------------------

VQX::RetCode VQ7700Device::Connect(VQX::DeviceInfo description, int remoteMode, int& outHandle)
{
    if (remoteMode != 1 && remoteMode != 2) return PluginRetCode::kParameterOutOfRange;
    // A raw USB device has no serial port of its own; a port of that name would be another device.
    if (description.connectionKind == kRawUsbConnectionKind) return PluginRetCode::kPortNotOpened;
    if (!connectionManager) return PluginRetCode::kPortNotOpened;

    // A port that another device object holds is refused, and left as it is.
    const CommPortSpec spec = InstrumentSerialSpec(description.portNumber, description.portName);
    if (!connectionManager->OpenOwnCommPort(spec, handle)) return PluginRetCode::kPortNotOpened;

    ConnectionEntry entry;
    if (!connectionManager->GetCompleteEntry(handle, entry)) {
        connectionManager->Close(handle);
        return PluginRetCode::kPortNotOpened;
    }
    connectionMutex = entry.mutex;
    deviceQuery = model.makeQuery ? model.makeQuery(entry.connection, entry.mutex, entry.spec)
                                  : std::make_shared<VQ7700DeviceQuery>(entry.connection, entry.mutex, entry.spec);

    const CommandStatus status = Locked([&] { return deviceQuery->SetRemoteMode(remoteMode); });
    if (!status.IsOk()) {
        connectionManager->Close(handle);
        return ToRet(status);
    }
    outHandle = handle;

    dataProfile = model.makeProfile ? model.makeProfile(description.productName, description.firmwareVersion,
                                                        description.variationCode)
                                    : nullptr;
    profileWriter = model.makeWriter ? model.makeWriter(dataProfile) : nullptr;
    return PluginRetCode::kSuccess;
}

VQX::RetCode VQ7700Device::Disconnect()
{
    if (BeginOperation()) Locked([&] { return deviceQuery->SetRemoteMode(kLeaveRemoteMode); });
    if (connectionManager && connectionManager->Close(handle)) return PluginRetCode::kSuccess;
    return PluginRetCode::kNoConnectionToClose;
}

VQX::RetCode VQ7700Device::GetIdentificationDetails(std::string& productName, int& variationCode,
                                                    std::string& serialNumber)
{
    return Run(true, [&] { return deviceQuery->GetIdentificationDetails(productName, variationCode, serialNumber); });
}

VQX::RetCode VQ7700Device::GetDataProfile(std::string& json)
{
    if (!profileWriter) return PluginRetCode::kUnknownHandle;
    json = profileWriter->Dump();
    return PluginRetCode::kSuccess;
}

VQX::RetCode VQ7700Device::GetComCommandLog(std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log)
{
    log.clear();
    if (deviceQuery) deviceQuery->GetComCommandLog(log);
    return PluginRetCode::kSuccess;
}

VQX::RetCode VQ7700Device::ExecuteComCommand(std::string command, std::string& reply)
{
    if (!deviceQuery) return PluginRetCode::kUnknownHandle;
    // A CR or LF inside the text would reach the instrument as a second command.
    if (!IsSingleRequestLine(command + kCarriageReturn)) return PluginRetCode::kParameterOutOfRange;
    return ToRet(Locked([&] { return deviceQuery->ExecuteComCommand(command, reply); }));
}

// ---- measurement ---------------------------------------------------------------------------

VQX::RetCode VQ7700Device::Readout(VQX::MeasurementResult& record)
{
    record.spectralData.values.clear();
    record.conditions.clear();
    const CommandStatus status = Locked([&] {
        const CommandStatus conditions = deviceQuery->ReadMeasurementData(record);
        if (!conditions.IsOk()) return conditions;
        return deviceQuery->ReadSpectralData(record.spectralData);
    });
    return ToRet(status);
}

void VQ7700Device::ClearStoredResultForStart()
{
    storedResult->startResponseCode.clear();
    storedResult->finishResponseCode.clear();
    storedResult->colorData.values.clear();
    storedResult->spectralData.values.clear();
}

bool VQ7700Device::IsOnWorkerThread() const { return workerThread.load() == std::this_thread::get_id(); }

void VQ7700Device::WaitForPreviousWorker()
{
    if (worker.valid()) worker.wait();
}

bool VQ7700Device::Launch(WorkerKind kind, int announcedSeconds)
{
    cancelRequested = false;
    completedBeforeCancel = false;
    runningKind = kind;
    busy = true;
    expectedSeconds = announcedSeconds > 0 ? static_cast<std::uint32_t>(announcedSeconds) : 0U;
    try {
        if (kind == WorkerKind::Measurement) {
            worker = std::async(std::launch::async, [this, callback = measurementCallback, context = measurementContext] {
                RunMeasurementWorker(callback, context);
            });
        } else {
            worker = std::async(std::launch::async, [this, callback = darkCallback, context = darkContext] {
                RunDarkWorker(callback, context);
            });
        }
    } catch (const std::system_error&) {
        busy = false;
        return false;
    }
    return true;
}

VQX::RetCode VQ7700Device::MeasureAsync(int& expectedTimeSecs)
{
    if (!BeginOperation()) return PluginRetCode::kUnknownHandle;
    // A callback that starts again on the worker's own thread would wait for itself.
    if (busy || IsOnWorkerThread()) return PluginRetCode::kMeasurementInProgress;
    WaitForPreviousWorker();
    ClearStoredResultForStart();

    int announced = 0;
    const CommandStatus status =
        Locked([&] { return deviceQuery->MeasureStart(announced, storedResult->startResponseCode); });
    if (!status.IsOk()) return IsError(status, kErrorRefusedValue) ? kStartRefused : ToRet(status);
    expectedTimeSecs = announced;
    if (!Launch(WorkerKind::Measurement, announced)) return PluginRetCode::kOtherTransportFailure;
    return ToRet(status);
}

void VQ7700Device::RunMeasurementWorker(VQX::MeasurementCompletionCallback callback, void* context)
{
    workerThread = std::this_thread::get_id();
    const auto start = Clock::now();
    const auto deadline = start + std::chrono::milliseconds(static_cast<std::int64_t>(expectedSeconds) * 1000 +
                                                            marginMs + kMeasurementExtraMs);
    lastPollStatus = kUnanswered;
    while (Clock::now() < deadline && !cancelRequested) {
        lastPollStatus = Locked([&] { return deviceQuery->MeasureStatus(storedResult->finishResponseCode); });
        if (ToRet(lastPollStatus) != PluginRetCode::kNoReplyYet) break;
    }

    VQX::RetCode outcome = PluginRetCode::kMeasurementCancelled;
    if (!CancelledForGood()) {
        outcome = ToRet(lastPollStatus);
        if (lastPollStatus.IsOk()) outcome = Readout(*storedResult);
    }
    // Idle only once the result is read, so that no new start runs between the reads; and idle on
    // every way out, so that a cancel whose reply was lost does not keep the device busy.
    if (callback) {
        VQX::MeasurementResult copy = *storedResult;
        busy = false;
        callback(std::move(copy), outcome, context);
    } else {
        busy = false;
    }
    workerThread = std::thread::id{};
}

VQX::RetCode VQ7700Device::DarkMeasureAsync(int& expectedTimeSecs)
{
    if (!BeginOperation()) return PluginRetCode::kUnknownHandle;
    if (busy || IsOnWorkerThread()) return PluginRetCode::kMeasurementInProgress;
    WaitForPreviousWorker();

    int announced = 0;
    const CommandStatus status = Locked([&] { return deviceQuery->DarkMeasure(announced); });
    if (!status.IsOk()) return IsError(status, kErrorNotNow) ? PluginRetCode::kDarkMeasurementRefused : ToRet(status);
    expectedTimeSecs = announced;
    if (!Launch(WorkerKind::Dark, announced)) return PluginRetCode::kOtherTransportFailure;
    return PluginRetCode::kSuccess;
}

void VQ7700Device::RunDarkWorker(VQX::DarkMeasurementCompletionCallback callback, void* context)
{
    workerThread = std::this_thread::get_id();
    const auto deadline =
        Clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(expectedSeconds) * 1000 + marginMs);
    lastPollStatus = kUnanswered;
    while (Clock::now() < deadline && !cancelRequested) {
        lastPollStatus = Locked([&] { return deviceQuery->DarkMeasureStatus(); });
        if (ToRet(lastPollStatus) != PluginRetCode::kNoReplyYet) break;
        SleepMs(kDarkPollPauseMs);
    }

    VQX::RetCode outcome = PluginRetCode::kMeasurementCancelled;
    const bool cancelled = CancelledForGood();
    if (!cancelled) outcome = ToRet(lastPollStatus);
    if (!cancelled && outcome == PluginRetCode::kNoReplyYet) {
        // No completion in time: the instrument may still be measuring dark. It is stopped as a
        // cancel stops it, so that the next command finds it idle; a completion that came in the
        // meantime is the outcome after all.
        Locked([&] {
            const CommandStatus late = deviceQuery->DarkMeasureStatus();
            if (ToRet(late) != PluginRetCode::kNoReplyYet) {
                outcome = ToRet(late);
                return late;
            }
            return deviceQuery->CancelMeasurement();
        });
    }
    busy = false;
    if (callback) callback(outcome, context);
    workerThread = std::thread::id{};
}

bool VQ7700Device::CancelledForGood()
{
    if (!cancelRequested) return false;
    // The cancel decides under its lock whether the measurement had ended before it.
    const std::lock_guard verdict(cancelVerdict);
    // A completion that this worker read itself, or one the cancel found, is the measurement's end.
    if (completedBeforeCancel.exchange(false)) {
        lastPollStatus = CommandStatus{CommandStatus::kOk, 0};
        if (runningKind == WorkerKind::Measurement) storedResult->finishResponseCode = foundCompletionCode;
    }
    return !lastPollStatus.IsOk();
}

VQX::RetCode VQ7700Device::Cancel()
{
    if (!BeginOperation()) return PluginRetCode::kUnknownHandle;
    if (!busy) return PluginRetCode::kNothingToCancel;
    const std::lock_guard verdict(cancelVerdict);
    // Set before the lock is taken: the worker stops polling after its current poll, so the cancel
    // reply cannot be read by the worker.
    cancelRequested = true;
    bool endedFirst = false;
    // The busy flag is cleared while the line is still held: a start that the worker's callback
    // set off waits for the line, so its own busy flag is never cleared here.
    const CommandStatus status = Locked([&] {
        // A completion line that came in before the cancel is the measurement's end, not the
        // cancel's reply: the instrument has nothing left to cancel.
        std::string completion;
        const CommandStatus pending = deviceQuery->MeasureStatus(completion);
        if (ToRet(pending) != PluginRetCode::kNoReplyYet) {
            endedFirst = true;
            foundCompletionCode = completion;
            return pending;
        }
        const CommandStatus reply = deviceQuery->CancelMeasurement();
        if (reply == CommandStatus{CommandStatus::kOk, 0}) {
            // A completion sent just before the cancel's reply reads "OK00" as well: the
            // instrument's measurement status tells which of the two this was.
            bool refusalQueued = false;
            const CommandStatus after = deviceQuery->MeasurementStatusAfterCancel(refusalQueued);
            if (refusalQueued || (runningKind == WorkerKind::Measurement && after.IsOk())) {
                endedFirst = true;
                foundCompletionCode = "OK00";
                return reply;
            }
        }
        if (reply == CommandStatus{CommandStatus::kOk, 0} || IsError(reply, kErrorRefusedValue)) busy = false;
        return reply;
    });
    if (endedFirst) {
        // Ended well: the worker reports that completion with its data; ended by the escape key or
        // a lost line: that outcome.
        if (status.IsOk()) {
            completedBeforeCancel = true;
            return PluginRetCode::kNothingToCancel;
        }
        busy = false;
        return ToRet(status);
    }
    if (status == CommandStatus{CommandStatus::kOk, 0}) return PluginRetCode::kSuccess;
    if (IsError(status, kErrorRefusedValue)) return PluginRetCode::kNothingToCancel;
    // Any other answer leaves the device busy until the worker, which sees the cancel, ends.
    return ToRet(status);
}

VQX::RetCode VQ7700Device::CancelMeasureAsync() { return Cancel(); }

VQX::RetCode VQ7700Device::CancelDarkMeasureAsync() { return Cancel(); }

VQX::RetCode VQ7700Device::Measure()
{
    if (!BeginOperation()) return PluginRetCode::kUnknownHandle;
    if (IsOnWorkerThread()) return PluginRetCode::kMeasurementInProgress;
    WaitForPreviousWorker();
    ClearStoredResultForStart();

    int announced = 0;
    const CommandStatus start =
        Locked([&] { return deviceQuery->MeasureStart(announced, storedResult->startResponseCode); });
    if (!start.IsOk()) return ToRet(start);

    const auto until = Clock::now() + std::chrono::seconds(announced > 0 ? announced : 0);
    while (Clock::now() < until) SleepMs(kDarkPollPauseMs);

    const CommandStatus poll = Locked([&] { return deviceQuery->MeasureStatus(storedResult->finishResponseCode); });
    if (poll.IsOk()) {
        const VQX::RetCode readout = Readout(*storedResult);
        if (readout.code != 0) return readout;
    }
    return ToRet(poll);
}

VQX::RetCode VQ7700Device::DarkMeasure()
{
    if (!BeginOperation()) return PluginRetCode::kUnknownHandle;
    if (IsOnWorkerThread()) return PluginRetCode::kMeasurementInProgress;
    WaitForPreviousWorker();

    int announced = 0;
    const CommandStatus start = Locked([&] { return deviceQuery->DarkMeasure(announced); });
    if (!start.IsOk()) return IsError(start, kErrorNotNow) ? PluginRetCode::kDarkMeasurementRefused : ToRet(start);

    const auto until = Clock::now() + std::chrono::seconds(announced > 0 ? announced : 0);
    while (Clock::now() < until) SleepMs(kDarkPollPauseMs);
    return ToRet(Locked([&] { return deviceQuery->DarkMeasureStatus(); }));
}

VQX::RetCode VQ7700Device::GetResult(VQX::MeasurementResult& result)
{
    result.spectralData.values.clear();
    result.conditions.clear();
    if (deviceQuery) deviceQuery->ClearComCommandLog();
    if (storedResult->spectralData.values.empty()) return PluginRetCode::kNoStoredResult;
    result = *storedResult;
    return PluginRetCode::kSuccess;
}

VQX::RetCode VQ7700Device::GetResultFromInstrument(VQX::MeasurementResult& result)
{
    if (!deviceQuery) return PluginRetCode::kUnknownHandle;
    return Readout(result);
}

VQX::RetCode VQ7700Device::GetDarkResult(VQX::DarkMeasInfo& info)
{
    return Run(true, [&] { return deviceQuery->GetDarkResult(info); });
}

VQX::RetCode VQ7700Device::RegisterMeasurementCompletionCallback(VQX::MeasurementCompletionCallback callback,
                                                                 void* const context)
{
    measurementCallback = std::move(callback);
    measurementContext = context;
    return PluginRetCode::kSuccess;
}

VQX::RetCode VQ7700Device::RegisterDarkMeasurementCompletionCallback(VQX::DarkMeasurementCompletionCallback callback,
                                                                     void* const context)
{
    darkCallback = std::move(callback);
    darkContext = context;
    return PluginRetCode::kSuccess;
}
