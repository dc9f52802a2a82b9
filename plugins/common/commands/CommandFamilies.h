#pragma once

#include "plugins/common/command/BaseCommand.h"

#include <string>
#include <string_view>

// The four capital letters that name a command, usable as a template argument:
// IntReadCommand<"RMTR">. Anything else does not compile.
struct CommandLetters {
    consteval CommandLetters(const char (&text)[5])
    {
        for (int i = 0; i < 4; ++i) {
            if (text[i] < 'A' || text[i] > 'Z') throw "a command name is four capital letters";
            letters[i] = text[i];
        }
    }
    constexpr std::string_view View() const { return {letters, 4}; }

    char letters[4]{};
};

struct StatusOnlyResult {
    CommandStatus status;
};

// A command whose reply is the status alone (every set, delete, select and staged-write command);
// anything after the four status characters is ignored and the parse never fails.
class StatusOnlyCommand : public CommandWithResult<StatusOnlyResult> {
public:
    // Send's result for a request that is not one line: a text parameter (an ID) holding CR or
    // another control character would make the instrument read a second command.
    static constexpr int kUnsendableRequest = 217;

    int Send(std::shared_ptr<AbstractConnection> connection, std::shared_ptr<ConnectionMutex> mutex,
             std::string& sentText) override;
    bool ParseReply() override;
};

// True when `request` ends with its CR and holds no other control character.
bool IsSingleRequestLine(std::string_view request);

// Result of a read whose reply carries one integer; the value stays -1 unless an OK reply sets it.
struct IntReadResult {
    CommandStatus status;
    int value = -1;
};

// Reply handling of the single-integer reads: on OK, field 1 is read as a decimal integer; a reply
// without it, or one whose field holds no number that fits an int, is unparsable.
class IntReadCommandBase : public CommandWithResult<IntReadResult> {
public:
    bool ParseReply() override;
};

// Read family: the four letters and CR; the reply carries one integer.
template <CommandLetters Name>
class IntReadCommand final : public IntReadCommandBase {
public:
    std::string MakeCommand() const override { return BuildRequest(Name.View()); }
};

// Set family: the four letters, "," and one decimal integer, CR; the reply is the status alone.
template <CommandLetters Name>
class IntParameterCommand : public StatusOnlyCommand {
public:
    explicit IntParameterCommand(int parameter) : m_parameter(parameter) {}

    std::string MakeCommand() const override { return BuildRequest(Name.View(), {FormatInt(m_parameter)}); }
    int GetParameter() const { return m_parameter; }

private:
    int m_parameter;
};

// The four letters and CR alone; the reply is the status alone.
template <CommandLetters Name>
class PlainCommand final : public StatusOnlyCommand {
public:
    std::string MakeCommand() const override { return BuildRequest(Name.View()); }
};
