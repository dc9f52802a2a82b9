/*
 * Covers setting commands whose requests or replies hold several values, real numbers or fields
 * that depend on a mode. Requests are compared as text by ExpectRequestTexts, while RunCommand
 * feeds one reply to a command and returns its status and result. Reads are all or nothing: if a
 * required field is missing or unreadable the status is {2, 1} and every value keeps its initial
 * -1, even those that could have been read. A refusal also leaves the values at -1 but carries the
 * code from the reply.
 */
#include "plugins/common/commands/SettingValueCommands.h"
#include "plugins/common/support/CommandRun.h"

#include <gtest/gtest.h>

TEST(SettingValueCommands, RequestTexts)
{
    // The mode decides which parameters are sent. SCMS adds the frequency for mode 1 only. SPMS
    // drops its middle value for modes 0, 1, 5 and 6, so (5, 9, 1) becomes "SPMS,5,1", and keeps
    // it for 2, 3, 4 and unknown modes. Real numbers are rounded first and cut to a fixed width
    // afterwards: 12.5 is cut to "12.", and 1000.00 to "1000.0", while 200.00 just fits its six
    // characters.
    const RequestCase cases[] = {
        {"backlight read", CommandBALR().MakeCommand(), "BALR\r"},
        {"backlight set", CommandBALS(1, 0).MakeCommand(), "BALS,1,0\r"},
        {"white point read", CommandCWPR().MakeCommand(), "CWPR\r"},
        {"white point set", CommandCWPS(0.3127, 0.329).MakeCommand(), "CWPS,0.312700,0.329000\r"},
        {"white point rounds to six decimals", CommandCWPS(0.33333349, 1.0 / 3.0).MakeCommand(),
         "CWPS,0.333333,0.333333\r"},
        {"sync mode read", CommandSCMR().MakeCommand(), "SCMR\r"},
        {"no sync sends no frequency", CommandSCMS(0, 6000).MakeCommand(), "SCMS,0\r"},
        {"internal sync sends the frequency", CommandSCMS(1, 6000).MakeCommand(), "SCMS,1,6000\r"},
        {"external sync sends no frequency", CommandSCMS(2, 5994).MakeCommand(), "SCMS,2\r"},
        {"speed read", CommandSPMR().MakeCommand(), "SPMR\r"},
        {"normal speed", CommandSPMS(0, 123, 2).MakeCommand(), "SPMS,0,2\r"},
        {"fast speed", CommandSPMS(1, 123, 0).MakeCommand(), "SPMS,1,0\r"},
        {"multi-integration normal", CommandSPMS(2, 16, 1).MakeCommand(), "SPMS,2,16,1\r"},
        {"manual time", CommandSPMS(3, 100000, 0).MakeCommand(), "SPMS,3,100000,0\r"},
        {"multi-integration fast", CommandSPMS(4, 1, 3).MakeCommand(), "SPMS,4,1,3\r"},
        {"super-fast 1", CommandSPMS(5, 9, 1).MakeCommand(), "SPMS,5,1\r"},
        {"super-fast 2", CommandSPMS(6, 9, 1).MakeCommand(), "SPMS,6,1\r"},
        {"unknown mode carries a value", CommandSPMS(7, 9, 1).MakeCommand(), "SPMS,7,9,1\r"},
        {"voltage read", CommandESVR().MakeCommand(), "ESVR\r"},
        {"voltage one decimal", CommandESVS(3.14).MakeCommand(), "ESVS,3.1\r"},
        {"lowest voltage", CommandESVS(0.8).MakeCommand(), "ESVS,0.8\r"},
        {"highest voltage", CommandESVS(5.0).MakeCommand(), "ESVS,5.0\r"},
        {"voltage text cut to three characters", CommandESVS(12.5).MakeCommand(), "ESVS,12.\r"},
        {"external sync read", CommandEXTR().MakeCommand(), "EXTR\r"},
        {"frequency scan", CommandMLSF().MakeCommand(), "MLSF\r"},
        {"vertical sync", CommandMVSF(59.94).MakeCommand(), "MVSF,59.94\r"},
        {"vertical sync highest", CommandMVSF(200.0).MakeCommand(), "MVSF,200.00\r"},
        {"vertical sync lowest", CommandMVSF(10.0).MakeCommand(), "MVSF,10.00\r"},
        {"vertical sync rounds", CommandMVSF(59.999).MakeCommand(), "MVSF,60.00\r"},
        {"frequency text cut to six characters", CommandMVSF(1000.0).MakeCommand(), "MVSF,1000.0\r"},
    };
    ExpectRequestTexts(cases);
}

// Both values are required. With "OK00,1" the first could be read, yet it is not handed over
// either.
TEST(SettingValueCommands, BacklightReplies)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        int first;
        int second;
    };
    const Case cases[] = {
        {"pair", "OK00,1,0\r", {0, 0}, 1, 0},
        {"second missing", "OK00,1\r", {2, 1}, -1, -1},
        {"refusal", "ER10\r", {1, 10}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandBALR command;
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.result.firstValue, c.first);
        EXPECT_EQ(run.result.secondValue, c.second);
    }
}

TEST(SettingValueCommands, WhitePointAndVoltageReplies)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        double x;
        double y;
    };
    // Exact comparison works here because the text and the literal are the same decimal number and
    // convert to the same double.
    const Case whitePoints[] = {
        {"coordinates", "OK00,0.3127,0.3290\r", {0, 0}, 0.3127, 0.329},
        {"y missing", "OK00,0.3127\r", {2, 1}, -1.0, -1.0},
        {"not a number", "OK00,x,0.3\r", {2, 1}, -1.0, -1.0},
        {"refusal", "ER10\r", {1, 10}, -1.0, -1.0},
    };
    for (const auto& c : whitePoints) {
        SCOPED_TRACE(c.name);
        CommandCWPR command;
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.result.x, c.x);
        EXPECT_EQ(run.result.y, c.y);
    }

    struct VoltageCase {
        std::string reply;
        CommandStatus status;
        double voltage;
    };
    // A single real number follows the same rules. The leading zero of "ER05" does not matter, so
    // the code is 5.
    const VoltageCase voltages[] = {
        {"OK00,3.1\r", {0, 0}, 3.1},
        {"OK00\r", {2, 1}, -1.0},
        {"ER05\r", {1, 5}, -1.0},
    };
    for (const auto& c : voltages) {
        SCOPED_TRACE(c.reply);
        CommandESVR command;
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.result.voltage, c.voltage);
    }
}

// The second field counts only in mode 1, just as the request sends a frequency only there. Mode 2
// ignores a frequency that was sent and leaves it at -1, while mode 1 without one fails the whole
// read, including the mode.
TEST(SettingValueCommands, SyncModeReplies)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        int mode;
        int frequency;
    };
    const Case cases[] = {
        {"internal with frequency", "OK00,1,5994\r", {0, 0}, 1, 5994},
        {"external ignores field 2", "OK00,2,5994\r", {0, 0}, 2, -1},
        {"no sync alone", "OK00,0\r", {0, 0}, 0, -1},
        {"internal without frequency", "OK00,1\r", {2, 1}, -1, -1},
        {"mode missing", "OK00\r", {2, 1}, -1, -1},
        {"refusal", "ER10\r", {1, 10}, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandSCMR command;
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.result.mode, c.mode);
        EXPECT_EQ(run.result.frequency, c.frequency);
    }
}

// The place of the ND mode depends on the speed mode. "OK00,5,1" has it right behind the mode, but
// "OK00,3,100000,0" has the speed value in between. In "OK00,3,100000" the number is therefore
// taken as the time and the ND mode is missing, which fails the read. An unknown mode such as 9
// uses the long form, as its request does.
TEST(SettingValueCommands, SpeedModeReplies)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        int mode;
        int speedValue;
        int ndMode;
    };
    const Case cases[] = {
        {"super-fast without value", "OK00,5,1\r", {0, 0}, 5, -1, 1},
        {"normal without value", "OK00,0,3\r", {0, 0}, 0, -1, 3},
        {"manual with time", "OK00,3,100000,0\r", {0, 0}, 3, 100000, 0},
        {"multi-integration with count", "OK00,4,16,2\r", {0, 0}, 4, 16, 2},
        {"unknown mode read with a value", "OK00,9,7,1\r", {0, 0}, 9, 7, 1},
        {"manual without ND mode", "OK00,3,100000\r", {2, 1}, -1, -1, -1},
        {"fast without ND mode", "OK00,1\r", {2, 1}, -1, -1, -1},
        {"refusal", "ER10\r", {1, 10}, -1, -1, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandSPMR command;
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.result.mode, c.mode);
        EXPECT_EQ(run.result.speedValue, c.speedValue);
        EXPECT_EQ(run.result.ndMode, c.ndMode);
    }
}

TEST(SettingValueCommands, FrequencyReplies)
{
    struct ExternalCase {
        std::string reply;
        CommandStatus status;
        double hertz;
    };
    // The reply counts hundredths of a hertz, so 5994 becomes 59.94, and a negative count is
    // scaled too: -1 becomes -0.01. The -1.0 of a failed read is the untouched initial value, not
    // a scaled one.
    const ExternalCase external[] = {
        {"OK00,6000\r", {0, 0}, 60.0},
        {"OK00,5994\r", {0, 0}, 59.94},
        {"OK00,-1\r", {0, 0}, -0.01},
        {"OK00\r", {2, 1}, -1.0},
        {"ER21\r", {1, 21}, -1.0},
    };
    for (const auto& c : external) {
        SCOPED_TRACE(c.reply);
        CommandEXTR command;
        const auto run = RunCommand(command, c.reply);
        EXPECT_EQ(run.status, c.status);
        // Allows for rounding in the scaling, which need not hit the literal's exact double.
        EXPECT_DOUBLE_EQ(run.result.frequencyHz, c.hertz);
    }

    struct MeasureCase {
        std::string reply;
        CommandStatus status;
        std::string statusText;
        double frequency;
    };
    // These replies give hertz directly as a real number. A warning such as OK07 still delivers
    // its frequency. The status text is kept for a refusal, "ER21", but stays empty when an
    // accepted reply has no readable number. "--" fails because a sign must be followed by a
    // number.
    const MeasureCase measured[] = {
        {"OK07,60.02\r", {0, 7}, "OK07", 60.02},
        {"OK00,59.94\r", {0, 0}, "OK00", 59.94},
        {"ER21\r", {1, 21}, "ER21", -1.0},
        {"OK00\r", {2, 1}, "", -1.0},
        {"OK00,--\r", {2, 1}, "", -1.0},
    };
    for (const auto& c : measured) {
        SCOPED_TRACE(c.reply);
        CommandMLSF scan;
        const auto scanRun = RunCommand(scan, c.reply);
        EXPECT_EQ(scanRun.status, c.status);
        EXPECT_EQ(scanRun.result.statusText, c.statusText);
        EXPECT_EQ(scanRun.result.frequency, c.frequency);

        // The scan and the detection must read the same reply alike. The 60.0 belongs to the
        // request and has no effect on the result.
        CommandMVSF detect(60.0);
        const auto detectRun = RunCommand(detect, c.reply);
        EXPECT_EQ(detectRun.status, c.status);
        EXPECT_EQ(detectRun.result.statusText, c.statusText);
        EXPECT_EQ(detectRun.result.frequency, c.frequency);
    }
}
