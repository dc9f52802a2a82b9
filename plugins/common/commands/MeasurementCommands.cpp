/*
 * Builds the measurement requests and decodes their replies into times, stored data, and dark and
 * preliminary results. CommandMEDR chooses its decoder by kind and uses the status code in its
 * result to pass a retry hint from ParseFields to UnparsableReplyCode.
 */
#include "plugins/common/commands/MeasurementCommands.h"

#include <algorithm>
#include <string_view>

namespace {

// Length of the hex text of one spectral value.
constexpr std::size_t kSpectralFieldLength = 8;

}  // namespace

std::string CommandMEAS::MakeCommand() const { return BuildRequest("MEAS", {FormatInt(m_mode)}); }

bool CommandMEAS::ParseReply()
{
    ReplyBuffer& buffer = ReplyData();
    ParseStatus(buffer, m_result.status);
    m_result.statusText = ReplyStatusText(buffer);
    // A cancel needs only the status, so further fields are not examined.
    if (m_mode == kCancel) return true;
    if (m_mode != kStart) return false;

    // The time is read whatever the status; a refusal carries no second field.
    const ReplyFields fields(buffer);
    if (fields.Count() < 2) return true;
    return fields.ToInt(1, m_result.measurementTime);
}

std::string CommandMEDR::MakeCommand() const
{
    return BuildRequest("MEDR", {FormatInt(m_kind), FormatInt(m_format), FormatInt(m_block)});
}

bool CommandMEDR::ParseFields(const ReplyFields& fields)
{
    // A retried read starts from nothing.
    m_result.colorValues.clear();
    m_result.spectralValues.clear();

    switch (m_kind) {
    case kInformation: {
        // Integer i comes from field i + 1. The values are collected locally, so one that is
        // missing or malformed leaves the stored information as it was.
        std::array<int, kMeasurementInfoCount> values{};
        for (int i = 0; i < kMeasurementInfoCount; ++i) {
            if (!FieldToInt(fields, i + 1, values[static_cast<std::size_t>(i)])) return false;
        }
        m_result.information = values;
        return true;
    }
    case kSpectrum:
        for (int i = 1; i < fields.Count(); ++i) {
            const std::string_view text = fields.Text(i);
            if (text.size() != kSpectralFieldLength) {
                m_result.spectralValues.clear();
                // Replaces the parsed status code so that UnparsableReplyCode reports a retryable
                // read. A seven-character value ends here with code 2, while an eight-character
                // value that does not decode fails below and leaves the code alone.
                m_result.status.code = kRetryableReply;
                return false;
            }
            float value = 0.0f;
            if (!ParseFloatHex(text, value)) {
                m_result.spectralValues.clear();
                return false;
            }
            m_result.spectralValues.push_back(value);
        }
        return true;
    case kColor:
        for (int i = 1; i < fields.Count(); ++i) {
            float value = 0.0f;
            if (!fields.ToFloatHex(i, value)) {
                // Values decoded before the bad one are dropped, so a failed read never leaves a
                // partial block.
                m_result.colorValues.clear();
                return false;
            }
            m_result.colorValues.push_back(value);
        }
        return true;
    default:
        return true;
    }
}

int CommandMEDR::UnparsableReplyCode() const
{
    // Depends on the code that the failed parse left in the result, so it has meaning only after
    // ParseReply has run.
    return m_result.status.code == kRetryableReply ? kRetryableReply : BaseCommand::UnparsableReplyCode();
}

std::string CommandDMES::MakeCommand() const { return BuildRequest("DMES"); }

bool CommandDMES::ParseFields(const ReplyFields& fields)
{
    // A reply without a time field still parses and leaves the time unchanged.
    return fields.Count() < 2 || fields.ToInt(1, m_result.measurementTime);
}

std::string CommandDMDR::MakeCommand() const { return BuildRequest("DMDR"); }

bool CommandDMDR::ParseFields(const ReplyFields& fields)
{
    std::array<int, 7> values{};
    if (!FieldToInt(fields, 1, values[0])) return false;
    // A reply with a single value is accepted and sets just the first element.
    if (fields.Count() < 3) {
        m_result.values[0] = values[0];
        return true;
    }
    // Fields count from 1 and the array from 0, so field 7 goes to values[6]. The result is
    // written only after field 8 has been read too, so a failure on the way changes nothing in it.
    for (int i = 2; i <= 7; ++i) {
        if (!FieldToInt(fields, i, values[static_cast<std::size_t>(i - 1)])) return false;
    }
    // Field 8 may begin with its sign; a value without one is positive.
    double real = 0.0;
    if (!FieldToDouble(fields, 8, real)) return false;
    m_result.values = values;
    m_result.realValue = real;
    return true;
}

std::string CommandPMES::MakeCommand() const
{
    return BuildRequest("PMES", {FormatInt(m_first), FormatInt(m_second)});
}

bool CommandPMES::ParseFields(const ReplyFields& fields)
{
    return ReadIntFields<2>(fields, {1, 2}, {&m_result.value1, &m_result.value2});
}
