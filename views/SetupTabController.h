#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/InstUtilityRecords.h"

#include <QObject>

#include <memory>

class IActionCreator;
class InstrumentUtilityView;

// Drives the Setup tab of the instrument-utility dialog: every choice goes to the operation as one
// action (no log line) and stays pending there until Apply; the widgets hold what is shown.
class SetupTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    SetupTabController(std::shared_ptr<InstrumentUtilityView> view, std::shared_ptr<IActionCreator> actionCreator);
    ~SetupTabController() override;

    // Connects the tab's seventeen inputs to their handlers (direct connections); called once.
    void ConnectUi();

public slots:
    void receive_UpdatedInfo(App::InstrumentUtilitySetup info);
    void receive_UpdatedSupportedSettings(App::InstUtilitySupportedSetupSettings supportedSettings);
    void receive_UpdatedBacklightAtMeasEnable(bool isEnabled);

private:
    std::shared_ptr<InstrumentUtilityView> view;
    std::shared_ptr<IActionCreator> actionCreator;
};
