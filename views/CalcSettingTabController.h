#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/SettingsRecords.h"

#include <QObject>
#include <QString>
#include <QVariantList>

#include <map>
#include <memory>
#include <utility>
#include <vector>

class IActionCreator;
class MeasureSettingView;

// Drives the Calc Setting tab of the Measure Setting dialog (colour-matching function and white
// point): sends the tab's user inputs as actions and fills the tab's controls from the store's reports.
class CalcSettingTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    CalcSettingTabController(std::shared_ptr<MeasureSettingView> view, std::shared_ptr<IActionCreator> actionCreator);
    ~CalcSettingTabController() override;

    // Connects the tab's widgets to their handlers (direct connections); called once.
    void ConnectUi();

    // Until the tab is filled in, every slot only keeps its name and arguments here.
    std::vector<std::pair<const char*, QVariantList>> received;

public slots:
    void receive_InitInfo(App::CalcSettings calcSettings);
    // Handled exactly like receive_InitInfo.
    void receive_UpdatedInfo(App::CalcSettings calcSettings);
    void receive_UpdatedSupportedSettings(App::MeasureSupportedSettings supportedSettings,
                                          App::CalcSettings calcSettings);
    void receive_UpdatedSupportedCmfSettings(std::map<App::CmfStandard, std::pair<int, QString>> cmf,
                                             App::CalcSettings calcSettings);

private:
    std::shared_ptr<MeasureSettingView> view;
    std::shared_ptr<IActionCreator> actionCreator;
};
