// The conversions behind the getters, on chromaticities given directly.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "chromalyx/CieTables.h"
#include "chromalyx/Colorimetry.h"

using namespace chromalyx;

namespace {

// Checks the colorimetric conversions on chromaticities and tristimulus values given directly,
// without a measurement. Expected results come from fixed reference numbers, from points
// constructed on or beside a locus, and from the edges where a conversion must refuse its input.
// The helpers build the Planckian points independently of the isotemperature table: a spectrum is
// integrated to (u, v), a normal is derived from its neighbours, and the shifted point is turned
// back into (x, y). Refused input is judged by the return value and by the kUncomputable marks
// left in the result.
constexpr double kD65x2 = 0.31272661468101204;
constexpr double kD65y2 = 0.3290231303260619;
constexpr double kD65x10 = 0.3138242060142661;
constexpr double kD65y10 = 0.3309997848501398;
constexpr double kThird = 1.0 / 3.0;

// CIE 1960 (u, v) of a Planckian radiator at T kelvin, and the unit normal of the locus there
// (pointing to positive duv), worked out here from the 1931 functions at 1 nm.
struct PlanckPoint {
    double u, v, nu, nv;
};

double Planck(double nm, double kelvin)
{
    // The wavelength goes from nanometres to metres. The constant factor of Planck's law is left
    // out, because PlanckUv forms ratios in which any common scale cancels.
    const double lambda = nm * 1e-9;
    return std::pow(lambda, -5.0) / std::expm1(1.4388e-2 / (lambda * kelvin));
}

void PlanckUv(double kelvin, double& u, double& v)
{
    double X = 0, Y = 0, Z = 0;
    for (int i = 0; i < kSpectrumPoints; ++i) {
        const double s = Planck(kSpectrumFirstNm + i, kelvin);
        X += s * kCmfCie1931_2deg.xBar[i];
        Y += s * kCmfCie1931_2deg.yBar[i];
        Z += s * kCmfCie1931_2deg.zBar[i];
    }
    // u and v share this denominator, so neither the brightness of the radiator nor the width of
    // the integration step affects them.
    const double d = X + 15 * Y + 3 * Z;
    u = 4 * X / d;
    v = 6 * Y / d;
}

PlanckPoint PlanckianLocus(double kelvin)
{
    PlanckPoint p;
    PlanckUv(kelvin, p.u, p.v);
    double u1, v1, u2, v2;
    // The direction of the locus is taken from the chord between two temperatures 0.1 % to either
    // side; for 5000 K these are 4995 K and 5005 K.
    PlanckUv(kelvin * 0.999, u1, v1);
    PlanckUv(kelvin * 1.001, u2, v2);
    const double du = u2 - u1;
    const double dv = v2 - v1;
    const double length = std::hypot(du, dv);
    // The locus bends towards negative v'; positive duv lies above it.
    p.nu = -dv / length;
    p.nv = du / length;
    // A chord has two normals. The one with positive v is kept, so a positive offset in the tests
    // means a positive duv.
    if (p.nv < 0) {
        p.nu = -p.nu;
        p.nv = -p.nv;
    }
    return p;
}

void UvToXy(double u, double v, double& x, double& y)
{
    // Inverse of the CIE 1960 formulas. Equal energy has u = 4/19 and v = 6/19; d is then 36/19,
    // and x = y = 12/36 = 1/3.
    const double d = 2 * u - 8 * v + 4;
    x = 3 * u / d;
    y = 2 * v / d;
}

}  // namespace

TEST(ColorimetryTcp, KnownCorrelatedColourTemperatures)
{
    struct Case {
        const char* name;
        int observerCode;
        double x, y, tcp, duv;
    } cases[] = {
        {"D65", OBSERVER_CODE_2DEG, kD65x2, kD65y2, 6503.96, 0.00319},
        {"equal energy", OBSERVER_CODE_2DEG, kThird, kThird, 5455.84, -0.00443},
        {"illuminant A", OBSERVER_CODE_2DEG, 0.44757, 0.40745, 2855.72, 0.0000027},
        {"D65 10 deg", OBSERVER_CODE_10DEG, kD65x10, kD65y10, 6481.32, 0.00342},
        {"deep red", OBSERVER_CODE_2DEG, 0.55, 0.40, 1748.78, -0.00215},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcpDuv out;
        // Y takes no part in the calculation; 42 is an arbitrary value that must come through
        // unchanged.
        ASSERT_TRUE(ColorimetryUtil::CalcTcpDuv(c.observerCode, 42, c.x, c.y, out));
        EXPECT_EQ(out.Y, 42);
        EXPECT_NEAR(out.tcp, c.tcp, 0.6);
        EXPECT_NEAR(out.duv, c.duv, 1e-5);
    }
}

TEST(ColorimetryTcp, RefusedChromaticities)
{
    struct Case {
        const char* name;
        double x, y;
        bool yMarked;  // the range test marks Y too
    } cases[] = {
        {"beyond the hot end", 0.2, 0.2, false},
        {"below 1563 K", 0.6, 0.35, false},
        {"x = 0", 0.0, 0.3, false},
        {"negative y", 0.3, -0.1, false},
        {"far from the locus", 0.2, 0.7, false},
        {"x beyond 5", 5.5, 0.3, true},
        {"no data marker", -9.999999e10, -9.999999e10, true},
        {"not a number", std::nan(""), 0.3, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TcpDuv out;
        EXPECT_FALSE(ColorimetryUtil::CalcTcpDuv(OBSERVER_CODE_2DEG, 10, c.x, c.y, out));
        EXPECT_EQ(out.tcp, kUncomputable);
        EXPECT_EQ(out.duv, kUncomputable);
        EXPECT_EQ(out.Y, c.yMarked ? kUncomputable : 10);
    }
}

// Independent of the isotemperature table: points on and beside the Planckian locus.
TEST(ColorimetryTcp, PlanckianLocusAndItsNormals)
{
    // The temperatures are compared in mired, which spreads the tolerance evenly along the locus:
    // 0.1 mired is about 0.3 K at 1700 K but about 62 K at 25000 K.
    for (double kelvin : {1700.0, 2000.0, 2856.0, 4000.0, 5000.0, 6500.0, 10000.0, 25000.0}) {
        const PlanckPoint p = PlanckianLocus(kelvin);
        for (double offset : {0.0, 0.01, -0.02}) {
            SCOPED_TRACE(testing::Message() << kelvin << " K, duv " << offset);
            double x, y;
            // The normal has unit length, so the offset is itself the distance from the locus and
            // can be compared directly with duv.
            UvToXy(p.u + offset * p.nu, p.v + offset * p.nv, x, y);
            TcpDuv out;
            ASSERT_TRUE(ColorimetryUtil::CalcTcpDuv(OBSERVER_CODE_2DEG, 1, x, y, out));
            // Within 0.1 mired along the locus.
            EXPECT_NEAR(1e6 / out.tcp, 1e6 / kelvin, 0.1);
            EXPECT_NEAR(out.duv, offset, 5e-5);
        }
    }
}

TEST(ColorimetryDominantWavelength, KnownWavelengthsAndPurities)
{
    struct Case {
        const char* name;
        double x, y, xw, yw, lambda, purity;
    } cases[] = {
        {"yellow", 0.45, 0.45, kThird, kThird, 578.06, 70.20},
        {"green", 0.2, 0.6, kThird, kThird, 521.12, 53.26},
        {"purple", 0.4, 0.2, kThird, kThird, -521.12, 64.53},
        {"deep purple", 0.3, 0.1, kThird, kThird, -560.22, 85.54},
        {"red against D65", 0.64, 0.33, kD65x2, kD65y2, 611.28, 91.68},
        {"blue against D65", 0.15, 0.06, kD65x2, kD65y2, 464.31, 92.49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DominantWavelength out;
        ASSERT_TRUE(ColorimetryUtil::CalcDominantWavelength(c.x, c.y, c.xw, c.yw,
                                                            OBSERVER_CODE_2DEG, out));
        // The sign tells a dominant wavelength from a complementary one. The purple sample lies
        // exactly opposite the green one as seen from the white point, so both give 521.12 nm, the
        // purple one with a minus.
        EXPECT_NEAR(out.sign * out.lambda, c.lambda, 0.005);
        EXPECT_NEAR(out.purity, c.purity, 0.005);
    }
}

// A sample on the ray from the white point to a locus point has that wavelength and the share
// of the way as purity.
TEST(ColorimetryDominantWavelength, PointsTowardsTheLocus)
{
    for (int code : {int(OBSERVER_CODE_2DEG), int(OBSERVER_CODE_10DEG)}) {
        const LocusPoint* locus = code == OBSERVER_CODE_10DEG ? kLocus10deg : kLocus2deg;
        for (int nm : {400, 480, 520, 550, 600, 650, 690}) {
            for (double share : {0.25, 0.5, 1.0}) {
                SCOPED_TRACE(testing::Message() << code << " " << nm << " nm " << share);
                const LocusPoint& p = locus[nm - kLocusFirstNm];
                // share 0 would be the white point and share 1 the locus point itself; a quarter
                // of the way must give a purity of 25 %.
                const double x = kD65x2 + share * (p.x - kD65x2);
                const double y = kD65y2 + share * (p.y - kD65y2);
                DominantWavelength out;
                ASSERT_TRUE(ColorimetryUtil::CalcDominantWavelength(x, y, kD65x2, kD65y2, code, out));
                EXPECT_EQ(out.sign, 1.0);
                EXPECT_NEAR(out.lambda, nm, 1e-6);
                EXPECT_NEAR(out.purity, 100 * share, 1e-6);
            }
        }
    }
}

TEST(ColorimetryDominantWavelength, FailuresAndTheWhitePoint)
{
    DominantWavelength out;
    // A sample equal to the white point has no direction, hence no wavelength and a false return,
    // yet its purity is a true zero and not marked uncomputable.
    EXPECT_FALSE(ColorimetryUtil::CalcDominantWavelength(kThird, kThird, kThird, kThird,
                                                         OBSERVER_CODE_2DEG, out));
    EXPECT_EQ(out.purity, 0.0);
    EXPECT_EQ(out.lambda, kUncomputable);

    struct Case {
        const char* name;
        double x, y, xw, yw;
    } cases[] = {
        {"x beyond 1.2", 1.3, 0.3, kThird, kThird},
        {"y below -0.2", 0.3, -0.3, kThird, kThird},
        {"not a number", std::nan(""), 0.3, kThird, kThird},
        {"white on the locus", 0.4, 0.4, kLocus2deg[190].x, kLocus2deg[190].y},
        {"purity beyond 120 %", 0.05, 0.95, kThird, kThird},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Unlike the white point case above, these refusals must mark the purity and the sign as
        // well.
        EXPECT_FALSE(ColorimetryUtil::CalcDominantWavelength(c.x, c.y, c.xw, c.yw,
                                                             OBSERVER_CODE_2DEG, out));
        EXPECT_EQ(out.lambda, kUncomputable);
        EXPECT_EQ(out.purity, kUncomputable);
        EXPECT_EQ(out.sign, kUncomputable);
    }
}

TEST(ColorimetryDominantWavelength, HueTableIsMonotoneAbout550nm)
{
    double hues[kLocusPoints];
    for (const LocusPoint* locus : {kLocus2deg, kLocus10deg}) {
        ASSERT_TRUE(ColorimetryUtil::BuildLocusHueTable(locus, kD65x2, kD65y2, hues));
        // The hue may only fall or stay equal along the locus. Equal neighbours do occur, as the
        // 2° locus has the same point at 700 and 701 nm. An angle wrapped from 0 back to 360 would
        // show as a rise.
        for (int i = 1; i < kLocusPoints; ++i)
            EXPECT_LE(hues[i], hues[i - 1]) << i;
        // The whole locus must span less than a full turn, or one hue could belong to two
        // wavelengths.
        EXPECT_GT(hues[kLocusPoints - 1], hues[0] - 360);
    }
    // A white point lying on a locus point leaves that point without a direction, so the table is
    // refused.
    EXPECT_FALSE(ColorimetryUtil::BuildLocusHueTable(kLocus2deg, kLocus2deg[7].x, kLocus2deg[7].y,
                                                     hues));
}

TEST(ColorimetryConversions, ChromaticityAndUcs)
{
    Yxy xy;
    // The sum is 100, so x = 20/100 and y = 40/100, while Y is carried over as it is.
    ASSERT_TRUE(ColorimetryUtil::XyzToYxy({20, 40, 40}, xy));
    EXPECT_DOUBLE_EQ(xy.x, 0.2);
    EXPECT_DOUBLE_EQ(xy.y, 0.4);
    EXPECT_EQ(xy.Y, 40);
    // A sum as small as 1e-17 already counts as zero and is refused.
    EXPECT_FALSE(ColorimetryUtil::XyzToYxy({1e-17, 0, 0}, xy));
    EXPECT_EQ(xy.x, kUncomputable);
    // A negative sum is no zero.
    EXPECT_TRUE(ColorimetryUtil::XyzToYxy({-1, -1, -2}, xy));

    Yuv uv;
    // The denominator is 100 + 15 * 100 + 3 * 100 = 1900, which gives u' = 400/1900 and v' =
    // 900/1900.
    ASSERT_TRUE(ColorimetryUtil::XyzToYuv({100, 100, 100}, uv));
    EXPECT_DOUBLE_EQ(uv.u, 4.0 / 19);
    EXPECT_DOUBLE_EQ(uv.v, 9.0 / 19);
    // Here X + 15Y + 3Z = 3 + 0 - 3 = 0, although the components themselves are not all zero.
    EXPECT_FALSE(ColorimetryUtil::XyzToYuv({3, 0, -1}, uv));
    EXPECT_EQ(uv.u, kUncomputable);

    // Unequal tristimulus values against the published chromaticities of illuminants A and D65:
    // a u' or v' built from the wrong component fails here.
    const struct {
        const char* name;
        Xyz xyz;
        double x, y, u, v;
    } illuminants[] = {
        {"A", {109.850, 100.0, 35.585}, 0.44757, 0.40745, 0.2560, 0.5243},
        {"D65", {95.047, 100.0, 108.883}, 0.31271, 0.32902, 0.1978, 0.4683},
    };
    for (const auto& c : illuminants) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(ColorimetryUtil::XyzToYxy(c.xyz, xy));
        EXPECT_NEAR(xy.x, c.x, 5e-5);
        EXPECT_NEAR(xy.y, c.y, 5e-5);
        ASSERT_TRUE(ColorimetryUtil::XyzToYuv(c.xyz, uv));
        EXPECT_NEAR(uv.u, c.u, 1e-4); // published to four places
        EXPECT_NEAR(uv.v, c.v, 1e-4);
        EXPECT_EQ(uv.Y, 100.0);
    }
}

TEST(ColorimetryConversions, Lab)
{
    Lab lab;
    // A sample equal to its white has three ratios of 1, which must give L = 100 and no colour.
    ASSERT_TRUE(ColorimetryUtil::XyzToLab({95.047, 100, 108.883}, {95.047, 100, 108.883}, lab));
    EXPECT_DOUBLE_EQ(lab.L, 100);
    EXPECT_DOUBLE_EQ(lab.a, 0);
    EXPECT_DOUBLE_EQ(lab.b, 0);

    // Known pair: the red primary of the common display space against D65 2°.
    ASSERT_TRUE(ColorimetryUtil::XyzToLab({41.2456, 21.2673, 1.9334}, {95.047, 100, 108.883}, lab));
    EXPECT_NEAR(lab.L, 53.24, 0.01);
    EXPECT_NEAR(lab.a, 80.09, 0.01);
    EXPECT_NEAR(lab.b, 67.20, 0.01);

    // At exactly (6/29)^3 the ratio takes the linear branch.
    const double epsilon = std::pow(0.20689655172413793, 3);
    ASSERT_TRUE(ColorimetryUtil::XyzToLab({1, epsilon, 1}, {1, 1, 1}, lab));
    // Both branches meet here at L of about 8, so only an exact comparison can tell which one was
    // taken. The expected value repeats the linear formula with the same constants.
    EXPECT_EQ(lab.L, 116 * (7.787037037037037 * epsilon + 0.13793103448275862) - 16);

    // Each white has one unusable component: zero, negative, almost zero, infinite or not a
    // number. One of them is enough to refuse the conversion.
    for (const Xyz white : {Xyz{0, 100, 100}, Xyz{100, -1, 100}, Xyz{100, 100, 1e-17},
                            Xyz{std::numeric_limits<double>::infinity(), 100, 100},
                            Xyz{100, std::nan(""), 100}}) {
        EXPECT_FALSE(ColorimetryUtil::XyzToLab({50, 50, 50}, white, lab));
        EXPECT_EQ(lab.L, kUncomputable);
    }
}

TEST(ColorimetryConversions, WhitePointAcceptance)
{
    // Both coordinates are held to the same range, 0.2 to 0.45, with its ends included.
    struct Case {
        double x, y;
        bool accepted;
    } cases[] = {
        {0.2, 0.45, true},
        {0.45, 0.2, true},
        {0.19999999995, 0.33, true},   // within 1e-10: put onto the bound
        {0.33, 0.45000000005, true},
        {0.1999, 0.33, false},
        {0.33, 0.4501, false},
        {0.1999999998, 0.33, false},   // 2e-10 outside
        {0.0, 0.0, false},
        {std::nan(""), 0.3, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ColorimetryUtil::AcceptWhitePoint(c.x, c.y), c.accepted) << c.x << ", " << c.y;
}

TEST(ColorimetryConversions, UnitFactors)
{
    // The two directions are tested with the same pair of numbers, so a factor applied the wrong
    // way round fails.
    EXPECT_DOUBLE_EQ(LuminanceUnitUtil::CdToFootLambert(100), 29.18635);
    EXPECT_DOUBLE_EQ(LuminanceUnitUtil::FootLambertToCd(29.18635), 100);
    EXPECT_DOUBLE_EQ(LuminanceUnitUtil::LuxToFootCandle(10.763911), 1);
}
