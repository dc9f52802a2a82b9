#pragma once

// Accessory calibration data as a VQ-7700 leaves the factory with its accessories: the close-up
// lens, the external ND filters 1 (ND10) and 2 (ND100), the illuminance attachment (optional
// accessory channel 1) and pupil apertures 1 and 2 (channels 3 and 4).

#include "simulator/InstrumentState.h"

#include <string>

namespace vqsim {

struct StockAccessory {
    const char* serialNumber;  // 7 characters
    const char* id;            // at most 13 characters
    std::array<int, 3> date;   // year, month, day of the calibration
    double transmittance;      // the level tables' value at 560 nm
};

inline constexpr StockAccessory kStockCloseupLens {"CL00231", "CL-0231", {2025, 2, 20}, 0.962};
inline constexpr StockAccessory kStockNd10 {"ND00977", "ND10-0977", {2025, 3, 3}, 0.1021};
inline constexpr StockAccessory kStockNd100 {"ND01285", "ND100-1285", {2025, 3, 4}, 0.01013};
inline constexpr StockAccessory kStockIlluminance {"IL00058", "ILL-0058", {2024, 11, 12}, 0.874};
inline constexpr StockAccessory kStockPupilApertures[] = {
    {"PA00101", "PA1-0101", {2024, 12, 5}, 0.931},
    {"PA00102", "PA2-0102", {2024, 12, 5}, 0.928},
};

// The channel identity text as the instrument keeps it: the serial number in 7 characters, then
// the ID in 13, both padded with blanks.
std::string AccessoryIdText(const StockAccessory& accessory);

// Puts the data above into the committed stores of `state` (level tables for levels 0 to 2; the
// optional accessories also a wavelength table).
void StockAccessoryData(InstrumentState& state);

} // namespace vqsim
