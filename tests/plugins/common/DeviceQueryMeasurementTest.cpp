/*
 * Scripts the instrument's replies through a fake connection and checks what the query layer
 * sends, returns and logs for measuring, reading data and identifying the instrument. Replies are
 * queued before the call that reads them and are used up in queue order; a read with nothing
 * queued ends as FakeConnection::kNoReply. A CommandStatus holds a type (0 for an OK reply, 1 for
 * an ER reply, 2 for a failed exchange) and a code. Outputs start from values that no reply
 * contains, so a test can tell an output that was left alone from one that was written.
 */
#include "plugins/common/support/QueryRig.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Puts a comma before each copy of the field, so the head keeps its place as the status, and ends
// with one carriage return. Repeat("OK00", "3F80000", 2) gives "OK00,3F80000,3F80000\r"; a count
// of 0 gives the status alone.
std::string Repeat(const std::string& head, const std::string& field, int count)
{
    std::string reply = head;
    for (int i = 0; i < count; ++i) reply += "," + field;
    return reply + "\r";
}

// 3F800000 is the single-precision bit pattern of 1.0. The count of 401 is one value for each
// nanometre from 380 to 780, both ends included.
const std::string kSpectrumOk = Repeat("OK00", "3F800000", 401);
// The count is right but each value is one hex digit short, which the reader reports as {2, 2}, a
// failure it retries, rather than {2, 1}.
const std::string kSpectrumSevenDigits = Repeat("OK00", "3F80000", 401);

}  // namespace

// The two outputs follow different rules: the code is overwritten in every case, even with an
// empty string when nothing arrives, while the time changes only if the whole reply could be read.
TEST(QueryMeasureStart, TheCodeIsWrittenWhateverTheStatusTheTimeOnlyOnOk)
{
    struct Case {
        const char* name;
        std::string reply;  // empty: the read times out
        CommandStatus status;
        int time;
        std::string code;
    };
    // The status comes from the reply's letters and two digits: "ER17" gives type 1 and code 17.
    // "OK00,x" starts well but has no integer for the time, so it becomes {2, 1} while the code
    // still reads "OK00".
    const Case cases[] = {
        {"accepted", "OK00,3\r", {0, 0}, 3, "OK00"},
        {"refused", "ER17\r", {1, 17}, -5, "ER17"},
        {"unreadable time", "OK00,x\r", {2, 1}, -5, "OK00"},
        {"no reply", "", {2, FakeConnection::kNoReply}, -5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueryRig rig;
        // An empty reply must not be queued: it is the missing entry that makes the read time out.
        if (!c.reply.empty()) rig.connection->QueueReply(c.reply);
        int time = -5;
        std::string code = "stale";
        EXPECT_EQ(rig.query.MeasureStart(time, code), c.status);
        EXPECT_EQ(time, c.time);
        EXPECT_EQ(code, c.code);
        // The command goes out once even when no reply comes, so a start is not repeated by the
        // query layer.
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{"MEAS,1\r"});
    }
}

// A poll only listens. An empty poll must leave no trace in the log, since a caller may poll many
// times before one measurement completes.
TEST(QueryMeasurePolls, NoReplyYetSendsNothingLogsNothingAndWaitsOnePollTimeout)
{
    struct Case {
        int baudRate;
        int expectedTimeout;
    };
    // The poll timeout depends on the line speed: 100 at 115200 baud, but 200 at 600 baud.
    for (const Case c : {Case{115200, 100}, Case{600, 200}}) {
        SCOPED_TRACE(c.baudRate);
        QueryRig rig(c.baudRate);
        std::string code = "stale";
        EXPECT_EQ(rig.query.MeasureStatus(code), (CommandStatus{2, FakeConnection::kNoReply}));
        EXPECT_EQ(code, "");
        EXPECT_EQ(rig.query.DarkMeasureStatus(), (CommandStatus{2, FakeConnection::kNoReply}));
        // Two entries for two polls show that both kinds use the same timeout and that neither
        // reads a second time after finding nothing.
        EXPECT_EQ(rig.connection->ReadTimeouts(), (std::vector<int>{c.expectedTimeout, c.expectedTimeout}));
        EXPECT_TRUE(rig.Writes().empty());
        EXPECT_TRUE(rig.Log().empty());
    }
}

// Unlike an empty poll, a poll that gets a reply does add a log entry, for an OK and for an error
// alike.
TEST(QueryMeasurePolls, TheCompletionReplyIsLoggedWithoutASentText)
{
    QueryRig rig;
    // The three replies are taken in this order by the start and the two polls after it.
    rig.connection->QueueReply("OK00,2\r");
    rig.connection->QueueReply("OK00\r");
    rig.connection->QueueReply("ER10\r");
    int time = 0;
    std::string code;
    // Asserted because a failed start would leave the later polls reading the wrong replies.
    ASSERT_TRUE(rig.query.MeasureStart(time, code).IsOk());
    EXPECT_EQ(rig.query.MeasureStatus(code), (CommandStatus{0, 0}));
    EXPECT_EQ(code, "OK00");
    EXPECT_EQ(rig.query.MeasureStatus(code), (CommandStatus{1, 10})) << "an error ends the wait";
    EXPECT_EQ(code, "ER10");

    const auto log = rig.Log();
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[0].GetCommand(), "MEAS,1\r");
    // An empty command text marks an entry whose reply was read without anything being sent for
    // it.
    EXPECT_EQ(log[1].GetCommand(), "");
    EXPECT_EQ(log[1].GetResponse(), "OK00");
    // Three replies were read but only the start wrote to the line.
    EXPECT_EQ(rig.Writes().size(), 1u);
}

// The dark measurement follows the same start and poll pattern, but its methods give no response
// code back.
TEST(QueryDarkMeasurement, StartPollAndResult)
{
    QueryRig rig;
    rig.connection->QueueReply("OK00,20\r");
    rig.connection->QueueReply("OK00\r");
    int time = -1;
    EXPECT_EQ(rig.query.DarkMeasure(time), (CommandStatus{0, 0}));
    EXPECT_EQ(time, 20);
    EXPECT_EQ(rig.query.DarkMeasureStatus(), (CommandStatus{0, 0}));
    // Checked before the second start, which would add another DMES to the list.
    EXPECT_EQ(rig.Writes(), std::vector<std::string>{"DMES\r"});

    rig.connection->QueueReply("ER05\r");
    // Set back to -1 because the 20 of the first run would otherwise hide whether the refusal
    // wrote to it.
    time = -1;
    EXPECT_EQ(rig.query.DarkMeasure(time), (CommandStatus{1, 5}));
    EXPECT_EQ(time, -1);
}

// The reply's order differs from the record's: flag first, then the six integers, and the real
// number last. Only a flag of exactly 1 gives true, so the reply with 2 is read normally but is
// marked false.
TEST(QueryDarkResult, FlagIsValueOneEqualToOneThenSixIntegersAndTheReal)
{
    struct Case {
        std::string reply;
        VQX::DarkMeasInfo expected;
    };
    // The last case holds the flag alone. It is accepted, and the value and the six integers
    // become zero instead of keeping what the caller had.
    const Case cases[] = {
        {"OK00,1,2,3,4,5,6,7,-0.25\r", {true, -0.25, {2, 3, 4, 5, 6, 7}}},
        {"OK00,0,2,3,4,5,6,7,12.5\r", {false, 12.5, {2, 3, 4, 5, 6, 7}}},
        {"OK00,2,2,3,4,5,6,7,1\r", {false, 1.0, {2, 3, 4, 5, 6, 7}}},
        {"OK00,1\r", {true, 0.0, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        QueryRig rig;
        rig.connection->QueueReply(c.reply);
        // None of these values is in a reply, so a field that the read forgot to set would show up
        // in the comparison.
        VQX::DarkMeasInfo info{false, 99.0, {9, 9, 9, 9, 9, 9}};
        EXPECT_EQ(rig.query.GetDarkResult(info), (CommandStatus{0, 0}));
        EXPECT_EQ(info, c.expected);
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{"DMDR\r"});
    }
    // Two values are neither the flag alone nor the full set of eight, so that reply fails as a
    // whole. The flag it does carry must not reach the record either.
    for (const char* failing : {"ER10\r", "OK00,1,2\r"}) {
        SCOPED_TRACE(failing);
        QueryRig rig;
        rig.connection->QueueReply(failing);
        const VQX::DarkMeasInfo before{true, 99.0, {9, 9, 9, 9, 9, 9}};
        VQX::DarkMeasInfo info = before;
        EXPECT_FALSE(rig.query.GetDarkResult(info).IsOk());
        EXPECT_EQ(info, before);
    }
}

// The outputs are crossed on purpose: for "OK00,7,8" x receives 8 and y receives 7. Swapping them
// to match the wire order would break callers.
TEST(QueryPreliminaryMeasure, XIsTheSecondValueYTheFirst)
{
    QueryRig rig;
    rig.connection->QueueReply("OK00,7,8\r");
    int x = -1;
    int y = -1;
    EXPECT_EQ(rig.query.PreliminaryMeasure(2, 1, x, y), (CommandStatus{0, 0}));
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 7);
    EXPECT_EQ(rig.Writes(), std::vector<std::string>{"PMES,2,1\r"});

    rig.connection->QueueReply("ER11\r");
    EXPECT_EQ(rig.query.PreliminaryMeasure(2, 1, x, y), (CommandStatus{1, 11}));
    // The values of the successful call survive the refusal.
    EXPECT_EQ(x, 8);
    EXPECT_EQ(y, 7);
}

// The 19 values are split by position: the first 13 go into the map under the condition keys, the
// last 6 into the fixed array.
TEST(QueryMeasurementData, ThirteenConditionsThenSixExtendedFields)
{
    QueryRig rig;
    std::string reply = "OK00";
    // Each value is 100 plus its position, so a shift shows at once: key 0 must hold 100, key 12
    // must hold 112, and the extended fields start at 113.
    for (int i = 0; i < 19; ++i) reply += "," + std::to_string(100 + i);
    rig.connection->QueueReply(reply + "\r");
    VQX::MeasurementResult result;
    result.startResponseCode = "OK00";
    EXPECT_EQ(rig.query.ReadMeasurementData(result), (CommandStatus{0, 0}));
    EXPECT_EQ(rig.Writes(), std::vector<std::string>{"MEDR,0,0,1\r"});
    ASSERT_EQ(result.conditions.size(), 13u);
    EXPECT_EQ(result.conditions.at(VQX::ConditionKey::SpeedMode), 100);
    EXPECT_EQ(result.conditions.at(VQX::ConditionKey::NegativeValueMode), 112);
    EXPECT_EQ(result.extendedConditions, (std::array<int, 6>{113, 114, 115, 116, 117, 118}));
    EXPECT_EQ(result.startResponseCode, "OK00") << "the rest of the record is not touched";

    // Two values are too few for the split, and the record keeps all it had from the first read.
    rig.connection->QueueReply("OK00,1,2\r");
    const VQX::MeasurementResult before = result;
    EXPECT_EQ(rig.query.ReadMeasurementData(result), (CommandStatus{2, 1}));
    EXPECT_EQ(result, before);
}

// The retry looks at the code alone and not at the type: {2, 2}, {1, 2} and {0, 2} are all read
// again. After the third request the last outcome is returned as it is, which may be an OK status
// with values.
TEST(QuerySpectrum, RetriedWhileTheCodeIsTwoAtMostThreeTimes)
{
    struct Case {
        const char* name;
        std::vector<std::string> replies;
        CommandStatus status;
        std::size_t requests;
        bool filled;
    };
    // Cases that must not retry still queue a good spectrum behind the bad reply, so a needless
    // second request would succeed and fail the test.
    const Case cases[] = {
        {"first read", {kSpectrumOk}, {0, 0}, 1, true},
        {"seven digits, then OK", {kSpectrumSevenDigits, kSpectrumOk}, {0, 0}, 2, true},
        {"refused with code 2, then OK", {"ER02\r", kSpectrumOk}, {0, 0}, 2, true},
        {"seven digits every time", {kSpectrumSevenDigits, kSpectrumSevenDigits, kSpectrumSevenDigits},
         {2, 2}, 3, false},
        {"OK with code 2 every time keeps the last values", {Repeat("OK02", "3F800000", 401),
         Repeat("OK02", "3F800000", 401), Repeat("OK02", "3F800000", 401)}, {0, 2}, 3, true},
        {"another refusal is not retried", {"ER10\r", kSpectrumOk}, {1, 10}, 1, false},
        {"a garbled digit is not retried", {Repeat("OK00", "3F80000G", 401), kSpectrumOk}, {2, 1}, 1, false},
        {"no reply is not retried", {}, {2, FakeConnection::kNoReply}, 1, false},
        // One value per grid point, or the colour calculation would read a shifted spectrum.
        {"400 values are unparsable", {Repeat("OK00", "3F800000", 400), kSpectrumOk}, {2, 1}, 1, false},
        {"one value is unparsable", {Repeat("OK00", "3F800000", 1), kSpectrumOk}, {2, 1}, 1, false},
        {"the status alone is unparsable", {"OK00\r", kSpectrumOk}, {2, 1}, 1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QueryRig rig;
        for (const auto& reply : c.replies) rig.connection->QueueReply(reply);
        VQX::SpectralData spectrum;
        // One value is already there, to show that the read appends to the vector instead of
        // replacing it.
        spectrum.values = {7.0};
        EXPECT_EQ(rig.query.ReadSpectralData(spectrum), c.status);
        EXPECT_EQ(rig.Writes(), std::vector<std::string>(c.requests, "MEDR,1,1,0\r"));
        if (c.filled) {
            EXPECT_EQ(spectrum.startWavelength, 380.0);
            EXPECT_EQ(spectrum.endWavelength, 780.0);
            EXPECT_EQ(spectrum.step, 1.0);
            // 1 old value plus 401 new ones. In the case that gets OK02 three times, appending
            // each attempt would give 1204, so only the last reading may be added.
            ASSERT_EQ(spectrum.values.size(), 402u) << "values are appended, once";
            EXPECT_EQ(spectrum.values.front(), 7.0);
            EXPECT_EQ(spectrum.values.back(), 1.0);
        } else {
            // A failed read changes neither the values nor the wavelength range.
            EXPECT_EQ(spectrum, (VQX::SpectralData{0.0, 0.0, 0.0, {7.0}}));
        }
    }
}

// The block number in the request depends on both arguments for the lower colour spaces. Those
// three cases fit colorSpace + 1, plus 10 for observer 1: (2, 1) gives 13 and (4, 1) gives 15.
// Colour space 5 gives block 100 for either observer, and 6 gives 101 here.
TEST(QueryColorData, BlockNumberFromColourSpaceAndObserver)
{
    struct Case {
        int colorSpace;
        int observer;
        std::string request;
    };
    const Case cases[] = {
        {0, 0, "MEDR,2,1,1\r"},  {2, 1, "MEDR,2,1,13\r"}, {4, 1, "MEDR,2,1,15\r"},
        {5, 0, "MEDR,2,1,100\r"}, {5, 1, "MEDR,2,1,100\r"}, {6, 1, "MEDR,2,1,101\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.request);
        QueryRig rig;
        // The hex fields are the single-precision patterns of 1.0 and 2.0.
        rig.connection->QueueReply("OK00,3F800000,40000000\r");
        // Three old values against two new ones: if the read appended, or wrote over the front
        // only, a 5.0 would remain.
        VQX::ColorData color{9, 9, {5.0, 5.0, 5.0}};
        EXPECT_EQ(rig.query.GetColorData(c.colorSpace, c.observer, color), (CommandStatus{0, 0}));
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{c.request});
        EXPECT_EQ(color, (VQX::ColorData{c.colorSpace, c.observer, {1.0, 2.0}})) << "values are replaced";
    }
    QueryRig rig;
    rig.connection->QueueReply("ER10\r");
    VQX::ColorData color{9, 9, {5.0}};
    EXPECT_EQ(rig.query.GetColorData(0, 0, color), (CommandStatus{1, 10}));
    EXPECT_EQ(color, (VQX::ColorData{9, 9, {5.0}}));
}

// Cancel uses the same letters as the start with 0 in place of 1, and the instrument's refusal is
// passed back as the status.
TEST(QueryCancel, SendsTheCancelFormAndReadsTheStatus)
{
    QueryRig rig;
    rig.connection->QueueReply("ER20\r");
    EXPECT_EQ(rig.query.CancelMeasurement(), (CommandStatus{1, 20}));
    EXPECT_EQ(rig.Writes(), std::vector<std::string>{"MEAS,0\r"});
}

TEST(QueryIdentification, OutParametersOnlyOnOk)
{
    QueryRig rig;
    // The spaces around the model are there to be trimmed; the comparison below expects the bare
    // name.
    rig.connection->QueueReply("OK00, VQ-7700 ,2,X71\r");
    rig.connection->QueueReply("OK00,3.01.0000\r");
    rig.connection->QueueReply("OK00,C12\r");
    std::string model = "-", serial = "-", version = "-", custom = "-";
    int variation = -1;
    EXPECT_EQ(rig.query.GetIdentificationDetails(model, variation, serial), (CommandStatus{0, 0}));
    EXPECT_EQ(rig.query.GetVersion(version), (CommandStatus{0, 0}));
    EXPECT_EQ(rig.query.GetCustomNumber(custom), (CommandStatus{0, 0}));
    EXPECT_EQ(model, "VQ-7700");
    EXPECT_EQ(variation, 2);
    EXPECT_EQ(serial, "X71");
    EXPECT_EQ(version, "3.01.0000");
    EXPECT_EQ(custom, "C12");
    EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"IDDR\r", "VERR\r", "CTNR\r"}));

    // In the second reply the model and serial are readable but the variation is not a number. No
    // output may be set, since a caller would otherwise mix new and old identification.
    for (const char* reply : {"ER10\r", "OK00,VQ-7700,X,X71\r"}) {
        SCOPED_TRACE(reply);
        rig.connection->QueueReply(reply);
        // These two refusals are for the version and custom number calls that follow.
        rig.connection->QueueReply("ER10\r");
        rig.connection->QueueReply("ER10\r");
        EXPECT_FALSE(rig.query.GetIdentificationDetails(model, variation, serial).IsOk());
        EXPECT_FALSE(rig.query.GetVersion(version).IsOk());
        EXPECT_FALSE(rig.query.GetCustomNumber(custom).IsOk());
        EXPECT_EQ(model, "VQ-7700");
        EXPECT_EQ(variation, 2);
        EXPECT_EQ(serial, "X71");
        EXPECT_EQ(version, "3.01.0000");
        EXPECT_EQ(custom, "C12");
    }
}

// The log is added behind what the caller's vector already holds, so a caller can collect several
// logs in one vector.
TEST(QueryCommandLog, ClearedPerOperationAndAppendedToTheCallersVector)
{
    QueryRig rig;
    rig.connection->QueueReply("OK00,1.02\r");
    std::string version;
    rig.query.GetVersion(version);

    std::vector<std::shared_ptr<VQX::AbstractComCommand>> log;
    log.push_back(std::make_shared<VQX::ComCommand>("X\r", "OK00\r"));
    EXPECT_EQ(rig.query.GetComCommandLog(log), (CommandStatus{0, 0}));
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]->GetCommand(), "X\r");
    EXPECT_EQ(log[1]->GetCommand(), "VERR\r");
    // A reply with values is logged with its carriage return, while a reply of status alone is
    // logged without it.
    EXPECT_EQ(log[1]->GetResponse(), "OK00,1.02\r");

    EXPECT_EQ(rig.query.ClearComCommandLog(), (CommandStatus{0, 0}));
    EXPECT_EQ(rig.query.GetComCommandLog(log), (CommandStatus{0, 0}));
    // The log was empty after the clear, so the second call succeeds and adds nothing.
    EXPECT_EQ(log.size(), 2u);
}

// The caller passes the text without a line end; the query layer adds the carriage return when
// sending and strips it from the reply it hands back.
TEST(QueryRawCommand, TheTextGoesOutUnchangedAndTheReplyComesBackWithoutItsCarriageReturn)
{
    QueryRig rig;
    rig.connection->QueueReply("OK00,1,2\r");
    std::string reply = "unchanged";
    EXPECT_EQ(rig.query.ExecuteComCommand("LUUR", reply), (CommandStatus{0, 0}));
    EXPECT_EQ(reply, "OK00,1,2");

    rig.connection->QueueReply("ER01\r");
    EXPECT_EQ(rig.query.ExecuteComCommand("XXXX,1", reply), (CommandStatus{1, 1}));
    // The caller learns of the refusal from the status only; the text "ER01" is found in the log.
    EXPECT_EQ(reply, "OK00,1,2") << "a refusal leaves the reply alone";
    EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"LUUR\r", "XXXX,1\r"}));
    const auto log = rig.Log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].GetResponse(), "ER01");
}
