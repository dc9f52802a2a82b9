/*
 * Decodes the reply of a calibration read into the one result field that the derived command's
 * Item selects. An error status counts as a parsed reply, so the instrument's own code reaches the
 * caller.
 */
#include "plugins/common/commands/CalibrationRead.h"
#include "plugins/common/commands/ReplyReads.h"

#include <vector>

bool CalibrationReadCommand::ParseReply()
{
    ParseStatus(ReplyData(), m_result.status);
    if (!m_result.status.IsOk()) return true;

    std::vector<std::string> tokens = SplitByDelimiters(ReplyLine(ReplyData()), ",");
    if (tokens.size() < 2) return false;
    std::string& token = tokens[1];
    switch (Item()) {
    case CalibrationItem::Value:
        return TokenToFloatHex(token, m_result.value);
    case CalibrationItem::Id:
        m_result.id = TrimTrailingBlanks(token);
        return true;
    case CalibrationItem::Date: {
        int year = 0, month = 0, day = 0;
        if (!ParseDateYmd(token, year, month, day)) return false;
        m_result.year = year;
        m_result.month = month;
        m_result.day = day;
        return true;
    }
    }
    return false;
}

bool ParseDateYmd(std::string_view text, int& year, int& month, int& day)
{
    // Seven characters are enough because the last substr returns whatever is left: "2024031"
    // gives day 1.
    if (text.size() < 7) return false;
    int y = 0, m = 0, d = 0;
    if (!ParseIntText(text.substr(0, 4), y) || !ParseIntText(text.substr(4, 2), m) ||
        !ParseIntText(text.substr(6, 2), d))
        return false;
    // The outputs are assigned only after all three pieces have converted, so a failure leaves
    // them untouched.
    year = y;
    month = m;
    day = d;
    return true;
}
