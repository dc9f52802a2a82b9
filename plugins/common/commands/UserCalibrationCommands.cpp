/*
 * Turns one item of a user calibration channel into a UCPR read request or a UCPS write request,
 * and decodes the UCPR reply. The kind given to a UCPR object decides both which arguments it
 * sends and which reply tokens it reads, so request and parse have to branch on it alike.
 */
#include "plugins/common/commands/UserCalibrationCommands.h"

namespace {

constexpr float kNotRead = -1.0f;

}  // namespace

std::string CommandUCPR::MakeCommand() const
{
    if (m_kind == kId) return BuildRequest("UCPR", {FormatInt(m_kind), FormatInt(m_channel)});
    return BuildRequest("UCPR", {FormatInt(m_kind), FormatInt(m_channel), FormatInt(m_point)});
}

bool CommandUCPR::ParseTokens(const ReplyTokens& tokens)
{
    switch (m_kind) {
    case kId:
        return tokens.ToText(1, m_result.id);
    case kSpectral: {
        float first = 0.0f;
        float second = 0.0f;
        // Both values go into locals first, so a reply with a bad second value leaves m_result
        // untouched.
        if (!tokens.ToFloatHex(1, first) || !tokens.ToFloatHex(2, second)) return false;
        m_result.firstSpectralValue = first;
        m_result.secondSpectralValue = second;
        m_result.value = kNotRead;
        return true;
    }
    default: {
        float value = 0.0f;
        if (!tokens.ToFloatHex(1, value)) return false;
        m_result.value = value;
        m_result.firstSpectralValue = kNotRead;
        m_result.secondSpectralValue = kNotRead;
        return true;
    }
    }
}

std::string CommandUCPS::MakeCommand() const
{
    const std::string channel = FormatInt(m_channel);
    const std::string point = FormatInt(m_point);
    if (m_form == kWavelength || (m_form == kLevelOrSpectral && !m_isPair))
        return BuildRequest("UCPS", {FormatInt(m_form), channel, point, FormatFloatHex(m_value)});
    // Form 1 has two layouts; m_isPair, set by the pair constructor, picks the one with five
    // arguments here.
    if (m_form == kLevelOrSpectral)
        return BuildRequest("UCPS", {"1", channel, point, FormatFloatHex(m_first), FormatFloatHex(m_second)});
    if (m_form == kId) return BuildRequest("UCPS", {"2", channel, m_id});
    return BuildRequest("UCPS", {"3"});
}
