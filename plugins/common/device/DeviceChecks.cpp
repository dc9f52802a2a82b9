/*
 * Checks the arguments of device operations: ID texts, spectrum-sized tables, accessory channels,
 * dates and measurement speeds. Each check depends on its arguments alone and answers true or
 * false without saying which part failed. The table checks test the length first, then compare
 * each value in a form that is false for NaN.
 */
#include "plugins/common/device/DeviceChecks.h"

#include <algorithm>
#include <cmath>

namespace DeviceChecks {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr double kFirstWavelengthNm = 380.0;
constexpr double kWavelengthToleranceNm = 2.0;
constexpr int kMissingAccessoryChannel = 2;

bool IsInRequestText(char c)
{
    // Unsigned, because bytes from 0x80 up would be negative where char is signed and fail the
    // lower bound; this way they pass.
    const auto byte = static_cast<unsigned char>(c);
    return byte >= kFirstPrintable && byte != kDelete && c != ',';
}

}  // namespace

bool IsSafeIdText(const std::string& id, std::size_t maxLength)
{
    return id.size() <= maxLength && std::all_of(id.begin(), id.end(), IsInRequestText);
}

bool HasSpectrumPoints(const std::vector<double>& values) { return values.size() == kSpectrumPoints; }

bool IsTable(const std::vector<double>& values, double low, double high)
{
    return HasSpectrumPoints(values) &&
           std::all_of(values.begin(), values.end(), [&](double v) { return InRange(v, low, high); });
}

bool IsNonNegativeTable(const std::vector<double>& values)
{
    // Infinity passes v >= 0.0, hence the separate isfinite; NaN already fails the comparison.
    return HasSpectrumPoints(values) &&
           std::all_of(values.begin(), values.end(), [](double v) { return v >= 0.0 && std::isfinite(v); });
}

bool IsWavelengthTable(const std::vector<double>& values, bool inclusive)
{
    if (!HasSpectrumPoints(values)) return false;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double nominal = kFirstWavelengthNm + static_cast<double>(i);
        const double low = nominal - kWavelengthToleranceNm;
        const double high = nominal + kWavelengthToleranceNm;
        // For i = 20 the nominal wavelength is 400 nm: 398.0 passes with inclusive and fails
        // without it, while 398.1 passes both ways.
        const bool within = inclusive ? InRange(values[i], low, high) : values[i] > low && values[i] < high;
        if (!within) return false;
    }
    return true;
}

bool IsAccessoryChannel(int channel) { return InRange(channel, 1, 14) && channel != kMissingAccessoryChannel; }

bool IsAccessorySelection(int accessory) { return accessory == 0 || IsAccessoryChannel(accessory); }

bool IsCalibrationDate(const VQX::Date& date)
{
    return InRange(date.year, 2021, 2099) && InRange(date.month, 1, 12) && InRange(date.day, 1, 31);
}

bool IsClockTime(const VQX::DateTime& time)
{
    return InRange(time.year, 2000, 2099) && InRange(time.month, 1, 12) && InRange(time.day, 1, 31) &&
           InRange(time.hour, 0, 23) && InRange(time.minute, 0, 59) && InRange(time.second, 0, 59);
}

bool IsSpeedModeWithoutValue(int speedMode)
{
    return speedMode == 0 || speedMode == 1 || speedMode == 5 || speedMode == 6;
}

bool IsMeasurementSpeed(int speedMode, int value, int option, bool ndOption3)
{
    if (!InRange(speedMode, 0, 6)) return false;
    // Stands before the mode branches, so option 3 without ndOption3 is refused in every mode.
    if (option == 3 && !ndOption3) return false;
    // The speed value is not looked at here, so whatever the caller left in it is accepted.
    if (IsSpeedModeWithoutValue(speedMode)) return InRange(option, 0, 3);
    if (speedMode == 2 || speedMode == 4) return InRange(value, 1, 16) && InRange(option, 0, 3);
    // Mode 3: integration time in microseconds, 5 ms to 120 s.
    return InRange(value, 5000, 120000000) && (option == 0 || option == 1 || option == 3);
}

}  // namespace DeviceChecks
