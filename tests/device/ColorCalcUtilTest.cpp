/*
 * Tests colour calculation by running the utility on a synthetic spectrum and comparing its
 * outputs with those of the colour library driven directly on the same spectrum. Shared helpers
 * build the settings, the spectrum and the reference, so both sides start from identical input.
 * The fixture loads the English texts first, because error messages and names are compared as
 * literal strings. The tests on plain white point arithmetic and lookups need no fixture.
 */
#include "device/ColorCalcUtil.h"

#include "chromalyx/Chromalyx.h"
#include "common/LocalizationUtil.h"
#include "support/QtPrinters.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Each entry's standard equals its position, so in these tests a list index and a standard number
// are interchangeable. Only the last entry gets a name, which is what the name lookups later
// expect back.
std::vector<App::CmfEntry> CmfList()
{
    std::vector<App::CmfEntry> list(5);
    for (int i = 0; i < 5; ++i)
        list[static_cast<std::size_t>(i)].standard = static_cast<App::CmfStandard>(i);
    list[4].name = QStringLiteral("my.cmf");
    return list;
}

// Both indices are stored unchecked, so tests can pass -1 or a position past the end to provoke
// the fallback and failure paths.
App::CalcSettings Settings(int cmfIndex, int whiteIndex)
{
    App::CalcSettings settings;
    settings.cmfList = CmfList();
    // The order matters: tests use a position in this list and the white point type number as the
    // same value, for example 2 for the third entry.
    settings.whitePointList = {{App::WhitePointType::EqualEnergy, {}, 100.0, 100.0, 100.0, 1.0 / 3, 1.0 / 3},
                               {App::WhitePointType::D65_2, {}, 95.047, 100.0, 108.883, 0.3127, 0.3290},
                               {App::WhitePointType::D65_10, {}, 94.811, 100.0, 107.304, 0.3138, 0.3310},
                               {App::WhitePointType::User, {}, 0.0, 100.0, 0.0, 0.31, 0.32}};
    settings.selectedCmfIndex = cmfIndex;
    settings.selectedWhitePointIndex = whiteIndex;
    return settings;
}

// Gives 401 strictly positive samples between 0.0005 and 0.0015. The sine's argument runs from 0
// to 10 radians, so the curve is uneven and swaps or shifts in the data show up in the results.
std::vector<double> Spectrum()
{
    std::vector<double> spectrum(401);
    for (std::size_t i = 0; i < spectrum.size(); ++i)
        spectrum[i] = 0.001 * (1.0 + 0.5 * std::sin(static_cast<double>(i) / 40.0));
    return spectrum;
}

// The library's own result for a standard and white point, as reference.
tagVQMultipleOutputData Direct(int standard, int whitePoint, tagDataType type = DATA_TYPE_SPECTRAL_RADIANCE)
{
    // A fresh instance for each call keeps settings from one reference out of the next. The
    // integers are cast straight to the library's enumerations, so the application's numbering has
    // to match them.
    Chromalyx library;
    library.SetColorMatchingObservationField(static_cast<tagColorMatchingObservationField>(standard));
    library.SetWhitePointType(static_cast<tagWhitePointType>(whitePoint));
    const std::vector<double> spectrum = Spectrum();
    library.SetMeasurementData(&spectrum, type);
    tagVQMultipleOutputData out{};
    library.GetAll(&out);
    return out;
}

// Compares exactly, without tolerance, since both sides should do the same arithmetic on the same
// input. The streamed index tells which output differed.
void ExpectSame(const tagVQMultipleOutputData& a, const tagVQMultipleOutputData& b)
{
    for (int i = 0; i < OUTPUT_COUNT; ++i) {
        EXPECT_EQ(a.entry[i].valid, b.entry[i].valid) << i;
        EXPECT_EQ(a.entry[i].value, b.entry[i].value) << i;
    }
}

class ColorCalcUtilTest : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so a missing translation is
    // reported once and not as a series of text mismatches.
    void SetUp() override { ASSERT_TRUE(LoadLocalizationResource(QCoreApplication::instance(), App::Language::English)); }
};

TEST_F(ColorCalcUtilTest, CalculatesWithTheSelectedFunctionAndWhitePoint)
{
    tagVQMultipleOutputData values{};
    // The list starts with an old message to prove that a successful call clears it.
    std::vector<QString> errors{QStringLiteral("stale")};
    EXPECT_TRUE(ColorCalcUtil::CalculateColorValues(Spectrum(), Settings(1, 2), false, values, errors));
    EXPECT_TRUE(errors.empty());
    ExpectSame(values, Direct(1, 2));

    // No CMF index: the library's initial selection, the other steps still run.
    EXPECT_TRUE(ColorCalcUtil::CalculateColorValues(Spectrum(), Settings(-1, 1), false, values, errors));
    ExpectSame(values, Direct(0, 1));
}

TEST_F(ColorCalcUtilTest, TheUserFunctionsAreHandedToTheLibrary)
{
    // The user entry carries the CIE 1931 tables, stored at half their size with twice the 1931
    // constant: the result equals the standard's only when the entry's own constant is used.
    App::CalcSettings settings = Settings(4, 1);
    // A reference, so the tables filled in below land in the settings that are passed to the
    // calculation.
    App::CmfEntry& user = settings.cmfList[4];
    {
        // Recover the 1931 functions from single-wavelength spectra.
        Chromalyx library;
        library.SetWhitePointType(WHITE_POINT_D65_2DEG);
        for (int i = 0; i < 401; ++i) {
            // With a single sample set to 1, the integral reduces to the function's value at that
            // sample times the constant. A function value of 1.0 gives 683, is stored as 683 /
            // 1366 = 0.5, and yields 683 again once multiplied by 1366.
            std::vector<double> impulse(401, 0.0);
            impulse[static_cast<std::size_t>(i)] = 1.0;
            library.SetMeasurementData(&impulse, DATA_TYPE_SPECTRAL_RADIANCE);
            std::vector<double> xyz;
            library.GetXYZ(&xyz);
            user.X.push_back(xyz[0] / 1366.0);
            user.Y.push_back(xyz[1] / 1366.0);
            user.Z.push_back(xyz[2] / 1366.0);
        }
    }
    user.km = 1366.0;
    // Every output, for radiance and for irradiance: a table mixed up (one function used for
    // another) or a flag dropped changes at least one of them.
    for (const bool irradiance : {false, true}) {
        SCOPED_TRACE(irradiance ? "irradiance" : "radiance");
        tagVQMultipleOutputData values{};
        std::vector<QString> errors;
        EXPECT_TRUE(ColorCalcUtil::CalculateColorValues(Spectrum(), settings, irradiance, values, errors));
        const tagVQMultipleOutputData reference =
            Direct(0, 1, irradiance ? DATA_TYPE_SPECTRAL_IRRADIANCE : DATA_TYPE_SPECTRAL_RADIANCE);
        // Scaling the tables down and up again can change the last digits, so values are compared
        // within a tolerance: relative above 1, absolute below. A reference of 250 allows 2.5e-7,
        // one of 0.2 allows 1e-9. The valid flags must still match exactly, even where no value is
        // given.
        for (int i = 0; i < OUTPUT_COUNT; ++i) {
            EXPECT_EQ(values.entry[i].valid, reference.entry[i].valid) << i;
            // The library gives no temperature, dominant wavelength or L*a*b* for user functions.
            if (i >= OUTPUT_TCP && i <= OUTPUT_B_STAR)
                EXPECT_EQ(values.entry[i].value, Chromalyx::NO_DATA_VALUE) << i;
            else
                EXPECT_NEAR(values.entry[i].value, reference.entry[i].value,
                            1e-9 * std::max(1.0, std::abs(reference.entry[i].value)))
                    << i;
        }
    }
    // The two kinds of data fill different outputs, so the comparison above tells them apart.
    const tagVQMultipleOutputData radiance = Direct(0, 1);
    const tagVQMultipleOutputData irradiance = Direct(0, 1, DATA_TYPE_SPECTRAL_IRRADIANCE);
    EXPECT_NE(radiance.entry[OUTPUT_LE].valid, irradiance.entry[OUTPUT_LE].valid);
    EXPECT_NE(radiance.entry[OUTPUT_EE].valid, irradiance.entry[OUTPUT_EE].valid);
}

TEST_F(ColorCalcUtilTest, CollectsEveryFailedStepInOrder)
{
    // A spectrum one sample short fails twice, first when set and then when read out, which fixes
    // the message order. White point indices 7 and -1 lie outside the four entries and add one
    // message each, as the later readout still succeeds.
    const struct {
        std::vector<double> spectrum;
        App::CalcSettings settings;
        std::vector<QString> errors;
    } cases[] = {
        {std::vector<double>(400, 0.001), Settings(0, 1),
         {QStringLiteral("Set measurement data failed!"), QStringLiteral("GetAll failed!")}},
        {Spectrum(), Settings(0, 7), {QStringLiteral("Set white point type failed!")}},
        {Spectrum(), Settings(0, -1), {QStringLiteral("Set white point type failed!")}},
    };
    for (const auto& c : cases) {
        tagVQMultipleOutputData values{};
        std::vector<QString> errors;
        EXPECT_FALSE(ColorCalcUtil::CalculateColorValues(c.spectrum, c.settings, false, values, errors));
        EXPECT_EQ(errors, c.errors);
    }
    // After a failed readout every output has to be marked invalid and hold the no-data value, so
    // nothing stale can be displayed.
    tagVQMultipleOutputData values{};
    std::vector<QString> errors;
    ColorCalcUtil::CalculateColorValues(std::vector<double>(400, 0.001), Settings(0, 1), false, values, errors);
    for (const tagVQOutputValue& pair : values.entry) {
        EXPECT_FALSE(pair.valid);
        EXPECT_EQ(pair.value, Chromalyx::NO_DATA_VALUE);
    }
    // A user white point outside the library's range.
    App::CalcSettings settings = Settings(0, 3);
    // Only the selected user entry is changed; its y stays at 0.32, so x alone causes the
    // rejection.
    settings.whitePointList[3].x = 0.6;
    EXPECT_FALSE(ColorCalcUtil::CalculateColorValues(Spectrum(), settings, false, values, errors));
    EXPECT_EQ(errors.back(), QStringLiteral("Set white point type failed!"));
}

TEST_F(ColorCalcUtilTest, NamesFollowTheUiTexts)
{
    const std::vector<App::CmfEntry> list = CmfList();
    // This lookup takes a standard number and answers "----" when there is no match, also for the
    // user standard with an empty list. The lookup by position below returns an empty string
    // instead.
    EXPECT_EQ(ColorCalcUtil::GetCmfTypeName(0, list), QStringLiteral("CIE1931 (2°)"));
    EXPECT_EQ(ColorCalcUtil::GetCmfTypeName(3, list), QStringLiteral("CIE170-2 (10°)"));
    EXPECT_EQ(ColorCalcUtil::GetCmfTypeName(4, list), QStringLiteral("my.cmf"));
    EXPECT_EQ(ColorCalcUtil::GetCmfTypeName(5, list), QStringLiteral("----"));
    EXPECT_EQ(ColorCalcUtil::GetCmfTypeName(4, {}), QStringLiteral("----"));
    EXPECT_EQ(ColorCalcUtil::GetCmfNameAt(4, list), QStringLiteral("my.cmf"));
    EXPECT_EQ(ColorCalcUtil::GetCmfNameAt(5, list), QString());
    EXPECT_EQ(ColorCalcUtil::GetCmfNameAt(-1, list), QString());
    // The odd start value shows that a failed lookup leaves the output argument untouched.
    int standard = -7;
    EXPECT_FALSE(ColorCalcUtil::GetCmfTypeAt(5, list, standard));
    EXPECT_EQ(standard, -7);
    EXPECT_TRUE(ColorCalcUtil::GetCmfTypeAt(2, list, standard));
    EXPECT_EQ(standard, 2);

    EXPECT_EQ(WhitePointUtil::GetTypeName(0), QStringLiteral("Y=100.00,x=0.3333,y=0.3333"));
    EXPECT_EQ(WhitePointUtil::GetTypeName(3), QStringLiteral("USER"));
    EXPECT_EQ(WhitePointUtil::GetTypeName(4), QStringLiteral("----"));
}

TEST(WhitePointUtil, ClampsAndRoundsEachComponent)
{
    // Components 1 and 2 are limited and keep four decimals: 0.5 drops to 0.45, 0.1 rises to 0.2,
    // 0.33337 becomes 0.3334. Component 4 stops at 99999 and, like component 0, keeps three
    // decimals, while component 3 passes 1e12 unchanged. A negative component 5 becomes 0.
    const struct {
        int component;
        double value;
        double stored;
    } cases[] = {
        {1, 0.5, 0.45},       {2, 0.1, 0.2},         {4, 123456.7, 99999.0}, {3, 1e12, 1e12},
        {1, 0.33337, 0.3334}, {4, 100.12345, 100.123}, {5, -3.0, 0.0},      {0, 5.55555, 5.556},
    };
    for (const auto& c : cases) {
        App::WhitePointEntry entry;
        // The setter's return value and a later read must agree, so a caller can show the returned
        // number as the stored one.
        EXPECT_EQ(WhitePointUtil::SetComponentClamped(entry, c.component, c.value), c.stored) << c.component;
        EXPECT_EQ(WhitePointUtil::GetComponent(entry, c.component), c.stored) << c.component;
    }
}

TEST(WhitePointUtil, LookupsAndConversions)
{
    const std::vector<App::WhitePointEntry> list = Settings(0, 0).whitePointList;
    EXPECT_EQ(WhitePointUtil::IndexOfType(list, 2), 2);
    EXPECT_EQ(WhitePointUtil::IndexOfType(list, 9), -1);
    // Position 4 is one past the last entry and must fail; only the following successful call has
    // to set the type.
    int type = -5;
    EXPECT_FALSE(WhitePointUtil::GetTypeAt(4, list, type));
    EXPECT_TRUE(WhitePointUtil::GetTypeAt(3, list, type));
    EXPECT_EQ(type, 3);
    // The three components sum to 303.93, the divisor for both coordinates, which gives x of about
    // 0.3127.
    EXPECT_DOUBLE_EQ(WhitePointUtil::CalcX(95.047, 100.0, 108.883), 95.047 / 303.93);
    EXPECT_DOUBLE_EQ(WhitePointUtil::CalcY(95.047, 100.0, 108.883), 100.0 / 303.93);
    // The way back scales by Y / y, so y must not be zero. Here X comes to about 95.05, and Z,
    // from the remainder 1 - x - y = 0.3583, to about 108.91.
    EXPECT_DOUBLE_EQ(WhitePointUtil::XFromxyY(0.3127, 0.3290, 100.0), 0.3127 * 100.0 / 0.3290);
    EXPECT_DOUBLE_EQ(WhitePointUtil::ZFromxyY(0.3127, 0.3290, 100.0), (1.0 - 0.3127 - 0.3290) * 100.0 / 0.3290);
}

} // namespace
