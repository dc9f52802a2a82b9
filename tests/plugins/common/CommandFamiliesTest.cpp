/*
 * Runs the command classes through RunCommand with canned replies and checks the text sent, the
 * status, the parsed value and the read time-out. Commands that change something share one way of
 * parsing, so a single table of replies holds for all of them, while the channel reads take one
 * integer more. The last tests cover each command's own time-out with its factor, and IDs that
 * must be stopped before anything is sent.
 */
#include "plugins/common/commands/DateTimeCommands.h"
#include "plugins/common/commands/SettingValueCommands.h"
#include "plugins/common/commands/StoredDataCommands.h"
#include "plugins/common/commands/TargetCommands.h"
#include "plugins/common/commands/UserCalibrationCommands.h"
#include "plugins/common/support/CommandRun.h"

#include <gtest/gtest.h>

namespace {

// Takes the command by value so that a temporary can be passed, and hands RunCommand a named
// object. Each call works on its own copy, so no state passes from one reply to the next.
template <class Command>
CommandStatus StatusOf(Command command, const std::string& reply)
{
    return RunCommand(command, reply).status;
}

}  // namespace

// Every set, delete, select and stage command reads the status alone and never fails to parse.
TEST(StatusOnlyCommands, ReadTheStatusAndNothingElse)
{
    struct Case {
        std::string reply;
        CommandStatus status;
    };
    // Text after the status is ignored, so "OK00,garbage,,;" is still {0, 0}. Code 99 replaces
    // digits that cannot be read: "OKAB" keeps type 0 because of its OK, while a lone CR has none
    // and becomes type 1.
    const Case cases[] = {
        {"OK00\r", {0, 0}},
        {"OK07\r", {0, 7}},
        {"ER05\r", {1, 5}},
        {"ER20\r", {1, 20}},
        {"OK00,garbage,,;\r", {0, 0}},
        {"OKAB\r", {0, 99}},
        {"\r", {1, 99}},
    };
    const VQX::DateTime noon{2024, 3, 5, 12, 0, 0};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        EXPECT_EQ(StatusOf(CommandUCCD(1), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandUCCS(1), c.reply), c.status);
        // UCPS is built in two forms, with four arguments and with one, and both must parse alike.
        EXPECT_EQ(StatusOf(CommandUCPS(1, 1, 0, 1.0f), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandUCPS(3), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandTGAD(), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandTGDD(2), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandTGSL(2), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandTGDS(2, 1, std::string("ID")), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandSTAD(), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandSTDD(12), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandSTDS(12), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandBDTS(1, noon, false), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandBALS(1, 0), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandCWPS(0.3127, 0.329), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandSCMS(1, 6000), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandSPMS(3, 100000, 0), c.reply), c.status);
        EXPECT_EQ(StatusOf(CommandESVS(3.1), c.reply), c.status);
    }
}

// The channel selections of user calibration and target data are single-integer reads.
TEST(ChannelSelectionReads, OneIntegerAfterTheStatus)
{
    struct Case {
        std::string reply;
        CommandStatus status;
        int channel;
    };
    // The value stays at -1 after a refusal or a missing field, so neither can be mistaken for
    // channel 0, which is a valid answer.
    const Case cases[] = {
        {"OK00,20\r", {0, 0}, 20},
        {"OK00,0\r", {0, 0}, 0},
        {"ER10\r", {1, 10}, -1},
        {"OK00\r", {2, 1}, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandUCCR user;
        const auto userRun = RunCommand(user, c.reply);
        EXPECT_EQ(userRun.sent, "UCCR\r");
        EXPECT_EQ(userRun.status, c.status);
        EXPECT_EQ(userRun.result.value, c.channel);

        CommandTGSR target;
        const auto targetRun = RunCommand(target, c.reply);
        EXPECT_EQ(targetRun.sent, "TGSR\r");
        EXPECT_EQ(targetRun.status, c.status);
        EXPECT_EQ(targetRun.result.value, c.channel);
    }
}

TEST(DataCommandTimeouts, TenSecondsExceptTheFrequencyScan)
{
    struct Case {
        const char* name;
        int timeoutMs;
        int slowTimeoutMs;  // at time-out factor 2
    };
    // Only the time-out of the run is used, so one reply serves all commands, whether or not it
    // parses for them.
    auto timeoutOf = [](auto command, int factor) { return RunCommand(command, "OK00,1\r", factor).timeoutMs; };
    const Case cases[] = {
        {"UCPR", timeoutOf(CommandUCPR(1, 1, 0), 1), timeoutOf(CommandUCPR(1, 1, 0), 2)},
        {"TGDR", timeoutOf(CommandTGDR(1, 1, 1), 1), timeoutOf(CommandTGDR(1, 1, 1), 2)},
        {"STDR", timeoutOf(CommandSTDR(1, 1, 1, 0), 1), timeoutOf(CommandSTDR(1, 1, 1, 0), 2)},
        {"BDTR", timeoutOf(CommandBDTR(), 1), timeoutOf(CommandBDTR(), 2)},
        {"MVSF", timeoutOf(CommandMVSF(60.0), 1), timeoutOf(CommandMVSF(60.0), 2)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.timeoutMs, 10000);
        EXPECT_EQ(c.slowTimeoutMs, 20000);
    }
    // The scan's own time-out is 30000 ms, and the factor applies to it as to the others: 30000 *
    // 2 = 60000.
    EXPECT_EQ(timeoutOf(CommandMLSF(), 1), 30000);
    EXPECT_EQ(timeoutOf(CommandMLSF(), 2), 60000);
}

// An ID holding a line end would reach the instrument as two commands: it is not sent.
TEST(DataCommandIds, AnIdThatIsNotOneLineIsNotSent)
{
    // The third ID needs the explicit length 4, since a plain C string would end at the zero byte.
    // Its literal is split because "\01" would be read as a single octal escape.
    const std::string ids[] = {"CH\r1", "CH\n1", std::string("CH\0" "1", 4)};
    for (const auto& id : ids) {
        CommandUCPS user(2, 1, id);
        const auto userRun = RunCommand(user, "OK00\r");
        // A good reply is on offer, so the failure can only come from the test of the request
        // itself.
        EXPECT_EQ(userRun.status, (CommandStatus{2, StatusOnlyCommand::kUnsendableRequest}));
        EXPECT_EQ(userRun.sent, "");

        CommandTGDS target(2, 1, id);
        const auto targetRun = RunCommand(target, "OK00\r");
        EXPECT_EQ(targetRun.status, (CommandStatus{2, StatusOnlyCommand::kUnsendableRequest}));
        EXPECT_EQ(targetRun.sent, "");
    }
}
