#pragma once

#include "plugins/common/commands/CommandFamilies.h"
#include "plugins/common/commands/ReplyReads.h"

#include <string>

// Measurement settings whose values are a pair, a real number, or depend on a mode. Integer
// frequencies are in hundredths of a hertz.

// Speed modes without a speed value: "NORMAL", "FAST", "SUPER-FAST1", "SUPER-FAST2". The others carry
// an integration time (mode 3, microseconds) or an integration count (modes 2 and 4).
constexpr bool SpeedModeHasValue(int mode) { return mode != 0 && mode != 1 && mode != 5 && mode != 6; }
// The synchronisation mode that carries a frequency: "INT SYNC".
constexpr int kInternalSyncMode = 1;

struct BacklightReadResult {
    CommandStatus status;
    int firstValue = -1;
    int secondValue = -1;

    bool operator==(const BacklightReadResult&) const = default;
};

// Reads the display backlight pair: "BALR".
class CommandBALR : public FieldReadCommand<BacklightReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("BALR"); }

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

// Sets the display backlight pair: "BALS," first, second.
class CommandBALS : public StatusOnlyCommand {
public:
    CommandBALS(int firstValue, int secondValue) : m_first(firstValue), m_second(secondValue) {}
    std::string MakeCommand() const override;

private:
    int m_first;
    int m_second;
};

struct WhitePointReadResult {
    CommandStatus status;
    double x = -1.0;
    double y = -1.0;

    bool operator==(const WhitePointReadResult&) const = default;
};

// Reads the white point: "CWPR".
class CommandCWPR : public FieldReadCommand<WhitePointReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("CWPR"); }

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

// Sets the white point: "CWPS," x, y with six decimals each.
class CommandCWPS : public StatusOnlyCommand {
public:
    CommandCWPS(double x, double y) : m_x(x), m_y(y) {}
    std::string MakeCommand() const override;

private:
    double m_x;
    double m_y;
};

struct SyncModeReadResult {
    CommandStatus status;
    int mode = -1;
    // Hundredths of a hertz; read only in the internal synchronisation mode.
    int frequency = -1;

    bool operator==(const SyncModeReadResult&) const = default;
};

// Reads the synchronisation mode and its internal frequency: "SCMR".
class CommandSCMR : public FieldReadCommand<SyncModeReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("SCMR"); }

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

// Sets the synchronisation mode: "SCMS," mode, and the frequency only in the internal mode.
class CommandSCMS : public StatusOnlyCommand {
public:
    CommandSCMS(int mode, int frequency) : m_mode(mode), m_frequency(frequency) {}
    std::string MakeCommand() const override;

private:
    int m_mode;
    int m_frequency;
};

struct SpeedModeReadResult {
    CommandStatus status;
    int mode = -1;
    int ndMode = -1;
    // Integration time or count; read only for the modes that carry one.
    int speedValue = -1;

    bool operator==(const SpeedModeReadResult&) const = default;
};

// Reads the speed mode, its value and the built-in ND mode: "SPMR".
class CommandSPMR : public FieldReadCommand<SpeedModeReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("SPMR"); }

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

// Sets the speed mode: "SPMS," mode, [speed value,] ND mode.
class CommandSPMS : public StatusOnlyCommand {
public:
    CommandSPMS(int mode, int speedValue, int ndMode) : m_mode(mode), m_speedValue(speedValue), m_ndMode(ndMode) {}
    std::string MakeCommand() const override;

private:
    int m_mode;
    int m_speedValue;
    int m_ndMode;
};

struct VoltageReadResult {
    CommandStatus status;
    double voltage = -1.0;

    bool operator==(const VoltageReadResult&) const = default;
};

// Reads the external input voltage: "ESVR".
class CommandESVR : public FieldReadCommand<VoltageReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("ESVR"); }

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

// Sets the external input voltage: "ESVS," the voltage with one decimal, at most three characters.
class CommandESVS : public StatusOnlyCommand {
public:
    explicit CommandESVS(double voltage) : m_voltage(voltage) {}
    std::string MakeCommand() const override;

private:
    double m_voltage;
};

struct ExternalSyncReadResult {
    CommandStatus status;
    double frequencyHz = -1.0;

    bool operator==(const ExternalSyncReadResult&) const = default;
};

// Reads the measured external synchronisation frequency: "EXTR"; the reply is in hundredths of a hertz.
class CommandEXTR : public FieldReadCommand<ExternalSyncReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("EXTR"); }

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

struct SyncFrequencyMeasureResult {
    CommandStatus status;
    // First four characters of the reply, also of an error reply.
    std::string statusText;
    double frequency = -1.0;

    bool operator==(const SyncFrequencyMeasureResult&) const = default;
};

// A measurement that replies with a synchronisation frequency in hertz.
class SyncFrequencyMeasureCommand : public FieldReadCommand<SyncFrequencyMeasureResult> {
public:
    // Keeps the status text of every reply, then reads the frequency of an OK reply.
    bool ParseReply() override;

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

// Scans for the synchronisation frequency: "MLSF"; the reply may take up to 30 s.
class CommandMLSF : public SyncFrequencyMeasureCommand {
public:
    static constexpr int kReplyTimeoutMs = 30000;

    CommandMLSF() { SetTimeout(kReplyTimeoutMs); }
    std::string MakeCommand() const override { return BuildRequest("MLSF"); }
};

// Detects the vertical synchronisation near a frequency: "MVSF," the frequency with two decimals,
// at most six characters.
class CommandMVSF : public SyncFrequencyMeasureCommand {
public:
    explicit CommandMVSF(double frequency) : m_frequency(frequency) {}
    std::string MakeCommand() const override;

private:
    double m_frequency;
};
