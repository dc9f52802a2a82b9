#pragma once

// Constant colorimetric tables of the library. The definitions are generated at build time by
// chromalyx/tools/CieTableGen.cpp from the CIE tables in chromalyx/data/.

namespace chromalyx {

constexpr int kSpectrumFirstNm = 380;
constexpr int kSpectrumPoints = 401;  // 380 .. 780 nm, 1 nm steps

// x̄, ȳ, z̄ at 380 .. 780 nm.
struct CmfTable {
    double xBar[kSpectrumPoints];
    double yBar[kSpectrumPoints];
    double zBar[kSpectrumPoints];
};

extern const CmfTable kCmfCie1931_2deg;
extern const CmfTable kCmfCie1964_10deg;
extern const CmfTable kCmfCie170_2_2deg;   // zero from 380 to 389 nm
extern const CmfTable kCmfCie170_2_10deg;  // zero from 380 to 389 nm

// Chromaticity of the spectral stimuli at 360 .. 701 nm; index i is 360 + i nm.
constexpr int kLocusFirstNm = 360;
constexpr int kLocusPoints = 342;

struct LocusPoint {
    double x;
    double y;
};

extern const LocusPoint kLocus2deg[kLocusPoints];
extern const LocusPoint kLocus10deg[kLocusPoints];

// Isotemperature lines at 0, 10, ... 640 mired, then an end row {-1, -1, 0, 0, 0}.
// (u, v) is the CIE 1960 chromaticity of the Planckian radiator; the line through it is
// u - u_row = t (v - v_row).
constexpr int kIsotemperatureRows = 65;

struct IsotemperatureRow {
    int index;  // 1 .. 65
    int mired;  // 10 * (index - 1)
    double u;
    double v;
    double t;
};

extern const IsotemperatureRow kIsotemperature2deg[kIsotemperatureRows + 1];
extern const IsotemperatureRow kIsotemperature10deg[kIsotemperatureRows + 1];

}  // namespace chromalyx
