/*
 * Builds the ACCR and ACCS request lines, with the form choosing both the leading code and the
 * fields that follow it. CommandACCR::Item groups the forms exactly as MakeCommand does, so the
 * kind of item decoded matches the one requested.
 */
#include "plugins/common/commands/OptionalAccessoryCommands.h"

std::string CommandACCR::MakeCommand() const
{
    switch (m_form) {
    case kWavelength:
    case kLevel:
        return BuildRequest("ACCR", {FormatInt(m_form), FormatInt(m_channel), FormatInt(m_level), FormatInt(m_point)});
    case kId:
        return BuildRequest("ACCR", {FormatInt(kId), FormatInt(m_channel)});
    default:
        // The literal kDate is sent, not m_form, so form 7 on channel 2 requests 3 and 2.
        return BuildRequest("ACCR", {FormatInt(kDate), FormatInt(m_channel)});
    }
}

CalibrationItem CommandACCR::Item() const
{
    switch (m_form) {
    case kWavelength:
    case kLevel:
        return CalibrationItem::Value;
    case kId:
        return CalibrationItem::Id;
    default:
        return CalibrationItem::Date;
    }
}

std::string CommandACCS::MakeCommand() const
{
    switch (m_form) {
    case kWavelength:
    case kLevel:
        return BuildRequest("ACCS", {FormatInt(m_form), FormatInt(m_channel), FormatInt(m_level), FormatInt(m_point),
                                     FormatFloatHex(m_value)});
    case kId:
        return BuildRequest("ACCS", {FormatInt(kId), FormatInt(m_channel), m_id});
    case kDate:
        return BuildRequest("ACCS", {FormatInt(kDate), FormatInt(m_channel), FormatDateYmd(m_year, m_month, m_day)});
    default:
        // The commit names no channel, so the form-only constructor is enough for it.
        return BuildRequest("ACCS", {FormatInt(kCommit)});
    }
}
