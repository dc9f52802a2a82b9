/*
 * Feeds one arbitrary byte string to the reply parsers in several forms: a view of exact length, a
 * zero-terminated fixed-size buffer, and a writable exact-size copy for the field splitter. No
 * result is compared with an expected one. A run can fail only through a crash, a hang or a
 * sanitizer report.
 */
#include "FuzzEntries.h"

#include "plugins/common/commands/ReplyReads.h"
#include "plugins/common/protocol/ProtocolText.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// Keeps the optimiser from dropping conversions whose results are unused.
volatile int g_sink = 0;

ReplyBuffer BufferOf(std::string_view text)
{
    ReplyBuffer buffer{};
    // At most size - 1 bytes go into the zeroed buffer, so a terminating zero remains however long
    // the input is.
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
    return buffer;
}

}  // namespace

int FuzzEntry::ProtocolReply(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    CommandStatus status;
    ParseStatus(text, status);
    ReplyBuffer buffer = BufferOf(text);
    ParseStatus(buffer, status);
    g_sink = status.type + status.code;

    // The split with the caller's own limits, on an exact-size copy so that a read past the input
    // shows under AddressSanitizer.
    if (size > 0) {
        // The first and last bytes pick 1 to 4 lines and 1 to 16 fields, the capacities of the
        // arrays below; a first byte of 6 gives 1 + 6 % 4 = 3 lines.
        const int lineCount = 1 + data[0] % 4;
        const int fieldLimit = 1 + data[size - 1] % 16;
        std::string copy(text);
        int offsets[16];
        int lineFirst[4];
        const int fields = SplitFields(copy.data(), static_cast<int>(copy.size()), lineCount, offsets, fieldLimit,
                                       lineFirst);
        g_sink = fields;
    }

    const ReplyFields fields(buffer);
    // Goes one index past the last field to reach the out-of-range answers.
    for (int i = 0; i <= fields.Count() && i < kReplyFieldLimit + 1; ++i) {
        int intValue = 0;
        double doubleValue = 0.0;
        float floatValue = 0.0f;
        g_sink = fields.ToInt(i, intValue) + fields.ToDouble(i, doubleValue) + fields.ToFloatHex(i, floatValue);
        g_sink = static_cast<int>(std::strlen(fields.Text(i)));
        FieldToInt(fields, i, intValue);
        FieldToDouble(fields, i, doubleValue);
    }

    // A second copy, so the token reader sees the input whatever the calls above did to the first
    // buffer.
    const ReplyBuffer fresh = BufferOf(text);
    const ReplyTokens tokens(fresh);
    for (int i = 0; i <= tokens.Count(); ++i) {
        float value = 0.0f;
        std::string token;
        g_sink = tokens.ToFloatHex(i, value) + tokens.ToText(i, token);
    }
    g_sink = static_cast<int>(ReplyLine(fresh).size() + ReplyStatusText(fresh).size());

    int intValue = 0;
    double doubleValue = 0.0;
    float floatValue = 0.0f;
    g_sink = ParseIntText(text, intValue) + ParseDoubleText(text, doubleValue) + ParseFloatHex(text, floatValue);
    g_sink = static_cast<int>(GetStatusText(text).size());
    std::string trimmed(text);
    g_sink = static_cast<int>(TrimTrailingBlanks(trimmed).size());
    g_sink = static_cast<int>(SplitByDelimiters(text, ",;").size());
    g_sink = static_cast<int>(TrimCharacters(text, " \r\n").size());
    return 0;
}
