#pragma once

#include "app/ViewControllerLogger.h"

#include <QObject>

#include <memory>

namespace App {
struct DeviceInfo;
}
class IActionCreator;
class InstrumentUtilityView;

// Shows the connected instrument's product name, firmware version and serial number on the Info tab
// of the instrument-utility dialog; the tab has no input.
class InfoTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    InfoTabController(std::shared_ptr<InstrumentUtilityView> view, std::shared_ptr<IActionCreator> actionCreator);
    ~InfoTabController() override;

public slots:
    // An empty pointer keeps the texts shown.
    void receive_UpdatedDeviceInfo(std::shared_ptr<App::DeviceInfo> deviceInfo);

private:
    std::shared_ptr<InstrumentUtilityView> view;
    std::shared_ptr<IActionCreator> actionCreator;
};
