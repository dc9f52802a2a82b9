#include "app/TerminationSignals.h"

#include "operations/OP_ExitApp.h"
#include "operations/support/OperationHarness.h"

#include <gtest/gtest.h>

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QWidget>

#include <csignal>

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

} // namespace
