#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/SettingsRecords.h"

#include <QObject>

#include <memory>

class AppMeasSettingTabController;
class CalcSettingTabController;
class IActionCreator;
class MeasureSettingView;
class StoreSignals;

// Drives the Measure Setting dialog: creates the two tab controllers and routes the store's tab
// reports to them, turns the tab change, Apply and Close into actions, opens the dialog window-modal
// and hides it only when the store says so, and keeps it disabled while a synchronisation scan,
// the pre-measurement window, the progress window or a message box is in play.
class MeasureSettingViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    MeasureSettingViewController(std::shared_ptr<MeasureSettingView> view, std::shared_ptr<StoreSignals> store,
                                 std::shared_ptr<IActionCreator> actionCreator);
    ~MeasureSettingViewController() override;

    AppMeasSettingTabController* MeasSettingTab() const { return appMeasSettingTabController.get(); }
    CalcSettingTabController* CalcSettingTab() const { return calcSettingTabController.get(); }

public slots:
    // Selects the Meas Setting tab, disables Apply, enables and retranslates the dialog and opens it
    // window-modal; returns at once. The settings are not used.
    void receive_ShowDialog(App::MeasureSettingModel settings);
    void receive_HideDialog();
    void receive_SetBusyCursor();
    void receive_UnsetCursor();
    // Apply takes the state, Export the opposite.
    void receive_UpdatedApplyStatusEnable(bool isEnabled);
    void receive_EnableMeasureSettingUi(bool enable);
    void receive_MessageDialogShow();
    void receive_MessageDialogHide();
    void receive_syncScanStart();
    void receive_syncScanDone();
    void receive_preMeasWindowShow();
    void receive_preMeasWindowHide();
    void receive_progressBarShow();
    void receive_progressBarHide();

private:
    void OnTabChanged(int index);
    void OnApply();
    void OnClose();
    void SetViewEnabled(bool enabled);

    std::shared_ptr<MeasureSettingView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    bool syncScanRunning = false;
    bool preMeasWindowShown = false;
    std::shared_ptr<AppMeasSettingTabController> appMeasSettingTabController;
    std::shared_ptr<CalcSettingTabController> calcSettingTabController;
};
