/*
 * Builds the read and write requests for the ND filter data, with the form choosing the
 * parameters. A level or an item code comes first and the filter number second; the commit sends
 * its code alone.
 */
#include "plugins/common/commands/ExternalNdFilterCommands.h"

using namespace LensFilterForm;

std::string CommandNFCR::MakeCommand() const
{
    switch (m_form) {
    case kLevel:
        // Level 2, filter 1 and point 400 give "NFCR,2,1,400" before the CR, so the filter stands
        // between level and point.
        return BuildRequest("NFCR", {FormatInt(m_level), FormatInt(m_filter), FormatInt(m_point)});
    case kId:
        return BuildRequest("NFCR", {FormatInt(kIdCode), FormatInt(m_filter)});
    default:
        return BuildRequest("NFCR", {FormatInt(kDateCode), FormatInt(m_filter)});
    }
}

std::string CommandNFCS::MakeCommand() const
{
    switch (m_form) {
    case kLevel:
        return BuildRequest("NFCS", {FormatInt(m_level), FormatInt(m_filter), FormatInt(m_point),
                                     FormatFloatHex(m_value)});
    case kId:
        return BuildRequest("NFCS", {FormatInt(kIdCode), FormatInt(m_filter), m_id});
    case kDate:
        return BuildRequest("NFCS", {FormatInt(kDateCode), FormatInt(m_filter), FormatDateYmd(m_year, m_month, m_day)});
    default:
        return BuildRequest("NFCS", {FormatInt(kCommitCode)});
    }
}
