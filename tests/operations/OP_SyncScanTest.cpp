// The synchronisation scan against a fake instrument: confirmation with the white colour window,
// the outcomes of the scan, unwinding, and the delayed progress window.

#include "operations/OP_SyncScan.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "device/DeviceCommUtil.h"
#include "operations/support/OperationHarness.h"
#include "support/QtPrinters.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace {

using namespace std::chrono_literals;
using Box = OperationHarness::Box;

// Names for searching the recorder and for comparing whole sequences; they must match the signals
// of the operation exactly.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString Started = QStringLiteral("broadcast_SyncScanStarted");
const QString Finished = QStringLiteral("broadcast_SyncScanFinished");
const QString Ongoing = QStringLiteral("broadcast_SyncScanOngoing");
const QString OpenWindow = QStringLiteral("broadcast_OpenColorWindow");
const QString CloseWindow = QStringLiteral("broadcast_CloseColorWindow");
const QString CloseButton = QStringLiteral("broadcast_ColorWindowUpdateCloseButtonEnabled");
const QString OpenProgress = QStringLiteral("broadcast_DisplayProgressDialog");
const QString CloseProgress = QStringLiteral("broadcast_CloseProgressDialog");
const QString SetBusy = QStringLiteral("broadcast_SetBusyCursor");
const QString Unset = QStringLiteral("broadcast_UnsetCursor");

using ScanSensor = FakeVqx::FakeSensor<FakeVqx::FakeComCommandPart, FakeVqx::FakeRemoteModePart, FakeVqx::FakeSyncPart>;

// Runs the scan synchronously in most tests: the action that answers Yes returns when the fake
// instrument has answered and the outcome is on display.
class SyncScanTest : public ::testing::Test {
protected:
    SyncScanTest()
    {
        device = h.ConnectDevice("S42", sensor);
        int mode = 0;
        // Without this exchange the log would start empty; the communication case looks in the
        // details for the scan's own command instead.
        DeviceCommUtil::GetRemoteMode(mode, device); // leaves an exchange in the command log
        // A leftover value that tells whether a run wrote a frequency: 50.0 must survive a refused
        // or failed scan. The success flag starts as true so that clearing it at the start can be
        // seen.
        h.data->syncScanFrequency = 50.0;             // from an earlier scan
        h.data->syncScanSucceeded = true;
    }

    // A progress job that comes due emits into the recorder, which goes before the operation.
    ~SyncScanTest() override { op.ProgressJob().Finish(); }

    // Starts and answers Yes. The signals of the confirmation are cleared in between, so boxes
    // counted afterwards belong to the outcome alone.
    void Confirmed()
    {
        h.Start(op);
        recorder.Clear();
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    }

    Box LastBox() const { return OperationHarness::LastBox(recorder); }

    // The operation is built from the harness data and the recorder from the operation, so this
    // order has to stay. The recorder is destroyed first, which is why the destructor finishes the
    // progress job beforehand.
    OperationHarness h;
    std::shared_ptr<ScanSensor> sensor = std::make_shared<ScanSensor>();
    std::shared_ptr<App::DeviceInfo> device;
    OP_SyncScan op{h.data, h.creator};
    SignalRecorder recorder{&op};
};

TEST_F(SyncScanTest, TheConfirmationComesWithTheWhiteWindowAndNoEndsWithoutAResultOrMessage)
{
    h.Start(op);
    // The flag is cleared at the start, before the user has answered, so that leaving early cannot
    // pass for a success.
    EXPECT_FALSE(h.data->syncScanSucceeded);
    EXPECT_EQ(recorder.Names(), (QStringList{Started, AskUser, OpenWindow}));
    const Box box = LastBox();
    EXPECT_EQ(box.message, "Frequency detection will start. Continue?");
    EXPECT_EQ(box.title, MESSAGE_TITLE_CONFIRMATION);
    EXPECT_EQ(box.type, 1);
    EXPECT_EQ(box.buttons, 3);
    // Full white and opaque.
    EXPECT_EQ(recorder.Last(OpenWindow).Arg<QColor>(0), QColor(255, 255, 255, 255));

    recorder.Clear();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(recorder.Names(), (QStringList{Finished, CloseWindow}));
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    // Refusing must end without touching the instrument. The old frequency stays in the data, and
    // the cleared flag is what marks it as not belonging to this run.
    EXPECT_EQ(sensor->CallCount("ScanSyncFrequency"), 0);
    EXPECT_FALSE(h.data->syncScanSucceeded);
    EXPECT_EQ(h.data->syncScanFrequency, 50.0);
}

TEST_F(SyncScanTest, ClosingTheWindowKeepsTheQuestionAndYesThenScansAndStoresTheFrequency)
{
    h.Start(op);
    recorder.Clear();
    // Closing the colour window is not an answer to the question: the window goes, the box stays
    // and no request is made.
    h.Send(op, ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON);
    EXPECT_EQ(recorder.Names(), QStringList{CloseWindow});
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    recorder.Clear();
    // Drops the calls made while connecting and setting up, so the timeline holds the scan alone.
    sensor->ClearCalls();
    OperationHarness::MarkWithCalls(recorder, *sensor);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // Signals and instrument calls in one sequence. The busy cursor and the locked close button
    // must come before the call, which blocks until the instrument answers; the windows and the
    // cursor are put back before the result box opens.
    EXPECT_EQ(OperationHarness::Timeline(recorder, *sensor),
              (QStringList{"signal " + SetBusy, "signal " + CloseButton, "call ScanSyncFrequency(7)",
                           "signal " + Finished, "signal " + CloseWindow,
                           // the frequency for the dialog's field before the box that reports it
                           "signal broadcast_SyncScanDetectedFrequency", "signal " + CloseProgress,
                           "signal " + Unset, "signal " + AskUser}));
    // False locks the button for the length of the scan.
    EXPECT_FALSE(recorder.Last(CloseButton).Arg<bool>(0));
    EXPECT_TRUE(h.data->syncScanSucceeded);
    EXPECT_DOUBLE_EQ(h.data->syncScanFrequency, 59.94);
    const Box box = LastBox();
    EXPECT_EQ(box.message, "Frequency detection is successful.");
    EXPECT_EQ(box.title, MESSAGE_TITLE_INFORMATION);
    EXPECT_EQ(box.type, 0);
    EXPECT_EQ(box.buttons, 0);
    EXPECT_EQ(h.LogLinesWith("OP_SyncScan::do_Substate_02_Showing_SyncScan_Success: Sync scan succeeded").size(), 1);
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
}

// A frequency outside the instrument's internal range is kept for display; what a setting takes is
// the nearest one inside, and the box says so.
TEST_F(SyncScanTest, AFrequencyOutsideTheRangeIsKeptAndTheValueToApplyIsHeldToIt)
{
    const QString success = QStringLiteral("Frequency detection is successful.");
    // Both limits belong to the range: 200.0 passes unchanged and without a note. 250.5 is lowered
    // to 200 and 12 is raised to 20, while the detected value itself is stored as found in every
    // case.
    const struct {
        const char* name;
        bool supported;
        double found;
        double applied;
        QString note; // second line of the box; empty: none
    } cases[] = {
        {"inside", true, 59.94, 59.94, {}},
        {"at the top", true, 200.0, 200.0, {}},
        {"above", true, 250.5, 200.0, "The detected 250.50 Hz is outside 20.00 to 200.00 Hz; 200.00 Hz is set."},
        {"below", true, 12.0, 20.0, "The detected 12.00 Hz is outside 20.00 to 200.00 Hz; 20.00 Hz is set."},
        {"no range known", false, 250.5, 250.5, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.ClearActions();
        // The log is emptied for each case, so the line about the range can be counted from zero.
        h.log.Clear();
        device->dataProfile.syncFrequency.supported = c.supported;
        // The limits are set in the last case as well; there the supported flag alone must keep
        // them from being applied.
        device->dataProfile.syncFrequency.internal = {20.0, 200.0, 0.01};
        sensor->scanned = {c.found, "OK00"};
        Confirmed();
        EXPECT_TRUE(h.data->syncScanSucceeded);
        EXPECT_DOUBLE_EQ(h.data->syncScanFrequency, c.found);
        EXPECT_DOUBLE_EQ(h.data->syncScanAppliedFrequency, c.applied);
        // The note follows the success text on a second line, with two decimals. The log line
        // below writes the same limits without decimals.
        EXPECT_EQ(LastBox().message, c.note.isEmpty() ? success : success + u'\n' + c.note);
        EXPECT_EQ(h.LogLinesWith("is outside 20 to 200 Hz").size(), c.note.isEmpty() ? 0 : 1);
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    }
}

TEST_F(SyncScanTest, EveryOtherOutcomeShowsItsBoxAndLeavesNoResult)
{
    // The first case returns a code that counts as a success and still found no frequency, so
    // success of the call alone must not lead to the success box. The other two fail by code, each
    // with its own message.
    const struct {
        const char* name;
        VQX::RetCode code;
        const char* message;
        QString title;
        bool withResult;
        const char* log; // nullptr: no line
    } cases[] = {
        {"no periodicity, a success code", {8, 2}, "Detection failed.", MESSAGE_TITLE_APPLICATION_ERROR, false,
         "OP_SyncScan::do_Substate_03_Showing_SyncScan_Warning: Sync scan failed"},
        {"out of range", {1071, 0}, "The detected frequency is out of range.", MESSAGE_TITLE_APPLICATION_ERROR, false,
         "OP_SyncScan::do_Substate_04_Showing_SyncScan_Failure: Sync scan failed: Detected frequency out of range"},
        {"communication", {2010, 0}, "Communication error with instrument.", MESSAGE_TITLE_COMMUNICATION_ERROR, true,
         nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.ClearActions();
        h.log.Clear();
        // Replaces the fake's normal answer for the scan with this code.
        sensor->Script("ScanSyncFrequency", {c.code});
        Confirmed();
        EXPECT_FALSE(h.data->syncScanSucceeded);
        // The value from the fixture is still there: no failing outcome may store a frequency.
        EXPECT_EQ(h.data->syncScanFrequency, 50.0);
        const Box box = LastBox();
        EXPECT_EQ(box.message, c.message);
        EXPECT_EQ(box.title, c.title);
        EXPECT_EQ(box.type, 2);
        EXPECT_EQ(box.buttons, 0);
        // The communication error brings the text of its code and the command log. The other two
        // outcomes are about the detected signal, so their boxes show the message alone.
        if (c.withResult) {
            EXPECT_EQ(box.error, CommonUtil::GetRetCodeMessage(c.code.code));
            EXPECT_TRUE(box.details.contains("ScanSyncFrequency")) << box.details.toStdString();
        } else {
            EXPECT_TRUE(box.error.isEmpty());
            EXPECT_TRUE(box.details.isEmpty());
        }
        // Searched by the common beginning first, so that a second, unexpected line would be
        // noticed too.
        EXPECT_EQ(h.LogLinesWith("Sync scan").size(), c.log ? 1 : 0);
        if (c.log) {
            EXPECT_EQ(h.LogLinesWith(c.log).size(), 1);
        }
        // Sent once per outcome even though no progress window had to be open.
        EXPECT_EQ(recorder.Count(CloseProgress), 1);
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
        // Set back to true so that the next case proves again that the start clears it.
        h.data->syncScanSucceeded = true;
    }
}

TEST_F(SyncScanTest, TheInstrumentsEscKeyEndsWith184AndNoMessage)
{
    // Code 1000 reports the key pressed during the scan. It ends like the key pressed outside a
    // scan, with the same "pop 184", and shows no box.
    sensor->Script("ScanSyncFrequency", {{1000, 0}});
    Confirmed();
    EXPECT_EQ(recorder.Count(AskUser), 0);
    // The full clean-up still runs: both windows are closed and the cursor is restored before the
    // pop.
    EXPECT_EQ(recorder.Names(), (QStringList{SetBusy, CloseButton, Finished, CloseWindow, CloseProgress, Unset}));
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 184"});
    EXPECT_FALSE(h.data->syncScanSucceeded);
}

TEST_F(SyncScanTest, UnwindingClosesTheWindowOnlyBeforeTheResult)
{
    // During the confirmation the colour window is still open.
    h.Start(op);
    recorder.Clear();
    h.Send(op, ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON);
    // The scan has not begun, yet the progress window and the cursor are reset as well; the same
    // steps serve for leaving at any point.
    EXPECT_EQ(recorder.Names(), (QStringList{Finished, CloseWindow, CloseProgress, Unset}));
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 184"});

    // While a result shows, the window is already closed: the loss pops at once.
    h.ClearActions();
    Confirmed();
    ASSERT_EQ(LastBox().message, "Frequency detection is successful.");
    recorder.Clear();
    h.Send(op, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
    // The finished signal and the closing of the colour window went out when the scan ended and
    // must not be repeated.
    EXPECT_EQ(recorder.Names(), (QStringList{CloseProgress, Unset}));
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop 185"});
}

TEST_F(SyncScanTest, ALongScanShowsTheProgressWindowUntilItEnds)
{
    // Short, so that the window comes due while the scan is held.
    op.ProgressJob().SetDelay(20ms);
    std::promise<void> opened;
    QObject::connect(
        &op, &OP_SyncScan::broadcast_SyncScanOngoing, &op, [&opened] { opened.set_value(); },
        Qt::DirectConnection); // on the pool thread
    // The scan call now blocks until it is released, which makes it long without relying on a
    // sleep.
    sensor->Hold("ScanSyncFrequency");
    h.Start(op);
    // The action blocks inside the held call, so it needs a thread of its own; on this one the
    // release below would never be reached.
    BoundedWait::Thread store([this] { h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); });
    // Waits until the scan has really begun, so that the window is tested during the instrument's
    // work.
    EXPECT_TRUE(sensor->AwaitCalls("ScanSyncFrequency", 1));
    EXPECT_EQ(opened.get_future().wait_for(10s), std::future_status::ready); // while the instrument works
    // Must come before the join, which otherwise would wait for a thread stuck in the held call.
    sensor->Release("ScanSyncFrequency");
    store.Join("the store thread's answer to return");
    // The job emits from a pool thread, so it has to be done before the recorded signals are read
    // and before the local promise goes away.
    ASSERT_TRUE(op.ProgressJob().WaitForJobs(10s));

    const QStringList names = recorder.Names();
    const qsizetype open = names.indexOf(OpenProgress);
    ASSERT_GE(open, 0);
    EXPECT_EQ(recorder.Last(OpenProgress).Arg<App::ProgressBarType>(0), App::ProgressBarType::SyncScan);
    // Opening is followed directly by the ongoing signal. Reading with value gives an empty string
    // past the end, so a missing signal fails the check without an access out of range.
    EXPECT_EQ(names.value(open + 1), Ongoing);
    // The last close is taken, since a close sent before the opening would leave the window
    // standing.
    EXPECT_GT(names.lastIndexOf(CloseProgress), open);
    EXPECT_EQ(names.count(OpenProgress), 1);
}

TEST_F(SyncScanTest, AScanWithinTheDelayNeverShowsTheProgressWindow)
{
    // Far longer than the fake's immediate answer, and well within the 10 s wait below, so the job
    // can be seen to end either way.
    op.ProgressJob().SetDelay(3s);
    Confirmed();
    EXPECT_EQ(LastBox().message, "Frequency detection is successful.");
    ASSERT_TRUE(op.ProgressJob().WaitForJobs(10s)); // the job gave up at the end of the scan
    // Counted after the job has ended; earlier, a window still to come would go unnoticed.
    EXPECT_EQ(recorder.Count(OpenProgress), 0);
    EXPECT_EQ(recorder.Count(Ongoing), 0);
}

} // namespace
