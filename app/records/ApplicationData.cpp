/*
 * Rules over the shared application record: the bounded measurement list, the name part for its
 * export files, the running interval statistics and the choice of brightness units.
 */
#include "app/records/ApplicationData.h"

#include <algorithm>

namespace App {

std::size_t ListCapacity(const ApplicationData& data)
{
    // A limit below 1 counts as 1, so the newest result always fits.
    return static_cast<std::size_t>(std::max(data.numericLimits.maxMeasurementTimes, 1));
}

bool AddCurrentResultToList(ApplicationData& data)
{
    if (!data.currentResult)
        return false;
    bool removed = false;
    // A loop, as the limit may be lower than the current size: with 5 entries and a capacity of 3,
    // three are removed and the new one makes 3 again.
    while (data.measurementList.size() >= ListCapacity(data)) {
        data.measurementList.pop_front();
        removed = true;
    }
    data.measurementList.push_back(data.currentResult);
    return removed;
}

bool HasRoomInList(const ApplicationData& data)
{
    return data.measurementList.size() < ListCapacity(data);
}

QString SerialNumberForFileName(const ApplicationData& data)
{
    if (data.connectedDevice)
        return QString::fromStdString(data.connectedDevice->description.serialNumber);
    if (!data.measurementList.empty() && data.measurementList.front())
        return data.measurementList.front()->serialNumber;
    return QStringLiteral("noserial");
}

void ResetIntervalStatistics(ApplicationData& data)
{
    data.intervalMeasCount = 0;
    data.successfulMeasCount = 0;
    data.totalMeasTimeMsec = 0.0;
    data.aveMeasTimeMsec = 0.0;
}

void AddIntervalMeasurement(ApplicationData& data, double measTimeMsec)
{
    // Counted first, so the divisor is at least 1: times of 200 and 300 give an average of 250.
    ++data.successfulMeasCount;
    data.totalMeasTimeMsec += measTimeMsec;
    data.aveMeasTimeMsec = data.totalMeasTimeMsec / data.successfulMeasCount;
}

bool DecideShowUSBrightnessUnits(Language systemLanguage, Language languageAtStartup, bool usUnitSwitch,
                                 std::optional<int> reportedBrightnessUnit)
{
    bool show = systemLanguage != Language::Japanese && languageAtStartup != Language::Japanese;
    if (usUnitSwitch)
        show = true;
    // The result is false only when either language is Japanese, the switch is off and the
    // instrument reports a unit other than FootLambert.
    if (!reportedBrightnessUnit || *reportedBrightnessUnit == static_cast<int>(LuminanceUnit::FootLambert))
        show = true;
    return show;
}

} // namespace App
