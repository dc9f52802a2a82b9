/*
 * Sends connection, measurement, synchronisation, button and stored-data commands to an instrument
 * through its plug-in. Apart from Connect and LimitReplyTime, the public operations hand Invoke a
 * lambda that makes one interface call. Connect comes first, because it stores the handle for the
 * device. The detail functions serve logging and the program's exit: a reply missing after a
 * termination signal marks the instrument as silent, and later operations can then be left out,
 * except those sent with Sending::Always.
 */
#include "device/DeviceCommUtil.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "app/TerminationSignals.h"
#include "device/DeviceCommCall.h"
#include "plugins/vqx/VQXInterfaces.h"

#include <utility>

using DeviceCommUtil::detail::Invoke;
using DeviceCommUtil::detail::Logging;

namespace DeviceCommUtil {

namespace detail {

void LogExchange(const char* operation, const Device& device)
{
    DebugLogger::LogRetCode(QStringLiteral("DeviceCommUtil::") + QLatin1StringView(operation), device);
}

// True means that the operation must be left out, which is also logged by name. Sending::Always is
// tested first and so wins over a silent instrument.
bool SkippedAtExit(const char* operation, Sending sending)
{
    if (sending == Sending::Always || !TerminationSignals::InstrumentSilent())
        return false;
    DebugLogger::Log(QStringLiteral("DeviceCommUtil::%1: not sent, the instrument stopped answering during the exit")
                         .arg(QLatin1StringView(operation)),
                     LogCategory::DeviceConnectionLog);
    return true;
}

// Needs both a missing reply and a received termination signal. In normal running a NoReply
// changes nothing here, so one lost answer does not block later commands.
void NoteResultAtExit(const VQX::RetCode& result)
{
    if (result == NoReply && TerminationSignals::Received())
        TerminationSignals::NoteInstrumentSilent();
}

} // namespace detail

VQX::RetCode Connect(int remoteMode, Device device)
{
    // Invoke is not used because there is no handle yet to pass to a lambda.
    const auto capability = detail::Cast<VQX::IConnection>(device);
    if (capability.api == nullptr)
        return NotOffered;
    int handle = -1;
    const VQX::RetCode result = capability.api->Connect(device->description, remoteMode, handle);
    // Any code other than 0 leaves deviceHandle as it was, so a failed attempt does not overwrite
    // an earlier handle with -1.
    if (result.code != 0)
        return result;
    // Stored before logging, so the device given to LogExchange already has its handle. A new int
    // is made each time, so a holder of the old pointer keeps the old number.
    device->deviceHandle = std::make_shared<int>(handle);
    detail::LogExchange("Connect", device);
    return result;
}

VQX::RetCode Disconnect(Device device)
{
    return Invoke<VQX::IConnection>("Disconnect", Logging::Logged, device,
                                    [&](VQX::IConnection& api, int handle) {
        const VQX::DeviceInfo& description = device->description;
        // Logged before the plug-in call, so the entry exists even if that call fails. One arg
        // call fills the places together, so a product name containing %3 is not taken for a
        // place.
        DebugLogger::Log(QStringLiteral("%1: Disconnecting Device \nProduct Name: %2 \nFW Version: %3 "
                                        "\nSerial Number: %4 \nVariationCode: %5")
                             .arg(QStringLiteral("DeviceCommUtil::Disconnect"),
                                  QString::fromStdString(description.productName),
                                  QString::fromStdString(description.firmwareVersion),
                                  QString::fromStdString(description.serialNumber),
                                  QString::number(description.variationCode)),
                         LogCategory::DeviceConnectionLog);
        return api.Disconnect(handle);
    }, detail::Sending::Always);
}

void LimitReplyTime(const std::vector<std::shared_ptr<VQX::ISensor>>& plugins, int milliseconds)
{
    for (const std::shared_ptr<VQX::ISensor>& plugin : plugins) {
        // The cast gives null for an empty pointer as well as for a plug-in without this
        // interface; both are passed over silently.
        if (auto* limit = dynamic_cast<VQX::IReplyTimeLimit*>(plugin.get()))
            limit->LimitReplyTime(milliseconds);
    }
}

VQX::RetCode GetDataProfile(std::string& json, Device device)
{
    // The plug-in writes straight into json, so after a failure its content cannot be relied on.
    return Invoke<VQX::IInstrumentInfo>("GetDataProfile", Logging::Logged, device,
                                        [&](VQX::IInstrumentInfo& api, int handle) {
        return api.GetDataProfile(handle, json);
    });
}

VQX::RetCode GetRemoteMode(int& mode, Device device)
{
    return Invoke<VQX::IGetRemoteMode>("GetRemoteMode", Logging::Logged, device,
                                       [&](VQX::IGetRemoteMode& api, int handle) {
        return api.GetRemoteMode(handle, mode);
    });
}

VQX::RetCode SetRemoteModeSettings(int mode, Device device)
{
    return Invoke<VQX::ISetRemoteMode>("SetRemoteModeSettings", Logging::Logged, device,
                                       [&](VQX::ISetRemoteMode& api, int handle) {
        return api.SetRemoteMode(handle, mode);
    });
}

VQX::RetCode MeasureAsync(int& expectedTimeSecs, Device device)
{
    return Invoke<VQX::IMeasurement>("MeasureAsync", Logging::Unlogged, device,
                                     [&](VQX::IMeasurement& api, int handle) {
        return api.MeasureAsync(handle, expectedTimeSecs);
    });
}

VQX::RetCode CancelMeasureAsync(Device device)
{
    return Invoke<VQX::IMeasurement>("CancelMeasureAsync", Logging::Logged, device,
                                     [&](VQX::IMeasurement& api, int handle) {
        return api.CancelMeasureAsync(handle);
    });
}

VQX::RetCode RegisterMeasurementCompletionCallback(VQX::MeasurementCompletionCallback callback,
                                                   void* context, Device device)
{
    return Invoke<VQX::IMeasurementCompletionCallback>(
        "RegisterMeasurementCompletionCallback", Logging::Unlogged, device,
        [&](VQX::IMeasurementCompletionCallback& api, int handle) {
            // The callback is moved away, so this lambda may run only once. context is a raw
            // pointer that nothing here keeps alive; its owner must make it outlast the
            // registration.
            return api.RegisterMeasurementCompletionCallback(handle, std::move(callback), context);
        });
}

VQX::RetCode DarkMeasureAsync(int& expectedTimeSecs, Device device)
{
    return Invoke<VQX::IDarkMeasure>("DarkMeasureAsync", Logging::Logged, device,
                                     [&](VQX::IDarkMeasure& api, int handle) {
        return api.DarkMeasureAsync(handle, expectedTimeSecs);
    });
}

VQX::RetCode CancelDarkMeasureAsync(Device device)
{
    return Invoke<VQX::IDarkMeasure>("CancelDarkMeasureAsync", Logging::Logged, device,
                                     [&](VQX::IDarkMeasure& api, int handle) {
        return api.CancelDarkMeasureAsync(handle);
    });
}

VQX::RetCode RegisterDarkMeasurementCompletionCallback(VQX::DarkMeasurementCompletionCallback callback,
                                                       void* context, Device device)
{
    // The dark callback shares an interface with start, cancel and result. The normal
    // measurement's callback has a separate one, which a plug-in may lack although it can measure.
    return Invoke<VQX::IDarkMeasure>("RegisterDarkMeasurementCompletionCallback", Logging::Unlogged, device,
                                     [&](VQX::IDarkMeasure& api, int handle) {
        return api.RegisterDarkMeasurementCompletionCallback(handle, std::move(callback), context);
    });
}

VQX::RetCode GetDarkResult(VQX::DarkMeasInfo& info, Device device)
{
    return Invoke<VQX::IDarkMeasure>("GetDarkResult", Logging::Logged, device,
                                     [&](VQX::IDarkMeasure& api, int handle) {
        return api.GetDarkResult(handle, info);
    });
}

VQX::RetCode PreliminaryMeasure(int& result1, int& result2, int speedMode, int inNdFilter, Device device)
{
    return Invoke<VQX::IPreliminaryMeasure>("PreliminaryMeasure", Logging::Logged, device,
                                            [&](VQX::IPreliminaryMeasure& api, int handle) {
        // Inside the lambda, so the values are logged only when the call is about to be made.
        DebugLogger::Log(QStringLiteral("DeviceCommUtil::PreliminaryMeasure: speedMode=%1, inNdFilter=%2")
                             .arg(speedMode)
                             .arg(inNdFilter),
                         LogCategory::InfoLog);
        // The plug-in takes the inputs first and the results last, the reverse of this function's
        // parameters. All four are ints, so a mix-up would still compile.
        return api.PreliminaryMeasure(handle, speedMode, inNdFilter, result1, result2);
    });
}

VQX::RetCode ScanSyncFrequency(VQX::SyncFrequency& result, Device device)
{
    return Invoke<VQX::IScanSyncFrequency>("ScanSyncFrequency", Logging::Logged, device,
                                           [&](VQX::IScanSyncFrequency& api, int handle) {
        return api.ScanSyncFrequency(handle, result);
    });
}

VQX::RetCode GetExternalSyncFrequency(double& frequency, Device device)
{
    return Invoke<VQX::IExtSyncFrequency>("GetExternalSyncFrequency", Logging::Logged, device,
                                          [&](VQX::IExtSyncFrequency& api, int handle) {
        return api.GetExternalSyncFrequency(handle, frequency);
    });
}

VQX::RetCode EnableHardwareMeasureButton(bool enable, Device device)
{
    return Invoke<VQX::IHardwareMeasure>("EnableHardwareMeasureButton", Logging::Logged, device,
                                         [&](VQX::IHardwareMeasure& api, int handle) {
        return api.EnableHardwareMeasureButton(handle, enable);
    });
}

VQX::RetCode GetHardwareMeasureButtonPressedState(bool& pressed, Device device)
{
    return Invoke<VQX::IHardwareMeasureButtonPressedState>(
        "GetHardwareMeasureButtonPressedState", Logging::Logged, device,
        [&](VQX::IHardwareMeasureButtonPressedState& api, int handle) {
            // A bool has no value for unknown, so pressed means something only together with a
            // successful code.
            return api.GetHardwareMeasureButtonPressedState(handle, pressed);
        });
}

VQX::RetCode GetStoredMeasurementData(VQX::MeasurementResult& result, int index, Device device)
{
    return Invoke<VQX::IStoredData>("GetStoredMeasurementData", Logging::Logged, device,
                                    [&](VQX::IStoredData& api, int handle) {
        // The index is passed on unchecked, so its range has to be respected by the caller or
        // tested by the plug-in.
        return api.GetStoredMeasurementData(handle, index, result);
    });
}

VQX::RetCode DeleteAllStoredMeasurementData(Device device)
{
    return Invoke<VQX::IStoredData>("DeleteAllStoredMeasurementData", Logging::Logged, device,
                                    [&](VQX::IStoredData& api, int handle) {
        // Nothing here asks for confirmation, so that has to happen before the call.
        return api.DeleteAllStoredMeasurementData(handle);
    });
}

} // namespace DeviceCommUtil
