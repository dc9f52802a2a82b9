/*
 * Links the measure-setting dialog to the store and the action creator. User input goes out as
 * actions, and the dialog changes in response to store signals: pressing Close, for example, only
 * sends an action, and the dialog is hidden when the store's close signal arrives. Signals about
 * the settings themselves go straight to the two tab controllers. Two flags, for a running sync
 * scan and an open pre-measurement window, decide whether message boxes and progress dialogs may
 * enable or disable the dialog.
 */
#include "views/MeasureSettingViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "ui_MeasureSettingView.h"
#include "views/AppMeasSettingTabController.h"
#include "views/CalcSettingTabController.h"
#include "views/DialogSlots.h"
#include "views/MeasureSettingView.h"

#include <utility>

// The tab controllers are built from the members, because the parameters have been emptied by the
// moves. Members are initialised in the order of their declaration, so view and actionCreator must
// stay declared before the two controllers.
MeasureSettingViewController::MeasureSettingViewController(std::shared_ptr<MeasureSettingView> v,
                                                           std::shared_ptr<StoreSignals> s,
                                                           std::shared_ptr<IActionCreator> a)
    : view(std::move(v))
    , store(std::move(s))
    , actionCreator(std::move(a))
    , appMeasSettingTabController(std::make_shared<AppMeasSettingTabController>(view, actionCreator))
    , calcSettingTabController(std::make_shared<CalcSettingTabController>(view, actionCreator))
{
    using C = MeasureSettingViewController;
    if (view) {
        // Direct connections run the slot inside the widget's signal, so the log entry and the
        // action come before the signal returns.
        constexpr auto direct = Qt::DirectConnection;
        connect(view->ui->measSettings_tabWidget, &QTabWidget::currentChanged, this, &C::OnTabChanged, direct);
        connect(view->ui->m_btnApply, &QPushButton::released, this, &C::OnApply, direct);
        connect(view->ui->m_btnClose, &QPushButton::released, this, &C::OnClose, direct);
        connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, &C::OnClose, direct);
    }
    // The widgets are connected before the store is tested, so without a store the user's actions
    // still go out and only the updates are absent.
    appMeasSettingTabController->ConnectUi();
    calcSettingTabController->ConnectUi();
    if (!store)
        return;
    const StoreSignals* st = store.get();
    // Queued slots run later, from the event loop of the receiver's thread. The store can
    // therefore emit from another thread while widgets are touched only in the receiver's, and a
    // slot never runs inside the store's own emit.
    constexpr auto queued = Qt::QueuedConnection;
    connect(st, &StoreSignals::broadcast_OpenMeasureSetting, this, &C::receive_ShowDialog, queued);
    connect(st, &StoreSignals::broadcast_CloseMeasureSetting, this, &C::receive_HideDialog, queued);
    connect(st, &StoreSignals::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor, queued);
    connect(st, &StoreSignals::broadcast_UnsetCursor, this, &C::receive_UnsetCursor, queued);
    connect(st, &StoreSignals::broadcast_UpdatedMeasureSettingApplyStatusEnable, this,
            &C::receive_UpdatedApplyStatusEnable, queued);
    connect(st, &StoreSignals::broadcast_EnableMeasureSettingUi, this, &C::receive_EnableMeasureSettingUi, queued);
    connect(st, &StoreSignals::broadcast_UpdateUiForShowingMsgBox, this, &C::receive_MessageDialogShow, queued);
    connect(st, &StoreSignals::broadcast_UpdateUiForHidingMsgBox, this, &C::receive_MessageDialogHide, queued);
    connect(st, &StoreSignals::broadcast_SyncScanStarted, this, &C::receive_syncScanStart, queued);
    connect(st, &StoreSignals::broadcast_SyncScanFinished, this, &C::receive_syncScanDone, queued);
    connect(st, &StoreSignals::broadcast_OpenPreMeas, this, &C::receive_preMeasWindowShow, queued);
    connect(st, &StoreSignals::broadcast_ClosePreMeas, this, &C::receive_preMeasWindowHide, queued);
    connect(st, &StoreSignals::broadcast_DisplayProgressDialog, this, &C::receive_progressBarShow, queued);
    connect(st, &StoreSignals::broadcast_CloseProgressDialog, this, &C::receive_progressBarHide, queued);

    using M = AppMeasSettingTabController;
    // The tab controller itself is the receiver, so Qt drops these connections when it is
    // destroyed.
    const M* measTab = appMeasSettingTabController.get();
    connect(st, &StoreSignals::broadcast_InitMeasureSettingMeasSettingInfo, measTab, &M::receive_InitInfo, queued);
    connect(st, &StoreSignals::broadcast_UpdatedMeasureSettingMeasSettingInfo, measTab, &M::receive_UpdatedInfo,
            queued);
    connect(st, &StoreSignals::broadcast_UpdatedSupportedMeasureSettingMeasSettings, measTab,
            &M::receive_UpdatedSupportedSettings, queued);
    connect(st, &StoreSignals::broadcast_UpdatedMeasureSettingScanResult, measTab, &M::receive_UpdatedScanResult,
            queued);
    connect(st, &StoreSignals::broadcast_SyncScanDetectedFrequency, measTab, &M::receive_DetectedScanFrequency, queued);
    connect(st, &StoreSignals::broadcast_UpdateMeasAngle, measTab, &M::receive_UpdatedMeasAngle, queued);

    using K = CalcSettingTabController;
    const K* calcTab = calcSettingTabController.get();
    connect(st, &StoreSignals::broadcast_InitCalcSettingInfo, calcTab, &K::receive_InitInfo, queued);
    connect(st, &StoreSignals::broadcast_UpdatedCalcSettingInfo, calcTab, &K::receive_UpdatedInfo, queued);
    connect(st, &StoreSignals::broadcast_UpdatedSupportedCalcSettings, calcTab, &K::receive_UpdatedSupportedSettings,
            queued);
    connect(st, &StoreSignals::broadcast_UpdatedSupportedCmfSettings, calcTab,
            &K::receive_UpdatedSupportedCmfSettings, queued);
}

MeasureSettingViewController::~MeasureSettingViewController() = default;

// The model passed with the signal is not used; the tab controllers get their values through the
// signals connected to them above.
void MeasureSettingViewController::receive_ShowDialog(App::MeasureSettingModel)
{
    if (!view)
        return;
    // From the Calc Setting tab this reports the tab change as a user's would be.
    view->ui->measSettings_tabWidget->setCurrentIndex(0);
    // Apply starts disabled at each opening and stays so until the store reports otherwise through
    // receive_UpdatedApplyStatusEnable.
    view->ui->m_btnApply->setEnabled(false);
    // The dialog object is reused, so it may still be disabled from its last use.
    view->setEnabled(true);
    // Picks up a change of the UI texts made while the dialog was closed.
    view->Retranslate();
    view->FocusDialog();
    // open() shows the dialog as window-modal and returns at once, so the event loop goes on
    // delivering the queued store signals.
    view->open();
}

void MeasureSettingViewController::receive_HideDialog()
{
    DialogSlots::HideDialog(view.get());
}

void MeasureSettingViewController::receive_SetBusyCursor()
{
    DialogSlots::SetBusyCursor(view.get());
}

void MeasureSettingViewController::receive_UnsetCursor()
{
    DialogSlots::UnsetCursor(view.get());
}

void MeasureSettingViewController::receive_UpdatedApplyStatusEnable(bool isEnabled)
{
    if (!view)
        return;
    view->ui->m_btnApply->setEnabled(isEnabled);
    // Export takes the opposite state of Apply: while there is something to apply it is disabled,
    // and it comes back when Apply goes off.
    view->ui->export_button->setEnabled(!isEnabled);
}

void MeasureSettingViewController::receive_EnableMeasureSettingUi(bool enable)
{
    // Unlike the message box and progress slots, this one follows the store without looking at the
    // flags.
    SetViewEnabled(enable);
}

void MeasureSettingViewController::receive_MessageDialogShow()
{
    // During a sync scan or with the pre-measurement window open, a message box leaves the enabled
    // state alone, since it is governed by something else then.
    if (!syncScanRunning && !preMeasWindowShown)
        SetViewEnabled(false);
}

void MeasureSettingViewController::receive_MessageDialogHide()
{
    // Has to mirror the test in receive_MessageDialogShow. Otherwise closing a message box over
    // the pre-measurement window would enable the dialog behind that window.
    if (!syncScanRunning && !preMeasWindowShown)
        SetViewEnabled(true);
}

void MeasureSettingViewController::receive_syncScanStart()
{
    // The scan changes only the flag; the dialog's enabled state stays as it is.
    syncScanRunning = true;
}

void MeasureSettingViewController::receive_syncScanDone()
{
    syncScanRunning = false;
}

void MeasureSettingViewController::receive_preMeasWindowShow()
{
    // From here until receive_preMeasWindowHide, message boxes and progress dialogs no longer
    // change the enabled state.
    preMeasWindowShown = true;
    SetViewEnabled(false);
}

void MeasureSettingViewController::receive_preMeasWindowHide()
{
    preMeasWindowShown = false;
    SetViewEnabled(true);
}

void MeasureSettingViewController::receive_progressBarShow()
{
    // Only the pre-measurement window is tested, so a progress dialog disables this dialog during
    // a sync scan as well.
    if (!preMeasWindowShown)
        SetViewEnabled(false);
}

void MeasureSettingViewController::receive_progressBarHide()
{
    if (!preMeasWindowShown)
        SetViewEnabled(true);
}

void MeasureSettingViewController::OnTabChanged(int index)
{
    // The cases are tab positions in the form. The slot also runs when receive_ShowDialog moves
    // back to tab 0, but not when tab 0 is already current, because Qt signals only a real change.
    switch (index) {
    case 0:
        if (actionCreator)
            actionCreator->UserMeasureSettingDialogPressedMeasSettingTab();
        Log(QStringLiteral("MeasureSettingView User selected %1 tab").arg(QStringLiteral("Meas Setting")),
            LogCategory::UserActionLog);
        break;
    case 1:
        if (actionCreator)
            actionCreator->UserMeasureSettingDialogPressedCalcSettingTab();
        Log(QStringLiteral("MeasureSettingView User selected %1 tab").arg(QStringLiteral("Calc Setting")),
            LogCategory::UserActionLog);
        break;
    // Any other position, such as the -1 that Qt reports when no tab is left, is logged and sends
    // no action.
    default:
        Log(QStringLiteral("MeasureSettingView Unsupported tab"), LogCategory::WarningLog);
        break;
    }
}

void MeasureSettingViewController::OnApply()
{
    Log(QStringLiteral("MeasureSetting user pressed Apply button"), LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserMeasureSettingDialogPressedApplyButton();
}

// The Close button and the dialog's rejected signal both lead here, so Escape is logged as a press
// of Close too.
void MeasureSettingViewController::OnClose()
{
    Log(QStringLiteral("MeasureSetting user pressed Close button"), LogCategory::UserActionLog);
    if (actionCreator)
        actionCreator->UserDialogPressedClose();
}

void MeasureSettingViewController::SetViewEnabled(bool enabled)
{
    // Disabling the dialog blocks all its widgets, but Qt remembers those disabled on their own.
    // An Apply button that was off is therefore still off when the dialog is enabled again.
    if (view)
        view->setEnabled(enabled);
}
