#pragma once

#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/device/DeviceModel.h"
#include "plugins/common/profile/DataProfileWriter.h"
#include "plugins/common/profile/IDataProfile.h"
#include "plugins/common/protocol/CommandStatus.h"
#include "plugins/common/query/VQ7700DeviceQuery.h"
#include "plugins/vqx/VQXComCommand.h"
#include "plugins/vqx/VQXRecords.h"

#include <atomic>
#include <mutex>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// The device's own record of the last measurement; it has the fields of VQX::MeasurementResult
// and leaves the device as a copy of them.
struct VQ7700DeviceData : VQX::MeasurementResult {};

// One connected instrument. Opens the port through the connection manager, puts the instrument
// in remote mode, describes it by its data profile and runs every device operation as one or
// more exchanges of its command layer.
//
// Every operation that talks to the instrument first clears the command log, so that the log
// read right after it holds exactly that operation's exchanges. Argument checks answer {2001, 0}
// and features that the connected model lacks {2998, 0}, both without traffic.
//
// Threads: operations may come from several threads. Each operation holds the connection's lock
// across its whole exchange group, so one thread never reads the reply meant for another; an
// asynchronous measurement polls on a worker thread of its own, one poll at a time, and calls the
// callback it was started with as its last step, holding no lock.
class VQ7700Device {
public:
    // Extra time the workers wait beyond the announced measurement time.
    static constexpr std::uint32_t kMarginMs = 2000;
    // Further time of the measurement worker only.
    static constexpr std::uint32_t kMeasurementExtraMs = 500;
    // Pause between the dark worker's polls.
    static constexpr int kDarkPollPauseMs = 10;

    VQ7700Device(std::shared_ptr<ConnectionManager> connectionManager, DeviceModel model);
    // Waits for a running asynchronous worker before anything else is released.
    ~VQ7700Device();
    VQ7700Device(const VQ7700Device&) = delete;
    VQ7700Device& operator=(const VQ7700Device&) = delete;

    // Connection. `remoteMode` 1 or 2. Only serial-port descriptions are connected.
    VQX::RetCode Connect(VQX::DeviceInfo description, int remoteMode, int& outHandle);
    VQX::RetCode Disconnect();
    int GetHandle() const { return handle; }

    VQX::RetCode GetIdentificationDetails(std::string& productName, int& variationCode, std::string& serialNumber);
    VQX::RetCode GetDataProfile(std::string& json);
    VQX::RetCode GetComCommandLog(std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log);
    // The text is sent unchanged; the reply is written on an OK reply. Appends to the log.
    VQX::RetCode ExecuteComCommand(std::string command, std::string& reply);

    // Measurement.
    VQX::RetCode Measure();
    VQX::RetCode MeasureAsync(int& expectedTimeSecs);
    VQX::RetCode GetResult(VQX::MeasurementResult& result);
    VQX::RetCode GetResultFromInstrument(VQX::MeasurementResult& result);
    VQX::RetCode CancelMeasureAsync();
    VQX::RetCode RegisterMeasurementCompletionCallback(VQX::MeasurementCompletionCallback callback, void* const context);

    VQX::RetCode DarkMeasure();
    VQX::RetCode DarkMeasureAsync(int& expectedTimeSecs);
    VQX::RetCode GetDarkResult(VQX::DarkMeasInfo& info);
    VQX::RetCode CancelDarkMeasureAsync();
    VQX::RetCode RegisterDarkMeasurementCompletionCallback(VQX::DarkMeasurementCompletionCallback callback,
                                                           void* const context);

    // Measurement conditions.
    VQX::RetCode SetMeasurementSpeed(int speedMode, int speedValue, int option);
    VQX::RetCode GetMeasurementSpeed(int& speedMode, int& speedValue, int& option);
    VQX::RetCode SetSyncMode(int syncMode, double frequency);
    VQX::RetCode GetSyncMode(int& syncMode, double& frequency);
    VQX::RetCode SetMeasurementAngle(int angle);
    VQX::RetCode GetMeasurementAngle(int& angle);
    VQX::RetCode SetBrightnessUnit(int unit);
    VQX::RetCode GetBrightnessUnit(int& unit);
    VQX::RetCode SetDarklessMode(int mode);
    VQX::RetCode GetDarklessMode(int& mode);
    VQX::RetCode SetExtInputVoltage(double volts);
    VQX::RetCode GetExtInputVoltage(double& volts);
    VQX::RetCode GetExternalSyncFrequency(double& frequency);
    VQX::RetCode ScanSyncFrequency(VQX::SyncFrequency& result);
    VQX::RetCode DetectVerticalSyncSignal(double frequency, VQX::SyncFrequency& result);
    VQX::RetCode SetFrameMode(int mode);
    VQX::RetCode GetFrameMode(int& mode);
    VQX::RetCode SetObserverMode(int observer);
    VQX::RetCode GetObserverMode(int& observer);
    VQX::RetCode SetIsoColorFunction(int function);
    VQX::RetCode GetIsoColorFunction(int& function);
    VQX::RetCode SetNegativeValueMode(int mode);
    VQX::RetCode GetNegativeValueMode(int& mode);
    VQX::RetCode SetWhitePoint(double x, double y);
    VQX::RetCode GetWhitePoint(double& x, double& y);
    VQX::RetCode PreliminaryMeasure(int mode, int speed, int& first, int& second);
    VQX::RetCode GetColorData(int colorSpace, int observer, VQX::ColorData& data);

    // Instrument set-up.
    VQX::RetCode SetRemoteMode(int mode);
    VQX::RetCode GetRemoteMode(int& mode);
    VQX::RetCode SetFinderShutterStatus(int status);
    VQX::RetCode GetFinderShutterStatus(int& status);
    VQX::RetCode SetMeasuredValueDisplayOnRemoteMode(int mode);
    VQX::RetCode GetMeasuredValueDisplayOnRemoteMode(int& mode);
    VQX::RetCode GetHardwareMeasureButtonPressedState(bool& pressed);
    VQX::RetCode EnableHardwareMeasureButton(bool enable);
    VQX::RetCode SetColorSpaceMode(int mode);
    VQX::RetCode GetColorSpaceMode(int& mode);
    VQX::RetCode SetRs232BaudRate(int baud);
    VQX::RetCode GetRs232BaudRate(int& baud);
    VQX::RetCode SetDisplayMode(int mode);
    VQX::RetCode GetDisplayMode(int& mode);
    VQX::RetCode GetFactoryCalibrationDateTime(VQX::DateTime& when);
    VQX::RetCode ResetDataToFactoryDefaults(int scope);
    VQX::RetCode SetBacklightMode(int mode, int atMeasurement);
    VQX::RetCode GetBacklightMode(int& mode, int& atMeasurement);
    VQX::RetCode SetBacklightBrightnessMode(int mode);
    VQX::RetCode GetBacklightBrightnessMode(int& mode);
    VQX::RetCode SetPeriodicCalibSetting(int setting);
    VQX::RetCode GetPeriodicCalibSetting(int& setting);
    VQX::RetCode GetPeriodicCalibDeadline(VQX::Date& deadline, bool& flag);
    // `formatOnly` set: only the date format changes, the instrument's clock is left alone.
    VQX::RetCode SetDeviceDateFormat(int format, VQX::DateTime now, bool formatOnly);
    VQX::RetCode GetDeviceDateFormat(int& format, VQX::DateTime& now);
    VQX::RetCode SetDisplayFormat(int format);
    VQX::RetCode GetDisplayFormat(int& format);
    VQX::RetCode GetPowerOnDateTime(VQX::DateTime& when);
    VQX::RetCode SetPowerSupplyFromRsTerminal(int mode);
    VQX::RetCode GetPowerSupplyFromRsTerminal(int& mode);
    VQX::RetCode GetRsTerminalPowerFailureStatus(int& status);
    VQX::RetCode InitializeRsBluetoothConversionAdapter(int mode);

    // User calibration channels 1 to 10.
    VQX::RetCode SetUserCalibChannel(int channel);
    VQX::RetCode GetUserCalibChannel(int& channel);
    VQX::RetCode SetUserCalibChannelId(int channel, std::string id);
    VQX::RetCode GetUserCalibChannelId(int channel, std::string& id);
    VQX::RetCode DeleteUserCalibData(int channel);
    VQX::RetCode SetUserWavelengthCalibration(int channel, const std::vector<double>& wavelengths);
    VQX::RetCode GetUserWavelengthCalibration(int channel, std::vector<double>& wavelengths);
    VQX::RetCode SetUserLevelCalibration(int channel, const std::vector<double>& factors);
    VQX::RetCode GetUserLevelCalibration(int channel, std::vector<double>& factors);
    VQX::RetCode SetUserCalibrationSpectralData(int channel, const std::vector<double>& first,
                                                const std::vector<double>& second);
    VQX::RetCode GetUserCalibrationSpectralData(int channel, std::vector<double>& first, std::vector<double>& second);

    // Accessories: close-up lens, external ND filters 1 and 2, optional accessories 1 and 3 to 14.
    VQX::RetCode SetCloseUpLens(int lens);
    VQX::RetCode GetCloseUpLens(int& lens);
    VQX::RetCode SetCloseupLensLevelCalibration(int level, const std::vector<double>& factors);
    VQX::RetCode GetCloseupLensLevelCalibration(int level, std::vector<double>& factors);
    VQX::RetCode SetCloseupLensChannelId(std::string id);
    VQX::RetCode GetCloseupLensChannelId(std::string& id);
    VQX::RetCode SetCloseupLensChannelDate(VQX::Date date);
    VQX::RetCode GetCloseupLensChannelDate(VQX::Date& date);
    VQX::RetCode DeleteCloseupLensCalibrationData();
    VQX::RetCode SetExternalNdFilter(int filter);
    VQX::RetCode GetExternalNdFilter(int& filter);
    VQX::RetCode SetExternalNdFilterLevelCalibration(int level, int channel, const std::vector<double>& factors);
    VQX::RetCode GetExternalNdFilterLevelCalibration(int level, int channel, std::vector<double>& factors);
    VQX::RetCode SetExternalNdFilterChannelId(int channel, std::string id);
    VQX::RetCode GetExternalNdFilterChannelId(int channel, std::string& id);
    VQX::RetCode SetExternalNdFilterChannelDate(int channel, VQX::Date date);
    VQX::RetCode GetExternalNdFilterChannelDate(int channel, VQX::Date& date);
    VQX::RetCode DeleteExternalNdFilterCalibrationData(int channel);
    VQX::RetCode SetOptionalAccessory(int accessory);
    VQX::RetCode GetOptionalAccessory(int& accessory);
    VQX::RetCode SetOptionalAccessoryWavelengthCalibration(int channel, int level,
                                                           const std::vector<double>& wavelengths);
    VQX::RetCode GetOptionalAccessoryWavelengthCalibration(int channel, int level, std::vector<double>& wavelengths);
    VQX::RetCode SetOptionalAccessoryLevelCalibration(int channel, int level, const std::vector<double>& factors);
    VQX::RetCode GetOptionalAccessoryLevelCalibration(int channel, int level, std::vector<double>& factors);
    VQX::RetCode SetOptionalAccessoryChannelId(int channel, std::string id);
    VQX::RetCode GetOptionalAccessoryChannelId(int channel, std::string& id);
    VQX::RetCode SetOptionalAccessoryChannelDate(int channel, VQX::Date date);
    VQX::RetCode GetOptionalAccessoryChannelDate(int channel, VQX::Date& date);
    VQX::RetCode DeleteOptionalAccessoryCalibrationData(int channel);

    // Target data, channels 1 to 20.
    VQX::RetCode SetTargetChannel(int channel);
    VQX::RetCode GetTargetChannel(int& channel);
    VQX::RetCode SetTargetChannelId(int channel, std::string id);
    VQX::RetCode GetTargeChannelId(int channel, std::string& id);
    VQX::RetCode SetTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData data);
    VQX::RetCode GetTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData& data);
    VQX::RetCode SetTargetSpectralData(int channel, VQX::SpectralData data);
    VQX::RetCode GetTargetSpectralData(int channel, VQX::SpectralData& data);
    VQX::RetCode DeleteTargetData(int channel);
    VQX::RetCode DeleteAllTargetData();

    // Measurements stored on the instrument, memory channels 0 to 99.
    VQX::RetCode StoreMeasurementData(int channel);
    VQX::RetCode GetStoredMeasurementData(int channel, VQX::MeasurementResult& result);
    VQX::RetCode DeleteStoredMeasurementData(int channel);
    VQX::RetCode DeleteAllStoredMeasurementData();

protected:
    // The frame of Run for an operation that only the model's own command layer `Query` has;
    // {2998, 0} when the device's command layer is another.
    template <class Query, class Exchange>
    VQX::RetCode RunOn(bool argumentsOk, Exchange&& exchange);

private:
    enum class WorkerKind { Measurement, Dark };
    // For a worker whose measurement was asked to stop: true when it was cancelled, false when it
    // had ended before the cancel (read by the worker or found by the cancel).
    bool CancelledForGood();

    VQX::RetCode ToRet(const CommandStatus& status) const;
    // Clears the command log; false when the device has no command layer (never connected).
    bool BeginOperation();
    bool Supports(int feature) const;
    // Runs `exchange` (returning a CommandStatus) holding the connection's lock.
    template <class Exchange>
    CommandStatus Locked(Exchange&& exchange);
    // The frame of a setting operation: log cleared, feature asked (0: none), arguments checked,
    // one command-layer call under the connection's lock, its result code.
    template <class Exchange>
    VQX::RetCode Run(int feature, bool argumentsOk, Exchange&& exchange);
    template <class Exchange>
    VQX::RetCode Run(bool argumentsOk, Exchange&& exchange) { return Run(0, argumentsOk, std::forward<Exchange>(exchange)); }

    // Conditions, then the spectrum only when the conditions came.
    VQX::RetCode Readout(VQX::MeasurementResult& record);
    void ClearStoredResultForStart();
    void WaitForPreviousWorker();
    bool IsOnWorkerThread() const;
    // Marks the device busy and launches a worker for the announced time; false, and idle again,
    // when no thread could be made.
    bool Launch(WorkerKind kind, int announcedSeconds);
    void RunMeasurementWorker(VQX::MeasurementCompletionCallback callback, void* context);
    void RunDarkWorker(VQX::DarkMeasurementCompletionCallback callback, void* context);
    VQX::RetCode Cancel();
    static void SleepMs(int ms);

    int handle = -1;
    std::shared_ptr<VQ7700DeviceData> storedResult;
    std::shared_ptr<VQ7700DeviceQuery> deviceQuery;
    std::shared_ptr<ConnectionManager> connectionManager;
    std::future<void> worker;
    VQX::MeasurementCompletionCallback measurementCallback;
    VQX::DarkMeasurementCompletionCallback darkCallback;
    std::shared_ptr<IDataProfile> dataProfile;
    std::unique_ptr<DataProfileWriter> profileWriter;
    void* measurementContext = nullptr;
    void* darkContext = nullptr;
    std::atomic<bool> cancelRequested{false};
    std::atomic<bool> busy{false};
    // Held by a cancel from setting `cancelRequested` to its verdict: a worker that sees the
    // request waits here to learn whether the measurement had ended before the cancel.
    std::mutex cancelVerdict;
    // The cancel found that the measurement had completed: the worker reports that completion.
    std::atomic<bool> completedBeforeCancel{false};
    // Under cancelVerdict: the response code of the completion that the cancel found.
    std::string foundCompletionCode;
    std::atomic<WorkerKind> runningKind{WorkerKind::Measurement};
    std::atomic<std::uint32_t> expectedSeconds{0};
    std::uint32_t marginMs = kMarginMs;
    CommandStatus lastPollStatus;

    DeviceModel model;
    std::shared_ptr<ConnectionMutex> connectionMutex;
    // The running worker's thread; a start from inside its callback must not wait for itself.
    std::atomic<std::thread::id> workerThread{};
};

template <class Exchange>
CommandStatus VQ7700Device::Locked(Exchange&& exchange)
{
    if (!connectionMutex) return exchange();
    ConnectionLock lock(*connectionMutex);
    return exchange();
}

template <class Query, class Exchange>
VQX::RetCode VQ7700Device::RunOn(bool argumentsOk, Exchange&& exchange)
{
    auto* query = dynamic_cast<Query*>(deviceQuery.get());
    if (deviceQuery && query == nullptr) return PluginRetCode::kNotSupportedByModel;
    return Run(argumentsOk, [&] { return exchange(*query); });
}

template <class Exchange>
VQX::RetCode VQ7700Device::Run(int feature, bool argumentsOk, Exchange&& exchange)
{
    if (!BeginOperation()) return PluginRetCode::kUnknownHandle;
    if (feature != 0 && !Supports(feature)) return PluginRetCode::kNotSupportedByModel;
    if (!argumentsOk) return PluginRetCode::kParameterOutOfRange;
    return ToRet(Locked(std::forward<Exchange>(exchange)));
}
