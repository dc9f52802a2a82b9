/*
 * Checks the request texts of the stored data commands and the decoding of STDR replies.
 * RunCommand plays a canned reply through a command and returns the status with the decoded
 * result. The second argument of CommandSTDR selects the decoder: 0 reads nineteen integers, 1 a
 * spectrum, 2 colour data, and 3 leaves everything after the status unread. A reply that starts
 * with OK but does not decode ends as status {2, 1}, whereas a refusal keeps the instrument's own
 * error code.
 */
#include "plugins/common/commands/StoredDataCommands.h"
#include "plugins/common/support/CommandRun.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

TEST(StoredDataCommands, RequestTexts)
{
    // Building a request does not check ranges: a block of -2 goes out as given. The block is
    // checked when a spectrum reply is read, as the next test shows.
    const RequestCase cases[] = {
        {"delete all", CommandSTAD().MakeCommand(), "STAD\r"},
        {"delete one", CommandSTDD(12).MakeCommand(), "STDD,12\r"},
        {"store", CommandSTDS(0).MakeCommand(), "STDS,0\r"},
        {"store 99", CommandSTDS(99).MakeCommand(), "STDS,99\r"},
        {"spectrum form", CommandSTDR(7, 1, 1, 0).MakeCommand(), "STDR,7,1,1,0\r"},
        {"information form", CommandSTDR(7, 0, 1, 1).MakeCommand(), "STDR,7,0,1,1\r"},
        {"colour form", CommandSTDR(0, 2, 0, 0).MakeCommand(), "STDR,0,2,0,0\r"},
        {"negative values sent as given", CommandSTDR(-1, 1, 1, -2).MakeCommand(), "STDR,-1,1,1,-2\r"},
    };
    ExpectRequestTexts(cases);
}

TEST(StoredDataCommands, SpectrumReplies)
{
    struct Case {
        const char* name;
        int format;
        int block;
        std::string reply;
        CommandStatus status;
        std::vector<float> spectrum;
    };
    // The same digits mean different numbers in the two formats. 3F800000 is the bit pattern of
    // 1.0 when format is 1, but reads as 3 when format is 0, because the F ends the number. Blocks
    // 0 and 4 are accepted, while 5 and -1 fail although the reply itself is well formed. The
    // value 1e39 fails because a float ends near 3.4e38.
    const Case cases[] = {
        {"hex values", 1, 0, "OK00,3F800000,40000000\r", {0, 0}, {1.0f, 2.0f}},
        {"decimal values", 0, 0, "OK00,1.5,2.25\r", {0, 0}, {1.5f, 2.25f}},
        {"negative decimal", 0, 4, "OK00,-0.5,1e-3\r", {0, 0}, {-0.5f, 1e-3f}},
        // Decimal reading stops at the first character that cannot continue a number.
        {"hex read as decimal", 0, 0, "OK00,3F800000\r", {0, 0}, {3.0f}},
        {"no values", 1, 0, "OK00\r", {0, 0}, {}},
        {"block 5 is rejected", 1, 5, "OK00,3F800000\r", {2, 1}, {}},
        {"negative block is rejected", 1, -1, "OK00,3F800000\r", {2, 1}, {}},
        {"a value not hex", 1, 0, "OK00,3F800000,G\r", {2, 1}, {}},
        {"a decimal without digits", 0, 0, "OK00,1.0,-\r", {2, 1}, {}},
        {"decimal beyond single precision", 0, 0, "OK00,1e39\r", {2, 1}, {}},
        {"refusal", 1, 0, "ER20\r", {1, 20}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandSTDR command(7, 1, c.format, c.block);
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        // Rows with status {2, 1} expect an empty spectrum, so values read before the bad one must
        // not remain: "3F800000,G" does not leave 1.0 behind.
        EXPECT_EQ(run.result.spectrum, c.spectrum);
    }
}

// The whole spectrum in hex form is 3614 bytes: it fits the reply buffer in one exchange.
TEST(StoredDataCommands, FullSpectrumInOneReply)
{
    std::string reply = "OK00";
    std::vector<float> expected;
    for (int i = 0; i < 401; ++i) {
        // Most of these fractions have no exact binary form. The exact comparison below holds
        // because the hex text carries the bits of the float and nothing is rounded on the way.
        expected.push_back(1.0f / static_cast<float>(i + 1));
        reply += ',' + FormatFloatHex(expected.back());
    }
    reply += '\r';
    // Four status characters, 401 values of a comma and eight digits, and the CR: 4 + 401 * 9 + 1
    // = 3614.
    ASSERT_EQ(reply.size(), 3614u);
    CommandSTDR command(3, 1, 1, 0);
    const auto run = RunCommand(command, reply);
    ASSERT_EQ(run.status, (CommandStatus{0, 0}));
    EXPECT_EQ(run.result.spectrum, expected);
}

TEST(StoredDataCommands, InformationAndColourReplies)
{
    std::array<int, 19> nineteen{};
    // Counting from 1 to 19 gives each position its own value, so a shifted or swapped field shows
    // up in the comparison.
    std::iota(nineteen.begin(), nineteen.end(), 1);
    std::string information = "OK00";
    for (int v : nineteen) information += ',' + std::to_string(v);

    {
        CommandSTDR command(7, 0, 1, 1);
        const auto run = RunCommand(command, information + "\r");
        ASSERT_EQ(run.status, (CommandStatus{0, 0}));
        EXPECT_EQ(run.result.information, nineteen);
        EXPECT_EQ(run.result.statusText, "OK00");
        EXPECT_TRUE(run.result.spectrum.empty());
    }
    {
        // Eighteen integers: the nineteenth is missing.
        CommandSTDR command(7, 0, 1, 1);
        // Cutting at the last comma removes ",19" and leaves a well-formed but short list, which
        // must fail instead of leaving the last integer at zero.
        const std::string eighteen = information.substr(0, information.rfind(','));
        EXPECT_EQ(RunCommand(command, eighteen + "\r").status, (CommandStatus{2, 1}));
    }
    {
        CommandSTDR command(7, 2, 0, 0);
        const auto run = RunCommand(command, "OK00,X,10,1,2,3,4,5,6,7,8,9,11,12\r");
        ASSERT_EQ(run.status, (CommandStatus{0, 0}));
        // The values are not stored in reply order. The first number after the X, 10, goes to
        // index 3, behind 1, 2 and 3, and the ninth number, 8, goes to colorInteger. The other
        // numbers keep their order around those two.
        EXPECT_EQ(run.result.colorValues, (std::array<double, 11>{1, 2, 3, 10, 4, 5, 6, 7, 9, 11, 12}));
        EXPECT_EQ(run.result.colorInteger, 8);
    }
    {
        CommandSTDR command(7, 2, 0, 0);
        // Without the final 12 only eleven numbers follow the X, one short of the twelve that the
        // decoder needs.
        EXPECT_EQ(RunCommand(command, "OK00,X,10,1,2,3,4,5,6,7,8,9,11\r").status, (CommandStatus{2, 1}));
    }
}

TEST(StoredDataCommands, StatusTextAndOtherKinds)
{
    struct Case {
        const char* name;
        int kind;
        std::string reply;
        CommandStatus status;
        std::string statusText;
    };
    // The status text is the first four characters of the reply, or the whole reply when it is
    // shorter. "OK\r" therefore keeps its CR and, having no digits, yields code 99.
    const Case cases[] = {
        {"refused spectrum", 1, "ER12\r", {1, 12}, "ER12"},
        {"refused information", 0, "ER20\r", {1, 20}, "ER20"},
        {"kind 3 reads the status only", 3, "OK00,anything\r", {0, 0}, "OK00"},
        {"kind 3 warning", 3, "OK07\r", {0, 7}, "OK07"},
        {"short reply", 3, "OK\r", {0, 99}, "OK\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandSTDR command(1, c.kind, 1, 0);
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.result.statusText, c.statusText);
        EXPECT_EQ(run.result.information, (std::array<int, 19>{}));
    }
}
