#pragma once

// The chromaticity graph's records: one measurement's chromaticity and the graph's magnification.

#include <QMetaType>

#include <array>
#include <cmath>
#include <limits>
#include <utility>

namespace App {

// One measurement's chromaticity. A coordinate the measurement lacks holds the largest double.
struct ChromaPointData
{
    double x = 0.0; // CIE 1931
    double y = 0.0;
    double uPrime = 0.0; // CIE 1976
    double vPrime = 0.0;
    double aStar = 0.0; // CIE 1976 L*a*b*
    double bStar = 0.0;
    bool valid = true; // the measurement has chromaticity

    // (u', v') for kind 1, (a*, b*) for kind 2, (x, y) for any other kind.
    std::pair<double, double> Coordinates(int kind) const
    {
        switch (kind) {
        case 1: return {uPrime, vPrime};
        case 2: return {aStar, bStar};
        default: return {x, y};
        }
    }

    // Valid, and |a*| or |b*| above 100; the no-value number counts as no value, not as beyond.
    bool IsBeyondAb100() const
    {
        const auto beyond = [](double v) {
            return std::fabs(v) > 100.0 && std::fabs(v) != std::numeric_limits<double>::max();
        };
        return valid && (beyond(aStar) || beyond(bStar));
    }
};

namespace Chroma {

// The graph's magnification in percent; the values are compared and passed as plain integers.
enum Mag : int {
    Mag100 = 100,
    Mag120 = 120,
    Mag140 = 140,
    Mag160 = 160,
    Mag180 = 180,
    Mag200 = 200,
    Mag250 = 250,
    Mag300 = 300,
    Mag400 = 400,
    Mag500 = 500,
};

// The ten magnifications in order, and the a*b* chart's frame inset at each.
inline constexpr std::array<int, 10> Magnifications = {100, 120, 140, 160, 180, 200, 250, 300, 400, 500};
inline constexpr std::array<int, 10> AbMargins = {48, 56, 64, 72, 80, 88, 108, 128, 168, 208};

} // namespace Chroma
} // namespace App

Q_DECLARE_METATYPE(App::ChromaPointData)
Q_DECLARE_METATYPE(App::Chroma::Mag)
