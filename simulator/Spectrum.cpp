#include "simulator/Spectrum.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>

namespace vqsim {
namespace {

constexpr double kLuminousEfficacy = 683.0; // lm/W
constexpr double kSecondRadiationConstant = 1.438777e-2; // m·K

// Relative blackbody radiance at a wavelength (nm).
double Planck(double nm, double kelvin)
{
    const double metres = nm * 1e-9;
    return 1.0 / (std::pow(metres, 5) * std::expm1(kSecondRadiationConstant / (metres * kelvin)));
}

struct Dip {
    double centreNm;
    double depth;
    double widthNm;
};

// Solar lines and atmospheric absorption bands that shape daylight at 1 nm resolution.
constexpr Dip kDaylightDips[] = {
    {393.4, 0.30, 1.5}, {396.8, 0.30, 1.5}, {430.8, 0.15, 2.0}, {486.1, 0.15, 1.5},
    {517.0, 0.10, 2.0}, {589.0, 0.10, 1.0}, {656.3, 0.15, 1.5}, {686.9, 0.25, 2.5},
    {720.0, 0.20, 8.0}, {760.5, 0.50, 3.0},
};

double DaylightFactor(double nm)
{
    double factor = 1.0 - 0.35 * std::exp(-(nm - 380.0) / 15.0); // atmospheric fall-off in the violet
    for (const Dip& dip : kDaylightDips) {
        const double z = (nm - dip.centreNm) / dip.widthNm;
        factor *= 1.0 - dip.depth * std::exp(-0.5 * z * z);
    }
    return factor;
}

} // namespace

double Luminance(const std::vector<double>& spectrum)
{
    double sum = 0.0;
    const std::size_t n = std::min<std::size_t>(spectrum.size(), kSpectrumPoints);
    for (std::size_t i = 0; i < n; ++i)
        sum += spectrum[i] * kYBar1931[i];
    return kLuminousEfficacy * sum;
}

std::vector<double> SourceSpectrum(const LightSource& source)
{
    std::vector<double> values(kSpectrumPoints);
    const double kelvin = std::clamp(source.temperatureK, 500.0, 100000.0);
    for (int i = 0; i < kSpectrumPoints; ++i) {
        const double nm = kFirstWavelengthNm + i;
        values[i] = Planck(nm, kelvin);
        if (source.shape == SpectrumShape::DaylightLike)
            values[i] *= DaylightFactor(nm);
    }
    const double unscaled = Luminance(values);
    const double scale = unscaled > 0.0 ? std::max(0.0, source.luminance) / unscaled : 0.0;
    for (double& v : values)
        v *= scale;
    return values;
}

std::vector<float> MeasuredSpectrum(const LightSource& source, std::mt19937& random)
{
    const std::vector<double> clean = SourceSpectrum(source);
    const double peak = *std::max_element(clean.begin(), clean.end());
    const double relative = std::max(0.0, source.relativeNoise);
    std::normal_distribution<double> gauss(0.0, 1.0);
    std::vector<float> values(clean.size());
    for (std::size_t i = 0; i < clean.size(); ++i) {
        const double floorNoise = relative * 0.01 * peak * gauss(random);
        values[i] = static_cast<float>(clean[i] * (1.0 + relative * gauss(random)) + floorNoise);
    }
    return values;
}

std::string HexFloat(float value)
{
    char text[9];
    std::snprintf(text, sizeof text, "%08X", static_cast<unsigned>(std::bit_cast<std::uint32_t>(value)));
    return text;
}

} // namespace vqsim
