/*
 * Runs the instrument-utility dialog as a whole and creates one controller per tab, all working on
 * the same view and action creator. User input goes out through the action creator; results come
 * back as store signals, which are routed either to this class or to the tab that shows them.
 * Widget signals are connected directly, store signals through the event queue. The handlers here
 * therefore change little themselves: Apply and Close only send an action, and the dialog is
 * disabled or hidden when the store answers.
 */
#include "views/InstrumentUtilityViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "ui_InstrumentUtilityView.h"
#include "views/ACCSettingTabController.h"
#include "views/DataUtilityTabController.h"
#include "views/DialogSlots.h"
#include "views/InfoTabController.h"
#include "views/InstMeasSettingTabController.h"
#include "views/InstrumentUtilityView.h"
#include "views/SetupTabController.h"
#include "views/UserCalibTabController.h"

#include <array>
#include <utility>

namespace {

// Each tab's action and its fixed English name for the log.
struct TabEntry {
    // A pointer to a member function, so that OnTabChanged can send the action of any tab with one
    // call instead of a switch.
    void (IActionCreator::*send)();
    const char* name;
};
// Indexed by the tab's position, so the entries must stay in the order of the pages in the form
// and of the tab texts in the view. Index 3, for example, is Setup in all of them. With the size
// fixed at 6, an entry left out would become a null function pointer.
constexpr std::array<TabEntry, 6> kTabs{{
    {&IActionCreator::UserInstUtilityDialogPressedMeasSettingTab, "Meas Setting"},
    {&IActionCreator::UserInstUtilityDialogPressedAccSettingTab, "ACC Setting"},
    {&IActionCreator::UserInstUtilityDialogPressedUserCalibTab, "User Calib"},
    {&IActionCreator::UserInstUtilityDialogPressedSetupTab, "Setup"},
    {&IActionCreator::UserInstUtilityDialogPressedDataUtilityTab, "Data Utility"},
    {&IActionCreator::UserInstUtilityDialogPressedInfoTab, "Info"},
}};

} // namespace

// The tab controllers are given the members, not the parameters v and a, which are empty once
// moved from. Members are initialised in the order the class declares them, so view and
// actionCreator must be declared before the tab controllers.
InstrumentUtilityViewController::InstrumentUtilityViewController(std::shared_ptr<InstrumentUtilityView> v,
                                                                 std::shared_ptr<StoreSignals> s,
                                                                 std::shared_ptr<IActionCreator> a)
    : view(std::move(v))
    , store(std::move(s))
    , actionCreator(std::move(a))
    , m_instMeasSettingTab(std::make_shared<InstMeasSettingTabController>(view, actionCreator))
    , m_accSettingTab(std::make_shared<ACCSettingTabController>(view, actionCreator))
    , m_userCalibTab(std::make_shared<UserCalibTabController>(view, actionCreator))
    , m_setupTab(std::make_shared<SetupTabController>(view, actionCreator))
    , m_dataUtilityTab(std::make_shared<DataUtilityTabController>(view, actionCreator))
    , m_infoTab(std::make_shared<InfoTabController>(view, actionCreator))
    , m_initialTabIndex(0)
{
    // Both calls dereference the tab controllers without a check, so they belong in the body,
    // after all of them have been created.
    ConnectUi();
    ConnectStore();
}

// Members go in reverse order: the Info tab's controller first, the view last.
InstrumentUtilityViewController::~InstrumentUtilityViewController() = default;

// Direct connections run the handler inside the widget's signal, before the call that caused it
// returns. Close and a rejected dialog lead to the same handler, so both ways of leaving send the
// same action.
void InstrumentUtilityViewController::ConnectUi()
{
    using C = InstrumentUtilityViewController;
    if (view) {
        constexpr auto direct = Qt::DirectConnection;
        // currentChanged also fires when code changes the tab, so setCurrentIndex in
        // receive_ShowDialog can reach OnTabChanged too.
        connect(view->ui->tabWidget, &QTabWidget::currentChanged, this, &C::OnTabChanged, direct);
        connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, &C::OnClose, direct);
        connect(view->ui->m_btnApply, &QPushButton::released, this, &C::OnApply, direct);
        connect(view->ui->m_btnClose, &QPushButton::released, this, &C::OnClose, direct);
    }
    // These calls stand outside the check on view, so they are made without a view as well. The
    // Info tab has no call here; it is fed by a store signal alone.
    m_instMeasSettingTab->ConnectUi();
    m_accSettingTab->ConnectUi();
    m_userCalibTab->ConnectUi();
    m_setupTab->ConnectUi();
    m_dataUtilityTab->ConnectUi();
}

// Without a store the dialog is left with its widget connections only and is never opened from
// here, since opening too comes as a signal.
void InstrumentUtilityViewController::ConnectStore()
{
    if (!store)
        return;
    using C = InstrumentUtilityViewController;
    using S = StoreSignals;
    using M = InstMeasSettingTabController;
    using A = ACCSettingTabController;
    using U = UserCalibTabController;
    using P = SetupTabController;
    using D = DataUtilityTabController;
    using I = InfoTabController;
    // Plain pointers are enough for connect, which keeps nothing alive: Qt drops a connection when
    // its sender or receiver is destroyed. The shared pointers held by this class keep the
    // controllers in existence.
    const S* st = store.get();
    const M* meas = m_instMeasSettingTab.get();
    const A* acc = m_accSettingTab.get();
    const U* calib = m_userCalibTab.get();
    const P* setup = m_setupTab.get();
    const D* data = m_dataUtilityTab.get();
    const I* info = m_infoTab.get();
    // Queued slots run later from the receiver's event loop, even when the signal comes from the
    // same thread, so a store signal never re-enters the handler that caused it directly. The
    // arguments are copied into the event, which requires their types to be known to Qt's
    // meta-type system.
    constexpr auto queued = Qt::QueuedConnection;

    connect(st, &S::broadcast_OpenInstrumentUtility, this, &C::receive_ShowDialog, queued);
    connect(st, &S::broadcast_CloseInstrumentUtility, this, &C::receive_HideDialog, queued);
    connect(st, &S::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor, queued);
    connect(st, &S::broadcast_UnsetCursor, this, &C::receive_UnsetCursor, queued);
    connect(st, &S::broadcast_UpdatedInstUtilApplyStatusEnable, this, &C::receive_UpdatedApplyStatusEnable, queued);
    connect(st, &S::broadcast_EnableInstrumentUtilitySettingUi, this, &C::receive_EnableInstrumentUtilitySettingUi,
            queued);
    connect(st, &S::broadcast_InitInstUtilMeasSettingInfo, meas, &M::receive_InitInfo, queued);
    connect(st, &S::broadcast_UpdatedInstUtilMeasSettingInfo, meas, &M::receive_UpdatedInfo, queued);
    connect(st, &S::broadcast_UpdatedSupportedInstUtilMeasSettings, meas, &M::receive_UpdatedSupportedSettings, queued);
    connect(st, &S::broadcast_UpdatedInstUtilScanResult, meas, &M::receive_UpdatedScanResult, queued);
    connect(st, &S::broadcast_SyncScanDetectedFrequency, meas, &M::receive_DetectedScanFrequency, queued);
    connect(st, &S::broadcast_UpdateMeasAngle, meas, &M::receive_UpdatedMeasAngle, queued);
    // The Meas Setting tab is told about the selected accessory as well, separately from the ACC
    // tab's own information on the next line.
    connect(st, &S::broadcast_UpdatedSelectedAccessory, meas, &M::receive_UpdatedSelectedAccessory, queued);
    connect(st, &S::broadcast_UpdatedACCSettingInfo, acc, &A::receive_UpdatedInfo, queued);
    connect(st, &S::broadcast_UpdatedSupportedACCSettings, acc, &A::receive_UpdatedSupportedSettings, queued);
    connect(st, &S::broadcast_UpdatedUnappliedACCCalibrationData, acc, &A::receive_UpdatedUnappliedACCCalibrationData,
            queued);
    connect(st, &S::broadcast_UpdatedUserCalibInfo, calib, &U::receive_UpdatedInfo, queued);
    connect(st, &S::broadcast_UpdatedSupportedUserCalibSettings, calib, &U::receive_UpdatedSupportedSettings, queued);
    connect(st, &S::broadcast_UpdatedUserCalibChannelList, calib, &U::receive_UpdatedChannelList, queued);
    // The channel list reaches two tabs through two different signals. This one updates the Meas
    // Setting tab; the one above updates the User Calib tab, so neither signal refreshes both.
    connect(st, &S::broadcast_UpdateInstUtilMeasSettingUserCalCmb, meas, &M::receive_UpdatedChannelList, queued);
    connect(st, &S::broadcast_UpdatedUserCalibSelectedChannel, calib, &U::receive_UpdatedSelectedChannel, queued);
    connect(st, &S::broadcast_CancelUpdateUserCalibSelectedChannel, calib, &U::receive_CancelUpdateSelectedChannel,
            queued);
    connect(st, &S::broadcast_LoadedUserCalib, calib, &U::receive_LoadedUserCalib, queued);
    connect(st, &S::broadcast_UpdatedSelectedChannelID, calib, &U::receive_UpdatedSelectedChannelID, queued);
    connect(st, &S::broadcast_UserCalibMeasureResults, calib, &U::receive_UserCalibMeasureResults, queued);
    connect(st, &S::broadcast_OpenColorWindow, calib, &U::receive_OpenColorWindow, queued);
    connect(st, &S::broadcast_CloseColorWindow, calib, &U::receive_CloseColorWindow, queued);
    // Two signals end in the same slot here, and likewise for the button colour below, so those
    // slots cannot tell which signal called them.
    connect(st, &S::broadcast_CloseColorWindowSetting, calib, &U::receive_CloseColorWindow, queued);
    connect(st, &S::broadcast_ColorWindowColorUpdated, calib, &U::receive_UpdateColorWindowButtonColor, queued);
    connect(st, &S::broadcast_UpdateUserCalibColorWindowButtonColor, calib, &U::receive_UpdateColorWindowButtonColor,
            queued);
    connect(st, &S::broadcast_UpdatedSetupInfo, setup, &P::receive_UpdatedInfo, queued);
    connect(st, &S::broadcast_UpdatedSupportedSetupSettings, setup, &P::receive_UpdatedSupportedSettings, queued);
    connect(st, &S::broadcast_UpdatedBacklightAtMeasEnable, setup, &P::receive_UpdatedBacklightAtMeasEnable, queued);
    connect(st, &S::broadcast_UpdatedDataUtilityInfo, data, &D::receive_UpdatedDataUtilityInfo, queued);
    connect(st, &S::broadcast_UpdatedDataUtilityLuminanceUnit, data, &D::receive_UpdateDataUtilityLuminanceUnit,
            queued);
    connect(st, &S::broadcast_UpdatedDeviceInfo, info, &I::receive_UpdatedDeviceInfo, queued);
}

// Resets what the last session may have left behind, then opens the dialog without blocking. If
// the first tab is already current, setCurrentIndex emits nothing and no tab action is sent.
void InstrumentUtilityViewController::receive_ShowDialog()
{
    if (!view)
        return;
    // From another tab this reports the change to the first tab as a user's would be.
    view->ui->tabWidget->setCurrentIndex(m_initialTabIndex);
    // Apply stays off until the store reports through receive_UpdatedApplyStatusEnable that it may
    // be pressed.
    view->ui->m_btnApply->setEnabled(false);
    // Undoes a disable from receive_EnableInstrumentUtilitySettingUi that was still in force when
    // the dialog closed. Apply remains off, because Qt does not enable a child that was disabled
    // explicitly.
    view->setEnabled(true);
    // Repeated at each opening, so the dialog shows the UI texts current at that moment and not
    // those from its construction.
    view->Retranslate();
    view->FocusDialog();
    view->open();
}

void InstrumentUtilityViewController::receive_HideDialog()
{
    DialogSlots::HideDialog(view.get());
}

void InstrumentUtilityViewController::receive_SetBusyCursor()
{
    DialogSlots::SetBusyCursor(view.get());
}

void InstrumentUtilityViewController::receive_UnsetCursor()
{
    DialogSlots::UnsetCursor(view.get());
}

void InstrumentUtilityViewController::receive_UpdatedApplyStatusEnable(bool isEnabled)
{
    if (view)
        view->ui->m_btnApply->setEnabled(isEnabled);
}

// Disabling the view blocks all its widgets at once, Apply and Close included. Enabling it again
// restores each widget's own state, so a greyed Apply or accessory row does not come back enabled.
void InstrumentUtilityViewController::receive_EnableInstrumentUtilitySettingUi(bool enable)
{
    if (view)
        view->setEnabled(enable);
}

void InstrumentUtilityViewController::OnTabChanged(int index)
{
    // QTabWidget reports -1 when no tab is left. The test is made on the signed value, since -1
    // cast to std::size_t would be a huge index.
    if (index < 0 || index >= static_cast<int>(kTabs.size())) {
        Log(QStringLiteral("InstrumentUtilityView Unsupported tab"), LogCategory::WarningLog);
        return;
    }
    const TabEntry& tab = kTabs[static_cast<std::size_t>(index)];
    // The inner parentheses are required, because a call binds tighter than ->*. The log entry
    // below is written even without an action creator.
    if (actionCreator)
        (actionCreator.get()->*tab.send)();
    Log(QStringLiteral("InstrumentUtilityView User selected %1 tab").arg(QLatin1String(tab.name)),
        LogCategory::UserActionLog);
}

// Sends no values along and leaves the button as it is; its state changes only when the store
// reports it.
void InstrumentUtilityViewController::OnApply()
{
    if (actionCreator)
        actionCreator->UserInstUtilityDialogPressedApply();
}

// Does not hide the dialog. That happens in receive_HideDialog, once the store signals the close.
void InstrumentUtilityViewController::OnClose()
{
    if (actionCreator)
        actionCreator->UserDialogPressedClose();
}
