/*
 * Builds the target requests and decodes target replies, where numbers travel as hex-coded single
 * precision and the ID as text. Form numbers are not shared: form 1 is the spectrum for TGDR but
 * colour values for TGDS.
 */
#include "plugins/common/commands/TargetCommands.h"

std::string CommandTGDR::MakeCommand() const
{
    const std::string channel = FormatInt(m_channel);
    if (m_form == kSpectrumBlock) return BuildRequest("TGDR", {channel, "1", "1", FormatInt(m_number)});
    if (m_form == kColorData) return BuildRequest("TGDR", {channel, "2", "1", FormatInt(m_number)});
    return BuildRequest("TGDR", {channel, "3"});
}

bool CommandTGDR::ParseTokens(const ReplyTokens& tokens)
{
    if (m_form != kSpectrumBlock && m_form != kColorData) return tokens.ToText(1, m_result.id);

    std::vector<double> values;
    values.reserve(static_cast<std::size_t>(tokens.Count()));
    for (int i = 1; i < tokens.Count(); ++i) {
        float value = 0.0f;
        if (!tokens.ToFloatHex(i, value)) return false;
        values.push_back(value);
    }
    std::vector<double>& target = m_form == kSpectrumBlock ? m_result.spectrumValues : m_result.colorValues;
    // Reached only when all tokens decoded, so a bad token adds nothing; repeated parses extend
    // the list.
    target.insert(target.end(), values.begin(), values.end());
    return true;
}

std::string CommandTGDS::MakeCommand() const
{
    const std::string channel = FormatInt(m_channel);
    if (m_form == kSpectrumPoint)
        return BuildRequest("TGDS", {"1", "0", channel, FormatInt(m_point), FormatFloatHex(m_value)});
    if (m_form == kColorData) {
        std::string request = "TGDS,1,1," + channel + ',' + FormatInt(m_dataNumber);
        // Each value takes a comma and eight hex digits, plus one final CR: three values reserve
        // 28 more characters.
        request.reserve(request.size() + m_values.size() * 9 + 1);
        for (float value : m_values) {
            request += ',';
            request += FormatFloatHex(value);
        }
        return request + kCarriageReturn;
    }
    return BuildRequest("TGDS", {"0", "3", channel, m_id});
}
