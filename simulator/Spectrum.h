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

// Spectral radiance in W/(sr·m²·nm) whose luminance is the source's, without noise.
std::vector<double> SourceSpectrum(const LightSource& source);
// One measurement of it: each value with the source's relative noise and a small noise floor.
std::vector<float> MeasuredSpectrum(const LightSource& source, std::mt19937& random);

// 683 lm/W times the sum of L(λ)·ȳ(λ) over the 1 nm grid.
double Luminance(const std::vector<double>& spectrum);

// The instrument's encoding of a value: eight upper-case hex digits of its single-precision bit
// pattern, most significant byte first.
std::string HexFloat(float value);

} // namespace vqsim
