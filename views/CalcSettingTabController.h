#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/SettingsRecords.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <utility>

class IActionCreator;
class MeasureSettingView;

// Drives the Calc Setting tab of the Measure Setting dialog (colour-matching function and white
// point): sends the tab's user inputs as actions and fills the tab's controls from the store's
// reports. The six white-point fields can be edited only while the USER white point is selected.
class CalcSettingTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    CalcSettingTabController(std::shared_ptr<MeasureSettingView> view, std::shared_ptr<IActionCreator> actionCreator);
    ~CalcSettingTabController() override;

    // Connects the tab's widgets to their handlers (direct connections); called once.
    void ConnectUi();

public slots:
    // Selects the CMF and the white point and shows the white point's values; an index outside its
    // list leaves its combo (and, for the white point, the fields) as they are.
    void receive_InitInfo(App::CalcSettings calcSettings);
    // Handled exactly like receive_InitInfo.
    void receive_UpdatedInfo(App::CalcSettings calcSettings);
    void receive_UpdatedSupportedSettings(App::MeasureSupportedSettings supportedSettings,
                                          App::CalcSettings calcSettings);
    void receive_UpdatedSupportedCmfSettings(std::map<App::CmfStandard, std::pair<int, QString>> cmf,
                                             App::CalcSettings calcSettings);

private:
    // editedField: 0 Y of the Y,x,y row, 1 x, 2 y, 3 X, 4 Y of the X,Y,Z row, 5 Z.
    void SendWhitePointField(int editedField);
    void ShowCmfOptions(const std::map<App::CmfStandard, std::pair<int, QString>>& cmf,
                        const App::CalcSettings& calcSettings);

    std::shared_ptr<MeasureSettingView> view;
    std::shared_ptr<IActionCreator> actionCreator;
};
