#pragma once

#include <vector>

#include "chromalyx/ChromalyxTypes.h"
#include "chromalyx/Colorimetry.h"

namespace chromalyx {

constexpr double kNoData = -9.999999e10;

// The user colour-matching functions shared by every object of the process; all zero with K 683
// until a table is given.
struct UserCmf {
    double xBar[kSpectrumPoints];
    double yBar[kSpectrumPoints];
    double zBar[kSpectrumPoints];
    double km;
};
extern UserCmf UserCmfTable;

// Tables in ChromalyxImpl::results.
enum CmfTableIndex : int {
    TABLE_CIE1931_2DEG = 0,
    TABLE_CIE1964_10DEG,
    TABLE_CIE170_2_2DEG,
    TABLE_CIE170_2_10DEG,
    TABLE_USER,
    TABLE_COUNT,
};

// What one pass over the held spectrum gives.
struct SpectrumScan {
    Xyz xyz;               // with the selected table and its K
    double luminance1931;  // 683 × Σ S ȳ(CIE 1931 2°)
    double radiometricSum;  // Σ S
    double peakWavelength;  // nm
};

// State of one Chromalyx object, and the computations on it. Getters answer 0 or -1 and append
// to their output only on 0.
class ChromalyxImpl {
public:
    double spectrum[kSpectrumPoints] = {};
    double givenXyz[3] = {};
    int dataType = DATA_TYPE_NONE;
    int observationField = CMF_CIE1931_2DEG;
    int cmfSet = 0;    // 0 CIE 1931/1964, 1 CIE 170-2, 2 user
    int observer = 0;  // 0 = 2°, 1 = 10°
    tagVQColorMatchingData userCmf = {};
    int whitePointType = WHITE_POINT_EQUAL_ENERGY;
    double userWhitePoint[3] = {};  // x, y, Y
    bool userCmfSet = false;
    bool userWhitePointSet = false;
    bool spectrumValid = false;
    bool tristimulusGiven = false;
    double radiometricSum = 0;
    Xyz results[TABLE_COUNT] = {};
    int luminanceUnit = LUMINANCE_UNIT_CD_PER_M2;
    int illuminanceUnit = ILLUMINANCE_UNIT_LUX;
    int displayUnit = 0;

    // Setters and getters behind the Chromalyx methods of the same names; a null pointer is
    // refused.
    int SetMeasurementData(const std::vector<double>* data, int type);
    int SetColorMatchingObservationField(int field);
    int SetColorMatchingUserTable(const tagVQColorMatchingData* table);
    int SetWhitePointType(int type);
    int SetWhitePointUserTable(const std::vector<double>* xyY);

    int GetXYZ(std::vector<double>* out);
    int GetRadiometricSum(int requiredType, double* out);  // Le or Ee
    int GetPeakWavelength(double* out);
    int GetLvxy(std::vector<double>* out);
    int GetLvuv(std::vector<double>* out);
    int GetLab(std::vector<double>* out);
    int GetLvTcpDuv(std::vector<double>* out);
    int GetLvldPe(std::vector<double>* out);
    int GetAll(tagVQMultipleOutputData* out);

    // One pass over `spectrum` with the given selection; its X, Y, Z are kept in that table's
    // entry of `results`.
    SpectrumScan IntegrateTristimulus(int observerIndex, int cmfSetIndex);

private:
    using Triple = int (ChromalyxImpl::*)(const Xyz&, double[3]) const;

    // The current X, Y, Z: given, or integrated with the current selection; false with no data.
    bool CurrentXyz(Xyz& xyz, SpectrumScan* scan = nullptr);
    int GetTriple(std::vector<double>* out, Triple compute);

    // Lv in the selected unit, x, y; x and y are kNoData (and Lv unconverted) when X + Y + Z is 0.
    Yxy ChromaticityOf(const Xyz& xyz) const;
    int LabOf(const Xyz& xyz, double out[3]) const;                 // L*, a*, b*
    // Puts Lv first; true when the function family gives nothing more (only CIE 1931/1964 do).
    bool LvOnly(const Yxy& lv, double out[3]) const;
    int TcpDuvOf(const Xyz& xyz, double out[3]) const;              // Lv, Tcp, duv
    int DominantWavelengthOf(const Xyz& xyz, double out[3]) const;  // Lv, signed λd, Pe
    void WhiteChromaticity(int type, double& x, double& y) const;  // type 0 .. 3
    bool WhiteXyz(Xyz& white) const;
    double OtherUnit(double siValue) const;  // foot-lamberts, or foot-candles for irradiance
};

}  // namespace chromalyx
