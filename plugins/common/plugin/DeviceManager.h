#pragma once

#include "plugins/vqx/VQXRecords.h"

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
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
        reserved.erase(info.serialNumber);
        descriptions[handle] = std::move(info);
    }

    // Claims a serial number for a connection about to be made: false when a stored description
    // or another claim has it already. The test and the claim are one step, so two connections
    // of one instrument cannot both pass. Add or Release ends the claim.
    bool Reserve(const std::string& serialNumber)
    {
        std::lock_guard<std::mutex> lock(mutex);
        for (const auto& [handle, info] : descriptions) {
            if (info.serialNumber == serialNumber) return false;
        }
        return reserved.insert(serialNumber).second;
    }

    void Release(const std::string& serialNumber)
    {
        std::lock_guard<std::mutex> lock(mutex);
        reserved.erase(serialNumber);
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

private:
    mutable std::mutex mutex;
    std::map<int, std::shared_ptr<T>> devices;
    std::map<int, VQX::DeviceInfo> descriptions;
    std::set<std::string> reserved;  // serial numbers being connected
};
