#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/Language.h"
#include "views/ColorWindowReparenting.h"
#include "views/GuardedView.h"

#include <QByteArray>
#include <QColor>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QRect>

#include <memory>

class ColorWindowSettingView;
class ColorWindowView;
class IActionCreator;
class StoreSignals;
class QWidget;

// Drives the colour window and its setting dialog: the user's input becomes actions, the colour
// operation's signals reach the views. Places both on the first showing, and re-creates them as
// children of a newly active dialog so that they stay above it, keeping their state.
class ColorWindowViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    ColorWindowViewController(std::shared_ptr<ColorWindowView> view, std::shared_ptr<ColorWindowSettingView> settingView,
                              std::shared_ptr<StoreSignals> store, std::shared_ptr<IActionCreator> actionCreator);
    ~ColorWindowViewController() override;

    // The views in use (re-creation replaces them); null while a view is gone.
    ColorWindowView* ColorWindow() const { return view.get(); }
    ColorWindowSettingView* SettingWindow() const { return settingView.get(); }

public slots:
    void receive_ShowDialog(QColor color);
    void receive_HideDialog();
    void receive_HideSettingDialog();
    void receive_ColorWindowColorUpdated(QColor color);
    void receive_ColorWindowSettingValueUpdated(QColor color);
    void receive_UpdateCloseButtonEnabled(bool isEnabled);
    void receive_UpdateParentToTopmostDialog();
    void receive_DisplayLanguageChanged(App::Language language);

private:
    void ConnectViewSignals();
    void ConnectSettingViewSignals();
    void ConnectStoreSignals();
    // Each makes a new view with the given parent when the present one has another parent; true
    // when it made one.
    bool RecreateColorWindow(QWidget* parent);
    bool RecreateSettingWindow(QWidget* parent);
    void PlaceSettingDialog();
    // The colour window's first place follows the setting dialog's frame for a short while: a
    // window manager frames the dialog after it was shown, and its layout sets its final size.
    void FollowSettingDialog(bool on);
    void FollowSettingDialogStep();

    GuardedView<ColorWindowView> view;
    GuardedView<ColorWindowSettingView> settingView;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;

    bool firstShow = true;
    QTimer followTimer;
    QElapsedTimer followingFor; // since the first showing
    ColorWindowReparenting::SavedColorWindow saved{0, {}, {}, Qt::black, false, true};
    QRect settingGeometry;
    int savedSettingWindowState = 0;
};
