#pragma once

// The colour values that the instrument computes from a measured spectrum, as its colour blocks
// carry them.

#include <optional>
#include <span>
#include <vector>

namespace vqsim {

// The instrument's observers: 0 the CIE 1931 2° observer, 1 the CIE 1964 10° observer.
inline constexpr int kObserver2deg = 0;
inline constexpr int kObserver10deg = 1;

// What one spectrum (401 values, 380 .. 780 nm, W/(sr·m²·nm)) gives for one observer: X, Y, Z with
// the observer's table and its K (683 lm/W for 2°, 683.6 for 10°), Lv = Y. λd and Pe
// are against the equal-energy white, λd negative for a complementary wavelength, Pe in percent.
// A value that cannot be had for the spectrum is 0.
struct ColourValues {
    double lv = 0, X = 0, Y = 0, Z = 0, x = 0, y = 0, u = 0, v = 0;
    double tcp = 0, duv = 0, dominant = 0, purity = 0;
    double le = 0;    // radiance: the sum of the values over the 1 nm grid, W/(sr·m²)
    double peak = 0;  // nm
};

ColourValues ComputeColour(std::span<const float> spectrum, int observer);

// The values of a MEDR colour block by its data number: observer × 10 + 1 + kind for kinds 0
// (Lv, x, y), 1 (Lv, u', v'), 2 (Lv, Tcp, duv), 3 (X, Y, Z) and 4 (λd, Pe); 100 the radiance Le
// and 101 the peak wavelength, for both observers. Model B keeps Pe as a fraction. Nothing for
// another data number.
std::optional<std::vector<float>> ColourBlock(std::span<const float> spectrum, int dataNumber, bool modelB);

} // namespace vqsim
