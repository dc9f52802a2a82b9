#include "plugins/common/commands/CommandFamilies.h"

#include <cstring>

bool StatusOnlyCommand::ParseReply()
{
    ParseStatus(ReplyData(), m_result.status);
    return true;
}

std::string PlainStatusOnlyCommand::MakeCommand() const { return BuildRequest(m_name); }

std::string IntegerSetCommand::MakeCommand() const { return BuildRequest(m_name, {FormatInt(m_parameter)}); }

std::string IntegerReadCommand::MakeCommand() const { return BuildRequest(m_name); }

bool IntegerReadCommand::ParseFields(const ReplyFields& fields)
{
    int value = 0;
    if (!FieldToInt(fields, 1, value)) return false;
    m_result.value = value;
    return true;
}

ReplyTokens::ReplyTokens(const ReplyBuffer& buffer)
    : m_tokens(SplitByDelimiters(std::string_view(buffer.data(), ::strnlen(buffer.data(), buffer.size())), ","))
{
}

bool ReplyTokens::ToFloatHex(int index, float& value) const
{
    return index >= 0 && index < Count() && ParseFloatHex(m_tokens[static_cast<std::size_t>(index)], value);
}

bool ReplyTokens::ToText(int index, std::string& text) const
{
    if (index < 0 || index >= Count()) return false;
    std::string token = m_tokens[static_cast<std::size_t>(index)];
    text = TrimTrailingBlanks(token);
    return true;
}

bool FieldToInt(const ReplyFields& fields, int index, int& value)
{
    return index > 0 && index < fields.Count() && fields.ToInt(index, value);
}

bool FieldToDouble(const ReplyFields& fields, int index, double& value)
{
    return index > 0 && index < fields.Count() && fields.ToDouble(index, value);
}

std::string ReplyStatusText(const ReplyBuffer& buffer)
{
    return GetStatusText(std::string_view(buffer.data(), ::strnlen(buffer.data(), buffer.size())));
}
