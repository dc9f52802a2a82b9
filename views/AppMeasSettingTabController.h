#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QObject>

#include <memory>

class IActionCreator;
class MeasureSettingView;

// Drives the Meas Setting tab of the Measure Setting dialog: each user input becomes one action
// carrying only that input; the operation keeps the edited conditions and what it reports back is
// what the tab shows.
class AppMeasSettingTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    AppMeasSettingTabController(std::shared_ptr<MeasureSettingView> view, std::shared_ptr<IActionCreator> actionCreator);
    ~AppMeasSettingTabController() override;

    // Connects the tab's widgets to their handlers (direct connections); called once.
    void ConnectUi();

public slots:
    // As receive_UpdatedInfo, after emptying the frequency edit when the conditions have no frequency.
    void receive_InitInfo(App::MeasConditions info, bool isMeasCondDeterminable);
    void receive_UpdatedInfo(App::MeasConditions info, bool isMeasCondDeterminable);
    // The speed mode is not used: the conditions that follow select it.
    void receive_UpdatedSupportedSettings(App::MeasureSupportedSettings supportedSettings, App::SpeedMode speedMode);
    // The scan's frequency as soon as it is found, while its success box is shown.
    void receive_DetectedScanFrequency(double frequency);
    void receive_UpdatedScanResult(double frequency, App::SyncMode syncMode, App::SpeedMode speedMode,
                                   App::DarklessMode darklessMode, bool isMeasCondDeterminable);
    void receive_UpdatedMeasAngle(App::MeasAngle angle);

private:
    void SendSyncMode(App::SyncMode mode);
    // Pre Meas only in MANUAL, and with INT SYNC only once a frequency is shown.
    void ApplyPreMeasRule(int syncMode, int speedMode);
    // Acquire Dark only for a dark mode other than STANDARD DARK while the conditions are known;
    // left alone for a model without dark modes.
    void ApplyAcquireDarkRule(int darklessMode, bool isMeasCondDeterminable);
    void RestrictDarkModeRows(int speedMode);

    std::shared_ptr<MeasureSettingView> view;
    std::shared_ptr<IActionCreator> actionCreator;
    App::MeasureSupportedSettings supportedSettings;
};
