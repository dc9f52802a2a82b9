#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QDialog;
class QSocketNotifier;
class QWidget;

// SIGTERM and SIGHUP (a logout, `kill`) as the main window's close without the question about
// the list: the handlers, installed while an object lives, only note the signal; the object then
// closes the window on its thread and reports `received`, so that the store ends the program when
// its current use case returns (it saves the settings, returns the instrument to local operation
// and ends with code 0, as on any close). From then on every dialog that waits for the user is
// closed as its No or Cancel, at once and whenever one opens. A program that still runs after
// LastResortMs leaves its event loop; LastResortFired() then tells the caller to finish the exit.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    static constexpr int LastResortMs = 30000;

    explicit TerminationSignals(QWidget* mainWindow);
    // Gives both signals back their default action.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // True once one of the signals came while an object lives: the exit asks nothing.
    static bool Received();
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
    int pipeFds[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr;
    QTimer lastResort;
};
