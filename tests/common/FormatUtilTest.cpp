// Number reading and rounding, the kind ranges, the colour-value labels and the pixel ratio.
#include "common/CommonUtil.h"
#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Checks number reading, rounding, ranges and labels against fixed tables, and the pixel ratio
// against a real window. The number tests use two locales built here from language names, so their
// results do not depend on the language of the machine. The label tests compare English texts and
// therefore load the English resource in a fixture first. The pixel ratio test makes and destroys
// its own window, and the order of its steps is part of what it checks.
const QLocale english = LocalizationUtil::LocaleOfUiLanguages({QStringLiteral("en-US")});
// Both locales are built during static initialisation, so LocaleOfUiLanguages must not rely on
// anything a test sets up. The tables below keep pointers to them.
const QLocale german = LocalizationUtil::LocaleOfUiLanguages({QStringLiteral("de-DE")});
// As a starting value it makes a result that was never stored fail the comparison, since NaN
// equals nothing.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();

} // namespace

TEST(ParseLocaleDouble, RoundsOnTheTypedDigits)
{
    const struct {
        const char* text;
        int decimals;
        const QLocale* locale;
        double expected;
    } cases[] = {
        {"1.2349", 2, &english, 1.23},
        {"1.245", 2, &english, 1.25},
        {"1.005", 2, &english, 1.01},  // the double 1.005 lies below 1.005; the digits decide
        {"0.125", 2, &english, 0.13},
        {"-1.5", 1, &english, -1.5},
        {"-1.25", 1, &english, -1.3},
        {"2.5", 0, &english, 3.0},
        {"12", 2, &english, 12.0},
        {"1.5", 4, &english, 1.5},
        {" 7.25 ", 1, &english, 7.3},
        {"1,234.5", 1, &english, 1234.5},
        {"3,14159", 3, &german, 3.142},
        {"1.234,5", 1, &german, 1234.5},
        {"1,234,567.25", 1, &english, 1234567.3},
        {"1.234.567,25", 1, &german, 1234567.3},
        {"-1.234,5", 0, &german, -1235.0},
        {"0,00004", 4, &german, 0.0},
        {"1.5E+03", 2, &english, 1500.0},
        {"1,2345E+01", 2, &german, 12.35},
        {"1e-3", 2, &english, 0.0},
    };
    for (const auto& c : cases) {
        double result = notANumber;
        // A refused text ends the test here, because its result would say nothing about rounding.
        ASSERT_TRUE(FormatUtil::ParseLocaleDouble(QString::fromUtf8(c.text), c.decimals, *c.locale, result)) << c.text;
        EXPECT_DOUBLE_EQ(result, c.expected) << c.text << " with " << c.decimals << " decimals";
    }
}

TEST(ParseLocaleDouble, RoundedAwayNegativeGivesPlainZero)
{
    double result = notANumber;
    ASSERT_TRUE(FormatUtil::ParseLocaleDouble(QStringLiteral("-0.001"), 2, english, result));
    EXPECT_EQ(result, 0.0);
    // The comparison above cannot see the sign, as -0.0 equals 0.0. A zero that kept it could be
    // shown as "-0".
    EXPECT_FALSE(std::signbit(result));
}

// A comma in an English text must be followed by a group of three digits: 1,234.5 is a number, 1,5
// and 1,2345 are not. The same holds for the point in a German text. The text 1e999 is well formed
// but too large for a double, so it fails as well.
TEST(ParseLocaleDouble, TextsThatAreNoFiniteNumberFailWithZero)
{
    const struct {
        const char* text;
        const QLocale* locale;
    } cases[] = {
        {"abc", &english}, {"", &english}, {"   ", &english}, {"1.2.3", &english},
        {"12abc", &english}, {"inf", &english}, {"nan", &english}, {"1e999", &english},
        {"3,14,15", &german},
        // A group separator where the locale puts none is a typing error, not a digit group.
        {"1,5", &english}, {"12,34", &english}, {"1,2345", &english}, {"1,234,5", &english},
        {"3.14", &german}, {"1.5", &german}, {"1.2345,5", &german}, {"1,234.5", &german},
    };
    for (const auto& c : cases) {
        // Starts at a value other than zero, so the test shows that a failed call overwrites the
        // result and does not leave the old number in place.
        double result = 5.0;
        EXPECT_FALSE(FormatUtil::ParseLocaleDouble(QString::fromUtf8(c.text), 2, *c.locale, result)) << c.text;
        EXPECT_EQ(result, 0.0) << c.text;
    }
}

// This rounding starts from a double and not from typed digits, so the halves used are ones a
// double holds exactly, such as 1.25 and 2.5. A negative count rounds to the left of the point: -2
// turns 1234.5678 into 1200. At 17 decimals 95.047 would scale to about 9.5e18, where a double has
// no fraction left, and the value must come back as it was.
TEST(RoundToDecimals, HalvesGoAwayFromZero)
{
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {1.25, 1, 1.3}, {-1.25, 1, -1.3}, {2.5, 0, 3.0}, {-2.5, 0, -3.0},
        {0.31271, 4, 0.3127}, {1234.5678, -2, 1200.0},
        {95.047, 17, 95.047},  // nothing left to round at this scale
        {1e300, 5, 1e300},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(FormatUtil::RoundToDecimals(c.value, c.decimals), c.expected) << c.value << ", " << c.decimals;
}

// The sign is not counted, and a magnitude below 1 still has one digit, the zero before the point.
TEST(IntegerDigits, CountTheIntegerPartOfTheMagnitude)
{
    const struct {
        double value;
        int digits;
    } cases[] = {{0.0, 1}, {0.5, 1}, {9.99, 1}, {10.0, 2}, {-12345.6, 5}, {1e10, 11}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatUtil::IntegerDigitCount(english, c.value), c.digits) << c.value;
}

TEST(ExponentIfLong, KeepsTextsOfUpToTenCharacters)
{
    // Exactly ten characters still count as short.
    EXPECT_EQ(FormatUtil::ExponentIfLong(QStringLiteral("1234567890"), 1234567890.0, 2, english), QStringLiteral("1234567890"));
    // The text supplies the length and the number supplies the new digits, so a caller must pass a
    // matching pair. Eleven characters lead to 1.23E+10 with the two decimals asked for.
    EXPECT_EQ(FormatUtil::ExponentIfLong(QStringLiteral("12345678901"), 12345678901.0, 2, english), QStringLiteral("1.23E+10"));
    EXPECT_EQ(FormatUtil::ExponentIfLong(QStringLiteral("12345678901"), 12345678901.0, 2, german), QStringLiteral("1,23E+10"));
}

// NaN is out of range for a kind that has a range, but a kind without one is never out, not even
// for NaN. A false result is therefore no proof that the kind is known.
TEST(ItemRanges, OutOfRangeByKind)
{
    const struct {
        double value;
        int kind;
        bool out;
    } cases[] = {
        {500.0, ColorValueDominantWavelength, false},   // spectral wavelength
        {-500.0, ColorValueDominantWavelength, false},  // complementary wavelength
        {-400.0, ColorValueDominantWavelength, true},
        {700.0, ColorValueDominantWavelength, true},
        {359.0, ColorValueDominantWavelength, true},
        {121.0, ColorValuePurity, true},
        {120.0, ColorValuePurity, false},
        {1562.0, ColorValueTcp, true},
        {99999.0, ColorValueTcp, false},
        {0.11, ColorValueDuv, true},
        {1000.0, ColorValueLStar, true},
        {1000.0, ColorValueAStar, false},
        {9.9996e10, ColorValueX, true},
        {FormatUtil::FloatMax, ColorValueSmallX, false},
        {FormatUtil::NotComputedValue, ColorValueSpectralAbsolute, true},
        {-9.999998e10, ColorValueLuminance, false},
        {notANumber, ColorValueTcp, true},
        {500.0, 99, false},  // no range: never out
        {notANumber, 16, false},
        {1.0, -1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatUtil::IsOutOfItemRange(c.value, c.kind), c.out) << c.value << " kind " << c.kind;
}

TEST(ItemTables, EveryKindHasAFormatCodeAndARange)
{
    // Relies on the kinds being consecutive numbers between these two ends.
    for (int kind = ColorValueX; kind <= ColorValueSpectralAbsolute; ++kind) {
        EXPECT_TRUE(FormatUtil::ColorValueFormatCodeTable().contains(kind)) << kind;
        EXPECT_TRUE(FormatUtil::ColorValueRangeTable().contains(kind)) << kind;
    }
    // The loop finds missing kinds, the sizes find surplus ones. A new kind needs an entry in both
    // tables and a new count here.
    EXPECT_EQ(FormatUtil::ColorValueFormatCodeTable().size(), 16u);
    EXPECT_EQ(FormatUtil::ColorValueRangeTable().size(), 16u);
}

// The labels are compared in English, "Absolute value" among them, so that resource must be loaded
// before the lookups.
class ColorValueLabels : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadLocalizationResource(qApp, App::English)); }
};

// Illuminance turns Lv into Ev, and metric chooses between cd/m² and fL or between lx and fcd. For
// a relative Y neither flag counts: cmf 4 with illuminance gives Y without a unit. Kinds outside 0
// to 15 give empty texts.
TEST_F(ColorValueLabels, LabelAndUnitOfEveryKind)
{
    // cmf 0 is photometric; 1 to 4 give a relative Y.
    const struct {
        int kind;
        int cmf;
        bool illuminance;
        bool metric;
        const char* label;
        const char* unit;
    } cases[] = {
        {0, 0, false, true, "X", ""},
        {1, 0, false, true, "Y", ""},
        {2, 0, false, true, "Z", ""},
        {3, 0, false, true, "Lv", "cd/m²"},
        {3, 0, false, false, "Lv", "fL"},
        {3, 0, true, true, "Ev", "lx"},
        {3, 0, true, false, "Ev", "fcd"},
        {3, 5, false, true, "Lv", "cd/m²"},
        {3, 1, false, true, "Y", ""},
        {3, 4, true, false, "Y", ""},
        {4, 0, false, true, "x", ""},
        {5, 0, false, true, "y", ""},
        {6, 0, false, true, "u'", ""},
        {7, 0, false, true, "v'", ""},
        {8, 0, false, true, "Tcp", "K"},
        {9, 0, false, true, "duv", ""},
        {10, 0, false, true, "λd", "nm"},
        {11, 0, false, true, "Pe", "%"},
        {12, 0, false, true, "L*", ""},
        {13, 0, false, true, "a*", ""},
        {14, 0, false, true, "b*", ""},
        {15, 0, false, true, "Absolute value", ""},
        {16, 0, false, true, "", ""},
        {-1, 0, false, true, "", ""},
    };
    for (const auto& c : cases) {
        // The expected texts hold characters outside ASCII, such as λ and ², and must be decoded
        // as UTF-8.
        EXPECT_EQ(CommonUtil::GetColorValueLabel(c.kind, c.cmf, c.illuminance), QString::fromUtf8(c.label))
            << c.kind << "/" << c.cmf << "/" << c.illuminance;
        EXPECT_EQ(CommonUtil::GetColorValueUnitLabel(c.kind, c.cmf, c.illuminance, c.metric), QString::fromUtf8(c.unit))
            << c.kind << "/" << c.cmf << "/" << c.illuminance << "/" << c.metric;
    }
}

TEST_F(ColorValueLabels, CurrentDataTitleAndListColumn)
{
    EXPECT_EQ(CommonUtil::GetCurrentDataTitle(0, false), QStringLiteral("Lv,x,y"));
    EXPECT_EQ(CommonUtil::GetCurrentDataTitle(0, true), QStringLiteral("Ev,x,y"));
    // A relative cmf wins over the illuminance flag.
    EXPECT_EQ(CommonUtil::GetCurrentDataTitle(1, true), QStringLiteral("Y,x,y"));
    EXPECT_EQ(CommonUtil::GetCurrentDataTitle(4, false), QStringLiteral("Y,x,y"));
    EXPECT_EQ(CommonUtil::GetCurrentDataTitle(5, false), QStringLiteral("Lv,x,y"));

    // The id is normally the kind itself. Luminance with a relative cmf takes id 1, the id of Y,
    // while cmf 0 and 5 leave it at 3. Kind 15 and the kinds outside the table share 443.
    const struct {
        int kind;
        int cmf;
        int id;
    } cases[] = {
        {3, 2, 1}, {3, 0, 3}, {3, 5, 3}, {0, 2, 0}, {14, 0, 14}, {15, 0, 443}, {-1, 0, 443}, {16, 1, 443},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtil::LookupListItemId(c.kind, c.cmf), c.id) << c.kind << "/" << c.cmf;

    EXPECT_TRUE(CommonUtil::IsLessThanTwo(0));
    EXPECT_TRUE(CommonUtil::IsLessThanTwo(1));
    EXPECT_FALSE(CommonUtil::IsLessThanTwo(2));
    // UINT_MAX is what -1 becomes as an unsigned int. It must count as large, which would break if
    // the parameter became a signed int.
    EXPECT_FALSE(CommonUtil::IsLessThanTwo(UINT_MAX));
}

TEST(DevicePixelRatio, FollowsTheMainWindowAndSurvivesItsEnd)
{
    const double primary = QGuiApplication::primaryScreen()->devicePixelRatio();
    // Must come before the window is made, as it checks the fallback to the primary screen.
    EXPECT_EQ(FormatUtil::GetDevicePixelRatio(), primary);  // no main window yet
    {
        auto window = std::make_unique<QWindow>();
        window->setObjectName(QStringLiteral("MainWindowViewWindow"));
        // Creates the native window without showing it.
        window->create();
        EXPECT_EQ(FormatUtil::GetDevicePixelRatio(), window->screen()->devicePixelRatio());
    }
    // The window was destroyed at the end of the block, so a plain pointer kept from the call
    // inside it would now dangle. The ratio must come from the primary screen again.
    EXPECT_EQ(FormatUtil::GetDevicePixelRatio(), primary);  // the kept window is gone
}
