#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/Language.h"
#include "views/ColorWindowReparenting.h"
#include "views/GuardedView.h"

#include <QColor>
#include <QObject>

#include <memory>

class ColorWindowView;
class IActionCreator;
class StoreSignals;
class QWidget;

// Drives the colour window shown during a synchronisation scan: opens it with the scan's colour,
// beside the active window the first time, lets the operation allow or forbid closing it, and
// re-creates it under a newly active window keeping its state. Closing by the user becomes one
// log line and one action; the window itself never hides on it.
class SyncScanColorWindowViewController : public QObject,
                                          public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    SyncScanColorWindowViewController(std::shared_ptr<ColorWindowView> view, std::shared_ptr<StoreSignals> store,
                                      std::shared_ptr<IActionCreator> actionCreator);
    ~SyncScanColorWindowViewController() override;

    // The view in use (re-creation replaces it); null while it is gone.
    ColorWindowView* ColorWindow() const { return view.get(); }

public slots:
    void receive_ShowDialog(QColor color);
    void receive_HideDialog();
    // Sets the window title in the current language; the language value is not used.
    void receive_DisplayLanguageChanged(App::Language language);
    void receive_UpdateParentToTopmostDialog();
    void receive_UpdateCloseButtonEnabled(bool isEnabled);

private:
    void ConnectViewSignals();
    void OnClose();
    // Makes a new view with the given parent when the present one has another parent (or is gone);
    // true when it made one.
    bool RecreateView(QWidget* parent);

    GuardedView<ColorWindowView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;

    bool firstShow = true;
    // Taken just before a re-creation; the colour is invalid until then.
    ColorWindowReparenting::SavedColorWindow saved;
};
