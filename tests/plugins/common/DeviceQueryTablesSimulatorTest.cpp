// Calibration tables written to and read back from the simulated instrument.

#include "plugins/common/support/SimulatedQuery.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int kChannel = 3;
// This digit is the first field of the UCPS point requests checked below, ahead of the channel, as
// in "UCPS,1,3,400,".
constexpr int kLevelTable = 1;

// Ramps from 0.5 in steps of 0.001, so 401 points end near 0.9 and all are positive. Steps such as
// 0.501 have no exact float, which is why the comparisons below go through a float cast.
std::vector<double> LevelTable(std::size_t points)
{
    std::vector<double> values(points);
    for (std::size_t i = 0; i < points; ++i) values[i] = 0.5 + 0.001 * static_cast<double>(i);
    return values;
}

class CalibrationTablesOnSimulator : public SimulatedQueryTest {};

}  // namespace

TEST_F(CalibrationTablesOnSimulator, AUserCalibrationTableIsCommittedAndReadBack)
{
    Start({});
    const std::vector<double> written = LevelTable(401);
    ASSERT_EQ(query->SetUserLevelCalibration(kChannel, written), (CommandStatus{0, 0}));
    ASSERT_EQ(query->SetUserCalibChannelId(kChannel, "Lab LED"), (CommandStatus{0, 0}));

    // stored is looked up in this local copy, so the copy must stay in scope while stored is used.
    const vqsim::InstrumentState state = sim->State();
    const vqsim::CalibrationData* stored = state.userCalibration.Find(kChannel);
    ASSERT_NE(stored, nullptr);
    ASSERT_TRUE(stored->tables.contains(kLevelTable));
    const std::vector<float>& onInstrument = stored->tables.at(kLevelTable);
    ASSERT_EQ(onInstrument.size(), written.size());
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(onInstrument[i], static_cast<float>(written[i])) << "point " << i;

    std::vector<double> read;
    std::string id;
    ASSERT_EQ(query->GetUserLevelCalibration(kChannel, read), (CommandStatus{0, 0}));
    ASSERT_EQ(query->GetUserCalibChannelId(kChannel, id), (CommandStatus{0, 0}));
    ASSERT_EQ(read.size(), written.size());
    // The value was narrowed to float on its way out, so 0.501 comes back as the double of its
    // nearest float, not as 0.501 itself.
    for (std::size_t i = 0; i < written.size(); ++i)
        ASSERT_EQ(read[i], static_cast<double>(static_cast<float>(written[i]))) << "point " << i;
    EXPECT_EQ(id, "Lab LED");

    const auto log = sim->ReceivedCommands();
    // Points 0 to 400 fill log entries 0 to 400 and the commit is entry 401, so the log needs 402
    // entries before it is indexed.
    ASSERT_GE(log.size(), 402u);
    EXPECT_EQ(log[400].request.substr(0, 13), "UCPS,1,3,400,");
    EXPECT_EQ(log[401].request, "UCPS,3");
}

TEST_F(CalibrationTablesOnSimulator, ARefusedPointLeavesTheCommittedTableAsItWas)
{
    Start({});
    ASSERT_EQ(query->SetUserLevelCalibration(kChannel, LevelTable(401)), (CommandStatus{0, 0}));

    // A point past the table's end is refused: nothing of the second write may take effect.
    std::vector<double> tooLong = LevelTable(402);
    // Negated values make any leak from the refused write visible: the first point would read back
    // as -0.5.
    for (double& value : tooLong) value = -value;
    const CommandStatus refused = query->SetUserLevelCalibration(kChannel, tooLong);
    EXPECT_EQ(refused.type, CommandStatus::kRefused);
    const auto log = sim->ReceivedCommands();
    ASSERT_FALSE(log.empty());
    EXPECT_EQ(log.back().request.substr(0, 13), "UCPS,1,3,401,") << "no commit after the refusal";

    std::vector<double> read;
    ASSERT_EQ(query->GetUserLevelCalibration(kChannel, read), (CommandStatus{0, 0}));
    // Still the first write's 401 points, starting at 0.5 and ending positive.
    ASSERT_EQ(read.size(), 401u);
    EXPECT_EQ(read.front(), static_cast<double>(0.5f));
    EXPECT_GT(read.back(), 0.0);
}

TEST_F(CalibrationTablesOnSimulator, AChannelWithoutATableEndsTheReadAtItsFirstPoint)
{
    Start({});
    std::vector<double> read;
    // No table was written for channel 5, so point 0 is refused and the remaining points are not
    // requested.
    const CommandStatus status = query->GetUserWavelengthCalibration(5, read);
    EXPECT_EQ(status.type, CommandStatus::kRefused);
    EXPECT_TRUE(read.empty());
    EXPECT_EQ(sim->ReceivedCommands().size(), 1u);
}
