#pragma once

// The finder shutter that the measuring operations open before they measure.

#include "app/records/DeviceRecords.h"
#include "plugins/vqx/VQXRecords.h"

#include <memory>

namespace FinderShutter {

enum class Outcome {
    Ready,         // opened, or the instrument has no shutter (or no such interface)
    EscapePressed, // the instrument's ESC key answered: the operation unwinds
    Failed,        // any other failure: `retCode` holds it
};

// Status 1 where the device's data profile has a finder shutter; `retCode` gets the call's result
// ({0, 0} without a call).
Outcome Open(const std::shared_ptr<App::DeviceInfo>& device, VQX::RetCode& retCode);

} // namespace FinderShutter
