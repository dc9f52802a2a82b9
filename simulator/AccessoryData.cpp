/*
 * Computes the stock accessories' calibration tables from formulas and writes them, with identity
 * text and date, into the committed stores of an instrument state. Lens and filter tables are
 * keyed by level alone, those of optional accessories by form and level.
 */
#include "simulator/AccessoryData.h"

#include "simulator/Spectrum.h"

#include <cmath>

namespace vqsim {

namespace {

constexpr int kLevels = 3;
constexpr int kReferenceNm = 560;
constexpr int kLens = 0;
constexpr int kNd10Filter = 1;
constexpr int kNd100Filter = 2;
constexpr int kIlluminanceChannel = 1;
constexpr int kFirstPupilChannel = 3;
constexpr int kWavelengthForm = 0;
constexpr int kLevelForm = 1;

// A transmittance that rises gently towards the red, a little lower at each further level.
std::vector<float> LevelTable(double transmittance, int level)
{
    std::vector<float> values(kSpectrumPoints);
    for (int i = 0; i < kSpectrumPoints; ++i) {
        const double nm = kFirstWavelengthNm + i;
        // The factor is 1 at 560 nm, so the table holds the nominal transmittance there; at 780 nm
        // it is 1 + 0.08 × 220 / 200 = 1.088.
        const double tilt = 1.0 + 0.08 * (nm - kReferenceNm) / 200.0;
        values[static_cast<std::size_t>(i)] = static_cast<float>(transmittance * tilt * (1.0 - 0.004 * level));
    }
    return values;
}

// Wavelength correction of an optional accessory: a shift of a few hundredths of a nanometre.
std::vector<float> WavelengthTable(int level)
{
    std::vector<float> values(kSpectrumPoints);
    for (int i = 0; i < kSpectrumPoints; ++i)
        values[static_cast<std::size_t>(i)] = static_cast<float>(0.02 * std::sin(i / 64.0) + 0.01 * level);
    return values;
}

// Level tables go to firstKey, firstKey + 1 and firstKey + 2, which leaves the caller free to put
// another form beside them.
CalibrationData Data(const StockAccessory& accessory, int firstKey)
{
    CalibrationData data;
    for (int level = 0; level < kLevels; ++level)
        data.tables[firstKey + level] = LevelTable(accessory.transmittance, level);
    data.id = AccessoryIdText(accessory);
    data.date = accessory.date;
    return data;
}

// Optional accessories: form 0 the wavelength tables, form 1 the level tables (key form × 3 + level).
CalibrationData AccessoryData(const StockAccessory& accessory)
{
    // Form 1 starts at key 1 × 3, so the level tables take keys 3 to 5 and leave 0 to 2 for the
    // wavelength tables.
    CalibrationData data = Data(accessory, kLevelForm * kLevels);
    for (int level = 0; level < kLevels; ++level)
        data.tables[kWavelengthForm * kLevels + level] = WavelengthTable(level);
    return data;
}

} // namespace

std::string AccessoryIdText(const StockAccessory& accessory)
{
    std::string serial(accessory.serialNumber);
    std::string id(accessory.id);
    // Resizing pads short texts and cuts long ones, so the result has 20 characters and the ID
    // starts at offset 7.
    serial.resize(7, ' ');
    id.resize(13, ' ');
    return serial + id;
}

void StockAccessoryData(InstrumentState& state)
{
    state.closeupLens.committed[kLens] = Data(kStockCloseupLens, 0);
    state.ndFilters.committed[kNd10Filter] = Data(kStockNd10, 0);
    state.ndFilters.committed[kNd100Filter] = Data(kStockNd100, 0);
    state.accessories.committed[kIlluminanceChannel] = AccessoryData(kStockIlluminance);
    // The apertures take consecutive channels in array order, so reordering the array moves their
    // data.
    int channel = kFirstPupilChannel;
    for (const StockAccessory& aperture : kStockPupilApertures)
        state.accessories.committed[channel++] = AccessoryData(aperture);
}

} // namespace vqsim
