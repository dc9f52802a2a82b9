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
    // start (after `beforeStop`), and waits for the operation to end.
    Outcome MeasureAndStop(const std::function<void()>& beforeStop = {})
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
        if (beforeStop)
            beforeStop();
        h.Send(op, ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP);
        outcome.popped = Pump(op, [&] { return h.RequestTexts().contains(QStringLiteral("pop")); }, 30s);
        if (!outcome.popped)
            ADD_FAILURE() << "waited 30 s for the operation to end after Stop";
        outcome.result = h.data->currentResult;
        outcome.log = sim->ReceivedCommands();
        return outcome;
    }

    // Runs the events until the service has sent an action of `type` (which is not yet delivered).
    bool WaitForRecorded(ActionType type)
    {
        const QDeadlineTimer deadline(30000);
        for (;;) {
            for (const RecordingActionCreator::Record& r : h.creator->Records())
                if (r.type == type)
                    return true;
            if (deadline.hasExpired())
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
    }

    // The instrument and the program are both idle: a measurement started now is taken.
    void ExpectTheNextMeasurementIsTaken()
    {
        EXPECT_FALSE(sim->CompleteMeasurementNow()) << "the instrument still measures";
        sim->UpdateState([](vqsim::InstrumentState& s) { s.measurementSeconds = 1; });
        const auto pops = h.RequestTexts().count(QStringLiteral("pop"));
        OP_SubSingleMeasure again(service, h.data, h.creator);
        h.Start(again);
        ASSERT_TRUE(Pump(again, [&] { return h.RequestTexts().count(QStringLiteral("pop")) > pops; }, 30s))
            << "waited 30 s for the next measurement";
        EXPECT_FALSE(h.data->currentResult->failed);
        EXPECT_EQ(h.data->currentResult->spectrum.size(), 401u);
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

// Every order of the completion and the cancel that the simulator produces, each forced: whether
// the measured result is kept (and shown) or dropped, and what the cancel's exchange was.
TEST_F(CancelCompletionSimulatorTest, EveryOrderOfTheCompletionAndTheCancel)
{
    struct Case {
        const char* order;
        std::function<void()> arrange; // before Stop is pressed
        bool kept;
        const char* cancelExchange; // the first exchange after Stop; null when nothing is sent
    };
    const Case cases[] = {
        {"no completion: the cancel stops the measurement", {}, false, "MEAS,0 -> OK00"},
        {"the completion is read before the cancel goes out",
         [this] {
             ASSERT_TRUE(sim->CompleteMeasurementNow());
             ASSERT_TRUE(WaitForRecorded(ActionType::SYSTEM_MEAS_COMPLETED)) << "waited 30 s for the completion";
         },
         true, nullptr},
        {"the completion just before the cancel's reply, in one write",
         [this] { sim->InjectFault("MEAS", vqsim::Fault::CompletionFirst()); }, true,
         "MEAS,0 -> ER17"},
        {"the completion, and the cancel's reply 100 ms after it",
         [this] { sim->InjectFault("MEAS", vqsim::Fault::CompletionFirst(std::chrono::milliseconds(100))); },
         true, "MEAS,0 -> ER17"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        h.ClearActions();
        next = 0;
        const Outcome outcome = MeasureAndStop(c.arrange);
        ASSERT_TRUE(outcome.popped);
        ASSERT_NE(outcome.result, nullptr);
        EXPECT_EQ(outcome.result->completed, c.kept);
        EXPECT_EQ(outcome.result->failed, !c.kept);
        EXPECT_EQ(outcome.result->spectrum.size(), c.kept ? 401u : 0u);
        const std::vector<std::string> exchanges = Exchanges(outcome.log);
        if (c.cancelExchange) {
            ASSERT_GE(exchanges.size(), 1u);
            EXPECT_EQ(exchanges[0], c.cancelExchange);
        } else {
            EXPECT_EQ(std::count_if(exchanges.begin(), exchanges.end(),
                                    [](const std::string& e) { return e.rfind("MEAS,0", 0) == 0; }),
                      0);
        }
        ExpectTheNextMeasurementIsTaken();
        sim->ClearFaults();
    }
}

} // namespace
