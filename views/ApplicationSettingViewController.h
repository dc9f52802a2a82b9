#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/SettingsRecords.h"
#include "views/DialogSlots.h"

#include <QObject>

#include <memory>

class ApplicationSettingView;
class IActionCreator;
class StoreSignals;

// Drives the Application Setting dialog. It keeps the model the store last sent and the one the
// dialog shows; Apply is enabled exactly while they differ in a value, and every user change sends
// the shown model to the store (action 121).
class ApplicationSettingViewController : public QObject,
                                         public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    ApplicationSettingViewController(std::shared_ptr<ApplicationSettingView> view, std::shared_ptr<StoreSignals> store,
                                     std::shared_ptr<IActionCreator> actionCreator);
    ~ApplicationSettingViewController() override;

public slots:
    // Loads the model into the dialog and runs it modally; returns when the dialog is hidden.
    void receive_ShowDialog(App::ApplicationSettingsModel settings);
    void receive_HideDialog();
    void receive_SetBusyCursor();
    void receive_UnsetCursor();
    void receive_ApplicationSettingsApplied(App::ApplicationSettingsModel settings);
    void receive_EnableApplicationSettingUI(bool enable);

private:
    void OnApply();
    void OnClose();
    void OnListItem();
    void OnShowDataOnReleased();
    // A radio button's click: when checked, the value into the field of editedSettings.
    void OnChoice(bool checked, int* field, int value, const char* logLine);
    void OnLanguage(int index);

    void UpdateApplyState(bool notify);
    void ApplyOptionsToView(const App::ApplicationSettingsModel& settings);
    void ApplyValuesToView(const App::ApplicationSettingsModel& settings);

    std::shared_ptr<ApplicationSettingView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    App::ApplicationSettingsModel editedSettings;
    App::ApplicationSettingsModel storedSettings;
    bool applyHadFocus = false;
    ModalRun modalRun;
};
