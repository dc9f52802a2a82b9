/*
 * Drives the device functions against pseudo terminals linked into a temporary device tree: the
 * test plays the instrument at one end while the functions under test open, write and read the
 * other. A device is addressed by its index among the usable nodes and must be opened with int_usb
 * before any transfer. Replies are cut at the carriage return, and what follows stays for the next
 * read. The fixture closes the devices after each test, since open ones are known by index alone
 * and no object owns them.
 */
#include "platform/vrlink440/vrlink440.h"

#include "support/BoundedWait.h"
#include "support/PtyPair.h"
#include "support/SysrootTree.h"
#include "support/ThreadProbe.h"

#include <gtest/gtest.h>

#include <array>
#include <future>

using namespace std::chrono_literals;

namespace {

class Vrlink440Test : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(tree.Ok());
        ASSERT_TRUE(first.Ok() && second.Ok());
    }
    void TearDown() override
    {
        // Closing an index that is not open merely returns an error code, so the loop need not
        // know which devices a test opened.
        for (int i = 0; i < 4; ++i)
            end_usb(i);
    }

    int Read(int index, int timeoutMs)
    {
        // Clearing first keeps the text of an earlier reply from making a later comparison pass.
        buffer.fill('\0');
        return read64_usb(index, buffer.data(), timeoutMs, 5);
    }

    testsupport::SysrootTree tree;
    testsupport::PtyPair first, second;
    // One more than the longest reply, which leaves room for the ending NUL.
    std::array<char, VRLINK440_REPLY_MAX + 1> buffer {};
};

TEST_F(Vrlink440Test, CountsOnlyDevicesThatLeadToACharacterDevice)
{
    EXPECT_EQ(get_num(), 0); // no folder at all
    ASSERT_TRUE(tree.AddFile("dev/vrlink440/.hidden"));
    EXPECT_EQ(get_num(), 0);
    ASSERT_TRUE(tree.AddUsbDriverNode("dev0", first.SlavePath()));
    ASSERT_TRUE(tree.AddUsbDriverNode("dev1", tree.Path("gone")));
    ASSERT_TRUE(tree.AddFile("dev/vrlink440/dev2", "file"));
    EXPECT_EQ(get_num(), 1);
    // Index 1 is refused although a node called dev1 exists, because indices cover only the nodes
    // that lead to a character device.
    EXPECT_EQ(int_usb(1), VRLINK440_E_NO_DEVICE);
    EXPECT_EQ(int_usb(-1), VRLINK440_E_NO_DEVICE);
}

TEST_F(Vrlink440Test, OpenWriteReadClose)
{
    ASSERT_TRUE(tree.AddUsbDriverNode("dev0", first.SlavePath()));
    ASSERT_EQ(get_num(), 1);
    ASSERT_EQ(int_usb(0), 0);
    EXPECT_EQ(write64_usb(0, "IDDR\r", 0, 5), 5);
    EXPECT_EQ(first.ReadUntil('\r'), "IDDR\r");
    // One write carries a full reply and the start of the next. The first read must stop after 13
    // characters, 12 of text and the carriage return, and leave OK behind.
    ASSERT_TRUE(first.Write("OK00,VQ-7700\rOK"));
    EXPECT_EQ(Read(0, 1000), 13);
    EXPECT_STREQ(buffer.data(), "OK00,VQ-7700\r");
    EXPECT_EQ(Read(0, 50), VRLINK440_E_TIMEOUT); // partial reply kept
    ASSERT_TRUE(first.Write("01\r"));
    // The kept OK and the new 01 with its carriage return make 5 characters. Had the time-out
    // dropped the partial reply, only 3 would arrive.
    EXPECT_EQ(Read(0, 1000), 5);
    EXPECT_STREQ(buffer.data(), "OK01\r");
    EXPECT_EQ(end_usb(0), 0);
    EXPECT_EQ(end_usb(0), VRLINK440_E_NO_DEVICE);
    EXPECT_EQ(write64_usb(0, "IDDR\r", 0, 5), VRLINK440_E_NO_DEVICE);
    EXPECT_EQ(Read(0, 10), VRLINK440_E_NO_DEVICE);
}

TEST_F(Vrlink440Test, SecondOpenOfADeviceFails)
{
    ASSERT_TRUE(tree.AddUsbDriverNode("dev0", first.SlavePath()));
    ASSERT_EQ(int_usb(0), 0);
    EXPECT_EQ(int_usb(0), VRLINK440_E_BUSY);
    EXPECT_EQ(end_usb(0), 0);
    EXPECT_EQ(int_usb(0), 0);
}

TEST_F(Vrlink440Test, DevicesAreIndexedInNameOrder)
{
    // The nodes are added in reverse, so that index 0 reaching the first terminal shows sorting by
    // name and not by creation.
    ASSERT_TRUE(tree.AddUsbDriverNode("b", second.SlavePath()));
    ASSERT_TRUE(tree.AddUsbDriverNode("a", first.SlavePath()));
    ASSERT_EQ(get_num(), 2);
    ASSERT_EQ(int_usb(0), 0);
    ASSERT_EQ(int_usb(1), 0);
    EXPECT_EQ(write64_usb(0, "A\r", 0, 2), 2);
    EXPECT_EQ(write64_usb(1, "B\r", 0, 2), 2);
    EXPECT_EQ(first.ReadUntil('\r'), "A\r");
    EXPECT_EQ(second.ReadUntil('\r'), "B\r");
}

TEST_F(Vrlink440Test, ReadTimeoutZeroWaitsTheDefault)
{
    ASSERT_TRUE(tree.AddUsbDriverNode("dev0", first.SlavePath()));
    ASSERT_EQ(int_usb(0), 0);
    testsupport::ThreadProbe thread;
    auto reader = testsupport::AsyncOnProbedThread(thread, [this] { return Read(0, 0); });
    // The read waits instead of giving up at once.
    ASSERT_TRUE(thread.AwaitPollWait());
    // The reply is sent only once the reader is seen waiting, so the read cannot have found it
    // there already.
    ASSERT_TRUE(first.Write("OK00\r"));
    BoundedWait::StdFutureReady(reader, "the read without a time-out to return the reply");
    EXPECT_EQ(reader.get(), 5);
}

TEST_F(Vrlink440Test, OverlongReplyIsRefusedAndHangUpIsReported)
{
    ASSERT_TRUE(tree.AddUsbDriverNode("dev0", first.SlavePath()));
    ASSERT_EQ(int_usb(0), 0);
    // The extra 32 bytes lie beyond the buffer size the read may use; any of them that loses its
    // fill character shows an overrun.
    std::array<char, VRLINK440_REPLY_MAX + 1 + 32> block;
    block.fill('#');
    ASSERT_TRUE(first.Write(std::string(VRLINK440_REPLY_MAX + 10, 'A') + "\rOK00\r"));
    EXPECT_EQ(read64_usb(0, block.data(), 1000, 5), VRLINK440_E_OVERFLOW);
    for (std::size_t i = VRLINK440_REPLY_MAX + 1; i < block.size(); ++i)
        ASSERT_EQ(block[i], '#') << i;
    // The rest of the overlong line is thrown away up to its carriage return, so the next read
    // starts cleanly at the following reply.
    EXPECT_EQ(Read(0, 1000), 5);
    first.HangUp();
    // A hang-up has its own code, which callers can tell from a time-out.
    EXPECT_EQ(Read(0, 5000), VRLINK440_E_LINE_LOST);
    EXPECT_EQ(write64_usb(0, "IDDR\r", 0, 5), VRLINK440_E_LINE_LOST);
}

TEST_F(Vrlink440Test, BadArgumentsAreRefused)
{
    ASSERT_TRUE(tree.AddUsbDriverNode("dev0", first.SlavePath()));
    // The device is opened first, so the refusals come from the arguments and not from a missing
    // device.
    ASSERT_EQ(int_usb(0), 0);
    EXPECT_EQ(write64_usb(0, nullptr, 0, 5), VRLINK440_E_FAILED);
    EXPECT_EQ(write64_usb(0, "IDDR\r", 0, -1), VRLINK440_E_FAILED);
    EXPECT_EQ(read64_usb(0, nullptr, 10, 5), VRLINK440_E_FAILED);
}

} // namespace
