/*
 * Checks the clock and calibration-date commands at the level of text: the request each one
 * builds, and the status and values it reads from a reply. Tables of cases go through shared
 * helpers, and every reply is parsed by a newly made command, so no value carries over from the
 * case before. A reply that is refused or cannot be read in full must leave the result at its
 * defaults.
 */
#include "plugins/common/commands/DateTimeCommands.h"
#include "plugins/common/support/CommandRun.h"

#include <gtest/gtest.h>

#include <span>

TEST(DateTimeCommands, RequestTexts)
{
    // Month, day and hour have one digit to show that numbers are sent without leading zeros: the
    // request holds 2024,3,5,9,30,0. The last constructor argument, when true, leaves the clock
    // out.
    const VQX::DateTime march5{2024, 3, 5, 9, 30, 0};
    const RequestCase cases[] = {
        {"read format and clock", CommandBDTR().MakeCommand(), "BDTR\r"},
        {"set format and clock", CommandBDTS(1, march5, false).MakeCommand(), "BDTS,1,2024,3,5,9,30,0\r"},
        {"set format only", CommandBDTS(1, march5, true).MakeCommand(), "BDTS,1\r"},
        {"format only ignores the clock", CommandBDTS(2, VQX::DateTime{}, true).MakeCommand(), "BDTS,2\r"},
        {"zeros are sent plain", CommandBDTS(0, VQX::DateTime{2000, 1, 1, 0, 0, 0}, false).MakeCommand(),
         "BDTS,0,2000,1,1,0,0,0\r"},
        {"factory calibration", CommandDTCR().MakeCommand(), "DTCR\r"},
        {"power on", CommandPOTR().MakeCommand(), "POTR\r"},
        {"calibration deadline", CommandPCDR().MakeCommand(), "PCDR\r"},
    };
    ExpectRequestTexts(cases);
}

TEST(DateTimeCommands, ClockReplies)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        VQX::DateTime dateTime;
        int dateFormat;
    };
    // The first status number tells the kind of outcome and the second gives the detail. OK07 is
    // accepted with warning 7 and gives {0, 7}, ER05 is a refusal and gives {1, 5}, and a reply
    // with missing or unreadable fields gives {2, 1}.
    const Case cases[] = {
        {"format and clock", "OK00,2,2024,12,31,23,59,58\r", {0, 0}, {2024, 12, 31, 23, 59, 58}, 2},
        {"warning", "OK07,0,2030,1,2,3,4,5\r", {0, 7}, {2030, 1, 2, 3, 4, 5}, 0},
        {"second missing", "OK00,2,2024,12,31,23,59\r", {2, 1}, {}, 0},
        {"status alone", "OK00\r", {2, 1}, {}, 0},
        {"a field not a number", "OK00,2,2024,XII,31,23,59,58\r", {2, 1}, {}, 0},
        {"refusal", "ER05\r", {1, 5}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandBDTR command;
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.result.dateTime, c.dateTime);
        // In the "second missing" case the format 2 is readable, but 0 is expected: fields are
        // stored together or not at all.
        EXPECT_EQ(run.result.dateFormat, c.dateFormat);
    }
}

namespace {

struct DateTimeCase {
    const char* name;
    std::string reply;
    CommandStatus status;
    VQX::DateTime dateTime;
};

// Fits any command whose result has a dateTime member. The command type cannot be deduced from the
// cases, so callers name it.
template <class Command>
void ExpectDateTimes(std::span<const DateTimeCase> cases)
{
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Command command;
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.result.dateTime, c.dateTime);
    }
}

}  // namespace

TEST(DateTimeCommands, PowerOnReplies)
{
    // The same six clock fields as in a BDTR reply, but without the format number in front.
    const DateTimeCase cases[] = {
        {"date and time", "OK00,2024,1,2,3,4,5\r", {0, 0}, {2024, 1, 2, 3, 4, 5}},
        {"second missing", "OK00,2024,1,2,3,4\r", {2, 1}, {}},
        {"refusal", "ER10\r", {1, 10}, {}},
    };
    ExpectDateTimes<CommandPOTR>(cases);
}

TEST(DateTimeCommands, FactoryCalibrationDigitStrings)
{
    // Date and time are cut at fixed positions. "20240305" splits into 2024, 03 and 05, and
    // "2024035" into 2024, 03 and 5, since the last piece may be one character short. Characters
    // past the eighth of the date or the sixth of the time are dropped. "0930" has nothing left
    // for the second, so the whole reply fails.
    const DateTimeCase cases[] = {
        {"date and time", "OK00,20240305,093000\r", {0, 0}, {2024, 3, 5, 9, 30, 0}},
        {"end of year", "OK00,20991231,235959\r", {0, 0}, {2099, 12, 31, 23, 59, 59}},
        {"seven-character date gives a one-digit day", "OK00,2024035,093000\r", {0, 0}, {2024, 3, 5, 9, 30, 0}},
        {"longer fields: extra characters ignored", "OK00,202403051,0930001\r", {0, 0}, {2024, 3, 5, 9, 30, 0}},
        {"time of four digits", "OK00,20240305,0930\r", {2, 1}, {}},
        {"date of the year only", "OK00,2024,093000\r", {2, 1}, {}},
        {"time missing", "OK00,20240305\r", {2, 1}, {}},
        {"nothing after the status", "OK00\r", {2, 1}, {}},
        {"letters in a piece", "OK00,2024MM05,093000\r", {2, 1}, {}},
        {"refusal", "ER05\r", {1, 5}, {}},
    };
    ExpectDateTimes<CommandDTCR>(cases);
}

TEST(DateTimeCommands, CalibrationDeadlineReplies)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        VQX::Date date;
        int flag;
    };
    // The flag comes before the date: "OK00,1,2025,4,1" is flag 1 and 1 April 2025. With the day
    // missing, the flag stays 0 although a 1 was sent.
    const Case cases[] = {
        {"flag set", "OK00,1,2025,4,1\r", {0, 0}, {2025, 4, 1}, 1},
        {"flag clear", "OK00,0,2025,4,1\r", {0, 0}, {2025, 4, 1}, 0},
        {"day missing", "OK00,1,2025,4\r", {2, 1}, {}, 0},
        {"refusal", "ER05\r", {1, 5}, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandPCDR command;
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.result.date, c.date);
        EXPECT_EQ(run.result.flag, c.flag);
    }
}
