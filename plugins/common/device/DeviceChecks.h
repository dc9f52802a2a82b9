#pragma once

#include "plugins/vqx/VQXRecords.h"

#include <cstddef>
#include <string>
#include <vector>

// Argument checks of the device operations. Ranges are inclusive; a real value that is NaN or
// infinite fails every finite range.
namespace DeviceChecks {

// Points of every spectrum and calibration table: 380 to 780 nm in steps of 1 nm.
inline constexpr std::size_t kSpectrumPoints = 401;

// Instrument error number of a setting or command refused in the current state.
inline constexpr int kErrorNotNow = 0;

inline bool InRange(int value, int low, int high) { return value >= low && value <= high; }
inline bool InRange(double value, double low, double high) { return value >= low && value <= high; }

// An ID text the instrument stores: at most `maxLength` bytes, and none that would end or split
// the request it travels in (CR, LF, ',' or any other control byte).
bool IsSafeIdText(const std::string& id, std::size_t maxLength);

// Exactly one value per spectrum point.
bool HasSpectrumPoints(const std::vector<double>& values);
// Exactly one value per spectrum point, each within [low, high].
bool IsTable(const std::vector<double>& values, double low, double high);
// Exactly one value per spectrum point, each 0.0 or more (and finite).
bool IsNonNegativeTable(const std::vector<double>& values);
// Exactly one value per spectrum point; value i is the measured wavelength of 380 + i nm, strictly
// within 2 nm of it, or with `inclusive` at most 2 nm off.
bool IsWavelengthTable(const std::vector<double>& values, bool inclusive = false);

// Channels 1 to 14 of the optional accessories; 2 does not exist.
bool IsAccessoryChannel(int channel);
// Accessory selection: 0 (none) or an accessory channel.
bool IsAccessorySelection(int accessory);
// Calibration date of an accessory, close-up lens or ND filter: 2021-2099, month and day in range.
bool IsCalibrationDate(const VQX::Date& date);
// The instrument's clock: 2000-2099 and every field in range.
bool IsClockTime(const VQX::DateTime& time);
// Speed mode, its value and the built-in ND option; option 3 needs `ndOption3` (the model's
// fifth feature).
bool IsMeasurementSpeed(int speedMode, int value, int option, bool ndOption3);
// Speed modes whose speed value the instrument ignores.
bool IsSpeedModeWithoutValue(int speedMode);

}  // namespace DeviceChecks
