#pragma once

#include "plugins/common/commands/CommandFamilies.h"
#include "plugins/common/commands/ReplyReads.h"

#include <array>
#include <string>
#include <vector>

// Measurements stored on the instrument under data numbers.

using CommandSTAD = PlainCommand<"STAD">;         // deletes all stored measurements
using CommandSTDD = IntParameterCommand<"STDD">;  // deletes the measurement under a data number
using CommandSTDS = IntParameterCommand<"STDS">;  // stores the last measurement under a data number

struct StoredDataReadResult {
    static constexpr std::size_t kInformationCount = 19;

    CommandStatus status;
    // First four characters of the reply, also of an error reply.
    std::string statusText;
    // Colour block: values 1 to 11 and the integer between values 8 and 9.
    std::array<double, 11> colorValues{};
    int colorInteger = 0;
    // Spectrum block.
    std::vector<float> spectrum;
    // Information block: the measurement-condition integers kept with the measurement.
    std::array<int, kInformationCount> information{};

    bool operator==(const StoredDataReadResult&) const = default;
};

// Reads one stored measurement: "STDR," number, kind, format, block.
class CommandSTDR : public FieldReadCommand<StoredDataReadResult> {
public:
    static constexpr int kInformation = 0;
    static constexpr int kSpectrum = 1;
    static constexpr int kColor = 2;
    // Spectrum format: decimal text; any other format is hex-coded single precision.
    static constexpr int kDecimalFormat = 0;
    static constexpr int kLastBlock = 4;

    CommandSTDR(int dataNumber, int kind, int format, int block)
        : m_dataNumber(dataNumber), m_kind(kind), m_format(format), m_block(block)
    {
    }

    std::string MakeCommand() const override;
    // Keeps the status text of every reply. A missing or unconvertible number, or a spectrum block
    // outside 0..4, is unparsable; a kind other than 0..2 reads the status only.
    bool ParseReply() override;

protected:
    bool ParseFields(const ReplyFields& fields) override;
    // Appends every field from 1 on to the spectrum, decimal or hex-coded as the format says.
    bool ParseSpectrum(const ReplyFields& fields);

    int Kind() const { return m_kind; }
    int Block() const { return m_block; }

private:
    bool ParseInformation(const ReplyFields& fields);
    bool ParseColor(const ReplyFields& fields);

    int m_dataNumber;
    int m_kind;
    int m_format;
    int m_block;
};
