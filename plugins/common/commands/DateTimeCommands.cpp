/*
 * Formats the clock-setting request and decodes the date and time replies. Replies made of
 * separate integers are matched to record members by field position, while DTCR cuts two digit
 * strings into pieces.
 */
#include "plugins/common/commands/DateTimeCommands.h"
#include "plugins/common/commands/CalibrationRead.h"

#include <string_view>

namespace {

// The characters [start, start + length) of a time text, fewer where the text ends inside; false when
// the piece starts at or beyond the text's end or holds no leading number.
bool ReadPiece(std::string_view field, std::size_t start, std::size_t length, int& value)
{
    // substr throws when the start lies beyond the end of the text, so a short text must be caught
    // here.
    if (start >= field.size()) return false;
    return ParseIntText(field.substr(start, length), value);
}

}  // namespace

bool CommandBDTR::ParseFields(const ReplyFields& fields)
{
    VQX::DateTime& t = m_result.dateTime;
    // The two lists pair up by position: field 1 is the format code, so the year comes from field
    // 2.
    return ReadIntFields<7>(fields, {1, 2, 3, 4, 5, 6, 7},
                            {&m_result.dateFormat, &t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second});
}

std::string CommandBDTS::MakeCommand() const
{
    if (m_formatOnly) return BuildRequest("BDTS", {FormatInt(m_dateFormat)});
    const VQX::DateTime& t = m_dateTime;
    return BuildRequest("BDTS", {FormatInt(m_dateFormat), FormatInt(t.year), FormatInt(t.month), FormatInt(t.day),
                                 FormatInt(t.hour), FormatInt(t.minute), FormatInt(t.second)});
}

bool CommandDTCR::ParseFields(const ReplyFields& fields)
{
    if (fields.Count() < 3) return false;
    const std::string_view date(fields.Text(1));
    const std::string_view time(fields.Text(2));
    VQX::DateTime t;
    // A time of "093005" gives 9, 30 and 5, while "0930" fails because no character is left at
    // position 4 for the seconds. The local record keeps a partly read time out of the result.
    if (!ParseDateYmd(date, t.year, t.month, t.day) || !ReadPiece(time, 0, 2, t.hour) ||
        !ReadPiece(time, 2, 2, t.minute) || !ReadPiece(time, 4, 2, t.second))
        return false;
    m_result.dateTime = t;
    return true;
}

bool CommandPOTR::ParseFields(const ReplyFields& fields)
{
    VQX::DateTime& t = m_result.dateTime;
    return ReadIntFields<6>(fields, {1, 2, 3, 4, 5, 6}, {&t.year, &t.month, &t.day, &t.hour, &t.minute, &t.second});
}

bool CommandPCDR::ParseFields(const ReplyFields& fields)
{
    VQX::Date& d = m_result.date;
    // The flag comes first in this reply, which moves the date to fields 2 to 4.
    return ReadIntFields<4>(fields, {1, 2, 3, 4}, {&m_result.flag, &d.year, &d.month, &d.day});
}
