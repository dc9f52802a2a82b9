#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QObject>

#include <map>
#include <memory>
#include <vector>

class IActionCreator;
class InstrumentUtilityView;

// Drives the Meas Setting tab of the instrument-utility dialog: each user input becomes one action
// carrying only that input; the operation keeps the edited conditions and what it reports back is
// what the tab shows.
class InstMeasSettingTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    InstMeasSettingTabController(std::shared_ptr<InstrumentUtilityView> view,
                                 std::shared_ptr<IActionCreator> actionCreator);
    ~InstMeasSettingTabController() override;

    // Connects the tab's widgets to their handlers (direct connections); called once.
    void ConnectUi();

public slots:
    void receive_InitInfo(App::MeasConditions info);
    void receive_UpdatedInfo(App::MeasConditions info);
    void receive_UpdatedSupportedSettings(App::MeasureSupportedSettings supportedSettings, bool showUSBrightnessUnits);
    void receive_UpdatedScanResult(double frequency);
    // The scan's frequency as soon as it is found, while its success box is shown.
    void receive_DetectedScanFrequency(double frequency);
    void receive_UpdatedMeasAngle(App::MeasAngle angle);
    void receive_UpdatedSelectedAccessory(App::Accessory selectedAccessory);
    void receive_UpdatedChannelList(std::vector<App::UserCalChInfo> chIDs, int selectedChNo);

private:
    void SendSyncMode(App::SyncMode mode);

    std::shared_ptr<InstrumentUtilityView> view;
    std::shared_ptr<IActionCreator> actionCreator;
    App::MeasureSupportedSettings supportedSettings;
    bool isIlluminanceMode = false;
    bool showUSBrightnessUnits = true;
    std::map<int, QString> channels;
};
