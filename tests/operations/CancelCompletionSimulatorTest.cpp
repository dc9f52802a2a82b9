// Stop pressed while the simulated VQ-7700 measures, through libVQ7700Plugin.so and the real
// measurement service. The cancel's reply and a completion both read "OK00": the instrument's state
// after the cancel tells them apart, so a measurement that completed is kept and a cancelled one is
// not, in every order of the two lines the simulator produces.

#include "operations/OP_SubSingleMeasure.h"
#include "operations/SimulatedVq7700Fixture.h"

namespace {

class CancelCompletionSimulatorTest : public SimulatedVq7700Test {
protected:
    struct Outcome {
        bool popped = false;
        std::shared_ptr<App::MeasurementResult> result;
        std::vector<vqsim::LogEntry> log; // from the cancel on
    };

    // Measures with a long announced time, presses Stop once the instrument has answered the
    // start, and waits for the operation to end.
    Outcome MeasureAndStop()
    {
        sim->UpdateState([](vqsim::InstrumentState& s) { s.measurementSeconds = 400; }); // 20 s at the time scale
        Outcome outcome;
        OP_SubSingleMeasure op(service, h.data, h.creator);
        h.Start(op);
        const auto answered = [&] {
            for (const RecordingActionCreator::Record& r : h.creator->Records())
                if (r.type == ActionType::SYSTEM_PREMEAS_COMPLETED)
                    return true;
            return false;
        };
        if (!Pump(op, answered, 30s)) {
            ADD_FAILURE() << "waited 30 s for the instrument to accept the start";
            return outcome;
        }
        sim->ClearLog();
        h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
        outcome.popped = Pump(op, [&] { return h.RequestTexts().contains(QStringLiteral("pop")); }, 30s);
        if (!outcome.popped)
            ADD_FAILURE() << "waited 30 s for the operation to end after Stop";
        outcome.result = h.data->currentResult;
        outcome.log = sim->ReceivedCommands();
        return outcome;
    }

    static std::vector<std::string> Exchanges(const std::vector<vqsim::LogEntry>& log)
    {
        std::vector<std::string> lines;
        for (const vqsim::LogEntry& e : log)
            lines.push_back(e.request + " -> " + e.reply.substr(0, 4));
        return lines;
    }
};

TEST_F(CancelCompletionSimulatorTest, ACancelThatStopsTheMeasurementLeavesNoResult)
{
    const Outcome outcome = MeasureAndStop();
    ASSERT_TRUE(outcome.popped);
    ASSERT_NE(outcome.result, nullptr);
    EXPECT_TRUE(outcome.result->failed);
    EXPECT_FALSE(outcome.result->completed);
    // The cancel, then the instrument's state: no result.
    const std::vector<std::string> exchanges = Exchanges(outcome.log);
    ASSERT_GE(exchanges.size(), 2u);
    EXPECT_EQ(exchanges[0], "MEAS,0 -> OK00");
    EXPECT_EQ(exchanges[1], "MEDR,0,0,1 -> ER20");
}

// The completion goes out just before the reply to MEAS,0, which then finds nothing to cancel: the
// "OK00" read as the cancel's reply was the completion, and the measured result is kept.
TEST_F(CancelCompletionSimulatorTest, ACompletionJustBeforeTheCancelsReplyKeepsTheMeasuredResult)
{
    sim->InjectFault("MEAS", vqsim::Fault::CompletionFirst().OnRequest(2));
    const Outcome outcome = MeasureAndStop();
    ASSERT_TRUE(outcome.popped);
    ASSERT_NE(outcome.result, nullptr);
    EXPECT_FALSE(outcome.result->failed) << "the completed measurement was taken for cancelled";
    EXPECT_TRUE(outcome.result->completed);
    EXPECT_EQ(outcome.result->spectrum.size(), 401u);
    const std::vector<std::string> exchanges = Exchanges(outcome.log);
    ASSERT_GE(exchanges.size(), 1u);
    EXPECT_EQ(exchanges[0], "MEAS,0 -> ER17");
    EXPECT_NE(std::find(exchanges.begin(), exchanges.end(), "MEDR,1,1,0 -> OK00"), exchanges.end())
        << "the spectrum was not read";
    // The line is clean afterwards: the next measurement is taken.
    sim->UpdateState([](vqsim::InstrumentState& s) { s.measurementSeconds = 1; });
    OP_SubSingleMeasure again(service, h.data, h.creator);
    h.Start(again);
    ASSERT_TRUE(Pump(again, [&] { return h.RequestTexts().count(QStringLiteral("pop")) >= 2; }, 30s))
        << "waited 30 s for the next measurement";
    EXPECT_FALSE(h.data->currentResult->failed);
    EXPECT_EQ(h.data->currentResult->spectrum.size(), 401u);
}

} // namespace
