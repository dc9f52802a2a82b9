#pragma once

#include "plugins/common/protocol/CommandStatus.h"

#include <array>
#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// Text helpers of the instrument's line protocol: requests are four capital letters, comma-separated
// parameters and CR; replies are two status letters, a two-digit code and comma-separated values, CR.

constexpr std::size_t kReplyBufferSize = 3616;
// One reply as the transport delivers it; the last byte always stays NUL.
using ReplyBuffer = std::array<char, kReplyBufferSize>;

constexpr char kCarriageReturn = '\r';
// Field limit of a reply split.
constexpr int kReplyFieldLimit = 600;

// Request line: the command name, each parameter after a comma, then CR.
std::string BuildRequest(std::string_view name, std::initializer_list<std::string_view> parameters = {});

// Parameter texts.
std::string FormatInt(long long value);
// Fixed-point text with `decimals` digits after the point, as printf's "%.Nf" in the C locale
// (the program's locale never changes the decimal point on the wire).
std::string FormatFixed(double value, int decimals = 6);
// Eight upper-case hex digits of the single-precision bit pattern, most significant byte first.
std::string FormatFloatHex(float value);
// Year as four digits, month and day as two digits each, without separators.
std::string FormatDateYmd(int year, int month, int day);

// Status of a reply from its first four characters. Never reads past the end of `reply`.
void ParseStatus(std::string_view reply, CommandStatus& status);
// Overload for a NUL-terminated reply buffer.
void ParseStatus(const ReplyBuffer& buffer, CommandStatus& status);

// Splits `buffer` in place: separators (',' ';' '[' ']' '_'), NUL and CR become NUL. Records the offset
// of each non-empty field in `fieldOffsets` (room for `fieldLimit`) and, when `lineFirstField` is given,
// the index of each line's first field (room for `lineCount`). Stops after `lineCount` CRs, after
// `length` bytes or at `fieldLimit` fields. Returns the number of fields.
int SplitFields(char* buffer, int length, int lineCount, int* fieldOffsets, int fieldLimit,
                int* lineFirstField);

// The fields of the first reply line in a reply buffer. The split writes NUL bytes into the buffer.
class ReplyFields {
public:
    explicit ReplyFields(ReplyBuffer& buffer);

    int Count() const { return m_count; }
    // Text of field `index`; a field that the reply did not send reads as field 0, the status text.
    const char* Text(int index) const;

    // Conversions of a field; false when the text holds no number or the value does not fit.
    bool ToInt(int index, int& value) const;
    bool ToDouble(int index, double& value) const;
    bool ToFloatHex(int index, float& value) const;

private:
    const char* m_buffer;
    std::array<int, kReplyFieldLimit> m_offsets{};
    int m_count = 0;
};

// Number conversions of reply texts: leading blanks and a sign are accepted, trailing characters are
// ignored; false when no digit is found or the value is out of range.
bool ParseIntText(std::string_view text, int& value);
bool ParseDoubleText(std::string_view text, double& value);
// The text read as an unsigned hex number is the bit pattern of the result; false when it is empty,
// holds any character that is not a hex digit (blanks and line ends included) or does not fit 32 bits.
bool ParseFloatHex(std::string_view text, float& value);

// First four characters (fewer for a shorter text), for example "OK00".
std::string GetStatusText(std::string_view text);
// Overwrites trailing CR and blank characters of `text` with NUL; returns `text` up to its first NUL.
std::string TrimTrailingBlanks(std::string& text);
// Non-empty tokens between any of the `delimiters`, in order.
std::vector<std::string> SplitByDelimiters(std::string_view text, std::string_view delimiters);
// The part from the first to the last character not in `characters`; empty when all are in it.
std::string TrimCharacters(std::string_view text, std::string_view characters);
