#pragma once

#include "plugins/common/command/BaseCommand.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

// Reply reading shared by the commands whose replies carry more than one value.

// The reply line: the buffer up to its first NUL, and up to and including its first CR.
std::string_view ReplyLine(const ReplyBuffer& buffer);

// First four characters of the reply in `buffer` (fewer for a shorter reply).
std::string ReplyStatusText(const ReplyBuffer& buffer);

// A reply token as a hex-coded single-precision value: the line's final CR may end it, any other
// character that is not a hex digit fails it.
bool TokenToFloatHex(std::string_view token, float& value);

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

// The tokens of a calibration or target reply: the reply line cut at every comma, empty tokens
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

// A read whose values follow an OK status in the reply's tokens. An error status ends the parse
// successfully with nothing decoded.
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
