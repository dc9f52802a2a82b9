#include "common/FormatUtil.h"

#include "common/LocalizationUtil.h"

#include <QLocale>
#include <QString>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <system_error>

// The numbers of the list exports, written without a QLocale or a QString as the program's
// locale writes them.

namespace {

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

} // namespace FormatUtil
