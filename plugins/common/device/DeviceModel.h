#pragma once

#include "plugins/common/profile/DataProfileWriter.h"
#include "plugins/common/profile/IDataProfile.h"
#include "plugins/common/query/VQ7700DeviceQuery.h"
#include "plugins/common/status/StatusMapping.h"
#include "plugins/vqx/VQXRecords.h"

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// The argument ranges in which the device's setters differ between models. The defaults are
// those of model VQ-7700. Ranges are inclusive.
struct DeviceLimits {
    // RS-232 rates, bit/s.
    std::vector<int> baudRates{1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200, 230400, 460800, 921600};
    // Frequency of the internal synchronisation mode, Hz.
    double lowestInternalSyncHz = 0.5;
    double highestInternalSyncHz = 200.0;
    // Highest speed mode and highest built-in ND mode.
    int lastSpeedMode = 6;
    int lastNdMode = 3;
    // Feature the backlight setter asks the data profile for; 0: none is asked.
    int backlightFeature = kFeatureBacklightMode;
    // Lowest value of a close-up lens or external ND filter level table (the highest is 1);
    // denorm_min makes it "greater than 0".
    double lowestLevelFactor = 0.0;
    // Values of a user level table.
    double lowestUserLevelFactor = 0.0;
    double highestUserLevelFactor = 1000.0;
    // A user wavelength table value may lie exactly 2 nm off its nominal wavelength.
    bool wavelengthToleranceInclusive = false;
    // A further check of target colour data (colour space, kind and values); none when null.
    bool (*acceptsTargetColor)(int colorSpace, int kind, const VQX::ColorData& data) = nullptr;
};

// What the shared device object needs of one instrument model: its data profile, the profile's
// JSON writer, the mapping of exchange statuses to result codes, its command layer and the
// ranges of its setters.
struct DeviceModel {
    // The profile of a connected instrument from its product name, firmware version and variation code.
    std::function<std::shared_ptr<IDataProfile>(const std::string& productName, const std::string& firmwareVersion,
                                                int variationCode)>
        makeProfile;
    // The writer over a profile made by makeProfile.
    std::function<std::unique_ptr<DataProfileWriter>(const std::shared_ptr<IDataProfile>& profile)> makeWriter;
    const StatusCodeMaps* statusMaps = nullptr;
    // The command layer over a connection; the shared one when empty.
    std::function<std::shared_ptr<VQ7700DeviceQuery>(std::shared_ptr<AbstractConnection> connection,
                                                     std::shared_ptr<ConnectionMutex> mutex,
                                                     std::shared_ptr<AbstractConnectionSpec> portSpec)>
        makeQuery;
    DeviceLimits limits;
};

// Sets `model`'s makeProfile and makeWriter to make a `Profile` and a `Writer` over it.
template <class Profile, class Writer>
void UseProfile(DeviceModel& model)
{
    model.makeProfile = [](const std::string& productName, const std::string& firmwareVersion, int variationCode) {
        return std::shared_ptr<IDataProfile>(std::make_shared<Profile>(productName, firmwareVersion, variationCode));
    };
    model.makeWriter = [](const std::shared_ptr<IDataProfile>& profile) -> std::unique_ptr<DataProfileWriter> {
        return std::make_unique<Writer>(std::dynamic_pointer_cast<const Profile>(profile));
    };
}
