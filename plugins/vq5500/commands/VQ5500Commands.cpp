/*
 * Adapts shared commands to one model's replies and value scale. The parsers handle the kinds of
 * reply that differ and hand the others to the base class. For percentage data numbers the target
 * commands multiply the second colour value by kPercentScale when reading and divide by it when
 * sending, so both directions must change together.
 */
#include "plugins/vq5500/commands/VQ5500Commands.h"

#include <array>
#include <utility>

namespace vq5500 {
namespace {

// Fields 1..8 as decimal integers into the first eight values of `information`; false when one is
// missing or no integer, and `information` is then left as it was.
template <std::size_t N>
bool ParseConditions(const ReplyFields& fields, std::array<int, N>& information)
{
    static_assert(N >= kConditionCount);
    std::array<int, N> values{};
    for (int i = 0; i < kConditionCount; ++i) {
        if (!FieldToInt(fields, i + 1, values[static_cast<std::size_t>(i)])) return false;
    }
    // Replaces the whole array, so entries after the eighth become 0.
    information = values;
    return true;
}

}  // namespace

bool CommandMEDR::ParseFields(const ReplyFields& fields)
{
    // Cleared first, so that a failed parse or a block without data leaves no values from an
    // earlier reply.
    m_result.colorValues.clear();
    m_result.spectralValues.clear();
    switch (Kind()) {
    case kInformation:
        return ParseConditions(fields, m_result.information);
    case kSpectrum: {
        if (!IsSpectrumBlock(Block())) return true;
        std::vector<double> values;
        values.reserve(static_cast<std::size_t>(fields.Count()));
        // Field 0 is not a spectral value; a reply of 3 fields gives 2 values.
        for (int i = 1; i < fields.Count(); ++i) {
            float value = 0.0f;
            if (!fields.ToFloatHex(i, value)) return false;
            values.push_back(value);
        }
        m_result.spectralValues = std::move(values);
        return true;
    }
    default:
        return ::CommandMEDR::ParseFields(fields);
    }
}

bool CommandSTDR::ParseFields(const ReplyFields& fields)
{
    switch (Kind()) {
    case kInformation: return ParseConditions(fields, m_result.information);
    // Unlike CommandMEDR, a block outside 1 to 4 fails, and its fields are not parsed.
    case kSpectrum: return IsSpectrumBlock(Block()) && ParseSpectrum(fields);
    default: return ::CommandSTDR::ParseFields(fields);
    }
}

bool CommandTGDR::ParseTokens(const ReplyTokens& tokens)
{
    if (!::CommandTGDR::ParseTokens(tokens)) return false;
    std::vector<double>& values = m_result.colorValues;
    // Runs after the shared parser has filled the values: a received 0.25 becomes 25.
    if (m_form == kColorData && IsPercentDataNumber(m_number) && values.size() >= 2) values[1] *= kPercentScale;
    return true;
}

namespace {

std::vector<float> ToInstrumentScale(int dataNumber, std::vector<float> values)
{
    if (IsPercentDataNumber(dataNumber) && values.size() >= 2)
        values[1] = values[1] / static_cast<float>(kPercentScale);
    return values;
}

}  // namespace

// The values are scaled before the base class receives them, so 25 is passed on as 0.25; other
// forms pass unchanged.
CommandTGDS::CommandTGDS(int form, int channel, int dataNumber, std::vector<float> values)
    : ::CommandTGDS(form, channel, dataNumber,
                    form == kColorData ? ToInstrumentScale(dataNumber, std::move(values)) : std::move(values))
{
}

}  // namespace vq5500
