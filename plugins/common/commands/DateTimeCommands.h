#pragma once

#include "plugins/common/commands/CommandFamilies.h"
#include "plugins/common/commands/ReplyReads.h"
#include "plugins/vqx/VQXRecords.h"

#include <string>

// The instrument's clock, date format, factory-calibration date, power-on time and periodic
// calibration deadline. Dates and times travel as decimal integers, year first.

struct DateFormatReadResult {
    CommandStatus status;
    VQX::DateTime dateTime;
    int dateFormat = 0;

    bool operator==(const DateFormatReadResult&) const = default;
};

// Reads the date-format code and the clock: "BDTR".
class CommandBDTR : public FieldReadCommand<DateFormatReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("BDTR"); }

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

// Sets the date format and, unless `formatOnly`, the clock: "BDTS," code[, y, m, d, h, min, s].
class CommandBDTS : public StatusOnlyCommand {
public:
    CommandBDTS(int dateFormat, const VQX::DateTime& dateTime, bool formatOnly)
        : m_dateFormat(dateFormat), m_dateTime(dateTime), m_formatOnly(formatOnly)
    {
    }
    std::string MakeCommand() const override;

private:
    int m_dateFormat;
    VQX::DateTime m_dateTime;
    bool m_formatOnly;
};

struct DateTimeReadResult {
    CommandStatus status;
    VQX::DateTime dateTime;

    bool operator==(const DateTimeReadResult&) const = default;
};

// Reads the date and time of the factory calibration: "DTCR". The reply carries the date as
// yyyymmdd and the time as hhmmss digit strings.
class CommandDTCR : public FieldReadCommand<DateTimeReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("DTCR"); }
    // A date or time text too short for all its pieces is unparsable.

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

// Reads the date and time at which the instrument was switched on: "POTR".
class CommandPOTR : public FieldReadCommand<DateTimeReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("POTR"); }

protected:
    bool ParseFields(const ReplyFields& fields) override;
};

struct CalibrationDeadlineReadResult {
    CommandStatus status;
    VQX::Date date;
    int flag = 0;

    bool operator==(const CalibrationDeadlineReadResult&) const = default;
};

// Reads the periodic calibration deadline and its flag: "PCDR".
class CommandPCDR : public FieldReadCommand<CalibrationDeadlineReadResult> {
public:
    std::string MakeCommand() const override { return BuildRequest("PCDR"); }

protected:
    bool ParseFields(const ReplyFields& fields) override;
};
