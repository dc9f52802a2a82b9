#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/SettingsRecords.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>

class FrameCoalescer;
class IActionCreator;
class ProgressBarWindowView;
class QLabel;
class QProgressBar;
class StoreSignals;

// Opens the progress window in the layout of the requested type, shows the running phase and the
// progress updates, and sends Stop. It never closes the window on its own.
class ProgressBarWindowViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    ProgressBarWindowViewController(std::shared_ptr<ProgressBarWindowView> view,
                                    std::shared_ptr<StoreSignals> store,
                                    std::shared_ptr<IActionCreator> actionCreator);
    ~ProgressBarWindowViewController() override;

    void receive_DisplayProgressDialog(App::ProgressBarType type);
    void receive_CloseProgressDialog();
    int CurrentType() const { return currentType; }
    // The queue the store's signals reach this window through.
    const FrameCoalescer* StoreCalls() const { return storeCalls; }

    // Sets a bar to min(current, total) of total; a negative value resets it, 0 of 0 shows it full.
    static void UpdateBar(QProgressBar* bar, double current, double total);
    // The interval bar's value in milliseconds, clamped to the int range.
    static double IntervalScaled(int seconds);

public slots:
    void receive_SetBusyCursor();
    void receive_UnsetCursor();
    void receive_UpdateProgressBar(App::ProgressBarData pData);
    void receive_WaitingForNextMeasurement();
    void receive_MeasurementOngoing();
    void receive_SyncScanOngoing();
    void receive_PreMeasurementOngoing();
    void receive_DarkMeasurementOngoing();
    void receive_UserCalibMeasurementOngoing();
    void receive_CopyToClipboardOngoing();
    void receive_SaveToCsvOngoing();
    void receive_ClearListOngoing();
    void receive_CommunicationToInstrumentOngoing(bool showBar);
    void receive_WaitingForMeasurementCompletion();
    void receive_MeasurementCancelling();
    void receive_DarkMeasurementCancelling();
    void receive_ShowCopyProgressBarInDialog();
    void receive_ShowSaveProgressBarInDialog();
    void receive_ShowClearDataProgressBarInDialog();

private:
    void OnStop();
    // Sets the window title, the description and Stop's state (and text, when given).
    void SetPhase(const QString& title, const QString& description, bool stopEnabled, const QString& stopText);
    void SetMisc(const QString& label, const QString& units);

    std::shared_ptr<ProgressBarWindowView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    int currentType = 1;
    App::ProgressBarData shown;
    bool shownValid = false;
    const QString notApplicable = QStringLiteral("---");
    static constexpr int intervalScale = 1000;
    const std::map<int, int> typeTable;
    FrameCoalescer* storeCalls = nullptr; // a child of this controller
};
