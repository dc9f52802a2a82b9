/*
 * Asks each discovery plug-in for its instruments and turns the usable ones into device records,
 * kept per plug-in until the next refresh. RefreshDeviceList rebuilds those lists and both model
 * counts from nothing; the getters only read what it left, so they give an empty list and zeros
 * before the first refresh. Each record also holds its plug-in as the sensor that later operations
 * go through.
 */
#include "device/DiscoveryUtil.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"

#include <QVersionNumber>

#include <algorithm>
#include <utility>

namespace {

constexpr const char* ModelNameVQ5500 = "VQ-5500";
constexpr const char* MinFirmwareVersionVQ5500 = "3.01.0000";

// Compares number by number, not as text: "3.00.0009" is read as 3, 0, 9 and is older than 3, 1,
// 0, while "3.1.0" equals the minimum and passes. Empty text gives a version without numbers,
// which sorts below the minimum and counts as old.
bool IsOldFirmware(const std::string& firmware)
{
    return QVersionNumber::fromString(QString::fromStdString(firmware))
           < QVersionNumber::fromString(QLatin1StringView(MinFirmwareVersionVQ5500));
}

} // namespace

DiscoveryUtil::DiscoveryUtil(std::vector<std::shared_ptr<VQX::IDiscovery>> plugins, QObject* parent)
    : QObject(parent), plugins(std::move(plugins))
{
}

VQX::RetCode DiscoveryUtil::RefreshDeviceList()
{
    if (plugins.empty())
        return {9000, 0};
    devices.clear();
    oldFirmwareCount = 0;
    modelBCount = 0;
    VQX::RetCode result{0, 0};
    bool anyFound = false;
    for (const std::shared_ptr<VQX::IDiscovery>& plugin : plugins) {
        std::vector<VQX::DeviceInfo> found;
        result = plugin->SearchAllDevices(found);
        // Stricter than DeviceCommUtil::IsFailed: {0, 1} is skipped here too. A skipped plug-in
        // gets no map entry, and the loop goes on with the others.
        if (result.code != 0 || result.category != 0) {
            DebugLogger::Log("DiscoveryUtil::RefreshDeviceList: Error occurred during discovery", LogCategory::ErrorLog);
            continue;
        }
        const std::shared_ptr<VQX::ISensor> sensor = std::dynamic_pointer_cast<VQX::ISensor>(plugin);
        if (!sensor) {
            DebugLogger::Log("DiscoveryUtil::RefreshDeviceList: Error occurred: iSensor is null", LogCategory::ErrorLog);
            continue;
        }
        // Taken before the firmware filter, so a search that found only old instruments still logs
        // success.
        anyFound = anyFound || !found.empty();
        std::vector<App::DeviceInfo>& listed = devices[plugin];
        for (VQX::DeviceInfo& description : found) {
            if (description.pluginTypeName == ModelNameVQ5500) {
                if (IsOldFirmware(description.firmwareVersion)) {
                    ++oldFirmwareCount;
                    continue;
                }
                ++modelBCount;
                DebugLogger::Log("VQ-5500 device Count2", LogCategory::Others);
            }
            App::DeviceInfo device;
            device.description = std::move(description);
            device.luminanceUnit = 1;
            device.sensor = sensor;
            listed.push_back(std::move(device));
        }
    }
    if (anyFound)
        DebugLogger::Log("DiscoveryUtil::RefreshDeviceList: Discovery successful", LogCategory::InfoLog);
    return result;
}

std::vector<App::DeviceInfo> DiscoveryUtil::GetDeviceList()
{
    std::vector<App::DeviceInfo> list;
    // Walks the plug-ins rather than the map, whose order follows pointer values; the stable sort
    // can then keep the load order within a port.
    for (const std::shared_ptr<VQX::IDiscovery>& plugin : plugins) {
        const auto entry = devices.find(plugin);
        if (entry != devices.end())
            list.insert(list.end(), entry->second.begin(), entry->second.end());
    }
    std::stable_sort(list.begin(), list.end(), [](const App::DeviceInfo& a, const App::DeviceInfo& b) {
        return a.description.portNumber < b.description.portNumber;
    });
    return list;
}

int DiscoveryUtil::GetOldFirmwareDeviceCount()
{
    return oldFirmwareCount;
}

int DiscoveryUtil::GetModelBDeviceCount()
{
    return modelBCount;
}
