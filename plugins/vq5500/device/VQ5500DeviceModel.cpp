/*
 * Describes model B to the shared device object as data and functions: profile types, status maps,
 * a query factory and setter limits. VQ5500DeviceModel gathers them into one DeviceModel, which
 * the VQ5500Device constructor passes to its base. The status maps are built once and referred to
 * by pointer, while the limits are filled anew for each model.
 */
#include "plugins/vq5500/device/VQ5500DeviceModel.h"

#include "plugins/vq5500/profile/VQ5500DataProfile.h"
#include "plugins/vq5500/profile/VQ5500DataProfileWriter.h"
#include "plugins/vq5500/query/VQ5500DeviceQuery.h"

#include <limits>
#include <utility>

namespace {

// Colour spaces of target colour data.
constexpr int kColorSpaceWithPercent = 4;
constexpr int kSecondValue = 1;
constexpr double kHighestPercent = 100.0;

StatusCodeMaps MakeVQ5500Maps()
{
    StatusCodeMaps maps;
    maps.okCodeMap = {{0, {0, 0}}};
    // Error number and category; the result code is 1000 + the error number.
    const std::pair<int, int> errors[] = {
        {0, 16},  {2, 64},  {5, 16},  {10, 32},  {17, 16},  {20, 64},  {30, 64},  {32, 64}, {34, 64},
        {51, 64}, {52, 64}, {71, 64}, {81, 128}, {82, 128}, {83, 128}, {84, 128}, {99, 16},
    };
    // The entry {51, 64} becomes key 51 with result code 1051 and category 64.
    for (const auto& [error, category] : errors) maps.errorCodeMap[error] = {1000 + error, category};
    maps.transportCodeMap = SharedTransportCodeMap();
    return maps;
}

// Kind 1 only for colour spaces 0, 5 and 6; for colour space 4 a second value of 0 to 100 (%).
bool AcceptsTargetColor(int colorSpace, int kind, const VQX::ColorData& data)
{
    if (kind == 1 && colorSpace != 0 && colorSpace != 5 && colorSpace != 6) return false;
    if (colorSpace != kColorSpaceWithPercent) return true;
    // The size test must come before the index below: a single value is refused here instead of
    // being read past its end.
    if (data.values.size() <= static_cast<std::size_t>(kSecondValue)) return false;
    const double percent = data.values[kSecondValue];
    // Both ends pass, so 0 and 100 are accepted and 100.1 is not. A NaN fails both comparisons and
    // is refused.
    return percent >= 0.0 && percent <= kHighestPercent;
}

// Baud rates, the 20 Hz sync limit, the last speed mode and the 0.001 user factor repeat what
// VQ5500DataProfile offers, so change both places together.
DeviceLimits VQ5500Limits()
{
    DeviceLimits limits;
    limits.baudRates = {600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200};
    limits.lowestInternalSyncHz = 20.0;
    limits.lastSpeedMode = 4;
    limits.lastNdMode = 2;
    limits.backlightFeature = 0;
    // The smallest positive double as lower bound leaves zero below it and lets any positive
    // factor reach it.
    limits.lowestLevelFactor = std::numeric_limits<double>::denorm_min();
    limits.lowestUserLevelFactor = 0.001;
    limits.wavelengthToleranceInclusive = true;
    limits.acceptsTargetColor = &AcceptsTargetColor;
    return limits;
}

}  // namespace

const StatusCodeMaps& VQ5500StatusCodeMaps()
{
    // The function-local static is built on the first call and keeps its address, which
    // DeviceModel::statusMaps relies on.
    static const StatusCodeMaps maps = MakeVQ5500Maps();
    return maps;
}

DeviceModel VQ5500DeviceModel()
{
    DeviceModel model;
    UseProfile<VQ5500DataProfile, VQ5500DataProfileWriter>(model);
    model.statusMaps = &VQ5500StatusCodeMaps();
    model.makeQuery = [](std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                         std::shared_ptr<AbstractConnectionSpec> portSpec) -> std::shared_ptr<VQ7700DeviceQuery> {
        return std::make_shared<VQ5500DeviceQuery>(std::move(connection), std::move(mutex), std::move(portSpec));
    };
    model.limits = VQ5500Limits();
    return model;
}
