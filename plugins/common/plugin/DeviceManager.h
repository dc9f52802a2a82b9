#pragma once

#include "plugins/vqx/VQXRecords.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

// The handle table of a plug-in: the connected devices and the descriptions they were connected
// with, both keyed by the device handle. The two maps always hold the same handles.
//
// Threads: the maps are reached under a mutex held for the access only. A device found is held by
// the caller's shared pointer for the whole call into it, so a device removed meanwhile lives on
// until that call is done; no device is destroyed under the mutex.
template <class T>
class DeviceManager {
public:
    // Registers a device under its handle, replacing what was stored there.
    void Add(int handle, VQX::DeviceInfo info, std::shared_ptr<T> device)
    {
        std::shared_ptr<T> replaced;
        std::lock_guard<std::mutex> lock(mutex);
        auto& slot = devices[handle];
        replaced = std::exchange(slot, std::move(device));
        descriptions[handle] = std::move(info);
    }

    // The device of a handle; null when the handle is not registered.
    std::shared_ptr<T> Find(int handle) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = devices.find(handle);
        return it == devices.end() ? nullptr : it->second;
    }

    // Forgets a handle; an absent one is ignored.
    void Remove(int handle)
    {
        std::shared_ptr<T> removed;
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = devices.find(handle);
        if (it != devices.end()) {
            removed = std::move(it->second);
            devices.erase(it);
        }
        descriptions.erase(handle);
    }

    std::optional<VQX::DeviceInfo> Description(int handle) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto it = descriptions.find(handle);
        if (it == descriptions.end()) return std::nullopt;
        return it->second;
    }

    // Every stored description, in handle order.
    std::vector<std::pair<int, VQX::DeviceInfo>> Descriptions() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return {descriptions.begin(), descriptions.end()};
    }

    // True when a stored description has exactly this serial number (two empty ones match).
    bool HasSerialNumber(const std::string& serialNumber) const
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [handle, info] : descriptions) {
            if (info.serialNumber == serialNumber) return true;
        }
        return false;
    }

private:
    mutable std::mutex mutex;
    std::map<int, std::shared_ptr<T>> devices;
    std::map<int, VQX::DeviceInfo> descriptions;
};
