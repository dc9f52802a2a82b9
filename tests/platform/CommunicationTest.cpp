/*
 * Tests the serial port calls of Communication against a pseudo-terminal whose other end the test
 * plays. The fixture puts a device node for COM1 into a temporary tree; a typical test opens the
 * port, writes bytes as the peer and checks both the result code and the text read. Where a read
 * must already be waiting when something happens, it runs on a second thread, and a probe of that
 * thread tells the test when to go on, in place of a fixed sleep.
 */
#include "platform/communication/Communication.h"

#include "support/BoundedWait.h"
#include "support/PtyPair.h"
#include "support/SysrootTree.h"
#include "support/ThreadProbe.h"

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstring>
#include <future>

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

namespace {

// The size includes the terminating zero, so the longest reply that fits has 3615 bytes, its CR
// included.
constexpr std::uint32_t kReplyBuffer = 3616;

// A port COM1 whose peer is the master side of a pseudo-terminal.
class CommunicationTest : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so the tests can rely on a working
    // terminal and node.
    void SetUp() override
    {
        ASSERT_TRUE(pty.Ok()) << pty.Error();
        ASSERT_TRUE(tree.Ok());
        ASSERT_TRUE(tree.AddSerialNode("ttyACM0", pty.SlavePath()));
    }

    // Takes the object as a parameter so that a second Communication can try for the same port.
    int Open(Communication& c, const char* port = "COM1")
    {
        return c.CommOpen(port, 115200, 8, 0, 1, 1);
    }

    int Read(std::uint32_t timeoutMs, std::uint32_t lines = 1)
    {
        // Without this, Text() could show the reply of an earlier read after a failed one.
        buffer.fill('\0');
        return comm.CommRead("COM1", buffer.data(), kReplyBuffer, lines, timeoutMs, 1);
    }

    std::string Text() const { return buffer.data(); }

    // Starts a read of `lines` lines on a thread of its own; `reader` is that thread.
    std::future<int> ReadOnAnotherThread(std::uint32_t timeoutMs, std::uint32_t lines = 1)
    {
        // The lambda writes to the fixture's buffer, so a test must not call Read or Text before
        // the future is ready.
        return testsupport::AsyncOnProbedThread(reader, [this, timeoutMs, lines] { return Read(timeoutMs, lines); });
    }

    testsupport::ThreadProbe reader;

    testsupport::PtyPair pty;
    testsupport::SysrootTree tree;
    Communication comm;
    std::array<char, kReplyBuffer> buffer {};
};

TEST_F(CommunicationTest, ExchangesRequestAndReply)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    // Length 0 sends the whole text up to its terminating zero, here five bytes.
    ASSERT_EQ(comm.CommWrite("COM1", "IDDR\r", 0, 1), Communication::kOk);
    EXPECT_EQ(pty.ReadUntil('\r'), "IDDR\r");
    ASSERT_TRUE(pty.Write("OK00,VQ-7700,1,12345678\r"));
    ASSERT_EQ(Read(1000), Communication::kOk);
    EXPECT_EQ(Text(), "OK00,VQ-7700,1,12345678\r");
}

TEST_F(CommunicationTest, WriteLengthLimitsTheBytesSent)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    ASSERT_EQ(comm.CommWrite("COM1", "MEAS,1\r", 4, 1), Communication::kOk);
    // No CR was sent, so there is no line end to wait for as in ReadUntil.
    EXPECT_EQ(pty.ReadAvailable(), "MEAS");
}

TEST_F(CommunicationTest, ReplySplitAcrossWritesIsReadWhole)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    auto read = ReadOnAnotherThread(10000);
    // Taken before the write: a count taken later could already include the seven bytes of
    // "OK00,12", and the wait below would then look for seven more.
    const std::uint64_t before = reader.BytesRead();
    ASSERT_TRUE(pty.Write("OK00,12"));
    // The first part was read and the read waits for the rest.
    ASSERT_TRUE(reader.AwaitReadThenPollWait(before, 7));
    ASSERT_TRUE(pty.Write("34\r"));
    BoundedWait::StdFutureReady(read, "the read of the reply in two parts");
    ASSERT_EQ(read.get(), Communication::kOk);
    EXPECT_EQ(Text(), "OK00,1234\r");
}

TEST_F(CommunicationTest, TwoRepliesInOneWriteAreReadOnePerCall)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    // Two whole replies and the start of a third arrive together, so the bytes behind a CR have to
    // be kept from one call to the next.
    ASSERT_TRUE(pty.Write("OK00,1\rER10\rOK0"));
    ASSERT_EQ(Read(1000), Communication::kOk);
    EXPECT_EQ(Text(), "OK00,1\r");
    ASSERT_EQ(Read(1000), Communication::kOk);
    EXPECT_EQ(Text(), "ER10\r");
    // The partial third reply is kept over a time-out and completed by the next bytes.
    EXPECT_EQ(Read(50), Communication::kTimeout);
    // Joins the kept "OK0" to give "OK07" and its CR.
    ASSERT_TRUE(pty.Write("7\r"));
    ASSERT_EQ(Read(1000), Communication::kOk);
    EXPECT_EQ(Text(), "OK07\r");
}

TEST_F(CommunicationTest, LineCountReadsSeveralLines)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    ASSERT_TRUE(pty.Write("A\rB\rC\r"));
    ASSERT_EQ(Read(1000, 2), Communication::kOk);
    EXPECT_EQ(Text(), "A\rB\r");
    ASSERT_EQ(Read(1000, 0), Communication::kOk); // 0 reads one line
    EXPECT_EQ(Text(), "C\r");
}

TEST_F(CommunicationTest, OverlongReplyIsRefusedWithoutOverrunningTheBuffer)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    // The reply buffer sits inside a larger block whose tail must stay untouched.
    std::array<char, kReplyBuffer + 64> block;
    block.fill('#');
    ASSERT_TRUE(pty.Write(std::string(5000, 'A') + "\rOK00\r"));
    EXPECT_EQ(comm.CommRead("COM1", block.data(), kReplyBuffer, 1, 1000, 1), Communication::kOverflow);
    // The guard bytes have the indexes 3616 to 3679; the first changed one ends the test.
    for (std::size_t i = kReplyBuffer; i < block.size(); ++i)
        ASSERT_EQ(block[i], '#') << "byte " << i;
    // The over-long reply is dropped up to its CR; the next one reads normally.
    ASSERT_EQ(Read(1000), Communication::kOk);
    EXPECT_EQ(Text(), "OK00\r");
}

TEST_F(CommunicationTest, ReplyThatFillsTheBufferExactlyIsAccepted)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    // 5 bytes of "OK00,", 3609 sevens and the CR make 3615, which leaves exactly one place for the
    // terminating zero.
    const std::string reply = "OK00," + std::string(kReplyBuffer - 7, '7') + "\r";
    ASSERT_EQ(reply.size(), kReplyBuffer - 1);
    ASSERT_TRUE(pty.Write(reply + std::string(kReplyBuffer, 'x') + "\r"));
    ASSERT_EQ(Read(1000), Communication::kOk);
    EXPECT_EQ(Text(), reply);
    EXPECT_EQ(buffer[kReplyBuffer - 1], '\0');
    EXPECT_EQ(Read(1000), Communication::kOverflow); // one byte more than fits
}

TEST_F(CommunicationTest, OverlongReplyStillArrivingIsDroppedUpToItsEnd)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    // There is no CR yet, but 3616 bytes can no longer fit beside the terminating zero, so the
    // overflow is expected at once and not a time-out.
    ASSERT_TRUE(pty.Write(std::string(kReplyBuffer, 'A')));
    EXPECT_EQ(Read(1000), Communication::kOverflow);
    // The first four letters and their CR still belong to the refused reply, so the port must
    // remember between calls that it is dropping one.
    ASSERT_TRUE(pty.Write("AAAA\rOK00\r"));
    ASSERT_EQ(Read(1000), Communication::kOk);
    EXPECT_EQ(Text(), "OK00\r");
}

TEST_F(CommunicationTest, SilentPeerTimesOutNotBeforeTheDeadline)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    // The upper limits below come to 1000, 2000 and 4000 ms. The fixed 1000 ms is needed for
    // time-out 0, where ten times the value would allow nothing.
    for (std::uint32_t timeout : {0u, 100u, 300u}) {
        const auto start = Clock::now();
        EXPECT_EQ(Read(timeout), Communication::kTimeout);
        const auto elapsed = Clock::now() - start;
        EXPECT_GE(elapsed, std::chrono::milliseconds(timeout));
        // Not the read of another time-out: well within ten times this one.
        EXPECT_LT(elapsed, std::chrono::milliseconds(10 * timeout + 1000)) << timeout;
    }
}

TEST_F(CommunicationTest, HangUpOfThePeerIsAnErrorNotAHang)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    // The time-out of 60 s is longer than the 30 s wait below, so a read that ends in time was
    // ended by the hang-up.
    auto read = ReadOnAnotherThread(60000);
    // The hang-up has to meet a read that is already waiting; otherwise only the case of the
    // second read below would be tested.
    ASSERT_TRUE(reader.AwaitPollWait());
    pty.HangUp();
    // Not the time-out of the read.
    ASSERT_EQ(read.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(read.get(), Communication::kLineLost);
    // The loss lasts: later reads and writes report it too, yet the port still counts as open, and
    // closing it succeeds.
    EXPECT_EQ(Read(10000), Communication::kLineLost);
    EXPECT_EQ(comm.CommWrite("COM1", "IDDR\r", 0, 1), Communication::kLineLost);
    EXPECT_EQ(comm.CommClose("COM1"), Communication::kOk);
}

TEST_F(CommunicationTest, CancelEndsAWaitingRead)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    // The read has taken the first of two lines and waits for the second.
    auto read = ReadOnAnotherThread(60000, 2);
    const std::uint64_t before = reader.BytesRead();
    ASSERT_TRUE(pty.Write("A\r"));
    ASSERT_TRUE(reader.AwaitReadThenPollWait(before, 2));
    EXPECT_EQ(comm.CommCancelRead("COM1"), Communication::kOk);
    ASSERT_EQ(read.wait_for(30s), std::future_status::ready);
    EXPECT_EQ(read.get(), Communication::kCancelled);
    // A cancel with no read waiting does not end the next read, and the line read before the
    // cancel is not lost.
    EXPECT_EQ(comm.CommCancelRead("COM1"), Communication::kOk);
    ASSERT_TRUE(pty.Write("OK00\r"));
    // Asks for two lines although only one was written since the cancel; the kept "A" line is the
    // first.
    EXPECT_EQ(Read(1000, 2), Communication::kOk);
    EXPECT_EQ(Text(), "A\rOK00\r");
}

TEST_F(CommunicationTest, CloseEndsAWaitingReadOfAnotherThread)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    auto read = ReadOnAnotherThread(60000);
    ASSERT_TRUE(reader.AwaitPollWait());
    EXPECT_EQ(comm.CommClose("COM1"), Communication::kOk);
    ASSERT_EQ(read.wait_for(30s), std::future_status::ready);
    // The waiting read reports a cancel, while a read begun after the close finds the port not
    // open.
    EXPECT_EQ(read.get(), Communication::kCancelled);
    EXPECT_EQ(Read(10), Communication::kNotOpen);
}

TEST_F(CommunicationTest, SecondOpenOfThePortFails)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    EXPECT_EQ(Open(comm), Communication::kAlreadyOpen);
    // The refusal has to hold between objects as well, not only within the one that has the port.
    Communication other;
    EXPECT_EQ(Open(other), Communication::kAlreadyOpen);

    // Another process is refused as well.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child reports through its exit status, which carries only the low 8 bits of the
        // result code. _exit skips destructors and exit handlers, so the child does not tear down
        // its copy of the fixture or of the test program.
        Communication inChild;
        ::_exit(Open(inChild));
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // A child killed by a signal has no exit status, so this comes before the status is compared.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), Communication::kAlreadyOpen);

    // Once closed, the port opens again.
    EXPECT_EQ(comm.CommClose("COM1"), Communication::kOk);
    EXPECT_EQ(Open(other), Communication::kOk);
}

TEST_F(CommunicationTest, OpenAfterCloseDropsBytesOfTheEarlierSession)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    // There is no CR, so the read times out with this text already taken in. If the close kept it,
    // the next session would read "OK00,oldOK00,new".
    ASSERT_TRUE(pty.Write("OK00,old"));
    EXPECT_EQ(Read(50), Communication::kTimeout);
    ASSERT_EQ(comm.CommClose("COM1"), Communication::kOk);
    ASSERT_EQ(Open(comm), Communication::kOk);
    ASSERT_TRUE(pty.Write("OK00,new\r"));
    ASSERT_EQ(Read(1000), Communication::kOk);
    EXPECT_EQ(Text(), "OK00,new\r");
}

TEST_F(CommunicationTest, UnsupportedLineSettingsAreRefused)
{
    struct Case {
        std::uint32_t baud;
        std::uint8_t dataBits, parity, stopBits;
    };
    // Each row has one bad value among good ones: baud rates 12345 and 0, data bits 9 and 4,
    // parity 3, stop bits 0 and 3. A refusal can therefore be put down to that value.
    for (const Case& c : {Case {12345, 8, 0, 1}, Case {0, 8, 0, 1}, Case {115200, 9, 0, 1},
                          Case {115200, 4, 0, 1}, Case {115200, 8, 3, 1}, Case {115200, 8, 0, 0},
                          Case {115200, 8, 0, 3}}) {
        EXPECT_EQ(comm.CommOpen("COM1", c.baud, c.dataBits, c.parity, c.stopBits, 1),
                  Communication::kBadSettings)
            << c.baud << ' ' << int(c.dataBits) << ' ' << int(c.parity) << ' ' << int(c.stopBits);
    }
    for (const Case& c : {Case {600, 8, 0, 1}, Case {9600, 7, 2, 2}, Case {38400, 8, 1, 1}}) {
        EXPECT_EQ(comm.CommOpen("COM1", c.baud, c.dataBits, c.parity, c.stopBits, 1), Communication::kOk);
        // Needed before the next row, whose open would otherwise report that the port is already
        // open.
        EXPECT_EQ(comm.CommClose("COM1"), Communication::kOk);
    }
}

TEST_F(CommunicationTest, BadPortNamesAreRefusedWithoutOpening)
{
    // COM1 has a working node here, so names such as "COM01" or "COM1 " with a trailing space must
    // fail for their form and not for want of a device.
    for (const char* name : {"", "COM", "COM0", "com1", "COM01", "COM1 ", "ttyACM0", "/dev/ttyACM0",
                             "COM1/../../etc"}) {
        EXPECT_EQ(Open(comm, name), Communication::kNoSuchPort) << '"' << name << '"';
    }
    // A null name is told apart from an unknown one by its own result code.
    EXPECT_EQ(comm.CommOpen(nullptr, 115200, 8, 0, 1, 1), Communication::kBadArgument);
    EXPECT_EQ(Open(comm, "COM2"), Communication::kNoSuchPort); // no node
}

TEST_F(CommunicationTest, NodesThatAreNoTerminalAreRefusedAndRegularFilesNeverOpened)
{
    // The nodes ttyACM1 to ttyACM3 belong to COM2 to COM4, as ttyACM0 does to COM1: a regular
    // file, a directory and a link to a device that is no terminal.
    ASSERT_TRUE(tree.AddFile("dev/ttyACM1", "OK00\r"));
    ASSERT_TRUE(tree.AddFile("dev/ttyACM2/inside"));
    ASSERT_TRUE(tree.AddSerialNode("ttyACM3", "/dev/null")); // a character device, no terminal

    // Non-blocking, so that the read below fails at once when no event is queued; a blocking one
    // would hang exactly when the test should pass.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Must come before the open attempts, because inotify reports only what happens after the
    // watch is added.
    ASSERT_GE(::inotify_add_watch(watch, tree.Path("dev/ttyACM1").c_str(), IN_OPEN), 0);

    for (const char* name : {"COM2", "COM3", "COM4"})
        EXPECT_EQ(Open(comm, name), Communication::kNoSuchPort) << name;

    // Has room for an event with a name behind it. Too small a buffer would make the read fail,
    // which the check below would take for "not opened".
    char event[sizeof(inotify_event) + 256];
    EXPECT_LT(::read(watch, event, sizeof event), 0) << "the regular file was opened";
    ::close(watch);
}

TEST_F(CommunicationTest, OperationsOnAPortThatIsNotOpenSayNotOpen)
{
    char small[8] = {};
    EXPECT_EQ(comm.CommRead("COM1", small, sizeof small, 1, 10, 1), Communication::kNotOpen);
    EXPECT_EQ(comm.CommWrite("COM1", "IDDR\r", 0, 1), Communication::kNotOpen);
    EXPECT_EQ(comm.CommClose("COM1"), Communication::kNotOpen);
    EXPECT_EQ(comm.CommCancelRead("COM1"), Communication::kNotOpen);
    EXPECT_EQ(comm.CommReadBytes("COM1", small, 1, 10, 1), Communication::kNotOpen);
    EXPECT_EQ(comm.CommFlowCtrl("COM1", Communication::kFlowNone), Communication::kNotOpen);
    // Here a null name counts as a port that is not open, unlike in CommOpen, which calls it a bad
    // argument.
    EXPECT_EQ(comm.CommRead(nullptr, small, sizeof small, 1, 10, 1), Communication::kNotOpen);
}

TEST_F(CommunicationTest, BadBuffersAreRefused)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    char one[1] = {'#'};
    EXPECT_EQ(comm.CommRead("COM1", nullptr, 16, 1, 10, 1), Communication::kBadArgument);
    // One byte has room only for the terminating zero; the call is refused and leaves even that
    // byte unwritten.
    EXPECT_EQ(comm.CommRead("COM1", one, 1, 1, 10, 1), Communication::kBadArgument);
    EXPECT_EQ(one[0], '#');
    EXPECT_EQ(comm.CommWrite("COM1", nullptr, 0, 1), Communication::kBadArgument);
    // A buffer of 8 holds 7 bytes: a reply of 8 bytes does not fit.
    char small[8];
    ASSERT_TRUE(pty.Write("OK00,12\r"));
    EXPECT_EQ(comm.CommRead("COM1", small, sizeof small, 1, 1000, 1), Communication::kOverflow);
}

TEST_F(CommunicationTest, ReadBytesAndFlowControl)
{
    ASSERT_EQ(Open(comm), Communication::kOk);
    ASSERT_TRUE(pty.Write("ABC\rD"));
    char bytes[4] = {};
    // Counts bytes and not lines: the CR is one of the four. They fill the array without a
    // terminating zero, so the string below is built with an explicit length.
    ASSERT_EQ(comm.CommReadBytes("COM1", bytes, 4, 1000, 1), Communication::kOk);
    EXPECT_EQ(std::string(bytes, 4), "ABC\r");
    // Only the "D" is left, one byte short of the two asked for.
    EXPECT_EQ(comm.CommReadBytes("COM1", bytes, 2, 50, 1), Communication::kTimeout);
    for (int mode : {Communication::kFlowNone, Communication::kFlowHardware, Communication::kFlowSoftware})
        EXPECT_EQ(comm.CommFlowCtrl("COM1", mode), Communication::kOk) << mode;
    EXPECT_EQ(comm.CommFlowCtrl("COM1", 3), Communication::kBadArgument);
}

} // namespace
