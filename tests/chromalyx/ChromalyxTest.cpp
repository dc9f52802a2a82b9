// The exported Chromalyx class: state, refusals, and the colour values of known stimuli.

#include <gtest/gtest.h>

#include <cmath>
#include <new>
#include <vector>

#include "chromalyx/Chromalyx.h"

namespace {

// An output entry can be marked valid and still hold this value, for instance the chromaticity of
// a spectrum of zeros. The tests therefore check validity and value separately.
constexpr double kNoData = Chromalyx::NO_DATA_VALUE;
constexpr int kPoints = CHROMALYX_SPECTRUM_POINTS;

// The samples run from 380 nm in steps of 1 nm, so the 401 points end at 780 nm. Three tristimulus
// values are not built here but with XyzOf or written out.
std::vector<double> Spectrum(double value = 0) { return std::vector<double>(kPoints, value); }

// A spectrum with one non-zero sample reduces an integral to a single product, so the expected
// values can be worked out by hand from one table entry. The wavelength has to lie in 380 to 780,
// as the index is not checked: 555 nm becomes index 175.
std::vector<double> Impulse(int nm, double value = 1)
{
    std::vector<double> s = Spectrum();
    s[static_cast<size_t>(nm - 380)] = value;
    return s;
}

// Planck's law for a black body, with the wavelength in metres and 1.4388e-2 m·K as the second
// radiation constant. The leading factor only scales the spectrum; chromaticity, temperature and
// peak wavelength do not depend on it.
std::vector<double> Planckian(double kelvin)
{
    std::vector<double> s(kPoints);
    for (int i = 0; i < kPoints; ++i) {
        const double lambda = (380 + i) * 1e-9;
        s[static_cast<size_t>(i)] = 1e-14 * std::pow(lambda, -5.0) / std::expm1(1.4388e-2 / (lambda * kelvin));
    }
    return s;
}

// Inverts x = X/(X+Y+Z) and y = Y/(X+Y+Z) for a chosen Y. For x = y = 0.3 and Y = 100 the sum is
// 333.3, which gives 100, 100, 133.3. The divisor y must not be zero.
std::vector<double> XyzOf(double x, double y, double Y = 100)
{
    return {x / y * Y, Y, (1 - x - y) / y * Y};
}

// A fresh object holding `data` of `type` with the given selection.
struct Setup {
    // Tests fill this struct by position and leave off the tail, so the order of the fields
    // matters: {Spectrum(1)} is a radiance spectrum with the 1931 functions and equal energy
    // white. The number of values has to suit the type, 401 for a spectrum and 3 for tristimulus
    // data.
    std::vector<double> data;
    tagDataType type = DATA_TYPE_SPECTRAL_RADIANCE;
    tagColorMatchingObservationField field = CMF_CIE1931_2DEG;
    tagWhitePointType white = WHITE_POINT_EQUAL_ENERGY;
};

// Puts the selection in place before the data and stops at the first refusal. WHITE_POINT_USER
// would be refused here unless the object already held a suitable user point. The Setup is often a
// temporary that dies with the calling statement, so the getters run after the caller's vector is
// gone.
void Load(Chromalyx& c, const Setup& s)
{
    ASSERT_EQ(c.SetColorMatchingObservationField(s.field), 0);
    ASSERT_EQ(c.SetWhitePointType(s.white), 0);
    ASSERT_EQ(c.SetMeasurementData(&s.data, s.type), 0);
}

using Getter = int (Chromalyx::*)(std::vector<double>*);

// Result and appended values of one vector getter.
struct Triple {
    int result;
    std::vector<double> values;
};

// The getters append to the vector they are given, so each call starts from an empty one. Values
// then begin at index 0, and an empty vector after -1 shows that a refusal appended nothing.
Triple Get(Chromalyx& c, Getter getter)
{
    Triple t;
    t.result = (c.*getter)(&t.values);
    return t;
}

tagVQMultipleOutputData All(Chromalyx& c, int expectedResult = 0)
{
    // The check on the result is EXPECT rather than ASSERT because a fatal assertion can only be
    // used in a function returning void. The entries are handed back after a refusal too, so that
    // callers can check that they are unfilled.
    tagVQMultipleOutputData out;
    EXPECT_EQ(c.GetAll(&out), expectedResult);
    return out;
}

void ExpectFilled(const tagVQMultipleOutputData& out, int index, double value, double tolerance = 0)
{
    // Several callers loop over the indices; the trace names the failing entry, which the line
    // number alone would not.
    SCOPED_TRACE(index);
    EXPECT_TRUE(out.entry[index].valid);
    // A tolerance of zero does not mean bitwise equality: EXPECT_DOUBLE_EQ allows four units in
    // the last place. Values that are zero only after cancellation, such as a* of a white, need an
    // explicit tolerance.
    if (tolerance == 0) {
        EXPECT_DOUBLE_EQ(out.entry[index].value, value);
    } else {
        EXPECT_NEAR(out.entry[index].value, value, tolerance);
    }
}

// An unfilled entry has to carry the no-data value as well as a cleared flag, so a reader that
// ignores the flag does not find a stale number.
void ExpectUnfilled(const tagVQMultipleOutputData& out, int index)
{
    SCOPED_TRACE(index);
    EXPECT_FALSE(out.entry[index].valid);
    EXPECT_EQ(out.entry[index].value, kNoData);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// State and setters

TEST(ChromalyxState, NewObject)
{
    Chromalyx c;
    tagDataType type;
    tagColorMatchingObservationField field;
    tagWhitePointType white;
    tagLuminanceUnit lum;
    tagIlluminanceUnit illum;
    tagDisplayUnit display;
    EXPECT_EQ(c.GetMeasurementDataType(&type), 0);
    // A new object reports -1, which is none of the three accepted data types. The same value
    // comes back after data has been refused.
    EXPECT_EQ(type, -1);
    EXPECT_EQ(c.GetColorMatchingObservationField(&field), 0);
    EXPECT_EQ(field, CMF_CIE1931_2DEG);
    EXPECT_EQ(c.GetWhitePointType(&white), 0);
    EXPECT_EQ(white, WHITE_POINT_EQUAL_ENERGY);
    EXPECT_EQ(c.GetLuminanceUnit(&lum), 0);
    EXPECT_EQ(lum, 0);
    EXPECT_EQ(c.GetIlluminanceUnit(&illum), 0);
    EXPECT_EQ(illum, 0);
    EXPECT_EQ(c.GetDisplayUnit(&display), 0);
    EXPECT_EQ(display, 0);

    tagVQColorMatchingData table;
    std::vector<double> xyY;
    EXPECT_EQ(c.GetColorMatchingUserTable(&table), -1);
    EXPECT_EQ(c.GetWhitePointUserTable(&xyY), -1);
    EXPECT_TRUE(xyY.empty());

    // With no data held GetAll answers -1, yet the structure it was given still has to read as
    // unfilled in each entry.
    const tagVQMultipleOutputData out = All(c, -1);
    for (int i = 0; i < OUTPUT_COUNT; ++i)
        ExpectUnfilled(out, i);
}

TEST(ChromalyxState, GettersNeedData)
{
    Chromalyx c;
    for (Getter g : {&Chromalyx::GetXYZ, &Chromalyx::GetLvxy, &Chromalyx::GetLvuv, &Chromalyx::GetLab,
                     &Chromalyx::GetLvTcpDuv, &Chromalyx::GetLvldPe}) {
        const Triple t = Get(c, g);
        EXPECT_EQ(t.result, -1);
        EXPECT_TRUE(t.values.empty());
    }
    // The 7 is a marker: if a refused call wrote to its output, the final check would see another
    // number.
    double value = 7;
    EXPECT_EQ(c.GetLe(&value), -1);
    EXPECT_EQ(c.GetEe(&value), -1);
    EXPECT_EQ(c.GetPeakWavelength(&value), -1);
    EXPECT_EQ(value, 7);
}

TEST(ChromalyxState, RefusedMeasurementDataDiscardsTheHeldData)
{
    // The counts lie one to either side of the required 401 and 3. The last two cases pair a count
    // that would suit a known type with a type that is not accepted, so only the type can cause
    // the refusal.
    struct Case {
        const char* name;
        size_t count;
        int type;
    } cases[] = {
        {"400 spectral values", 400, DATA_TYPE_SPECTRAL_RADIANCE},
        {"402 spectral values", 402, DATA_TYPE_SPECTRAL_IRRADIANCE},
        {"2 tristimulus values", 2, DATA_TYPE_TRISTIMULUS},
        {"4 tristimulus values", 4, DATA_TYPE_TRISTIMULUS},
        {"unknown type", 401, 3},
        {"no data type", 3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chromalyx cx;
        const std::vector<double> good = XyzOf(0.3, 0.3);
        // Good data goes in first. On a fresh object the type would be -1 anyway, and the checks
        // below could not tell discarding from never having held anything.
        ASSERT_EQ(cx.SetMeasurementData(&good, DATA_TYPE_TRISTIMULUS), 0);
        const std::vector<double> bad(c.count, 1.0);
        EXPECT_EQ(cx.SetMeasurementData(&bad, static_cast<tagDataType>(c.type)), -1);
        tagDataType type;
        cx.GetMeasurementDataType(&type);
        EXPECT_EQ(type, -1);
        All(cx, -1);
    }
    Chromalyx cx;
    const std::vector<double> good = Spectrum(1);
    ASSERT_EQ(cx.SetMeasurementData(&good, DATA_TYPE_SPECTRAL_RADIANCE), 0);
    // A null pointer counts as refused data too: the spectrum accepted just before is dropped, not
    // kept.
    EXPECT_EQ(cx.SetMeasurementData(nullptr, DATA_TYPE_SPECTRAL_RADIANCE), -1);
    All(cx, -1);
}

TEST(ChromalyxState, DataTypeAndDisplayUnit)
{
    Chromalyx c;
    tagDataType type;
    tagDisplayUnit display;
    const std::vector<double> spectrum = Spectrum(1);
    const std::vector<double> xyz = {1, 2, 3};

    // Spectral data sets the display unit as a side effect, 1 for irradiance and 0 for radiance.
    // Irradiance comes first because its 1 differs from the 0 of a new object, which makes the
    // tristimulus step that follows meaningful.
    ASSERT_EQ(c.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_IRRADIANCE), 0);
    c.GetMeasurementDataType(&type);
    c.GetDisplayUnit(&display);
    EXPECT_EQ(type, DATA_TYPE_SPECTRAL_IRRADIANCE);
    EXPECT_EQ(display, 1);

    ASSERT_EQ(c.SetMeasurementData(&xyz, DATA_TYPE_TRISTIMULUS), 0);
    c.GetMeasurementDataType(&type);
    c.GetDisplayUnit(&display);
    EXPECT_EQ(type, DATA_TYPE_TRISTIMULUS);
    EXPECT_EQ(display, 1);  // tristimulus data leaves it

    ASSERT_EQ(c.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE), 0);
    c.GetDisplayUnit(&display);
    EXPECT_EQ(display, 0);

    // The setter has no range check; 42 is stored and returned as it is.
    EXPECT_EQ(c.SetDisplayUnit(static_cast<tagDisplayUnit>(42)), 0);
    c.GetDisplayUnit(&display);
    EXPECT_EQ(display, 42);
}

TEST(ChromalyxState, UnitsMoveTogether)
{
    // Setting either unit to 0 or 1 moves the other one along, while any other tested value
    // changes only the unit being set. From 1 and 1, luminance 5 gives 5 and 1, and illuminance 7
    // gives 1 and 7.
    struct Case {
        bool setLuminance;
        int value;
        int luminance, illuminance;
    } cases[] = {
        {true, 1, 1, 1}, {true, 5, 5, 1}, {true, 0, 0, 0},
        {false, 1, 1, 1}, {false, 0, 0, 0}, {false, 7, 1, 7},
    };
    for (const Case& c : cases) {
        Chromalyx cx;
        // Brings both units to 1 first. From the initial 0 and 0, the cases that set 0 would pass
        // even if the setters did nothing.
        cx.SetLuminanceUnit(LUMINANCE_UNIT_FOOT_LAMBERT);
        if (c.setLuminance) {
            EXPECT_EQ(cx.SetLuminanceUnit(static_cast<tagLuminanceUnit>(c.value)), 0);
        } else {
            EXPECT_EQ(cx.SetIlluminanceUnit(static_cast<tagIlluminanceUnit>(c.value)), 0);
        }
        tagLuminanceUnit lum;
        tagIlluminanceUnit illum;
        cx.GetLuminanceUnit(&lum);
        cx.GetIlluminanceUnit(&illum);
        EXPECT_EQ(lum, c.luminance) << c.setLuminance << " " << c.value;
        EXPECT_EQ(illum, c.illuminance) << c.setLuminance << " " << c.value;
    }
}

TEST(ChromalyxState, ObservationFieldRefusalKeepsTheSelection)
{
    Chromalyx c;
    tagColorMatchingObservationField field;
    // Walking the enumeration as integers relies on its values being consecutive from
    // CMF_CIE1931_2DEG to CMF_USER. CMF_USER is accepted here even though this object was given no
    // table.
    for (int f = CMF_CIE1931_2DEG; f <= CMF_USER; ++f) {
        EXPECT_EQ(c.SetColorMatchingObservationField(static_cast<tagColorMatchingObservationField>(f)), 0);
        c.GetColorMatchingObservationField(&field);
        EXPECT_EQ(field, f);
    }
    // Selects a field that is neither the default nor the last one set by the loop, so a refusal
    // that reset the selection would show up.
    ASSERT_EQ(c.SetColorMatchingObservationField(CMF_CIE170_2_2DEG), 0);
    for (int bad : {5, -1, 100}) {
        EXPECT_EQ(c.SetColorMatchingObservationField(static_cast<tagColorMatchingObservationField>(bad)), -1);
        c.GetColorMatchingObservationField(&field);
        EXPECT_EQ(field, CMF_CIE170_2_2DEG);
    }
}

TEST(ChromalyxState, WhitePointTypes)
{
    // A user point is judged when the user type is selected. The values 0.19999999995 and
    // 0.45000000005 lie 5e-11 beyond the limits 0.2 and 0.45 and still pass, whereas 0.1999 is
    // 1e-4 outside and is refused.
    struct Case {
        const char* name;
        bool giveUser;
        std::vector<double> user;
        int type;
        int result;
    } cases[] = {
        {"equal energy", false, {}, WHITE_POINT_EQUAL_ENERGY, 0},
        {"D65 2 deg", false, {}, WHITE_POINT_D65_2DEG, 0},
        {"D65 10 deg", false, {}, WHITE_POINT_D65_10DEG, 0},
        {"user before any user point", false, {}, WHITE_POINT_USER, -1},
        {"user snapped onto 0.2", true, {0.19999999995, 0.33, 100}, WHITE_POINT_USER, 0},
        {"user snapped onto 0.45", true, {0.33, 0.45000000005, 100}, WHITE_POINT_USER, 0},
        {"user just outside", true, {0.1999, 0.33, 100}, WHITE_POINT_USER, -1},
        {"user far outside", true, {0.6, 0.3, 100}, WHITE_POINT_USER, -1},
        {"unknown type 4", false, {}, 4, -1},
        {"unknown type -1", false, {}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chromalyx cx;
        // Starts from a type that is not the default, so that keeping the previous type after a
        // refusal can be told from falling back to equal energy.
        ASSERT_EQ(cx.SetWhitePointType(WHITE_POINT_D65_10DEG), 0);
        if (c.giveUser) {
            // Storing the point succeeds even for the coordinates that are refused two lines
            // later; only the number of values matters at this stage.
            ASSERT_EQ(cx.SetWhitePointUserTable(&c.user), 0);
        }
        EXPECT_EQ(cx.SetWhitePointType(static_cast<tagWhitePointType>(c.type)), c.result);
        tagWhitePointType type;
        cx.GetWhitePointType(&type);
        EXPECT_EQ(type, c.result == 0 ? c.type : WHITE_POINT_D65_10DEG);
    }
}

TEST(ChromalyxState, UserWhitePointNeedsThreeValues)
{
    Chromalyx c;
    std::vector<double> out;
    for (const std::vector<double>& bad : {std::vector<double>{0.3, 0.3}, std::vector<double>{0.3, 0.3, 100, 1},
                                           std::vector<double>{}}) {
        // Two, four and no values are refused, and the object still has no user point afterwards,
        // which is why reading it back gives -1 each time.
        EXPECT_EQ(c.SetWhitePointUserTable(&bad), -1);
        EXPECT_EQ(c.GetWhitePointUserTable(&out), -1);
    }
    EXPECT_EQ(c.SetWhitePointUserTable(nullptr), -1);

    const std::vector<double> good = {0.31, 0.32, 90};
    ASSERT_EQ(c.SetWhitePointUserTable(&good), 0);
    tagWhitePointType type;
    c.GetWhitePointType(&type);
    EXPECT_EQ(type, WHITE_POINT_EQUAL_ENERGY);  // the type is not changed

    // The vector already holds a value, so the result shows whether the getter appends or
    // replaces.
    out = {7};
    EXPECT_EQ(c.GetWhitePointUserTable(&out), 0);
    EXPECT_EQ(out, (std::vector<double>{7, 0.31, 0.32, 90}));  // appended
}

TEST(ChromalyxState, UserTableRoundTripAndSharing)
{
    tagVQColorMatchingData table = {};
    for (int i = 0; i < kPoints; ++i) {
        // A ramp makes each x̄ entry different, so an index shifted by one would give a different
        // X in the impulse check below.
        table.xBar[i] = 0.001 * i;
        table.yBar[i] = 1.0;
        table.zBar[i] = 0.5;
    }
    table.km = 100;

    Chromalyx a;
    Chromalyx b;
    ASSERT_EQ(a.SetColorMatchingUserTable(&table), 0);
    tagVQColorMatchingData back;
    ASSERT_EQ(a.GetColorMatchingUserTable(&back), 0);
    for (int i = 0; i < kPoints; ++i) {
        ASSERT_EQ(back.xBar[i], table.xBar[i]);
        ASSERT_EQ(back.yBar[i], table.yBar[i]);
        ASSERT_EQ(back.zBar[i], table.zBar[i]);
    }
    EXPECT_EQ(back.km, 100);
    // B was not given the table, yet computes with it.
    EXPECT_EQ(b.GetColorMatchingUserTable(&back), -1);
    // The sample at 480 nm has index 100, where x̄ is 0.1. With an impulse of 2 and km of 100 this
    // gives X = 100 · 2 · 0.1 = 20, Y = 200 and Z = 100. The functions are shared by the process,
    // but whether an object was given a table is recorded per object.
    Load(b, {Impulse(480, 2), DATA_TYPE_SPECTRAL_RADIANCE, CMF_USER});
    const Triple xyz = Get(b, &Chromalyx::GetXYZ);
    ASSERT_EQ(xyz.result, 0);
    EXPECT_DOUBLE_EQ(xyz.values[0], 100 * 2 * 0.1);
    EXPECT_DOUBLE_EQ(xyz.values[1], 100 * 2 * 1.0);
    EXPECT_DOUBLE_EQ(xyz.values[2], 100 * 2 * 0.5);
    EXPECT_EQ(a.SetColorMatchingUserTable(nullptr), -1);
}

TEST(ChromalyxState, AssignmentSharesTheState)
{
    Chromalyx b;
    {
        Chromalyx a;
        // The assignment comes before A is configured. Had B merely received a copy, it would
        // still report equal energy and have no data below.
        b = a;
        ASSERT_EQ(a.SetWhitePointType(WHITE_POINT_D65_2DEG), 0);
        const std::vector<double> xyz = {95.047, 100, 108.883};
        ASSERT_EQ(a.SetMeasurementData(&xyz, DATA_TYPE_TRISTIMULUS), 0);
    }
    // A is gone; B keeps using the state that A set up.
    tagWhitePointType type;
    EXPECT_EQ(b.GetWhitePointType(&type), 0);
    EXPECT_EQ(type, WHITE_POINT_D65_2DEG);
    // The data equal the selected D65 white, so L* is 100. Getting it needs both the white point
    // type and the measurement data that were set through A.
    const Triple lab = Get(b, &Chromalyx::GetLab);
    ASSERT_EQ(lab.result, 0);
    EXPECT_NEAR(lab.values[0], 100, 1e-12);
    const Chromalyx& same = b;
    // Self-assignment must not release the state before taking it over again; the getter on the
    // next line would then no longer answer 0.
    b = same;
    EXPECT_EQ(b.GetWhitePointType(&type), 0);
}

TEST(ChromalyxState, NullOutputsAreRefused)
{
    Chromalyx c;
    // Radiance data is loaded so that each call below would succeed with a real pointer. Without
    // it, the data getters would answer -1 for lack of data and prove nothing about the null
    // check.
    Load(c, {Spectrum(1)});
    EXPECT_EQ(c.GetMeasurementDataType(nullptr), -1);
    EXPECT_EQ(c.GetColorMatchingObservationField(nullptr), -1);
    EXPECT_EQ(c.GetWhitePointType(nullptr), -1);
    EXPECT_EQ(c.GetLuminanceUnit(nullptr), -1);
    EXPECT_EQ(c.GetIlluminanceUnit(nullptr), -1);
    EXPECT_EQ(c.GetDisplayUnit(nullptr), -1);
    EXPECT_EQ(c.GetColorMatchingUserTable(nullptr), -1);
    EXPECT_EQ(c.GetWhitePointUserTable(nullptr), -1);
    EXPECT_EQ(c.GetLe(nullptr), -1);
    EXPECT_EQ(c.GetPeakWavelength(nullptr), -1);
    for (Getter g : {&Chromalyx::GetXYZ, &Chromalyx::GetLvxy, &Chromalyx::GetLvuv, &Chromalyx::GetLab,
                     &Chromalyx::GetLvTcpDuv, &Chromalyx::GetLvldPe})
        EXPECT_EQ((c.*g)(nullptr), -1);
    EXPECT_EQ(c.GetAll(nullptr), -1);
}

// The state is gone once the destructor has run; every method then answers 1. The object's
// storage is kept alive here so that the guard can be observed.
TEST(ChromalyxState, DestroyedObjectAnswersOne)
{
    alignas(Chromalyx) unsigned char storage[sizeof(Chromalyx)];
    Chromalyx* c = new (storage) Chromalyx;
    const std::vector<double> xyz = {1, 1, 1};
    ASSERT_EQ(c->SetMeasurementData(&xyz, DATA_TYPE_TRISTIMULUS), 0);
    c->~Chromalyx();
    tagVQMultipleOutputData out;
    std::vector<double> values;
    tagDataType type;
    double value;
    EXPECT_EQ(c->GetAll(&out), 1);
    EXPECT_EQ(c->GetLvxy(&values), 1);
    EXPECT_EQ(c->GetLe(&value), 1);
    EXPECT_EQ(c->GetMeasurementDataType(&type), 1);
    EXPECT_EQ(c->SetMeasurementData(&xyz, DATA_TYPE_TRISTIMULUS), 1);
    EXPECT_EQ(c->SetWhitePointType(WHITE_POINT_EQUAL_ENERGY), 1);
    EXPECT_EQ(c->SetLuminanceUnit(LUMINANCE_UNIT_CD_PER_M2), 1);
    // The missing state is noticed before the null pointer, so the answer is 1 here and not the -1
    // that a live object gives.
    EXPECT_EQ(c->GetAll(nullptr), 1);
    EXPECT_TRUE(values.empty());
}

// ---------------------------------------------------------------------------------------------
// Spectral integration

TEST(ChromalyxSpectral, ImpulseAt555nm)
{
    Chromalyx c;
    Load(c, {Impulse(555)});
    Triple xyz = Get(c, &Chromalyx::GetXYZ);
    ASSERT_EQ(xyz.result, 0);
    // With a single sample of 1, each result is the constant 683 times one table entry. Dividing
    // back gives x̄ = 0.51205, ȳ = 1 and z̄ = 0.00575 at 555 nm.
    EXPECT_NEAR(xyz.values[0], 349.7302183, 1e-7);
    EXPECT_DOUBLE_EQ(xyz.values[1], 683);
    EXPECT_NEAR(xyz.values[2], 3.927249317, 1e-9);
    double peak;
    ASSERT_EQ(c.GetPeakWavelength(&peak), 0);
    EXPECT_EQ(peak, 555);

    // Changing the functions keeps the measurement, and the next getter integrates it anew: Y
    // drops from 683 to about 682.99.
    ASSERT_EQ(c.SetColorMatchingObservationField(CMF_CIE170_2_2DEG), 0);
    xyz = Get(c, &Chromalyx::GetXYZ);
    EXPECT_DOUBLE_EQ(xyz.values[1], 683.35797119140625 * 0.9994608);
    // The photometric value still follows the 1931 ȳ.
    ExpectFilled(All(c), OUTPUT_LV, 683);
}

TEST(ChromalyxSpectral, TablesAndTheirConstants)
{
    // The constants are written out at single precision: 683.5999755859375 is the float nearest to
    // 683.6. Entering 683.6 would fail, because the difference of 2.4e-5 is far beyond what
    // EXPECT_DOUBLE_EQ accepts.
    struct Case {
        tagColorMatchingObservationField field;
        double k, yBar555;
    } cases[] = {
        {CMF_CIE1931_2DEG, 683, 1.0},
        {CMF_CIE1964_10DEG, 683.5999755859375, 0.99911},
        {CMF_CIE170_2_2DEG, 683.35797119140625, 0.9994608},
        {CMF_CIE170_2_10DEG, 683.14398193359375, 0.9997775},
    };
    for (const Case& c : cases) {
        Chromalyx cx;
        // The impulse of 2 also checks that the result scales with the input. For the 1964
        // functions Y is 683.59998 · 2 · 0.99911, about 1365.98.
        Load(cx, {Impulse(555, 2), DATA_TYPE_SPECTRAL_RADIANCE, c.field});
        const Triple xyz = Get(cx, &Chromalyx::GetXYZ);
        ASSERT_EQ(xyz.result, 0);
        EXPECT_DOUBLE_EQ(xyz.values[1], c.k * 2 * c.yBar555) << c.field;
    }
}

TEST(ChromalyxSpectral, Cie170_2IgnoresLightBelow390nm)
{
    std::vector<double> s = Spectrum();
    // Indices 0 to 9 are 380 to 389 nm, so 390 nm itself stays dark. The sums have to be exactly
    // zero, not just small.
    for (int i = 0; i < 10; ++i)
        s[static_cast<size_t>(i)] = 5;
    for (tagColorMatchingObservationField f : {CMF_CIE170_2_2DEG, CMF_CIE170_2_10DEG}) {
        Chromalyx c;
        Load(c, {s, DATA_TYPE_SPECTRAL_RADIANCE, f});
        EXPECT_EQ(Get(c, &Chromalyx::GetXYZ).values, (std::vector<double>{0, 0, 0}));
    }
}

TEST(ChromalyxSpectral, RadiometricSumAndPeak)
{
    // A negative radiometric sum is reported as no data although the call succeeds: 401 samples of
    // -1 do not give -401. A flat spectrum has its peak at the first sample, 380 nm, whatever its
    // level.
    struct Case {
        const char* name;
        std::vector<double> spectrum;
        double sum, peak;
    } cases[] = {
        {"all zero", Spectrum(0), 0, 380},
        {"all one", Spectrum(1), 401, 380},
        {"all minus one", Spectrum(-1), kNoData, 380},
        {"one at 700 nm", Impulse(700, 3), 3, 700},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chromalyx cx;
        Load(cx, {c.spectrum});
        double le = 0, peak = 0;
        EXPECT_EQ(cx.GetLe(&le), 0);
        EXPECT_EQ(le, c.sum);
        EXPECT_EQ(cx.GetPeakWavelength(&peak), 0);
        EXPECT_EQ(peak, c.peak);
    }
    // Equal maxima at 500 and 600 nm, indices 120 and 220. The shorter wavelength wins, so a later
    // sample must be strictly greater to replace the peak found so far.
    std::vector<double> twoPeaks = Impulse(600, 2);
    twoPeaks[120] = 2;  // 500 nm
    Chromalyx c;
    Load(c, {twoPeaks});
    double peak = 0;
    c.GetPeakWavelength(&peak);
    EXPECT_EQ(peak, 500);

    // A negative spectrum integrates to negative values, unmarked.
    Load(c, {Spectrum(-1)});
    for (double v : Get(c, &Chromalyx::GetXYZ).values)
        EXPECT_LT(v, 0);
}

TEST(ChromalyxSpectral, GettersRefuseTheWrongKindOfData)
{
    const std::vector<double> spectrum = Spectrum(1);
    const std::vector<double> xyz = {1, 1, 1};
    // GetLe and GetEe each accept one kind of spectrum, while the peak needs either of them.
    // GetXYZ refuses tristimulus data even though such data already are X, Y and Z; GetAll does
    // return them.
    struct Case {
        const char* name;
        tagDataType type;
        int le, ee, peak, getXyz;
    } cases[] = {
        {"radiance", DATA_TYPE_SPECTRAL_RADIANCE, 0, -1, 0, 0},
        {"irradiance", DATA_TYPE_SPECTRAL_IRRADIANCE, -1, 0, 0, 0},
        {"tristimulus", DATA_TYPE_TRISTIMULUS, -1, -1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chromalyx cx;
        ASSERT_EQ(cx.SetMeasurementData(c.type == DATA_TYPE_TRISTIMULUS ? &xyz : &spectrum, c.type), 0);
        double value;
        EXPECT_EQ(cx.GetLe(&value), c.le);
        EXPECT_EQ(cx.GetEe(&value), c.ee);
        EXPECT_EQ(cx.GetPeakWavelength(&value), c.peak);
        EXPECT_EQ(Get(cx, &Chromalyx::GetXYZ).result, c.getXyz);
    }
}

// ---------------------------------------------------------------------------------------------
// Chromaticity, L*a*b*, units

TEST(ChromalyxColour, AllZeroSpectrum)
{
    Chromalyx c;
    Load(c, {Spectrum(0)});
    // The chromaticity would be 0/0. GetLvxy still succeeds and puts the no-data value in its
    // place, whereas GetLvuv, GetLvTcpDuv and GetLvldPe refuse the same data.
    EXPECT_EQ(Get(c, &Chromalyx::GetLvxy).values, (std::vector<double>{0, kNoData, kNoData}));
    EXPECT_EQ(Get(c, &Chromalyx::GetLvuv).result, -1);
    const Triple lab = Get(c, &Chromalyx::GetLab);
    ASSERT_EQ(lab.result, 0);
    // L* is 116 times the cube-root function at 0, which is 16/116, minus 16. Rounding may leave a
    // tiny remainder, hence the tolerance.
    for (double v : lab.values)
        EXPECT_NEAR(v, 0, 1e-13);
    EXPECT_EQ(Get(c, &Chromalyx::GetLvTcpDuv).result, -1);
    EXPECT_EQ(Get(c, &Chromalyx::GetLvldPe).result, -1);

    const tagVQMultipleOutputData out = All(c);
    for (int i : {OUTPUT_X, OUTPUT_Y, OUTPUT_Z, OUTPUT_LV, OUTPUT_LV_OTHER_UNIT})
        ExpectFilled(out, i, 0);
    ExpectFilled(out, OUTPUT_CHROMA_X, kNoData);
    ExpectFilled(out, OUTPUT_CHROMA_Y, kNoData);
    // The loop covers u', v', temperature, Duv, dominant wavelength and purity, and relies on
    // these indices being adjacent. They are not valid, unlike x and y above, which are valid but
    // hold no data.
    for (int i = OUTPUT_U_PRIME; i <= OUTPUT_PURITY; ++i)
        ExpectUnfilled(out, i);
    for (int i : {OUTPUT_L_STAR, OUTPUT_A_STAR, OUTPUT_B_STAR})
        ExpectFilled(out, i, 0, 1e-13);
    ExpectFilled(out, OUTPUT_LE, 0);
    ExpectUnfilled(out, OUTPUT_EE);
    ExpectFilled(out, OUTPUT_PEAK_WAVELENGTH, 380);
}

TEST(ChromalyxColour, EqualTristimulusValues)
{
    Chromalyx c;
    Load(c, {{100, 100, 100}, DATA_TYPE_TRISTIMULUS});
    const Triple xy = Get(c, &Chromalyx::GetLvxy);
    EXPECT_DOUBLE_EQ(xy.values[0], 100);
    EXPECT_DOUBLE_EQ(xy.values[1], 1.0 / 3);
    EXPECT_DOUBLE_EQ(xy.values[2], 1.0 / 3);
    const Triple uv = Get(c, &Chromalyx::GetLvuv);
    // u' is 4X / (X + 15Y + 3Z) and v' is 9Y over the same sum: 400/1900 and 900/1900.
    EXPECT_DOUBLE_EQ(uv.values[1], 4.0 / 19);
    EXPECT_DOUBLE_EQ(uv.values[2], 9.0 / 19);
    const Triple lab = Get(c, &Chromalyx::GetLab);
    EXPECT_DOUBLE_EQ(lab.values[0], 100);
    EXPECT_DOUBLE_EQ(lab.values[1], 0);
    EXPECT_DOUBLE_EQ(lab.values[2], 0);
}

TEST(ChromalyxColour, WhitePointsForLab)
{
    // The data of each case are the tristimulus values of its own white at Y = 100. A wrong white
    // would leave a* or b* well away from zero, except that equal energy data are neutral only
    // against equal energy.
    struct Case {
        tagWhitePointType white;
        std::vector<double> xyz;
    } cases[] = {
        {WHITE_POINT_EQUAL_ENERGY, {100, 100, 100}},
        {WHITE_POINT_D65_2DEG, {95.047, 100, 108.883}},
        {WHITE_POINT_D65_10DEG, {94.811, 100, 107.304}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.white);
        Chromalyx cx;
        Load(cx, {c.xyz, DATA_TYPE_TRISTIMULUS, CMF_CIE1931_2DEG, c.white});
        const Triple lab = Get(cx, &Chromalyx::GetLab);
        ASSERT_EQ(lab.result, 0);
        EXPECT_DOUBLE_EQ(lab.values[0], 100);
        EXPECT_NEAR(lab.values[1], 0, 1e-12);
        EXPECT_NEAR(lab.values[2], 0, 1e-12);
        // The same white gives a purity of 0 and no wavelength.
        EXPECT_EQ(Get(cx, &Chromalyx::GetLvldPe).values, (std::vector<double>{100, kNoData, 0}));
    }
}

TEST(ChromalyxColour, UserWhitePoint)
{
    Chromalyx c;
    const std::vector<double> user = {0.3, 0.3, 50};
    ASSERT_EQ(c.SetWhitePointUserTable(&user), 0);
    ASSERT_EQ(c.SetWhitePointType(WHITE_POINT_USER), 0);
    // A luminance of 50 shows that the Y of the user point takes part. Against a white scaled to
    // 100, L* would be 116 · ∛0.5 - 16, about 76, instead of 100.
    const std::vector<double> white = XyzOf(0.3, 0.3, 50);
    ASSERT_EQ(c.SetMeasurementData(&white, DATA_TYPE_TRISTIMULUS), 0);
    Triple lab = Get(c, &Chromalyx::GetLab);
    ASSERT_EQ(lab.result, 0);
    EXPECT_NEAR(lab.values[0], 100, 1e-12);
    EXPECT_NEAR(lab.values[1], 0, 1e-12);

    // Changed afterwards without a new acceptance; Y = 0 leaves no white for L*a*b*.
    struct Case {
        std::vector<double> xyY;
        int lab;
    } cases[] = {{{0.3, 0.3, 0}, -1}, {{0.3, 0.0, 100}, -1}, {{0.0, 0.0, 100}, -1}, {{0.31, 0.33, 100}, 0}};
    for (const Case& k : cases) {
        // The type stays WHITE_POINT_USER while the point beneath it is replaced, so GetLab has to
        // cope with coordinates that selecting the type would refuse. A y of 0 would otherwise
        // lead to a division by zero.
        ASSERT_EQ(c.SetWhitePointUserTable(&k.xyY), 0);
        lab = Get(c, &Chromalyx::GetLab);
        EXPECT_EQ(lab.result, k.lab) << k.xyY[0] << " " << k.xyY[1] << " " << k.xyY[2];
        for (double v : lab.values)
            EXPECT_TRUE(std::isfinite(v));
    }
}

TEST(ChromalyxColour, OtherFunctionFamiliesGiveNoTemperatureWavelengthOrLab)
{
    for (tagColorMatchingObservationField f : {CMF_CIE170_2_2DEG, CMF_CIE170_2_10DEG, CMF_USER}) {
        SCOPED_TRACE(f);
        Chromalyx c;
        Load(c, {Planckian(5000), DATA_TYPE_SPECTRAL_RADIANCE, f});
        const Triple xy = Get(c, &Chromalyx::GetLvxy);
        const Triple uv = Get(c, &Chromalyx::GetLvuv);
        // The user functions are process-wide, so what they hold depends on the tests that ran
        // earlier in this binary. Only the two built-in families can be held to a chromaticity.
        if (f != CMF_USER) {
            EXPECT_EQ(xy.result, 0);
            EXPECT_EQ(uv.result, 0);
            EXPECT_GT(xy.values[1], 0.3);
        }
        EXPECT_EQ(Get(c, &Chromalyx::GetLab).values, (std::vector<double>{kNoData, kNoData, kNoData}));
        // The luminance stays available when temperature and wavelength are not. It is taken from
        // GetLvxy rather than calculated, so the check also works for the user functions.
        const double lv = xy.values[0];
        EXPECT_EQ(Get(c, &Chromalyx::GetLvTcpDuv).values, (std::vector<double>{lv, kNoData, kNoData}));
        EXPECT_EQ(Get(c, &Chromalyx::GetLvldPe).values, (std::vector<double>{lv, kNoData, kNoData}));

        const tagVQMultipleOutputData out = All(c);
        // Seven adjacent entries, from temperature to b*, are valid but hold no data. This agrees
        // with the single getters, which supply no-data values here instead of refusing.
        for (int i = OUTPUT_TCP; i <= OUTPUT_B_STAR; ++i)
            ExpectFilled(out, i, kNoData);
        EXPECT_TRUE(out.entry[OUTPUT_LE].valid);
        ExpectUnfilled(out, OUTPUT_EE);
    }
}

TEST(ChromalyxColour, SpectrumWithCie170_2KeepsThe1931Luminance)
{
    const std::vector<double> s = Planckian(3000);
    Chromalyx ref;
    Load(ref, {s});
    // The same spectrum under the 1931 functions serves as the reference for the photometric
    // entry.
    const double lv1931 = Get(ref, &Chromalyx::GetXYZ).values[1];

    Chromalyx c;
    Load(c, {s, DATA_TYPE_SPECTRAL_RADIANCE, CMF_CIE170_2_2DEG});
    const Triple xyz = Get(c, &Chromalyx::GetXYZ);
    const Triple xy = Get(c, &Chromalyx::GetLvxy);
    const tagVQMultipleOutputData out = All(c);
    ExpectFilled(out, OUTPUT_Y, xyz.values[1]);
    ExpectFilled(out, OUTPUT_CHROMA_X, xy.values[1]);
    ExpectFilled(out, OUTPUT_LV, lv1931);
    EXPECT_NE(xyz.values[1], lv1931);
    EXPECT_EQ(xy.values[0], xyz.values[1]);  // the getters' Lv is the selection's own Y
}

TEST(ChromalyxColour, LuminanceUnits)
{
    const std::vector<double> s = Planckian(4000);
    struct Case {
        const char* name;
        tagDataType type;
        bool footUnits;
        double factor;  // first value of GetLvxy over Y
    } cases[] = {
        {"radiance, cd/m2", DATA_TYPE_SPECTRAL_RADIANCE, false, 1},
        {"radiance, fL", DATA_TYPE_SPECTRAL_RADIANCE, true, 0.2918635},
        {"irradiance, lx", DATA_TYPE_SPECTRAL_IRRADIANCE, false, 1},
        {"irradiance, fc", DATA_TYPE_SPECTRAL_IRRADIANCE, true, 1 / 10.763911},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chromalyx cx;
        Load(cx, {s, c.type});
        // One setter is enough for both kinds of data, because choosing foot-lambert moves the
        // illuminance unit to foot-candle as well. A Y of 100 then reads 29.18635 fL for radiance
        // and about 9.29 fc for irradiance.
        if (c.footUnits)
            cx.SetLuminanceUnit(LUMINANCE_UNIT_FOOT_LAMBERT);
        // GetXYZ gives Y without conversion even when foot units are selected, which makes it the
        // base for each factor.
        const double Y = Get(cx, &Chromalyx::GetXYZ).values[1];
        EXPECT_DOUBLE_EQ(Get(cx, &Chromalyx::GetLvxy).values[0], Y * c.factor);
        EXPECT_DOUBLE_EQ(Get(cx, &Chromalyx::GetLvTcpDuv).values[0], Y * c.factor);
        EXPECT_DOUBLE_EQ(Get(cx, &Chromalyx::GetLvldPe).values[0], Y * c.factor);
        EXPECT_EQ(Get(cx, &Chromalyx::GetLvuv).values[0], Y);  // never converted
        // GetAll keeps the SI value first and the other unit second, whatever unit is selected.
        const tagVQMultipleOutputData out = All(cx);
        const bool irradiance = c.type == DATA_TYPE_SPECTRAL_IRRADIANCE;
        ExpectFilled(out, OUTPUT_LV, Y);
        ExpectFilled(out, OUTPUT_LV_OTHER_UNIT, irradiance ? Y / 10.763911 : Y * 0.2918635);
        EXPECT_EQ(out.entry[OUTPUT_LE].valid, !irradiance);
        EXPECT_EQ(out.entry[OUTPUT_EE].valid, irradiance);
    }
}

// ---------------------------------------------------------------------------------------------
// Correlated colour temperature and dominant wavelength through the object

TEST(ChromalyxTemperature, PlanckianSpectra)
{
    for (double kelvin : {2856.0, 6500.0}) {
        SCOPED_TRACE(kelvin);
        Chromalyx c;
        Load(c, {Planckian(kelvin)});
        const Triple t = Get(c, &Chromalyx::GetLvTcpDuv);
        ASSERT_EQ(t.result, 0);
        // A black body lies on the Planckian locus, so its own temperature has to come back and
        // the distance Duv has to be close to zero. One kelvin is left for the 1 nm sampling and
        // the search.
        EXPECT_NEAR(t.values[1], kelvin, 1.0);
        EXPECT_LT(std::fabs(t.values[2]), 1e-4);
        const tagVQMultipleOutputData out = All(c);
        ExpectFilled(out, OUTPUT_TCP, t.values[1]);
        ExpectFilled(out, OUTPUT_DUV, t.values[2]);
    }
}

TEST(ChromalyxTemperature, ObserverPicksTheTable)
{
    // The points are the D65 whites of the two observers, for example 95.047 / 303.93 = 0.312727.
    // Tristimulus data involve no integration, so here the field only decides which locus the
    // point is compared with.
    struct Case {
        tagColorMatchingObservationField field;
        double x, y, tcp, duv;
    } cases[] = {
        {CMF_CIE1931_2DEG, 0.31272661468101204, 0.3290231303260619, 6503.96, 0.00319},
        {CMF_CIE1964_10DEG, 0.3138242060142661, 0.3309997848501398, 6481.32, 0.00342},
    };
    for (const Case& c : cases) {
        Chromalyx cx;
        Load(cx, {XyzOf(c.x, c.y), DATA_TYPE_TRISTIMULUS, c.field});
        const Triple t = Get(cx, &Chromalyx::GetLvTcpDuv);
        ASSERT_EQ(t.result, 0);
        EXPECT_DOUBLE_EQ(t.values[0], 100);
        EXPECT_NEAR(t.values[1], c.tcp, 0.6);
        EXPECT_NEAR(t.values[2], c.duv, 1e-5);
    }
    // These chromaticities lie too far from the locus for a temperature. That is a refusal with an
    // empty vector, not a success with no-data values as for the other function families.
    for (const std::vector<double>& refused : {XyzOf(0.2, 0.2), XyzOf(0.6, 0.35)}) {
        Chromalyx cx;
        Load(cx, {refused, DATA_TYPE_TRISTIMULUS});
        const Triple t = Get(cx, &Chromalyx::GetLvTcpDuv);
        EXPECT_EQ(t.result, -1);
        EXPECT_TRUE(t.values.empty());
        const tagVQMultipleOutputData out = All(cx);
        ExpectUnfilled(out, OUTPUT_TCP);
        ExpectUnfilled(out, OUTPUT_DUV);
    }
}

TEST(ChromalyxDominantWavelength, ThroughTheObject)
{
    // A negative wavelength means the complementary one. From the equal energy white at (1/3,
    // 1/3), green lies at (-0.1333, 0.2667) and purple at (0.0667, -0.1333), exactly opposite, so
    // both give 521.12 with different signs. The purity is in percent.
    struct Case {
        const char* name;
        tagWhitePointType white;
        double x, y, lambda, purity;
        int result;
    } cases[] = {
        {"green", WHITE_POINT_EQUAL_ENERGY, 0.2, 0.6, 521.12, 53.26, 0},
        {"purple", WHITE_POINT_EQUAL_ENERGY, 0.4, 0.2, -521.12, 64.53, 0},
        {"red against D65", WHITE_POINT_D65_2DEG, 0.64, 0.33, 611.28, 91.68, 0},
        {"blue against D65", WHITE_POINT_D65_2DEG, 0.15, 0.06, 464.31, 92.49, 0},
        {"outside the diagram", WHITE_POINT_EQUAL_ENERGY, 1.3, 0.1, 0, 0, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Chromalyx cx;
        Load(cx, {XyzOf(c.x, c.y), DATA_TYPE_TRISTIMULUS, CMF_CIE1931_2DEG, c.white});
        const Triple d = Get(cx, &Chromalyx::GetLvldPe);
        const tagVQMultipleOutputData out = All(cx);
        // This has to be fatal: after an unexpected refusal the vector is empty, and the reads of
        // values[1] and values[2] below would run past its end.
        ASSERT_EQ(d.result, c.result);
        if (c.result != 0) {
            EXPECT_TRUE(d.values.empty());
            ExpectUnfilled(out, OUTPUT_DOMINANT_WAVELENGTH);
            ExpectUnfilled(out, OUTPUT_PURITY);
            continue;
        }
        EXPECT_NEAR(d.values[1], c.lambda, 0.005);
        EXPECT_NEAR(d.values[2], c.purity, 0.005);
        ExpectFilled(out, OUTPUT_DOMINANT_WAVELENGTH, d.values[1]);
        ExpectFilled(out, OUTPUT_PURITY, d.values[2]);
    }
}

// ---------------------------------------------------------------------------------------------
// GetAll

TEST(ChromalyxAll, D65TristimulusValues)
{
    Chromalyx c;
    Load(c, {{95.047, 100, 108.883}, DATA_TYPE_TRISTIMULUS, CMF_CIE1931_2DEG, WHITE_POINT_D65_2DEG});
    const tagVQMultipleOutputData out = All(c);
    ExpectFilled(out, OUTPUT_X, 95.047);
    ExpectFilled(out, OUTPUT_Y, 100);
    ExpectFilled(out, OUTPUT_Z, 108.883);
    ExpectFilled(out, OUTPUT_LV, 100);
    // 100 cd/m² times 0.2918635. Both luminance entries are filled although the unit was left at
    // its default.
    ExpectFilled(out, OUTPUT_LV_OTHER_UNIT, 29.18635);
    ExpectFilled(out, OUTPUT_CHROMA_X, 0.31272661468101204);
    ExpectFilled(out, OUTPUT_CHROMA_Y, 0.3290231303260619);
    ExpectFilled(out, OUTPUT_TCP, 6503.96, 0.6);
    ExpectFilled(out, OUTPUT_DUV, 0.00319, 1e-5);
    ExpectFilled(out, OUTPUT_DOMINANT_WAVELENGTH, kNoData);  // the white point itself
    ExpectFilled(out, OUTPUT_PURITY, 0);
    ExpectFilled(out, OUTPUT_L_STAR, 100);
    ExpectFilled(out, OUTPUT_A_STAR, 0, 1e-12);
    ExpectFilled(out, OUTPUT_B_STAR, 0, 1e-12);
    for (int i : {OUTPUT_LE, OUTPUT_EE, OUTPUT_PEAK_WAVELENGTH})
        ExpectUnfilled(out, i);
}

TEST(ChromalyxAll, IrradianceSpectrum)
{
    Chromalyx c;
    Load(c, {Planckian(2856), DATA_TYPE_SPECTRAL_IRRADIANCE});
    const tagVQMultipleOutputData out = All(c);
    ASSERT_TRUE(out.entry[OUTPUT_LV].valid);
    ExpectFilled(out, OUTPUT_LV_OTHER_UNIT, out.entry[OUTPUT_LV].value / 10.763911);
    double ee;
    ASSERT_EQ(c.GetEe(&ee), 0);
    ExpectFilled(out, OUTPUT_EE, ee);
    ExpectUnfilled(out, OUTPUT_LE);
    double peak;
    ASSERT_EQ(c.GetPeakWavelength(&peak), 0);
    // By Wien's law a 2856 K body peaks near 1015 nm, beyond the sampled range. The spectrum is
    // still rising at its end, so the last sample is the largest.
    EXPECT_EQ(peak, 780);
    ExpectFilled(out, OUTPUT_PEAK_WAVELENGTH, peak);
    // Le comes after b* in the enumeration, so the loop stops before the one entry that an
    // irradiance spectrum leaves unfilled.
    for (int i = OUTPUT_X; i <= OUTPUT_B_STAR; ++i)
        EXPECT_TRUE(out.entry[i].valid) << i;
}

TEST(ChromalyxAll, AgreesWithTheSingleGetters)
{
    for (tagColorMatchingObservationField f : {CMF_CIE1931_2DEG, CMF_CIE1964_10DEG}) {
        Chromalyx c;
        Load(c, {Planckian(4200), DATA_TYPE_SPECTRAL_RADIANCE, f, WHITE_POINT_D65_10DEG});
        const tagVQMultipleOutputData out = All(c);
        const std::vector<double> xyz = Get(c, &Chromalyx::GetXYZ).values;
        const std::vector<double> xy = Get(c, &Chromalyx::GetLvxy).values;
        const std::vector<double> uv = Get(c, &Chromalyx::GetLvuv).values;
        const std::vector<double> tcp = Get(c, &Chromalyx::GetLvTcpDuv).values;
        const std::vector<double> ld = Get(c, &Chromalyx::GetLvldPe).values;
        const std::vector<double> lab = Get(c, &Chromalyx::GetLab).values;
        double le, peak;
        c.GetLe(&le);
        c.GetPeakWavelength(&peak);
        // The order must follow the OUTPUT_ indices. The two luminance slots take their values
        // from the result itself; LuminanceUnits covers those. Ee holds the no-data value because
        // the spectrum is a radiance.
        const double expected[OUTPUT_COUNT] = {
            xyz[0], xyz[1], xyz[2], out.entry[OUTPUT_LV].value, out.entry[OUTPUT_LV_OTHER_UNIT].value,
            xy[1], xy[2], uv[1], uv[2], tcp[1], tcp[2], ld[1], ld[2], lab[0], lab[1], lab[2],
            le, kNoData, peak};
        // Exact equality is intended: GetAll and the single getters have to arrive at identical
        // doubles, not merely close ones.
        for (int i = 0; i < OUTPUT_COUNT; ++i)
            EXPECT_EQ(out.entry[i].value, expected[i]) << i;
        EXPECT_GT(ld[1], 570);  // a warm white is yellowish against D65
        EXPECT_LT(ld[1], 600);
        EXPECT_EQ(peak, 690);  // Wien: 2.898e-3 m·K / 4200 K
    }
}
