/*
 * Checks outgoing status-only requests and parses the replies of the simple command families. A
 * request that is not a single line is refused before the connection is used. An error status
 * still parses successfully, and an integer is looked for only on OK.
 */
#include "plugins/common/commands/CommandFamilies.h"

#include <utility>

int StatusOnlyCommand::Send(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
                            std::string& sentText)
{
    if (!IsSingleRequestLine(MakeCommand())) return kUnsendableRequest;
    return BaseCommand::Send(std::move(connection), std::move(mutex), sentText);
}

bool StatusOnlyCommand::ParseReply()
{
    ParseStatus(ReplyData(), m_result.status);
    return true;
}

bool IsSingleRequestLine(std::string_view request)
{
    if (request.empty() || request.back() != kCarriageReturn) return false;
    request.remove_suffix(1);
    for (const char c : request) {
        // Without the cast, bytes from 0x80 up would be negative where char is signed and would be
        // refused as control characters.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) return false;
    }
    return true;
}

bool IntReadCommandBase::ParseReply()
{
    ParseStatus(ReplyData(), m_result.status);
    if (!m_result.status.IsOk()) return true;
    const ReplyFields fields(ReplyData());
    if (fields.Count() < 2) return false;
    int value = 0;
    if (!fields.ToInt(1, value)) return false;
    m_result.value = value;
    return true;
}
