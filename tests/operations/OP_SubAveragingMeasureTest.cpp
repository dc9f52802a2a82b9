/*
 * Checks the operation that repeats a measurement and averages it. It pushes one measurement per
 * round, takes each round from currentResult when resumed, and leaves a single record there before
 * it pops. The tests stand in for the pushed measurement by storing prepared rounds and resuming.
 * Besides the averages they cover the ways a series goes wrong: a failed round, a changed angle, a
 * stop, an escape and a lost instrument.
 */
#include "operations/OP_SubAveragingMeasure.h"

#include "device/ReplyCodeTable.h"
#include "operations/support/OperationHarness.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

const QString Progress = QStringLiteral("broadcast_UpdateProgressBar");

// One good round as use case 22 leaves it.
std::shared_ptr<App::MeasurementResult> Round(int measTimeUsec, double level, const QString& angle = "1",
                                               int stampTicks = 0, std::size_t points = 401)
{
    auto r = std::make_shared<App::MeasurementResult>();
    r->instrumentName = "VQ-7700";
    r->serialNumber = "S42";
    r->fwVersion = "1.00";
    // Counted in bare ticks, so a test can tell which round's time stamp was kept.
    r->timeStamp = App::TimeStamp(App::TimeStamp::duration(stampTicks));
    r->completed = true;
    r->statusText = "OK00";
    r->statusFlags = {{"warm-up", false}, {"timeElapsed", false}, {"temperature", false}};
    r->measTimeUsec = measTimeUsec;
    r->info.angleText = angle;
    r->info.averagingCount = 1;
    r->info.integrationTimeUsec = 100000;
    r->info.speedModeText = "NORMAL";
    r->startWavelength = 380;
    r->endWavelength = 780;
    r->wavelengthStep = 1;
    // A ramp from level at the first point to twice the level at index 400, so the peak lies at
    // the last wavelength, 780.
    for (std::size_t i = 0; i < points; ++i)
        r->spectrum.push_back(level * (1.0 + double(i) / 400.0));
    return r;
}

class AveragingTest : public ::testing::Test {
protected:
    AveragingTest()
    {
        h.appSetupConfig->GetDefaultAppSetupInfo(h.data->appSetupInfo);
        h.data->appSetupInfo.averagingTimes = 3;
    }

    // Starts a series and answers each of its pushes with the next round.
    void RunRounds(const std::vector<std::shared_ptr<App::MeasurementResult>>& rounds)
    {
        h.Start(op);
        // Pass no more rounds than the series asks for; the loop does not check whether the
        // operation is still waiting.
        for (const auto& round : rounds) {
            h.data->currentResult = round;
            h.Resume(op);
        }
    }

    // Dereferences without a check, so a result must have been stored or left by the operation
    // first.
    const App::MeasurementResult& Result() const { return *h.data->currentResult; }

    OperationHarness h;
    OP_SubAveragingMeasure op{h.data, h.creator};
    SignalRecorder recorder{&op};
};

TEST_F(AveragingTest, ThreeRoundsGiveOneAveragedResult)
{
    // Measuring times fifty times the integration times, as at 20 ms of integration.
    auto first = Round(1004900, 1.0, "1", 111);
    first->info.integrationTimeUsec = 20000;
    auto second = Round(1004901, 2.0, "1", 222);
    second->info.integrationTimeUsec = 20001;
    // Raised in the second round only, yet the averaged record must show it: one round is enough
    // to set a flag.
    second->statusFlags["warm-up"] = true;
    auto third = Round(1004902, 3.0, "1", 333);
    third->info.integrationTimeUsec = 20001;
    third->statusText = "OK07";
    RunRounds({first, second, third});

    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 22", "push 22", "push 22", "pop"}));
    QStringList pairs;
    for (const auto& e : recorder.Emissions()) {
        const auto pair = e.Arg<App::ProgressBarData>(0).averagingCount;
        pairs << QStringLiteral("%1/%2").arg(pair.current).arg(pair.total);
    }
    // One signal comes at the start, before any round is done, and one after each round.
    EXPECT_EQ(pairs, (QStringList{"0/3", "1/3", "2/3", "3/3"}));

    const App::MeasurementResult& r = Result();
    EXPECT_EQ(h.data->currentResult, first); // the first round's record carries the averages
    EXPECT_FALSE(r.failed);
    EXPECT_TRUE(r.completed);
    EXPECT_EQ(r.info.averagingCount, 3);
    // The times add up to 60002. Adding half the count, 3 / 2 = 1 in integers, makes the division
    // round instead of cutting off.
    EXPECT_EQ(r.info.integrationTimeUsec, 20001); // (1 + 60002) / 3, the rounded mean
    EXPECT_EQ(r.measTimeUsec, 3014703);           // the sum of the measuring times
    EXPECT_EQ(r.timeStamp.time_since_epoch().count(), 111);
    EXPECT_EQ(r.statusText, "OK07");
    EXPECT_TRUE(r.statusFlags.at("warm-up"));
    EXPECT_FALSE(r.statusFlags.at("temperature"));
    ASSERT_EQ(r.spectrum.size(), 401u);
    // The levels 1, 2 and 3 average to 2 at the first point; at index 400 each value is doubled,
    // which gives 4.
    EXPECT_DOUBLE_EQ(r.spectrum[0], 2.0);
    EXPECT_DOUBLE_EQ(r.spectrum[400], 4.0);
    EXPECT_EQ(r.info.speedModeText, "NORMAL");
    EXPECT_TRUE(r.colorValues[std::size_t(App::ColorValueIndex::Y)].valid);
    EXPECT_EQ(r.peakWavelength, 780.0);
    EXPECT_FALSE(r.angleMismatch);
}

// The mismatch is marked in both passes, but with interval measuring enabled the record is not
// marked as failed. It is not completed in either.
TEST_F(AveragingTest, AnAngleChangeGivesER83AndFailsOnlyOutsideASeries)
{
    for (const bool interval : {false, true}) {
        SCOPED_TRACE(interval ? "interval" : "single");
        h.data->appSetupInfo.intervalMeasConditions.isEnabled = interval;
        h.ClearActions();
        RunRounds({Round(100000, 1.0, "1"), Round(100000, 1.0, "1"), Round(100000, 1.0, "0.1")});
        const App::MeasurementResult& r = Result();
        EXPECT_TRUE(r.angleMismatch);
        EXPECT_EQ(r.failed, !interval);
        EXPECT_FALSE(r.completed);
        EXPECT_EQ(r.statusText, "ER83: " + ReplyCodeTable::MessageForReply("ER83"));
        // The three rounds had good spectra, but values taken at different angles are not
        // averaged: spectrum, colours and peak are all emptied.
        EXPECT_TRUE(r.spectrum.empty());
        EXPECT_FALSE(r.colorValues[0].valid);
        EXPECT_EQ(r.peakWavelength, 0.0);
        EXPECT_EQ(h.RequestTexts().last(), "pop");
    }
}

TEST_F(AveragingTest, AFailedRoundEndsTheSeriesWithItsFailure)
{
    auto failed = Round(0, 0.0, "1", 999);
    failed->completed = false;
    failed->failed = true;
    failed->statusText = "ER10: over range";
    RunRounds({Round(100000, 1.0, "1", 111), failed});
    // Three rounds were set, but the failure of the second ends the series without a third push.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 22", "push 22", "pop"}));
    const App::MeasurementResult& r = Result();
    EXPECT_TRUE(r.failed);
    EXPECT_FALSE(r.completed);
    EXPECT_EQ(r.statusText, "ER10: over range");
    // The record mixes two rounds: the time stamp is the first round's, the status text the failed
    // one's.
    EXPECT_EQ(r.timeStamp.time_since_epoch().count(), 111);
    EXPECT_TRUE(r.spectrum.empty());
    EXPECT_FALSE(r.colorValues[1].valid);
}

// No good round exists to take the names and the time stamp from, so they have to come from the
// failed one.
TEST_F(AveragingTest, AFailedFirstRoundKeepsTheInstrumentsNames)
{
    auto failed = Round(0, 0.0, "1", 555);
    failed->completed = false;
    failed->failed = true;
    RunRounds({failed});
    const App::MeasurementResult& r = Result();
    EXPECT_TRUE(r.failed);
    EXPECT_EQ(r.instrumentName, "VQ-7700");
    EXPECT_EQ(r.serialNumber, "S42");
    EXPECT_EQ(r.fwVersion, "1.00");
    EXPECT_EQ(r.timeStamp.time_since_epoch().count(), 555);
}

TEST_F(AveragingTest, AShorterSpectrumAddsOnlyWhatItHas)
{
    h.data->appSetupInfo.averagingTimes = 2;
    RunRounds({Round(100000, 1.0), Round(100000, 1.0, "1", 0, 10)});
    const App::MeasurementResult& r = Result();
    ASSERT_EQ(r.spectrum.size(), 401u);
    EXPECT_DOUBLE_EQ(r.spectrum[0], 1.0);          // (1 + 1) / 2
    // The short round has indexes 0 to 9 only. At index 10 the first round's 1 + 10 / 400 = 1.025
    // is still divided by two rounds, not by the one that had a value.
    EXPECT_DOUBLE_EQ(r.spectrum[10], 0.5 * 1.025); // only the first round's value
}

TEST_F(AveragingTest, LongMeasurementTimesDoNotWrap)
{
    h.data->appSetupInfo.averagingTimes = 2;
    // The two times add up to 4000000001, beyond the 2147483647 an int holds, so the sum needs a
    // wider type. The mean fits again, while the total measuring time does not and stops at
    // INT_MAX.
    auto first = Round(2000000000, 1.0);
    first->info.integrationTimeUsec = 2000000000;
    auto second = Round(2000000001, 1.0);
    second->info.integrationTimeUsec = 2000000001;
    RunRounds({first, second});
    EXPECT_EQ(Result().info.integrationTimeUsec, 2000000001); // (1 + 4000000001) / 2
    EXPECT_EQ(Result().measTimeUsec, INT_MAX);                // the sum, saturated
}

// The integration time of an averaged result is that of its rounds, whatever their measuring time;
// a round that reported none leaves the result without one.
TEST_F(AveragingTest, TheIntegrationTimeIsTheRoundedMeanOfTheRounds)
{
    // INT_MAX stands for a time that was not reported. One such round, in whatever place, makes
    // the result INT_MAX; it is neither skipped nor averaged in. In the half case 5 + 6 = 11, and
    // 5.5 goes up to 6.
    const struct {
        const char* name;
        std::vector<int> integrationUsec;
        int expected;
    } cases[] = {
        {"equal", {20000, 20000, 20000}, 20000},
        {"mean rounded down", {20000, 20000, 20001}, 20000}, // 20000.33
        {"mean rounded up", {20000, 20001, 20001}, 20001},   // 20000.67
        {"half away from zero", {5, 6}, 6},                  // 5.5
        {"one round", {123456}, 123456},
        {"none reported", {INT_MAX, INT_MAX, INT_MAX}, INT_MAX},
        {"one round without", {20000, INT_MAX, 20000}, INT_MAX},
        {"the first without", {INT_MAX, 20000}, INT_MAX},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The count follows the case, so the series ends exactly with its last round.
        h.data->appSetupInfo.averagingTimes = static_cast<int>(c.integrationUsec.size());
        std::vector<std::shared_ptr<App::MeasurementResult>> rounds;
        for (const int usec : c.integrationUsec) {
            // The measuring time is the same in all cases, so an integration time derived from it
            // could not match the expected values.
            rounds.push_back(Round(1004901, 1.0));
            rounds.back()->info.integrationTimeUsec = usec;
        }
        RunRounds(rounds);
        EXPECT_EQ(Result().info.integrationTimeUsec, c.expected);
        EXPECT_EQ(Result().measTimeUsec, 1004901 * static_cast<int>(c.integrationUsec.size()));
        EXPECT_EQ(Result().info.averagingCount, static_cast<int>(c.integrationUsec.size()));
    }
}

TEST_F(AveragingTest, StopBetweenRoundsEndsTheSeriesAsFailed)
{
    h.Start(op);
    h.data->currentResult = Round(100000, 1.0);
    h.Resume(op);
    // Sent while the second round is still being measured, hence two pushes before the pop. The
    // good first round does not save the result from being failed.
    h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 22", "push 22", "pop"}));
    EXPECT_TRUE(Result().failed);

    // Before any round: an empty record that fails.
    h.ClearActions();
    // A new object, because op has already been through a series. It is never started, and the
    // empty currentResult forces it to create a record of its own to mark as failed.
    OP_SubAveragingMeasure fresh(h.data, h.creator);
    h.data->currentResult.reset();
    h.Send(fresh, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
    ASSERT_TRUE(h.data->currentResult);
    EXPECT_TRUE(Result().failed);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

TEST_F(AveragingTest, EscapeAndDisconnectionUnwind)
{
    for (const ActionType unwind :
         {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT}) {
        h.ClearActions();
        h.Start(op);
        h.Send(op, unwind);
        // The pop carries the action's number, so the operation below learns why the series ended.
        EXPECT_EQ(h.RequestTexts(), (QStringList{"push 22", QStringLiteral("pop %1").arg(int(unwind))}));
    }
}

} // namespace
