#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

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
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    // From the signal to the end of the event loop when the exit has not come by then, and from
    // there to the end of the store's last steps: the program ends within 5 s of the signal.
    static constexpr int LastResortMs = 3000;
    static constexpr int LastResortFinishMs = 1800;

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
    // True when the program's event loop was ended by the last resort, not by the exit.
    bool LastResortFired() const { return lastResortFired; }

signals:
    void received(int signalNumber);

private:
    void Drain();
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
};
