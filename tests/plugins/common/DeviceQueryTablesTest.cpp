/*
 * Checks the exact request text, the returned status and the output values of the query's
 * calibration, target and stored-data calls against scripted replies. Each test queues replies on
 * a QueryRig's connection, makes the call, then compares the recorded writes with the expected
 * lines. Replies must be queued before the call, in the order of the exchanges. Table reads and
 * writes share two case lists, so one test body covers several command families. In a
 * CommandStatus, type 0 is success with a warning number, 1 a refusal with the instrument's error
 * number, and 2 a failure of the exchange or its data.
 */
#include "plugins/common/commands/CommandFamilies.h"
#include "plugins/common/protocol/ProtocolText.h"
#include "plugins/common/support/QueryRig.h"

#include <gtest/gtest.h>

#include <functional>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Points are numbered from 0, so the last request of a full table carries 400.
constexpr int kPoints = 401;

// Table value of point p; exact in single precision.
double ValueAt(int point) { return point * 0.25 - 20.0; }
// Gives the eight hex digits of the value's single-precision bits: point 0 is -20.0 and becomes
// C1A00000.
std::string HexAt(int point) { return FormatFloatHex(static_cast<float>(ValueAt(point))); }
// Puts a comma before each token and ends the line with a carriage return, so "OK00" with one
// token T gives "OK00,T" and the terminator. With no tokens only the head and terminator remain.
std::string ReplyWith(const std::string& head, std::initializer_list<std::string> tokens)
{
    std::string reply = head;
    for (const auto& token : tokens) reply += "," + token;
    return reply + "\r";
}

using Values = std::vector<double>;

// A table read: the call, and the request of each point.
struct TableRead {
    const char* name;
    // The values are an output argument that the call appends to, so the tests can hand in a
    // vector that already has content.
    std::function<CommandStatus(VQ7700DeviceQuery&, Values&)> call;
    // Builds the full expected line for a point, terminator included, independently of the code
    // under test.
    std::function<std::string(int)> request;
};

// Where a call takes two indices, most rows use different numbers so that swapped arguments change
// the request: accessory 3 with 2 must give "ACCR,1,3,2,". For ACCR and UCPR the first field
// separates level (1) from wavelength (0).
const TableRead kTableReads[] = {
    {"close-up lens level", [](auto& q, auto& v) { return q.GetCloseupLensLevelCalibration(2, v); },
     [](int p) { return "ALFR,2," + std::to_string(p) + "\r"; }},
    {"ND filter level", [](auto& q, auto& v) { return q.GetExternalNdFilterLevelCalibration(1, 2, v); },
     [](int p) { return "NFCR,1,2," + std::to_string(p) + "\r"; }},
    {"accessory level", [](auto& q, auto& v) { return q.GetOptionalAccessoryLevelCalibration(3, 2, v); },
     [](int p) { return "ACCR,1,3,2," + std::to_string(p) + "\r"; }},
    {"accessory wavelength", [](auto& q, auto& v) { return q.GetOptionalAccessoryWavelengthCalibration(14, 0, v); },
     [](int p) { return "ACCR,0,14,0," + std::to_string(p) + "\r"; }},
    {"user level", [](auto& q, auto& v) { return q.GetUserLevelCalibration(10, v); },
     [](int p) { return "UCPR,1,10," + std::to_string(p) + "\r"; }},
    {"user wavelength", [](auto& q, auto& v) { return q.GetUserWavelengthCalibration(1, v); },
     [](int p) { return "UCPR,0,1," + std::to_string(p) + "\r"; }},
};

// A table write: the call, the request of each point and the commit.
struct TableWrite {
    const char* name;
    std::function<CommandStatus(VQ7700DeviceQuery&, const Values&)> call;
    // Takes the point number and the value already in hex, because a row may need that text more
    // than once.
    std::function<std::string(int, const std::string&)> request;
    // The line that must follow the last accepted point. It carries no channel or table, just the
    // command and a form number.
    std::string commit;
};

// The commit form differs by family: ACCS uses 4, the others 3. The spectral pairs row passes the
// same vector for both tables, which is why its request repeats the hex text; it therefore cannot
// show a swap of the two.
const TableWrite kTableWrites[] = {
    {"close-up lens level", [](auto& q, const auto& v) { return q.SetCloseupLensLevelCalibration(1, v); },
     [](int p, const std::string& hex) { return "ALFS,1," + std::to_string(p) + "," + hex + "\r"; }, "ALFS,3\r"},
    {"ND filter level", [](auto& q, const auto& v) { return q.SetExternalNdFilterLevelCalibration(2, 1, v); },
     [](int p, const std::string& hex) { return "NFCS,2,1," + std::to_string(p) + "," + hex + "\r"; }, "NFCS,3\r"},
    {"accessory level", [](auto& q, const auto& v) { return q.SetOptionalAccessoryLevelCalibration(3, 0, v); },
     [](int p, const std::string& hex) { return "ACCS,1,3,0," + std::to_string(p) + "," + hex + "\r"; }, "ACCS,4\r"},
    {"accessory wavelength",
     [](auto& q, const auto& v) { return q.SetOptionalAccessoryWavelengthCalibration(1, 2, v); },
     [](int p, const std::string& hex) { return "ACCS,0,1,2," + std::to_string(p) + "," + hex + "\r"; }, "ACCS,4\r"},
    {"user level", [](auto& q, const auto& v) { return q.SetUserLevelCalibration(4, v); },
     [](int p, const std::string& hex) { return "UCPS,1,4," + std::to_string(p) + "," + hex + "\r"; }, "UCPS,3\r"},
    {"user wavelength", [](auto& q, const auto& v) { return q.SetUserWavelengthCalibration(4, v); },
     [](int p, const std::string& hex) { return "UCPS,0,4," + std::to_string(p) + "," + hex + "\r"; }, "UCPS,3\r"},
    {"user spectral pairs", [](auto& q, const auto& v) { return q.SetUserCalibrationSpectralData(2, v, v); },
     [](int p, const std::string& hex) { return "UCPS,1,2," + std::to_string(p) + "," + hex + "," + hex + "\r"; },
     "UCPS,3\r"},
};

// Runs from -20.0 at point 0 to 80.0 at point 400, matching HexAt point by point.
Values FullTable()
{
    Values values(kPoints);
    for (int p = 0; p < kPoints; ++p) values[static_cast<std::size_t>(p)] = ValueAt(p);
    return values;
}

}  // namespace

TEST(QueryTableReads, FourHundredAndOnePointsInOrderAppendedToTheCallersValues)
{
    for (const auto& c : kTableReads) {
        SCOPED_TRACE(c.name);
        // A new rig for each case keeps replies and recorded writes of one command from reaching
        // the next.
        QueryRig rig;
        std::vector<std::string> expectedRequests;
        for (int p = 0; p < kPoints; ++p) {
            // A warning reply still carries its value and the read goes on.
            rig.connection->QueueReply(ReplyWith(p == 7 ? "OK05" : "OK00", {HexAt(p)}));
            expectedRequests.push_back(c.request(p));
        }
        // The marker 99.0 shows that a read appends: it must stay in front, which shifts point p
        // to index p + 1.
        Values values{99.0};
        // The warning number 5 sent with point 7 does not show up in the final status.
        EXPECT_EQ(c.call(rig.query, values), (CommandStatus{0, 0}));
        EXPECT_EQ(rig.Writes(), expectedRequests);
        ASSERT_EQ(values.size(), 1u + kPoints);
        EXPECT_EQ(values.front(), 99.0);
        // Exact comparison works because quarter steps survive the trip through single precision
        // unchanged.
        for (int p = 0; p < kPoints; ++p) EXPECT_EQ(values[static_cast<std::size_t>(p) + 1], ValueAt(p)) << p;
    }
}

TEST(QueryTableReads, TheFirstFailingExchangeEndsTheReadWithWhatCameSoFar)
{
    struct Failure {
        const char* name;
        std::string reply;  // empty: the read times out
        CommandStatus status;
    };
    // ER20 passes its number on as {1, 20}. A missing or unreadable value gives {2, 1} even though
    // the reply says OK00, and a timeout gives type 2 with the connection's own code.
    const Failure failures[] = {
        {"refused", "ER20\r", {1, 20}},
        {"value not hex", "OK00,XYZ\r", {2, 1}},
        {"value missing", "OK00\r", {2, 1}},
        {"silent", "", {2, FakeConnection::kNoReply}},
    };
    for (const auto& c : kTableReads) {
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(c.name) + " / " + failure.name);
            QueryRig rig;
            // Points 0 to 99 succeed, which puts the failure at point 100.
            for (int p = 0; p < 100; ++p) rig.connection->QueueReply(ReplyWith("OK00", {HexAt(p)}));
            if (failure.reply.empty())
                rig.connection->QueueReadFailure(FakeConnection::kNoReply);
            else
                rig.connection->QueueReply(failure.reply);
            // Further good replies stand ready, so a read that wrongly went on would be seen as
            // extra requests and values rather than as another timeout.
            rig.connection->RepeatReply(ReplyWith("OK00", {HexAt(0)}));
            Values values;
            EXPECT_EQ(c.call(rig.query, values), failure.status);
            // The 100 values before the failure are kept. The failing request was sent too, which
            // makes 101 writes.
            EXPECT_EQ(values.size(), 100u);
            EXPECT_EQ(rig.Writes().size(), 101u);
            EXPECT_EQ(rig.Writes().back(), c.request(100));
        }
    }
}

TEST(QueryTableReads, SpectralPairsGoToTwoTables)
{
    QueryRig rig;
    // The second value of each pair runs backwards through the table, so exchanged outputs are
    // noticed: at index 10 the first table holds -17.5 and the second 77.5, the value of point
    // 390.
    for (int p = 0; p < kPoints; ++p) rig.connection->QueueReply(ReplyWith("OK00", {HexAt(p), HexAt(kPoints - 1 - p)}));
    Values first, second;
    EXPECT_EQ(rig.query.GetUserCalibrationSpectralData(3, first, second), (CommandStatus{0, 0}));
    ASSERT_EQ(first.size(), static_cast<std::size_t>(kPoints));
    ASSERT_EQ(second.size(), static_cast<std::size_t>(kPoints));
    EXPECT_EQ(first[10], ValueAt(10));
    EXPECT_EQ(second[10], ValueAt(kPoints - 11));
    // The first 3 is the form that returns both tables at once; the second is the channel
    // argument.
    EXPECT_EQ(rig.Writes().front(), "UCPR,3,3,0\r");
    EXPECT_EQ(rig.Writes().back(), "UCPR,3,3,400\r");

    QueryRig failing;
    failing.connection->QueueReply(ReplyWith("OK00", {HexAt(0), HexAt(1)}));
    failing.connection->QueueReply(ReplyWith("OK00", {HexAt(0)}));  // the second value is missing
    first.clear(), second.clear();
    EXPECT_EQ(failing.query.GetUserCalibrationSpectralData(3, first, second), (CommandStatus{2, 1}));
    // Neither half of the incomplete pair is stored, so the two tables keep equal lengths.
    EXPECT_EQ(first.size(), 1u);
    EXPECT_EQ(second.size(), 1u);
}

TEST(QueryTableWrites, EveryPointThenTheCommitWhoseStatusIsReturned)
{
    const Values values = FullTable();
    for (const auto& c : kTableWrites) {
        SCOPED_TRACE(c.name);
        QueryRig rig;
        // The warning on point 3 must neither stop the write nor appear in the result.
        for (int p = 0; p < kPoints; ++p) rig.connection->QueueReply(p == 3 ? "OK04\r" : "OK00\r");
        rig.connection->QueueReply("OK02\r");
        // The 2 comes from the commit's OK02, not from the 4 that point 3 reported.
        EXPECT_EQ(c.call(rig.query, values), (CommandStatus{0, 2}));
        const auto writes = rig.Writes();
        // One line per point plus the commit; the size has to be right before the loop indexes
        // into the writes.
        ASSERT_EQ(writes.size(), kPoints + 1u);
        for (int p = 0; p < kPoints; ++p) EXPECT_EQ(writes[static_cast<std::size_t>(p)], c.request(p, HexAt(p)));
        EXPECT_EQ(writes.back(), c.commit);
    }
}

TEST(QueryTableWrites, AFailedPointEndsTheWriteWithoutTheCommit)
{
    const Values values = FullTable();
    for (const auto& c : kTableWrites) {
        // Covers both ways a point can fail: the instrument refuses it, or no reply arrives.
        for (const CommandStatus failure : {CommandStatus{1, 30}, CommandStatus{2, FakeConnection::kNoReply}}) {
            SCOPED_TRACE(c.name);
            QueryRig rig;
            // Points 0 to 3 are accepted, so point 4 is the one that fails.
            for (int p = 0; p < 4; ++p) rig.connection->QueueReply("OK00\r");
            if (failure.type == 1)
                rig.connection->QueueReply("ER30\r");
            else
                rig.connection->QueueReadFailure(FakeConnection::kNoReply);
            // A commit sent by mistake would be answered with OK, leaving the write count and the
            // last line to reveal it.
            rig.connection->RepeatReply("OK00\r");
            EXPECT_EQ(c.call(rig.query, values), failure);
            const auto writes = rig.Writes();
            // Five writes, the last being point 4 itself, prove that neither point 5 nor the
            // commit followed.
            ASSERT_EQ(writes.size(), 5u);
            EXPECT_EQ(writes.back(), c.request(4, HexAt(4)));
        }
    }
}

// An empty table is not an error: no point line goes out, yet the commit still does and its status
// is returned. For the spectral pairs two empty tables count as equal in length.
TEST(QueryTableWrites, AnEmptyTableSendsTheCommitAlone)
{
    for (const auto& c : kTableWrites) {
        SCOPED_TRACE(c.name);
        QueryRig rig;
        rig.connection->QueueReply("OK00\r");
        EXPECT_EQ(c.call(rig.query, {}), (CommandStatus{0, 0}));
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{c.commit});
    }
}

TEST(QueryTableWrites, ValuesTravelAsTheNearestFloat)
{
    QueryRig rig;
    rig.connection->RepeatReply("OK00\r");
    // 0.1 rounds to 3DCCCCCD, 1e-46 is too small for even the smallest subnormal float and becomes
    // zero, and -2.5 is exact as C0200000.
    EXPECT_TRUE(rig.query.SetUserLevelCalibration(1, {0.1, 1e-46, -2.5}).IsOk());
    EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"UCPS,1,1,0,3DCCCCCD\r", "UCPS,1,1,1,00000000\r",
                                                      "UCPS,1,1,2,C0200000\r", "UCPS,3\r"}));
}

TEST(QueryTableWrites, SpectralPairsOfUnequalLengthSendNothing)
{
    QueryRig rig;
    rig.connection->RepeatReply("OK00\r");
    // 401 values against 400. The lengths must be compared before the first point goes out, or the
    // instrument would already hold part of a table when the mismatch is found.
    const CommandStatus status = rig.query.SetUserCalibrationSpectralData(1, FullTable(), Values(400, 1.0));
    EXPECT_FALSE(status.IsOk());
    EXPECT_EQ(status.type, CommandStatus::kFailed);
    EXPECT_TRUE(rig.Writes().empty());
}

TEST(QueryCalibrationItems, DatesAndIdsAreCommittedOnlyAfterAnOkWrite)
{
    struct Case {
        const char* name;
        std::function<CommandStatus(VQ7700DeviceQuery&)> call;
        std::string request;  // empty: the request cannot be sent
        std::string commit;
    };
    // Dates travel as eight digits with month and day padded, so {2021, 3, 5} becomes 20210305.
    // For ACCS, form 3 already carries the date, and its commit is form 4.
    const Case cases[] = {
        {"lens date", [](auto& q) { return q.SetCloseupLensChannelDate({2024, 1, 31}); }, "ALFS,5,20240131\r",
         "ALFS,3\r"},
        {"lens id", [](auto& q) { return q.SetCloseupLensChannelId("LENS-01"); }, "ALFS,4,LENS-01\r", "ALFS,3\r"},
        {"filter date", [](auto& q) { return q.SetExternalNdFilterChannelDate(1, {2021, 3, 5}); },
         "NFCS,5,1,20210305\r", "NFCS,3\r"},
        {"filter id", [](auto& q) { return q.SetExternalNdFilterChannelId(2, "ND100"); }, "NFCS,4,2,ND100\r",
         "NFCS,3\r"},
        {"accessory date commits with form 4", [](auto& q) { return q.SetOptionalAccessoryChannelDate(4, {2024, 1, 31}); },
         "ACCS,3,4,20240131\r", "ACCS,4\r"},
        {"accessory id", [](auto& q) { return q.SetOptionalAccessoryChannelId(3, "LENS A"); }, "ACCS,2,3,LENS A\r",
         "ACCS,4\r"},
        {"user channel id", [](auto& q) { return q.SetUserCalibChannelId(7, "Ch 7"); }, "UCPS,2,7,Ch 7\r", "UCPS,3\r"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            QueryRig rig;
            rig.connection->QueueReply("OK00\r");
            // The item is accepted and the commit refused, so {1, 7} can come from the commit
            // alone.
            rig.connection->QueueReply("ER07\r");
            EXPECT_EQ(c.call(rig.query), (CommandStatus{1, 7})) << "the commit's status";
            EXPECT_EQ(rig.Writes(), (std::vector<std::string>{c.request, c.commit}));
        }
        {
            QueryRig rig;
            rig.connection->QueueReply("ER10\r");
            // An unwanted commit would succeed here, so the single recorded write is what shows
            // that a refused item ends the call.
            rig.connection->RepeatReply("OK00\r");
            EXPECT_EQ(c.call(rig.query), (CommandStatus{1, 10}));
            EXPECT_EQ(rig.Writes(), std::vector<std::string>{c.request});
        }
    }
}

TEST(QueryCalibrationItems, AnIdThatIsNotOneLineIsNeitherSentNorCommitted)
{
    QueryRig rig;
    rig.connection->RepeatReply("OK00\r");
    constexpr CommandStatus kUnsendable{2, StatusOnlyCommand::kUnsendableRequest};
    // The carriage return ends a request, so this id would split into two lines and "UCCD,1" would
    // arrive as a command of its own.
    EXPECT_EQ(rig.query.SetUserCalibChannelId(1, "A\rUCCD,1"), kUnsendable);
    // A terminator at the very end is rejected as well, not trimmed off.
    EXPECT_EQ(rig.query.SetCloseupLensChannelId("A\r"), kUnsendable);
    EXPECT_TRUE(rig.Writes().empty());
}

TEST(QueryCalibrationItems, ReadsOfDatesAndIds)
{
    struct Case {
        const char* name;
        std::function<CommandStatus(VQ7700DeviceQuery&, VQX::Date&, std::string&)> call;
        std::string request;
        std::string reply;
        VQX::Date date;
        std::string id;
    };
    // A recognisable start value that none of the replies contains, so an untouched output can be
    // told from one that was written.
    const VQX::Date stale{1, 2, 3};
    // Each row fills one output and expects the other to stay stale. The lens id reply ends in two
    // spaces, which are removed while the space inside "LENS A" stays.
    const Case cases[] = {
        {"lens date", [](auto& q, auto& d, auto&) { return q.GetCloseupLensChannelDate(d); }, "ALFR,5\r",
         "OK00,20240131\r", {2024, 1, 31}, "stale"},
        {"lens id", [](auto& q, auto&, auto& id) { return q.GetCloseupLensChannelId(id); }, "ALFR,4\r",
         "OK00,LENS A  \r", stale, "LENS A"},
        {"filter date", [](auto& q, auto& d, auto&) { return q.GetExternalNdFilterChannelDate(2, d); }, "NFCR,5,2\r",
         "OK00,20210305\r", {2021, 3, 5}, "stale"},
        {"filter id", [](auto& q, auto&, auto& id) { return q.GetExternalNdFilterChannelId(1, id); }, "NFCR,4,1\r",
         "OK00,ND100\r", stale, "ND100"},
        {"accessory date", [](auto& q, auto& d, auto&) { return q.GetOptionalAccessoryChannelDate(4, d); },
         "ACCR,3,4\r", "OK00,20991205\r", {2099, 12, 5}, "stale"},
        {"accessory id", [](auto& q, auto&, auto& id) { return q.GetOptionalAccessoryChannelId(5, id); }, "ACCR,2,5\r",
         "OK00,ACC5\r", stale, "ACC5"},
        {"user channel id", [](auto& q, auto&, auto& id) { return q.GetUserCalibChannelId(2, id); }, "UCPR,2,2\r",
         "OK00,Ch 2\r", stale, "Ch 2"},
        {"target id", [](auto& q, auto&, auto& id) { return q.GetTargeChannelId(3, id); }, "TGDR,3,3\r",
         "OK00,Target 3\r", stale, "Target 3"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The refused pass expects both outputs to keep their stale values, so a caller's data
        // survives a failed read.
        for (bool ok : {true, false}) {
            QueryRig rig;
            rig.connection->QueueReply(ok ? c.reply : "ER10\r");
            VQX::Date date = stale;
            std::string id = "stale";
            EXPECT_EQ(c.call(rig.query, date, id), (ok ? CommandStatus{0, 0} : CommandStatus{1, 10}));
            EXPECT_EQ(date, ok ? c.date : stale);
            EXPECT_EQ(id, ok ? c.id : "stale");
            EXPECT_EQ(rig.Writes(), std::vector<std::string>{c.request});
        }
    }
}

TEST(QueryTargetData, ColourValuesAreAppendedUnderTheirDataNumber)
{
    // The last request field is a data number chosen from colour space and observer: 5 with 1
    // gives 100, and 2 with 1 gives 13.
    struct Case {
        int colorSpace;
        int observer;
        const char* request;
    };
    for (const Case c : {Case{5, 1, "TGDR,2,2,1,100\r"}, Case{6, 0, "TGDR,2,2,1,101\r"}, Case{2, 1, "TGDR,2,2,1,13\r"},
                         Case{0, 0, "TGDR,2,2,1,1\r"}}) {
        SCOPED_TRACE(c.request);
        QueryRig rig;
        // Points 80 and 84 stand for 0.0 and 1.0.
        rig.connection->QueueReply(ReplyWith("OK00", {HexAt(80), HexAt(84)}));
        // Three different fates for the fields: the 9 is replaced by the requested colour space,
        // the 7 is left alone, and new values go behind the 1.5.
        VQX::ColorData color{9, 7, {1.5}};
        EXPECT_EQ(rig.query.GetTargetColorData(2, c.colorSpace, c.observer, color), (CommandStatus{0, 0}));
        EXPECT_EQ(color, (VQX::ColorData{c.colorSpace, 7, {1.5, ValueAt(80), ValueAt(84)}}));
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{c.request});
    }
    QueryRig refused;
    refused.connection->QueueReply("ER10\r");
    VQX::ColorData color{9, 7, {1.5}};
    // The colour space must not be set before the reply is accepted; after a refusal it is still
    // 9.
    EXPECT_EQ(refused.query.GetTargetColorData(2, 0, 0, color), (CommandStatus{1, 10}));
    EXPECT_EQ(color, (VQX::ColorData{9, 7, {1.5}}));
}

TEST(QueryTargetData, TheSpectrumComesInFourBlocksAndLeavesTheGridAsItWas)
{
    QueryRig rig;
    // Block b returns points 2b and 2b + 1, so blocks 1 to 4 join into points 2 to 9 and any block
    // out of order breaks the sequence.
    for (int block = 1; block <= 4; ++block)
        rig.connection->QueueReply(ReplyWith("OK00", {HexAt(block * 2), HexAt(block * 2 + 1)}));
    // The three leading numbers describe the grid and must come through the read unchanged.
    VQX::SpectralData spectrum{1.0, 2.0, 3.0, {}};
    EXPECT_EQ(rig.query.GetTargetSpectralData(6, spectrum), (CommandStatus{0, 0}));
    EXPECT_EQ(spectrum, (VQX::SpectralData{1.0, 2.0, 3.0,
                                           {ValueAt(2), ValueAt(3), ValueAt(4), ValueAt(5), ValueAt(6), ValueAt(7),
                                            ValueAt(8), ValueAt(9)}}));
    EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"TGDR,6,1,1,1\r", "TGDR,6,1,1,2\r", "TGDR,6,1,1,3\r",
                                                      "TGDR,6,1,1,4\r"}));

    QueryRig failing;
    failing.connection->QueueReply(ReplyWith("OK00", {HexAt(1)}));
    failing.connection->QueueReply(ReplyWith("OK00", {HexAt(2)}));
    // The third block is refused after two good ones.
    failing.connection->QueueReply("ER20\r");
    failing.connection->RepeatReply(ReplyWith("OK00", {HexAt(3)}));
    // The spectrum still holds the eight values of the first read.
    spectrum.values.clear();
    EXPECT_EQ(failing.query.GetTargetSpectralData(6, spectrum), (CommandStatus{1, 20}));
    // Values from the blocks before the refusal stay, and block 4 is not requested.
    EXPECT_EQ(spectrum.values, (Values{ValueAt(1), ValueAt(2)}));
    EXPECT_EQ(failing.Writes().size(), 3u);
}

TEST(QueryTargetData, WritesNeedNoCommit)
{
    {
        QueryRig rig;
        // Each point is answered with warning 1, including the last, yet the call is expected to
        // return {0, 0}.
        rig.connection->RepeatReply("OK01\r");
        const Values values = FullTable();
        EXPECT_EQ(rig.query.SetTargetSpectralData(4, {380.0, 780.0, 1.0, values}), (CommandStatus{0, 0}))
            << "the last value's warning is not returned";
        const auto writes = rig.Writes();
        // Exactly one line per point: unlike the calibration tables, nothing follows point 400.
        ASSERT_EQ(writes.size(), static_cast<std::size_t>(kPoints));
        EXPECT_EQ(writes.front(), "TGDS,1,0,4,0," + HexAt(0) + "\r");
        EXPECT_EQ(writes.back(), "TGDS,1,0,4,400," + HexAt(400) + "\r");
    }
    {
        QueryRig rig;
        rig.connection->QueueReply("OK00\r");
        rig.connection->QueueReply("OK00\r");
        // The third point is refused, so the write stops after three lines and returns that error.
        rig.connection->QueueReply("ER40\r");
        rig.connection->RepeatReply("OK00\r");
        EXPECT_EQ(rig.query.SetTargetSpectralData(4, {380.0, 780.0, 1.0, FullTable()}), (CommandStatus{1, 40}));
        EXPECT_EQ(rig.Writes().size(), 3u);
    }
    {
        QueryRig rig;
        rig.connection->RepeatReply("OK00\r");
        EXPECT_EQ(rig.query.SetTargetChannelId(9, "Target 9"), (CommandStatus{0, 0}));
        // The data number comes from the arguments 6 and 1, not from the zeros inside the colour
        // data. It is 101 here as it was for observer 0 in the read test.
        EXPECT_EQ(rig.query.SetTargetColorData(9, 6, 1, {0, 0, {ValueAt(4), ValueAt(8)}}), (CommandStatus{0, 0}));
        EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"TGDS,0,3,9,Target 9\r",
                                                          "TGDS,1,1,9,101," + HexAt(4) + "," + HexAt(8) + "\r"}));
    }
}

TEST(QueryStoredData, SpectrumThenInformation)
{
    std::string information = "OK00";
    // The 19 numbers are split in order: the first 13 go to conditions under keys 0 to 12, the
    // remaining six to extendedConditions.
    for (int v = 1; v <= 19; ++v) information += "," + std::to_string(v);
    information += "\r";
    // A spectrum reply of `count` values, point p holding ValueAt(p).
    const auto spectrumOf = [](int count) {
        std::string reply = "OK00";
        for (int p = 0; p < count; ++p) reply += "," + HexAt(p);
        return reply + "\r";
    };
    const std::string spectrum = spectrumOf(kPoints);
    // The expected result keeps the 7.0 that was there before and adds the 401 points behind it.
    Values withSpectrum{7.0};
    for (double v : FullTable()) withSpectrum.push_back(v);

    // Starts each block below from content that differs from the replies, so it shows which fields
    // a call has changed.
    VQX::MeasurementResult stale;
    stale.startResponseCode = "stale";
    stale.spectralData.values = {7.0};
    stale.conditions[0] = -9;

    {
        QueryRig rig;
        // The spectrum is requested first, so its reply has to be queued ahead of the information.
        rig.connection->QueueReply(spectrum);
        rig.connection->QueueReply(information);
        VQX::MeasurementResult result = stale;
        EXPECT_EQ(rig.query.GetStoredMeasurementData(42, result), (CommandStatus{0, 0}));
        EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"STDR,42,1,1,0\r", "STDR,42,0,1,1\r"}));
        EXPECT_EQ(result.spectralData.values, withSpectrum);
        ASSERT_EQ(result.conditions.size(), 13u);
        for (int key = 0; key < 13; ++key) EXPECT_EQ(result.conditions[key], key + 1);
        EXPECT_EQ(result.extendedConditions, (std::array<int, 6>{14, 15, 16, 17, 18, 19}));
        EXPECT_EQ(result.startResponseCode, "OK00");
    }
    {
        QueryRig rig;
        rig.connection->QueueReply("ER20\r");
        // The information would be available if asked for, so the write count shows that it was
        // not.
        rig.connection->RepeatReply(information);
        VQX::MeasurementResult result = stale;
        EXPECT_EQ(rig.query.GetStoredMeasurementData(42, result), (CommandStatus{1, 20}));
        EXPECT_EQ(rig.Writes().size(), 1u) << "no information read after a failed spectrum";
        EXPECT_EQ(result, stale);
    }
    {
        QueryRig rig;
        rig.connection->QueueReply(spectrum);
        rig.connection->QueueReply("ER21\r");
        VQX::MeasurementResult result = stale;
        EXPECT_EQ(rig.query.GetStoredMeasurementData(42, result), (CommandStatus{1, 21}));
        // The spectrum is already stored when the information is refused, and it stays. Conditions
        // and response code are untouched, so a failed call can leave a partly updated result.
        EXPECT_EQ(result.spectralData.values, withSpectrum);
        EXPECT_EQ(result.conditions, stale.conditions);
        EXPECT_EQ(result.startResponseCode, "stale");
    }
    // A spectrum of another count than one value per grid point is a garbled reply; nothing is used.
    for (const int count : {0, 3, kPoints - 1}) {
        SCOPED_TRACE(count);
        QueryRig rig;
        // Counts of 0, 3 and 400 are all rejected; even one point short of 401 is not accepted.
        rig.connection->QueueReply(spectrumOf(count));
        rig.connection->RepeatReply(information);
        VQX::MeasurementResult result = stale;
        EXPECT_EQ(rig.query.GetStoredMeasurementData(42, result),
                  (CommandStatus{CommandStatus::kFailed, CommandStatus::kUnparsableReply}));
        EXPECT_EQ(rig.Writes().size(), 1u) << "no information read after a garbled spectrum";
        // The count is checked before anything is appended, so the valid values in the short reply
        // do not reach the result either.
        EXPECT_EQ(result, stale);
    }
}
