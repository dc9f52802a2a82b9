/*
 * Pins down what a VQ-5500 query object sends and how it turns replies into statuses and values,
 * using a scripted connection in place of an instrument. The usual path is to queue replies in the
 * order the requests will consume them, call a query method, then compare the returned status, the
 * output arguments and the recorded writes. The four table reads and four table writes run through
 * arrays of callables, so one test body covers a whole family. Two tests run the spectrum commands
 * directly instead, to reach block numbers and reply forms that the query object's own four-block
 * loop does not produce.
 */
#include "plugins/vq5500/commands/VQ5500Commands.h"
#include "plugins/vq5500/query/VQ5500DeviceQuery.h"
#include "plugins/common/protocol/ProtocolText.h"
#include "plugins/common/support/QueryRig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace {

using Rig = QueryRigOf<VQ5500DeviceQuery>;
using Values = std::vector<double>;

// Number of points in a calibration table and in a spectrum: 380 to 780 in steps of 1 is 400
// steps, hence 401 points numbered 0 to 400.
constexpr int kPoints = 401;
// The first member tells the outcome: 0 for an OK reply, 1 for an ER reply with its number as
// second member (ER17 gives {1, 17}), 2 when there was no usable reply.
constexpr CommandStatus kDone{0, 0};
constexpr CommandStatus kUnparsable{2, 1};

double ValueAt(int point) { return point * 0.5 - 7.0; }
std::string HexAt(int point) { return FormatFloatHex(static_cast<float>(ValueAt(point))); }
std::string N(int value) { return std::to_string(value); }

Values FullTable()
{
    Values values(kPoints);
    for (int p = 0; p < kPoints; ++p) values[static_cast<std::size_t>(p)] = ValueAt(p);
    return values;
}

// "OK00" and one hex field per value of points [first, first + count).
std::string HexReply(int first, int count)
{
    // A count of 0 leaves just "OK00\r", a successful reply without values; the empty-block case
    // relies on this.
    std::string reply = "OK00";
    for (int p = first; p < first + count; ++p) reply += "," + HexAt(p);
    return reply + "\r";
}

// Spectrum blocks of the given sizes, queued in order.
void QueueBlocks(Rig& rig, std::initializer_list<int> sizes)
{
    // Runs on across the blocks, so their values join without gap or overlap: sizes 101, 100, 100,
    // 100 start at points 0, 101, 201 and 301 and end at 400, which adds up to FullTable().
    int first = 0;
    for (int size : sizes) {
        rig.connection->QueueReply(HexReply(first, size));
        first += size;
    }
}

// One table-read method under test. The arguments fixed inside call must agree with the prefix
// that request builds, since request(p) is the exact text expected for point p.
struct TableRead {
    const char* name;
    std::function<CommandStatus(VQ5500DeviceQuery&, Values&)> call;
    std::function<std::string(int)> request;
};

// User level and user wavelength share the UCPR request and differ in its first field, 1 for level
// and 0 for wavelength; the channel id read further down uses 2.
const TableRead kTableReads[] = {
    {"close-up lens level", [](auto& q, auto& v) { return q.GetCloseupLensLevelCalibration(1, v); },
     [](int p) { return "ALFR,1," + N(p) + "\r"; }},
    {"ND filter level", [](auto& q, auto& v) { return q.GetExternalNdFilterLevelCalibration(2, 1, v); },
     [](int p) { return "NFCR,2,1," + N(p) + "\r"; }},
    {"user level", [](auto& q, auto& v) { return q.GetUserLevelCalibration(7, v); },
     [](int p) { return "UCPR,1,7," + N(p) + "\r"; }},
    {"user wavelength", [](auto& q, auto& v) { return q.GetUserWavelengthCalibration(3, v); },
     [](int p) { return "UCPR,0,3," + N(p) + "\r"; }},
};

TEST(VQ5500QueryTest, TableReadsAskEveryPointInOrder)
{
    for (const TableRead& read : kTableReads) {
        SCOPED_TRACE(read.name);
        Rig rig;
        // A table is read with one request per point, so 401 separate replies are needed.
        for (int p = 0; p < kPoints; ++p) rig.connection->QueueReply("OK00," + HexAt(p) + "\r");
        Values values{99.0};  // the caller's vector is appended to, never emptied
        EXPECT_EQ(read.call(rig.query, values), kDone);
        const auto writes = rig.Writes();
        // Has to be fatal: the loop below indexes writes up to 400 and would run past the end of a
        // shorter list.
        ASSERT_EQ(writes.size(), static_cast<std::size_t>(kPoints));
        for (int p = 0; p < kPoints; ++p) EXPECT_EQ(writes[static_cast<std::size_t>(p)], read.request(p));
        Values expected{99.0};
        for (double v : FullTable()) expected.push_back(v);
        EXPECT_EQ(values, expected);
    }
}

TEST(VQ5500QueryTest, TableReadStopsAtTheFirstRefusalWithWhatCameSoFar)
{
    for (const TableRead& read : kTableReads) {
        SCOPED_TRACE(read.name);
        Rig rig;
        // Points 0 to 8 succeed and point 9 is refused. That leaves nine values but ten requests,
        // because the refused one was sent too, and nothing is asked after it.
        for (int p = 0; p < 9; ++p) rig.connection->QueueReply("OK00," + HexAt(p) + "\r");
        rig.connection->QueueReply("ER02\r");
        Values values;
        EXPECT_EQ(read.call(rig.query, values), (CommandStatus{1, 2}));
        EXPECT_EQ(values.size(), 9u);
        EXPECT_EQ(rig.Writes().size(), 10u);
    }
}

TEST(VQ5500QueryTest, SinglePointReads)
{
    // One reply with the status and value expected from it. A value of -5.0 stands for "not
    // written", as that is what the variable holds before each call.
    struct Case {
        const char* reply;
        CommandStatus status;
        double value;
    };
    // Short hex is taken as a number with leading zeros, not filled up on the right: 3F8 means
    // 0x000003F8, a tiny subnormal float, whereas 3F800000 would be 1.0.
    const float tiny = std::bit_cast<float>(std::uint32_t{0x3F8});
    const Case cases[] = {
        {"OK00,3F800000\r", kDone, 1.0},
        {"OK00,3F8\r", kDone, static_cast<double>(tiny)},  // fewer than eight digits still convert
        {"OK05,40000000\r", kDone, 2.0},                   // any OK code is success
        {"ER02\r", {1, 2}, -5.0},                          // the value is left as it was
        {"OK00\r", kUnparsable, -5.0},
        {"OK00,XYZ\r", kUnparsable, -5.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Rig lens;
        lens.connection->QueueReply(c.reply);
        double value = -5.0;
        EXPECT_EQ(lens.query.GetCloseupLensLevelCalibration(2, 17, value), c.status);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(lens.Writes(), std::vector<std::string>{"ALFR,2,17\r"});

        Rig filter;
        filter.connection->QueueReply(c.reply);
        // The lens read may have overwritten the variable, so the marker is restored; otherwise
        // the failure cases could not show that the filter read leaves it alone.
        value = -5.0;
        EXPECT_EQ(filter.query.GetExternalNdFilterLevelCalibration(0, 2, 400, value), c.status);
        EXPECT_EQ(value, c.value);
        EXPECT_EQ(filter.Writes(), std::vector<std::string>{"NFCR,0,2,400\r"});
    }
}

// One table-write method under test. request(p, hex) is the text expected for a point, and commit
// is the single request that must follow after the last point.
struct TableWrite {
    const char* name;
    std::function<CommandStatus(VQ5500DeviceQuery&, const Values&)> call;
    std::function<std::string(int, const std::string&)> request;
    std::string commit;
};

// The commit repeats the mnemonic with 3 as its sole field. Both user tables therefore end with
// the same UCPS,3, although their point requests differ in the first field.
const TableWrite kTableWrites[] = {
    {"close-up lens level", [](auto& q, const auto& v) { return q.SetCloseupLensLevelCalibration(0, v); },
     [](int p, const std::string& hex) { return "ALFS,0," + N(p) + "," + hex + "\r"; }, "ALFS,3\r"},
    {"ND filter level", [](auto& q, const auto& v) { return q.SetExternalNdFilterLevelCalibration(1, 2, v); },
     [](int p, const std::string& hex) { return "NFCS,1,2," + N(p) + "," + hex + "\r"; }, "NFCS,3\r"},
    {"user level", [](auto& q, const auto& v) { return q.SetUserLevelCalibration(5, v); },
     [](int p, const std::string& hex) { return "UCPS,1,5," + N(p) + "," + hex + "\r"; }, "UCPS,3\r"},
    {"user wavelength", [](auto& q, const auto& v) { return q.SetUserWavelengthCalibration(5, v); },
     [](int p, const std::string& hex) { return "UCPS,0,5," + N(p) + "," + hex + "\r"; }, "UCPS,3\r"},
};

TEST(VQ5500QueryTest, TableWritesSendEveryPointThenTheCommit)
{
    for (const TableWrite& write : kTableWrites) {
        SCOPED_TRACE(write.name);
        Rig rig;
        for (int p = 0; p < kPoints; ++p) rig.connection->QueueReply("OK00\r");
        // Only the commit is refused. Had the method returned the status of the last point, the
        // result would be {0, 0} rather than {1, 17}.
        rig.connection->QueueReply("ER17\r");
        EXPECT_EQ(write.call(rig.query, FullTable()), (CommandStatus{1, 17}));  // the commit's status
        const auto writes = rig.Writes();
        ASSERT_EQ(writes.size(), static_cast<std::size_t>(kPoints + 1));
        for (int p = 0; p < kPoints; ++p) EXPECT_EQ(writes[static_cast<std::size_t>(p)], write.request(p, HexAt(p)));
        EXPECT_EQ(writes.back(), write.commit);
    }
}

TEST(VQ5500QueryTest, RefusedTableWriteSendsNoCommit)
{
    for (const TableWrite& write : kTableWrites) {
        // First, middle and last point. Refusal at 400 matters most: all the other points were
        // accepted by then, and the commit must still be left out.
        for (int refused : {0, 199, 400}) {
            SCOPED_TRACE(std::string(write.name) + " refused at " + N(refused));
            Rig rig;
            for (int p = 0; p < refused; ++p) rig.connection->QueueReply("OK00\r");
            rig.connection->QueueReply("ER17\r");
            EXPECT_EQ(write.call(rig.query, FullTable()), (CommandStatus{1, 17}));
            const auto writes = rig.Writes();
            // The refused request is itself recorded, so refusal at point 199 gives 200 writes,
            // the last one being that of point 199.
            ASSERT_EQ(writes.size(), static_cast<std::size_t>(refused + 1));
            EXPECT_EQ(writes.back(), write.request(refused, HexAt(refused)));
        }
    }
}

TEST(VQ5500QueryTest, ChannelIdIsReadUpToTheNextCommaWithoutTrailingBlanks)
{
    struct Case {
        const char* reply;
        const char* id;
    };
    // Blanks inside the id survive while those at its end go; brackets and semicolons are ordinary
    // characters, and a comma ends the id, so "A,B" yields "A".
    const Case cases[] = {{"OK00,LAMP A   \r", "LAMP A"},
                          {"OK00,CH_1\r", "CH_1"},
                          {"OK00,[x];y\r", "[x];y"},
                          {"OK00,A,B\r", "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reply);
        Rig rig;
        rig.connection->QueueReply(c.reply);
        std::string id = "old";
        EXPECT_EQ(rig.query.GetUserCalibChannelId(4, id), kDone);
        EXPECT_EQ(id, c.id);
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{"UCPR,2,4\r"});
    }
}

TEST(VQ5500QueryTest, ChannelIdWriteCommitsOnlyAfterItWasAccepted)
{
    Rig rig;
    rig.connection->QueueReply("OK00\r");
    rig.connection->QueueReply("OK00\r");
    EXPECT_EQ(rig.query.SetUserCalibChannelId(3, "CH_1"), kDone);
    EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"UCPS,2,3,CH_1\r", "UCPS,3\r"}));

    // A second rig starts with an empty write log, so the single expected request proves that no
    // UCPS,3 followed the refusal.
    Rig refused;
    refused.connection->QueueReply("ER17\r");
    EXPECT_EQ(refused.query.SetUserCalibChannelId(3, "CH_1"), (CommandStatus{1, 17}));
    EXPECT_EQ(refused.Writes(), std::vector<std::string>{"UCPS,2,3,CH_1\r"});
}

TEST(VQ5500QueryTest, MeasurementDataFillsTheReportedConditions)
{
    Rig rig;
    rig.connection->QueueReply("OK00,1,2,30000,4,5,6,7,8\r");
    VQX::MeasurementResult result;
    // Entries present beforehand show which keys the read touches. The eight reply values go to
    // keys 0 to 7, keys 9, 10 and 12 become 0 (9 loses its 99), and 8 and 11 keep 88 and 111.
    result.conditions = {{8, 88}, {9, 99}, {11, 111}};
    result.extendedConditions = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(rig.query.ReadMeasurementData(result), kDone);
    EXPECT_EQ(rig.Writes(), std::vector<std::string>{"MEDR,0,0,1\r"});
    const std::map<int, int> expected{{0, 1}, {1, 2},  {2, 30000}, {3, 4},  {4, 5},  {5, 6},
                                      {6, 7}, {7, 8},  {8, 88},    {9, 0},  {10, 0}, {11, 111},
                                      {12, 0}};
    EXPECT_EQ(result.conditions, expected);
    EXPECT_EQ(result.extendedConditions, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
}

// One value short of the eight needed. The reply is rejected as a whole: no condition is stored,
// not even from the seven values that did arrive.
TEST(VQ5500QueryTest, MeasurementDataWithSevenValuesIsUnparsable)
{
    Rig rig;
    rig.connection->QueueReply("OK00,1,2,3,4,5,6,7\r");
    VQX::MeasurementResult result;
    EXPECT_EQ(rig.query.ReadMeasurementData(result), kUnparsable);
    EXPECT_TRUE(result.conditions.empty());
}

TEST(VQ5500QueryTest, SpectrumIsReadInFourBlocks)
{
    Rig rig;
    // The first block carries the extra point: 101 + 3 * 100 = 401. The start, end and step
    // checked below are not in the replies; the reading method supplies them.
    QueueBlocks(rig, {101, 100, 100, 100});
    VQX::SpectralData spectrum;
    EXPECT_EQ(rig.query.ReadSpectralData(spectrum), kDone);
    EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"MEDR,1,1,1\r", "MEDR,1,1,2\r", "MEDR,1,1,3\r", "MEDR,1,1,4\r"}));
    EXPECT_EQ(spectrum.values, FullTable());
    EXPECT_EQ(spectrum.startWavelength, 380.0);
    EXPECT_EQ(spectrum.endWavelength, 780.0);
    EXPECT_EQ(spectrum.step, 1.0);
}

TEST(VQ5500QueryTest, SpectrumBlocksThatDoNotMakeAWholeSpectrumFail)
{
    struct Case {
        const char* name;
        // An initializer_list does not own its elements. The arrays behind these lists live as
        // long as the cases array below, so a Case copied out of it must not outlive it.
        std::initializer_list<int> sizes;
    };
    // The totals miss 401 by one on either side (4 * 100 = 400, 2 * 101 + 2 * 100 = 402) or are
    // zero, while each single reply is a valid OK reply.
    const Case cases[] = {{"400 values", {100, 100, 100, 100}}, {"402 values", {101, 101, 100, 100}},
                          {"empty blocks", {0, 0, 0, 0}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        QueueBlocks(rig, c.sizes);
        VQX::SpectralData spectrum;
        EXPECT_EQ(rig.query.ReadSpectralData(spectrum), kUnparsable);
        EXPECT_EQ(spectrum.step, VQX::SpectralData{}.step);  // no grid for a broken spectrum
    }
}

TEST(VQ5500QueryTest, SpectrumReadFailingInABlockKeepsTheEarlierBlocks)
{
    Rig rig;
    // Two blocks give 101 + 100 = 201 values. The third request is refused, so the fourth is not
    // sent and the wavelength grid stays at its defaults.
    QueueBlocks(rig, {101, 100});
    rig.connection->QueueReply("ER20\r");
    VQX::SpectralData spectrum;
    EXPECT_EQ(rig.query.ReadSpectralData(spectrum), (CommandStatus{1, 20}));
    EXPECT_EQ(spectrum.values.size(), 201u);
    EXPECT_EQ(rig.Writes().size(), 3u);
    EXPECT_EQ(spectrum.endWavelength, VQX::SpectralData{}.endWavelength);
}

TEST(VQ5500QueryTest, StoredMeasurementIsReadAsFourBlocksThenItsConditions)
{
    Rig rig;
    QueueBlocks(rig, {101, 100, 100, 100});
    // Each value equals its index, so conditions.at(7) being 7 shows it landed under its own key.
    // Key 12 is filled with 0, and key 8 is missing because the read does not touch it.
    rig.connection->QueueReply("OK00,0,1,2,3,4,5,6,7\r");
    VQX::MeasurementResult result;
    EXPECT_EQ(rig.query.GetStoredMeasurementData(12, result), kDone);
    EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"STDR,12,1,1,1\r", "STDR,12,1,1,2\r", "STDR,12,1,1,3\r",
                                                      "STDR,12,1,1,4\r", "STDR,12,0,1,1\r"}));
    EXPECT_EQ(result.spectralData.values, FullTable());
    EXPECT_EQ(result.spectralData.startWavelength, 380.0);
    EXPECT_EQ(result.spectralData.endWavelength, 780.0);
    EXPECT_EQ(result.spectralData.step, 1.0);
    EXPECT_EQ(result.startResponseCode, "OK00");
    EXPECT_EQ(result.conditions.at(7), 7);
    EXPECT_EQ(result.conditions.at(12), 0);
    EXPECT_FALSE(result.conditions.contains(8));
}

TEST(VQ5500QueryTest, StoredMeasurementFailures)
{
    {
        SCOPED_TRACE("400 values");
        Rig rig;
        // The count is checked between the spectrum and the conditions: after four blocks with 400
        // values the method gives up without a fifth request.
        QueueBlocks(rig, {100, 100, 100, 100});
        VQX::MeasurementResult result;
        EXPECT_EQ(rig.query.GetStoredMeasurementData(1, result), kUnparsable);
        EXPECT_EQ(rig.Writes().size(), 4u);  // the conditions are not asked for
    }
    {
        SCOPED_TRACE("empty slot");
        Rig rig;
        rig.connection->QueueReply("ER20\r");
        VQX::MeasurementResult result;
        EXPECT_EQ(rig.query.GetStoredMeasurementData(1, result), (CommandStatus{1, 20}));
        EXPECT_EQ(rig.Writes().size(), 1u);
    }
    {
        SCOPED_TRACE("conditions refused");
        Rig rig;
        // The spectrum is complete here, yet the step still equals that of a new object: a refused
        // conditions request makes the call fail before the grid is set.
        QueueBlocks(rig, {101, 100, 100, 100});
        rig.connection->QueueReply("ER17\r");
        VQX::MeasurementResult result;
        EXPECT_EQ(rig.query.GetStoredMeasurementData(1, result), (CommandStatus{1, 17}));
        EXPECT_TRUE(result.conditions.empty());
        EXPECT_EQ(result.spectralData.step, VQX::SpectralData{}.step);
    }
}

TEST(VQ5500QueryTest, SpectrumBlockOutsideOneToFour)
{
    CommandRig rig;
    // The two commands treat a bad block number differently. MEDR with block 5 reports success but
    // delivers no values, while STDR calls the same reply unparsable, and block 0 likewise.
    vq5500::CommandMEDR measured(CommandMEDR::kSpectrum, 1, 5);
    const auto read = rig.Run(measured, "OK00,3F800000,40000000\r");
    EXPECT_EQ(read.status, kDone);
    EXPECT_TRUE(read.result.spectralValues.empty());

    vq5500::CommandSTDR stored(1, CommandSTDR::kSpectrum, 1, 5);
    EXPECT_EQ(rig.Run(stored, "OK00,3F800000,40000000\r").status, kUnparsable);

    vq5500::CommandSTDR block0(1, CommandSTDR::kSpectrum, 1, 0);
    EXPECT_EQ(rig.Run(block0, "OK00,3F800000\r").status, kUnparsable);
}

TEST(VQ5500QueryTest, SpectrumBlockValuesOfAnyLength)
{
    CommandRig rig;
    vq5500::CommandMEDR measured(CommandMEDR::kSpectrum, 1, 2);
    // Run directly, the command keeps the number of the OK code, so OK02 gives {0, 2}; the
    // single-point query reads above turn OK05 into {0, 0}. The field "0" is a complete value,
    // 0.0.
    const auto read = rig.Run(measured, "OK02,3F800000,0,40000000\r");
    EXPECT_EQ(read.status, (CommandStatus{0, 2}));
    EXPECT_EQ(read.result.spectralValues, (std::vector<double>{1.0, 0.0, 2.0}));

    vq5500::CommandMEDR garbled(CommandMEDR::kSpectrum, 1, 2);
    EXPECT_EQ(rig.Run(garbled, "OK02,3F800000,ZZ\r").status, kUnparsable);  // never the retry code

    // With 0 as third argument the fields are read as decimal text. The stored-measurement query
    // sends 1 in that place and receives hex fields.
    vq5500::CommandSTDR decimal(1, CommandSTDR::kSpectrum, 0, 3);
    const auto stored = rig.Run(decimal, "OK00,1.5,-2\r");
    EXPECT_EQ(stored.status, kDone);
    EXPECT_EQ(stored.result.spectrum, (std::vector<float>{1.5f, -2.0f}));
}

TEST(VQ5500QueryTest, PercentValueOfColourSpaceFourTravelsAsAFraction)
{
    const std::string first = FormatFloatHex(0.25f);
    VQX::ColorData color;
    // Only the second value is scaled: 50.0 is sent as 0.5 (3F000000) and multiplied by 100 again
    // on reading, while 0.25 and 7.0 pass unchanged.
    color.values = {0.25, 50.0, 7.0};
    for (int observer : {0, 1}) {
        SCOPED_TRACE(observer);
        // The number sent is the colour space plus one, plus ten for observer 1: space 4 gives 5
        // or 15, and space 3 with observer 0 gives 4 in the next test.
        const std::string number = N(observer * 10 + 5);
        Rig rig;
        rig.connection->QueueReply("OK00\r");
        EXPECT_EQ(rig.query.SetTargetColorData(2, 4, observer, color), kDone);
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{"TGDS,1,1,2," + number + "," + first + ",3F000000," +
                                                         FormatFloatHex(7.0f) + "\r"});

        rig.connection->QueueReply("OK00," + first + ",3F000000," + FormatFloatHex(7.0f) + "\r");
        VQX::ColorData read;
        EXPECT_EQ(rig.query.GetTargetColorData(2, 4, observer, read), kDone);
        EXPECT_EQ(rig.Writes().back(), "TGDR,2,2,1," + number + "\r");
        EXPECT_EQ(read.values, (std::vector<double>{0.25, 50.0, 7.0}));
        EXPECT_EQ(read.colorSpace, 4);
    }
}

TEST(VQ5500QueryTest, OtherColourSpacesAndSingleValuesAreNotScaled)
{
    Rig rig;
    VQX::ColorData color;
    color.values = {0.25, 50.0};
    rig.connection->QueueReply("OK00\r");
    EXPECT_EQ(rig.query.SetTargetColorData(1, 3, 0, color), kDone);
    EXPECT_EQ(rig.Writes().back(), "TGDS,1,1,1,4," + FormatFloatHex(0.25f) + "," + FormatFloatHex(50.0f) + "\r");

    // Space 4 again, but without a second value there is nothing to scale, so 0.25 is written as
    // it is and 3F000000 is read back as 0.5.
    color.values = {0.25};
    rig.connection->QueueReply("OK00\r");
    EXPECT_EQ(rig.query.SetTargetColorData(1, 4, 0, color), kDone);
    EXPECT_EQ(rig.Writes().back(), "TGDS,1,1,1,5," + FormatFloatHex(0.25f) + "\r");

    rig.connection->QueueReply("OK00,3F000000\r");
    VQX::ColorData read;
    EXPECT_EQ(rig.query.GetTargetColorData(1, 4, 1, read), kDone);
    EXPECT_EQ(read.values, std::vector<double>{0.5});
}

TEST(VQ5500QueryTest, DeletingAllStoredDataWaitsTwentySeconds)
{
    EXPECT_EQ(vq5500::CommandSTAD().GetTimeout(), 20000);
    // The command's own 20000 ms applies at 115200 baud; at 600 baud the read is given twice that,
    // 40000 ms.
    for (int baud : {115200, 600}) {
        SCOPED_TRACE(baud);
        Rig rig(baud);
        rig.connection->QueueReply("OK00\r");
        EXPECT_EQ(rig.query.DeleteAllStoredMeasurementData(), kDone);
        EXPECT_EQ(rig.Writes(), std::vector<std::string>{"STAD\r"});
        EXPECT_EQ(rig.connection->ReadTimeouts(), std::vector<int>{baud == 600 ? 40000 : 20000});
    }
}

TEST(VQ5500QueryTest, MeasurementStatusWaitsOneSecondAndSendsNothing)
{
    Rig rig;
    std::string code = "old";
    // With no reply queued the read times out after 1000 ms, which comes back as outcome 2 with
    // the connection's own code. The empty write log shows that this method only listens.
    EXPECT_EQ(rig.query.MeasureStatus(code), (CommandStatus{2, FakeConnection::kNoReply}));
    EXPECT_EQ(rig.connection->ReadTimeouts(), std::vector<int>{1000});
    EXPECT_TRUE(rig.Writes().empty());

    rig.connection->QueueReply("OK00\r");
    EXPECT_EQ(rig.query.MeasureStatus(code), kDone);
    EXPECT_EQ(code, "OK00");
}

TEST(VQ5500QueryTest, SharedMethodsKeepTheirRequests)
{
    Rig rig;
    // One repeated reply serves all seven calls. MeasureStart takes the 1 as its time; the others
    // succeed despite the extra field.
    rig.connection->RepeatReply("OK00,1\r");
    int time = 0;
    std::string code;
    EXPECT_EQ(rig.query.MeasureStart(time, code), kDone);
    EXPECT_EQ(time, 1);
    EXPECT_EQ(rig.query.CancelMeasurement(), kDone);
    EXPECT_EQ(rig.query.SetRemoteMode(1), kDone);
    EXPECT_EQ(rig.query.SetRs232BaudRate(600), kDone);
    EXPECT_EQ(rig.query.SetSyncMode(1, 2000), kDone);
    EXPECT_EQ(rig.query.SetMeasurementSpeed(2, 500, 1), kDone);
    EXPECT_EQ(rig.query.SetBacklightMode(1, 0), kDone);
    EXPECT_EQ(rig.Writes(), (std::vector<std::string>{"MEAS,1\r", "MEAS,0\r", "RMTS,1\r", "BPSS,600\r",
                                                      "SCMS,1,2000\r", "SPMS,2,500,1\r", "BALS,1,0\r"}));
}

}  // namespace
