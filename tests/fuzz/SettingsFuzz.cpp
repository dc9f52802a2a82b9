#include "FuzzEntries.h"
#include "FuzzFolder.h"
#include "support/FullConditionsProfile.h"

#include "app/records/MeasRecords.h"
#include "config/AppSetupInfoConfig.h"
#include "config/ConfigValidationUtil.h"
#include "config/MeasConditionsConfig.h"
#include "config/SafeFileWriter.h"

#include <QFile>

#include <cmath>
#include <map>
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

// The saved columns as the list lays them out: their order checked, then applied to the list's
// columns (a width that is not a whole number of points the view can hold counts as the default).
void LayOutList(const std::map<int, App::ListColumnSetting>& saved)
{
    if (!ConfigValidationUtil::IsListItemOrderValid(saved))
        return;
    std::map<int, TableHeaderList::ColumnSetting> settings;
    for (const auto& [id, column] : saved) {
        const bool fits = std::isfinite(column.widthPt) && column.widthPt > -1.0 && column.widthPt < 1e9;
        settings[id] = {column.pos, fits ? static_cast<int>(column.widthPt) : 0};
    }
    TableHeaderList headers;
    headers.ResetColumns();
    headers.ApplyColumnSettings(settings);
    headers.GetCurrentIdsByPosition();
    headers.GetCurrentWidthsById();
}

// The input as the temporary file ("<file>.tmp") that a save left behind, without the file.
void WriteAsTemporary(const QString& filePath, const std::uint8_t* data, std::size_t size)
{
    QFile::remove(filePath);
    FuzzEntry::WriteInput(SafeFileWriter::TempPath(filePath).mid(FuzzEntry::Folder().size()), data, size);
}

}  // namespace

// The first byte chooses: bits 0-1 the reader; bit 6, for the three files a save replaces, the
// input as the file's temporary sibling (put in place as a save does, then read); bit 7 a
// measurement angle that is not required.
int FuzzEntry::SettingsJson(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    const std::uint8_t* file = data + 1;
    const std::size_t fileSize = size - 1;
    const bool angleRequired = (data[0] & 0x80) == 0;
    const bool temporary = (data[0] & 0x40) != 0;
    const std::shared_ptr<App::DeviceInfo> device = Device();
    switch (data[0] % 4) {
    case 0: {
        const QString programFolder = Folder() + QStringLiteral("none/");
        if (temporary) {
            WriteAsTemporary(Folder() + QStringLiteral("AppSetupInfo.json"), file, fileSize);
            AppSetupInfoConfig(Folder(), programFolder).OverWriteAppSetupInfoFile();
        } else {
            WriteInput(QStringLiteral("AppSetupInfo.json"), file, fileSize);
        }
        AppSetupInfoConfig config(Folder(), programFolder);
        App::AppSetupInfo info;
        config.ReadFromAppSetupInfoFile(info);
        break;
    }
    case 1: {
        MeasConditionsConfig config(Folder());
        config.SetDeviceInfo(device);
        if (temporary) {
            WriteAsTemporary(config.AppFilePath(), file, fileSize);
            config.OverWriteAppMeasConditionsFile();
        } else {
            WriteInput(config.AppFilePath().mid(Folder().size()), file, fileSize);
        }
        App::ApplicationMeasConditions conditions;
        if (config.ReadFromAppMeasConditionsFile(conditions, angleRequired)) {
            ConfigValidationUtil::IsMeasCondValid(conditions.measSettings, device->dataProfile);
            LayOutList(conditions.listSettings);
        }
        App::ApplicationMeasConditions loaded;
        config.LoadAppMeasConditions(loaded, angleRequired);
        break;
    }
    case 2: {
        MeasConditionsConfig config(Folder());
        config.SetDeviceInfo(device);
        if (temporary) {
            WriteAsTemporary(config.InstrumentFilePath(), file, fileSize);
            config.OverWriteInstrumentMeasConditionsFile();
        } else {
            WriteInput(config.InstrumentFilePath().mid(Folder().size()), file, fileSize);
        }
        App::MeasConditions conditions;
        config.GetMeasConditionsFromDeviceInfo(conditions);
        if (config.ReadFromInstrumentMeasConditionsFile(conditions))
            ConfigValidationUtil::IsMeasCondValid(conditions, device->dataProfile);
        break;
    }
    default: {
        MeasConditionsConfig config(Folder());
        const QString path = WriteInput(QStringLiteral("import.json"), file, fileSize);
        App::DeviceInfo imported;
        App::MeasConditions conditions;
        App::CalcSettings calc;
        int errorCode = 0;
        config.ImportAppMeasSettingsFromFile(path, imported, conditions, calc, errorCode, angleRequired);
        if (errorCode == 0)
            ConfigValidationUtil::IsMeasCondValid(conditions, device->dataProfile);
        break;
    }
    }
    return 0;
}
