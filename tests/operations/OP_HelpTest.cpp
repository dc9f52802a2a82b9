// The manual and About operations.
#include "operations/OP_OpenManual.h"
#include "operations/OP_SoftwareInformation.h"

#include "operations/support/OperationHarness.h"

#include <gtest/gtest.h>

namespace {

TEST(OpenManualTest, AsksForTheManualInTheCurrentLanguageAndPopsInOnePass)
{
    // Each language gets its own harness and operation, so the count of 2 further down comes from
    // two pushes of the same operation, not from an earlier language.
    for (App::Language language : {App::English, App::Japanese, App::Chinese}) {
        OperationHarness h;
        h.data->appSetupInfo.language = language;
        OP_OpenManual op(h.data, h.creator);
        SignalRecorder recorder(&op);

        h.Start(op);
        ASSERT_EQ(recorder.Names(), (QStringList{"broadcast_OpenManual"}));
        EXPECT_EQ(recorder.Last("broadcast_OpenManual").Arg<App::Language>(0), language);
        // The pop is already requested when Start returns: the operation emits its signal and ends
        // without waiting for an answer.
        EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));

        // Back at the start: the next push opens it again.
        h.Start(op);
        EXPECT_EQ(recorder.Count("broadcast_OpenManual"), 2);
        EXPECT_TRUE(h.LogLinesWith("unhandled").isEmpty());
    }
}

// The operation is built from h.creator and the recorder attaches to the operation, so the members
// must stay in this order: C++ initialises them as declared and destroys them in reverse.
class SoftwareInformationTest : public ::testing::Test {
protected:
    OperationHarness h;
    OP_SoftwareInformation op{h.creator};
    SignalRecorder recorder{&op};
};

TEST_F(SoftwareInformationTest, OpensAndClosesTheSameWayTwiceInARow)
{
    for (int round = 0; round < 2; ++round) {
        // Both records are emptied in each round; otherwise the exact lists below would still hold
        // the first round's signals and its pop.
        recorder.Clear();
        h.ClearActions();
        h.Start(op);
        EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_OpenAbout"})) << round;
        EXPECT_TRUE(h.RequestTexts().isEmpty());

        h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE);
        EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_OpenAbout", "broadcast_CloseAbout"})) << round;
        EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"})) << round;
    }
}

TEST_F(SoftwareInformationTest, LossOrReturnOfTheInstrumentClosesAndHandsTheActionDown)
{
    for (ActionType loss : {ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT,
                            ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT}) {
        h.ClearActions();
        h.Start(op);
        // Drops the broadcast_OpenAbout of the start, so that the list below holds the closing
        // alone.
        recorder.Clear();
        h.Send(op, loss);
        EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_CloseAbout"}));
        // This pop carries the number of the action that caused it, whereas the pop after the
        // user's own close carries none.
        EXPECT_EQ(h.RequestTexts(), (QStringList{QStringLiteral("pop %1").arg(static_cast<int>(loss))}));
    }
}

TEST_F(SoftwareInformationTest, TheInstrumentsEscKeyIsLoggedOnceAndChangesNothing)
{
    h.Start(op);
    recorder.Clear();
    h.Send(op, ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON);

    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_EQ(h.LogLinesWith("OP_SoftwareInformation::do_Substate_01_AboutOpen: unhandled action: "
                             "ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON")
                  .size(),
              1);
    h.Send(op, ActionType::USER_DIALOG_PRESSED_CLOSE); // still open
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_CloseAbout"}));
}

} // namespace
