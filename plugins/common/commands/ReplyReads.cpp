/*
 * Cuts a raw reply buffer into a status text, a line and comma-separated tokens, and checks every
 * index before converting. ReplyTokens owns copies of its tokens, so they outlive the buffer.
 */
#include "plugins/common/commands/ReplyReads.h"

#include <cstring>

std::string_view ReplyLine(const ReplyBuffer& buffer)
{
    // The length is bounded by the buffer size, so a completely filled buffer without a NUL is not
    // overrun.
    std::string_view text(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
    const std::size_t end = text.find(kCarriageReturn);
    return end == std::string_view::npos ? text : text.substr(0, end + 1);
}

std::string ReplyStatusText(const ReplyBuffer& buffer)
{
    return GetStatusText(std::string_view(buffer.data(), ::strnlen(buffer.data(), buffer.size())));
}

bool FieldToInt(const ReplyFields& fields, int index, int& value)
{
    // Index 0 holds the status and is refused here, whereas the token lookups accept it.
    return index > 0 && index < fields.Count() && fields.ToInt(index, value);
}

bool FieldToDouble(const ReplyFields& fields, int index, double& value)
{
    return index > 0 && index < fields.Count() && fields.ToDouble(index, value);
}

ReplyTokens::ReplyTokens(const ReplyBuffer& buffer) : m_tokens(SplitByDelimiters(ReplyLine(buffer), ",")) {}

bool TokenToFloatHex(std::string_view token, float& value)
{
    // The empty check must come first, because back() on an empty view is undefined.
    if (!token.empty() && token.back() == kCarriageReturn) token.remove_suffix(1);
    return ParseFloatHex(token, value);
}

bool ReplyTokens::ToFloatHex(int index, float& value) const
{
    return index >= 0 && index < Count() && TokenToFloatHex(m_tokens[static_cast<std::size_t>(index)], value);
}

bool ReplyTokens::ToText(int index, std::string& text) const
{
    if (index < 0 || index >= Count()) return false;
    std::string token = m_tokens[static_cast<std::size_t>(index)];
    text = TrimTrailingBlanks(token);
    return true;
}
