#pragma once

// Enumerations and records of the Chromalyx colour library. All enumerations are int-sized and
// take any int value; the library refuses the values it does not know.

enum tagDataType : int {
    DATA_TYPE_SPECTRAL_RADIANCE = 0,    // 401 values, 380 .. 780 nm: Lv and Le
    DATA_TYPE_SPECTRAL_IRRADIANCE = 1,  // 401 values, 380 .. 780 nm: Ev and Ee
    DATA_TYPE_TRISTIMULUS = 2,          // X, Y, Z given directly
    DATA_TYPE_NONE = -1,                // reported only: no data held
};

enum tagColorMatchingObservationField : int {
    CMF_CIE1931_2DEG = 0,
    CMF_CIE1964_10DEG = 1,
    CMF_CIE170_2_2DEG = 2,
    CMF_CIE170_2_10DEG = 3,
    CMF_USER = 4,  // the process-wide user table
};

enum tagWhitePointType : int {
    WHITE_POINT_EQUAL_ENERGY = 0,
    WHITE_POINT_D65_2DEG = 1,
    WHITE_POINT_D65_10DEG = 2,
    WHITE_POINT_USER = 3,
};

enum tagLuminanceUnit : int {
    LUMINANCE_UNIT_CD_PER_M2 = 0,
    LUMINANCE_UNIT_FOOT_LAMBERT = 1,
};

enum tagIlluminanceUnit : int {
    ILLUMINANCE_UNIT_LUX = 0,
    ILLUMINANCE_UNIT_FOOT_CANDLE = 1,
};

// Stored as given; no computation reads it.
enum tagDisplayUnit : int {};

constexpr int CHROMALYX_SPECTRUM_POINTS = 401;  // 380 .. 780 nm in 1 nm steps

// A user colour-matching table, 380 .. 780 nm, and its luminous-efficacy constant.
struct tagVQColorMatchingData {
    double xBar[CHROMALYX_SPECTRUM_POINTS];
    double yBar[CHROMALYX_SPECTRUM_POINTS];
    double zBar[CHROMALYX_SPECTRUM_POINTS];
    double km;
};

// One result of GetAll: `valid` says the value was filled. A filled value may still be
// Chromalyx::NO_DATA_VALUE.
struct tagVQOutputValue {
    double value;
    bool valid;
};

// Positions of the results in tagVQMultipleOutputData::entry.
enum tagOutputIndex : int {
    OUTPUT_X = 0,
    OUTPUT_Y,
    OUTPUT_Z,
    OUTPUT_LV,             // cd/m² (radiance, tristimulus) or lx (irradiance)
    OUTPUT_LV_OTHER_UNIT,  // the same in foot-lamberts or foot-candles
    OUTPUT_CHROMA_X,
    OUTPUT_CHROMA_Y,
    OUTPUT_U_PRIME,
    OUTPUT_V_PRIME,
    OUTPUT_TCP,
    OUTPUT_DUV,
    OUTPUT_DOMINANT_WAVELENGTH,  // nm; negative for a complementary wavelength
    OUTPUT_PURITY,               // %
    OUTPUT_L_STAR,
    OUTPUT_A_STAR,
    OUTPUT_B_STAR,
    OUTPUT_LE,
    OUTPUT_EE,
    OUTPUT_PEAK_WAVELENGTH,
    OUTPUT_COUNT,
};

struct tagVQMultipleOutputData {
    tagVQOutputValue entry[OUTPUT_COUNT];
};
