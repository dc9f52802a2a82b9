/*
 * Checks the calibration commands of three accessories from both sides: the exact request line
 * each constructor produces, and what is made of each kind of reply. Requests are compared as text
 * without any connection. Replies go through a CommandRig, which queues the answer, runs the
 * command and leaves its writes and log open to inspection. Three outcomes are kept apart by the
 * first status number: 0 for an accepted command, 1 for a refusal by the instrument and 2 for a
 * request that could not be sent or a reply that could not be decoded.
 */
#include "plugins/common/commands/CloseupLensCommands.h"
#include "plugins/common/commands/ExternalNdFilterCommands.h"
#include "plugins/common/commands/OptionalAccessoryCommands.h"
#include "plugins/common/support/CommandRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The request is built while the table is filled, so the case holds finished text and needs no
// common type for the commands.
struct RequestCase {
    const char* name;
    std::string sent;
    std::string expected;
};

void ExpectRequests(const std::vector<RequestCase>& cases)
{
    // EXPECT rather than ASSERT lets the remaining requests be checked after a mismatch.
    for (const auto& c : cases) EXPECT_EQ(c.sent, c.expected) << c.name;
}

using ReadCommandFactory = std::function<std::unique_ptr<CalibrationReadCommand>()>;

// Packs a command type and its arguments into a factory. The arguments are captured by value, so
// the factory can be stored in a table and called repeatedly, each time giving a new command built
// the same way.
template <class Command, class... Args>
ReadCommandFactory Read(Args... args)
{
    return [=] { return std::make_unique<Command>(args...); };
}

// The caller owns the rig, so it can still look at the writes and the log after the command itself
// has been destroyed here.
CommandRig::Outcome<CalibrationReadCommand> RunRead(const ReadCommandFactory& make, const std::string& reply,
                                                    CommandRig& rig)
{
    const auto command = make();
    return rig.Run(*command, reply);
}

// The record of a read that decoded nothing.
const CalibrationReadResult kUnset{};

}  // namespace

TEST(CalibrationCommandRequests, OptionalAccessory)
{
    // Values travel as the bits of a 32-bit float in eight upper-case hex digits: 1.0 becomes
    // 3F800000, and zero keeps all eight digits. Month and day are padded to two digits, so 31
    // January 2024 is 20240131. A write form outside 0 to 3 turns into the commit, form 4, and a
    // read form above 3 turns into the date read, form 3. An id read drops the level and point
    // even when they are given.
    ExpectRequests({
        {"level point", CommandACCS(1, 3, 2, 0, 1.0f).MakeCommand(), "ACCS,1,3,2,0,3F800000\r"},
        {"wavelength point", CommandACCS(0, 14, 0, 400, -0.5f).MakeCommand(), "ACCS,0,14,0,400,BF000000\r"},
        {"zero value", CommandACCS(1, 1, 1, 5, 0.0f).MakeCommand(), "ACCS,1,1,1,5,00000000\r"},
        {"nearest float of 0.1", CommandACCS(0, 1, 0, 0, 0.1f).MakeCommand(), "ACCS,0,1,0,0,3DCCCCCD\r"},
        {"id", CommandACCS(2, 3, "LENS A").MakeCommand(), "ACCS,2,3,LENS A\r"},
        {"empty id", CommandACCS(2, 3, "").MakeCommand(), "ACCS,2,3,\r"},
        {"date", CommandACCS(3, 4, 2024, 1, 31).MakeCommand(), "ACCS,3,4,20240131\r"},
        {"date, two-digit month", CommandACCS(3, 4, 2099, 12, 5).MakeCommand(), "ACCS,3,4,20991205\r"},
        {"commit", CommandACCS(4).MakeCommand(), "ACCS,4\r"},
        {"other form commits", CommandACCS(7).MakeCommand(), "ACCS,4\r"},
        {"negative form commits", CommandACCS(-1).MakeCommand(), "ACCS,4\r"},
        {"wavelength read", CommandACCR(0, 3, 2, 400).MakeCommand(), "ACCR,0,3,2,400\r"},
        {"level read", CommandACCR(1, 1, 0, 0).MakeCommand(), "ACCR,1,1,0,0\r"},
        {"id read", CommandACCR(2, 5).MakeCommand(), "ACCR,2,5\r"},
        {"id read sends no level or point", CommandACCR(2, 5, 1, 9).MakeCommand(), "ACCR,2,5\r"},
        {"date read", CommandACCR(3, 4).MakeCommand(), "ACCR,3,4\r"},
        {"later form reads the date", CommandACCR(5, 4).MakeCommand(), "ACCR,3,4\r"},
        {"delete", CommandACCD(3).MakeCommand(), "ACCD,3\r"},
        {"selection read", CommandACSR().MakeCommand(), "ACSR\r"},
        {"select none", CommandACSS(0).MakeCommand(), "ACSS,0\r"},
        {"select", CommandACSS(14).MakeCommand(), "ACSS,14\r"},
    });
}

TEST(CalibrationCommandRequests, CloseUpLens)
{
    // The form passed to the constructor is not the number sent. A level request sends no form at
    // all and starts with the level, id form 1 goes out as 4 and date form 2 as 5, while the
    // commit stays 3. Other numbers fall back to the commit for writes and to the date for reads.
    ExpectRequests({
        {"level point", CommandALFS(0, 2, 100, 0.75f).MakeCommand(), "ALFS,2,100,3F400000\r"},
        {"id", CommandALFS(1, "LENS-01").MakeCommand(), "ALFS,4,LENS-01\r"},
        {"empty id", CommandALFS(1, "").MakeCommand(), "ALFS,4,\r"},
        {"date", CommandALFS(2, 2024, 1, 31).MakeCommand(), "ALFS,5,20240131\r"},
        {"commit", CommandALFS(3).MakeCommand(), "ALFS,3\r"},
        {"other form commits", CommandALFS(9).MakeCommand(), "ALFS,3\r"},
        {"level read", CommandALFR(0, 0, 400).MakeCommand(), "ALFR,0,400\r"},
        {"id read", CommandALFR(1).MakeCommand(), "ALFR,4\r"},
        {"date read", CommandALFR(2).MakeCommand(), "ALFR,5\r"},
        {"other form reads the date", CommandALFR(7).MakeCommand(), "ALFR,5\r"},
        {"delete", CommandALFD().MakeCommand(), "ALFD\r"},
    });
}

TEST(CalibrationCommandRequests, ExternalNdFilter)
{
    // The forms are renumbered as for the close-up lens, but id and date requests also carry the
    // filter number. The short read constructor takes the filter second and the long one third, so
    // (1, 0, 2, 0) sends NFCR,4,2 and leaves out the other two arguments.
    ExpectRequests({
        {"level point", CommandNFCS(0, 1, 2, 0, 0.5f).MakeCommand(), "NFCS,1,2,0,3F000000\r"},
        {"id", CommandNFCS(1, 2, "ND100").MakeCommand(), "NFCS,4,2,ND100\r"},
        {"date", CommandNFCS(2, 1, 2021, 3, 5).MakeCommand(), "NFCS,5,1,20210305\r"},
        {"commit names no filter", CommandNFCS(3).MakeCommand(), "NFCS,3\r"},
        {"other form commits", CommandNFCS(6).MakeCommand(), "NFCS,3\r"},
        {"level read", CommandNFCR(0, 2, 1, 400).MakeCommand(), "NFCR,2,1,400\r"},
        {"id read", CommandNFCR(1, 1).MakeCommand(), "NFCR,4,1\r"},
        {"id read, long constructor", CommandNFCR(1, 0, 2, 0).MakeCommand(), "NFCR,4,2\r"},
        {"date read", CommandNFCR(2, 2).MakeCommand(), "NFCR,5,2\r"},
        {"other form reads the date", CommandNFCR(8, 1).MakeCommand(), "NFCR,5,1\r"},
        {"delete", CommandNFCD(2).MakeCommand(), "NFCD,2\r"},
    });
}

TEST(CalibrationCommandReplies, EachReadDecodesTheItemOfItsForm)
{
    struct Case {
        const char* name;
        ReadCommandFactory make;
        std::string reply;
        CalibrationReadResult expected;
    };
    // The three helpers start from a default record and set just one item. Comparing every field
    // afterwards thus also catches a decoder that fills in an item its form did not ask for.
    const auto value = [](float v, CommandStatus status = {0, 0}) {
        CalibrationReadResult r;
        r.status = status;
        r.value = v;
        return r;
    };
    const auto id = [](std::string text) {
        CalibrationReadResult r;
        r.id = std::move(text);
        return r;
    };
    const auto date = [](int y, int m, int d) {
        CalibrationReadResult r;
        r.year = y;
        r.month = m;
        r.day = d;
        return r;
    };
    // A value is read back from its float bits, in either letter case: 43BE4000 is 1.486328125
    // times 2 to the 8th, which is 380.5. An id ends at the first comma or carriage return and
    // loses its trailing blanks but keeps inner ones. A date uses the first eight characters and
    // ignores further values. A code other than 00 after OK is passed on in the status and does
    // not stop the decoding.
    const Case cases[] = {
        {"accessory wavelength", Read<CommandACCR>(0, 1, 0, 0), "OK00,43BE4000\r", value(380.5f)},
        {"accessory level", Read<CommandACCR>(1, 1, 0, 0), "OK00,3F800000\r", value(1.0f)},
        {"warning code still decodes", Read<CommandACCR>(1, 1, 0, 0), "OK07,3F800000\r", value(1.0f, {0, 7})},
        {"lower-case hex", Read<CommandACCR>(1, 1, 0, 0), "OK00,bf000000\r", value(-0.5f)},
        {"value without a final CR", Read<CommandACCR>(1, 1, 0, 0), "OK00,3F800000", value(1.0f)},
        {"accessory id", Read<CommandACCR>(2, 3), "OK00,LENS A  \r", id("LENS A")},
        {"a comma ends the id", Read<CommandACCR>(2, 3), "OK00,AB,CD\r", id("AB")},
        {"empty id", Read<CommandACCR>(2, 3), "OK00,\r", id("")},
        {"id stops at the first line", Read<CommandACCR>(2, 3), "OK00,AB\rOK00,CD\r", id("AB")},
        {"accessory date", Read<CommandACCR>(3, 3), "OK00,20240131\r", date(2024, 1, 31)},
        {"later form decodes a date", Read<CommandACCR>(5, 4), "OK00,20991231\r", date(2099, 12, 31)},
        {"date with further values", Read<CommandACCR>(3, 3), "OK00,20240131,1\r", date(2024, 1, 31)},
        {"lens level", Read<CommandALFR>(0, 2, 7), "OK00,3F400000\r", value(0.75f)},
        {"lens id", Read<CommandALFR>(1), "OK00,LENS-01\r", id("LENS-01")},
        {"lens date", Read<CommandALFR>(2), "OK00,20210101\r", date(2021, 1, 1)},
        {"lens other form decodes a date", Read<CommandALFR>(7), "OK00,20240229\r", date(2024, 2, 29)},
        {"filter level", Read<CommandNFCR>(0, 1, 2, 0), "OK00,3F000000\r", value(0.5f)},
        {"filter id", Read<CommandNFCR>(1, 2), "OK00,ND100\r", id("ND100")},
        {"filter date", Read<CommandNFCR>(2, 1), "OK00,20230615\r", date(2023, 6, 15)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own rig, so no queued reply or log entry carries over from the one
        // before.
        CommandRig rig;
        const auto outcome = RunRead(c.make, c.reply, rig);
        // The status is delivered twice, as the return value and inside the record, and the two
        // must agree.
        EXPECT_EQ(outcome.status, c.expected.status);
        EXPECT_EQ(outcome.result.status, c.expected.status);
        // Exact comparison is right here, because the expected numbers have an exact float form
        // and the bits are copied, not computed.
        EXPECT_EQ(outcome.result.value, c.expected.value);
        EXPECT_EQ(outcome.result.id, c.expected.id);
        EXPECT_EQ(outcome.result.year, c.expected.year);
        EXPECT_EQ(outcome.result.month, c.expected.month);
        EXPECT_EQ(outcome.result.day, c.expected.day);
    }
}

TEST(CalibrationCommandReplies, ARefusalDecodesNothing)
{
    // The list covers value, id and date reads, since each has its own decoding that must be
    // skipped.
    const ReadCommandFactory reads[] = {Read<CommandACCR>(0, 1, 0, 0), Read<CommandACCR>(2, 1),
                                        Read<CommandACCR>(3, 1),       Read<CommandALFR>(0, 0, 0),
                                        Read<CommandNFCR>(1, 1),       Read<CommandNFCR>(2, 1)};
    for (const auto& make : reads) {
        // Two of the refusals carry a well-formed value or date, which must be left alone: the
        // status decides before the item is looked at.
        for (const std::string reply : {"ER05\r", "ER05,3F800000\r", "ER05,20240131\r"}) {
            CommandRig rig;
            const auto outcome = RunRead(make, reply, rig);
            // The trace can only be built after the run, because it quotes the request that was
            // written.
            SCOPED_TRACE(rig.connection->Writes().at(0) + " answered " + reply);
            EXPECT_EQ(outcome.status, (CommandStatus{1, 5}));
            EXPECT_EQ(outcome.result.value, kUnset.value);
            EXPECT_EQ(outcome.result.id, kUnset.id);
            EXPECT_EQ(outcome.result.year, kUnset.year);
            // A refusal is an answer from the instrument and leaves one log entry, unlike an
            // undecodable reply, which leaves none.
            EXPECT_EQ(rig.executor.GetLog().size(), 1u);
        }
    }
}

TEST(CalibrationCommandReplies, AnOkReplyWithoutADecodableItemIsUnparsable)
{
    struct Case {
        const char* name;
        ReadCommandFactory make;
        std::string reply;
    };
    // A value must fill its field completely: 13F800000 has nine digits and exceeds 32 bits, and
    // even a blank before the carriage return spoils it, although an id may end in blanks. A date
    // needs eight characters with digits for the month. A missing item is an error, whereas an id
    // that is present but empty is valid and so does not appear here.
    const Case cases[] = {
        {"value: status alone", Read<CommandACCR>(1, 1, 0, 0), "OK00\r"},
        {"value: status alone, no CR", Read<CommandALFR>(0, 0, 0), "OK00"},
        {"value: empty", Read<CommandACCR>(0, 1, 0, 0), "OK00,\r"},
        {"value: not hex", Read<CommandNFCR>(0, 0, 1, 0), "OK00,XYZ\r"},
        {"value: more than 32 bits", Read<CommandACCR>(1, 1, 0, 0), "OK00,13F800000\r"},
        {"value: trailing noise", Read<CommandACCR>(1, 1, 0, 0), "OK00,3F800000xx\r"},
        {"value: garbled digit", Read<CommandALFR>(0, 0, 0), "OK00,3F8?0000\r"},
        {"value: blank inside", Read<CommandNFCR>(0, 0, 1, 0), "OK00,3F80 000\r"},
        {"value: blank before the CR", Read<CommandACCR>(0, 1, 0, 0), "OK00,43BE4000 \r"},
        {"id: status alone", Read<CommandACCR>(2, 1), "OK00\r"},
        {"lens id: status alone", Read<CommandALFR>(1), "OK00\r"},
        {"filter id: status alone", Read<CommandNFCR>(1, 2), "OK00\r"},
        {"date: status alone", Read<CommandACCR>(3, 1), "OK00\r"},
        {"date: year only", Read<CommandACCR>(3, 1), "OK00,2024\r"},
        {"date: six characters", Read<CommandNFCR>(2, 1), "OK00,202401"},
        {"date: letters for the month", Read<CommandALFR>(2), "OK00,2024AB31\r"},
        {"date: empty", Read<CommandALFR>(2), "OK00,\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CommandRig rig;
        const auto command = c.make();
        CalibrationReadResult result;
        // The record is filled beforehand and passed to the executor directly, to show that a
        // failed decoding leaves the caller's earlier data in place.
        result.id = "kept";
        rig.connection->QueueReply(c.reply);
        EXPECT_EQ(rig.executor.Execute(*command, result, 1), (CommandStatus{2, 1}));
        EXPECT_EQ(result.id, "kept");
        EXPECT_TRUE(rig.executor.GetLog().empty());
    }
}

TEST(CalibrationCommandReplies, WritesDeletesAndSelectionsReadTheStatusAlone)
{
    // Factories rather than commands, because each pairing with a reply runs on a new command and
    // a new rig.
    const std::function<std::unique_ptr<StatusOnlyCommand>()> commands[] = {
        [] { return std::make_unique<CommandACCS>(1, 3, 2, 0, 1.0f); },
        [] { return std::make_unique<CommandACCS>(4); },
        [] { return std::make_unique<CommandACCD>(3); },
        [] { return std::make_unique<CommandACSS>(0); },
        [] { return std::make_unique<CommandALFS>(1, "LENS"); },
        [] { return std::make_unique<CommandALFD>(); },
        [] { return std::make_unique<CommandNFCS>(2, 1, 2024, 1, 31); },
        [] { return std::make_unique<CommandNFCD>(1); },
    };
    struct Reply {
        std::string text;
        CommandStatus status;
    };
    // Data after the status is ignored, so OK00 with a value still gives {0, 0}. An OK without
    // digits counts as accepted, with 99 standing in for the code that could not be read.
    const Reply replies[] = {{"OK00\r", {0, 0}}, {"ER20\r", {1, 20}}, {"OK00,3F800000\r", {0, 0}}, {"OK\r", {0, 99}}};
    for (const auto& make : commands) {
        for (const auto& reply : replies) {
            CommandRig rig;
            const auto command = make();
            const auto outcome = rig.Run(*command, reply.text);
            SCOPED_TRACE(command->MakeCommand() + " answered " + reply.text);
            EXPECT_EQ(outcome.status, reply.status);
        }
    }
}

TEST(CalibrationCommandReplies, AccessorySelectionReadsTheAccessoryNumber)
{
    struct Case {
        std::string reply;
        CommandStatus status;
        int accessory;
    };
    // Accessory 0 is a real answer, meaning that none is selected, so -1 marks a number that was
    // not read. The status tells why: {1, 10} for a refusal, {2, 1} for a reply without the
    // number.
    const Case cases[] = {{"OK00,0\r", {0, 0}, 0}, {"OK00,14\r", {0, 0}, 14}, {"ER10\r", {1, 10}, -1},
                          {"OK00\r", {2, 1}, -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        CommandRig rig;
        CommandACSR command;
        const auto outcome = rig.Run(command, c.reply);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.result.value, c.accessory);
    }
}

TEST(CalibrationCommandRequests, AnIdThatWouldEndTheRequestLineIsNotSent)
{
    struct Case {
        const char* name;
        std::function<std::unique_ptr<StatusOnlyCommand>()> make;
    };
    // A request ends at its carriage return, so the first id would go out as two lines, ACCS,2,3,A
    // and INIT,0, and the instrument would see a second command. The other control characters are
    // refused in the same way, wherever they stand in the id. The NUL case gives the length
    // explicitly, since a plain literal would end at the NUL and leave the harmless id ND.
    const Case refused[] = {
        {"carriage return starts a second command",
         [] { return std::make_unique<CommandACCS>(2, 3, "A\rINIT,0"); }},
        {"line feed", [] { return std::make_unique<CommandALFS>(1, "LENS\n"); }},
        {"trailing carriage return", [] { return std::make_unique<CommandNFCS>(1, 2, "ND10\r"); }},
        {"NUL", [] { return std::make_unique<CommandNFCS>(1, 2, std::string("ND\0X", 4)); }},
        {"tab", [] { return std::make_unique<CommandACCS>(2, 1, "A\tB"); }},
        {"delete character", [] { return std::make_unique<CommandALFS>(1, "A\x7F"); }},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        CommandRig rig;
        const auto command = c.make();
        // A good reply is supplied on purpose: if the request were sent after all, the command
        // would succeed and the status check would fail.
        const auto outcome = rig.Run(*command, "OK00\r");
        EXPECT_EQ(outcome.status, (CommandStatus{2, StatusOnlyCommand::kUnsendableRequest}));
        // The check comes before any traffic, so nothing is written, no reply is awaited and no
        // log entry is made.
        EXPECT_TRUE(rig.connection->Writes().empty());
        EXPECT_TRUE(rig.connection->ReadTimeouts().empty()) << "no reply is awaited";
        EXPECT_TRUE(rig.executor.GetLog().empty());
    }

    // Printable text, blanks and bytes beyond ASCII go out unchanged.
    CommandRig rig;
    // The two bytes above 7F are negative where char is signed, so a check for control characters
    // that compares plain char values with a blank would wrongly refuse them.
    CommandACCS command(2, 3, "Lens \xC3\xA9 #1");
    EXPECT_EQ(rig.Run(command, "OK00\r").status, (CommandStatus{0, 0}));
    EXPECT_EQ(rig.connection->Writes(), (std::vector<std::string>{"ACCS,2,3,Lens \xC3\xA9 #1\r"}));
}
