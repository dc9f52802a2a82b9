#include "plugins/common/commands/IdentificationCommands.h"

#include <string_view>
#include <vector>

namespace {

// Text of field `index`; empty when the reply did not send that field.
std::string_view FieldText(const ReplyFields& fields, int index)
{
    return index < fields.Count() ? std::string_view(fields.Text(index)) : std::string_view();
}

}  // namespace

std::string CommandIDDR::MakeCommand() const { return BuildRequest("IDDR"); }

bool CommandIDDR::ParseFields(const ReplyFields& fields)
{
    int variationCode = 0;
    if (!FieldToInt(fields, 2, variationCode)) return false;
    m_result.modelName = TrimCharacters(FieldText(fields, 1), " ");
    m_result.variationCode = variationCode;
    m_result.serialNumber = TrimCharacters(FieldText(fields, 3), " ");
    return true;
}

std::string CommandVERR::MakeCommand() const { return BuildRequest("VERR"); }

bool CommandVERR::ParseFields(const ReplyFields& fields)
{
    m_result.firmwareVersion = FieldText(fields, 1);
    return true;
}

std::string CommandCTNR::MakeCommand() const { return BuildRequest("CTNR"); }

bool CommandCTNR::ParseReply()
{
    const ReplyBuffer& buffer = ReplyData();
    ParseStatus(buffer, m_result.status);
    if (!m_result.status.IsOk()) return true;
    // Without the line's CR, so that a custom number at the end of the line does not carry it.
    std::string_view line = ReplyLine(buffer);
    if (!line.empty() && line.back() == kCarriageReturn) line.remove_suffix(1);
    const std::vector<std::string> items = SplitByDelimiters(line, ",");
    m_result.customNumber = items.size() > 1 ? items[1] : std::string();
    return true;
}
