#include "app/TerminationSignals.h"

#include <QApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>

namespace {

// SIGINT is Ctrl+C in the terminal the program was started from.
constexpr int HandledSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int DialogCheckMs = 50;
constexpr qint64 DialogAnswerAgainMs = 1000;

std::atomic<bool> receivedFlag{false};
std::atomic<bool> silentFlag{false};
std::atomic<int> writeEnd{-1};

// Only what is safe in a signal handler: an atomic store and a write to the pipe.
void OnSignal(int signalNumber)
{
    const int saved = errno;
    receivedFlag.store(true);
    const int fd = writeEnd.load();
    if (fd >= 0) {
        const unsigned char byte = static_cast<unsigned char>(signalNumber);
        [[maybe_unused]] const ssize_t written = ::write(fd, &byte, 1);
    }
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QWidget* mainWindow) : mainWindow(mainWindow)
{
    lastResort.setSingleShot(true);
    connect(&lastResort, &QTimer::timeout, this, [this] {
        lastResortFired = true;
        QCoreApplication::exit(0);
    });
    dialogCloser.setInterval(DialogCheckMs);
    connect(&dialogCloser, &QTimer::timeout, this, &TerminationSignals::RejectOpenDialogs);
    connect(this, &TerminationSignals::received, this, [this] {
        if (this->mainWindow != nullptr)
            this->mainWindow->close(); // the close event's handler asks the store to exit
        RejectOpenDialogs();
        if (!dialogCloser.isActive())
            dialogCloser.start();
        if (!lastResort.isActive())
            lastResort.start(LastResortMs);
    });
    if (::pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    writeEnd.store(pipeFds[1]);
    notifier = new QSocketNotifier(pipeFds[0], QSocketNotifier::Read, this);
    connect(notifier, &QSocketNotifier::activated, this, [this] { Drain(); });
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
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
    for (const int signalNumber : installed)
        std::signal(signalNumber, SIG_DFL);
    writeEnd.store(-1);
    receivedFlag.store(false);
    silentFlag.store(false);
    delete notifier;
    for (const int fd : pipeFds) {
        if (fd >= 0)
            ::close(fd);
    }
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

void TerminationSignals::Drain()
{
    unsigned char bytes[16];
    ssize_t count = 0;
    while ((count = ::read(pipeFds[0], bytes, sizeof bytes)) > 0) {
        for (ssize_t i = 0; i < count; ++i)
            emit received(bytes[i]);
    }
}

void TerminationSignals::RejectOpenDialogs()
{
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
        if (std::any_of(rejected.begin(), rejected.end(), [dialog](const Rejected& e) { return e.dialog == dialog; }))
            continue;
        rejected.append({dialog, now});
        dialog->reject();
    }
}
