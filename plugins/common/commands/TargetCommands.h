#pragma once

#include "plugins/common/commands/CommandFamilies.h"
#include "plugins/common/commands/ReplyReads.h"

#include <string>
#include <vector>

// Target channels: each holds colour values under data numbers, a spectrum of 401 points and an ID
// text; one channel is selected. Target writes take effect without a commit.

// Data number of the colour values of one kind (0..6) and observer (0 or 1); kinds 5 and 6 share
// one number between both observers. Measured colour data use the same numbering.
constexpr int ColorDataNumber(int kind, int observer)
{
    return (kind == 5 || kind == 6) ? kind + 95 : observer * 10 + 1 + kind;
}

using CommandTGAD = PlainCommand<"TGAD">;         // deletes the target data of every channel
using CommandTGDD = IntParameterCommand<"TGDD">;  // deletes the target data of a channel
using CommandTGSL = IntParameterCommand<"TGSL">;  // selects a target channel
using CommandTGSR = IntReadCommand<"TGSR">;       // reads the selected target channel

struct TargetReadResult {
    CommandStatus status;
    std::vector<double> colorValues;
    std::vector<double> spectrumValues;
    std::string id;

    bool operator==(const TargetReadResult&) const = default;
};

// Reads one piece of target data. Forms: 1 one block (1..4) of the spectrum, 2 the colour values of
// a data number, any other the ID.
class CommandTGDR : public TokenReadCommand<TargetReadResult> {
public:
    static constexpr int kSpectrumBlock = 1;
    static constexpr int kColorData = 2;
    static constexpr int kId = 3;

    CommandTGDR(int form, int channel) : m_form(form), m_channel(channel) {}
    // `number`: the spectrum block for form 1, the data number for form 2.
    CommandTGDR(int form, int channel, int number) : m_form(form), m_channel(channel), m_number(number) {}

    std::string MakeCommand() const override;

protected:
    // Every token after the status must decode; none at all gives an empty list. An ID reply
    // without the ID is unparsable.
    bool ParseTokens(const ReplyTokens& tokens) override;

private:
    int m_form;
    int m_channel;
    int m_number = 0;
};

// Writes one piece of target data. Forms: 0 one spectrum point, 1 the colour values of a data
// number, any other the ID.
class CommandTGDS : public StatusOnlyCommand {
public:
    static constexpr int kSpectrumPoint = 0;
    static constexpr int kColorData = 1;
    static constexpr int kId = 2;

    CommandTGDS(int form, int channel, int point, float value)
        : m_form(form), m_channel(channel), m_point(point), m_value(value)
    {
    }
    CommandTGDS(int form, int channel, int dataNumber, std::vector<float> values)
        : m_form(form), m_channel(channel), m_dataNumber(dataNumber), m_values(std::move(values))
    {
    }
    // The ID is sent unchanged.
    CommandTGDS(int form, int channel, std::string id) : m_form(form), m_channel(channel), m_id(std::move(id)) {}

    std::string MakeCommand() const override;

private:
    int m_form;
    int m_channel;
    int m_point = 0;
    float m_value = 0.0f;
    int m_dataNumber = 0;
    std::vector<float> m_values;
    std::string m_id;
};
