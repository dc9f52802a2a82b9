/*
 * Checks how CommPort translates between the plug-in's connection interface and the serial
 * library, which is replaced by a fake with results set by the tests. The fake notes its calls in
 * a shared LibraryCalls; the port owns the fake, so a test scripts it through a raw pointer and
 * reads the record through a shared one. A typical test opens the port, sets a library result,
 * calls the port and compares the mapped code with the recorded arguments. The port's own state
 * (open, stale or closed) decides whether a call reaches the library at all.
 */
#include "plugins/common/transport/CommPort.h"

#include "platform/communication/Communication.h"
#include "plugins/common/support/FakeConnection.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

// What the fake library was asked; outlives the port, so a destructor's calls are seen.
struct LibraryCalls {
    // The port name is kept as a std::string, so the record stays valid when the caller's pointer
    // no longer is.
    struct Open {
        std::string port;
        std::uint32_t baud;
        int dataBits, parity, stopBits, option;
    };
    struct Read {
        std::string port;
        std::uint32_t bufferSize, lines, timeout;
        int ioFlag;
    };
    struct Write {
        std::string port, text;
        std::uint32_t length;
        int ioFlag;
    };
    std::vector<Open> opens;
    std::vector<Read> reads;
    std::vector<Write> writes;
    std::vector<std::string> closes;
    std::vector<std::string> cancels;
};

// The serial library with scripted results.
class FakeCommunication : public Communication {
public:
    explicit FakeCommunication(std::shared_ptr<LibraryCalls> calls) : m_calls(std::move(calls)) {}

    // Each call is recorded before its scripted result is returned, so a failing call still counts
    // as having reached the library.
    int openResult = kOk, closeResult = kOk, readResult = kOk, writeResult = kOk, cancelResult = kOk;
    std::string reply = "OK00\r";

    int CommOpen(const char* port, std::uint32_t baud, std::uint8_t dataBits, std::uint8_t parity,
                 std::uint8_t stopBits, int option) override
    {
        m_calls->opens.push_back({port, baud, dataBits, parity, stopBits, option});
        return openResult;
    }
    int CommClose(const char* port) override
    {
        m_calls->closes.push_back(port);
        return closeResult;
    }
    int CommWrite(const char* port, const char* text, std::uint32_t length, int ioFlag) override
    {
        m_calls->writes.push_back({port, text, length, ioFlag});
        return writeResult;
    }
    int CommRead(const char* port, char* buffer, std::uint32_t size, std::uint32_t lines,
                 std::uint32_t timeout, int ioFlag) override
    {
        m_calls->reads.push_back({port, size, lines, timeout, ioFlag});
        // The reply is copied whatever readResult is. strncpy pads a shorter reply with zeros up
        // to size - 1 and leaves the last byte as it was, so the text ends properly in a zeroed
        // buffer.
        std::strncpy(buffer, reply.c_str(), size - 1);
        return readResult;
    }
    int CommCancelRead(const char* port) override
    {
        m_calls->cancels.push_back(port);
        return cancelResult;
    }

private:
    std::shared_ptr<LibraryCalls> m_calls;
};

class CommPortTest : public ::testing::Test {
protected:
    std::shared_ptr<LibraryCalls> calls = std::make_shared<LibraryCalls>();
    // A view of the object that `port` owns, valid only as long as the port lives. The declaration
    // order counts: `calls` is needed to build the fake, and the fake to build the port.
    FakeCommunication* library = new FakeCommunication(calls);
    std::unique_ptr<CommPort> port = std::make_unique<CommPort>(std::unique_ptr<Communication>(library));
    CommPortSpec spec = SerialSpec("COM3");
    ReplyBuffer buffer {};
};

TEST_F(CommPortTest, OpenPassesTheSpecAndMapsTheLibraryResult)
{
    struct Case {
        int library;
        int expected;
        int state;
    };
    // Results outside the known list, here -1 and 99, become kOpenFailed and leave the port
    // closed, so an unexpected library answer does not pass for an open port.
    const Case cases[] = {
        {Communication::kOk, 0, AbstractConnection::kOpen},
        {Communication::kAlreadyOpen, CommPort::kOpenRefused, AbstractConnection::kClosed},
        {Communication::kNoSuchPort, CommPort::kNoSuchPort, AbstractConnection::kClosed},
        {Communication::kBadSettings, CommPort::kOpenFailed, AbstractConnection::kClosed},
        {Communication::kOpenFailed, CommPort::kOpenFailed, AbstractConnection::kClosed},
        {-1, CommPort::kOpenFailed, AbstractConnection::kClosed},
        {99, CommPort::kOpenFailed, AbstractConnection::kClosed},
    };
    // These values must come back unchanged in the recorded call. dataBits is left as SerialSpec
    // sets it, which the expected 8 relies on.
    spec.baudRate = 600;
    spec.parity = 2;
    spec.stopBits = 2;
    spec.openOption = 7;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        calls->opens.clear();
        // Every case needs a port of its own: one that has opened would refuse the next Open by
        // itself, and the library would not be asked.
        auto* fake = new FakeCommunication(calls);
        fake->openResult = c.library;
        CommPort p {std::unique_ptr<Communication>(fake)};
        EXPECT_EQ(p.Open(spec), c.expected);
        EXPECT_EQ(p.GetState(), c.state);
        ASSERT_EQ(calls->opens.size(), 1u);
        const auto& open = calls->opens[0];
        EXPECT_EQ(open.port, "COM3");
        EXPECT_EQ(open.baud, 600u);
        EXPECT_EQ(open.dataBits, 8);
        EXPECT_EQ(open.parity, 2);
        EXPECT_EQ(open.stopBits, 2);
        EXPECT_EQ(open.option, 7);
        // A failed open does not keep the settings of the spec: the name falls back to "COM"
        // without a number.
        EXPECT_EQ(p.PortSettings().portName, c.expected == 0 ? "COM3" : "COM");
    }
}

TEST_F(CommPortTest, OpenOfAnOpenPortIsRefusedAndKeepsItsSettings)
{
    ASSERT_EQ(port->Open(spec), 0);
    CommPortSpec other = SerialSpec("COM4");
    // The port refuses on its own, before the library is asked, so the record stays at one open
    // and COM3's settings are not overwritten by COM4's.
    EXPECT_EQ(port->Open(other), CommPort::kOpenRefused);
    EXPECT_TRUE(port->IsOpen());
    EXPECT_EQ(port->PortSettings().portName, "COM3");
    EXPECT_EQ(calls->opens.size(), 1u);
}

TEST_F(CommPortTest, OpenWithAUsbSpecIsRefused)
{
    // The kind of spec is tested first, so a USB spec never gets as far as the library.
    EXPECT_EQ(port->Open(UsbSpec(0)), CommPort::kWrongSpec);
    EXPECT_TRUE(port->IsClosed());
    EXPECT_TRUE(calls->opens.empty());
}

TEST_F(CommPortTest, NegativeDefaultReadTimeoutIsRefusedWithResetSettings)
{
    // One open and close come first, so that the reset values below are tested on a port that has
    // held real settings.
    ASSERT_EQ(port->Open(spec), 0);
    ASSERT_EQ(port->Close(), 0);
    spec.defaultReadTimeoutMs = -1;
    EXPECT_EQ(port->Open(spec), CommPort::kNegativeReadTimeout);
    EXPECT_TRUE(port->IsClosed());
    EXPECT_EQ(calls->opens.size(), 1u); // only the first open reached the library
    const CommPortSpec& s = port->PortSettings();
    EXPECT_EQ(s.portName, "COM");
    EXPECT_EQ(s.portNumber, -1);
    // The number fields all fall back to -1, including the time-out and the other values of the
    // refused spec; ioFlag is the exception with 0.
    for (int field : {s.baudRate, s.dataBits, s.parity, s.stopBits, s.openOption, s.defaultReadTimeoutMs})
        EXPECT_EQ(field, -1);
    EXPECT_EQ(s.ioFlag, 0);
}

TEST_F(CommPortTest, ReadMapsTheLibraryResult)
{
    ASSERT_EQ(port->Open(spec), 0);
    struct Case {
        int library;
        int expected;
    };
    // Only kNotOpen and kOverflow have a code of their own here; other failures, even the unlisted
    // 1 and -3, count as no reply yet, so the caller may read again. kLineLost has its own test,
    // because it changes the state.
    const Case cases[] = {
        {Communication::kOk, 0},
        {Communication::kNotOpen, CommPort::kLineFailure},
        {Communication::kOverflow, CommPort::kReplyTooLong},
        {Communication::kTimeout, CommPort::kNoReplyYet},
        {Communication::kCancelled, CommPort::kNoReplyYet},
        {Communication::kBadArgument, CommPort::kNoReplyYet},
        {1, CommPort::kNoReplyYet},
        {-3, CommPort::kNoReplyYet},
    };
    for (const Case& c : cases) {
        library->readResult = c.library;
        EXPECT_EQ(port->Read(buffer, 1, 5, 100), c.expected) << c.library;
        EXPECT_TRUE(port->IsOpen()) << "a failed read leaves the state";
    }
}

TEST_F(CommPortTest, ReadPassesItsArgumentsAndFallsBackToTheDefaultTimeout)
{
    spec.defaultReadTimeoutMs = 15000;
    ASSERT_EQ(port->Open(spec), 0);
    struct Case {
        int lines, timeout;
        std::uint32_t passedTimeout;
    };
    // A time-out of zero or less is replaced by the spec's default: 0 and -5 both give 15000. The
    // default is no upper limit, as 30000 passes unchanged.
    for (const Case& c : {Case {1, 100, 100}, Case {2, 0, 15000}, Case {1, -5, 15000}, Case {1, 30000, 30000}}) {
        calls->reads.clear();
        ASSERT_EQ(port->Read(buffer, c.lines, 5, c.timeout), 0);
        ASSERT_EQ(calls->reads.size(), 1u);
        const auto& read = calls->reads[0];
        EXPECT_EQ(read.port, "COM3");
        EXPECT_EQ(read.bufferSize, kReplyBufferSize);
        EXPECT_EQ(read.lines, static_cast<std::uint32_t>(c.lines));
        EXPECT_EQ(read.timeout, c.passedTimeout) << c.timeout;
        EXPECT_EQ(read.ioFlag, 1);
    }
    EXPECT_STREQ(buffer.data(), "OK00\r");
}

TEST_F(CommPortTest, WriteMapsTheResultAndPassesLengthZeroForNonPositive)
{
    ASSERT_EQ(port->Open(spec), 0);
    struct Case {
        int library;
        int expected;
    };
    // An unlisted result such as 1 is a line failure for a write, while a read takes it as no
    // reply yet.
    for (const Case& c : {Case {Communication::kOk, 0}, Case {Communication::kWriteTimeout, CommPort::kWriteTimedOut},
                          Case {Communication::kNotOpen, CommPort::kLineFailure}, Case {1, CommPort::kLineFailure}}) {
        library->writeResult = c.library;
        EXPECT_EQ(port->Write("IDDR\r", 0), c.expected) << c.library;
    }
    library->writeResult = Communication::kOk;
    calls->writes.clear();
    // A negative length has to become 0 before it is made unsigned; -5 would otherwise reach the
    // library as 4294967291.
    for (int length : {0, -5, 3})
        EXPECT_EQ(port->Write("IDDR\r", length), 0);
    ASSERT_EQ(calls->writes.size(), 3u);
    EXPECT_EQ(calls->writes[0].length, 0u);
    EXPECT_EQ(calls->writes[1].length, 0u);
    EXPECT_EQ(calls->writes[2].length, 3u);
    EXPECT_EQ(calls->writes[2].port, "COM3");
    EXPECT_EQ(calls->writes[2].ioFlag, 1);
}

TEST_F(CommPortTest, ALostLineMakesThePortStaleUntilItIsClosed)
{
    // Both passes use the same port object, so the second also shows that a port which went stale
    // can be opened again after Close.
    for (const bool onWrite : {false, true}) {
        SCOPED_TRACE(onWrite ? "write" : "read");
        ASSERT_EQ(port->Open(spec), 0);
        (onWrite ? library->writeResult : library->readResult) = Communication::kLineLost;
        EXPECT_EQ(onWrite ? port->Write("IDDR\r", 0) : port->Read(buffer, 1, 5, 100), CommPort::kLineLost);
        EXPECT_TRUE(port->IsStale());
        // The line does not come back: nothing more reaches the library, every exchange fails at once.
        library->readResult = library->writeResult = Communication::kOk;
        // The records already hold the exchange that lost the line, so the counts are compared
        // with these values and not with zero.
        const std::size_t reads = calls->reads.size();
        const std::size_t writes = calls->writes.size();
        EXPECT_EQ(port->Write("IDDR\r", 0), CommPort::kLineLost);
        EXPECT_EQ(port->Read(buffer, 1, 5, 100), CommPort::kLineLost);
        EXPECT_EQ(calls->reads.size(), reads);
        EXPECT_EQ(calls->writes.size(), writes);
        EXPECT_EQ(port->Close(), 0);
        EXPECT_TRUE(port->IsClosed());
    }
}

TEST_F(CommPortTest, CloseGivesTheLibraryResultAndRefusesAClosedPort)
{
    // A port that is not open answers by itself, and the library gets no call.
    EXPECT_EQ(port->Close(), CommPort::kLineFailure);
    EXPECT_TRUE(calls->closes.empty());
    ASSERT_EQ(port->Open(spec), 0);
    // Even when the library reports a failed close, the port ends up closed. The second Close is
    // therefore refused without asking the library again, and the record keeps one entry.
    library->closeResult = Communication::kNotOpen;
    EXPECT_EQ(port->Close(), Communication::kNotOpen); // passed through unchanged
    EXPECT_TRUE(port->IsClosed());
    EXPECT_EQ(port->Close(), CommPort::kLineFailure);
    EXPECT_EQ(calls->closes, (std::vector<std::string> {"COM3"}));
}

TEST_F(CommPortTest, CancelAndKind)
{
    ASSERT_EQ(port->Open(spec), 0);
    // Cancel results are not mapped as those of Read and Write are: 42 comes back as 42.
    library->cancelResult = 42;
    EXPECT_EQ(port->CancelRead(), 42);
    EXPECT_EQ(calls->cancels, (std::vector<std::string> {"COM3"}));
    // Starts at -1 so that a GetKind which returned 0 without setting the kind would be noticed.
    int kind = -1;
    EXPECT_EQ(port->GetKind(kind), 0);
    EXPECT_EQ(kind, kSerialConnection);
}

TEST_F(CommPortTest, DestroyingAnOpenPortClosesIt)
{
    ASSERT_EQ(port->Open(spec), 0);
    // This destroys the fake as well, so `library` must not be used from here on; only the shared
    // record can still show the close.
    port.reset();
    EXPECT_EQ(calls->closes, (std::vector<std::string> {"COM3"}));

    // The second port writes to the same record, so the final count of 2 is one close from each
    // port.
    auto closed = std::make_unique<CommPort>(std::make_unique<FakeCommunication>(calls));
    ASSERT_EQ(closed->Open(spec), 0);
    ASSERT_EQ(closed->Close(), 0);
    closed.reset();
    EXPECT_EQ(calls->closes.size(), 2u); // no second close from the destructor
}

} // namespace
