#pragma once

#include "plugins/common/commands/CommandFamilies.h"
#include "plugins/common/commands/MeasurementCommands.h"
#include "plugins/common/commands/StoredDataCommands.h"
#include "plugins/common/commands/TargetCommands.h"

#include <string>
#include <vector>

// The VQ-5500's variants of the shared commands: the same requests, the model's replies. Every
// other command of the model is the shared class itself.
namespace vq5500 {

// Measurement conditions that the model reports, in reply order.
inline constexpr int kConditionCount = 8;
// Blocks of a spectrum read (MEDR, STDR).
inline constexpr int kFirstSpectrumBlock = 1;
inline constexpr int kLastSpectrumBlock = 4;

constexpr bool IsSpectrumBlock(int block) { return block >= kFirstSpectrumBlock && block <= kLastSpectrumBlock; }

// Data numbers of the colour values whose second value the instrument keeps as a fraction while the
// program handles a percentage (colour space 4, both observers).
constexpr bool IsPercentDataNumber(int dataNumber)
{
    return dataNumber == ColorDataNumber(4, 0) || dataNumber == ColorDataNumber(4, 1);
}
inline constexpr double kPercentScale = 100.0;

// "MEDR," kind, format, block. Kind 0: the eight condition integers into the first eight
// information values; kind 1: the hex values of one block 1..4 of the spectrum (another block
// reads nothing and succeeds); kind 2: as shared. A hex value may have any number of digits.
class CommandMEDR final : public ::CommandMEDR {
public:
    using ::CommandMEDR::CommandMEDR;

protected:
    bool ParseFields(const ReplyFields& fields) override;
    int UnparsableReplyCode() const override { return BaseCommand::UnparsableReplyCode(); }
};

// "STDR," number, kind, format, block. Kind 0: the eight condition integers into the first eight
// information values; kind 1: one block 1..4 of the spectrum (another block is unparsable).
class CommandSTDR final : public ::CommandSTDR {
public:
    using ::CommandSTDR::CommandSTDR;

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

// "TGDR": as shared; the second colour value of a percentage data number is scaled to percent.
class CommandTGDR final : public ::CommandTGDR {
public:
    CommandTGDR(int form, int channel) : ::CommandTGDR(form, channel), m_form(form) {}
    CommandTGDR(int form, int channel, int number) : ::CommandTGDR(form, channel, number), m_form(form), m_number(number)
    {
    }

protected:
    bool ParseTokens(const ReplyTokens& tokens) override;

private:
    int m_form;
    int m_number = 0;
};

// "TGDS": as shared; the second colour value of a percentage data number is sent as a fraction.
class CommandTGDS final : public ::CommandTGDS {
public:
    using ::CommandTGDS::CommandTGDS;
    CommandTGDS(int form, int channel, int dataNumber, std::vector<float> values);
};

// "STAD": deletes every stored measurement; the instrument takes up to 20 s to answer.
class CommandSTAD final : public StatusOnlyCommand {
public:
    static constexpr int kReplyTimeoutMs = 20000;

    CommandSTAD() { SetTimeout(kReplyTimeoutMs); }

    std::string MakeCommand() const override { return BuildRequest("STAD"); }
};

}  // namespace vq5500
