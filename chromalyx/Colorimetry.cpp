/*
 * Does the colour arithmetic on the CIE tables, without state apart from one per-thread cache of
 * locus hues. Colour temperature finds the nearest isotemperature line, picks the interval beside
 * it and interpolates in mired. Dominant wavelength compares the direction from the white point to
 * the sample with the directions to the spectral locus: BuildLocusHueTable prepares these, and
 * SearchDominantWavelength relies on their non-increasing order.
 */
#include "chromalyx/Colorimetry.h"

#include <algorithm>
#include <cmath>

namespace chromalyx {

namespace {

constexpr double kFootLambertPerCd = 0.2918635;
constexpr double kLuxPerFootCandle = 10.763911;

// (6/29)^3, as pow(0.20689655172413793, 3) gives it.
constexpr double kLabEpsilon = 0.008856451679035631;
// Slope and offset meet the cube root at the threshold: at (6/29)^3 the line gives 2/29 + 4/29 =
// 6/29, so LabF has no jump there.
constexpr double kLabSlope = 7.787037037037037;    // 841/108
constexpr double kLabOffset = 0.13793103448275862;  // 4/29

constexpr double kDegreesPerRadian = 57.29577951308232;

constexpr int kLocus550 = 190;          // index of 550 nm
constexpr int kLocusLast2deg = 339;     // 699 nm
constexpr int kLocusLast10deg = 341;    // 701 nm
constexpr int kPurpleLineRed = kLocusPoints - 1;

// Hue of every locus point seen from the white point of the last dominant-wavelength
// computation of this thread; rebuilt whenever the locus or the white point changes. One per
// thread, so that calculations on several threads never see each other's half-built table.
struct LocusHueCache {
    const LocusPoint* locus = nullptr;
    double xw = 0;
    double yw = 0;
    bool built = false;
    bool ok = false;
    double hues[kLocusPoints] = {};
};

thread_local LocusHueCache LocusHueBuffer;

double HueAngle(double dx, double dy)
{
    const double degrees = std::atan2(dy, dx) * kDegreesPerRadian;
    return degrees < 0 ? degrees + 360 : degrees;
}

double LabF(double ratio)
{
    return ratio > kLabEpsilon ? std::pow(ratio, 0.3333333333333333) : kLabSlope * ratio + kLabOffset;
}

// The quadratic through rows k-1, k, k+1 at the fraction f beyond row k.
double LocusQuadratic(double before, double at, double after, double f)
{
    // Yields the middle value for f = 0 and the last for f = 1. Values 1, 4, 9 at f = 0.5 give
    // 0.25 + 2 + 4 = 6.25.
    return ((after + before) / 2 - at) * f * f + (after - before) * f / 2 + at;
}

}  // namespace

namespace LuminanceUnitUtil {

double CdToFootLambert(double cdPerM2) { return cdPerM2 * kFootLambertPerCd; }
double FootLambertToCd(double footLambert) { return footLambert / kFootLambertPerCd; }
double LuxToFootCandle(double lux) { return lux / kLuxPerFootCandle; }

}  // namespace LuminanceUnitUtil

namespace ColorimetryUtil {

bool XyzToYxy(const Xyz& xyz, Yxy& out)
{
    const double sum = xyz.X + xyz.Y + xyz.Z;
    if (std::fabs(sum) < kZeroTolerance) {
        out = {kUncomputable, kUncomputable, kUncomputable};
        return false;
    }
    out = {xyz.Y, xyz.X / sum, xyz.Y / sum};
    return true;
}

bool XyzToYuv(const Xyz& xyz, Yuv& out)
{
    const double denominator = xyz.X + 15 * xyz.Y + 3 * xyz.Z;
    if (std::fabs(denominator) < kZeroTolerance) {
        out = {kUncomputable, kUncomputable, kUncomputable};
        return false;
    }
    out = {xyz.Y, 4 * xyz.X / denominator, 9 * xyz.Y / denominator};
    return true;
}

bool XyzToLab(const Xyz& xyz, const Xyz& white, Lab& out)
{
    const double sample[3] = {xyz.X, xyz.Y, xyz.Z};
    const double reference[3] = {white.X, white.Y, white.Z};
    double f[3];
    for (int k = 0; k < 3; ++k) {
        // An infinite white (a user white point with y = 0) has no meaning either.
        if (!(reference[k] >= kZeroTolerance) || std::isinf(reference[k])) {
            out = {kUncomputable, kUncomputable, kUncomputable};
            return false;
        }
        f[k] = LabF(sample[k] / reference[k]);
    }
    out = {116 * f[1] - 16, 500 * (f[0] - f[1]), 200 * (f[1] - f[2])};
    return true;
}

bool AcceptWhitePoint(double x, double y)
{
    auto snap = [](double c) {
        const double below = c * 1e10 - 2e9;
        if (below >= -1 && below < 0)
            c = 0.2;
        const double above = c * 1e10 - 4.5e9;
        if (above > 0 && above <= 1)
            c = 0.45;
        return c;
    };
    x = snap(x);
    y = snap(y);
    return x >= 0.2 && x <= 0.45 && y >= 0.2 && y <= 0.45;
}

bool CalcTcpDuv(int observerCode, double Y, double x, double y, TcpDuv& out)
{
    if (!(x >= -5 && x <= 5 && y >= -5 && y <= 5)) {
        out = {kUncomputable, kUncomputable, kUncomputable};
        return false;
    }
    return RobertsonTcpDuv(observerCode, Y, x, y, out);
}

bool RobertsonTcpDuv(int observerCode, double Y, double x, double y, TcpDuv& out)
{
    out = {Y, kUncomputable, kUncomputable};
    if (!(x > 0 && y > 0))
        return false;
    const IsotemperatureRow* rows =
        observerCode == OBSERVER_CODE_10DEG ? kIsotemperature10deg : kIsotemperature2deg;

    // Converts to CIE 1960 coordinates, the system of the table rows: x = 0.3127, y = 0.3290 gives
    // d = 3.1613, u ≈ 0.1978, v ≈ 0.3122.
    const double d = 6 * y - x + 1.5;
    const double u = 2 * x / d;
    const double v = 3 * y / d;
    auto distance = [&](int k) {
        const IsotemperatureRow& r = rows[k];
        return ((u - r.u) - r.t * (v - r.v)) / std::sqrt(r.t * r.t + 1);
    };

    // Nearest isotemperature line; row 0 (infinite temperature) is never a candidate.
    int k = 1;
    double nearest = std::fabs(distance(1));
    for (int j = 2; rows[j].index != -1; ++j) {
        const double dj = std::fabs(distance(j));
        if (dj < nearest) {
            nearest = dj;
            k = j;
        }
    }
    // On the hotter side of line k the sample lies between k - 1 and k.
    const IsotemperatureRow& kept = rows[k];
    // Projects the sample onto line k. A foot at larger u than the sample puts the sample on the
    // hotter side, so the interval starts one row earlier.
    const double t2 = kept.t * kept.t;
    const double footU = (kept.u + t2 * u + kept.t * (v - kept.v)) / (t2 + 1);
    if (footU > u)
        --k;
    if (k < 1)
        return false;

    // For the last real row, k + 1 is the end row, whose distance carries no meaning. The result
    // is refused anyway: mired is then at least 640, hence tcp at most 1562.5, below the range
    // tested next.
    const double dk = std::fabs(distance(k));
    const double dNext = std::fabs(distance(k + 1));
    const double f = dk / (dk + dNext);
    // Index 16 with f = 0.5 gives 10 × 15.5 = 155 mired, about 6452 K.
    const double mired = 10 * (rows[k].index - 1 + f);
    const double tcp = 1e6 / mired;
    if (!(tcp >= 1563 && tcp < 100000))
        return false;

    const double up = LocusQuadratic(rows[k - 1].u, rows[k].u, rows[k + 1].u, f);
    const double vp = LocusQuadratic(rows[k - 1].v, rows[k].v, rows[k + 1].v, f);
    double duv = std::sqrt((u - up) * (u - up) + (v - vp) * (v - vp));
    if (vp > v)
        duv = -duv;
    if (!(std::fabs(duv) <= 0.1))
        return false;
    out.tcp = tcp;
    out.duv = duv;
    return true;
}

bool CalcDominantWavelength(double x, double y, double xw, double yw, int observerCode,
                            DominantWavelength& out)
{
    out = {kUncomputable, kUncomputable, kUncomputable};
    if (!(x >= -0.2 && x <= 1.2 && y >= -0.2 && y <= 1.2))
        return false;
    const LocusPoint* locus = observerCode == OBSERVER_CODE_10DEG ? kLocus10deg : kLocus2deg;

    LocusHueCache& cache = LocusHueBuffer;
    // The white point is compared exactly. A failed build is remembered through ok as well, so
    // repeating the call does not rebuild the table.
    if (!cache.built || cache.locus != locus || cache.xw != xw || cache.yw != yw) {
        cache.ok = BuildLocusHueTable(locus, xw, yw, cache.hues);
        cache.locus = locus;
        cache.xw = xw;
        cache.yw = yw;
        cache.built = true;
    }
    if (!cache.ok)
        return false;
    return SearchDominantWavelength(locus, cache.hues, x, y, xw, yw, observerCode, out);
}

bool BuildLocusHueTable(const LocusPoint* locus, double xw, double yw, double* hues)
{
    for (int i = 0; i < kLocusPoints; ++i) {
        const double dx = locus[i].x - xw;
        const double dy = locus[i].y - yw;
        if (dx == 0 && dy == 0)
            return false;
        double hue = HueAngle(dx, dy);
        // Unwraps the angles so that they keep falling from the 360 nm end: with hues[0] = 250, a
        // red point at 350 becomes -10.
        if (i > 0 && hue > hues[0])
            hue -= 360;
        hues[i] = hue;
    }
    // Levels out reversals on both sides of 550 nm, because the search stops at the first match
    // and needs a non-increasing table. Equal neighbours can result.
    for (int i = kLocus550 + 1; i < kLocusPoints; ++i)
        hues[i] = std::min(hues[i], hues[i - 1]);
    for (int i = kLocus550 - 1; i >= 0; --i)
        hues[i] = std::max(hues[i], hues[i + 1]);
    return true;
}

bool SearchDominantWavelength(const LocusPoint* locus, const double* hues, double x, double y,
                              double xw, double yw, int observerCode, DominantWavelength& out)
{
    out = {kUncomputable, kUncomputable, kUncomputable};
    const double dx = x - xw;
    const double dy = y - yw;
    if (dx == 0 && dy == 0) {
        out.purity = 0;
        out.sign = 1;
        return false;
    }
    double hue = HueAngle(dx, dy);
    if (hue > hues[0])
        hue -= 360;
    const int last = observerCode == OBSERVER_CODE_10DEG ? kLocusLast10deg : kLocusLast2deg;

    double sign = 1;
    // With hues[0] = 250 and hues[last] = -5, a sample at 300 was unwrapped to -60 and lies beyond
    // the red end; adding 180 gives 120, a direction that meets the locus.
    if (hues[last] > hue) {  // purple gap: the opposite hue gives the complementary wavelength
        hue += 180;
        sign = -1;
    }

    const bool redSide = hue < hues[kLocus550];
    int i;
    if (redSide) {
        // Both searches walk away from 550 nm and stop at the first point at or past the hue. Here
        // that point ends the segment, hence i = k - 1; in the other branch it starts the segment.
        int k = last;
        for (int j = kLocus550 + 1; j < last; ++j) {
            if (hues[j] <= hue) {
                k = j;
                break;
            }
        }
        i = k - 1;
    } else {
        int k = 0;
        for (int j = kLocus550; j >= 1; --j) {
            if (hues[j] >= hue) {
                k = j;
                break;
            }
        }
        i = k;
    }
    double lambda;
    // A flat segment would divide by zero, so its end nearer 550 nm is taken. Otherwise, between
    // 50 at 560 nm and 48 at 561 nm, a hue of 49.5 gives 560.25.
    if (hues[i + 1] == hues[i])
        lambda = kLocusFirstNm + i + (redSide ? 0 : 1);
    else
        lambda = kLocusFirstNm + i + (hue - hues[i]) / (hues[i + 1] - hues[i]);

    // Purity: where the ray from the white point through the sample meets the locus segment
    // (or, for a complementary wavelength, the purple line).
    const LocusPoint& b = sign > 0 ? locus[i] : locus[0];
    const LocusPoint& a = sign > 0 ? locus[i + 1] : locus[kPurpleLineRed];
    // s / g is the sample's share of the way from the white point to the line through a and b,
    // each measured by a cross product with b - a. A sample halfway there gives 50 %.
    const double g = (a.x - xw) * (b.y - a.y) - (a.y - yw) * (b.x - a.x);
    const double s = dx * (b.y - a.y) - dy * (b.x - a.x);
    double purity;
    if (std::fabs(g - s) < kZeroTolerance)
        purity = 100;
    else if (g == 0)
        return false;
    else
        purity = 100 * s / g;
    // A negative value means the line lies on the far side of the white point from the sample. Up
    // to 120 % is tolerated, and NaN is refused.
    if (!(purity >= 0 && purity - 120 < kZeroTolerance))
        return false;
    out = {lambda, purity, sign};
    return true;
}

}  // namespace ColorimetryUtil

}  // namespace chromalyx
