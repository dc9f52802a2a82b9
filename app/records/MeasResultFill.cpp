/*
 * Builds one MeasurementResult in stages from what the measurement service reports, each stage
 * writing its own fields of the same object. BeginMeasurementResult creates it,
 * SetFirstResponseFailed or SetCompleted records how the measurement went, TakePluginResult brings
 * in the reply text, flags and raw data, and FillResultInfo and SetColorValues add the conditions
 * and the calculated values. SetCompleted has to run before TakePluginResult, which copies no data
 * into a result not yet marked completed. The functions keep no state between calls.
 */
#include "app/records/MeasResultFill.h"

#include <cmath>
#include <limits>
#include <utility>

namespace App {

namespace {

// The explicit size keeps text after an embedded NUL; bytes that are not valid UTF-8 become
// replacement characters.
QString FromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Calling an empty std::function throws, so a caller that set no conditionText gets a null QString
// for each item instead.
QString ConditionText(const ResultFillServices& services, const std::map<int, int>& conditions, int item)
{
    return services.conditionText ? services.conditionText(conditions, item) : QString();
}

} // namespace

std::shared_ptr<MeasurementResult> BeginMeasurementResult(const DeviceInfo& device, TimeStamp requestTime)
{
    auto result = std::make_shared<MeasurementResult>();
    result->instrumentName = FromUtf8(device.description.productName);
    result->serialNumber = FromUtf8(device.description.serialNumber);
    result->fwVersion = FromUtf8(device.description.firmwareVersion);
    result->timeStamp = requestTime;
    return result;
}

void SetFirstResponseFailed(MeasurementResult& result, const QString& errorText)
{
    result.statusText = errorText;
    result.firstResponseFailed = true;
}

void SetCompleted(MeasurementResult& result, std::chrono::microseconds elapsed)
{
    const auto usec = elapsed.count();
    constexpr auto longest = std::numeric_limits<int>::max();
    // Compared in the wider type before narrowing: a negative duration becomes 0, and one above
    // 2147483647 us (about 35.8 minutes) stays at that limit instead of wrapping.
    result.measTimeUsec = usec < 0 ? 0 : usec > longest ? longest : static_cast<int>(usec);
    result.completed = true;
}

std::map<QString, bool> StatusFlagsFromCode(int code)
{
    // Code 25 gives bits 5 (binary 101): warm-up and temperature set, time elapsed clear. Codes
    // such as 0, 20 or 28 give 0, and the map still holds all three keys, each false.
    const int bits = code >= 21 && code <= 27 ? code - 20 : 0;
    return {
        {QString::fromLatin1(StatusFlagWarmUp), (bits & 1) != 0},
        {QString::fromLatin1(StatusFlagTimeElapsed), (bits & 2) != 0},
        {QString::fromLatin1(StatusFlagTemperature), (bits & 4) != 0},
    };
}

void TakePluginResult(MeasurementResult& result, const MeasResultPayload& payload,
                      const ResultFillServices& services)
{
    const VQX::MeasurementResult& plugin = payload.result;
    if (services.describeReply)
        result.statusText =
            services.describeReply(FromUtf8(plugin.startResponseCode), FromUtf8(plugin.finishResponseCode));
    // Replaces the whole map, also for a result that did not complete, so the warnings survive the
    // early return below.
    result.statusFlags = StatusFlagsFromCode(payload.retCode.code);
    if (!result.completed)
        return;
    // The instrument's own values take precedence: when there are any, the spectrum and its
    // wavelength fields stay as they were. They are appended to colorDataValues, whereas the
    // spectrum below is assigned.
    if (!plugin.colorData.values.empty()) {
        result.colorDataValues.insert(result.colorDataValues.end(), plugin.colorData.values.begin(),
                                      plugin.colorData.values.end());
        return;
    }
    result.spectrum = plugin.spectralData.values;
    result.startWavelength = plugin.spectralData.startWavelength;
    result.endWavelength = plugin.spectralData.endWavelength;
    result.wavelengthStep = plugin.spectralData.step;
}

std::map<int, int> ConditionsWithSyncFrequency(const std::map<int, int>& conditions,
                                               const MeasConditions& appConditions)
{
    std::map<int, int> result = conditions;
    // A frequency the instrument reported wins over the application's setting, whatever its value.
    if (result.count(VQX::ConditionKey::SyncFrequency) != 0)
        return result;
    if (appConditions.syncMode.value != static_cast<int>(SyncMode::InternalSync) ||
        !appConditions.frequency.valid)
        return result;
    // Rounded, not truncated: 0.29 Hz * 100 is 28.999... in binary.
    const double hundredths = std::round(appConditions.frequency.value * 100.0);
    // For example 59.94 Hz is stored as 5994. NaN, infinite, negative and too large values add no
    // entry; the strict upper limit keeps the cast within int and a real frequency distinct from
    // NoConditionValue.
    if (std::isfinite(hundredths) && hundredths >= 0.0 && hundredths < NoConditionValue)
        result.emplace(VQX::ConditionKey::SyncFrequency, static_cast<int>(hundredths));
    return result;
}

int ConditionNumber(const std::map<int, int>& conditions, int item)
{
    const auto found = conditions.find(item);
    return found == conditions.end() ? NoConditionValue : found->second;
}

void FillResultInfo(MeasurementResult& result, const VQX::MeasurementResult& pluginResult,
                    const ApplicationMeasConditions& appConditions, const CalcSettings& calcSettings,
                    const ResultFillServices& services)
{
    namespace Key = VQX::ConditionKey;
    const std::map<int, int> conditions =
        ConditionsWithSyncFrequency(pluginResult.conditions, appConditions.measSettings);

    // Filled separately and moved in at the end, so it replaces the earlier info as a whole and no
    // old field remains.
    MeasResultInfo info;
    info.averagingCount = 1;
    if (services.cmfName)
        info.cmfName = services.cmfName(calcSettings.selectedCmfIndex, calcSettings);
    const int whitePoint = calcSettings.selectedWhitePointIndex;
    // An index outside the list leaves the white point at its defaults: type 0, an empty name and
    // zero coordinates.
    if (whitePoint >= 0 && static_cast<std::size_t>(whitePoint) < calcSettings.whitePointList.size()) {
        const WhitePointEntry& entry = calcSettings.whitePointList[static_cast<std::size_t>(whitePoint)];
        info.whitePointType = static_cast<int>(entry.type);
        info.whitePointName = entry.name;
        info.whitePointX = entry.X;
        info.whitePointY = entry.Y;
        info.whitePointZ = entry.Z;
        info.whitePointx = entry.x;
        info.whitePointy = entry.y;
    }
    info.speedModeText = ConditionText(services, conditions, Key::SpeedMode);
    info.syncModeText = ConditionText(services, conditions, Key::SyncMode);
    info.builtInNdFilterText = ConditionText(services, conditions, Key::BuiltInNdFilter);
    info.closeUpLensText = ConditionText(services, conditions, Key::CloseUpLens);
    info.ndFilterText = ConditionText(services, conditions, Key::ExternalNdFilter);
    info.angleText = ConditionText(services, conditions, Key::MeasurementAngle);
    info.attachmentText = ConditionText(services, conditions, Key::OptionalAccessory);
    info.frameModeText = ConditionText(services, conditions, Key::FrameMode);
    info.darklessModeText = ConditionText(services, conditions, Key::DarklessMode);
    info.negativeValueText = ConditionText(services, conditions, Key::NegativeValueMode);
    // A number the instrument left out arrives as NoConditionValue, not 0, so readers of these
    // three fields must test for it before calculating or displaying.
    info.integrationTimeUsec = ConditionNumber(conditions, Key::IntegrationTime);
    info.userCalCh = ConditionNumber(conditions, Key::UserCalibrationChannel);
    info.syncFrequency = ConditionNumber(conditions, Key::SyncFrequency);
    info.extraValues = pluginResult.extendedConditions;
    result.info = std::move(info);
}

void SetColorValues(MeasurementResult& result, const ColorValues& values)
{
    result.colorValues = values;
    const ColorValue& peak = values[static_cast<std::size_t>(ColorValueIndex::PeakWavelength)];
    result.peakWavelength = peak.valid ? peak.value : 0.0; // 0: none, as for a result without values
}

} // namespace App
