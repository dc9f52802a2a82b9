#pragma once

// Texts of numbers: every value the program shows, lists or exports is written here, with the
// program locale (LocalizationUtil::DefaultLocale: the display language's decimal point, never a
// group separator). Values that cannot be shown give the UI text MAIN_LBL_INVALID_DATA.

#include "app/records/MeasRecords.h"
#include "app/records/Utf8Text.h"

#include <QLocale>
#include <QString>

#include <map>

// The colour values of a measurement in display order (the numbering of the kind tables below).
enum ColorValueKind : int {
    ColorValueX = 0,
    ColorValueY = 1,
    ColorValueZ = 2,
    ColorValueLuminance = 3,  // Lv, Y or Ev
    ColorValueSmallX = 4,
    ColorValueSmallY = 5,
    ColorValueUPrime = 6,
    ColorValueVPrime = 7,
    ColorValueTcp = 8,
    ColorValueDuv = 9,
    ColorValueDominantWavelength = 10,  // negative: complementary wavelength
    ColorValuePurity = 11,
    ColorValueLStar = 12,
    ColorValueAStar = 13,
    ColorValueBStar = 14,
    ColorValueSpectralAbsolute = 15,
};

namespace FormatUtil {

// Marks a colour value as not computed; below every lower bound.
inline constexpr double NotComputedValue = -9.999999e10;
// The largest single-precision value, as a double.
inline constexpr double FloatMax = 3.4028234663852886e38;

// Inclusive bounds.
struct ValueRange {
    double min;
    double max;
};

// Format code of each ColorValueKind (argument of FormatSignificant).
const std::map<int, int>& ColorValueFormatCodeTable();
// Valid range of each ColorValueKind. The dominant wavelength's entry is its complementary range;
// 360 .. 699 is valid as well.
const std::map<int, ValueRange>& ColorValueRangeTable();

// The value in the form of a format code:
//   0 four significant digits, 10 ten significant digits;
//   1..4 fixed with 4, 2, 1, 0 decimals (exponent with 4, 2, 1, 4 digits when longer than 10);
//   5 fixed 16, 6 exponent 4, 7 fixed 8, 8 exponent 2, 9 exponent 8.
// Any other code, NaN and infinity give the invalid text. A minus sign before a text without any
// digit but zero is dropped.
QString FormatSignificant(double value, int formatCode);
QString FormatSignificant(const QLocale& locale, double value, int formatCode);

// QLocale's 'e' or 'f' text of the value in the C locale, written at `out` (room for 64 bytes):
// its end, or null where std::to_chars cannot stand in for the program locale (then nothing
// usable is written). The decimal point is the program locale's.
char* WriteNumber(char* out, double value, char format, int precision);
// The program locale's decimal point, where WriteNumber stands in for it; 0 elsewhere.
char NumberPoint();
// FormatSignificant's text, appended in UTF-8; codes 9 and 10 (the exported colour values) are
// written without a QLocale or a QString where WriteNumber can.
void AppendSignificant(App::Utf8Text& out, double value, int formatCode);

// FormatSignificant with the kind's format code; the invalid text for a kind without one.
QString FormatByItemDigits(double value, int kind);

// FormatSignificant of the pair's value when the pair is valid and its value lies within the
// function's inclusive range, else the invalid text.
QString FormatValidValueText(const App::ColorValue& pair, int formatCode);          // -9.999998e10 .. FloatMax
QString FormatValueText(const App::ColorValue& pair, int formatCode);               // -9.999998e10 .. FloatMax
QString FormatLargeValueText(const App::ColorValue& pair, int formatCode);          // -9.999998e10 .. 9.9995e10
QString FormatValueUpTo999Text(const App::ColorValue& pair, int formatCode);        // -9.999998e10 .. 999.99
QString FormatDuvText(const App::ColorValue& pair, int formatCode);                 // -0.1 .. 0.1
QString FormatDominantWavelengthText(const App::ColorValue& pair, int formatCode);  // -569 .. -494, 360 .. 699
QString FormatPurityText(const App::ColorValue& pair, int formatCode);              // 0 .. 120
QString FormatWavelengthText(const App::ColorValue& pair, int formatCode);          // 380 .. 780
QString FormatTcpText(const App::ColorValue& pair, int formatCode);                 // 1563 .. 99999

// The ranges of the functions above, by name, for the appending form.
enum class ValueRangeKind { Value, Large, UpTo999, Duv, DominantWavelength, Purity, Wavelength, Tcp };
QString FormatRangedText(const App::ColorValue& pair, ValueRangeKind range, int formatCode);
void AppendRangedText(App::Utf8Text& out, const App::ColorValue& pair, ValueRangeKind range, int formatCode);

// True when the kind has a range and the value is outside it (NaN counts as outside); false for a
// kind without a range.
bool IsOutOfItemRange(double value, int kind);

// Characters of the locale's text of floor(|value|) without decimals (1 below 1).
int IntegerDigitCount(double value);
int IntegerDigitCount(const QLocale& locale, double value);

// The text when it has at most 10 characters, else the locale's exponent text of the value.
QString ExponentIfLong(const QString& text, double value, int digits, const QLocale& locale);

// Reads a number typed in the locale (group separators ignored) rounded to `decimals` decimals,
// half up on the next typed digit, so 0.125 with 2 decimals gives 0.13. A text with an exponent is
// rounded by value. False, with 0 as result, when the text is not a finite number in the locale.
bool ParseLocaleDouble(const QString& text, int decimals, const QLocale& locale, double& result);

// The value rounded to `decimals` decimals, halves away from zero.
double RoundToDecimals(double value, int decimals);

// Device pixel ratio of the main window's screen (the window is looked up by its object name
// "MainWindowViewWindow" and kept once found), else of the active window's or the primary
// screen, else 1. GUI thread only.
double GetDevicePixelRatio();

} // namespace FormatUtil
