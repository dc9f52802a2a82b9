/*
 * Covers the commands that read or write one integer setting or start an action. Request texts are
 * compared directly, without a connection. Replies run through a CommandRig, whose fake connection
 * hands out prepared text and records read time-outs, and whose executor returns the status and
 * keeps the log. In a status, type 0 is an accepted command, type 1 a refusal and type 2 an
 * accepted read whose value could not be parsed.
 */
#include "plugins/common/commands/SettingCommands.h"
#include "plugins/common/support/CommandRig.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

struct RequestCase {
    std::string sent;
    std::string expected;
};

// Needs no trace text, because a failed comparison prints both requests and these name the
// command.
void ExpectRequests(const std::vector<RequestCase>& cases)
{
    for (const auto& c : cases) EXPECT_EQ(c.sent, c.expected);
}

}  // namespace

TEST(SettingCommandRequests, ReadsAreTheFourLettersAndCarriageReturn)
{
    ExpectRequests({
        {CommandBPSR().MakeCommand(), "BPSR\r"}, {CommandCMFR().MakeCommand(), "CMFR\r"},
        {CommandCSMR().MakeCommand(), "CSMR\r"}, {CommandDBLR().MakeCommand(), "DBLR\r"},
        {CommandDFMR().MakeCommand(), "DFMR\r"}, {CommandDIMR().MakeCommand(), "DIMR\r"},
        {CommandFSMR().MakeCommand(), "FSMR\r"}, {CommandLNSR().MakeCommand(), "LNSR\r"},
        {CommandLUUR().MakeCommand(), "LUUR\r"}, {CommandMVOR().MakeCommand(), "MVOR\r"},
        {CommandNDFR().MakeCommand(), "NDFR\r"}, {CommandOBSR().MakeCommand(), "OBSR\r"},
        {CommandPCRR().MakeCommand(), "PCRR\r"}, {CommandRMDR().MakeCommand(), "RMDR\r"},
        {CommandRMTR().MakeCommand(), "RMTR\r"}, {CommandRPSR().MakeCommand(), "RPSR\r"},
        {CommandSLMR().MakeCommand(), "SLMR\r"}, {CommandSTSR().MakeCommand(), "STSR\r"},
        {CommandVSNR().MakeCommand(), "VSNR\r"}, {CommandMKPR().MakeCommand(), "MKPR\r"},
        {CommandRSSR().MakeCommand(), "RSSR\r"},
    });
}

// The number goes out in plain decimal behind a comma, without a range check: the mode value -1 is
// sent as "CSMS,-1". The smallest int is written as -2147483647 - 1 because 2147483648 itself does
// not fit an int.
TEST(SettingCommandRequests, WritesCarryOneDecimalParameter)
{
    ExpectRequests({
        {CommandBPSS(921600).MakeCommand(), "BPSS,921600\r"}, {CommandBPSS(600).MakeCommand(), "BPSS,600\r"},
        {CommandCMFS(1).MakeCommand(), "CMFS,1\r"},           {CommandCSMS(5).MakeCommand(), "CSMS,5\r"},
        {CommandDBLS(0).MakeCommand(), "DBLS,0\r"},           {CommandDFMS(1).MakeCommand(), "DFMS,1\r"},
        {CommandDIMS(1).MakeCommand(), "DIMS,1\r"},           {CommandFSMS(1).MakeCommand(), "FSMS,1\r"},
        {CommandLNSS(1).MakeCommand(), "LNSS,1\r"},           {CommandLUUS(0).MakeCommand(), "LUUS,0\r"},
        {CommandMVOS(1).MakeCommand(), "MVOS,1\r"},           {CommandNDFS(2).MakeCommand(), "NDFS,2\r"},
        {CommandOBSS(1).MakeCommand(), "OBSS,1\r"},           {CommandPCRS(1).MakeCommand(), "PCRS,1\r"},
        {CommandRMDS(0).MakeCommand(), "RMDS,0\r"},           {CommandRMTS(1).MakeCommand(), "RMTS,1\r"},
        {CommandRMTS(0).MakeCommand(), "RMTS,0\r"},           {CommandRPSS(1).MakeCommand(), "RPSS,1\r"},
        {CommandSLMS(2).MakeCommand(), "SLMS,2\r"},           {CommandSTSS(2).MakeCommand(), "STSS,2\r"},
        {CommandVSNS(1).MakeCommand(), "VSNS,1\r"},           {CommandMSWE(1).MakeCommand(), "MSWE,1\r"},
        {CommandBTIS(0).MakeCommand(), "BTIS,0\r"},           {CommandINIT(2).MakeCommand(), "INIT,2\r"},
        // Unchecked values go out as they are: a sign, no leading zeros, the int limits.
        {CommandCSMS(-1).MakeCommand(), "CSMS,-1\r"},
        {CommandINIT(-2147483647 - 1).MakeCommand(), "INIT,-2147483648\r"},
        {CommandBPSS(2147483647).MakeCommand(), "BPSS,2147483647\r"},
    });
}

// One read command stands for the shared parsing. An unread value stays -1, but "OK00,-1" also
// delivers a true -1, so only the status tells the two apart. In "OK1,6" the comma ends the code
// after one digit, giving code 1 and value 6.
TEST(SettingCommandReplies, AReadTakesTheIntegerAfterTheStatus)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        int value;
    };
    const Case cases[] = {
        {"plain", "OK00,3\r", {0, 0}, 3},
        {"warning code still reads the value", "OK07,3\r", {0, 7}, 3},
        {"refusal leaves the value unset", "ER10\r", {1, 10}, -1},
        {"refusal with a value does not read it", "ER10,4\r", {1, 10}, -1},
        {"garbled status is a refusal", "XX\r", {1, 99}, -1},
        {"leading blank skipped, trailing letters ignored", "OK00, 12ab\r", {0, 0}, 12},
        {"negative", "OK00,-1\r", {0, 0}, -1},
        {"largest int", "OK00,2147483647\r", {0, 0}, 2147483647},
        {"empty field vanishes", "OK00,,7\r", {0, 0}, 7},
        {"other separators", "OK00;4\r", {0, 0}, 4},
        {"further values ignored", "OK00,921600,1,2\r", {0, 0}, 921600},
        {"reply without CR", "OK00,5", {0, 0}, 5},
        {"reply code of any length", "OK1,6\r", {0, 1}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new rig per row keeps replies and log entries of one case out of the next.
        CommandRig rig;
        CommandCSMR command;
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        // The status is delivered twice, as the executor's return value and inside the result
        // record, and both must agree.
        EXPECT_EQ(outcome.result.status, c.status);
        EXPECT_EQ(outcome.result.value, c.value);
    }
}

TEST(SettingCommandReplies, AnOkReadWithoutAReadableIntegerIsUnparsable)
{
    // In these rows the field after the status is missing or does not convert. "OK00 5" is a
    // single field because a blank does not separate, and "OK00\r,5\r" ends at its first carriage
    // return. A missing field reads as the status text, which has no leading digit and so fails as
    // well.
    const char* replies[] = {
        "OK00\r",              // the status alone
        "OK00,\r",             // an empty value
        "OK00,,\r",            // only empty values
        "OK00,x1\r",           // no digit first
        "OK00,-\r",            // a sign alone
        "OK00,2147483648\r",   // above the int range
        "OK00,-2147483649\r",  // below it
        "OK00 5\r",            // no separator before the value
        "OK00\r,5\r",          // the value is on a second line
    };
    for (const char* reply : replies) {
        SCOPED_TRACE(reply);
        CommandRig rig;
        CommandOBSR command;
        IntReadResult result;
        // The record is filled beforehand and passed to the executor directly, to show that the
        // failed read does not write to it.
        result.value = 42;
        rig.connection->QueueReply(reply);
        EXPECT_EQ(rig.executor.Execute(command, result, 1), (CommandStatus{2, 1}));
        EXPECT_EQ(result.value, 42) << "a failed exchange leaves the caller's record alone";
        // An unparsable reply leaves no log entry, whereas a refused write in the next test is
        // logged.
        EXPECT_TRUE(rig.executor.GetLog().empty());
    }
}

// Anything behind the status is ignored. An accepted write whose code is unreadable keeps type 0
// with code 99, while an empty reply counts as a refusal, {1, 99}. In every row the exchange is
// logged once, with the text that was sent.
TEST(SettingCommandReplies, AWriteReadsTheStatusAlone)
{
    struct Case {
        std::string reply;
        CommandStatus status;
    };
    const Case cases[] = {
        {"OK00\r", {0, 0}}, {"OK07\r", {0, 7}}, {"ER20\r", {1, 20}},  {"OK00,1,garbage\r", {0, 0}},
        {"OK\r", {0, 99}},  {"OKAB\r", {0, 99}}, {"OK0,5\r", {0, 0}}, {"", {1, 99}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandRig rig;
        CommandLUUS command(1);
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        ASSERT_EQ(rig.executor.GetLog().size(), 1u);
        EXPECT_EQ(rig.executor.GetLog()[0].GetCommand(), "LUUS,1\r");
    }
}

// The factor given to the executor multiplies the command's own time-out: 500 becomes 1000 and
// 10000 becomes 20000. Entering remote mode hands 0 to the connection, which stays 0 under any
// factor.
TEST(SettingCommandTimeouts, LeavingRemoteModeWaitsHalfASecondEnteringItThePortDefault)
{
    struct Case {
        const char* name;
        std::function<int(CommandRig&, int)> run;  // executes with a factor, returns the read time-out
        int factorOne;
        int factorTwo;
    };
    // Wraps a command factory so that different command types fit one table column. The factory is
    // captured by value because the parameter is gone by the time the inner function runs. Each
    // run builds a new command and returns the time-out recorded last, as both runs of a row share
    // one rig.
    const auto timeoutOf = [](auto makeCommand) {
        return [makeCommand](CommandRig& rig, int factor) {
            auto command = makeCommand();
            rig.Run(command, "OK00\r", factor);
            return rig.connection->ReadTimeouts().back();
        };
    };
    const Case cases[] = {
        {"leave remote mode", timeoutOf([] { return CommandRMTS(0); }), 500, 1000},
        {"remote mode 1", timeoutOf([] { return CommandRMTS(1); }), 0, 0},
        {"remote mode 2", timeoutOf([] { return CommandRMTS(2); }), 0, 0},
        {"remote mode read", timeoutOf([] { return CommandRMTR(); }), 10000, 20000},
        {"other write", timeoutOf([] { return CommandBPSS(600); }), 10000, 20000},
        {"action", timeoutOf([] { return CommandINIT(0); }), 10000, 20000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig;
        EXPECT_EQ(c.run(rig, 1), c.factorOne);
        EXPECT_EQ(c.run(rig, 2), c.factorTwo);
    }
}
