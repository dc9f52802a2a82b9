/*
 * Checks the path of a command over a scripted connection: the executor writes the request, reads
 * the reply, parses it into a status and a result, and logs the exchange. Tests queue replies or
 * failures on a FakeConnection first, then compare the status, the log and the recorded writes and
 * read time-outs. Status type 0 means accepted, 1 refused by the instrument and 2 a failed
 * exchange, which is not logged. The last test covers the time-out factor that the device query
 * works out and its callers hand to Execute.
 */
#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/query/VQ7700DeviceQuery.h"
#include "plugins/common/support/FakeConnection.h"
#include "plugins/common/support/TestCommands.h"

#include <gtest/gtest.h>

namespace {

// Reduces a log entry to the two texts under test, so that a whole log can be compared with one
// ==.
struct LogLine {
    std::string sent;
    std::string reply;
    bool operator==(const LogLine&) const = default;
};

std::vector<LogLine> LogOf(const CommandExecutor& executor)
{
    std::vector<LogLine> lines;
    for (const auto& entry : executor.GetLog()) lines.push_back({entry.GetCommand(), entry.GetResponse()});
    return lines;
}

class CommandExecutorTest : public ::testing::Test {
protected:
    // The executor shares these objects, so replies queued here later are the ones it reads. All
    // three must be declared before it, because its initialiser uses them.
    std::shared_ptr<FakeConnection> connection = std::make_shared<FakeConnection>();
    std::shared_ptr<ConnectionMutex> mutex = std::make_shared<ConnectionMutex>();
    std::shared_ptr<AbstractConnectionSpec> spec = std::make_shared<CommPortSpec>(SerialSpec("COM3"));
    CommandExecutor executor{connection, mutex, spec};
};

}  // namespace

TEST_F(CommandExecutorTest, AnExchangeThatGotAReplyIsLoggedWithBothTexts)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        std::string parsedReply;
        std::string loggedReply; // a status-only reply is logged without its final CR
    };
    // The type comes from the leading letters and the code from the digits: "OK07" gives {0, 7}
    // and "ER17" gives {1, 17}. Text without a readable status counts as a refusal with code 99.
    const Case cases[] = {
        {"accepted", "OK00,1,2\r", {0, 0}, "OK00,1,2\r", "OK00,1,2\r"},
        {"warning", "OK07\r", {0, 7}, "OK07\r", "OK07"},
        {"refused", "ER17\r", {1, 17}, "ER17\r", "ER17"},
        {"garbled status", "\x01\x02\r", {1, 99}, "\x01\x02\r", "\x01\x02"},
        {"status without CR", "OK00", {0, 0}, "OK00", "OK00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one executor, so without this the log would also hold the lines of
        // earlier cases.
        executor.ClearLog();
        connection->QueueReply(c.reply);
        CommandCommon command("IDDR");
        CommandCommonResult result;
        EXPECT_EQ(executor.Execute(command, result, 1), c.status);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.reply, c.parsedReply);
        EXPECT_EQ(LogOf(executor), (std::vector<LogLine>{{"IDDR\r", c.loggedReply}}));
    }
}

TEST_F(CommandExecutorTest, AFailedExchangeIsReportedAndNotLogged)
{
    struct Case {
        const char* name;
        int writeResult;
        int readResult;  // 0: the reply below is read
        std::string reply;
        CommandStatus status;
        std::size_t writes;
        std::size_t reads;
    };
    // A failed write ends the exchange before the read, hence 0 reads. Transport codes such as 211
    // and 214 become the status code as they are, while a reply that cannot be parsed gives code
    // 1; 99999999999, for one, is above the int limit of 2147483647.
    const Case cases[] = {
        {"write fails", 211, 0, "OK00,5\r", {2, 211}, 1, 0},
        {"read fails", 0, 214, "", {2, 214}, 1, 1},
        {"no reply in time", 0, FakeConnection::kNoReply, "", {2, 215}, 1, 1},
        {"missing number", 0, 0, "OK00\r", {2, 1}, 1, 1},
        {"number field not a number", 0, 0, "OK00,X\r", {2, 1}, 1, 1},
        {"number out of range", 0, 0, "OK00,99999999999\r", {2, 1}, 1, 1},
        {"truncated reply", 0, 0, "OK", {2, 1}, 1, 1},
        {"empty reply", 0, 0, "", {1, 99}, 1, 1},  // an empty text is a refusal without a code
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new connection and executor for each case let the counts below start at zero and keep
        // a scripted write failure from carrying over.
        auto fresh = std::make_shared<FakeConnection>();
        CommandExecutor run(fresh, mutex, spec);
        fresh->SetWriteResult(c.writeResult);
        if (c.readResult != 0)
            fresh->QueueReadFailure(c.readResult);
        else
            fresh->QueueReply(c.reply);

        ReadNumberCommand command;
        NumberResult result;
        // A marker that none of the replies contains, so an unwanted write to the result shows.
        result.value = -5;
        EXPECT_EQ(run.Execute(command, result, 1), c.status);
        EXPECT_EQ(fresh->Writes().size(), c.writes);
        EXPECT_EQ(fresh->ReadTimeouts().size(), c.reads);
        // A refusal is a completed exchange: the empty reply with {1, 99} makes one log entry.
        const bool exchanged = c.status.type != CommandStatus::kFailed;
        EXPECT_EQ(run.GetLog().size(), exchanged ? 1u : 0u);
        if (!exchanged) {
            EXPECT_EQ(result.value, -5) << "the caller's result is left unchanged";
        }
    }
}

TEST_F(CommandExecutorTest, AMissingFieldKeepsItsInitialValueWhenTheCountIsTested)
{
    connection->QueueReply("OK00\r");
    // With KeepInitial a missing number is no parse failure, though the same "OK00\r" gives {2, 1}
    // to a command built without it. The exchange succeeds, so the caller's -5 is replaced by the
    // command's own initial 0.
    ReadNumberCommand command(ReadNumberCommand::Missing::KeepInitial);
    NumberResult result;
    result.value = -5;
    EXPECT_EQ(executor.Execute(command, result, 1), (CommandStatus{0, 0}));
    EXPECT_EQ(result.value, 0);
}

TEST_F(CommandExecutorTest, ReceiveOnlyWritesNothingAndLogsAnEmptySentText)
{
    connection->QueueReply("OK00,12\r");
    ReadNumberCommand start;
    NumberResult result;
    ASSERT_EQ(executor.Execute(start, result, 1), (CommandStatus{0, 0}));

    // Deferred replies, read with one object: nothing yet, a long reply, then a shorter one cut
    // before its CR, which must not show bytes of the longer one.
    ReadNumberCommand poll;
    // Set once and kept by the object: it accounts for the three time-outs of 100 below, after the
    // 10000 of the first command.
    poll.SetTimeout(100);
    // Nothing is queued, so this fails and is not logged; that is why four exchanges leave three
    // log lines.
    EXPECT_EQ(executor.ExecuteReceiveOnly(poll, result, 1), (CommandStatus{2, 215}));
    connection->QueueReply("OK00,123456,99\r");
    EXPECT_EQ(executor.ExecuteReceiveOnly(poll, result, 1), (CommandStatus{0, 0}));
    EXPECT_EQ(result.value, 123456);
    // If the old text were still in the buffer, "OK00,7" laid over it would read "OK00,723456,99"
    // and give 723456.
    connection->QueueReply("OK00,7");
    EXPECT_EQ(executor.ExecuteReceiveOnly(poll, result, 1), (CommandStatus{0, 0}));
    EXPECT_EQ(result.value, 7);

    EXPECT_EQ(connection->Writes(), (std::vector<std::string>{"NUMR,1\r"}));
    EXPECT_EQ(connection->ReadTimeouts(), (std::vector<int>{10000, 100, 100, 100}));
    EXPECT_EQ(LogOf(executor), (std::vector<LogLine>{{"NUMR,1\r", "OK00,12\r"},
                                                     {"", "OK00,123456,99\r"},
                                                     {"", "OK00,7"}}));
}

TEST_F(CommandExecutorTest, TheLogHoldsTheExchangesSinceTheLastClearOldestFirst)
{
    for (const char* reply : {"OK00,1\r", "ER10\r", "OK00,3\r"}) connection->QueueReply(reply);
    for (const char* text : {"AAAA", "BBBB", "CCCC"}) {
        CommandCommon command(text);
        CommandCommonResult result;
        executor.Execute(command, result, 1);
    }
    // The refusal keeps its place between the others, and as a status-only reply it has lost its
    // CR.
    EXPECT_EQ(LogOf(executor), (std::vector<LogLine>{{"AAAA\r", "OK00,1\r"}, {"BBBB\r", "ER10"},
                                                     {"CCCC\r", "OK00,3\r"}}));
    executor.ClearLog();
    EXPECT_TRUE(executor.GetLog().empty());
}

TEST_F(CommandExecutorTest, CommandCommonAppendsOneCarriageReturn)
{
    for (const char* text : {"VERR", "VERR\r", ""}) {
        SCOPED_TRACE(text);
        connection->QueueReply("OK00\r");
        CommandCommon command(text);
        CommandCommonResult result;
        executor.Execute(command, result, 1);
    }
    // The CR is added whatever the text ends with: "VERR\r" goes out with two, and an empty text
    // as a lone CR.
    EXPECT_EQ(connection->Writes(), (std::vector<std::string>{"VERR\r", "VERR\r\r", "\r"}));
}

TEST_F(CommandExecutorTest, TimeoutsAreMultipliedByTheFactor)
{
    struct Case {
        int timeout;
        int factor;
        int expected;
    };
    // The product is capped at the int limit: 2000000000 * 2 would be 4000000000 and becomes
    // 2147483647. Zero stays 0 at any factor, which a CommPort takes as its default time-out.
    const Case cases[] = {
        {10000, 1, 10000}, {10000, 2, 20000}, {30000, 2, 60000}, {500, 2, 1000},
        {0, 2, 0},         {2000000000, 2, 2147483647},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.timeout);
        connection->QueueReply("OK00\r");
        CommandCommon command("RMTS,1");
        command.SetTimeout(c.timeout);
        CommandCommonResult result;
        executor.Execute(command, result, c.factor);
        // The connection keeps the time-outs of earlier cases as well; the last one belongs to
        // this case.
        EXPECT_EQ(connection->ReadTimeouts().back(), c.expected);
    }
}

TEST(CommandWithoutConnection, FailsAsAClosedPort)
{
    // An executor can be built from null pointers; the missing connection is reported only when a
    // command is run, by both ways of running it.
    CommandExecutor executor(nullptr, nullptr, nullptr);
    CommandCommon command("IDDR");
    CommandCommonResult result;
    EXPECT_EQ(executor.Execute(command, result, 1), (CommandStatus{2, BaseCommand::kNoConnection}));
    EXPECT_EQ(executor.ExecuteReceiveOnly(command, result, 1), (CommandStatus{2, BaseCommand::kNoConnection}));
    EXPECT_TRUE(executor.GetLog().empty());
}

TEST(TimeoutFactor, DoubledOnlyForASerialConnectionAt600Baud)
{
    struct Case {
        const char* name;
        int kind;
        int kindResult;
        std::shared_ptr<AbstractConnectionSpec> spec;
        int factor;
    };
    // Factor 2 needs three things at once: the kind is read without error, it is serial, and the
    // spec is a serial one with 600 baud. A 600 inside a USB spec does not count.
    const Case cases[] = {
        {"serial 600", kSerialConnection, 0, std::make_shared<CommPortSpec>(SerialSpec("COM1", 600)), 2},
        {"serial 115200", kSerialConnection, 0, std::make_shared<CommPortSpec>(SerialSpec("COM1")), 1},
        {"serial 1200", kSerialConnection, 0, std::make_shared<CommPortSpec>(SerialSpec("COM1", 1200)), 1},
        {"USB", kUsbConnection, 0, std::make_shared<UsbPortSpec>(UsbSpec(0)), 1},
        {"USB with a 600 baud spec", kUsbConnection, 0, std::make_shared<CommPortSpec>(SerialSpec("1", 600)), 1},
        {"serial with a USB spec", kSerialConnection, 0, std::make_shared<UsbPortSpec>(UsbSpec(600)), 1},
        {"kind unreadable", kSerialConnection, 1, std::make_shared<CommPortSpec>(SerialSpec("COM1", 600)), 1},
        {"no spec", kSerialConnection, 0, nullptr, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto connection = std::make_shared<FakeConnection>(c.kind);
        connection->SetKindResult(c.kindResult);
        VQ7700DeviceQuery query(connection, std::make_shared<ConnectionMutex>(), c.spec);
        EXPECT_EQ(query.GetTimeoutFactor(), c.factor);
        // The second call must use the stored factor, also when the kind could not be read: the
        // connection is asked once.
        EXPECT_EQ(query.GetTimeoutFactor(), c.factor);
        EXPECT_EQ(connection->KindCalls(), 1) << "worked out once";

        // Every read of the query's commands waits that much longer.
        connection->QueueReply("OK00\r");
        CommandCommon command("MLSF");
        command.SetTimeout(30000);
        CommandCommonResult result;
        // The executor is handed the factor with each call. At 600 baud the 30000 ms become 60000.
        query.GetExecutor().Execute(command, result, query.GetTimeoutFactor());
        EXPECT_EQ(connection->ReadTimeouts().back(), 30000 * c.factor);
    }
    // Without a connection there is no kind to ask for, and the factor is 1.
    VQ7700DeviceQuery empty(nullptr, nullptr, nullptr);
    EXPECT_EQ(empty.GetTimeoutFactor(), 1);
}
