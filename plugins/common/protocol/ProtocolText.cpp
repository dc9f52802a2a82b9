/*
 * Builds request lines and parameter texts, and takes replies apart into a status, fields and
 * numbers. ParseStatus reads the leading characters of a reply; ReplyFields has SplitFields cut
 * the same buffer into NUL-terminated pieces and converts single fields on demand. The split
 * overwrites the separators, so whoever needs the whole line has to take it first. Real numbers go
 * through to_chars and from_chars, which ignore the locale. No function keeps state between calls,
 * and the number parsers write their output only on success.
 */
#include "plugins/common/protocol/ProtocolText.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
// NUL counts as a separator so that a zero-filled rest of a reply buffer yields no fields.
bool IsSeparator(char c) { return c == ',' || c == ';' || c == '[' || c == ']' || c == '_' || c == '\0'; }

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

std::size_t SkipBlanks(std::string_view text, std::size_t pos = 0)
{
    while (pos < text.size() && IsBlank(text[pos])) ++pos;
    return pos;
}

// The length search stops at `capacity`, so a buffer without any NUL is still read within its
// bounds.
std::string_view TextUpToNul(const char* text, std::size_t capacity)
{
    return {text, ::strnlen(text, capacity)};
}

}  // namespace

// BuildRequest("MEDR", {"1", "0"}) gives "MEDR,1,0" and CR. Parameters are copied unescaped, so a
// comma inside one would reach the instrument as two parameters.
std::string BuildRequest(std::string_view name, std::initializer_list<std::string_view> parameters)
{
    std::string request(name);
    for (std::string_view parameter : parameters) {
        request += ',';
        request += parameter;
    }
    request += kCarriageReturn;
    return request;
}

std::string FormatInt(long long value) { return std::to_string(value); }

std::string FormatFixed(double value, int decimals)
{
    // The upper bound keeps the text within the array: sign, 309 integer digits, point and 60
    // decimals make 371 characters.
    decimals = std::clamp(decimals, 0, 60);
    // Room for the integer digits of the largest double, the point and the decimals.
    std::array<char, 400> text{};
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value,
                                      std::chars_format::fixed, decimals);
    if (result.ec != std::errc()) return {};
    return {text.data(), result.ptr};
}

std::string FormatFloatHex(float value)
{
    // Shifting the bit pattern, rather than reading its bytes from memory, gives the same order on
    // every host: 1.0f is 0x3F800000 and becomes "3F800000".
    const auto bits = std::bit_cast<std::uint32_t>(value);
    char text[9];
    std::snprintf(text, sizeof text, "%02X%02X%02X%02X", static_cast<unsigned>(bits >> 24) & 0xFFu,
                  static_cast<unsigned>(bits >> 16) & 0xFFu, static_cast<unsigned>(bits >> 8) & 0xFFu,
                  static_cast<unsigned>(bits) & 0xFFu);
    return text;
}

std::string FormatDateYmd(int year, int month, int day)
{
    char text[40];
    // The widths are minimums that pad with zeros: 2024, 3, 5 gives "20240305". The array also
    // holds three ints of the greatest length.
    std::snprintf(text, sizeof text, "%04d%02d%02d", year, month, day);
    return text;
}

// "OK00" gives kOk with code 0, "ER17" gives kRefused with code 17. The type is settled before the
// code is looked at, so a bare "OK" stays kOk but carries kUnreadableCode.
void ParseStatus(std::string_view reply, CommandStatus& status)
{
    const auto at = [&](std::size_t i) { return i < reply.size() ? reply[i] : '\0'; };
    status.type = (at(0) == 'O' && at(1) == 'K') ? CommandStatus::kOk : CommandStatus::kRefused;

    // The fourth byte is compared as a signed value, so bytes from 0x80 on pass the test.
    if (!IsDigit(at(2)) || static_cast<signed char>(at(3)) > '9') {
        status.code = CommandStatus::kUnreadableCode;
        return;
    }
    long long code = 0;
    // The digit run may be shorter or longer than two: "OK5" gives 5 and "OK012" gives 12.
    // Checking the limit after each digit also keeps the long long from overflowing.
    for (std::size_t i = 2; i < reply.size() && IsDigit(reply[i]); ++i) {
        code = code * 10 + (reply[i] - '0');
        if (code > std::numeric_limits<int>::max()) {
            status.code = CommandStatus::kUnreadableCode;
            return;
        }
    }
    status.code = static_cast<int>(code);
}

void ParseStatus(const ReplyBuffer& buffer, CommandStatus& status)
{
    ParseStatus(TextUpToNul(buffer.data(), buffer.size()), status);
}

// "OK00,12;7" and CR gives the offsets 0, 5 and 8 and returns 3. A field opens at the first
// ordinary character after a separator, so "1,,2" counts two fields and later indexes move down. A
// line without fields leaves its `lineFirstField` entry unwritten.
int SplitFields(char* buffer, int length, int lineCount, int* fieldOffsets, int fieldLimit,
                int* lineFirstField)
{
    if (buffer == nullptr || fieldOffsets == nullptr || length < 1) return 0;
    int fields = 0;
    int linesDone = 0;
    bool newField = true;
    bool newLine = true;
    for (int i = 0; i < length && fields < fieldLimit; ++i) {
        const char c = buffer[i];
        if (c == kCarriageReturn) {
            // The CR is replaced before the line count can end the loop; otherwise the last field
            // of the last line would run on past its end.
            buffer[i] = '\0';
            newField = newLine = true;
            if (++linesDone >= lineCount) break;
        } else if (IsSeparator(c)) {
            buffer[i] = '\0';
            newField = true;
        } else {
            if (newField) {
                if (newLine && lineFirstField != nullptr && linesDone < lineCount)
                    lineFirstField[linesDone] = fields;
                fieldOffsets[fields++] = i;
            }
            newField = newLine = false;
        }
    }
    // At the limit, the last field still ends where the next separator is.
    if (fields == fieldLimit && fields > 0) {
        for (int i = fieldOffsets[fields - 1]; i < length; ++i) {
            if (buffer[i] == kCarriageReturn || IsSeparator(buffer[i])) {
                buffer[i] = '\0';
                break;
            }
        }
    }
    return fields;
}

// Only a pointer to the buffer is kept, so the buffer must outlive this object and must not be
// refilled while fields are still read.
ReplyFields::ReplyFields(ReplyBuffer& buffer) : m_buffer(buffer.data())
{
    // Guarantees that a field reaching the end of the buffer is terminated, which Text() relies
    // on.
    buffer.back() = '\0';
    int lineFirstField = 0;
    m_count = SplitFields(buffer.data(), static_cast<int>(buffer.size()), 1, m_offsets.data(),
                          kReplyFieldLimit, &lineFirstField);
}

const char* ReplyFields::Text(int index) const
{
    // Unsent indexes below the limit have offset 0 from the initialiser and so lead to the same
    // place. Numeric conversion of a missing field then fails, because neither "OK00" nor "ER17"
    // starts as a number or is all hex digits.
    if (index < 0 || index >= kReplyFieldLimit) return m_buffer;
    return m_buffer + m_offsets[static_cast<std::size_t>(index)];
}

bool ReplyFields::ToInt(int index, int& value) const { return ParseIntText(Text(index), value); }

bool ReplyFields::ToDouble(int index, double& value) const { return ParseDoubleText(Text(index), value); }

bool ReplyFields::ToFloatHex(int index, float& value) const { return ParseFloatHex(Text(index), value); }

// " -12 s" gives -12 and "3.7" gives 3, as reading stops at the first character that is not a
// digit.
bool ParseIntText(std::string_view text, int& value)
{
    std::size_t pos = SkipBlanks(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos >= text.size() || !IsDigit(text[pos])) return false;

    // Magnitude limit: one more for the negative side.
    const long long limit = static_cast<long long>(std::numeric_limits<int>::max()) + (negative ? 1 : 0);
    long long magnitude = 0;
    for (; pos < text.size() && IsDigit(text[pos]); ++pos) {
        magnitude = magnitude * 10 + (text[pos] - '0');
        // Tested inside the loop so that a long digit run cannot overflow `magnitude`.
        // "-2147483648" is accepted, "2147483648" is not.
        if (magnitude > limit) return false;
    }
    value = static_cast<int>(negative ? -magnitude : magnitude);
    return true;
}

bool ParseDoubleText(std::string_view text, double& value)
{
    std::size_t pos = SkipBlanks(text);
    // from_chars does not accept a leading plus sign, so it is stepped over here.
    if (pos < text.size() && text[pos] == '+') ++pos;
    // A number must start with a digit, or a point followed by a digit, after its sign.
    std::size_t first = pos;
    if (first < text.size() && text[first] == '-') ++first;
    const bool startsWithDigit =
        first < text.size() &&
        (IsDigit(text[first]) || (text[first] == '.' && first + 1 < text.size() && IsDigit(text[first + 1])));
    // Without this test from_chars would also take "inf" and "nan" as numbers.
    if (!startsWithDigit) return false;

    double parsed = 0.0;
    const auto result = std::from_chars(text.data() + pos, text.data() + text.size(), parsed);
    if (result.ec != std::errc()) return false;
    value = parsed;
    return true;
}

// The inverse of FormatFloatHex: "3F800000" gives 1.0f. Lower-case digits and extra leading zeros
// are accepted.
bool ParseFloatHex(std::string_view text, float& value)
{
    if (text.empty()) return false;
    std::uint64_t bits = 0;
    for (const char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0) return false;
        bits = (bits << 4) | static_cast<std::uint64_t>(digit);
        // Checked per digit, so `bits` never exceeds 36 bits and the shift loses nothing.
        if (bits > 0xFFFFFFFFull) return false;
    }
    value = std::bit_cast<float>(static_cast<std::uint32_t>(bits));
    return true;
}

std::string GetStatusText(std::string_view text) { return std::string(text.substr(0, 4)); }

// `text` keeps its length: "AB", blank, CR becomes "AB" and two NULs, while "AB" is returned. A
// NUL further forward cuts the returned copy there.
std::string TrimTrailingBlanks(std::string& text)
{
    for (std::size_t i = text.size(); i > 0; --i) {
        char& c = text[i - 1];
        if (c == kCarriageReturn || IsBlank(c) || c == '\0')
            c = '\0';
        else
            break;
    }
    return std::string(TextUpToNul(text.c_str(), text.size()));
}

// "a,,b" split at "," gives "a" and "b". With no delimiters a non-empty text comes back as one
// token.
std::vector<std::string> SplitByDelimiters(std::string_view text, std::string_view delimiters)
{
    std::vector<std::string> tokens;
    std::size_t start = text.find_first_not_of(delimiters);
    while (start != std::string_view::npos) {
        const std::size_t end = text.find_first_of(delimiters, start);
        tokens.emplace_back(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
        if (end == std::string_view::npos) break;
        start = text.find_first_not_of(delimiters, end);
    }
    return tokens;
}

std::string TrimCharacters(std::string_view text, std::string_view characters)
{
    const std::size_t first = text.find_first_not_of(characters);
    if (first == std::string_view::npos) return {};
    // Cannot fail here, since `first` has already found a character to keep.
    const std::size_t last = text.find_last_not_of(characters);
    return std::string(text.substr(first, last - first + 1));
}
