#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/SettingsRecords.h"

#include <QObject>

#include <memory>

class IActionCreator;
class PreMeasView;
class StoreSignals;

// Fills the pre-measurement dialog from the operation's model, keeps the user's speed-mode and IN-ND
// choices in its copy of the model and sends that copy on OK. It never hides the dialog itself.
class PreMeasViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    PreMeasViewController(std::shared_ptr<PreMeasView> view, std::shared_ptr<StoreSignals> store,
                          std::shared_ptr<IActionCreator> actionCreator);
    ~PreMeasViewController() override;

    const App::PreMeasModel& Model() const { return model; }

public slots:
    void receive_ShowDialog(App::PreMeasModel settings);
    void receive_HideDialog();
    void receive_ReloadDialog(App::PreMeasModel settings, bool enableUI);
    void receive_SetBusyCursor();
    void receive_UnsetCursor();

private:
    void FillComboBoxes(const App::PreMeasModel& settings);
    void SelectCurrentSettings(const App::MeasConditions& conditions);
    // Hides and disables the IN-ND rows the current speed mode does not allow (AUTO under MANUAL).
    void UpdateInNdRows();
    void Load(const App::PreMeasModel& settings);
    void OnSpeedModeChanged();
    void OnInNdChanged();
    void OnOk();
    void OnCancel();

    std::shared_ptr<PreMeasView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    App::PreMeasModel model;
};
