#pragma once

// The instrument's colour data, read through a plug-in's GetColorData, against the colour
// library's values of the spectrum the same measurement delivered.

#include "chromalyx/Chromalyx.h"
#include "plugins/vqx/VQXRecords.h"
#include "simulator/VqSim.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace testsupport {

// The colour library's values for a colour space (0 Lv x y, 1 Lv u' v', 2 Lv Tcp duv, 3 X Y Z,
// 4 λd Pe (%), 5 Le, 6 peak wavelength) and an observer (0: 2°, 1: 10°).
inline std::vector<double> LibraryColourValues(const std::vector<double>& spectrum, int colorSpace, int observer)
{
    std::vector<double> data = spectrum;
    Chromalyx colour;
    EXPECT_EQ(colour.SetColorMatchingObservationField(observer == 0 ? CMF_CIE1931_2DEG : CMF_CIE1964_10DEG), 0);
    EXPECT_EQ(colour.SetMeasurementData(&data, DATA_TYPE_SPECTRAL_RADIANCE), 0);
    std::vector<double> out;
    double single = 0;
    switch (colorSpace) {
    case 0: colour.GetLvxy(&out); break;
    case 1: colour.GetLvuv(&out); break;
    case 2: colour.GetLvTcpDuv(&out); break;
    case 3: colour.GetXYZ(&out); break;
    case 4:
        colour.GetLvldPe(&out);
        if (!out.empty()) out.erase(out.begin());  // λd, Pe
        break;
    case 5: colour.GetLe(&single); out = {single}; break;
    default: colour.GetPeakWavelength(&single); out = {single}; break;
    }
    return out;
}

// Measures through the plug-in and reads every colour space for both observers; `percentScale`
// divides the purity the instrument sends (100 for an instrument that keeps it as a fraction).
// Returns the requests the simulator received for the colour data.
template <class Plugin>
std::vector<std::string> ExpectColourDataOfTheMeasuredSpectrum(Plugin& plugin, int handle, vqsim::Simulator& sim,
                                                               double percentScale)
{
    EXPECT_EQ(plugin.Measure(handle), (VQX::RetCode{0, 0}));
    VQX::MeasurementResult result;
    EXPECT_EQ(plugin.GetResult(handle, result), (VQX::RetCode{0, 0}));
    const std::vector<double> spectrum = result.spectralData.values;
    EXPECT_EQ(spectrum.size(), 401u);
    if (spectrum.size() != 401u) return {};

    sim.ClearLog();
    for (int observer : {0, 1}) {
        for (int space = 0; space <= 6; ++space) {
            SCOPED_TRACE("colour space " + std::to_string(space) + " observer " + std::to_string(observer));
            VQX::ColorData data;
            data.values = {-1.0};
            EXPECT_EQ(plugin.GetColorData(handle, space, observer, data), (VQX::RetCode{0, 0}));
            EXPECT_EQ(data.colorSpace, space);
            EXPECT_EQ(data.observer, observer);
            std::vector<double> expected = LibraryColourValues(spectrum, space, observer);
            if (space == 4 && expected.size() == 2) expected[1] /= percentScale;
            EXPECT_EQ(data.values.size(), expected.size());
            if (data.values.size() != expected.size()) continue;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                // Tcp goes through single precision on the wire and through the table search.
                const double tolerance = space == 2 && i == 1 ? 0.05 : std::abs(expected[i]) * 2e-6 + 1e-7;
                EXPECT_NEAR(data.values[i], expected[i], tolerance) << "value " << i;
            }
        }
    }
    std::vector<std::string> requests;
    for (const auto& entry : sim.ReceivedCommands()) requests.push_back(entry.request);
    return requests;
}

// The data numbers of colour spaces 0 to 6 for observers 0 and 1, as MEDR requests.
inline std::vector<std::string> ColourDataRequests()
{
    std::vector<std::string> requests;
    for (int observer : {0, 1})
        for (int space = 0; space <= 6; ++space)
            requests.push_back("MEDR,2,1," + std::to_string(space >= 5 ? space + 95 : observer * 10 + space + 1));
    return requests;
}

} // namespace testsupport
