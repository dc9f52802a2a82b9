/*
 * Checks the request texts of the target commands, the numbering of colour data, and the decoding
 * of TGDR replies. The form given to CommandTGDR settles both the request and the decoder: 1 is a
 * spectrum block, 2 colour values, and other forms read the ID. ColorDataNumber supplies the last
 * request field for form 2. Spectrum and colour replies share the hex list format but fill
 * different members of the result.
 */
#include "plugins/common/commands/TargetCommands.h"
#include "plugins/common/support/CommandRun.h"

#include <gtest/gtest.h>

#include <vector>

TEST(TargetCommands, RequestTexts)
{
    // The constructors take the form before the channel, but a TGDR request sends the channel
    // first: (1, 5, 4) becomes "TGDR,5,1,1,4". For TGDS the form turns into two fields: 0 gives
    // "1,0", 1 gives "1,1", and other forms give "0,3", which is the ID.
    const RequestCase cases[] = {
        {"delete all", CommandTGAD().MakeCommand(), "TGAD\r"},
        {"delete channel", CommandTGDD(20).MakeCommand(), "TGDD,20\r"},
        {"select channel", CommandTGSL(1).MakeCommand(), "TGSL,1\r"},
        {"read selection", CommandTGSR().MakeCommand(), "TGSR\r"},
        {"read spectrum block", CommandTGDR(1, 5, 4).MakeCommand(), "TGDR,5,1,1,4\r"},
        {"read colour data", CommandTGDR(2, 3, ColorDataNumber(0, 1)).MakeCommand(), "TGDR,3,2,1,11\r"},
        {"read ID", CommandTGDR(3, 7).MakeCommand(), "TGDR,7,3\r"},
        {"form 0 reads the ID", CommandTGDR(0, 7, 2).MakeCommand(), "TGDR,7,3\r"},
        {"form 9 reads the ID", CommandTGDR(9, 7).MakeCommand(), "TGDR,7,3\r"},
        {"two-argument spectrum read asks block 0", CommandTGDR(1, 5).MakeCommand(), "TGDR,5,1,1,0\r"},
        {"write spectrum point", CommandTGDS(0, 20, 400, 0.75f).MakeCommand(), "TGDS,1,0,20,400,3F400000\r"},
        {"write colour data", CommandTGDS(1, 1, 1, std::vector<float>{1.0f, 0.5f}).MakeCommand(),
         "TGDS,1,1,1,1,3F800000,3F000000\r"},
        {"write no colour values", CommandTGDS(1, 4, 100, std::vector<float>{}).MakeCommand(), "TGDS,1,1,4,100\r"},
        {"write ID", CommandTGDS(2, 7, std::string("TARGET A")).MakeCommand(), "TGDS,0,3,7,TARGET A\r"},
        {"write empty ID", CommandTGDS(2, 7, std::string()).MakeCommand(), "TGDS,0,3,7,\r"},
        {"unknown form writes the ID", CommandTGDS(5, 7, std::string("X")).MakeCommand(), "TGDS,0,3,7,X\r"},
    };
    ExpectRequestTexts(cases);
}

TEST(TargetCommands, ColorDataNumbers)
{
    struct Case {
        int kind;
        int observer;
        int number;
    };
    // For kinds 0 to 4 the number is kind + 1, plus 10 for observer 1, so kind 2 with observer 1
    // gives 13. Kinds 5 and 6 give 100 and 101 whichever observer is passed.
    const Case cases[] = {
        {0, 0, 1}, {4, 0, 5}, {0, 1, 11}, {2, 1, 13}, {4, 1, 15},
        {5, 0, 100}, {5, 1, 100}, {6, 0, 101}, {6, 1, 101},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << ", observer " << c.observer);
        EXPECT_EQ(ColorDataNumber(c.kind, c.observer), c.number);
    }
}

TEST(TargetCommands, ReadReplies)
{
    struct Case {
        const char* name;
        int form;
        std::string reply;
        CommandStatus status;
        TargetReadResult result;  // compared when the exchange succeeded
    };
    // Empty fields are skipped, but the CR is not stripped from the list. After a trailing comma
    // the CR stands alone as a field, is not hex, and fails the whole reply. A list may be empty,
    // whereas an ID must be present.
    const Case cases[] = {
        {"spectrum block", 1, "OK00,3F800000,40000000\r", {0, 0}, {{0, 0}, {}, {1.0, 2.0}, ""}},
        {"colour values", 2, "OK07,3F000000,BF800000,00000000\r", {0, 7}, {{0, 7}, {0.5, -1.0, 0.0}, {}, ""}},
        {"no values at all", 1, "OK00\r", {0, 0}, {{0, 0}, {}, {}, ""}},
        {"empty fields vanish", 2, "OK00,,3F800000\r", {0, 0}, {{0, 0}, {1.0}, {}, ""}},
        {"commas before the CR leave a CR token", 2, "OK00,3F800000,,\r", {2, 1}, {}},
        {"trailing comma before CR", 1, "OK00,3F800000,40000000,\r", {2, 1}, {}},
        {"a value that is not hex", 2, "OK00,3F800000,ZZ\r", {2, 1}, {}},
        {"ID", 3, "OK00,TARGET A  \r", {0, 0}, {{0, 0}, {}, {}, "TARGET A"}},
        {"ID of form 0", 0, "OK00,T0\r", {0, 0}, {{0, 0}, {}, {}, "T0"}},
        {"ID missing", 3, "OK00\r", {2, 1}, {}},
        {"refusal decodes nothing", 1, "ER20\r", {1, 20}, {{1, 20}, {}, {}, ""}},
        {"refused ID", 3, "ER05\r", {1, 5}, {{1, 5}, {}, {}, ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandTGDR command(c.form, 3, 1);
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        // Refused replies are compared too, which proves that the result carries the refusal
        // status and no values. After a failed exchange the content of the result is left open.
        if (c.status.type != CommandStatus::kFailed) {
            EXPECT_EQ(run.result, c.result);
        }
    }
}

// A whole block of hex values fits the reply buffer and is read in order.
TEST(TargetCommands, LongBlockReadInOrder)
{
    std::string reply = "OK00";
    std::vector<double> expected;
    for (int i = 0; i < 401; ++i) {
        // Steps of 0.25 up to 100 are exact in float and in double, so the widened values can be
        // compared for equality.
        const float value = 0.25f * static_cast<float>(i);
        reply += ',' + FormatFloatHex(value);
        expected.push_back(value);
    }
    reply += '\r';
    CommandTGDR command(1, 1, 1);
    const auto run = RunCommand(command, reply);
    ASSERT_EQ(run.status, (CommandStatus{0, 0}));
    EXPECT_EQ(run.result.spectrumValues, expected);
}
