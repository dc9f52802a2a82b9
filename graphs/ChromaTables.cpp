/*
 * Looks up an observer's row by wavelength and turns its three values into a chromaticity;
 * LocusPoint goes through ObserverRow, so an unknown observer or wavelength arrives as zeros and
 * ends at the check before the division.
 */
#include "graphs/ChromaTables.h"

namespace Chroma {

CmfRow ObserverRow(int observer, int wavelength)
{
    if (wavelength < kObserverFirstNm || wavelength > kObserverLastNm)
        return {0.0, 0.0, 0.0, wavelength};
    // The range check above keeps the index within 0 .. 470.
    const auto index = static_cast<size_t>(wavelength - kObserverFirstNm);
    switch (observer) {
    case 0:
        return Cie1931Table[index];
    case 1:
        return Cie1964Table[index];
    default:
        return {0.0, 0.0, 0.0, wavelength};
    }
}

QPointF LocusPoint(int observer, int wavelength, bool uv)
{
    const CmfRow row = ObserverRow(observer, wavelength);
    if (uv) {
        const double d = row.xBar + 15.0 * row.yBar + 3.0 * row.zBar;
        if (d == 0.0)
            return {0.0, 0.0};
        return {4.0 * row.xBar / d, 9.0 * row.yBar / d};
    }
    const double d = row.xBar + row.yBar + row.zBar;
    if (d == 0.0)
        return {0.0, 0.0};
    return {row.xBar / d, row.yBar / d};
}

} // namespace Chroma
