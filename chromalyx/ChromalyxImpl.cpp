/*
 * Holds one measurement, either a 401-point spectrum or a given X, Y, Z, and derives photometric
 * and colour values from it on request. The setters store data and selections; the getters compute
 * afresh, taking X, Y, Z from CurrentXyz or straight from the integration and handing them to
 * const helpers. A changed table, white point or unit therefore shows in the next getter call
 * without setting the data again. The user colour-matching table is shared by the whole process
 * under a lock, and the user white point has to be given before it can be selected.
 */
#include "chromalyx/ChromalyxImpl.h"

#include <algorithm>
#include <iterator>
#include <mutex>
#include <shared_mutex>

namespace chromalyx {

UserCmf UserCmfTable = {{}, {}, {}, 683};

namespace {

// Guards UserCmfTable: a table is written whole while no integration reads it.
std::shared_mutex userCmfMutex;

}  // namespace

namespace {

constexpr double kK1931 = 683;
constexpr double kK1964 = 683.5999755859375;
constexpr double kK170_2_2deg = 683.35797119140625;
constexpr double kK170_2_10deg = 683.14398193359375;

// Lies below any realistic sample, so the first one replaces it. If no sample compares greater, as
// when all are NaN, 380 nm is reported.
constexpr double kPeakStart = -9.223372036854776e18;

// (CMF set, observer) of each tagColorMatchingObservationField.
struct Selection {
    int cmfSet;
    int observer;
};
// Indexed by the field value itself, so the rows must keep the enumeration's order: field 3 gives
// {1, 1}, the CIE 170-2 table for 10°.
constexpr Selection kSelections[] = {{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}};

// White points 0 .. 2 for L*a*b*; their chromaticities are X / sum and Y / sum.
struct WhitePoint {
    double X;
    double Y;
    double Z;
    double sum;
};
// Row order follows tagWhitePointType, and sum must equal X + Y + Z of its row. Row 1 gives x =
// 95.047 / 303.93 ≈ 0.3127 and y = 100 / 303.93 ≈ 0.3290.
constexpr WhitePoint kWhitePoints[] = {
    {100, 100, 100, 300},
    {95.047, 100, 108.883, 303.93},
    {94.811, 100, 107.304, 302.115},
};
constexpr int kBuiltInWhitePoints = 3;

void Append(std::vector<double>& out, const double (&values)[3])
{
    out.insert(out.end(), values, values + 3);
}

// Le or Ee: a negative sum has no meaning.
double RadiometricResult(double sum) { return sum < 0 ? kNoData : sum; }

}  // namespace

int ChromalyxImpl::SetMeasurementData(const std::vector<double>* data, int type)
{
    // The held data is dropped before the checks, so a refused call leaves the object empty
    // instead of keeping the previous measurement.
    spectrumValid = false;
    tristimulusGiven = false;
    dataType = DATA_TYPE_NONE;
    if (!data)
        return -1;
    if (type == DATA_TYPE_TRISTIMULUS) {
        if (data->size() != 3)
            return -1;
        std::copy(data->begin(), data->end(), givenXyz);
        dataType = type;
        tristimulusGiven = true;
        return 0;
    }
    if (type == DATA_TYPE_SPECTRAL_RADIANCE || type == DATA_TYPE_SPECTRAL_IRRADIANCE) {
        if (data->size() != kSpectrumPoints)
            return -1;
        std::copy(data->begin(), data->end(), spectrum);
        spectrumValid = true;
        dataType = type;
        displayUnit = type;
        return 0;
    }
    return -1;
}

int ChromalyxImpl::SetColorMatchingObservationField(int field)
{
    if (field < CMF_CIE1931_2DEG || field > CMF_USER)
        return -1;
    observationField = field;
    cmfSet = kSelections[field].cmfSet;
    observer = kSelections[field].observer;
    return 0;
}

int ChromalyxImpl::SetColorMatchingUserTable(const tagVQColorMatchingData* table)
{
    if (!table)
        return -1;
    // This copy belongs to the object; the integration reads the shared table filled below, so the
    // call changes results for all objects that have the user functions selected. It does not
    // select them itself.
    userCmf = *table;
    userCmfSet = true;
    // Waits for running integrations on the user table and keeps new ones out until km is written
    // too, so none can pair new curves with an old constant.
    const std::unique_lock lock(userCmfMutex);
    std::copy(std::begin(table->xBar), std::end(table->xBar), UserCmfTable.xBar);
    std::copy(std::begin(table->yBar), std::end(table->yBar), UserCmfTable.yBar);
    std::copy(std::begin(table->zBar), std::end(table->zBar), UserCmfTable.zBar);
    UserCmfTable.km = table->km;
    return 0;
}

int ChromalyxImpl::SetWhitePointType(int type)
{
    // Zeros stand for an unknown type: they lie below the 0.2 bound of AcceptWhitePoint, so such a
    // type is refused there.
    double x = 0;
    double y = 0;
    if (type == WHITE_POINT_USER && !userWhitePointSet)
        return -1;
    if (type >= 0 && type <= WHITE_POINT_USER)
        WhiteChromaticity(type, x, y);
    if (!ColorimetryUtil::AcceptWhitePoint(x, y))
        return -1;
    whitePointType = type;
    return 0;
}

int ChromalyxImpl::SetWhitePointUserTable(const std::vector<double>* xyY)
{
    if (!xyY || xyY->size() != 3)
        return -1;
    std::copy(xyY->begin(), xyY->end(), userWhitePoint);
    userWhitePointSet = true;
    return 0;
}

SpectrumScan ChromalyxImpl::IntegrateTristimulus(int observerIndex, int cmfSetIndex)
{
    const double* xBar;
    const double* yBar;
    const double* zBar;
    double k;
    int table;
    // Deferred, so that the built-in constant tables need no locking. It is declared at function
    // level because the pointers taken below refer to the shared table until the loop ends.
    std::shared_lock userLock(userCmfMutex, std::defer_lock);
    if (cmfSetIndex == 0 || cmfSetIndex == 1) {
        const bool tenDegree = observerIndex == 1;
        const CmfTable& cmf = cmfSetIndex == 0
                                  ? (tenDegree ? kCmfCie1964_10deg : kCmfCie1931_2deg)
                                  : (tenDegree ? kCmfCie170_2_10deg : kCmfCie170_2_2deg);
        xBar = cmf.xBar;
        yBar = cmf.yBar;
        zBar = cmf.zBar;
        k = cmfSetIndex == 0 ? (tenDegree ? kK1964 : kK1931)
                             : (tenDegree ? kK170_2_10deg : kK170_2_2deg);
        table = cmfSetIndex == 0 ? (tenDegree ? TABLE_CIE1964_10DEG : TABLE_CIE1931_2DEG)
                                 : (tenDegree ? TABLE_CIE170_2_10DEG : TABLE_CIE170_2_2DEG);
    } else {
        userLock.lock();  // held until the sums are done
        xBar = UserCmfTable.xBar;
        yBar = UserCmfTable.yBar;
        zBar = UserCmfTable.zBar;
        k = UserCmfTable.km;
        table = TABLE_USER;
    }

    // One pass, each sum in index order into its own accumulator.
    const double* yBar1931 = kCmfCie1931_2deg.yBar;
    // K is applied after the sums. A spectrum of 0.01 at 555 nm alone, where ȳ of CIE 1931 is 1,
    // gives a luminance of 683 × 0.01 = 6.83.
    double sx = 0, sy = 0, sz = 0, sy1931 = 0, sum = 0;
    double peak = kPeakStart;
    int peakIndex = 0;
    for (int i = 0; i < kSpectrumPoints; ++i) {
        const double s = spectrum[i];
        sx += s * xBar[i];
        sy += s * yBar[i];
        sz += s * zBar[i];
        sy1931 += s * yBar1931[i];
        sum += s;
        // The strict comparison keeps the shortest wavelength among equal maxima: with equal peaks
        // at indices 70 and 170, 450 nm is reported.
        if (s > peak) {
            peak = s;
            peakIndex = i;
        }
    }
    // These two writes make an integrating getter change the object, so threads that share one
    // object need a lock of their own around it.
    results[table] = {k * sx, k * sy, k * sz};
    radiometricSum = sum;
    return {results[table], kK1931 * sy1931, sum, double(kSpectrumFirstNm + peakIndex)};
}

bool ChromalyxImpl::CurrentXyz(Xyz& xyz, SpectrumScan* scan)
{
    // A given triple bypasses the integration and leaves the scan untouched, so a caller that
    // passes one must initialise it, as GetAll does.
    if (tristimulusGiven) {
        xyz = {givenXyz[0], givenXyz[1], givenXyz[2]};
        return true;
    }
    if (!spectrumValid)
        return false;
    const SpectrumScan integrated = IntegrateTristimulus(observer, cmfSet);
    xyz = integrated.xyz;
    if (scan)
        *scan = integrated;
    return true;
}

double ChromalyxImpl::OtherUnit(double siValue) const
{
    return dataType == DATA_TYPE_SPECTRAL_IRRADIANCE ? LuminanceUnitUtil::LuxToFootCandle(siValue)
                                                     : LuminanceUnitUtil::CdToFootLambert(siValue);
}

Yxy ChromalyxImpl::ChromaticityOf(const Xyz& xyz) const
{
    Yxy out;
    if (!ColorimetryUtil::XyzToYxy(xyz, out))
        return {xyz.Y, kNoData, kNoData};
    // Both unit enumerations use 1 for the non-SI unit, so one test serves either; any other
    // stored value leaves Y in SI units.
    const int unit = dataType == DATA_TYPE_SPECTRAL_IRRADIANCE ? illuminanceUnit : luminanceUnit;
    if (unit == 1)
        out.Y = OtherUnit(out.Y);
    return out;
}

void ChromalyxImpl::WhiteChromaticity(int type, double& x, double& y) const
{
    if (type == WHITE_POINT_USER) {
        x = userWhitePoint[0];
        y = userWhitePoint[1];
        return;
    }
    const WhitePoint& w = kWhitePoints[type];
    x = w.X / w.sum;
    y = w.Y / w.sum;
}

bool ChromalyxImpl::WhiteXyz(Xyz& white) const
{
    if (whitePointType == WHITE_POINT_USER) {
        const double x = userWhitePoint[0];
        const double y = userWhitePoint[1];
        const double Y = userWhitePoint[2];
        // Inverts x = X / (X + Y + Z) and its counterparts. For x = 0.3127, y = 0.3290, Y = 100 it
        // gives X ≈ 95.05 and Z ≈ 108.91.
        white = {x / y * Y, Y, (1 - x - y) / y * Y};
        return true;
    }
    if (whitePointType < 0 || whitePointType >= kBuiltInWhitePoints)
        return false;
    const WhitePoint& w = kWhitePoints[whitePointType];
    white = {w.X, w.Y, w.Z};
    return true;
}

int ChromalyxImpl::LabOf(const Xyz& xyz, double out[3]) const
{
    Xyz white;
    if (!WhiteXyz(white))
        return -1;
    // With the other function families the call succeeds with three kNoData values, so GetLab
    // still appends them and GetAll marks the entries valid.
    if (cmfSet != 0) {
        out[0] = out[1] = out[2] = kNoData;
        return 0;
    }
    Lab lab;
    if (!ColorimetryUtil::XyzToLab(xyz, white, lab))
        return -1;
    out[0] = lab.L;
    out[1] = lab.a;
    out[2] = lab.b;
    return 0;
}

bool ChromalyxImpl::LvOnly(const Yxy& lv, double out[3]) const
{
    out[0] = lv.Y;
    if (cmfSet == 0)
        return false;
    out[1] = out[2] = kNoData;
    return true;
}

int ChromalyxImpl::TcpDuvOf(const Xyz& xyz, double out[3]) const
{
    const Yxy lv = ChromaticityOf(xyz);
    if (LvOnly(lv, out))
        return 0;
    TcpDuv result;
    // observer counts 0, 1 while the codes are 1, 2. If x and y are kNoData, they fall outside the
    // accepted range and the call fails.
    if (!ColorimetryUtil::CalcTcpDuv(observer + 1, lv.Y, lv.x, lv.y, result))
        return -1;
    out[1] = result.tcp;
    out[2] = result.duv;
    return 0;
}

int ChromalyxImpl::DominantWavelengthOf(const Xyz& xyz, double out[3]) const
{
    if (whitePointType < 0 || whitePointType > WHITE_POINT_USER)
        return -1;
    double xw, yw;
    WhiteChromaticity(whitePointType, xw, yw);
    const Yxy lv = ChromaticityOf(xyz);
    if (LvOnly(lv, out))
        return 0;
    DominantWavelength result;
    if (ColorimetryUtil::CalcDominantWavelength(lv.x, lv.y, xw, yw, observer + 1, result)) {
        out[1] = result.sign * result.lambda;
        out[2] = result.purity;
        return 0;
    }
    // A false result with purity 0 arises in just this case, because the other failures leave
    // purity at kUncomputable.
    if (result.purity == 0) {  // the sample is the white point
        out[1] = kNoData;
        out[2] = 0;
        return 0;
    }
    return -1;
}

int ChromalyxImpl::GetXYZ(std::vector<double>* out)
{
    if (!out || !spectrumValid)
        return -1;
    const Xyz xyz = IntegrateTristimulus(observer, cmfSet).xyz;
    Append(*out, {xyz.X, xyz.Y, xyz.Z});
    return 0;
}

int ChromalyxImpl::GetRadiometricSum(int requiredType, double* out)
{
    if (!out || !spectrumValid || dataType != requiredType)
        return -1;
    *out = RadiometricResult(IntegrateTristimulus(observer, cmfSet).radiometricSum);
    return 0;
}

int ChromalyxImpl::GetPeakWavelength(double* out)
{
    if (!out || !spectrumValid)
        return -1;
    *out = IntegrateTristimulus(observer, cmfSet).peakWavelength;
    return 0;
}

int ChromalyxImpl::GetLvxy(std::vector<double>* out)
{
    Xyz xyz;
    if (!out || !CurrentXyz(xyz))
        return -1;
    // For X + Y + Z = 0 this still succeeds with kNoData coordinates, whereas GetLvuv fails on a
    // zero denominator and appends nothing.
    const Yxy lv = ChromaticityOf(xyz);
    Append(*out, {lv.Y, lv.x, lv.y});
    return 0;
}

int ChromalyxImpl::GetLvuv(std::vector<double>* out)
{
    Xyz xyz;
    Yuv uv;
    if (!out || !CurrentXyz(xyz) || !ColorimetryUtil::XyzToYuv(xyz, uv))
        return -1;
    Append(*out, {uv.Y, uv.u, uv.v});
    return 0;
}

int ChromalyxImpl::GetLab(std::vector<double>* out)
{
    return GetTriple(out, &ChromalyxImpl::LabOf);
}

int ChromalyxImpl::GetLvTcpDuv(std::vector<double>* out)
{
    return GetTriple(out, &ChromalyxImpl::TcpDuvOf);
}

int ChromalyxImpl::GetLvldPe(std::vector<double>* out)
{
    return GetTriple(out, &ChromalyxImpl::DominantWavelengthOf);
}

int ChromalyxImpl::GetTriple(std::vector<double>* out, Triple compute)
{
    Xyz xyz;
    double values[3];
    // The tests run left to right: null comes before any work, and values is used after compute
    // has returned 0, since a failing helper may leave it partly filled.
    if (!out || !CurrentXyz(xyz) || (this->*compute)(xyz, values) != 0)
        return -1;
    Append(*out, values);
    return 0;
}

int ChromalyxImpl::GetAll(tagVQMultipleOutputData* out)
{
    if (!out)
        return -1;
    for (tagVQOutputValue& entry : out->entry)
        entry = {kNoData, false};
    Xyz xyz;
    SpectrumScan scan = {};
    if (!CurrentXyz(xyz, &scan))
        return -1;
    auto fill = [out](int index, double value) { out->entry[index] = {value, true}; };

    fill(OUTPUT_X, xyz.X);
    fill(OUTPUT_Y, xyz.Y);
    fill(OUTPUT_Z, xyz.Z);
    // For spectra the photometric value follows the CIE 1931 ȳ whatever table is selected.
    const double lv = spectrumValid ? scan.luminance1931 : xyz.Y;
    // These two entries hold the SI value and its converted form whatever unit is selected, so the
    // Y of ChromaticityOf goes unused below.
    fill(OUTPUT_LV, lv);
    fill(OUTPUT_LV_OTHER_UNIT, OtherUnit(lv));
    const Yxy chromaticity = ChromaticityOf(xyz);
    fill(OUTPUT_CHROMA_X, chromaticity.x);
    fill(OUTPUT_CHROMA_Y, chromaticity.y);

    Yuv uv;
    if (ColorimetryUtil::XyzToYuv(xyz, uv)) {
        fill(OUTPUT_U_PRIME, uv.u);
        fill(OUTPUT_V_PRIME, uv.v);
    }
    double values[3];
    // A failing helper just leaves its entries invalid, and GetAll still returns 0. values[0] is
    // skipped because it may be in the selected unit.
    if (TcpDuvOf(xyz, values) == 0) {
        fill(OUTPUT_TCP, values[1]);
        fill(OUTPUT_DUV, values[2]);
    }
    if (DominantWavelengthOf(xyz, values) == 0) {
        fill(OUTPUT_DOMINANT_WAVELENGTH, values[1]);
        fill(OUTPUT_PURITY, values[2]);
    }
    if (LabOf(xyz, values) == 0) {
        fill(OUTPUT_L_STAR, values[0]);
        fill(OUTPUT_A_STAR, values[1]);
        fill(OUTPUT_B_STAR, values[2]);
    }
    if (spectrumValid) {
        fill(dataType == DATA_TYPE_SPECTRAL_RADIANCE ? OUTPUT_LE : OUTPUT_EE,
             RadiometricResult(scan.radiometricSum));
        fill(OUTPUT_PEAK_WAVELENGTH, scan.peakWavelength);
    }
    return 0;
}

}  // namespace chromalyx
