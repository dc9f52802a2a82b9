/*
 * Runs CommPort against a pseudo-terminal: the fixture publishes the slave side as the node behind
 * COM1, opens it through ConnectionManager and gets an executor for the handle, while the test
 * plays the instrument on the master side. Execute blocks the test thread in its read, so a peer
 * that must act during an exchange runs in std::async and times its steps with a ThreadProbe of
 * the test thread. The cases cover split and joined replies, time-outs, an overlong reply, a
 * hang-up and refused opens.
 */
#include "plugins/common/command/CommandCommon.h"
#include "plugins/common/command/CommandExecutor.h"
#include "plugins/common/connection/ConnectionManager.h"
#include "plugins/common/transport/CommPort.h"

#include "plugins/common/support/FakeConnection.h"
#include "plugins/common/support/HandleExecutor.h"
#include "support/PtyPair.h"
#include "support/SysrootTree.h"
#include "support/ThreadProbe.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <future>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// COM1 is a pseudo-terminal whose master side plays the instrument; commands run through the
// connection manager's serial transport and a command executor.
class CommPortPtyTest : public ::testing::Test {
protected:
    // The node has to exist before COM1 is opened, and the executor is looked up with the handle
    // that the open filled in. A failed ASSERT here keeps the test body from running on a
    // half-built fixture.
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok() && tree.Ok());
        ASSERT_TRUE(tree.AddSerialNode("ttyACM0", pty.SlavePath()));
        ASSERT_TRUE(manager.OpenCommPort(SerialSpec("COM1"), handle));
        executor = ExecutorForHandle(manager, handle);
        ASSERT_TRUE(executor);
    }

    // Runs one command while the peer answers with `replies`, each written once the reader has
    // read the one before and waits again.
    CommandStatus Exchange(const std::string& request, std::vector<std::string> replies,
                           CommandCommonResult& result, int timeoutMs = 10000)
    {
        // Taken on the test thread before the peer starts, so that the probe watches the thread
        // that will block in Execute and not the async one.
        const testsupport::ThreadProbe reader = testsupport::ThreadProbe::Current();
        auto peer = std::async(std::launch::async, [this, replies, reader] {
            const std::string got = pty.ReadUntil('\r', 30s);
            for (std::size_t i = 0; i < replies.size(); ++i) {
                // Read before the write: afterwards the reader may already have taken the piece,
                // and the wait would look for bytes that never come.
                const std::uint64_t before = reader.BytesRead();
                pty.Write(replies[i]);
                if (i + 1 < replies.size()) {
                    EXPECT_TRUE(reader.AwaitReadThenPollWait(before, replies[i].size()));
                }
            }
            return got;
        });
        CommandCommon command(request);
        command.SetTimeout(timeoutMs);
        const CommandStatus status = executor->Execute(command, result, 1);
        // get() joins the peer, which uses the fixture through `this`, before Exchange returns.
        EXPECT_EQ(peer.get(), request + "\r");
        return status;
    }

    // Destruction runs in reverse order, so the executor and the manager with its open port go
    // before the tree and the terminal they use.
    testsupport::PtyPair pty;
    testsupport::SysrootTree tree;
    ConnectionManager manager;
    int handle = -1;
    std::unique_ptr<CommandExecutor> executor;
};

TEST_F(CommPortPtyTest, RepliesArriveWholeAndOnePerExchange)
{
    CommandCommonResult result;
    // The first piece has no CR, so the read must go on and join it with the second.
    EXPECT_EQ(Exchange("IDDR", {"OK00,VQ-7700,", "1,12345678\r"}, result), (CommandStatus {0, 0}));
    EXPECT_EQ(result.reply, "OK00,VQ-7700,1,12345678\r");

    // Two replies in one write: the second one answers the next exchange.
    EXPECT_EQ(Exchange("VERR", {"OK00,3.01.0000\rER10\r"}, result), (CommandStatus {0, 0}));
    EXPECT_EQ(result.reply, "OK00,3.01.0000\r");
    // No peer is started here: ER10 already waits on the line. A refusal is logged too, which
    // makes three entries.
    CommandCommon next("CTNR");
    EXPECT_EQ(executor->Execute(next, result, 1), (CommandStatus {1, 10}));
    EXPECT_EQ(executor->GetLog().size(), 3u);
}

TEST_F(CommPortPtyTest, SilentInstrumentGivesNoReplyYetWithinTheTimeout)
{
    CommandCommon command("MEAS,1");
    command.SetTimeout(300);
    CommandCommonResult result;
    const auto start = Clock::now();
    EXPECT_EQ(executor->Execute(command, result, 1), (CommandStatus {2, CommPort::kNoReplyYet}));
    const auto elapsed = Clock::now() - start;
    EXPECT_GE(elapsed, 300ms);
    EXPECT_LT(elapsed, 3s);  // ten times the time-out: not another one
    EXPECT_TRUE(executor->GetLog().empty());
    // The deferred reply that comes later is read by a receive-only exchange.
    ASSERT_TRUE(pty.Write("OK00\r"));
    CommandCommon poll("MEAS,1");
    EXPECT_EQ(executor->ExecuteReceiveOnly(poll, result, 1), (CommandStatus {0, 0}));
}

TEST_F(CommPortPtyTest, OverlongReplyIsRefusedAndTheNextOneIsInStep)
{
    CommandCommonResult result;
    // The reply exceeds the buffer by 101 characters, its CR included. The excess must be dropped
    // up to that CR, or the next exchange would read left-over zeros instead of OK00.
    EXPECT_EQ(Exchange("STDR", {std::string(kReplyBufferSize + 100, '0') + "\r"}, result),
              (CommandStatus {2, CommPort::kReplyTooLong}));
    EXPECT_EQ(Exchange("IDDR", {"OK00\r"}, result), (CommandStatus {0, 0}));
    EXPECT_EQ(result.reply, "OK00\r");
}

TEST_F(CommPortPtyTest, HangUpIsAnErrorNotAHang)
{
    // The peer hangs up once the request came and the reply is waited for.
    const testsupport::ThreadProbe reader = testsupport::ThreadProbe::Current();
    auto hangUp = std::async(std::launch::async, [this, reader] {
        pty.ReadUntil('\r', 30s);
        EXPECT_TRUE(reader.AwaitPollWait());
        pty.HangUp();
    });
    CommandCommon command("IDDR");
    command.SetTimeout(60000);
    CommandCommonResult result;
    // A lost line, not the reply time-out (that would give kNoReplyYet).
    EXPECT_EQ(executor->Execute(command, result, 1), (CommandStatus {2, CommPort::kLineLost}));
    BoundedWait::StdFutureReady(hangUp, "the hang-up of the line");
    hangUp.get();
    CommandCommon after("IDDR");
    // The loss sticks to the handle: a second command fails the same way, yet Close still
    // succeeds.
    EXPECT_EQ(executor->Execute(after, result, 1), (CommandStatus {2, CommPort::kLineLost}));
    EXPECT_TRUE(manager.Close(handle));
}

TEST_F(CommPortPtyTest, TimeoutZeroWaitsThePortsDefault)
{
    CommPort port;
    CommPortSpec spec = SerialSpec("COM2");
    spec.defaultReadTimeoutMs = 200;
    testsupport::PtyPair other;
    ASSERT_TRUE(tree.AddSerialNode("ttyACM1", other.SlavePath()));
    ASSERT_EQ(port.Open(spec), 0);
    ReplyBuffer buffer {};
    const auto start = Clock::now();
    EXPECT_EQ(port.Read(buffer, 1, 5, 0), CommPort::kNoReplyYet);
    EXPECT_GE(Clock::now() - start, 200ms);
}

TEST_F(CommPortPtyTest, SecondOpenOfThePortFails)
{
    ConnectionManager otherManager; // as a second plug-in library would have
    int other = -1;
    EXPECT_FALSE(otherManager.OpenCommPort(SerialSpec("COM1"), other));
    CommPort port;
    // The refused port object stays usable: once the fixture's handle is closed, the same object
    // opens COM1.
    EXPECT_EQ(port.Open(SerialSpec("COM1")), CommPort::kOpenRefused);
    EXPECT_TRUE(manager.Close(handle));
    EXPECT_EQ(port.Open(SerialSpec("COM1")), 0);
}

TEST_F(CommPortPtyTest, PortsThatAreNoSerialDeviceAreRefused)
{
    // ttyACM4 would be COM5, just as ttyACM0 is COM1, but a regular file must not pass as a serial
    // device. COM2 has no node here.
    ASSERT_TRUE(tree.AddFile("dev/ttyACM4", "OK00\r"));
    for (const char* name : {"COM0", "COM", "com1", "COM01", "COM2", "COM5", "/dev/ttyACM0", ""}) {
        CommPort port;
        EXPECT_EQ(port.Open(SerialSpec(name)), CommPort::kNoSuchPort) << '"' << name << '"';
        EXPECT_TRUE(port.IsClosed());
    }
    CommPortSpec bad = SerialSpec("COM1");
    bad.baudRate = 12345;
    CommPort port;
    // The fixture still holds COM1, yet the result is not kOpenRefused: the bad baud rate decides
    // first.
    EXPECT_EQ(port.Open(bad), CommPort::kOpenFailed);
}

} // namespace
