/*
 * Gathers model A's profile types and status maps for the shared device object and builds devices
 * from them.
 */
#include "plugins/vq7700/device/VQ7700DeviceModel.h"

#include "plugins/vq7700/profile/VQ7700DataProfile.h"
#include "plugins/vq7700/profile/VQ7700DataProfileWriter.h"

#include <utility>

DeviceModel VQ7700DeviceModel()
{
    DeviceModel model;
    UseProfile<VQ7700DataProfile, VQ7700DataProfileWriter>(model);
    model.statusMaps = &VQ7700StatusCodeMaps();
    // The query factory and limits are not assigned here, so they keep DeviceModel's defaults.
    return model;
}

std::shared_ptr<VQ7700Device> MakeVQ7700Device(std::shared_ptr<ConnectionManager> connectionManager)
{
    return std::make_shared<VQ7700Device>(std::move(connectionManager), VQ7700DeviceModel());
}
