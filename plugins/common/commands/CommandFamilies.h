#pragma once

#include "plugins/common/command/BaseCommand.h"

#include <array>
#include <string>
#include <vector>

// Record of a command whose reply is the status alone.
struct StatusOnlyResult {
    CommandStatus status;

    bool operator==(const StatusOnlyResult&) const = default;
};

// Reply handling of every set, delete and select command: the status is read, nothing else; the
// parse never fails.
class StatusOnlyCommand : public CommandWithResult<StatusOnlyResult> {
public:
    bool ParseReply() override;
};

// A status-only command without parameters: the four letters and CR.
class PlainStatusOnlyCommand : public StatusOnlyCommand {
public:
    explicit PlainStatusOnlyCommand(const char* name) : m_name(name) {}
    std::string MakeCommand() const override;

private:
    const char* m_name;
};

// A status-only command with one integer parameter: the four letters, ",", the decimal value, CR.
class IntegerSetCommand : public StatusOnlyCommand {
public:
    IntegerSetCommand(const char* name, int parameter) : m_name(name), m_parameter(parameter) {}
    std::string MakeCommand() const override;

    int GetParameter() const { return m_parameter; }

private:
    const char* m_name;
    int m_parameter;
};

// Record of a setting read: the status and one integer, -1 until an OK reply sets it.
struct IntegerReadResult {
    CommandStatus status;
    int value = -1;

    bool operator==(const IntegerReadResult&) const = default;
};

// A read whose values follow an OK status in the reply's fields. An error status ends the parse
// successfully with the values at their initial values.
template <class Result>
class FieldReadCommand : public CommandWithResult<Result> {
public:
    bool ParseReply() override
    {
        ParseStatus(this->ReplyData(), this->m_result.status);
        if (!this->m_result.status.IsOk()) return true;
        return ParseFields(ReplyFields(this->ReplyData()));
    }

protected:
    // Reads the values of an OK reply; false when the reply is unparsable.
    virtual bool ParseFields(const ReplyFields& fields) = 0;
};

// A read of one integer setting: the four letters and CR; after an OK status, reply field 1 is the
// value. A reply without a readable integer there is unparsable.
class IntegerReadCommand : public FieldReadCommand<IntegerReadResult> {
public:
    explicit IntegerReadCommand(const char* name) : m_name(name) {}
    std::string MakeCommand() const override;

protected:
    bool ParseFields(const ReplyFields& fields) override;

private:
    const char* m_name;
};

// The tokens of a calibration or target reply: the reply text cut at every comma, empty tokens
// dropped. The final CR stays inside the last token.
class ReplyTokens {
public:
    explicit ReplyTokens(const ReplyBuffer& buffer);

    int Count() const { return static_cast<int>(m_tokens.size()); }
    // Token `index` (0 is the status) as a hex-coded single-precision value; false when the reply has
    // no such token or it does not decode.
    bool ToFloatHex(int index, float& value) const;
    // Token `index` without its trailing CR and blanks; false when the reply has no such token.
    bool ToText(int index, std::string& text) const;

private:
    std::vector<std::string> m_tokens;
};

// Conversions of reply field `index` that fail when the reply did not send that field.
bool FieldToInt(const ReplyFields& fields, int index, int& value);
bool FieldToDouble(const ReplyFields& fields, int index, double& value);

// Converts the reply fields `indices` (in order) into `targets`; false at the first field that is
// missing or not an integer. The targets are written only when every field converted.
template <std::size_t N>
bool ReadIntFields(const ReplyFields& fields, const std::array<int, N>& indices, const std::array<int*, N>& targets)
{
    std::array<int, N> values{};
    for (std::size_t i = 0; i < N; ++i) {
        if (!FieldToInt(fields, indices[i], values[i])) return false;
    }
    for (std::size_t i = 0; i < N; ++i) *targets[i] = values[i];
    return true;
}

// First four characters of the reply in `buffer` (fewer for a shorter reply).
std::string ReplyStatusText(const ReplyBuffer& buffer);

// A calibration or target read whose values follow an OK status in the reply's tokens. An error
// status ends the parse successfully with nothing decoded.
template <class Result>
class TokenReadCommand : public CommandWithResult<Result> {
public:
    bool ParseReply() override
    {
        ParseStatus(this->ReplyData(), this->m_result.status);
        if (!this->m_result.status.IsOk()) return true;
        return ParseTokens(ReplyTokens(this->ReplyData()));
    }

protected:
    // Decodes the tokens of an OK reply; false when a token the read needs is missing or bad.
    virtual bool ParseTokens(const ReplyTokens& tokens) = 0;
};
