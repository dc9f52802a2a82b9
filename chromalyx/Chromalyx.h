#pragma once

#include <memory>
#include <vector>

#include "chromalyx/ChromalyxTypes.h"
#include "chromalyx_export.h"

namespace chromalyx {
class ChromalyxImpl;
}

// Colour values of one measurement: a 401-point spectrum (380 .. 780 nm) or given X, Y, Z.
//
// Every method answers 0 when done, 1 when the object has no state (after destruction) and -1
// when refused; a refused call appends or writes nothing. Output vectors are appended to, never
// cleared. A null pointer argument is refused. Values that cannot be had for the current data and
// selection are NO_DATA_VALUE.
//
// The user colour-matching table and the dominant-wavelength scratch table are shared by all
// objects of the process: calls on any objects must not run at the same time.
class CHROMALYX_EXPORT Chromalyx {
public:
    static constexpr double NO_DATA_VALUE = -9.999999e10;

    Chromalyx();
    ~Chromalyx();
    Chromalyx(const Chromalyx&) = delete;
    // This object uses the other object's state from now on; settings made through either
    // object affect both.
    Chromalyx& operator=(const Chromalyx& other);

    int SetMeasurementData(const std::vector<double>* data, tagDataType type);
    int GetMeasurementDataType(tagDataType* type);

    int SetColorMatchingObservationField(tagColorMatchingObservationField field);
    int GetColorMatchingObservationField(tagColorMatchingObservationField* field);
    int SetColorMatchingUserTable(const tagVQColorMatchingData* table);
    int GetColorMatchingUserTable(tagVQColorMatchingData* table);

    int SetWhitePointType(tagWhitePointType type);
    int GetWhitePointType(tagWhitePointType* type);
    int SetWhitePointUserTable(const std::vector<double>* xyY);
    int GetWhitePointUserTable(std::vector<double>* xyY);

    int SetLuminanceUnit(tagLuminanceUnit unit);
    int GetLuminanceUnit(tagLuminanceUnit* unit);
    int SetIlluminanceUnit(tagIlluminanceUnit unit);
    int GetIlluminanceUnit(tagIlluminanceUnit* unit);
    int SetDisplayUnit(tagDisplayUnit unit);
    int GetDisplayUnit(tagDisplayUnit* unit);

    int GetXYZ(std::vector<double>* out);        // X, Y, Z (spectral data only)
    int GetLe(double* out);                      // radiometric sum of radiance data
    int GetEe(double* out);                      // radiometric sum of irradiance data
    int GetPeakWavelength(double* out);          // nm (spectral data only)
    int GetLvxy(std::vector<double>* out);       // Lv, x, y
    int GetLvuv(std::vector<double>* out);       // Lv, u', v'
    int GetLab(std::vector<double>* out);        // L*, a*, b*
    int GetLvTcpDuv(std::vector<double>* out);   // Lv, Tcp, duv
    int GetLvldPe(std::vector<double>* out);     // Lv, dominant wavelength, purity
    int GetAll(tagVQMultipleOutputData* out);

private:
    std::shared_ptr<chromalyx::ChromalyxImpl> impl_;
};
