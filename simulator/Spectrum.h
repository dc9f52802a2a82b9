#pragma once

// Spectra of the simulated light source, as the instrument reports them.

#include "simulator/InstrumentState.h"

#include <random>
#include <string>
#include <vector>

namespace vqsim {

inline constexpr int kFirstWavelengthNm = 380;
inline constexpr int kSpectrumPoints = 401; // 380 .. 780 nm in 1 nm steps

// CIE 1931 2° ȳ at 380 .. 780 nm (generated from the CIE table at build time).
extern const double kYBar1931[kSpectrumPoints];

// The CIE daylight components S0, S1, S2 at 380 .. 780 nm in 5 nm steps (generated at build time).
inline constexpr int kDaylightRows = 81;
extern const double kDaylightComponents[kDaylightRows][3];

inline constexpr double kLowestDaylightK = 4000.0;
inline constexpr double kHighestDaylightK = 25000.0;

// The relative spectral power of the CIE daylight illuminant of a correlated colour temperature
// (4000 to 25000 K) at 380 .. 780 nm in 1 nm steps: S0 + M1·S1 + M2·S2, M1 and M2 rounded to three
// decimals, linear between the 5 nm rows.
std::vector<double> CieDaylight(double kelvin);

// Reads a measured spectrum: 401 values for 380 .. 780 nm in 1 nm steps, one value a line or
// "nm,value" lines; blank lines are skipped. False, with a message naming the line, for another
// count, a negative or non-numeric value, a wavelength out of its place, or no light at all, and
// for values that leave the range of numbers (too large to add up, too small to compute with). A FIFO or
// anything but a regular file is refused without waiting.
bool ReadSpectrumFile(const std::string& path, std::vector<double>& values, std::string& error);

// Spectral radiance in W/(sr·m²·nm) whose luminance is the source's, without noise.
std::vector<double> SourceSpectrum(const LightSource& source);

// Whether the source's spectrum, scaled to its luminance, can be sent: every value a finite
// single-precision number, and, at a luminance above 0, some value above 0. A measured spectrum
// whose light is barely above 0 scales to inf and NaN. False with the reason otherwise.
bool IsSendableSpectrum(const LightSource& source, std::string& error);
// One measurement of it: each value with the source's relative noise and a small noise floor.
std::vector<float> MeasuredSpectrum(const LightSource& source, std::mt19937& random);

// 683 lm/W times the sum of L(λ)·ȳ(λ) over the 1 nm grid.
double Luminance(const std::vector<double>& spectrum);

// The instrument's encoding of a value: eight upper-case hex digits of its single-precision bit
// pattern, most significant byte first.
std::string HexFloat(float value);

} // namespace vqsim
