/*
 * Parses a reply by keeping its status and its text up to the first NUL or the buffer's end.
 */
#include "plugins/common/command/CommandCommon.h"

#include <cstring>

bool CommandCommon::ParseReply()
{
    const ReplyBuffer& buffer = ReplyData();
    ParseStatus(buffer, m_result.status);
    m_result.reply.assign(buffer.data(), ::strnlen(buffer.data(), buffer.size()));
    return true;
}
