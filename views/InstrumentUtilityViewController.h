#pragma once

#include "app/ViewControllerLogger.h"

#include <QObject>

#include <memory>

class ACCSettingTabController;
class DataUtilityTabController;
class IActionCreator;
class InfoTabController;
class InstMeasSettingTabController;
class InstrumentUtilityView;
class SetupTabController;
class StoreSignals;
class UserCalibTabController;

// Drives the instrument-utility dialog: creates and owns its six tab controllers and routes the
// store's reports to them, turns the tab change, Apply, Close and the dialog's reject into actions,
// opens the dialog window-modal on the Meas Setting tab with Apply disabled, and hides, enables or
// disables it only when the store says so.
class InstrumentUtilityViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    InstrumentUtilityViewController(std::shared_ptr<InstrumentUtilityView> view, std::shared_ptr<StoreSignals> store,
                                    std::shared_ptr<IActionCreator> actionCreator);
    ~InstrumentUtilityViewController() override;

public slots:
    // Selects the first tab (reported as a user's change would be when another was current), disables
    // Apply, enables and retranslates the dialog and opens it window-modal; returns at once.
    void receive_ShowDialog();
    void receive_HideDialog();
    void receive_SetBusyCursor();
    void receive_UnsetCursor();
    void receive_UpdatedApplyStatusEnable(bool isEnabled);
    void receive_EnableInstrumentUtilitySettingUi(bool enable);

private:
    void ConnectUi();
    void ConnectStore();
    void OnTabChanged(int index);
    void OnApply();
    void OnClose();

    std::shared_ptr<InstrumentUtilityView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    std::shared_ptr<InstMeasSettingTabController> m_instMeasSettingTab;
    std::shared_ptr<ACCSettingTabController> m_accSettingTab;
    std::shared_ptr<UserCalibTabController> m_userCalibTab;
    std::shared_ptr<SetupTabController> m_setupTab;
    std::shared_ptr<DataUtilityTabController> m_dataUtilityTab;
    std::shared_ptr<InfoTabController> m_infoTab;
    int m_initialTabIndex = 0;
};
