/*
 * Asks the instrument to open its finder shutter and sorts the return code into an outcome the
 * caller can branch on.
 */
#include "operations/FinderShutter.h"

#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"

namespace FinderShutter {

namespace {

constexpr int EscapeKeyCode = 1000;

} // namespace

Outcome Open(const std::shared_ptr<App::DeviceInfo>& device, VQX::RetCode& retCode)
{
    retCode = {0, 0};
    // A null device counts as one without a shutter, so the operation goes on.
    if (!device || !device->dataProfile.finderShutter.supported)
        return Outcome::Ready;
    retCode = DeviceCommUtil::SetFinderShutterStatus(1, device);
    if (DeviceCommUtil::IsNotOffered(retCode) || !DeviceCommUtil::IsFailed(retCode))
        return Outcome::Ready;
    return retCode.code == EscapeKeyCode ? Outcome::EscapePressed : Outcome::Failed;
}

} // namespace FinderShutter
