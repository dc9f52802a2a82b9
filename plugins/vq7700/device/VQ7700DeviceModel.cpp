#include "plugins/vq7700/device/VQ7700DeviceModel.h"

#include "plugins/vq7700/profile/VQ7700DataProfile.h"
#include "plugins/vq7700/profile/VQ7700DataProfileWriter.h"

#include <utility>

DeviceModel VQ7700DeviceModel()
{
    DeviceModel model;
    model.makeProfile = [](const std::string& productName, const std::string& firmwareVersion, int variationCode) {
        return std::shared_ptr<IDataProfile>(
            std::make_shared<VQ7700DataProfile>(productName, firmwareVersion, variationCode));
    };
    model.makeWriter = [](const std::shared_ptr<IDataProfile>& profile) -> std::unique_ptr<DataProfileWriter> {
        return std::make_unique<VQ7700DataProfileWriter>(std::dynamic_pointer_cast<const VQ7700DataProfile>(profile));
    };
    model.statusMaps = &VQ7700StatusCodeMaps();
    return model;
}

std::shared_ptr<VQ7700Device> MakeVQ7700Device(std::shared_ptr<ConnectionManager> connectionManager)
{
    return std::make_shared<VQ7700Device>(std::move(connectionManager), VQ7700DeviceModel());
}
