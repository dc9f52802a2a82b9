#pragma once

// The standard observers behind the chromaticity diagram, 360 .. 830 nm at 1 nm (row index =
// wavelength - 360), and the chromaticity of their spectral stimuli.

#include <QPointF>

#include <array>

namespace Chroma {

struct CmfRow
{
    double xBar;
    double yBar;
    double zBar;
    int wavelength; // nm
};

constexpr int kObserverFirstNm = 360;
constexpr int kObserverLastNm = 830;
constexpr int kObserverRows = kObserverLastNm - kObserverFirstNm + 1;

// Observer 0: CIE 1931 2°; observer 1: CIE 1964 10°. Generated at build time from chromalyx/data/.
extern const std::array<CmfRow, kObserverRows> Cie1931Table;
extern const std::array<CmfRow, kObserverRows> Cie1964Table;

// The row of a wavelength of observer 0 or 1; a row of zeros for any other observer or a
// wavelength outside 360 .. 830 nm.
CmfRow ObserverRow(int observer, int wavelength);

// x, y (or u', v' with uv) of a spectral stimulus; (0, 0) where the row is all zeros.
QPointF LocusPoint(int observer, int wavelength, bool uv);

} // namespace Chroma
