/*
 * Builds the read and write requests for the close-up lens data, with the form choosing the
 * parameters. The first parameter is either a level (0 to 2) or an item code (3 to 5), so the two
 * ranges must not overlap.
 */
#include "plugins/common/commands/CloseupLensCommands.h"

using namespace LensFilterForm;

std::string CommandALFR::MakeCommand() const
{
    switch (m_form) {
    case kLevel:
        return BuildRequest("ALFR", {FormatInt(m_level), FormatInt(m_point)});
    case kId:
        return BuildRequest("ALFR", {FormatInt(kIdCode)});
    default:
        return BuildRequest("ALFR", {FormatInt(kDateCode)});
    }
}

std::string CommandALFS::MakeCommand() const
{
    switch (m_form) {
    case kLevel:
        return BuildRequest("ALFS", {FormatInt(m_level), FormatInt(m_point), FormatFloatHex(m_value)});
    case kId:
        // The ID "A1" gives "ALFS,4,A1" before the CR.
        return BuildRequest("ALFS", {FormatInt(kIdCode), m_id});
    case kDate:
        return BuildRequest("ALFS", {FormatInt(kDateCode), FormatDateYmd(m_year, m_month, m_day)});
    default:
        return BuildRequest("ALFS", {FormatInt(kCommitCode)});
    }
}
