#include "app/TerminationSignals.h"

#include "operations/OP_ExitApp.h"
#include "operations/support/OperationHarness.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <thread>

namespace {

class CountingWindow : public QWidget {
public:
    int closes = 0;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        ++closes;
        event->ignore(); // as the main window: the store decides
    }
};

bool AwaitCloses(const CountingWindow& window, int count)
{
    const QDeadlineTimer deadline(10000);
    while (window.closes < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return window.closes >= count;
}

constexpr int Handled[] = {SIGTERM, SIGHUP, SIGINT};

// As for a program started in the foreground of a terminal: whoever runs the test may have left
// SIGINT ignored (a background job of a script).
void DefaultDispositions()
{
    for (const int signalNumber : Handled)
        std::signal(signalNumber, SIG_DFL);
}

TEST(TerminationSignals, EachSignalClosesTheWindowOnItsThreadAndTheDefaultComesBackAfterwards)
{
    DefaultDispositions();
    CountingWindow window;
    {
        const TerminationSignals termination(&window);
        int closes = 0;
        for (const int signalNumber : Handled) {
            ASSERT_EQ(std::raise(signalNumber), 0);
            EXPECT_TRUE(TerminationSignals::Received());
            EXPECT_EQ(window.closes, closes) << "the handler itself only notes the signal " << signalNumber;
            EXPECT_TRUE(AwaitCloses(window, ++closes)) << "no close within 10 s after signal " << signalNumber;
        }
    }
    for (const int signalNumber : Handled) {
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << signalNumber;
    }
}

// nohup, or a script's background job: the starter asked that a hang-up or Ctrl+C not end the program.
TEST(TerminationSignals, AHangUpOrInterruptIgnoredByTheStarterStaysIgnored)
{
    DefaultDispositions();
    for (const int signalNumber : {SIGHUP, SIGINT}) {
        std::signal(signalNumber, SIG_IGN);
        CountingWindow window;
        {
            const TerminationSignals termination(&window);
            ASSERT_EQ(std::raise(signalNumber), 0);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
            EXPECT_FALSE(TerminationSignals::Received()) << signalNumber;
            EXPECT_EQ(window.closes, 0) << signalNumber;
        }
        struct sigaction now {};
        ASSERT_EQ(::sigaction(signalNumber, nullptr, &now), 0);
        EXPECT_EQ(now.sa_handler, SIG_IGN) << "left ignored: " << signalNumber;
        std::signal(signalNumber, SIG_DFL);
    }
}

// A dialog that waits for the user, as the message box: closing it is its No or Cancel.
class TerminationCountingDialog : public QDialog {
public:
    int rejects = 0;
    void reject() override
    {
        ++rejects;
        QDialog::reject();
    }
};

bool AwaitRejects(const TerminationCountingDialog& dialog, int count)
{
    const QDeadlineTimer deadline(10000);
    while (dialog.rejects < count && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return dialog.rejects >= count;
}

TEST(TerminationSignals, EveryDialogOpenOrOpenedLaterIsAnsweredOncePerShowing)
{
    CountingWindow window;
    TerminationCountingDialog open;
    TerminationCountingDialog later;
    TerminationCountingDialog hidden;
    open.open();
    {
        const TerminationSignals termination(&window);
        EXPECT_FALSE(TerminationSignals::Received());
        ASSERT_EQ(std::raise(SIGTERM), 0);
        EXPECT_TRUE(AwaitRejects(open, 1)) << "the dialog open at the signal was not closed within 10 s";
        EXPECT_FALSE(open.isVisible());
        // A question asked after the signal is answered too, each time it is asked.
        later.open();
        EXPECT_TRUE(AwaitRejects(later, 1)) << "a dialog opened after the signal was not closed within 10 s";
        later.open();
        EXPECT_TRUE(AwaitRejects(later, 2)) << "the dialog opened again was not closed within 10 s";
        EXPECT_EQ(open.rejects, 1);
        EXPECT_EQ(hidden.rejects, 0) << "a dialog not shown is left alone";
        EXPECT_FALSE(termination.LastResortFired());
    }
    EXPECT_FALSE(TerminationSignals::Received()) << "the next run starts without the signal";
}

TEST(TerminationSignals, TheExitAfterASignalAsksNothingAndSavesTheSettings)
{
    const TerminationSignals termination(nullptr);
    ASSERT_EQ(std::raise(SIGTERM), 0);
    OperationHarness h;
    OP_ExitApp op{h.data, h.creator, h.appSetupConfig};
    SignalRecorder recorder{&op};
    h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    h.data->appSetupInfo.averagingTimes = 9;
    h.Start(op);
    EXPECT_EQ(recorder.Count(QStringLiteral("broadcast_WaitingForUserResponse")), 0);
    ASSERT_TRUE(h.UserFileExists("AppSetupInfo.json"));
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json.tmp"));
    EXPECT_TRUE(h.data->stopPolling.load());
}

// The watchdog's actions, each saying on standard error where it ran; the exit's last steps must be
// due within 5 s of the signal.
TerminationSignals::WithoutGuiThread ReportingActions(std::thread::id guiThread, const QElapsedTimer& sinceSignal)
{
    return {[guiThread] {
                std::fprintf(stderr, "at once, %s\n",
                             std::this_thread::get_id() == guiThread ? "on the GUI thread" : "off the GUI thread");
            },
            [guiThread, &sinceSignal](QDeadlineTimer deadline) {
                const qint64 by = sinceSignal.elapsed() + deadline.remainingTime();
                std::fprintf(stderr, "finish %s, %s\n",
                             std::this_thread::get_id() == guiThread ? "on the GUI thread" : "off the GUI thread",
                             by < 5000 ? "within the bound" : "too late");
            }};
}

// The GUI thread held for good, from then on.
[[noreturn]] void HoldForEver()
{
    for (;;)
        ::pause();
}

struct StuckAt {
    const char* name;
    bool eventLoopEnded; // stuck after its event loop has ended, as in the end's last steps
    bool exitDone;       // the store had done the exit's steps
    const char* said;    // what the watchdog's actions said, to the end
};

class TerminationWatchdog : public ::testing::TestWithParam<StuckAt> {};

// A process of its own whose GUI thread stops answering after the signal: the watchdog has the
// exit finished off that thread by the deadline, unless it is done, and then ends the program as
// the signal does.
TEST_P(TerminationWatchdog, EndsAProgramWhoseGuiThreadIsStuckAsTheSignalWould)
{
    DefaultDispositions();
    const StuckAt stuck = GetParam();
    EXPECT_EXIT(
        {
            QElapsedTimer sinceSignal;
            TerminationSignals termination(nullptr);
            if (!termination.WatchGuiThread(ReportingActions(std::this_thread::get_id(), sinceSignal)))
                std::_Exit(3);
            sinceSignal.start();
            std::raise(SIGTERM);
            if (stuck.exitDone)
                TerminationSignals::NoteExitDone();
            if (stuck.eventLoopEnded) {
                QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
                QCoreApplication::exec();
            }
            HoldForEver();
        },
        ::testing::KilledBySignal(SIGTERM), stuck.said);
}

INSTANTIATE_TEST_SUITE_P(
    GuiThread, TerminationWatchdog,
    ::testing::Values(
        StuckAt{"InItsEventLoop", false, false, "^at once, off the GUI thread\nfinish off the GUI thread, within the bound\n$"},
        StuckAt{"AfterItsEventLoop", true, false, "^at once, off the GUI thread\nfinish off the GUI thread, within the bound\n$"},
        StuckAt{"WithTheExitDone", false, true, "^at once, off the GUI thread\n$"}),
    [](const ::testing::TestParamInfo<StuckAt>& info) { return std::string(info.param.name); });

// A GUI thread that keeps answering is left to end the program: nothing is finished for it, also
// well past the time the watchdog gives a silent one, and the watchdog ends with the object.
TEST(TerminationSignals, TheWatchdogLeavesAnAnsweringGuiThreadAlone)
{
    DefaultDispositions();
    CountingWindow window;
    int finishes = 0;
    {
        TerminationSignals termination(&window);
        ASSERT_TRUE(termination.WatchGuiThread({{}, [&finishes](QDeadlineTimer) { ++finishes; }}));
        ASSERT_EQ(std::raise(SIGTERM), 0);
        QElapsedTimer answering;
        answering.start();
        while (answering.elapsed() < TerminationSignals::GuiSilentMs + 1000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        EXPECT_EQ(window.closes, 1);
    }
    EXPECT_EQ(finishes, 0);
}

} // namespace
