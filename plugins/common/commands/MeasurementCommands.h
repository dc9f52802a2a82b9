#pragma once

#include "plugins/common/command/BaseCommand.h"
#include "plugins/common/commands/ReplyReads.h"

#include <array>
#include <string>
#include <vector>

// Commands of a measurement: start or cancel it, read its data, the dark measurement and the
// preliminary measurement. An error reply parses successfully with every value left at zero.

struct MeasResult {
    CommandStatus status;
    // First four characters of the reply, "OK00" form.
    std::string statusText;
    // Seconds the measurement takes, from the start reply.
    int measurementTime = 0;
};

// "MEAS," mode: 1 starts a measurement, 0 cancels the running one. The instrument answers a start
// twice: at once with the measuring time, and again when the measurement ends.
class CommandMEAS final : public CommandWithResult<MeasResult> {
public:
    static constexpr int kCancel = 0;
    static constexpr int kStart = 1;
    // Reply time-out of a poll for the completion reply.
    static constexpr int kPollTimeoutMs = 100;

    explicit CommandMEAS(int mode) : m_mode(mode) {}

    std::string MakeCommand() const override;
    bool ParseReply() override;
    int GetMode() const { return m_mode; }

private:
    int m_mode;
};

// Number of integers in the measurement-information readout.
constexpr int kMeasurementInfoCount = 19;

struct MedrResult {
    CommandStatus status;
    std::vector<double> colorValues;
    std::vector<double> spectralValues;
    std::array<int, kMeasurementInfoCount> information{};
};

// "MEDR," kind, format, block: reads the data of the last measurement.
//   kind 0 (format 0, block 1): the 19 integers of the measurement information;
//   kind 1 (format 1, block 0): the spectrum, one 8-hex-digit value per nanometre;
//   kind 2 (format 1, block n): one block of colour values.
class CommandMEDR : public FieldReadCommand<MedrResult> {
public:
    static constexpr int kInformation = 0;
    static constexpr int kSpectrum = 1;
    static constexpr int kColor = 2;
    // Receive's result for a spectrum with a value that is not eight digits long, and for any reply
    // with code 2 that cannot be parsed: the read is worth retrying.
    static constexpr int kRetryableReply = 2;

    CommandMEDR(int kind, int format, int block) : m_kind(kind), m_format(format), m_block(block) {}

    std::string MakeCommand() const override;

protected:
    bool ParseFields(const ReplyFields& fields) override;
    int UnparsableReplyCode() const override;

    int Kind() const { return m_kind; }
    int Block() const { return m_block; }

private:
    int m_kind;
    int m_format;
    int m_block;
};

struct DmesResult {
    CommandStatus status;
    int measurementTime = 0;
};

// "DMES": starts a dark measurement; answered at once with its duration and again when it ends.
class CommandDMES final : public FieldReadCommand<DmesResult> {
public:
    static constexpr int kPollTimeoutMs = CommandMEAS::kPollTimeoutMs;

    std::string MakeCommand() const override;

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

struct DmdrResult {
    CommandStatus status;
    // Values 1 to 7 of the reply.
    std::array<int, 7> values{};
    // Value 8, a real with an optional sign.
    double realValue = 0.0;
};

// "DMDR": reads the result of the last dark measurement.
class CommandDMDR final : public FieldReadCommand<DmdrResult> {
public:
    std::string MakeCommand() const override;

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

struct PmesResult {
    CommandStatus status;
    int value1 = 0;
    int value2 = 0;
};

// "PMES," first, second: runs a preliminary measurement; the reply carries two integers.
class CommandPMES final : public FieldReadCommand<PmesResult> {
public:
    CommandPMES(int first, int second) : m_first(first), m_second(second) {}

    std::string MakeCommand() const override;

protected:
    bool ParseFields(const ReplyFields& fields) override;

private:
    int m_first;
    int m_second;
};
