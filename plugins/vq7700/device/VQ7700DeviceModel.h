#pragma once

#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/device/DeviceModel.h"
#include "plugins/common/device/VQ7700Device.h"

#include <memory>

// Model A's profile, writer and result codes for the shared device object.
DeviceModel VQ7700DeviceModel();

// A model-A device on the given connection manager, not connected yet.
std::shared_ptr<VQ7700Device> MakeVQ7700Device(std::shared_ptr<ConnectionManager> connectionManager);
