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
#include <cstring>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <system_error>

namespace {

constexpr double LowestValue = -9.999998e10;

// The exponent of a C text's "e+09" (not NUL-terminated).
int ExponentOf(const char* mark, const char* end)
{
    int exponent = 0;
    const char* digits = mark + 1;
    const bool negative = digits < end && *digits == '-';
    if (digits < end && (*digits == '+' || *digits == '-'))
        ++digits;
    std::from_chars(digits, end, exponent);
    return negative ? -exponent : exponent;
}

// The C text of the value ('e' or 'f', precision) as QLocale writes it: std::to_chars rounds exact
// halves to even, QLocale away from zero, so an exact half whose kept digit is even goes up.
char* WriteCNumber(char* out, double value, bool scientific, int precision)
{
    const auto [end, error] = std::to_chars(out, out + 64, value, scientific ? std::chars_format::scientific
                                                                            : std::chars_format::fixed,
                                            precision);
    if (error != std::errc())
        return nullptr;
    // value = m * 2^e with m odd.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    std::uint64_t m = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased != 0)
        m |= std::uint64_t{1} << 52;
    if (m == 0)
        return end;
    int e = (biased != 0 ? biased : 1) - 1075;
    const int zeros = std::countr_zero(m);
    m >>= zeros;
    e += zeros;
    // An exact half needs the exact digits to end one place after the kept ones; m * 2^e with
    // e < 0 has at least as many as 5^-e, about 0.699 * -e: the usual value is far from it.
    if (e < 0 && static_cast<std::int64_t>(-e) * 69897 >= static_cast<std::int64_t>(precision + 3) * 100000)
        return end;
    // An exact half of the last kept digit: value * 10^s = n + 1/2, s the kept decimals. Then the
    // digits one further end in that 5, exactly: the kept digit before it is the one rounded down.
    char* last = end - 1;
    char probe[64];
    char* probeLast = nullptr; // the kept digit rounded down, in the digits one further
    if (!scientific) {
        if (e == -(precision + 1)) {
            const auto written = std::to_chars(probe, probe + sizeof(probe), value, std::chars_format::fixed,
                                               precision + 1);
            if (written.ec == std::errc())
                probeLast = written.ptr - 2;
            // With no decimals kept the probe's point stands between the digit and the 5.
            if (probeLast && precision == 0)
                --probeLast;
        }
    } else {
        char* mark = std::find(out, end, 'e');
        last = mark - 1;
        // The exponent written may be one too high after a carry (9.99... to 1.00...), so the rare
        // candidate is checked against the exponent of the exact digits.
        const int exponent = ExponentOf(mark, end);
        if (e == -1 - (precision - exponent) || e == -1 - (precision - exponent + 1)) {
            const auto written = std::to_chars(probe, probe + sizeof(probe), value, std::chars_format::scientific,
                                               precision + 1);
            const char* probeMark = std::find(probe, written.ptr, 'e');
            const int s = precision - ExponentOf(probeMark, written.ptr);
            bool half = false;
            if (written.ec == std::errc() && e == -1 - s) {
                if (s >= 0) {
                    half = true;
                } else {
                    std::uint64_t five = 1;
                    bool fits = true;
                    for (int k = 0; k < -s && fits; ++k) {
                        fits = five <= m / 5;
                        five *= 5;
                    }
                    half = fits && m % five == 0;
                }
            }
            if (half)
                probeLast = const_cast<char*>(probeMark) - 2;
            // The digits of the written form and of the probe begin alike unless a carry made a new one.
            if (probeLast && precision == 0)
                --probeLast;
            if (probeLast && (mark - out) != (probeMark - probe) - 1 - (precision == 0 ? 1 : 0))
                probeLast = nullptr;
        }
    }
    // std::to_chars took the even neighbour; QLocale takes the one away from zero.
    if (probeLast && *last == *probeLast && *last >= '0' && *last <= '8')
        ++*last;
    return end;
}

// The same texts without std::to_chars, in exact integer arithmetic: value = m * 2^e, so value *
// 10^s = m * 5^s * 2^(e + s), a 128-bit product shifted; the bits shifted out tell the rounding
// (halves away from zero) exactly. Null where the scale or the digits leave that range (then
// WriteCNumber writes the text).
class ExactDigits {
public:
    static constexpr int MaxScale = 27;            // 5^27 < 2^64
    static constexpr int MaxExponentDigits = 17;   // 'e': at most this many significant digits

    // 'f' with the precision.
    static char* Fixed(char* out, double value, int precision, char point)
    {
        std::uint64_t n = 0;
        if (precision > MaxScale || !Round(value, precision, n))
            return nullptr;
        if (std::signbit(value))
            *out++ = '-';
        char digits[24];
        const int count = WriteBackwards(digits + sizeof(digits), n, precision + 1);
        const char* first = digits + sizeof(digits) - count;
        const int whole = count - precision;
        std::memcpy(out, first, static_cast<std::size_t>(whole));
        out += whole;
        if (precision > 0) {
            *out++ = point;
            std::memcpy(out, first + whole, static_cast<std::size_t>(precision));
            out += precision;
        }
        return out;
    }

    // 'e' with the precision (digits after the point).
    static char* Exponent(char* out, double value, int precision, char point, char mark)
    {
        if (precision + 1 > MaxExponentDigits)
            return nullptr;
        Parts parts;
        if (!Split(value, parts))
            return nullptr;
        // floor(log10(value)), or one off; the integer part of the scaled value tells which.
        const int binary = parts.exponent + 63 - std::countl_zero(parts.mantissa);
        int exponent = (binary * 78913) >> 18;
        const double magnitude = std::fabs(value);
        if (exponent >= -NearPowers && exponent < NearPowers && magnitude >= NearPower10[exponent + 1 + NearPowers])
            ++exponent;
        std::uint64_t n = 0;
        for (int tries = 0;; ++tries) {
            const int scale = precision - exponent;
            Scaled scaled;
            if (tries == 2 || scale < 0 || scale > MaxScale || !Scale(parts, scale, scaled))
                return nullptr;
            if (scaled.whole >= Power10[precision + 1]) {
                ++exponent;
            } else if (scaled.whole < Power10[precision]) {
                --exponent;
            } else {
                n = scaled.whole + (scaled.roundsUp ? 1 : 0);
                break;
            }
        }
        if (n == Power10[precision + 1]) { // 9.995 to 1.00e+01
            n = Power10[precision];
            ++exponent;
        }
        if (std::signbit(value))
            *out++ = '-';
        char digits[24];
        WriteBackwards(digits + sizeof(digits), n, precision + 1);
        const char* first = digits + sizeof(digits) - (precision + 1);
        *out++ = first[0];
        if (precision > 0) {
            *out++ = point;
            std::memcpy(out, first + 1, static_cast<std::size_t>(precision));
            out += precision;
        }
        *out++ = mark;
        *out++ = exponent < 0 ? '-' : '+';
        const auto e = static_cast<std::uint64_t>(exponent < 0 ? -exponent : exponent);
        char exponentDigits[8];
        const int count = WriteBackwards(exponentDigits + sizeof(exponentDigits), e, 2);
        std::memcpy(out, exponentDigits + sizeof(exponentDigits) - count, static_cast<std::size_t>(count));
        return out + count;
    }

private:
    struct Parts {
        std::uint64_t mantissa; // value = mantissa * 2^exponent, mantissa > 0
        int exponent;
    };
    struct Scaled {
        std::uint64_t whole; // floor(|value| * 10^scale)
        bool roundsUp;       // the rest is half or more
    };

    static constexpr auto Power10 = [] {
        std::array<std::uint64_t, 20> made{};
        std::uint64_t p = 1;
        for (auto& entry : made) {
            entry = p;
            p *= 10;
        }
        return made;
    }();
    // 10^k for k = -NearPowers .. NearPowers, near enough to make the first guess of an exponent.
    static constexpr int NearPowers = 32;
    static constexpr auto NearPower10 = [] {
        std::array<double, 2 * NearPowers + 1> made{};
        for (int k = -NearPowers; k <= NearPowers; ++k) {
            double p = 1;
            for (int i = 0; i < (k < 0 ? -k : k); ++i)
                p *= 10;
            made[static_cast<std::size_t>(k + NearPowers)] = k < 0 ? 1 / p : p;
        }
        return made;
    }();
    static constexpr auto Power5 = [] {
        std::array<std::uint64_t, MaxScale + 1> made{};
        std::uint64_t p = 1;
        for (auto& entry : made) {
            entry = p;
            p *= 5;
        }
        return made;
    }();

    static bool Split(double value, Parts& parts)
    {
        const auto bits = std::bit_cast<std::uint64_t>(value);
        const int biased = static_cast<int>((bits >> 52) & 0x7ff);
        parts.mantissa = bits & ((std::uint64_t{1} << 52) - 1);
        if (biased != 0)
            parts.mantissa |= std::uint64_t{1} << 52;
        parts.exponent = (biased != 0 ? biased : 1) - 1075;
        return parts.mantissa != 0;
    }

    // |value| * 10^scale (scale 0 .. MaxScale) split at the point; false when it does not fit.
    static bool Scale(const Parts& parts, int scale, Scaled& scaled)
    {
        __extension__ typedef unsigned __int128 Wide;
        const Wide product = static_cast<Wide>(parts.mantissa) * Power5[static_cast<std::size_t>(scale)];
        const int shift = parts.exponent + scale; // product * 2^shift
        if (shift >= 0) {
            if (shift >= 64 || (product >> (64 - shift)) != 0)
                return false;
            scaled.whole = static_cast<std::uint64_t>(product << shift);
            scaled.roundsUp = false;
            return true;
        }
        const int right = -shift;
        if (right >= 128) {
            scaled.whole = 0;
            scaled.roundsUp = false;
            return true;
        }
        const Wide whole = product >> right;
        if ((whole >> 64) != 0)
            return false;
        scaled.whole = static_cast<std::uint64_t>(whole);
        const Wide rest = product - (whole << right);
        scaled.roundsUp = (rest >> (right - 1)) != 0; // the rest is at least half of 2^right
        return true;
    }

    static bool Round(double value, int scale, std::uint64_t& n)
    {
        Parts parts;
        if (!Split(value, parts))
            return false;
        Scaled scaled;
        if (!Scale(parts, scale, scaled) || scaled.whole == ~std::uint64_t{0})
            return false;
        n = scaled.whole + (scaled.roundsUp ? 1 : 0);
        return true;
    }

    // The digits of n ending at `end`, at least `least` of them (leading zeros); their count.
    static int WriteBackwards(char* end, std::uint64_t n, int least)
    {
        static constexpr char pairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                                        "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                                        "8081828384858687888990919293949596979899";
        char* at = end;
        while (n >= 100) {
            const auto pair = static_cast<std::size_t>(n % 100) * 2;
            n /= 100;
            *--at = pairs[pair + 1];
            *--at = pairs[pair];
        }
        if (n >= 10) {
            *--at = pairs[n * 2 + 1];
            *--at = pairs[n * 2];
        } else {
            *--at = static_cast<char>('0' + n);
        }
        while (end - at < least)
            *--at = '0';
        return static_cast<int>(end - at);
    }
};

struct NumberLocale {
    char point = 0;    // 0: QLocale writes every number
    char exponent = 0; // of the 'e' form
};

const NumberLocale& ProgramNumberLocale()
{
    static const NumberLocale known = [] {
        const QLocale locale = LocalizationUtil::DefaultLocale();
        const QString point = locale.decimalPoint();
        NumberLocale made;
        if (point != QLatin1String(".") && point != QLatin1String(","))
            return made;
        const QString exponent = locale.exponential();
        if (exponent != QLatin1String("e") && exponent != QLatin1String("E"))
            return made;
        made.point = static_cast<char>(point.at(0).unicode());
        made.exponent = static_cast<char>(exponent.at(0).unicode());
        // The texts QLocale gives must be those written here, halves and carries included.
        const struct {
            double value;
            char format;
            int precision;
        } probes[] = {{-1.5e10, 'e', 1},     {1.25, 'f', 2},        {0.125, 'f', 2},   {2.5, 'f', 0},
                      {-0.0125, 'e', 8},    {1234567885.0, 'e', 8}, {9.9999999995, 'e', 8},
                      {0.0, 'e', 8},        {0.0, 'f', 3},          {123456.0, 'f', 0}, {-99.995, 'f', 2},
                      {6.02214076e-23, 'e', 8}, {1e100, 'e', 4}};
        for (const auto& probe : probes) {
            char buffer[64];
            const char* end = WriteCNumber(buffer, probe.value, probe.format == 'e', probe.precision);
            std::string text(buffer, static_cast<std::size_t>(end ? end - buffer : 0));
            std::replace(text.begin(), text.end(), '.', made.point);
            std::replace(text.begin(), text.end(), 'e', made.exponent);
            if (!end || locale.toString(probe.value, probe.format, probe.precision).toStdString() != text)
                return NumberLocale{};
        }
        return made;
    }();
    return known;
}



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
    if (decimals == 0)
        return text;
    const QString point = locale.decimalPoint();
    const qsizetype pointAt = text.indexOf(point);
    qsizetype digits = 0;
    for (qsizetype i = 0; i < (pointAt < 0 ? text.size() : pointAt); ++i)
        digits += text.at(i).isDigit() ? 1 : 0;
    return digits > std::max(1, integerDigits) ? Fixed(locale, x, decimals - 1) : text;
}

QString FourSignificant(const QLocale& locale, double x)
{
    const int d = FormatUtil::IntegerDigitCount(locale, x);
    QString text;
    if (d >= 5)
        text = RoundedInteger(locale, x, d, 4);
    // The texts of the smallest magnitudes are fixed, with "." in every locale.
    else if (x >= -0.0002 && x <= 0.0002)
        text = QStringLiteral("0.000");
    else if (x > 0.0002 && x <= 0.001)
        text = QStringLiteral("0.001");
    else if (x >= -0.001 && x < -0.0002)
        text = QStringLiteral("-0.001");
    else
        text = FixedSignificant(locale, x, d, 4);
    return FormatUtil::ExponentIfLong(text, x, 3, locale);
}

QString TenSignificant(const QLocale& locale, double x)
{
    const int d = FormatUtil::IntegerDigitCount(locale, x);
    if (d > 10)
        return RoundedInteger(locale, x, d, 10);
    // As for four digits: fixed texts with ".".
    if (x >= -2e-5 && x <= 2e-5)
        return QStringLiteral("0.00000000");
    if (x > 2e-5 && x <= 1e-4)
        return QStringLiteral("0.00010000");
    if (x >= -1e-4 && x < -2e-5)
        return QStringLiteral("-0.00010000");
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
        return FormatUtil::ExponentIfLong(Fixed(locale, x, form.decimals), x, form.exponentDigits, locale);
    }
    case 5: return Fixed(locale, x, 16);
    case 6: return Exponent(locale, x, 4);
    case 7: return Fixed(locale, x, 8);
    case 8: return Exponent(locale, x, 2);
    case 9: return Exponent(locale, x, 8);
    case 10: return TenSignificant(locale, x);
    default: return {};
    }
}

// "-0.0000" becomes "0.0000": a leading minus sign goes when no digit but zero follows it.
void DropSignOfZero(const QLocale& locale, QString& text)
{
    const QString sign = locale.negativeSign();
    if (sign.isEmpty() || !text.startsWith(sign))
        return;
    const QString zero = locale.zeroDigit();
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

constexpr FormatUtil::ValueRange DominantWavelengthRange{360.0, 699.0};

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
    return false;
}

// Digits of floor(|x|) (1 below 1), as IntegerDigitCount counts them; 0 when too long to count here.
int PlainIntegerDigits(double x)
{
    const double whole = std::floor(std::fabs(x));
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
    for (const char* c = begin + 1; c < end && *c != 'e' && *c != 'E'; ++c) {
        if (*c >= '1' && *c <= '9')
            return end;
    }
    std::copy(begin + 1, end, begin);
    return end - 1;
}

// Code 10 written as TenSignificant writes it; null where WriteNumber cannot.
char* WriteTenSignificant(char* out, double x)
{
    const int d = PlainIntegerDigits(x);
    if (d == 0)
        return nullptr;
    if (d > 10) {
        const double step = std::pow(10.0, d - 10);
        return FormatUtil::WriteNumber(out, RoundHalfAway(x / step) * step, 'f', 0);
    }
    const auto fixed = [out](const char* text) {
        const std::size_t length = std::strlen(text);
        std::memcpy(out, text, length);
        return out + length;
    };
    if (x >= -2e-5 && x <= 2e-5)
        return fixed("0.00000000");
    if (x > 2e-5 && x <= 1e-4)
        return fixed("0.00010000");
    if (x >= -1e-4 && x < -2e-5)
        return fixed("-0.00010000");
    const int decimals = std::max(0, 9 - d);
    char* end = FormatUtil::WriteNumber(out, x, 'f', decimals);
    if (!end || decimals == 0)
        return end;
    const char point = FormatUtil::NumberPoint();
    int digits = 0;
    for (const char* c = out; c < end && *c != point; ++c)
        digits += *c >= '0' && *c <= '9' ? 1 : 0;
    return digits > std::max(1, d) ? FormatUtil::WriteNumber(out, x, 'f', decimals - 1) : end;
}

QString FormatIfWithin(const App::ColorValue& pair, int formatCode, double min, double max)
{
    if (!pair.valid || !Within(pair.value, min, max))
        return InvalidText();
    return FormatUtil::FormatSignificant(pair.value, formatCode);
}

} // namespace

namespace FormatUtil {

char NumberPoint()
{
    return ProgramNumberLocale().point;
}

char* WriteNumber(char* out, double value, char format, int precision)
{
    const char point = ProgramNumberLocale().point;
    // -0 and non-finite values keep QLocale's own texts; fixed texts of large values are long.
    if (point == 0 || !std::isfinite(value) || (std::signbit(value) && value == 0.0) || precision < 0 || precision > 17)
        return nullptr;
    if (format == 'f' && std::fabs(value) >= 1e15)
        return nullptr;
    if (format != 'e' && format != 'f')
        return nullptr;
    if (char* end = format == 'e' ? ExactDigits::Exponent(out, value, precision, point, ProgramNumberLocale().exponent)
                                  : ExactDigits::Fixed(out, value, precision, point))
        return end;
    char* end = WriteCNumber(out, value, format == 'e', precision);
    if (!end)
        return nullptr;
    if (point != '.')
        std::replace(out, end, '.', point);
    if (format == 'e' && ProgramNumberLocale().exponent != 'e') {
        for (char* c = end - 1; c > out; --c) {
            if (*c == 'e') {
                *c = ProgramNumberLocale().exponent;
                break;
            }
        }
    }
    return end;
}

const std::map<int, int>& ColorValueFormatCodeTable()
{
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
    if (!std::isfinite(value))
        return InvalidText();
    QString text = TextOfCode(locale, value, formatCode);
    if (text.isEmpty())
        return InvalidText();
    DropSignOfZero(locale, text);
    return text;
}

void AppendSignificant(App::Utf8Text& out, double value, int formatCode)
{
    char* at = out.Room(64);
    char* end = nullptr;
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
    return InRange(pair, range) ? FormatSignificant(pair.value, formatCode) : InvalidText();
}

void AppendRangedText(App::Utf8Text& out, const App::ColorValue& pair, ValueRangeKind range, int formatCode)
{
    if (InRange(pair, range))
        AppendSignificant(out, pair.value, formatCode);
    else
        out.Append(QStringView(InvalidText()));
}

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
    return static_cast<int>(Fixed(locale, std::floor(std::fabs(value)), 0).size());
}

QString ExponentIfLong(const QString& text, double value, int digits, const QLocale& locale)
{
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
    const QString group = locale.groupSeparator();
    if (!group.isEmpty())
        copy.remove(group);
    const int n = std::max(0, decimals);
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
    const double integerValue = std::fabs(locale.toDouble(integerPart, &integerOk));  // "" and "-" read as 0

    const QString digitsAfter = p < copy.size() ? copy.mid(p + point.size()) : QString();
    const QString fraction = digitsAfter.left(n);
    double scaled = integerOk ? integerValue : 0.0;
    for (const QChar c : fraction)
        scaled = scaled * 10.0 + std::max(0, c.digitValue());
    if (digitsAfter.size() > n && digitsAfter.at(n).digitValue() >= 5)
        scaled += 1.0;
    double magnitude = scaled / std::pow(10.0, static_cast<double>(fraction.size()));
    if (!std::isfinite(magnitude))
        magnitude = std::fabs(RoundToDecimals(converted, n));
    const bool negative = converted < 0.0 || copy.startsWith(locale.negativeSign());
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
