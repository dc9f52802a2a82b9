#pragma once

#include <QObject>
#include <QTimer>

class QSocketNotifier;
class QWidget;

// SIGTERM and SIGHUP (a logout, `kill`) as the main window's close without the question about
// the list: the handlers, installed while an object lives, only note the signal; the object then
// closes the window on its thread, so that the program saves its settings, returns the
// instrument to local operation and ends with code 0, as on any close. A program that cannot
// close at that moment (a measurement, an open dialog) ends its event loop after LastResortMs.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    static constexpr int LastResortMs = 30000;

    explicit TerminationSignals(QWidget* mainWindow);
    // Gives both signals back their default action.
    ~TerminationSignals() override;
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // True once one of the signals came in this process: the exit asks nothing.
    static bool Received();

signals:
    void received(int signalNumber);

private:
    void Drain();

    QWidget* mainWindow;
    int pipeFds[2] = {-1, -1};
    QSocketNotifier* notifier = nullptr;
    QTimer lastResort;
};
