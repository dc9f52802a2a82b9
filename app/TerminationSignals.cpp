/*
 * Turns a termination signal into an ordinary close on the GUI thread, with a watchdog thread as
 * the second way out. The handler records the signal in file-level atomics and writes one byte to
 * each of two pipes. The GUI side drains the first pipe through a socket notifier, emits
 * `received`, closes the window and keeps rejecting dialogs. The watchdog polls the second pipe
 * and ends the process if the GUI thread stays silent. The atomics are the state shared by
 * handler, GUI thread and watchdog, and the destructor resets them. Handlers must be installed
 * before the watchdog is started.
 */
#include "app/TerminationSignals.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace {

// SIGINT is Ctrl+C in the terminal the program was started from.
constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int DialogCheckMs = 50;
constexpr qint64 DialogAnswerAgainMs = 1000;

// The watchdog's shortest time for the exit's last steps, when it takes over late.
constexpr qint64 LeastFinishMs = 300;

std::atomic<bool> receivedFlag{false};
std::atomic<bool> silentFlag{false};
std::atomic<bool> exitDoneFlag{false};
std::atomic<int> firstSignal{0};
// -1 stands for no pipe, which WriteByte skips.
std::atomic<int> writeEnd{-1};
std::atomic<int> watchWriteEnd{-1};
// For the watchdog, on NowMs's clock: when the first signal came, when the GUI thread last
// answered after it, and when its event loop ended; -1 not yet.
std::atomic<qint64> signalledAtMs{-1};
std::atomic<qint64> guiAnsweredAtMs{-1};
std::atomic<qint64> loopEndedAtMs{-1};

// Monotonic milliseconds; safe in a signal handler.
qint64 NowMs()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC, &now);
    // 12 s and 345678901 ns give 12345; the part below a millisecond is cut off.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// The result is dropped on purpose: a write to a full non-blocking pipe fails at once, and the
// bytes already in it are enough to wake the reader.
void WriteByte(int fd, unsigned char byte)
{
    if (fd >= 0)
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
}

// Only what is safe in a signal handler: lock-free atomics and writes to the pipes.
void OnSignal(int signalNumber)
{
    // The write below may change errno while the interrupted thread is between a failed call and
    // its own look at errno.
    const int saved = errno;
    receivedFlag.store(true);
    // Only the first signal wins the exchange from 0. If SIGINT follows SIGTERM, firstSignal stays
    // SIGTERM with its time, but SIGINT's byte still goes to both pipes.
    int none = 0;
    if (firstSignal.compare_exchange_strong(none, signalNumber))
        signalledAtMs.store(NowMs());
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    WriteByte(writeEnd.load(), byte);
    WriteByte(watchWriteEnd.load(), byte);
    errno = saved;
}

void ClosePipe(int (&fds)[2])
{
    for (int& fd : fds) {
        if (fd >= 0)
            ::close(fd);
        // Makes a second call harmless, and lets WatchGuiThread close both pairs when only the
        // first could be made.
        fd = -1;
    }
}

sigset_t HandledSet()
{
    sigset_t set;
    sigemptyset(&set);
    for (const int signalNumber : HandledSignals)
        sigaddset(&set, signalNumber);
    return set;
}

} // namespace

TerminationSignals::TerminationSignals(QWidget* mainWindow) : mainWindow(mainWindow)
{
    lastResort.setSingleShot(true);
    // The flag is set before the exit, so it is readable as soon as the event loop has returned.
    connect(&lastResort, &QTimer::timeout, this, [this] {
        lastResortFired = true;
        QCoreApplication::exit(0);
    });
    dialogCloser.setInterval(DialogCheckMs);
    connect(&dialogCloser, &QTimer::timeout, this, &TerminationSignals::RejectOpenDialogs);
    // A second signal closes and rejects again, but the isActive tests keep the first countdown:
    // with signals at 0 and 2000 ms, the last resort still fires at about 3000 ms.
    connect(this, &TerminationSignals::received, this, [this] {
        if (this->mainWindow != nullptr)
            this->mainWindow->close(); // the close event's handler asks the store to exit
        RejectOpenDialogs();
        if (!dialogCloser.isActive())
            dialogCloser.start();
        if (!lastResort.isActive())
            lastResort.start(LastResortMs);
    });
    // Without a pipe no handler is installed, so the signals keep the action they had and
    // WatchGuiThread returns false.
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    // Published before the handlers are set, so that even the earliest signal finds the pipe.
    writeEnd.store(pipeFds[1]);
    notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // Interrupted system calls are resumed where the system allows it; poll is not among them,
    // hence the EINTR test in Watch.
    action.sa_flags = SA_RESTART;
    for (const int signalNumber : HandledSignals) {
        // A hang-up or Ctrl+C ignored by whoever started the program (nohup, a background job of a
        // script) stays ignored; SIGTERM is always followed.
        struct sigaction before {};
        if (signalNumber != SIGTERM && ::sigaction(signalNumber, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        if (::sigaction(signalNumber, &action, nullptr) == 0)
            installed.append(signalNumber);
    }
}

TerminationSignals::~TerminationSignals()
{
    // The watchdog goes first, since it reads the atomics and pipes taken down below. The handlers
    // go next, before the pipe they write to is closed.
    StopWatching();
    for (const int signalNumber : installed)
        std::signal(signalNumber, SIG_DFL);
    writeEnd.store(-1);
    receivedFlag.store(false);
    silentFlag.store(false);
    exitDoneFlag.store(false);
    // Back to 0, or a later object's first signal would lose the exchange in OnSignal and its time
    // would not be stored.
    firstSignal.store(0);
    signalledAtMs.store(-1);
    guiAnsweredAtMs.store(-1);
    loopEndedAtMs.store(-1);
    // Deleted while its descriptor is still open, so it does not watch a closed one.
    delete notifier;
    ClosePipe(pipeFds);
}

bool TerminationSignals::WatchGuiThread(WithoutGuiThread actions)
{
    if (watchdog.joinable() || installed.isEmpty())
        return false;
    if (::pipe2(watchFds, O_CLOEXEC | O_NONBLOCK) != 0 || ::pipe2(stopFds, O_CLOEXEC | O_NONBLOCK) != 0) {
        ClosePipe(watchFds);
        ClosePipe(stopFds);
        return false;
    }
    watchdogActions = std::move(actions);
    if (QCoreApplication::instance() != nullptr) {
        connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this,
                [] { loopEndedAtMs.store(NowMs()); }, Qt::DirectConnection);
    }
    watchWriteEnd.store(watchFds[1]);
    // The handlers run on the other threads: this one only waits, and is never interrupted.
    const sigset_t handled = HandledSet();
    sigset_t previous;
    // A new thread inherits its creator's mask. Blocking before the start leaves no moment in
    // which the watchdog could take a signal.
    pthread_sigmask(SIG_BLOCK, &handled, &previous);
    try {
        watchdog = std::thread([this] { Watch(); });
    } catch (const std::system_error&) {
        DebugLogger::Log("TerminationSignals: the watchdog thread could not be started", LogCategory::WarningLog);
    }
    // Reached after a failed start too, because the catch block falls through; otherwise this
    // thread would stay deaf to the signals.
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    if (!watchdog.joinable()) {
        watchWriteEnd.store(-1);
        ClosePipe(watchFds);
        ClosePipe(stopFds);
        return false;
    }
    return true;
}

// The byte ends the poll in either loop of Watch. The pipes are closed only after the join, as the
// thread polls them until then. A second call returns at the joinable test.
void TerminationSignals::StopWatching()
{
    if (!watchdog.joinable())
        return;
    WriteByte(stopFds[1], 0);
    watchdog.join();
    watchWriteEnd.store(-1);
    ClosePipe(watchFds);
    ClosePipe(stopFds);
}

void TerminationSignals::Watch()
{
    pollfd fds[2] = {{watchFds[0], POLLIN, 0}, {stopFds[0], POLLIN, 0}};
    // The condition is the atomic, not the pipe, so a signal that came before the watchdog was
    // started is followed at once.
    while (firstSignal.load() == 0) {
        if (::poll(fds, 2, -1) < 0 && errno != EINTR)
            return;
        if (fds[1].revents != 0)
            return;
    }
    const int signalNumber = firstSignal.load();
    qint64 signalledAt = -1;
    while ((signalledAt = signalledAtMs.load()) < 0) // the handler is storing it
        std::this_thread::yield();
    if (watchdogActions.atSignal)
        watchdogActions.atSignal();
    // The signal's byte is left unread, so only the stop pipe is polled from here; the other would
    // report ready each time. The timeout serves as the 50 ms tick.
    for (;;) {
        if (::poll(&fds[1], 1, DialogCheckMs) > 0)
            return;
        const qint64 now = NowMs();
        const qint64 loopEnded = loopEndedAtMs.load();
        // Say the signal came at 10000 and the GUI thread last answered at 10400. With the exit
        // done, the takeover is due at 11900; otherwise at 13000, when LastResortMs have passed as
        // well. Once the loop has ended, only the 2300 ms of PostLoopMs count.
        if (loopEnded >= 0) {
            if (now - loopEnded >= PostLoopMs)
                TakeOver(signalNumber, signalledAt, "has not ended the program after its event loop");
        } else if (now - std::max(signalledAt, guiAnsweredAtMs.load()) >= GuiSilentMs
                   && (exitDoneFlag.load() || now - signalledAt >= LastResortMs)) {
            TakeOver(signalNumber, signalledAt, "does not answer");
        }
    }
}

// The parameter hides the atomic of the same name; it is the value Watch has already waited for.
void TerminationSignals::TakeOver(int signalNumber, qint64 signalledAtMs, const char* why)
{
    const bool exitDone = exitDoneFlag.load();
    DebugLogger::Log(QStringLiteral("TerminationSignals: after signal %1 the GUI thread %2; the watchdog %3")
                         .arg(signalNumber)
                         .arg(QLatin1StringView(why),
                              exitDone ? QStringLiteral("ends the program") : QStringLiteral("finishes the exit")),
                     LogCategory::WarningLog);
    // A takeover 3000 ms after the signal leaves 1700 ms; one at 4600 ms gets the minimum of 300
    // instead of 100.
    const qint64 left = std::max(WatchdogFinishMs - (NowMs() - signalledAtMs), LeastFinishMs);
    if (!exitDone && watchdogActions.finish)
        watchdogActions.finish(QDeadlineTimer(left));
    DebugLogger::Log(QStringLiteral("App ended by the watchdog after signal %1").arg(signalNumber),
                     LogCategory::AppStatusLog);
    // Must come before the raise, after which no code here can write the log.
    DebugLogger::Flush();
    // The signal's default action, from this thread: the program ends as killed by it.
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signalNumber, &action, nullptr);
    // This thread was started with the signal blocked; raised that way it would merely stay
    // pending.
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signalNumber);
    // Reached only if the raise did not end the process. The code follows the shell's convention,
    // 143 for SIGTERM.
    std::_Exit(128 + signalNumber);
}

bool TerminationSignals::Received()
{
    return receivedFlag.load();
}

void TerminationSignals::NoteInstrumentSilent()
{
    if (receivedFlag.load())
        silentFlag.store(true);
}

bool TerminationSignals::InstrumentSilent()
{
    return silentFlag.load();
}

// Ignored before a signal. Afterwards it lets the watchdog act on a silent GUI thread without
// waiting for LastResortMs.
void TerminationSignals::NoteExitDone()
{
    if (receivedFlag.load())
        exitDoneFlag.store(true);
}

// The answer is noted before the slots run, since they may take long. Reading goes on until the
// pipe is empty, and each byte gives its own `received`, even when several signals share one
// wake-up.
void TerminationSignals::Drain()
{
    guiAnsweredAtMs.store(NowMs());
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(pipeFds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit received(bytes[i]);
    }
}

// Run by dialogCloser every DialogCheckMs, so the time stored here is also the GUI thread's sign
// of life for the watchdog.
void TerminationSignals::RejectOpenDialogs()
{
    guiAnsweredAtMs.store(NowMs());
    if (!clock.isValid())
        clock.start();
    const qint64 now = clock.elapsed();
    // A dialog that was closed may be shown again, for another question: it is answered again. One
    // still open a while after its answer (a box whose text was replaced) is answered once more.
    rejected.removeIf([now](const Rejected& entry) {
        return entry.dialog.isNull() || !entry.dialog->isVisible() || now - entry.atMs >= DialogAnswerAgainMs;
    });
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(widget);
        if (dialog == nullptr || !dialog->isVisible())
            continue;
        // A dialog answered at 200 ms and still visible is passed over until 1200 ms, when its
        // entry has been removed above.
        if (std::any_of(rejected.begin(), rejected.end(), [dialog](const Rejected& e) { return e.dialog == dialog; }))
            continue;
        // Recorded before the reject, whose slots may lead back here; the nested call then skips
        // this dialog.
        rejected.append({dialog, now});
        dialog->reject();
    }
}
