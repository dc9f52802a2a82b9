#pragma once

#include "plugins/common/command/BaseCommand.h"

#include <string>

struct CommandCommonResult {
    CommandStatus status;
    std::string reply;
};

// A command whose request text the caller supplies; the reply is kept whole.
class CommandCommon : public CommandWithResult<CommandCommonResult> {
public:
    explicit CommandCommon(std::string text) : m_text(std::move(text)) {}

    // The text with one CR appended.
    std::string MakeCommand() const override { return m_text + kCarriageReturn; }
    bool ParseReply() override;

private:
    std::string m_text;
};
