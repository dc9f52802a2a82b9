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

// Runs call(interface, handle) for a connected device that offers Interface, then logs the
// exchange when asked. Without the interface: NotOffered; without a handle: UnknownHandle; in
// both cases call never runs. Out values the call writes are the caller's business.
template <typename Interface, typename Call>
VQX::RetCode Invoke(const char* operation, Logging logging, const Device& device, Call&& call)
{
    const Capability<Interface> capability = Cast<Interface>(device);
    if (capability.api == nullptr)
        return NotOffered;
    const std::shared_ptr<int> handle = device->deviceHandle;  // a reconnect may replace it
    if (!handle)
        return UnknownHandle;
    const VQX::RetCode result = std::forward<Call>(call)(*capability.api, *handle);
    if (logging == Logging::Logged)
        LogExchange(operation, device);
    return result;
}

} // namespace DeviceCommUtil::detail
