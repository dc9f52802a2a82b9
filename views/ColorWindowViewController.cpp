/*
 * Ties the colour window and its setting dialog to the application: their widget signals become
 * calls on the action creator, and the store's signals show, hide, update or replace the two
 * windows. Either view can be gone because its parent dialog took it along, so the slots test the
 * pointers, and a show request first makes what is missing. A replaced view starts without
 * connections, so the code that re-creates it must connect it again. Colour, close flag, geometry
 * and window state are carried over in members of this class.
 */
#include "views/ColorWindowViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "common/widgets/CustomInputWidgets.h"
#include "common/widgets/TableWidgets.h"
#include "views/ColorWindowGeometry.h"
#include "views/ColorWindowReparenting.h"
#include "views/ColorWindowSettingView.h"
#include "views/ColorWindowView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QWindow>

#include <optional>
#include <utility>

namespace {

// The main window's native window, found by its object name.
std::optional<QRect> MainWindowGeometry()
{
    // Qt names a widget's native window after the widget with "Window" appended, so this finds the
    // widget named MainWindowView. Before that native window exists the result is empty.
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("MainWindowViewWindow"))
            return window->geometry();
    }
    return std::nullopt;
}

} // namespace

ColorWindowViewController::ColorWindowViewController(std::shared_ptr<ColorWindowView> view,
                                                     std::shared_ptr<ColorWindowSettingView> settingView,
                                                     std::shared_ptr<StoreSignals> store,
                                                     std::shared_ptr<IActionCreator> actionCreator)
    : view(std::move(view))
    , settingView(std::move(settingView))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
{
    // This sets the interval and no more; FollowSettingDialog starts the timer.
    followTimer.setInterval(50);
    connect(&followTimer, &QTimer::timeout, this, &ColorWindowViewController::FollowSettingDialogStep);
    ConnectViewSignals();
    ConnectSettingViewSignals();
    ConnectStoreSignals();
    firstShow = true;
}

ColorWindowViewController::~ColorWindowViewController() = default;

void ColorWindowViewController::ConnectViewSignals()
{
    connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, [this] {
        Log("ColorWindow user pressed Close button", LogCategory::UserActionLog);
        actionCreator->UserColorWindowDialogPressedCloseButton();
    });
}

// Works on the present setting dialog. Connections end with their sender, so this has to run once
// for a new dialog; a second run on the same one would send every action twice.
void ColorWindowViewController::ConnectSettingViewSignals()
{
    ColorWindowSettingView* s = settingView.get();
    const auto close = [this] {
        Log("ColorWindowSetting user pressed Close button", LogCategory::UserActionLog);
        actionCreator->UserColorWindowSettingDialogPressedCloseButton();
    };
    // Rejecting the dialog and releasing the Close button lead to the same action. Neither hides
    // the window here: that is left to the slots for the store's signals.
    connect(s, &CustomQDialog::broadcast_DialogRejected, this, close);
    connect(s->ui->m_btnColorWinSettingClose, &QPushButton::released, this, close);
    // Also runs when SetColor changes the box, not just on typing. Going from 255, 255, 255 to
    // 255, 0, 0 sends an action for G and one for B, but none for R.
    connect(s->ui->m_spinBoxColorWinSettingR, &QSpinBox::valueChanged, this, [this](int value) {
        Log("ColorWindow user changed R value", LogCategory::UserActionLog);
        actionCreator->UserColorWindowSettingDialogUpdatedRValue(value);
    });
    connect(s->ui->m_spinBoxColorWinSettingG, &QSpinBox::valueChanged, this, [this](int value) {
        Log("ColorWindow user changed G value", LogCategory::UserActionLog);
        actionCreator->UserColorWindowSettingDialogUpdatedGValue(value);
    });
    connect(s->ui->m_spinBoxColorWinSettingB, &QSpinBox::valueChanged, this, [this](int value) {
        Log("ColorWindow user changed B value", LogCategory::UserActionLog);
        actionCreator->UserColorWindowSettingDialogUpdatedBValue(value);
    });
    connect(s->ui->m_btnColorWinSettingUp, &QPushButton::released, this, [this] {
        Log("ColorWindowSetting user pressed Up button", LogCategory::UserActionLog);
        actionCreator->UserColorWindowSettingDialogPressedUpButton();
    });
    connect(s->ui->m_btnColorWinSettingDown, &QPushButton::released, this, [this] {
        Log("ColorWindowSetting user pressed Down button", LogCategory::UserActionLog);
        actionCreator->UserColorWindowSettingDialogPressedDownButton();
    });
}

void ColorWindowViewController::ConnectStoreSignals()
{
    StoreSignals* s = store.get();
    using C = ColorWindowViewController;
    // Queued slots run from the event loop after the emitter has returned. A slot can therefore
    // replace a view without deleting a widget that is still handling its own signal, but a view
    // may also vanish between emission and delivery.
    const auto queued = Qt::QueuedConnection;
    connect(s, &StoreSignals::broadcast_OpenColorWindow, this, &C::receive_ShowDialog, queued);
    connect(s, &StoreSignals::broadcast_CloseColorWindow, this, &C::receive_HideDialog, queued);
    connect(s, &StoreSignals::broadcast_CloseColorWindowSetting, this, &C::receive_HideSettingDialog, queued);
    connect(s, &StoreSignals::broadcast_ColorWindowColorUpdated, this, &C::receive_ColorWindowColorUpdated, queued);
    connect(s, &StoreSignals::broadcast_ColorWindowSettingValueUpdated, this,
            &C::receive_ColorWindowSettingValueUpdated, queued);
    connect(s, &StoreSignals::broadcast_ColorWindowUpdateCloseButtonEnabled, this,
            &C::receive_UpdateCloseButtonEnabled, queued);
    connect(s, &StoreSignals::broadcast_ColorWindowUpdateParent, this, &C::receive_UpdateParentToTopmostDialog,
            queued);
    connect(s, &StoreSignals::broadcast_DisplayLanguageChanged, this, &C::receive_DisplayLanguageChanged, queued);
}

void ColorWindowViewController::PlaceSettingDialog()
{
    // A dialog shown just before the colour windows, such as Pre Meas, is the active window only once
    // the window system has activated it: the modal dialog the user answers is the reference meanwhile.
    QWidget* active = QApplication::activeModalWidget();
    if (!active || !active->isVisible())
        active = QApplication::activeWindow();
    // Without an active window there is nothing to place the dialog against, so it stays where it
    // is.
    if (!active)
        return;
    settingView->move(ColorWindowGeometry::SettingDialogPosition(active->objectName(), active->geometry(),
                                                                 MainWindowGeometry(), settingView->width()));
}

// The timer is stopped before anything else, so a repeated call starts the time span afresh and a
// call with false just ends the following.
void ColorWindowViewController::FollowSettingDialog(bool on)
{
    followTimer.stop();
    if (!on || !view || !settingView)
        return;
    followingFor.start();
    followTimer.start();
}

void ColorWindowViewController::FollowSettingDialogStep()
{
    // The window manager frames both windows within moments (the dialog's frame margins arrive
    // apart from its moves); after that the colour window stays where the user puts it.
    constexpr qint64 followMs = 3000;
    // With a step every 50 ms, the limit of 3000 ms allows about 60 steps. A view that disappears
    // in the meantime ends the following too.
    if (!view || !settingView || followingFor.elapsed() > followMs) {
        followTimer.stop();
        return;
    }
    const QPoint below = ColorWindowGeometry::ColorWindowPositionBelow(settingView->frameGeometry());
    // Moves only on a difference, so a window already in place is not disturbed at every step.
    if (view->pos() != below)
        view->move(below);
}

void ColorWindowViewController::receive_ShowDialog(QColor color)
{
    // A view that its parent dialog took with it comes back, top-level, with its last state.
    if (!view)
        RecreateColorWindow(nullptr);
    if (!settingView)
        RecreateSettingWindow(nullptr);
    view->SetCloseEnabled(true);
    settingView->SetCloseEnabled(true);
    // The dialog is placed before it is shown, so it does not appear elsewhere and jump. The
    // colour window has to wait until afterwards, because its place depends on the dialog's frame.
    if (firstShow)
        PlaceSettingDialog();
    settingView->showNormal();
    if (firstShow) {
        view->move(ColorWindowGeometry::ColorWindowPositionBelow(settingView->frameGeometry()));
        FollowSettingDialog(true);
    }
    // showNormal would take a maximized window out of that state.
    if (view->isMaximized())
        view->showMaximized();
    else
        view->showNormal();
    view->SetColor(color);
    settingView->SetColor(color);
    settingView->setFocus(Qt::OtherFocusReason);
    // Cleared last, because both blocks above test it. Later showings keep the places the user
    // gave the windows.
    firstShow = false;
}

void ColorWindowViewController::receive_HideDialog()
{
    if (view)
        view->hide();
    if (settingView)
        settingView->hide();
}

void ColorWindowViewController::receive_HideSettingDialog()
{
    if (settingView)
        settingView->hide();
}

// The patch and the spin boxes have a signal each, so one can change without the other.
void ColorWindowViewController::receive_ColorWindowColorUpdated(QColor color)
{
    if (view)
        view->SetColor(color);
}

void ColorWindowViewController::receive_ColorWindowSettingValueUpdated(QColor color)
{
    if (settingView)
        settingView->SetColor(color);
}

void ColorWindowViewController::receive_UpdateCloseButtonEnabled(bool isEnabled)
{
    if (view)
        view->SetCloseEnabled(isEnabled);
    if (settingView)
        settingView->SetCloseEnabled(isEnabled);
}

void ColorWindowViewController::receive_UpdateParentToTopmostDialog()
{
    QWidget* active = QApplication::activeWindow();
    // When one of the two windows is itself active, it must not become its own parent or that of
    // its partner, so both stay as they are. A null active window passes this test.
    if (active && (active == view.get() || active == settingView.get()))
        return;
    using ColorWindowReparenting::ReparentOne;
    ReparentOne(view, [this, active] { return RecreateColorWindow(active); }, saved.windowState);
    ReparentOne(settingView, [this, active] { return RecreateSettingWindow(active); }, savedSettingWindowState);
}

// True means that view is now a new object with no connections. On false the old one and its
// connections remain, and connecting again would double them.
bool ColorWindowViewController::RecreateColorWindow(QWidget* parent)
{
    if (!ColorWindowReparenting::RecreateColorWindow(view, parent, saved, this))
        return false;
    ConnectViewSignals();
    return true;
}

// Three cases: a dialog with another parent is saved, torn down and replaced; one that already has
// this parent is kept and gives false; a missing one is made from the values saved last.
bool ColorWindowViewController::RecreateSettingWindow(QWidget* parent)
{
    if (settingView && settingView->parentWidget() != parent) {
        savedSettingWindowState = static_cast<int>(settingView->windowState());
        settingGeometry = settingView->geometry();
        // Colour and close flag are taken from the colour window. If that is gone, the values
        // saved earlier stay in force.
        if (view) {
            saved.color = view->GetColor();
            saved.closeEnabled = view->IsCloseEnabled();
        }
        // Cut off first, so that signals from the dialog being torn down are not taken for user
        // input.
        ColorWindowReparenting::Disconnect(settingView.get(), this);
        settingView->DestroyNativeWindow();
        settingView.reset();
    }
    if (settingView)
        return false;
    settingView = GuardedView<ColorWindowSettingView>::Make(parent);
    // The state is set before the signals are connected. A new box starts at 255, so restoring 10,
    // 20, 30 changes all three, and with connections in place that would send three actions nobody
    // asked for.
    settingView->SetCloseEnabled(saved.closeEnabled);
    settingView->SetColor(saved.color);
    // The rectangle is invalid until a dialog has been replaced once; until then the new one keeps
    // its default place.
    if (settingGeometry.isValid())
        settingView->setGeometry(settingGeometry);
    if (view)
        view->SetSavedGeometry(saved.framelessGeometry);
    ConnectSettingViewSignals();
    return true;
}

// The language value itself is not used: the views fetch their texts again.
void ColorWindowViewController::receive_DisplayLanguageChanged(App::Language)
{
    if (view) {
        view->SetTitle();
        view->FocusDialog();
    }
    if (settingView) {
        settingView->Retranslate();
        settingView->FocusDialog();
    }
}
