/*
 * Turns numbers into the locale's text and reads typed numbers back. A colour value is checked for
 * validity and range, then a format code picks its form, and last the minus sign of a rounded zero
 * goes; a value or code that cannot be shown gives the invalid text. FormatSignificant does the
 * writing through QLocale. AppendSignificant writes codes 9 and 10 as plain characters and falls
 * back to FormatSignificant, so both paths have to give the same text. Several bounds stand in
 * InRange, in the single-range functions and in ColorValueRangeTable, and have to change together.
 */
#include "common/FormatUtil.h"

#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/WindowNames.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <array>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

// Lies just above NotComputedValue (-9.999999e10), so a value marked as not computed fails every
// range that starts here.
constexpr double LowestValue = -9.999998e10;

const QString& InvalidText()
{
    return MAIN_LBL_INVALID_DATA;
}

// R(v): nearest integer, halves away from zero.
double RoundHalfAway(double value)
{
    return std::round(value);
}

QString Fixed(const QLocale& locale, double value, int decimals)
{
    return locale.toString(value, 'f', decimals);
}

QString Exponent(const QLocale& locale, double value, int digits)
{
    return locale.toString(value, 'e', digits);
}

// The value rounded to `significant` digits of its integer part and written without decimals.
QString RoundedInteger(const QLocale& locale, double value, int digitCount, int significant)
{
    // 123456 with 6 digits and 4 significant gives a step of 100: 1234.56 rounds to 1235 and is
    // written as 123500.
    const double step = std::pow(10.0, digitCount - significant);
    return Fixed(locale, RoundHalfAway(value / step) * step, 0);
}

// The fixed text of x with as many decimals as `significant` digits leave beside its integer part.
// A value that rounds up into one more integer digit (99.996 to 100.00) is written again with one
// decimal fewer, so that it keeps the same number of digits as its neighbours (100.0).
QString FixedSignificant(const QLocale& locale, double x, int integerDigits, int significant)
{
    const int decimals = std::max(0, significant - integerDigits);
    const QString text = Fixed(locale, x, decimals);
    // Without decimals there is none to give up, so a carry into a new digit needs no second pass.
    if (decimals == 0)
        return text;
    const QString point = locale.decimalPoint();
    const qsizetype pointAt = text.indexOf(point);
    qsizetype digits = 0;
    // Only digits before the decimal point count, which leaves out a sign; a text without a point
    // is counted whole.
    for (qsizetype i = 0; i < (pointAt < 0 ? text.size() : pointAt); ++i)
        digits += text.at(i).isDigit() ? 1 : 0;
    return digits > std::max(1, integerDigits) ? Fixed(locale, x, decimals - 1) : text;
}

QString FourSignificant(const QLocale& locale, double x)
{
    const int d = FormatUtil::IntegerDigitCount(locale, x);
    QString text;
    // The smallest magnitudes too are the value rounded to the decimals: 0.0003 is 0.000, not 0.001.
    if (d >= 5)
        text = RoundedInteger(locale, x, d, 4);
    else
        text = FixedSignificant(locale, x, d, 4);
    // The exponent text is made from x itself, not from the rounded integer. -1234567890 becomes
    // -1235000000, which is 11 characters with its sign and so turns into exponent form; the same
    // value without the sign has 10 and stays.
    return FormatUtil::ExponentIfLong(text, x, 3, locale);
}

QString TenSignificant(const QLocale& locale, double x)
{
    const int d = FormatUtil::IntegerDigitCount(locale, x);
    // 123456789012 has 12 digits, so the step is 100 and the text 123456789000.
    if (d > 10)
        return RoundedInteger(locale, x, d, 10);
    // Eight decimals below 10, the smallest magnitudes included: -0.000026 is -0.00002600.
    return FixedSignificant(locale, x, d, 9);
}

QString TextOfCode(const QLocale& locale, double x, int code)
{
    struct FixedForm {
        int decimals;
        int exponentDigits;
    };
    static constexpr FixedForm fixedForms[] = {{4, 4}, {2, 2}, {1, 1}, {0, 4}};  // codes 1..4
    switch (code) {
    case 0: return FourSignificant(locale, x);
    case 1:
    case 2:
    case 3:
    case 4: {
        const FixedForm form = fixedForms[code - 1];
        // Code 1 writes 123456.789 as 123456.7890, which is 11 characters and so becomes an
        // exponent text with 4 decimals.
        return FormatUtil::ExponentIfLong(Fixed(locale, x, form.decimals), x, form.exponentDigits, locale);
    }
    case 5: return Fixed(locale, x, 16);
    case 6: return Exponent(locale, x, 4);
    case 7: return Fixed(locale, x, 8);
    case 8: return Exponent(locale, x, 2);
    case 9: return Exponent(locale, x, 8);
    case 10: return TenSignificant(locale, x);
    // The empty text marks an unknown code; FormatSignificant turns it into the invalid text.
    default: return {};
    }
}

// "-0.0000" becomes "0.0000": a leading minus sign goes when no digit but zero follows it.
void DropSignOfZero(const QLocale& locale, QString& text)
{
    // The locale's sign is a string and may be longer than one character, so its size is used for
    // the scan and the removal.
    const QString sign = locale.negativeSign();
    if (sign.isEmpty() || !text.startsWith(sign))
        return;
    const QString zero = locale.zeroDigit();
    // In an exponent text of a nonzero value the first digit is not zero and ends the scan, so the
    // exponent's own digits do not matter.
    for (qsizetype i = sign.size(); i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isDigit() && QStringView(&c, 1) != zero)
            return;
    }
    text.remove(0, sign.size());
}

bool Within(double value, double min, double max)
{
    return value >= min && value <= max;  // false for NaN
}

// Kept apart from ColorValueRangeTable, which has room for one range per kind and holds the
// complementary one for the dominant wavelength.
constexpr FormatUtil::ValueRange DominantWavelengthRange{360.0, 699.0};

// Gives the by-name functions the same bounds as the FormatIfWithin callers below; a bound changed
// in one place has to be changed in the other, or the shown and the appended text of a value will
// differ.
bool InRange(const App::ColorValue& pair, FormatUtil::ValueRangeKind range)
{
    using Kind = FormatUtil::ValueRangeKind;
    if (!pair.valid)
        return false;
    const double v = pair.value;
    switch (range) {
    case Kind::Value: return Within(v, LowestValue, FormatUtil::FloatMax);
    case Kind::Large: return Within(v, LowestValue, 9.9995e10);
    case Kind::UpTo999: return Within(v, LowestValue, 999.99);
    case Kind::Duv: return Within(v, -0.1, 0.1);
    case Kind::DominantWavelength:
        return Within(v, DominantWavelengthRange.min, DominantWavelengthRange.max) || Within(v, -569.0, -494.0);
    case Kind::Purity: return Within(v, 0.0, 120.0);
    case Kind::Wavelength: return Within(v, 380.0, 780.0);
    case Kind::Tcp: return Within(v, 1563.0, 99999.0);
    }
    // Reached only by a number cast to the enum that matches none of its names.
    return false;
}

// Digits of floor(|x|) (1 below 1), as IntegerDigitCount counts them; 0 when too long to count here.
int PlainIntegerDigits(double x)
{
    const double whole = std::floor(std::fabs(x));
    // Written as a negation so that NaN leaves here too. Below 1e15 the whole number fits the cast
    // to std::uint64_t.
    if (!(whole < 1e15))
        return 0;
    auto n = static_cast<std::uint64_t>(whole);
    int digits = 1;
    while (n >= 10) {
        n /= 10;
        ++digits;
    }
    return digits;
}

// "-0.0000" loses its sign, in the C text of WriteNumber (point '.' or ',').
char* DropSignOfZero(char* begin, char* end)
{
    if (begin == end || *begin != '-')
        return end;
    // The scan stops at the exponent, so only the mantissa decides: -0.00e+05 would lose its sign,
    // -1.00e+00 keeps it.
    for (const char* c = begin + 1; c < end && *c != 'e' && *c != 'E'; ++c) {
        if (*c >= '1' && *c <= '9')
            return end;
    }
    // Moves the text one place to the left within its own buffer; the returned end is one less,
    // and the old last character is left behind it.
    std::copy(begin + 1, end, begin);
    return end - 1;
}

// Code 10 written as TenSignificant writes it; null where WriteNumber cannot.
char* WriteTenSignificant(char* out, double x)
{
    const int d = PlainIntegerDigits(x);
    // Too many digits to count here; the null sends AppendSignificant to the QLocale path.
    if (d == 0)
        return nullptr;
    if (d > 10) {
        // Same step and rounding as RoundedInteger with 10 significant digits; the two have to
        // stay alike.
        const double step = std::pow(10.0, d - 10);
        return FormatUtil::WriteNumber(out, RoundHalfAway(x / step) * step, 'f', 0);
    }
    const int decimals = std::max(0, 9 - d);
    char* end = FormatUtil::WriteNumber(out, x, 'f', decimals);
    if (!end || decimals == 0)
        return end;
    const char point = FormatUtil::NumberPoint();
    int digits = 0;
    for (const char* c = out; c < end && *c != point; ++c)
        digits += *c >= '0' && *c <= '9' ? 1 : 0;
    // 99.99999999 has 2 integer digits and gets 7 decimals, which rounds to 100.0000000. That is 3
    // integer digits, so it is written over in the same buffer with 6 decimals: 100.000000.
    return digits > std::max(1, d) ? FormatUtil::WriteNumber(out, x, 'f', decimals - 1) : end;
}

// Common body of the single-range functions. The bounds are inclusive, and the pair's valid flag
// has to be set whatever its value is.
QString FormatIfWithin(const App::ColorValue& pair, int formatCode, double min, double max)
{
    if (!pair.valid || !Within(pair.value, min, max))
        return InvalidText();
    return FormatUtil::FormatSignificant(pair.value, formatCode);
}

} // namespace

namespace FormatUtil {

const std::map<int, int>& ColorValueFormatCodeTable()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::map<int, int> table = {
        {ColorValueX, 0},      {ColorValueY, 0},        {ColorValueZ, 0},       {ColorValueLuminance, 0},
        {ColorValueSmallX, 1}, {ColorValueSmallY, 1},   {ColorValueUPrime, 1},  {ColorValueVPrime, 1},
        {ColorValueTcp, 4},    {ColorValueDuv, 1},      {ColorValueDominantWavelength, 3},
        {ColorValuePurity, 3}, {ColorValueLStar, 2},    {ColorValueAStar, 2},   {ColorValueBStar, 2},
        {ColorValueSpectralAbsolute, 1},
    };
    return table;
}

const std::map<int, ValueRange>& ColorValueRangeTable()
{
    // NotComputedValue lies outside every entry, so IsOutOfItemRange reports it for each kind
    // listed here.
    static const std::map<int, ValueRange> table = {
        {ColorValueX, {LowestValue, 9.9995e10}},
        {ColorValueY, {LowestValue, 9.9995e10}},
        {ColorValueZ, {LowestValue, 9.9995e10}},
        {ColorValueLuminance, {LowestValue, 9.9995e10}},
        {ColorValueSmallX, {LowestValue, FloatMax}},
        {ColorValueSmallY, {LowestValue, FloatMax}},
        {ColorValueUPrime, {LowestValue, FloatMax}},
        {ColorValueVPrime, {LowestValue, FloatMax}},
        {ColorValueTcp, {1563.0, 99999.0}},
        {ColorValueDuv, {-0.1, 0.1}},
        {ColorValueDominantWavelength, {-569.0, -494.0}},
        {ColorValuePurity, {0.0, 120.0}},
        {ColorValueLStar, {LowestValue, 999.99}},
        {ColorValueAStar, {LowestValue, FloatMax}},
        {ColorValueBStar, {LowestValue, FloatMax}},
        {ColorValueSpectralAbsolute, {LowestValue, FloatMax}},
    };
    return table;
}

QString FormatSignificant(double value, int formatCode)
{
    return FormatSignificant(LocalizationUtil::DefaultLocale(), value, formatCode);
}

QString FormatSignificant(const QLocale& locale, double value, int formatCode)
{
    // Stops NaN and infinity before the locale would write them as words.
    if (!std::isfinite(value))
        return InvalidText();
    QString text = TextOfCode(locale, value, formatCode);
    if (text.isEmpty())
        return InvalidText();
    // Comes after the rounding, because a small negative value can become zero only then: -0.00004
    // with code 1 is -0.0000 and ends as 0.0000.
    DropSignOfZero(locale, text);
    return text;
}

void AppendSignificant(App::Utf8Text& out, double value, int formatCode)
{
    // 64 bytes is the room WriteNumber asks for. The text counts as appended only once SetEnd is
    // called, so a failed attempt adds nothing.
    char* at = out.Room(64);
    char* end = nullptr;
    // Zero, NaN and infinity leave end null, as do the other format codes and a failed
    // WriteNumber; all of these are written by FormatSignificant below.
    if (std::isfinite(value) && value != 0.0) {
        if (formatCode == 9)
            end = FormatUtil::WriteNumber(at, value, 'e', 8);
        else if (formatCode == 10)
            end = WriteTenSignificant(at, value);
    }
    if (end) {
        out.SetEnd(DropSignOfZero(at, end));
        return;
    }
    out.Append(QStringView(FormatSignificant(value, formatCode)));
}

QString FormatRangedText(const App::ColorValue& pair, ValueRangeKind range, int formatCode)
{
    // The range check comes first, so a value outside its range gives the invalid text whatever
    // the format code.
    return InRange(pair, range) ? FormatSignificant(pair.value, formatCode) : InvalidText();
}

void AppendRangedText(App::Utf8Text& out, const App::ColorValue& pair, ValueRangeKind range, int formatCode)
{
    if (InRange(pair, range))
        AppendSignificant(out, pair.value, formatCode);
    else
        out.Append(QStringView(InvalidText()));
}

// Looks only at the format code, not at the kind's range: ColorValueTcp gives code 4, a text
// without decimals, even for a value that IsOutOfItemRange rejects.
QString FormatByItemDigits(double value, int kind)
{
    const auto& table = ColorValueFormatCodeTable();
    const auto entry = table.find(kind);
    if (entry == table.end())
        return InvalidText();
    return FormatSignificant(value, entry->second);
}

QString FormatValidValueText(const App::ColorValue& pair, int formatCode)
{
    // NotComputedValue lies below the lower bound, so both ranges are one.
    return FormatValueText(pair, formatCode);
}

QString FormatValueText(const App::ColorValue& pair, int formatCode)
{
    return FormatIfWithin(pair, formatCode, LowestValue, FloatMax);
}

QString FormatLargeValueText(const App::ColorValue& pair, int formatCode)
{
    return FormatIfWithin(pair, formatCode, LowestValue, 9.9995e10);
}

QString FormatValueUpTo999Text(const App::ColorValue& pair, int formatCode)
{
    return FormatIfWithin(pair, formatCode, LowestValue, 999.99);
}

QString FormatDuvText(const App::ColorValue& pair, int formatCode)
{
    return FormatIfWithin(pair, formatCode, -0.1, 0.1);
}

QString FormatDominantWavelengthText(const App::ColorValue& pair, int formatCode)
{
    // 580 passes here, -520 passes the complementary range below, and -600 or 200 passes neither
    // and gives the invalid text.
    if (pair.valid && Within(pair.value, DominantWavelengthRange.min, DominantWavelengthRange.max))
        return FormatSignificant(pair.value, formatCode);
    return FormatIfWithin(pair, formatCode, -569.0, -494.0);
}

QString FormatPurityText(const App::ColorValue& pair, int formatCode)
{
    return FormatIfWithin(pair, formatCode, 0.0, 120.0);
}

QString FormatWavelengthText(const App::ColorValue& pair, int formatCode)
{
    return FormatIfWithin(pair, formatCode, 380.0, 780.0);
}

QString FormatTcpText(const App::ColorValue& pair, int formatCode)
{
    return FormatIfWithin(pair, formatCode, 1563.0, 99999.0);
}

bool IsOutOfItemRange(double value, int kind)
{
    const auto& table = ColorValueRangeTable();
    const auto entry = table.find(kind);
    if (entry == table.end())
        return false;
    // The table entry for this kind covers only -569 to -494; without this test an ordinary
    // wavelength such as 580 would be reported as out of range.
    if (kind == ColorValueDominantWavelength
        && Within(value, DominantWavelengthRange.min, DominantWavelengthRange.max))
        return false;
    return !Within(value, entry->second.min, entry->second.max);
}

int IntegerDigitCount(double value)
{
    return IntegerDigitCount(LocalizationUtil::DefaultLocale(), value);
}

int IntegerDigitCount(const QLocale& locale, double value)
{
    // Rounding down first keeps 9.99 at one digit; written directly without decimals it would
    // become 10. The length of the text is the count, so a locale that writes group separators
    // would have them counted as digits.
    return static_cast<int>(Fixed(locale, std::floor(std::fabs(value)), 0).size());
}

QString ExponentIfLong(const QString& text, double value, int digits, const QLocale& locale)
{
    // The limit counts each character, sign and decimal point included.
    if (text.size() <= 10)
        return text;
    return Exponent(locale, value, digits);
}

bool ParseLocaleDouble(const QString& text, int decimals, const QLocale& locale, double& result)
{
    result = 0.0;
    QString copy = text.trimmed();
    // The locale's own reading takes a group separator only where the locale puts one: "1,5" is
    // no number in English and "3.14" none in German.
    bool ok = false;
    const double converted = locale.toDouble(copy, &ok);
    if (!ok || !std::isfinite(converted))
        return false;
    // Group separators go only after the locale has accepted the text, so a misplaced one is still
    // refused.
    const QString group = locale.groupSeparator();
    if (!group.isEmpty())
        copy.remove(group);
    const int n = std::max(0, decimals);
    // With an exponent the typed digits no longer stand at their decimal places, so the converted
    // value is rounded instead.
    if (copy.contains(locale.exponential(), Qt::CaseInsensitive) || copy.contains(u'e', Qt::CaseInsensitive)) {
        result = RoundToDecimals(converted, n);
        return true;
    }

    const QString point = locale.decimalPoint();
    qsizetype p = copy.indexOf(point);
    if (p < 0)
        p = copy.size();
    const QString integerPart = copy.left(p);
    bool integerOk = false;
    // The sign is taken off here and put back at the end, so that the digits after the point add
    // to the magnitude of a negative number.
    const double integerValue = std::fabs(locale.toDouble(integerPart, &integerOk));  // "" and "-" read as 0

    const QString digitsAfter = p < copy.size() ? copy.mid(p + point.size()) : QString();
    const QString fraction = digitsAfter.left(n);
    double scaled = integerOk ? integerValue : 0.0;
    for (const QChar c : fraction)
        scaled = scaled * 10.0 + std::max(0, c.digitValue());
    // Only the first dropped digit is looked at, and the carry runs through the whole number: 9.96
    // with 1 decimal goes from 99 to 100 and gives 10.
    if (digitsAfter.size() > n && digitsAfter.at(n).digitValue() >= 5)
        scaled += 1.0;
    // Divides by the digits really typed, not by n: 1.5 with 3 decimals is 15 / 10.
    double magnitude = scaled / std::pow(10.0, static_cast<double>(fraction.size()));
    // A very long row of digits can overflow scaled although the number itself is finite.
    if (!std::isfinite(magnitude))
        magnitude = std::fabs(RoundToDecimals(converted, n));
    const bool negative = converted < 0.0 || copy.startsWith(locale.negativeSign());
    // A negative input that rounds to zero gives plain 0, not -0.
    result = (negative && magnitude != 0.0) ? -magnitude : magnitude;
    return true;
}

double RoundToDecimals(double value, int decimals)
{
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    // Beyond 2^53 a double has no fraction left at this scale: the value is already rounded.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= 9007199254740992.0)
        return value;
    return RoundHalfAway(scaled) / scale;
}

double GetDevicePixelRatio()
{
    // QPointer becomes null when the window is destroyed, so the next call looks for it again.
    static QPointer<QWindow> mainWindow;
    if (mainWindow) {
        if (QScreen* screen = mainWindow->screen())
            return screen->devicePixelRatio();
        return mainWindow->devicePixelRatio();
    }
    if (qGuiApp == nullptr)
        return 1.0;
    const auto windows = QGuiApplication::topLevelWindows();
    for (QWindow* window : windows) {
        // Only the main window is remembered; the fallbacks below are asked anew on each call
        // until it exists.
        if (window->objectName() == MainWindowObjectName) {
            mainWindow = window;
            if (QScreen* screen = window->screen())
                return screen->devicePixelRatio();
            return window->devicePixelRatio();
        }
    }
    if (QWindow* active = QGuiApplication::focusWindow(); active && active->screen())
        return active->screen()->devicePixelRatio();
    if (QScreen* primary = QGuiApplication::primaryScreen())
        return primary->devicePixelRatio();
    return 1.0;
}

} // namespace FormatUtil
