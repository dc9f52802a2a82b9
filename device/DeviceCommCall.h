#pragma once

// The calling pattern shared by every DeviceCommUtil operation; included by their sources only.

#include "device/DeviceCommUtil.h"

#include <QString>

#include <memory>
#include <utility>

namespace DeviceCommUtil::detail {

// Whether the operation's exchange goes to the debug log after the call.
enum class Logging { Logged, Unlogged };

// Writes "DeviceCommUtil::<operation>" with the device's last command exchanges.
void LogExchange(const char* operation, const Device& device);

// The record's sensor, held for the call, and its interface (null when it lacks it).
template <typename Interface>
struct Capability {
    std::shared_ptr<VQX::ISensor> sensor;
    Interface* api = nullptr;
};

template <typename Interface>
Capability<Interface> Cast(const Device& device)
{
    Capability<Interface> capability;
    if (device) {
        capability.sensor = device->sensor;
        capability.api = dynamic_cast<Interface*>(capability.sensor.get());
    }
    return capability;
}

// Whether a call goes to an instrument that went silent during the exit of a termination signal.
enum class Sending { UnlessSilentAtExit, Always };

// True when the call is not sent: the instrument went silent during the exit of a signal.
bool SkippedAtExit(const char* operation, Sending sending);
// Notes a call that got no reply during the exit of a signal.
void NoteResultAtExit(const VQX::RetCode& result);

// Runs call(interface, handle) for a connected device that offers Interface, then logs the
// exchange when asked. Without the interface: NotOffered; without a handle: UnknownHandle; in
// both cases call never runs. Out values the call writes are the caller's business. After a
// termination signal, once a call got no reply, a call that is not sent Always answers NoReply.
template <typename Interface, typename Call>
VQX::RetCode Invoke(const char* operation, Logging logging, const Device& device, Call&& call,
                    Sending sending = Sending::UnlessSilentAtExit)
{
    const Capability<Interface> capability = Cast<Interface>(device);
    if (capability.api == nullptr)
        return NotOffered;
    const std::shared_ptr<int> handle = device->deviceHandle;  // a reconnect may replace it
    if (!handle)
        return UnknownHandle;
    if (SkippedAtExit(operation, sending))
        return NoReply;
    const VQX::RetCode result = std::forward<Call>(call)(*capability.api, *handle);
    NoteResultAtExit(result);
    if (logging == Logging::Logged)
        LogExchange(operation, device);
    return result;
}

} // namespace DeviceCommUtil::detail
