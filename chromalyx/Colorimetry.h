#pragma once

#include "chromalyx/CieTables.h"

namespace chromalyx {

// Outputs of a conversion that failed; never handed to a caller of the library.
constexpr double kUncomputable = 3.4028234663852886e38;
// |v| below this counts as zero where a sum or denominator is tested.
constexpr double kZeroTolerance = 2.220446049250313e-16;

namespace LuminanceUnitUtil {
double CdToFootLambert(double cdPerM2);
double FootLambertToCd(double footLambert);
double LuxToFootCandle(double lux);
}  // namespace LuminanceUnitUtil

struct Xyz {
    double X;
    double Y;
    double Z;
};

struct Yxy {
    double Y;
    double x;
    double y;
};

struct Yuv {
    double Y;
    double u;  // u'
    double v;  // v'
};

struct Lab {
    double L;
    double a;
    double b;
};

struct TcpDuv {
    double Y;
    double tcp;  // K
    double duv;
};

struct DominantWavelength {
    double lambda;  // nm, unsigned
    double purity;  // %
    double sign;    // +1, or -1 for a complementary wavelength
};

// Observer codes of the two tables below: 2 selects the 10° table, any other the 2° table.
enum ObserverCode : int { OBSERVER_CODE_2DEG = 1, OBSERVER_CODE_10DEG = 2 };

// Each function reports success; on failure its outputs are kUncomputable unless noted.
namespace ColorimetryUtil {

bool XyzToYxy(const Xyz& xyz, Yxy& out);
bool XyzToYuv(const Xyz& xyz, Yuv& out);
bool XyzToLab(const Xyz& xyz, const Xyz& white, Lab& out);

// A white point's chromaticity is accepted when both coordinates lie in [0.2, 0.45]; a coordinate
// within 1e-10 outside is put onto its bound first.
bool AcceptWhitePoint(double x, double y);

// Robertson's method on the observer's isotemperature table; x and y must lie in [-5, 5].
bool CalcTcpDuv(int observerCode, double Y, double x, double y, TcpDuv& out);
bool RobertsonTcpDuv(int observerCode, double Y, double x, double y, TcpDuv& out);

// Dominant (or complementary) wavelength and excitation purity of (x, y) against the white point
// (xw, yw) on the observer's spectral locus. When the sample is the white point, the purity is 0,
// the wavelength kUncomputable and the result false.
bool CalcDominantWavelength(double x, double y, double xw, double yw, int observerCode,
                            DominantWavelength& out);
// Hue of every locus point seen from the white point, made non-increasing about 550 nm. Fails
// when the white point is a locus point.
bool BuildLocusHueTable(const LocusPoint* locus, double xw, double yw, double* hues);
bool SearchDominantWavelength(const LocusPoint* locus, const double* hues, double x, double y,
                              double xw, double yw, int observerCode, DominantWavelength& out);

}  // namespace ColorimetryUtil

}  // namespace chromalyx
