/*
 * Feeds canned replies to the measurement and identification commands through a CommandRig and
 * checks the request text, the status and the parsed fields. In the tables a status is a pair: 0
 * for an OK reply, 1 for an ER reply or 2 for one that cannot be parsed, followed by a code. For
 * OK and ER replies of full length the code is the two digits after the letters, so ER17 gives {1,
 * 17}; for unparsable ones it is 1, or 2 where a retry is asked for. Results of a refused or
 * unparsable reply are expected to keep their zero or empty defaults, apart from the status text
 * of MEAS.
 */
#include "plugins/common/commands/IdentificationCommands.h"
#include "plugins/common/commands/MeasurementCommands.h"
#include "plugins/common/support/CommandRig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// An OK reply carrying `count` spectral fields of `field`.
std::string SpectrumReply(int count, const std::string& field = "3F800000", const std::string& status = "OK00")
{
    // SpectrumReply(2) gives "OK00,3F800000,3F800000\r"; a count of 0 leaves the status and the
    // carriage return alone.
    std::string reply = status;
    for (int i = 0; i < count; ++i) reply += "," + field;
    return reply + "\r";
}

}  // namespace

TEST(MeasurementCommandRequests, EveryFormIsTheLettersItsDecimalParametersAndCarriageReturn)
{
    struct Case {
        std::string sent;
        std::string expected;
    };
    // Numbers go out without padding, so 13 and 101 differ in length, and a negative one keeps its
    // sign. Each request ends in a carriage return with no line feed.
    const Case cases[] = {
        {CommandMEAS(CommandMEAS::kStart).MakeCommand(), "MEAS,1\r"},
        {CommandMEAS(CommandMEAS::kCancel).MakeCommand(), "MEAS,0\r"},
        {CommandMEDR(0, 0, 1).MakeCommand(), "MEDR,0,0,1\r"},
        {CommandMEDR(1, 1, 0).MakeCommand(), "MEDR,1,1,0\r"},
        {CommandMEDR(2, 1, 13).MakeCommand(), "MEDR,2,1,13\r"},
        {CommandMEDR(2, 1, 101).MakeCommand(), "MEDR,2,1,101\r"},
        {CommandDMES().MakeCommand(), "DMES\r"},
        {CommandDMDR().MakeCommand(), "DMDR\r"},
        {CommandPMES(2, 3).MakeCommand(), "PMES,2,3\r"},
        {CommandPMES(-1, 0).MakeCommand(), "PMES,-1,0\r"},
        {CommandIDDR().MakeCommand(), "IDDR\r"},
        {CommandVERR().MakeCommand(), "VERR\r"},
        {CommandCTNR().MakeCommand(), "CTNR\r"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.sent, c.expected);
}

TEST(MeasurementCommandRequests, EveryReplyIsAwaitedTenSecondsAndTheExchangeIsLogged)
{
    // One rig serves all eight commands, so its timeouts and log entries add up for the two checks
    // at the end.
    CommandRig rig;
    CommandMEAS meas(CommandMEAS::kStart);
    CommandMEDR medr(1, 1, 0);
    CommandDMES dmes;
    CommandDMDR dmdr;
    CommandPMES pmes(0, 0);
    CommandIDDR iddr;
    CommandVERR verr;
    CommandCTNR ctnr;
    rig.Run(meas, "OK00\r");
    rig.Run(medr, "OK00\r");
    rig.Run(dmes, "OK00\r");
    // DMDR, PMES and IDDR need fields after an OK status, so a bare "OK00" would be unparsable for
    // them. A refusal parses without fields, and the log count below relies on that, as an
    // unparsable MEAS reply leaves no log entry.
    rig.Run(dmdr, "ER00\r");
    rig.Run(pmes, "ER00\r");
    rig.Run(iddr, "ER00\r");
    rig.Run(verr, "OK00\r");
    rig.Run(ctnr, "OK00\r");
    // The parentheses matter: this is eight entries of 10000 ms, while braces would make a vector
    // of the two numbers 8 and 10000.
    EXPECT_EQ(rig.connection->ReadTimeouts(), std::vector<int>(8, 10000));
    EXPECT_EQ(rig.executor.GetLog().size(), 8u);
}

TEST(MeasReplies, TheStatusTextIsAlwaysKeptAndTheTimeReadOnlyForAStart)
{
    struct Case {
        const char* name;
        int mode;
        std::string reply;
        CommandStatus status;
        std::string statusText;
        int time;
    };
    // OK07 shows that a nonzero code after OK is a warning and the time is still read. With mode 0
    // the "x" does no harm, as nothing after the status is parsed. "OK\r" is too short to hold a
    // code, so it gets 99 and its text is kept with the carriage return.
    const Case cases[] = {
        {"start", 1, "OK00,3\r", {0, 0}, "OK00", 3},
        {"start refused", 1, "ER17\r", {1, 17}, "ER17", 0},
        {"start without a time", 1, "OK00\r", {0, 0}, "OK00", 0},
        {"warning still carries the time", 1, "OK07,12\r", {0, 7}, "OK07", 12},
        {"completion reply", 1, "OK00,0\r", {0, 0}, "OK00", 0},
        {"cancel reads the status only", 0, "OK00,x\r", {0, 0}, "OK00", 0},
        {"cancel refused", 0, "ER20\r", {1, 20}, "ER20", 0},
        {"short reply", 0, "OK\r", {0, 99}, "OK\r", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig;
        CommandMEAS command(c.mode);
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result.statusText, c.statusText);
        EXPECT_EQ(outcome.result.measurementTime, c.time);
    }
}

TEST(MeasReplies, AnUnreadableTimeOrAnUnknownModeIsUnparsable)
{
    struct Case {
        int mode;
        const char* reply;
    };
    // A lone sign is not a number, and 2147483648 is one more than a 32-bit int can hold. In the
    // last two rows the replies are well formed and the mode, neither 0 nor 1, is what makes them
    // unparsable.
    const Case cases[] = {
        {1, "OK00,x\r"}, {1, "OK00,-\r"}, {1, "OK00,2147483648\r"}, {2, "OK00\r"}, {-1, "OK00,3\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandRig rig;
        CommandMEAS command(c.mode);
        EXPECT_EQ(rig.Run(command, c.reply).status, (CommandStatus{2, 1}));
        EXPECT_TRUE(rig.executor.GetLog().empty());
    }
}

TEST(MedrReplies, TheSpectrumIs401ValuesOfEightHexDigits)
{
    CommandRig rig;
    CommandMEDR command(CommandMEDR::kSpectrum, 1, 0);
    // The first field differs from the rest, so the front and back checks below would notice a
    // reversed or shifted list.
    std::string reply = "OK00,C0000000";
    for (int i = 1; i < 401; ++i) reply += ",3F800000";
    reply += "\r";
    // 4 status characters, 401 fields of 9 with their commas, and the carriage return: 4 + 3609 +
    // 1 = 3614.
    ASSERT_EQ(reply.size(), 3614u) << "the longest reply fits the buffer with its NUL";
    const auto outcome = rig.Run(command, reply);
    EXPECT_EQ(outcome.status, (CommandStatus{0, 0}));
    ASSERT_EQ(outcome.result.spectralValues.size(), 401u);
    // The digits are the bits of an IEEE 754 single: C0000000 has the sign bit set and exponent 1,
    // hence -2.0, and 3F800000 is 1.0.
    EXPECT_EQ(outcome.result.spectralValues.front(), -2.0);
    EXPECT_EQ(outcome.result.spectralValues.back(), 1.0);
    EXPECT_TRUE(outcome.result.colorValues.empty());
}

TEST(MedrReplies, ASpectralFieldOfAnotherLengthAsksForARetry)
{
    // The first entry has one field fewer than a full spectrum and still parses, so the length of
    // each field is checked but not their number.
    const std::string cases[] = {
        SpectrumReply(400),                                              // control: parses
        "OK00,3F800000,3F80000\r",                                       // seven digits
        "OK00,3F80000,3F800000\r",                                       // seven digits first
        "OK00,3F8000000\r",                                              // nine digits
        "OK00,3F800000,3F800000;3F80\r",                                 // a split value
    };
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i]);
        CommandRig rig;
        CommandMEDR command(CommandMEDR::kSpectrum, 1, 0);
        MedrResult result;
        rig.connection->QueueReply(cases[i]);
        const CommandStatus status = rig.executor.Execute(command, result, 1);
        // Index 0 is the control row; a change to the order of the table has to keep it first.
        if (i == 0) {
            EXPECT_EQ(status, (CommandStatus{0, 0}));
            EXPECT_EQ(result.spectralValues.size(), 400u);
        } else {
            EXPECT_EQ(status, (CommandStatus{2, 2}));
            // Values read before the bad field are dropped too: in "OK00,3F800000,3F80000\r" the
            // first field is good, yet nothing is delivered.
            EXPECT_TRUE(result.spectralValues.empty());
        }
    }
}

TEST(MedrReplies, AGarbledSpectralDigitIsUnparsableNotAShorterNumber)
{
    // Each field is eight characters long, so it passes the length test and fails on its digits,
    // giving {2, 1} and not the retry code. A lenient conversion would skip the blank or stop at
    // the bad character and return a wrong number.
    for (const char* field : {"3F80000G", " 3F80000", "3F80000-"}) {
        SCOPED_TRACE(field);
        CommandRig rig;
        CommandMEDR command(CommandMEDR::kSpectrum, 1, 0);
        EXPECT_EQ(rig.Run(command, SpectrumReply(3, field)).status, (CommandStatus{2, 1}));
    }
}

TEST(MedrReplies, AnyUnparsableReplyWithCodeTwoIsRetryable)
{
    CommandRig rig;
    CommandMEDR colour(CommandMEDR::kColor, 1, 1);
    // ZZ is not hex, so the reply is unparsable, and the 02 in its status turns the code into 2.
    // The same field after OK00 gives {2, 1}.
    EXPECT_EQ(rig.Run(colour, "OK02,ZZ\r").status, (CommandStatus{2, 2}));
    CommandMEDR information(CommandMEDR::kInformation, 0, 1);
    EXPECT_EQ(rig.Run(information, "OK02,1\r").status, (CommandStatus{2, 2}));
    CommandMEDR spectrum(CommandMEDR::kSpectrum, 1, 0);
    // ER02 carries the same code but needs no fields, so it stays an ordinary refusal.
    EXPECT_EQ(rig.Run(spectrum, "ER02\r").status, (CommandStatus{1, 2})) << "a refusal still parses";
}

TEST(MedrReplies, TheInformationFormNeedsAll19Integers)
{
    std::string nineteen = "OK00";
    // Builds the values 10, 20 and so on up to 190, so the first and last entries identify their
    // positions.
    for (int i = 1; i <= 19; ++i) nineteen += "," + std::to_string(i * 10);
    CommandRig rig;
    CommandMEDR command(CommandMEDR::kInformation, 0, 1);
    // The twentieth field is ignored: the last entry stays 190, not 999.
    const auto outcome = rig.Run(command, nineteen + ",999\r");
    EXPECT_EQ(outcome.status, (CommandStatus{0, 0}));
    EXPECT_EQ(outcome.result.information.front(), 10);
    EXPECT_EQ(outcome.result.information.back(), 190);

    // One value short, a bad value in the last place, and no values: a partly filled block is not
    // accepted.
    const std::string broken[] = {
        "OK00,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18\r",  // 18 values
        "OK00,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,x\r",
        "OK00\r",
    };
    for (const auto& reply : broken) {
        SCOPED_TRACE(reply);
        CommandMEDR again(CommandMEDR::kInformation, 0, 1);
        EXPECT_EQ(rig.Run(again, reply).status, (CommandStatus{2, 1}));
    }
}

TEST(MedrReplies, ColourValuesHaveNoLengthTest)
{
    struct Case {
        const char* reply;
        CommandStatus status;
        std::vector<double> values;
    };
    // "4000" is taken as the low bits of the word, 0x00004000, which is a tiny positive float and
    // not 2.0; the spectral form would reject it for its length. Nine digits with a leading 1 need
    // 33 bits and do not fit. A reply with no values at all still parses, and fields after a
    // refusal are not read.
    const Case cases[] = {
        {"OK00,3F800000,40000000\r", {0, 0}, {1.0, 2.0}},
        {"OK00,4000\r", {0, 0}, {static_cast<double>(std::bit_cast<float>(std::uint32_t{0x4000}))}},
        {"OK00\r", {0, 0}, {}},
        {"OK00,ZZ\r", {2, 1}, {}},
        {"OK00,123456789\r", {2, 1}, {}},  // more than 32 bits
        {"ER10,3F800000\r", {1, 10}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandRig rig;
        CommandMEDR command(CommandMEDR::kColor, 1, 3);
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result.colorValues, c.values);
    }
    CommandRig rig;
    // Kind 7 is neither information, spectrum nor colour, so even the "x" goes unparsed and only
    // the status counts.
    CommandMEDR otherKind(7, 0, 0);
    EXPECT_EQ(rig.Run(otherKind, "OK00,x\r").status, (CommandStatus{0, 0})) << "another kind reads nothing";
}

TEST(DmesReplies, TheTimeIsReadWhenPresent)
{
    struct Case {
        const char* reply;
        CommandStatus status;
        int time;
    };
    // A missing time reads as 0 and is no error, while a time that is present but not a number
    // makes the whole reply unparsable.
    const Case cases[] = {
        {"OK00,12\r", {0, 0}, 12}, {"OK00\r", {0, 0}, 0}, {"ER05\r", {1, 5}, 0}, {"OK00,x\r", {2, 1}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandRig rig;
        CommandDMES command;
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result.measurementTime, c.time);
    }
}

TEST(DmdrReplies, OneValueOrAllEightWithAnOptionalSignOnTheReal)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        // An empty initialiser in the table fills all seven with zeros, so the failing rows also
        // check that no value was stored.
        std::array<int, 7> values;
        double real;
    };
    // Only one field or all eight are accepted, so two or seven are unparsable. The count is not
    // the only test: "1,2,3,x,..." has eight fields, fails on the fourth, and the three before it
    // are not delivered.
    const Case cases[] = {
        {"one value", "OK00,1\r", {0, 0}, {1, 0, 0, 0, 0, 0, 0}, 0.0},
        {"all eight", "OK00,1,2,3,4,5,6,7,-12.5\r", {0, 0}, {1, 2, 3, 4, 5, 6, 7}, -12.5},
        {"no sign character is positive", "OK00,0,2,3,4,5,6,7,12.5\r", {0, 0}, {0, 2, 3, 4, 5, 6, 7}, 12.5},
        {"plus sign", "OK00,1,2,3,4,5,6,7,+12.5\r", {0, 0}, {1, 2, 3, 4, 5, 6, 7}, 12.5},
        {"single digit", "OK00,1,2,3,4,5,6,7,5\r", {0, 0}, {1, 2, 3, 4, 5, 6, 7}, 5.0},
        {"refusal", "ER10\r", {1, 10}, {}, 0.0},
        {"value one missing", "OK00\r", {2, 1}, {}, 0.0},
        {"value one not a number", "OK00,x\r", {2, 1}, {}, 0.0},
        {"two values", "OK00,1,2\r", {2, 1}, {}, 0.0},
        {"real missing", "OK00,1,2,3,4,5,6,7\r", {2, 1}, {}, 0.0},
        {"sign alone", "OK00,1,2,3,4,5,6,7,-\r", {2, 1}, {}, 0.0},
        {"real not a number", "OK00,1,2,3,4,5,6,7,x\r", {2, 1}, {}, 0.0},
        {"integer not a number", "OK00,1,2,3,x,5,6,7,1.0\r", {2, 1}, {}, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig;
        CommandDMDR command;
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result.values, c.values);
        // An exact comparison works here because 12.5 and 5.0 have exact binary forms.
        EXPECT_EQ(outcome.result.realValue, c.real);
    }
}

TEST(PmesReplies, BothValuesMustBeThere)
{
    struct Case {
        const char* reply;
        CommandStatus status;
        int first;
        int second;
    };
    // A third field is ignored and a sign is accepted. When the second value is missing or bad,
    // the first is not delivered either: "OK00,3\r" leaves both at 0.
    const Case cases[] = {
        {"OK00,3,4\r", {0, 0}, 3, 4}, {"OK00,-3,4,9\r", {0, 0}, -3, 4}, {"ER11\r", {1, 11}, 0, 0},
        {"OK00,3\r", {2, 1}, 0, 0},   {"OK00,3,y\r", {2, 1}, 0, 0},     {"OK00\r", {2, 1}, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandRig rig;
        CommandPMES command(1, 0);
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result.value1, c.first);
        EXPECT_EQ(outcome.result.value2, c.second);
    }
}

TEST(IddrReplies, ModelVariationAndSerialNumber)
{
    struct Case {
        const char* name;
        std::string reply;
        CommandStatus status;
        std::string model;
        int variation;
        std::string serial;
    };
    // Blanks are trimmed around each of the three fields. The serial number may be missing, the
    // variation may not. 4294967296 is 2 to the power of 32 and would wrap to 0 in 32 bits, so it
    // has to be refused and not cut down. The model name also stays empty when a later field
    // fails.
    const Case cases[] = {
        {"blanks trimmed", "OK00,  MODEL-A  ,2,X71\r", {0, 0}, "MODEL-A", 2, "X71"},
        {"signed variation", "OK00,MODEL-A, -3,X71 \r", {0, 0}, "MODEL-A", -3, "X71"},
        {"serial missing reads empty", "OK00,MODEL-A,2\r", {0, 0}, "MODEL-A", 2, ""},
        {"refusal", "ER10\r", {1, 10}, "", 0, ""},
        {"letter variation", "OK00,MODEL-A,X,X71\r", {2, 1}, "", 0, ""},
        {"variation missing", "OK00,MODEL-A\r", {2, 1}, "", 0, ""},
        {"status alone", "OK00\r", {2, 1}, "", 0, ""},
        {"variation out of range", "OK00,MODEL-A,4294967296,X71\r", {2, 1}, "", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig;
        CommandIDDR command;
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result.modelName, c.model);
        EXPECT_EQ(outcome.result.variationCode, c.variation);
        EXPECT_EQ(outcome.result.serialNumber, c.serial);
    }
}

TEST(VerrReplies, TheVersionIsTheFirstFieldUntrimmed)
{
    struct Case {
        const char* reply;
        CommandStatus status;
        std::string version;
    };
    // The version is kept as text, so "3.01.0000" keeps its second dot and trailing zeros. An
    // underscore ends the field just as a comma does, and blanks stay, unlike in the IDDR fields.
    // With no field the version is empty and the reply still counts as OK.
    const Case cases[] = {
        {"OK00,1.02\r", {0, 0}, "1.02"},     {"OK00,3.01.0000,x\r", {0, 0}, "3.01.0000"},
        {"OK00,1.02_b\r", {0, 0}, "1.02"},   {"OK00, 1.02 \r", {0, 0}, " 1.02 "},
        {"OK00\r", {0, 0}, ""},              {"ER10\r", {1, 10}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandRig rig;
        CommandVERR command;
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result.firmwareVersion, c.version);
    }
}

TEST(CtnrReplies, TheSecondCommaSeparatedItem)
{
    struct Case {
        const char* reply;
        CommandStatus status;
        std::string customNumber;
    };
    // The status is the first item. Empty items are skipped, so "OK00,,7,X\r" gives "7", and the
    // carriage return ends the text, so the X in "OK00\r,X\r" is not reached. Semicolons,
    // underscores and brackets belong to the value, unlike in VERR, where an underscore cuts it.
    const Case cases[] = {
        {"OK00,A;B,C\r", {0, 0}, "A;B"},   {"OK00,,7,X\r", {0, 0}, "7"},   {"OK00,C_12[3]\r", {0, 0}, "C_12[3]"},
        {"OK00\r", {0, 0}, ""},            {"OK00,\r", {0, 0}, ""},        {"OK00\r,X\r", {0, 0}, ""},
        {"ER10,X\r", {1, 10}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandRig rig;
        CommandCTNR command;
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result.customNumber, c.customNumber);
    }
}
