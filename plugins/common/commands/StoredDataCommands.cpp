/*
 * Requests one part of a stored measurement and decodes the reply according to the kind requested.
 * ParseReply keeps the status text, the base class checks the status, and ParseFields then picks
 * the parser for an OK reply. Each parser fills locals and touches m_result only after every field
 * has converted.
 */
#include "plugins/common/commands/StoredDataCommands.h"

#include <cmath>
#include <limits>

std::string CommandSTDR::MakeCommand() const
{
    return BuildRequest("STDR", {FormatInt(m_dataNumber), FormatInt(m_kind), FormatInt(m_format), FormatInt(m_block)});
}

bool CommandSTDR::ParseReply()
{
    m_result.statusText = ReplyStatusText(ReplyData());
    return FieldReadCommand::ParseReply();
}

bool CommandSTDR::ParseFields(const ReplyFields& fields)
{
    switch (m_kind) {
    case kInformation: return ParseInformation(fields);
    // The block range is tested only here, when the reply is parsed; MakeCommand sends any block
    // number.
    case kSpectrum: return m_block >= 0 && m_block <= kLastBlock && ParseSpectrum(fields);
    case kColor: return ParseColor(fields);
    default: return true;
    }
}

bool CommandSTDR::ParseInformation(const ReplyFields& fields)
{
    std::array<int, StoredDataReadResult::kInformationCount> information{};
    for (std::size_t i = 0; i < information.size(); ++i) {
        // Field 0 is the status, so the 19 integers come from fields 1 to 19.
        if (!FieldToInt(fields, static_cast<int>(i) + 1, information[i])) return false;
    }
    m_result.information = information;
    return true;
}

bool CommandSTDR::ParseSpectrum(const ReplyFields& fields)
{
    std::vector<float> spectrum;
    spectrum.reserve(static_cast<std::size_t>(fields.Count()));
    for (int i = 1; i < fields.Count(); ++i) {
        float value = 0.0f;
        if (m_format == kDecimalFormat) {
            double decimal = 0.0;
            if (!fields.ToDouble(i, decimal)) return false;
            // A value beyond single precision does not fit the target.
            if (std::fabs(decimal) > std::numeric_limits<float>::max()) return false;
            value = static_cast<float>(decimal);
        } else if (!fields.ToFloatHex(i, value)) {
            return false;
        }
        spectrum.push_back(value);
    }
    // Appending lets successive parses into the same result build up one spectrum, so blocks must
    // be parsed in ascending order.
    m_result.spectrum.insert(m_result.spectrum.end(), spectrum.begin(), spectrum.end());
    return true;
}

bool CommandSTDR::ParseColor(const ReplyFields& fields)
{
    // Reply field of each colour value, in the order of the values.
    static constexpr std::array<int, 11> kFieldOfValue{3, 4, 5, 2, 6, 7, 8, 9, 11, 12, 13};
    // The table skips field 10 for this integer. Together they use fields 2 to 13 once each; field
    // 1 is not read, and the fourth value comes from field 2.
    constexpr int kFieldOfInteger = 10;

    std::array<double, 11> values{};
    for (std::size_t i = 0; i < values.size(); ++i) {
        if (!FieldToDouble(fields, kFieldOfValue[i], values[i])) return false;
    }
    int integer = 0;
    if (!FieldToInt(fields, kFieldOfInteger, integer)) return false;
    m_result.colorValues = values;
    m_result.colorInteger = integer;
    return true;
}
