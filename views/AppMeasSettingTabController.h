#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QObject>
#include <QVariantList>

#include <memory>
#include <utility>
#include <vector>

class IActionCreator;
class MeasureSettingView;

// Drives the Meas Setting tab of the Measure Setting dialog: sends the tab's user inputs as
// actions and fills the tab's controls from the store's reports.
class AppMeasSettingTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    AppMeasSettingTabController(std::shared_ptr<MeasureSettingView> view, std::shared_ptr<IActionCreator> actionCreator);
    ~AppMeasSettingTabController() override;

    // Connects the tab's widgets to their handlers (direct connections); called once.
    void ConnectUi();

    // Until the tab is filled in, every slot only keeps its name and arguments here.
    std::vector<std::pair<const char*, QVariantList>> received;

public slots:
    void receive_InitInfo(App::MeasConditions info, bool isMeasCondDeterminable);
    void receive_UpdatedInfo(App::MeasConditions info, bool isMeasCondDeterminable);
    void receive_UpdatedSupportedSettings(App::MeasureSupportedSettings supportedSettings, App::SpeedMode speedMode);
    void receive_UpdatedScanResult(double frequency, App::SyncMode syncMode, App::SpeedMode speedMode,
                                   App::DarklessMode darklessMode, bool isMeasCondDeterminable);
    void receive_UpdatedMeasAngle(App::MeasAngle angle);

private:
    std::shared_ptr<MeasureSettingView> view;
    std::shared_ptr<IActionCreator> actionCreator;
};
