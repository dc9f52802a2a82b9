#pragma once

#include "plugins/common/profile/DataProfileWriter.h"
#include "plugins/common/profile/IDataProfile.h"
#include "plugins/common/status/StatusMapping.h"

#include <functional>
#include <memory>
#include <string>

// What the shared device object needs of one instrument model: its data profile, the profile's
// JSON writer and the mapping of exchange statuses to result codes.
struct DeviceModel {
    // The profile of a connected instrument from its product name, firmware version and variation code.
    std::function<std::shared_ptr<IDataProfile>(const std::string& productName, const std::string& firmwareVersion,
                                                int variationCode)>
        makeProfile;
    // The writer over a profile made by makeProfile.
    std::function<std::unique_ptr<DataProfileWriter>(const std::shared_ptr<IDataProfile>& profile)> makeWriter;
    const StatusCodeMaps* statusMaps = nullptr;
};
