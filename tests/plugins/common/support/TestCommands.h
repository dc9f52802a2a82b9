#pragma once

#include "plugins/common/command/BaseCommand.h"
#include "plugins/common/protocol/ProtocolText.h"

struct NumberResult {
    CommandStatus status;
    int value = 0;
};

// A command that reads one integer from reply field 1, the way the command classes do: either after
// testing the field count (a missing value stays 0) or without it (a missing value fails the parse).
class ReadNumberCommand : public CommandWithResult<NumberResult> {
public:
    enum class Missing { KeepInitial, FailParse };

    explicit ReadNumberCommand(Missing missing = Missing::FailParse) : m_missing(missing) {}

    std::string MakeCommand() const override { return BuildRequest("NUMR", {"1"}); }

    bool ParseReply() override
    {
        ParseStatus(ReplyData(), m_result.status);
        if (!m_result.status.IsOk()) return true;
        const ReplyFields fields(ReplyData());
        if (m_missing == Missing::KeepInitial && fields.Count() < 2) return true;
        return fields.ToInt(1, m_result.value);
    }

private:
    Missing m_missing;
};
