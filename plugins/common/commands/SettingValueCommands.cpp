/*
 * Builds requests and decodes replies for settings that take a pair, a real number or a
 * mode-dependent list. FieldReadCommand has already accepted the status when a ParseFields runs.
 * Readers of several values convert into locals first, so a failed parse leaves the result's
 * values untouched. Where the layout depends on the mode, reader and writer share one test and
 * must change together.
 */
#include "plugins/common/commands/SettingValueCommands.h"

namespace {

// A fixed-point text cut to the field width that the instrument reads.
std::string FixedField(double value, int decimals, std::size_t width)
{
    std::string text = FormatFixed(value, decimals);
    // The cut drops characters without rounding: 12.5 at width 3 becomes "12.". A whole part
    // longer than the width would lose digits and change the magnitude.
    if (text.size() > width) text.resize(width);
    return text;
}

}  // namespace

bool CommandBALR::ParseFields(const ReplyFields& fields)
{
    return ReadIntFields<2>(fields, {1, 2}, {&m_result.firstValue, &m_result.secondValue});
}

std::string CommandBALS::MakeCommand() const { return BuildRequest("BALS", {FormatInt(m_first), FormatInt(m_second)}); }

bool CommandCWPR::ParseFields(const ReplyFields& fields)
{
    double x = 0.0;
    double y = 0.0;
    if (!FieldToDouble(fields, 1, x) || !FieldToDouble(fields, 2, y)) return false;
    m_result.x = x;
    m_result.y = y;
    return true;
}

std::string CommandCWPS::MakeCommand() const { return BuildRequest("CWPS", {FormatFixed(m_x, 6), FormatFixed(m_y, 6)}); }

bool CommandSCMR::ParseFields(const ReplyFields& fields)
{
    int mode = 0;
    if (!FieldToInt(fields, 1, mode)) return false;
    int frequency = -1;
    // Other modes keep -1 and do not fail when the frequency field is absent.
    if (mode == kInternalSyncMode && !FieldToInt(fields, 2, frequency)) return false;
    m_result.mode = mode;
    m_result.frequency = frequency;
    return true;
}

std::string CommandSCMS::MakeCommand() const
{
    if (m_mode == kInternalSyncMode) return BuildRequest("SCMS", {FormatInt(m_mode), FormatInt(m_frequency)});
    return BuildRequest("SCMS", {FormatInt(m_mode)});
}

bool CommandSPMR::ParseFields(const ReplyFields& fields)
{
    int mode = 0;
    if (!FieldToInt(fields, 1, mode)) return false;
    int speedValue = -1;
    int ndMode = -1;
    // The ND mode moves with the layout: mode 3 has its speed value in field 2 and ND in field 3,
    // while mode 0 has ND in field 2.
    const bool read = SpeedModeHasValue(mode) ? ReadIntFields<2>(fields, {2, 3}, {&speedValue, &ndMode})
                                              : FieldToInt(fields, 2, ndMode);
    if (!read) return false;
    m_result.mode = mode;
    m_result.speedValue = speedValue;
    m_result.ndMode = ndMode;
    return true;
}

std::string CommandSPMS::MakeCommand() const
{
    // For modes 0, 1, 5 and 6 m_speedValue is ignored.
    if (SpeedModeHasValue(m_mode))
        return BuildRequest("SPMS", {FormatInt(m_mode), FormatInt(m_speedValue), FormatInt(m_ndMode)});
    return BuildRequest("SPMS", {FormatInt(m_mode), FormatInt(m_ndMode)});
}

bool CommandESVR::ParseFields(const ReplyFields& fields)
{
    return FieldToDouble(fields, 1, m_result.voltage);
}

std::string CommandESVS::MakeCommand() const { return BuildRequest("ESVS", {FixedField(m_voltage, 1, 3)}); }

bool CommandEXTR::ParseFields(const ReplyFields& fields)
{
    int hundredths = 0;
    if (!FieldToInt(fields, 1, hundredths)) return false;
    // The double divisor keeps the fraction, so 5994 becomes 59.94.
    m_result.frequencyHz = hundredths / 100.0;
    return true;
}

bool SyncFrequencyMeasureCommand::ParseReply()
{
    // Saved first because the base parse returns early on an error status, before ParseFields is
    // reached.
    m_result.statusText = ReplyStatusText(ReplyData());
    return FieldReadCommand::ParseReply();
}

bool SyncFrequencyMeasureCommand::ParseFields(const ReplyFields& fields)
{
    // Already in hertz, so unlike EXTR there is no scaling.
    return FieldToDouble(fields, 1, m_result.frequency);
}

std::string CommandMVSF::MakeCommand() const { return BuildRequest("MVSF", {FixedField(m_frequency, 2, 6)}); }
