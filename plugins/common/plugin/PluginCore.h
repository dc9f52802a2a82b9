#pragma once

#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/discovery/Discovery.h"
#include "plugins/common/plugin/DeviceManager.h"
#include "plugins/common/plugin/DeviceOperations.h"
#include "plugins/common/status/StatusMapping.h"
#include "plugins/vqx/VQX.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// What a plug-in reports about itself.
struct PluginIdentity {
    VQX::VersionNumber pluginVersion;
    VQX::VersionNumber supportedInterfaceVersion;
    std::string typeName;
};

// A core operation that hands a device operation to the device registered under the handle.
#define PLUGIN_CORE_FORWARD(Name, Parameters, Arguments)                   \
    VQX::RetCode Name Parameters                                           \
    {                                                                      \
        const auto device = this->FindDevice(handle);                      \
        if (!device) return PluginRetCode::kUnknownHandle;                 \
        return device->Name VQX_ARGUMENTS_AFTER_HANDLE Arguments;          \
    }

// The object behind a plug-in's interface operations: it answers the identity and the device
// search itself, connects and disconnects with its device manager, and hands every other
// operation to the device registered under its handle ({2002, 0} when there is none).
template <class Device>
class PluginCore {
public:
    // A new, unconnected device on the library's connection manager.
    using DeviceFactory = std::function<std::shared_ptr<Device>(std::shared_ptr<ConnectionManager>)>;

    PluginCore(PluginIdentity identity, std::shared_ptr<AbstractDiscoveryHelper> helper, DeviceFactory factory)
        : pluginVersion(identity.pluginVersion),
          supportedInterfaceVersion(identity.supportedInterfaceVersion),
          typeName(std::move(identity.typeName)),
          connectionManager(ConnectionManager::GetInstance()),
          discovery(std::make_shared<Discovery>(std::move(helper), connectionManager)),
          deviceManager(std::make_shared<DeviceManager<Device>>()),
          makeDevice(std::move(factory))
    {
    }

    virtual ~PluginCore()
    {
        // Devices first, then the search, then this core's hold on the connection manager.
        deviceManager.reset();
        discovery.reset();
        connectionManager.reset();
    }

    PluginCore(const PluginCore&) = delete;
    PluginCore& operator=(const PluginCore&) = delete;

    VQX::RetCode GetPluginTypeName(std::string& name)
    {
        name = typeName;
        return PluginRetCode::kSuccess;
    }

    VQX::RetCode GetSupportedInterfaceVersion(VQX::VersionNumber& version)
    {
        version = supportedInterfaceVersion;
        return PluginRetCode::kSuccess;
    }

    VQX::RetCode GetPluginVersion(VQX::VersionNumber& version)
    {
        version = pluginVersion;
        return PluginRetCode::kSuccess;
    }

    // Replaces the list with the instruments found, by ascending port number. An instrument
    // connected through this plug-in is listed with the description it was connected with; a
    // port open in the library without a registered device is left out. Always {0, 0}.
    VQX::RetCode SearchAllDevices(std::vector<VQX::DeviceInfo>& devices)
    {
        devices.clear();
        std::vector<PortRecord> records;
        PortRecord scratch;
        scratch.handle = -1;
        const int result = discovery->SearchAllDevices(records, scratch, Discovery::kProbeAll, 0, false);
        if (result != Discovery::kDone && result != Discovery::kNothingFound) return PluginRetCode::kSuccess;
        for (const PortRecord& record : records) {
            if (record.handle == -1) {
                devices.push_back(Describe(record));
            } else if (auto stored = deviceManager->Description(record.handle)) {
                devices.push_back(std::move(*stored));
            }
        }
        return PluginRetCode::kSuccess;
    }

    // Refuses an instrument whose serial number is connected, or being connected, already
    // ({2003, 0}, no port touched); otherwise connects a new device and registers it under the
    // handle it opened.
    VQX::RetCode Connect(VQX::DeviceInfo info, int remoteMode, int& handle)
    {
        if (!deviceManager->Reserve(info.serialNumber)) return PluginRetCode::kAlreadyConnected;
        std::shared_ptr<Device> device = makeDevice ? makeDevice(connectionManager) : nullptr;
        const VQX::RetCode result =
            device ? device->Connect(info, remoteMode, handle) : PluginRetCode::kOtherTransportFailure;
        if (result.code == 0) {
            deviceManager->Add(handle, std::move(info), std::move(device));
        } else {
            deviceManager->Release(info.serialNumber);
        }
        return result;
    }

    // A failed disconnection leaves the handle registered, so it may be tried again; but a
    // device whose connection was purged (its line was lost) is forgotten, as no retry can close it.
    VQX::RetCode Disconnect(int handle)
    {
        const std::shared_ptr<Device> device = deviceManager->Find(handle);
        if (!device) return PluginRetCode::kUnknownHandle;
        const VQX::RetCode result = device->Disconnect();
        std::shared_ptr<AbstractConnection> connection;
        if (connectionManager) connectionManager->GetConnection(handle, connection);
        if (result.code == 0 || !connection) deviceManager->Remove(handle);
        return result;
    }

    // Bounds the reply waits of every connection of the library's manager, open now or later.
    VQX::RetCode LimitReplyTime(int milliseconds)
    {
        if (milliseconds < 0) return PluginRetCode::kParameterOutOfRange;
        if (connectionManager) connectionManager->LimitReadTime(milliseconds);
        return PluginRetCode::kSuccess;
    }

    VQX_DEVICE_OPERATIONS(PLUGIN_CORE_FORWARD)

protected:
    // The device registered under the handle; null when there is none.
    std::shared_ptr<Device> FindDevice(int handle) const { return deviceManager->Find(handle); }

private:
    VQX::DeviceInfo Describe(const PortRecord& record) const
    {
        VQX::DeviceInfo info;
        info.portName = FieldText(record.portName);
        info.pluginTypeName = typeName;
        info.productName = FieldText(record.productName);
        info.serialNumber = FieldText(record.serialNumber);
        info.firmwareVersion = FieldText(record.firmwareVersion);
        info.customNumber = FieldText(record.customNumber);
        info.variationCode = record.variationCode;
        info.portNumber = static_cast<int>(record.portNumber);
        info.connectionKind = record.connectionKind;
        return info;
    }

    VQX::VersionNumber pluginVersion;
    VQX::VersionNumber supportedInterfaceVersion;
    std::string typeName;
    std::shared_ptr<ConnectionManager> connectionManager;
    std::shared_ptr<Discovery> discovery;
    std::shared_ptr<DeviceManager<Device>> deviceManager;
    DeviceFactory makeDevice;
};
