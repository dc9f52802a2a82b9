// Value texts in the program locale. The binary runs once per locale (see format.cmake):
// LUMIVO_EXPECT_DECIMAL names the decimal point the environment must give, and every case holds
// the text for a "." and for a "," locale.
#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QtGlobal>

#include <cmath>
#include <limits>

namespace {

// Feeds fixed tables of values to the formatters and compares the texts exactly, character by
// character. Before a test body runs, the fixture loads the English resource, checks the program
// locale against the environment and sets the flag by which Pick chooses the text column of a row.
// One table serves two tests: its rows are written as text, and those that stand for a number are
// also read back and written again. A new row there must therefore hold in both directions, or
// carry NaN as its number.
class ProgramLocaleTexts : public ::testing::Test {
protected:
    // The checks are ASSERTs because a fatal failure in SetUp keeps the test body from running. A
    // wrong environment then shows as one clear failure per test instead of one for each table
    // row.
    void SetUp() override
    {
        // qApp is the running application object, so one must have been created before these tests
        // start.
        ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
        const QString expected = qEnvironmentVariable("LUMIVO_EXPECT_DECIMAL");
        ASSERT_FALSE(expected.isEmpty()) << "run through CTest";
        // Without this check a system that lacks the wanted locale would only show up later, as a
        // long list of differing texts.
        ASSERT_EQ(locale.decimalPoint(), expected);
        // Any other decimal point selects the "." column, so a locale with a third kind of point
        // would need a column of its own.
        comma = expected == QStringLiteral(",");
    }

    // Returns one of the two pointers unchanged. The tables pass string literals, so there is
    // nothing to free and no lifetime to watch.
    const char* Pick(const char* point, const char* commaText) const { return comma ? commaText : point; }

    // Initialised when the fixture is constructed, thus before SetUp loads the resource.
    // GoogleTest builds a new fixture for each test, so the locale is asked for again each time.
    QLocale locale = LocalizationUtil::DefaultLocale();
    bool comma = false;
};

// Serves as an input that must give dashes and as the mark for "no number to read back". As NaN
// never equals itself, the mark has to be tested with std::isnan.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

// One input with its two texts. The number belongs to the text and not to the input: 123456.7 is
// written as 123500 and must read back as 123500.
struct SignificantCase {
    double value;
    // Codes 1 to 4 write four, two, one and no decimals. Codes 6, 8 and 9 write an exponent with
    // four, two and eight decimals, and code 7 writes eight fixed decimals. A code outside 0 to 10
    // gives dashes.
    int code;
    const char* point;  // text in a "." locale
    const char* comma;  // text in a "," locale
    double number;      // what the text stands for, read back with ParseLocaleDouble; NaN: not a number
};

const SignificantCase significantCases[] = {
    // code 0: four significant digits
    {123456.7, 0, "123500", "123500", 123500.0},
    {99999.5, 0, "100000", "100000", 100000.0},
    {9876.54, 0, "9877", "9877", 9877.0},
    {12.3456, 0, "12.35", "12,35", 12.35},
    {-12.3456, 0, "-12.35", "-12,35", -12.35},
    {0.5, 0, "0.500", "0,500", 0.5},
    // a value that rounds up into one more integer digit keeps four digits, as its neighbours do
    // (9.9995 is stored a little below the half, 99.995 and 999.95 a little above it)
    {9.9995, 0, "9.999", "9,999", 9.999},
    {9.99951, 0, "10.00", "10,00", 10.0},
    {99.9949, 0, "99.99", "99,99", 99.99},
    {99.995, 0, "100.0", "100,0", 100.0},
    {99.996, 0, "100.0", "100,0", 100.0},
    {100.03, 0, "100.0", "100,0", 100.0},
    {99.9995, 0, "100.0", "100,0", 100.0},
    {-99.996, 0, "-100.0", "-100,0", -100.0},
    {999.949, 0, "999.9", "999,9", 999.9},
    {999.95, 0, "1000", "1000", 1000.0},
    {9999.5, 0, "10000", "10000", 10000.0},
    {0.99995, 0, "1.000", "1,000", 1.0},
    // the smallest magnitudes are rounded to three decimals as every value below 10 is
    // (0.0005 and 0.0015 are stored a little above the half)
    {0.0001, 0, "0.000", "0,000", 0.0},
    {0.0002, 0, "0.000", "0,000", 0.0},
    {-0.0002, 0, "0.000", "0,000", 0.0},
    {0.00020001, 0, "0.000", "0,000", 0.0},
    {-0.00020001, 0, "0.000", "0,000", 0.0},
    {0.0003, 0, "0.000", "0,000", 0.0},
    {-0.0003, 0, "0.000", "0,000", 0.0},
    {0.000499, 0, "0.000", "0,000", 0.0},
    {0.0005, 0, "0.001", "0,001", 0.001},
    {-0.0005, 0, "-0.001", "-0,001", -0.001},
    {0.00099, 0, "0.001", "0,001", 0.001},
    {0.001, 0, "0.001", "0,001", 0.001},
    {-0.001, 0, "-0.001", "-0,001", -0.001},
    {0.0011, 0, "0.001", "0,001", 0.001},
    {-0.0011, 0, "-0.001", "-0,001", -0.001},
    {0.0015, 0, "0.002", "0,002", 0.002},
    {0.0625, 0, "0.063", "0,063", 0.063},   // an exact half: away from zero
    {-0.0625, 0, "-0.063", "-0,063", -0.063},
    {12345678901.0, 0, "1.235E+10", "1,235E+10", 1.235e10},
    // codes 1..4: fixed, exponent when longer than 10 characters
    {0.31271, 1, "0.3127", "0,3127", 0.3127},
    {-0.00001, 1, "0.0000", "0,0000", 0.0},
    {12345.6789, 1, "12345.6789", "12345,6789", 12345.6789},
    {123456.78, 1, "1.2346E+05", "1,2346E+05", 1.2346e5},
    {12.346, 2, "12.35", "12,35", 12.35},
    {12345678.9, 2, "1.23E+07", "1,23E+07", 1.23e7},
    {555.56, 3, "555.6", "555,6", 555.6},
    {123456789.1, 3, "1.2E+08", "1,2E+08", 1.2e8},
    {6504.4, 4, "6504", "6504", 6504.0},
    {-0.4, 4, "0", "0", 0.0},
    {12345678901.0, 4, "1.2346E+10", "1,2346E+10", 1.2346e10},
    // codes 5..9: no length check
    {0.25, 5, "0.2500000000000000", "0,2500000000000000", 0.25},
    {1234.5678, 6, "1.2346E+03", "1,2346E+03", 1234.6},
    {-0.0, 6, "0.0000E+00", "0,0000E+00", 0.0},
    {-1.2e-5, 6, "-1.2000E-05", "-1,2000E-05", -1.2e-5},
    {0.1, 7, "0.10000000", "0,10000000", 0.1},
    {0.00123, 8, "1.23E-03", "1,23E-03", 0.00123},
    {1.5, 9, "1.50000000E+00", "1,50000000E+00", 1.5},
    // code 10: ten significant digits
    {0.5, 10, "0.50000000", "0,50000000", 0.5},
    {1234.5, 10, "1234.50000", "1234,50000", 1234.5},
    {99.9999999996, 10, "100.000000", "100,000000", 100.0},
    // the smallest magnitudes are rounded to eight decimals as every value below 10 is
    {0.00005, 10, "0.00005000", "0,00005000", 0.00005},
    {-0.00005, 10, "-0.00005000", "-0,00005000", -0.00005},
    {0.00002, 10, "0.00002000", "0,00002000", 0.00002},
    {-0.00002, 10, "-0.00002000", "-0,00002000", -0.00002},
    {0.000020004, 10, "0.00002000", "0,00002000", 0.00002},
    {0.000019996, 10, "0.00002000", "0,00002000", 0.00002},
    {0.000015, 10, "0.00001500", "0,00001500", 0.000015},
    {-0.000026, 10, "-0.00002600", "-0,00002600", -0.000026},
    {0.0001, 10, "0.00010000", "0,00010000", 0.0001},
    {-0.0001, 10, "-0.00010000", "-0,00010000", -0.0001},
    {0.000100004, 10, "0.00010000", "0,00010000", 0.0001},
    {0.000099996, 10, "0.00010000", "0,00010000", 0.0001},
    {0.000100006, 10, "0.00010001", "0,00010001", 0.00010001},
    {0.0002, 10, "0.00020000", "0,00020000", 0.0002},
    {-0.00020001, 10, "-0.00020001", "-0,00020001", -0.00020001},
    {0.001, 10, "0.00100000", "0,00100000", 0.001},
    {0.000999999996, 10, "0.00100000", "0,00100000", 0.001},
    {-0.000001, 10, "-0.00000100", "-0,00000100", -0.000001},
    {0.000000005, 10, "0.00000001", "0,00000001", 0.00000001},  // stored a little above the half
    {-0.0000000049, 10, "0.00000000", "0,00000000", 0.0},
    {0.001953125, 10, "0.00195313", "0,00195313", 0.00195313},   // an exact half: away from zero
    {-0.001953125, 10, "-0.00195313", "-0,00195313", -0.00195313},
    {12345678901.2, 10, "12345678900", "12345678900", 12345678900.0},
    // codes without a form, and values that are not numbers
    {1.0, 11, "----", "----", notANumber},
    {1.0, 99, "----", "----", notANumber},
    {1.0, -1, "----", "----", notANumber},
    {notANumber, 1, "----", "----", notANumber},
    {infinity, 0, "----", "----", notANumber},
    {-infinity, 10, "----", "----", notANumber},
};

using PairFormatter = QString (*)(const App::ColorValue&, int);

// One call of a range formatter. The name is there for the failure message, as a function pointer
// cannot be printed usefully.
struct RangeCase {
    const char* formatter;
    PairFormatter format;
    // Value and validity flag. A false flag gives dashes even when the value is in range, as 5000
    // with FormatTcpText shows.
    App::ColorValue pair;
    int code;
    const char* point;
    const char* comma;
};

// Expands to two initialisers, the name as text and the address of the function, so the printed
// name cannot differ from the function that is called.
#define FORMATTER(name) #name, &FormatUtil::name

// Limits are inclusive, and the value is tested before it is rounded: 1562.9 would be written as
// 1563 with code 4 but lies below the limit and gives dashes, as does 120.01, which would round to
// 120.0. The dominant wavelength has two separate ranges, 360 to 699 and -569 to -494, so -400 is
// refused although 400 would lie in the positive one.
const RangeCase rangeCases[] = {
    {FORMATTER(FormatTcpText), {1563.0, true}, 4, "1563", "1563"},
    {FORMATTER(FormatTcpText), {1562.9, true}, 4, "----", "----"},
    {FORMATTER(FormatTcpText), {99999.0, true}, 4, "99999", "99999"},
    {FORMATTER(FormatTcpText), {99999.1, true}, 4, "----", "----"},
    {FORMATTER(FormatTcpText), {5000.0, false}, 4, "----", "----"},
    {FORMATTER(FormatDominantWavelengthText), {-500.0, true}, 3, "-500.0", "-500,0"},
    {FORMATTER(FormatDominantWavelengthText), {500.0, true}, 3, "500.0", "500,0"},
    {FORMATTER(FormatDominantWavelengthText), {-569.0, true}, 3, "-569.0", "-569,0"},
    {FORMATTER(FormatDominantWavelengthText), {-494.0, true}, 3, "-494.0", "-494,0"},
    {FORMATTER(FormatDominantWavelengthText), {360.0, true}, 3, "360.0", "360,0"},
    {FORMATTER(FormatDominantWavelengthText), {699.0, true}, 3, "699.0", "699,0"},
    {FORMATTER(FormatDominantWavelengthText), {-400.0, true}, 3, "----", "----"},
    {FORMATTER(FormatDominantWavelengthText), {700.0, true}, 3, "----", "----"},
    {FORMATTER(FormatDominantWavelengthText), {359.9, true}, 3, "----", "----"},
    {FORMATTER(FormatDuvText), {0.1, true}, 1, "0.1000", "0,1000"},
    {FORMATTER(FormatDuvText), {-0.1, true}, 1, "-0.1000", "-0,1000"},
    {FORMATTER(FormatDuvText), {0.1001, true}, 1, "----", "----"},
    {FORMATTER(FormatPurityText), {0.0, true}, 3, "0.0", "0,0"},
    {FORMATTER(FormatPurityText), {120.0, true}, 3, "120.0", "120,0"},
    {FORMATTER(FormatPurityText), {120.01, true}, 3, "----", "----"},
    {FORMATTER(FormatPurityText), {-0.01, true}, 3, "----", "----"},
    {FORMATTER(FormatWavelengthText), {380.0, true}, 4, "380", "380"},
    {FORMATTER(FormatWavelengthText), {780.0, true}, 4, "780", "780"},
    {FORMATTER(FormatWavelengthText), {379.0, true}, 4, "----", "----"},
    {FORMATTER(FormatWavelengthText), {780.5, true}, 4, "----", "----"},
    {FORMATTER(FormatLargeValueText), {5e10, true}, 0, "5.000E+10", "5,000E+10"},
    {FORMATTER(FormatLargeValueText), {-9.999998e10, true}, 0, "-1.000E+11", "-1,000E+11"},
    {FORMATTER(FormatLargeValueText), {9.9996e10, true}, 0, "----", "----"},
    {FORMATTER(FormatLargeValueText), {-9.999999e10, true}, 0, "----", "----"},
    {FORMATTER(FormatLargeValueText), {notANumber, true}, 0, "----", "----"},
    {FORMATTER(FormatValueUpTo999Text), {999.99, true}, 2, "999.99", "999,99"},
    {FORMATTER(FormatValueUpTo999Text), {1000.0, true}, 2, "----", "----"},
    {FORMATTER(FormatValueText), {3.4e38, true}, 1, "3.4000E+38", "3,4000E+38"},
    {FORMATTER(FormatValueText), {3.5e38, true}, 1, "----", "----"},
    {FORMATTER(FormatValueText), {infinity, true}, 1, "----", "----"},
    {FORMATTER(FormatValidValueText), {0.25, true}, 1, "0.2500", "0,2500"},
    {FORMATTER(FormatValidValueText), {-9.999999e10, true}, 1, "----", "----"},
    {FORMATTER(FormatValidValueText), {0.25, false}, 1, "----", "----"},
};

#undef FORMATTER

} // namespace

TEST_F(ProgramLocaleTexts, DefaultLocaleIsTheProgramLocale)
{
    // A default-constructed QLocale is the one last given to QLocale::setDefault. Code that names
    // no locale must write numbers as the program locale does.
    EXPECT_EQ(QLocale().decimalPoint(), locale.decimalPoint());
    // The exponent form also compares the exponent character and sign, which can differ between
    // locales that share a decimal point.
    EXPECT_EQ(QLocale().toString(1.5, 'e', 1), locale.toString(1.5, 'e', 1));
}

TEST_F(ProgramLocaleTexts, FormatSignificantWritesEveryFormatCode)
{
    for (const auto& c : significantCases) {
        // FormatSignificant is given no locale here, so the expected column depends on the locale
        // the fixture has checked.
        EXPECT_EQ(FormatUtil::FormatSignificant(c.value, c.code), QString::fromUtf8(Pick(c.point, c.comma)))
            << c.value << " code " << c.code;
    }
}

// Goes from value to text to number and back to text, which shows that a text shown to the user
// can be entered again without changing.
TEST_F(ProgramLocaleTexts, ParseLocaleDoubleReadsBackWhatIsWritten)
{
    for (const auto& c : significantCases) {
        // Rows that give dashes have nothing to read.
        if (std::isnan(c.number))
            continue;
        const QString text = FormatUtil::FormatSignificant(c.value, c.code);
        // No row expects -1, so a call that reports success without storing a number is noticed.
        double read = -1.0;
        // Sixteen decimals are more than the small results here need, so reading does not round
        // them a second time: -1.2000E-05 keeps its digits.
        ASSERT_TRUE(FormatUtil::ParseLocaleDouble(text, 16, locale, read)) << text.toStdString();
        EXPECT_DOUBLE_EQ(read, c.number) << text.toStdString();
        // Writing must be stable: 99.996 gives 100.0, and the 100 read from it gives 100.0 again.
        EXPECT_EQ(FormatUtil::FormatSignificant(read, c.code), text);
    }
}

TEST_F(ProgramLocaleTexts, RangeFormattersShowOnlyValidValuesWithinTheirRange)
{
    for (const auto& c : rangeCases) {
        // The formatter is called through the pointer of its row, so one loop covers functions
        // with different ranges.
        EXPECT_EQ(c.format(c.pair, c.code), QString::fromUtf8(Pick(c.point, c.comma)))
            << c.formatter << "({" << c.pair.value << ", " << c.pair.valid << "}, " << c.code << ")";
    }
}

// Here the caller names a kind and no format code. The values have more digits than are shown, so
// a wrong code changes the text: 575.26 must become 575.3 and 0.00321 must become 0.0032. Kinds
// 16, 20 and -1 have no entry and give dashes.
TEST_F(ProgramLocaleTexts, ItemDigitsFollowTheKindTable)
{
    const struct {
        int kind;
        double value;
        const char* point;
        const char* comma;
    } cases[] = {
        {ColorValueX, 95.047, "95.05", "95,05"},
        {ColorValueLuminance, 123456.7, "123500", "123500"},
        {ColorValueSmallX, 0.31271, "0.3127", "0,3127"},
        {ColorValueTcp, 6504.4, "6504", "6504"},
        {ColorValueDuv, 0.00321, "0.0032", "0,0032"},
        {ColorValueDominantWavelength, 575.26, "575.3", "575,3"},
        {ColorValuePurity, 12.34, "12.3", "12,3"},
        {ColorValueLStar, 50.126, "50.13", "50,13"},
        {ColorValueSpectralAbsolute, 0.01234, "0.0123", "0,0123"},
        {16, 1.0, "----", "----"},
        {20, 1.0, "----", "----"},
        {-1, 1.0, "----", "----"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatUtil::FormatByItemDigits(c.value, c.kind), QString::fromUtf8(Pick(c.point, c.comma))) << c.kind;
}
