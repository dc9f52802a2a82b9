#pragma once

#include "plugins/common/device/DeviceModel.h"
#include "plugins/common/status/StatusMapping.h"

// The maps of model VQ-5500: one OK code and its seventeen error numbers.
const StatusCodeMaps& VQ5500StatusCodeMaps();

// Model B's profile, writer, result codes, command layer and setter ranges for the shared device
// object.
DeviceModel VQ5500DeviceModel();
