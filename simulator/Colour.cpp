/*
 * Weights a spectrum with an observer's colour matching functions to get X, Y, Z and radiance,
 * then derives chromaticity, colour temperature and dominant wavelength from them through the
 * chromalyx helpers. ColourBlock splits a data number into observer and kind, runs the full
 * computation and returns the few floats that kind needs. Nothing is kept between calls.
 */
#include "simulator/Colour.h"

#include "chromalyx/CieTables.h"
#include "chromalyx/Colorimetry.h"

#include <algorithm>
#include <cmath>

namespace vqsim {

namespace {

// lm/W, of the 2° and the 10° table, as the colour library takes them.
constexpr double kKm2deg = 683.0;
constexpr double kKm10deg = 683.5999755859375;
constexpr double kEqualEnergyWhite = 1.0 / 3.0;
constexpr double kPercentPerFraction = 100.0;
constexpr int kPeakDataNumber = 101;
constexpr int kRadianceDataNumber = 100;
constexpr int kKinds = 5;

// A result of the colour library's helpers that holds no value.
double Had(double value, bool ok)
{
    // A failed helper, a NaN, an infinity or a magnitude of kUncomputable or more becomes 0.
    return ok && std::isfinite(value) && std::fabs(value) < chromalyx::kUncomputable ? value : 0.0;
}

} // namespace

ColourValues ComputeColour(std::span<const float> spectrum, int observer)
{
    using namespace chromalyx;
    const bool tenDegree = observer == kObserver10deg;
    const CmfTable& table = tenDegree ? kCmfCie1964_10deg : kCmfCie1931_2deg;
    const int code = tenDegree ? OBSERVER_CODE_10DEG : OBSERVER_CODE_2DEG;
    // Samples beyond the table are ignored, and a shorter spectrum counts as zero where it ends.
    const std::size_t n = std::min<std::size_t>(spectrum.size(), kSpectrumPoints);

    ColourValues c;
    // Starting below zero lets an all-zero spectrum report the first wavelength as its peak. The
    // strict comparison below keeps the shortest wavelength among equal maxima; an empty spectrum
    // leaves the peak at 0.
    double highest = -1.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double s = spectrum[i];
        c.X += s * table.xBar[i];
        c.Y += s * table.yBar[i];
        c.Z += s * table.zBar[i];
        c.le += s;
        if (s > highest) {
            highest = s;
            c.peak = kSpectrumFirstNm + static_cast<double>(i);
        }
    }
    // The sums need no step width because the grid is 1 nm; only the observer's K is still to be
    // applied.
    const double km = tenDegree ? kKm10deg : kKm2deg;
    c.X *= km;
    c.Y *= km;
    c.Z *= km;
    c.lv = c.Y;

    const Xyz xyz {c.X, c.Y, c.Z};
    Yxy yxy {};
    const bool chromaticity = ColorimetryUtil::XyzToYxy(xyz, yxy);
    c.x = Had(yxy.x, chromaticity);
    c.y = Had(yxy.y, chromaticity);
    Yuv yuv {};
    const bool uniform = ColorimetryUtil::XyzToYuv(xyz, yuv);
    c.u = Had(yuv.u, uniform);
    c.v = Had(yuv.v, uniform);
    // Temperature and dominant wavelength start from x and y, so without a chromaticity all four
    // values stay at their initial 0.
    if (chromaticity) {
        TcpDuv t {};
        const bool temperature = ColorimetryUtil::CalcTcpDuv(code, c.Y, c.x, c.y, t);
        c.tcp = Had(t.tcp, temperature);
        c.duv = Had(t.duv, temperature);
        // A hue table of this call's own: the library's shared one is not for other threads.
        const LocusPoint* locus = tenDegree ? kLocus10deg : kLocus2deg;
        double hues[kLocusPoints];
        DominantWavelength d {};
        // The search reads the hue table, so it runs only after the table has been built.
        const bool dominant =
            ColorimetryUtil::BuildLocusHueTable(locus, kEqualEnergyWhite, kEqualEnergyWhite, hues)
            && ColorimetryUtil::SearchDominantWavelength(locus, hues, c.x, c.y, kEqualEnergyWhite,
                                                         kEqualEnergyWhite, code, d);
        // The sign carries the complementary case: a lambda of 550 with sign -1 is stored as -550.
        c.dominant = Had(d.lambda * d.sign, dominant);
        c.purity = Had(d.purity, dominant);
    }
    return c;
}

std::optional<std::vector<float>> ColourBlock(std::span<const float> spectrum, int dataNumber, bool modelB)
{
    const auto floats = [](std::initializer_list<double> values) {
        std::vector<float> out;
        for (double v : values)
            out.push_back(static_cast<float>(v));
        return out;
    };
    // Data numbers 100 and 101 must be caught before the split below, where 100 / 10 would give
    // observer 10 and be refused. Radiance and peak don't depend on the observer, so the 2° one
    // serves for both.
    if (dataNumber == kRadianceDataNumber)
        return floats({ComputeColour(spectrum, kObserver2deg).le});
    if (dataNumber == kPeakDataNumber)
        return floats({ComputeColour(spectrum, kObserver2deg).peak});
    // 13 gives observer 1 and kind 2, that is Lv, Tcp and duv. 10 gives kind -1 and 6 gives kind
    // 5, so both are refused.
    const int observer = dataNumber / 10;
    const int kind = dataNumber % 10 - 1;
    if (observer < kObserver2deg || observer > kObserver10deg || kind < 0 || kind >= kKinds)
        return std::nullopt;
    const ColourValues c = ComputeColour(spectrum, observer);
    switch (kind) {
    case 0: return floats({c.lv, c.x, c.y});
    case 1: return floats({c.lv, c.u, c.v});
    case 2: return floats({c.lv, c.tcp, c.duv});
    case 3: return floats({c.X, c.Y, c.Z});
    // For model B a purity of 45 percent is returned as 0.45.
    default: return floats({c.dominant, modelB ? c.purity / kPercentPerFraction : c.purity});
    }
}

} // namespace vqsim
