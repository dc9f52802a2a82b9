/*
 * Checks the arguments of the single-wavelength calibration reads and passes the reads to the
 * model B query. The constructor joins the connection manager with the description from
 * VQ5500DeviceModel, and the shared device object works from these two. Each read gives RunOn its
 * range test together with the call to make.
 */
#include "plugins/vq5500/device/VQ5500Device.h"

#include "plugins/common/device/DeviceChecks.h"
#include "plugins/vq5500/device/VQ5500DeviceModel.h"
#include "plugins/vq5500/query/VQ5500DeviceQuery.h"

#include <utility>

namespace {

constexpr double kFirstWavelengthNm = 380.0;
constexpr double kLastWavelengthNm = 780.0;

bool IsLevel(int level) { return DeviceChecks::InRange(level, 0, 2); }
bool IsFilter(int filter) { return DeviceChecks::InRange(filter, 1, 2); }
// Turns the index into nanometres before testing it: index 0 is 380 nm and index 400 is 780 nm,
// the last one accepted, while 401 would be 781 nm and -1 would be 379 nm.
bool IsWavelengthIndex(int index)
{
    return DeviceChecks::InRange(kFirstWavelengthNm + static_cast<double>(index), kFirstWavelengthNm, kLastWavelengthNm);
}

}  // namespace

VQ5500Device::VQ5500Device(std::shared_ptr<ConnectionManager> connectionManager)
    : VQ7700Device(std::move(connectionManager), VQ5500DeviceModel())
{
}

VQX::RetCode VQ5500Device::GetCloseupLensLevelCalibration(int level, int wavelengthIndex, double& value)
{
    // The lambda captures `value` by reference, so the query writes straight into the caller's
    // variable.
    return RunOn<VQ5500DeviceQuery>(IsLevel(level) && IsWavelengthIndex(wavelengthIndex), [&](VQ5500DeviceQuery& query) {
        return query.GetCloseupLensLevelCalibration(level, wavelengthIndex, value);
    });
}

VQX::RetCode VQ5500Device::GetExternalNdFilterLevelCalibration(int level, int filter, int wavelengthIndex,
                                                               double& value)
{
    return RunOn<VQ5500DeviceQuery>(
        IsLevel(level) && IsFilter(filter) && IsWavelengthIndex(wavelengthIndex), [&](VQ5500DeviceQuery& query) {
            return query.GetExternalNdFilterLevelCalibration(level, filter, wavelengthIndex, value);
        });
}
