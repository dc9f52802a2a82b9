/*
 * Checks the request texts of the user calibration commands and the decoding of UCPR replies. The
 * kind passed to CommandUCPR shapes the request and selects the decoder: 2 reads an ID, 3 a pair
 * of values, and 0 and 1 a single value. CommandUCPS chooses its layout from the arguments it is
 * given and from the form. Values travel as the eight hex digits of a float, so 380.5 is sent as
 * 43BE4000.
 */
#include "plugins/common/commands/UserCalibrationCommands.h"
#include "plugins/common/support/CommandRun.h"

#include <gtest/gtest.h>

TEST(UserCalibrationCommands, RequestTexts)
{
    // The point number is left out for kind 2 alone; an unknown kind such as 5 still sends it. For
    // writes, form 9 falls back to the commit request "UCPS,3" and drops the channel, point and
    // value passed with it. An ID is sent as it stands, including commas and trailing blanks.
    const RequestCase cases[] = {
        {"delete channel", CommandUCCD(4).MakeCommand(), "UCCD,4\r"},
        {"read selection", CommandUCCR().MakeCommand(), "UCCR\r"},
        {"select channel", CommandUCCS(10).MakeCommand(), "UCCS,10\r"},
        {"select none", CommandUCCS(0).MakeCommand(), "UCCS,0\r"},
        {"select negative", CommandUCCS(-1).MakeCommand(), "UCCS,-1\r"},
        {"read wavelength point", CommandUCPR(0, 1, 0).MakeCommand(), "UCPR,0,1,0\r"},
        {"read level point", CommandUCPR(1, 10, 400).MakeCommand(), "UCPR,1,10,400\r"},
        {"read ID sends no point", CommandUCPR(2, 2, 0).MakeCommand(), "UCPR,2,2\r"},
        {"read spectral pair", CommandUCPR(3, 2, 7).MakeCommand(), "UCPR,3,2,7\r"},
        {"read unknown kind sends the point", CommandUCPR(5, 1, 9).MakeCommand(), "UCPR,5,1,9\r"},
        {"write wavelength", CommandUCPS(0, 1, 0, 380.5f).MakeCommand(), "UCPS,0,1,0,43BE4000\r"},
        {"write level", CommandUCPS(1, 3, 400, 1000.0f).MakeCommand(), "UCPS,1,3,400,447A0000\r"},
        {"write level of -1", CommandUCPS(1, 3, 4, -1.0f).MakeCommand(), "UCPS,1,3,4,BF800000\r"},
        {"write spectral pair", CommandUCPS(1, 10, 5, 0.75f, 1.0f).MakeCommand(), "UCPS,1,10,5,3F400000,3F800000\r"},
        // A pair is a pair whatever its values: (-1, -1) keeps both values.
        {"write spectral pair of -1", CommandUCPS(1, 10, 5, -1.0f, -1.0f).MakeCommand(), "UCPS,1,10,5,BF800000,BF800000\r"},
        {"write spectral pair of zeros", CommandUCPS(1, 2, 0, 0.0f, 0.0f).MakeCommand(), "UCPS,1,2,0,00000000,00000000\r"},
        {"write ID unchanged", CommandUCPS(2, 7, std::string("My Ch,7 ")).MakeCommand(), "UCPS,2,7,My Ch,7 \r"},
        {"write empty ID", CommandUCPS(2, 7, std::string()).MakeCommand(), "UCPS,2,7,\r"},
        {"commit", CommandUCPS(3).MakeCommand(), "UCPS,3\r"},
        {"unknown form commits", CommandUCPS(9).MakeCommand(), "UCPS,3\r"},
        {"value object of form 9 commits", CommandUCPS(9, 1, 2, 3.0f).MakeCommand(), "UCPS,3\r"},
    };
    ExpectRequestTexts(cases);
}

TEST(UserCalibrationCommands, ItemReadReplies)
{
    struct Case {
        const char* name;
        int kind;
        std::string reply;
        CommandStatus status;
        UserCalibReadResult result;  // compared only when the status is OK
    };
    // A float of -1.0 fills the value members that the chosen kind does not read: the pair after a
    // single value, the single value after a pair. An ID read leaves all three at 0.0 instead. An
    // ID stops at the first comma, so "AB,CD" gives "AB". The comma after the status is what
    // separates an empty ID, which is accepted, from a missing one, which fails.
    const Case cases[] = {
        {"wavelength value", 0, "OK00,43BE4000\r", {0, 0}, {{0, 0}, 380.5f, -1.0f, -1.0f, ""}},
        {"level value with warning", 1, "OK07,447A0000\r", {0, 7}, {{0, 7}, 1000.0f, -1.0f, -1.0f, ""}},
        {"lower-case hex", 1, "OK00,3f800000\r", {0, 0}, {{0, 0}, 1.0f, -1.0f, -1.0f, ""}},
        {"spectral pair", 3, "OK00,3F800000,40000000\r", {0, 0}, {{0, 0}, -1.0f, 1.0f, 2.0f, ""}},
        {"ID trimmed of blanks and CR", 2, "OK00,LAB CH2  \r", {0, 0}, {{0, 0}, 0.0f, 0.0f, 0.0f, "LAB CH2"}},
        {"ID ends at a comma", 2, "OK00,AB,CD\r", {0, 0}, {{0, 0}, 0.0f, 0.0f, 0.0f, "AB"}},
        {"empty ID after the comma", 2, "OK00,\r", {0, 0}, {{0, 0}, 0.0f, 0.0f, 0.0f, ""}},
        {"refused read decodes nothing", 1, "ER05\r", {1, 5}, {}},
        {"empty channel ID", 2, "ER05\r", {1, 5}, {}},
        {"value missing", 0, "OK00\r", {2, 1}, {}},
        {"ID missing", 2, "OK00\r", {2, 1}, {}},
        {"second spectral value missing", 3, "OK00,3F800000\r", {2, 1}, {}},
        {"spectral pair missing", 3, "OK00\r", {2, 1}, {}},
        {"value not hex", 1, "OK00,XYZ\r", {2, 1}, {}},
        {"value wider than 32 bits", 1, "OK00,3F8000001\r", {2, 1}, {}},
        {"second value not hex", 3, "OK00,3F800000,\r", {2, 1}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandUCPR command(c.kind, 2, 7);
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        // Rows that end in {2, 1} are checked by status alone, so their empty expected result is
        // not compared.
        if (c.status.IsOk()) {
            EXPECT_EQ(run.result, c.result);
        }
        // A refusal is copied into the result, while the value stays at 0.0. The -1.0 filler would
        // show that a decoder had run.
        if (c.status.type == CommandStatus::kRefused) {
            EXPECT_EQ(run.result.status, c.status);
            EXPECT_EQ(run.result.value, 0.0f);
            EXPECT_EQ(run.result.id, "");
        }
    }
}
