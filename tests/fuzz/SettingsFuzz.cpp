#include "FuzzEntries.h"
#include "FuzzFolder.h"
#include "support/FullConditionsProfile.h"

#include "config/AppSetupInfoConfig.h"
#include "config/MeasConditionsConfig.h"

#include <memory>

namespace {

// A profile that supports every item the conditions files know, so that every item is read.
std::shared_ptr<App::DeviceInfo> Device()
{
    auto device = std::make_shared<App::DeviceInfo>();
    device->description.pluginTypeName = "VQ-7700";
    device->description.productName = "VQ-7700";
    device->description.firmwareVersion = "3.01.0000";
    device->dataProfile = FullConditionsProfile();
    device->dataProfile.observer.supported = true;
    return device;
}

}  // namespace

int FuzzEntry::SettingsJson(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t* file = data + 1;
    const std::size_t fileSize = size - 1;
    const bool angleRequired = (data[0] & 0x80) == 0;
    switch (data[0] % 4) {
    case 0: {
        WriteInput(QStringLiteral("AppSetupInfo.json"), file, fileSize);
        AppSetupInfoConfig config(Folder(), Folder() + QStringLiteral("none/"));
        App::AppSetupInfo info;
        config.ReadFromAppSetupInfoFile(info);
        break;
    }
    case 1: {
        MeasConditionsConfig config(Folder());
        config.SetDeviceInfo(Device());
        WriteInput(config.AppFilePath().mid(Folder().size()), file, fileSize);
        App::ApplicationMeasConditions conditions;
        config.ReadFromAppMeasConditionsFile(conditions, angleRequired);
        App::ApplicationMeasConditions loaded;
        config.LoadAppMeasConditions(loaded, angleRequired);
        break;
    }
    case 2: {
        MeasConditionsConfig config(Folder());
        config.SetDeviceInfo(Device());
        WriteInput(config.InstrumentFilePath().mid(Folder().size()), file, fileSize);
        App::MeasConditions conditions;
        config.GetMeasConditionsFromDeviceInfo(conditions);
        config.ReadFromInstrumentMeasConditionsFile(conditions);
        break;
    }
    default: {
        MeasConditionsConfig config(Folder());
        const QString path = WriteInput(QStringLiteral("import.json"), file, fileSize);
        App::DeviceInfo device;
        App::MeasConditions conditions;
        App::CalcSettings calc;
        int errorCode = 0;
        config.ImportAppMeasSettingsFromFile(path, device, conditions, calc, errorCode, angleRequired);
        break;
    }
    }
    return 0;
}
