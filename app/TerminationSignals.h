#pragma once

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <thread>

class QDialog;
class QSocketNotifier;
class QWidget;

// SIGTERM, SIGHUP and SIGINT (a `kill`, a logout, Ctrl+C in the terminal) as the main window's
// close without the question about the list: the handlers, installed while an object lives, only
// note the signal; the object then closes the window on its thread and reports `received`, so
// that the store ends the program when its current use case returns (it saves the settings,
// returns the instrument to local operation and ends with code 0, as on any close). From then on
// every dialog that waits for the user is closed as its No or Cancel, at once and whenever one
// opens. A program that still runs after LastResortMs leaves its event loop; LastResortFired()
// then tells the caller to finish the exit.
//
// All of that needs the GUI thread. A program whose GUI thread is stuck (a paint waiting on a pool
// that never frees) is ended by the watchdog (WatchGuiThread): a thread of its own, woken by the
// handlers through a pipe of its own. It runs the caller's first steps at once (the program's store
// then follows the signal, which needs no GUI thread); should the GUI thread still be stuck once
// the exit is done (NoteExitDone), or at the last resort's time, it has the exit's last steps done
// without it and ends the program as the signal's default action would.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // From the signal to the end of the event loop when the exit has not come by then, and from
    // there to the end of the store's last steps: the program ends within 5 s of the signal.
    static constexpr int LastResortMs = 3000;
    static constexpr int LastResortFinishMs = 1800;
    // The watchdog takes over when, after a signal, the GUI thread has answered nothing for
    // GuiSilentMs while its event loop runs (a free one answers every DialogCheckMs) and the exit
    // is done or LastResortMs have passed; or when the program still runs PostLoopMs after its
    // event loop ended (the GUI thread ends it within LastResortFinishMs). The exit's last steps
    // are then given until WatchdogFinishMs after the signal.
    static constexpr int GuiSilentMs = 1500;
    static constexpr int PostLoopMs = LastResortFinishMs + 500;
    static constexpr int WatchdogFinishMs = 4700;

    // What the watchdog has done, on its own thread.
    struct WithoutGuiThread {
        // At once on the signal, wherever the GUI thread is.
        std::function<void()> atSignal;
        // Once the GUI thread is found stuck and the exit is not done: the exit's last steps, done
        // by the threads that own them, returning by the deadline.
        std::function<void(QDeadlineTimer deadline)> finish;
    };

    explicit TerminationSignals(QWidget* mainWindow);
    // Gives the signals it handles back their default action.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // True once one of the signals came while an object lives: the exit asks nothing.
    static bool Received();
    // After a signal: an instrument call got no reply. The exit then sends nothing more to the
    // instrument but its return to local operation.
    static void NoteInstrumentSilent();
    static bool InstrumentSilent();
    // After a signal: the exit has let the instrument go and written the settings; only the end
    // of the program is left.
    static void NoteExitDone();
    // True when the program's event loop was ended by the last resort, not by the exit.
    bool LastResortFired() const { return lastResortFired; }

    // GUI thread, with the application made: starts the watchdog (once). False when it could not
    // be started; the signals are then followed on the GUI thread only.
    bool WatchGuiThread(WithoutGuiThread actions);
    // GUI thread: ends the watchdog, waiting for it; from here the GUI thread ends the program
    // alone. A watchdog that has taken over ends the program instead. Also done by the destructor.
    void StopWatching();

signals:
    void received(int signalNumber);

private:
    void Drain();
    // The watchdog's thread.
    void Watch();
    // The watchdog's thread, the GUI thread being stuck: finishes and ends the program.
    [[noreturn]] void TakeOver(int signalNumber, qint64 signalledAtMs, const char* why);
    // Closes each open dialog once per showing, as its Escape key does.
    void RejectOpenDialogs();

    QWidget* mainWindow;
    QTimer dialogCloser;
    struct Rejected {
        QPointer<QDialog> dialog;
        qint64 atMs = 0;
    };
    QList<Rejected> rejected;
    QElapsedTimer clock;
    bool lastResortFired = false;
    QList<int> installed; // the signals whose handler this object set
    int pipeFds[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr;
    QTimer lastResort;
    WithoutGuiThread watchdogActions;
    int watchFds[2] = {-1, -1}; // written by the handlers
    int stopFds[2] = {-1, -1};  // written by StopWatching
    std::thread watchdog;
};
