// The Measure Setting dialog: its form (object names, classes, sizes, settings, tab order), the
// actions of the tab change, Apply, Close and Escape, opening and hiding, Apply and Export, the
// enabled state under scans, pre-measurement, progress and message boxes, the routing of the tab
// reports to the tab controllers, and the texts after a language change.
#include "app/StoreSignals.h"
#include "common/LocalizationUtil.h"
#include "common/widgets/CustomInputWidgets.h"
#include "common/widgets/TableWidgets.h"
#include "support/QtPrinters.h"
#include "views/AppMeasSettingTabController.h"
#include "views/CalcSettingTabController.h"
#include "views/DialogTestSupport.h"
#include "views/MeasureSettingView.h"
#include "views/MeasureSettingViewController.h"

#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Tests act as the store by emitting its signals, and as the user through the widgets. The slots
// are connected queued, so a signal has no effect until DialogTest::Deliver() has run, and several
// tests check both sides of that.
class MeasureSetting : public DialogTest::Fixture<MeasureSettingView, MeasureSettingViewController> {
protected:
    // Finds a widget by object name and class, so a widget of another class counts as missing. A
    // miss is reported but null is still returned, so a caller that goes on using the result
    // relies on the name being right or checks it with ASSERT.
    template <typename T = QWidget>
    T* W(const char* name) const
    {
        T* widget = view->findChild<T*>(QLatin1String(name));
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    QTabWidget* Tabs() const { return W<QTabWidget>("measSettings_tabWidget"); }
    QPushButton* Apply() const { return W<QPushButton>("m_btnApply"); }
    QPushButton* Export() const { return W<QPushButton>("export_button"); }

    void Open()
    {
        // Only queues the opening. The delivery below is what makes the dialog open before this
        // helper returns.
        emit store->broadcast_OpenMeasureSetting(App::MeasureSettingModel{});
        DialogTest::Deliver();
    }
    // Opens the dialog and forgets what the opening sent and logged.
    void OpenQuietly()
    {
        // Opening can itself send an action and log a line when it changes the tab. Clearing
        // afterwards lets a test compare against exactly what its own input caused.
        Open();
        creator->Clear();
        log.Clear();
    }
    std::vector<ActionType> Sent() const { return creator->Types(); }
};

TEST_F(MeasureSetting, FormHasTheFixedSizeObjectNamesClassesAndSettings)
{
    EXPECT_EQ(view->objectName(), "MeasureSettingView");
    // Minimum, maximum and current size are the same, so the user cannot resize the dialog.
    EXPECT_EQ(view->size(), QSize(864, 552));
    EXPECT_EQ(view->minimumSize(), QSize(864, 552));
    EXPECT_EQ(view->maximumSize(), QSize(864, 552));
    EXPECT_EQ(view->focusPolicy(), Qt::ClickFocus);

    // Fixed sizes (minimum == maximum), or only a minimum, or only a fixed width or height.
    struct Size {
        const char* name;
        QSize min;
        QSize max;
    };
    // Qt's value for "no maximum", used for the buttons that have only a minimum size.
    constexpr int any = QWIDGETSIZE_MAX;
    const Size sizes[] = {
        {"footer_group", {862, 56}, {862, 56}},
        {"m_btnApply", {128, 40}, {any, any}},
        {"m_btnClose", {128, 40}, {any, any}},
        {"scan_button", {80, 32}, {80, 32}},
        {"preMeas_button", {80, 32}, {80, 32}},
        {"import_button", {80, 32}, {80, 32}},
        {"export_button", {80, 32}, {80, 32}},
        {"read_button", {80, 32}, {80, 32}},
        {"acquireDark_button", {120, 32}, {120, 32}},
        {"registration_button", {128, 32}, {128, 32}},
        {"delete_button", {96, 32}, {96, 32}},
        {"measSettingLine", {856, 1}, {856, 1}},
        {"Y1_lineEdit", {96, 32}, {96, 32}},
        {"sx_lineEdit", {96, 32}, {96, 32}},
        {"sy_lineEdit", {96, 32}, {96, 32}},
        {"X_lineEdit", {96, 32}, {96, 32}},
        {"Y_lineEdit", {96, 32}, {96, 32}},
        {"Z_lineEdit", {96, 32}, {96, 32}},
    };
    for (const Size& s : sizes) {
        const QWidget* w = W(s.name);
        // Ends the test here, since the next lines use the pointer.
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->minimumSize(), s.min) << s.name;
        EXPECT_EQ(w->maximumSize(), s.max) << s.name;
    }
    // For widgets fixed in one direction only. The flag chooses width or height, and the sign of
    // the value chooses the kind of limit.
    struct Extent {
        const char* name;
        bool width;
        // Positive means fixed, with minimum and maximum equal. Negative means only a maximum of
        // that amount: -112 stands for a maximum height of 112 with no demand on the minimum.
        int value;
    };
    const Extent extents[] = {{"cmfSelect_comboBox", true, 216}, {"whitePoint_comboBox", true, 294},
                              {"manageGrid_group", true, 296},   {"scan_lineEdit", false, 32},
                              {"integTime_lineEdit", false, 32}, {"syncGrid_group", false, -112},
                              {"syncFrameGrid_group", false, -80}};
    for (const Extent& e : extents) {
        const QWidget* w = W(e.name);
        ASSERT_NE(w, nullptr);
        if (e.value < 0) {  // a maximum only
            EXPECT_EQ(e.width ? w->maximumWidth() : w->maximumHeight(), -e.value) << e.name;
        } else {
            EXPECT_EQ(e.width ? w->minimumWidth() : w->minimumHeight(), e.value) << e.name;
            EXPECT_EQ(e.width ? w->maximumWidth() : w->maximumHeight(), e.value) << e.name;
        }
    }
    for (const char* name : {"sync_label", "syncFrame_label", "angle_label", "userCal_label"})
        EXPECT_EQ(W(name)->minimumWidth(), 112) << name;
    for (const char* name : {"cmf_label", "whitepoint_label"}) {
        EXPECT_EQ(W(name)->minimumWidth(), 104) << name;
        EXPECT_EQ(W(name)->maximumWidth(), 104) << name;
        EXPECT_EQ(W<QLabel>(name)->alignment(), Qt::AlignLeft | Qt::AlignTop) << name;
    }

    // Classes: every combo box and edit is the shared kind; the footer is a grey panel.
    const QList<QComboBox*> combos = view->findChildren<QComboBox*>();
    // Counted over the whole dialog, so a combo box added to the form has to be added here, and
    // one of the plain Qt class is caught by the loop below. The same goes for the edits.
    EXPECT_EQ(combos.size(), 7);
    for (const QComboBox* box : combos)
        EXPECT_NE(qobject_cast<const CustomQComboBox*>(box), nullptr) << box->objectName().toStdString();
    const QList<QLineEdit*> edits = view->findChildren<QLineEdit*>();
    EXPECT_EQ(edits.size(), 8);
    for (const QLineEdit* edit : edits) {
        const std::string name = edit->objectName().toStdString();
        // The class matters beyond looks: the tab controllers work with these fields as
        // CustomDoubleQLineEdit.
        EXPECT_NE(qobject_cast<const CustomDoubleQLineEdit*>(edit), nullptr) << name;
        EXPECT_EQ(edit->alignment(), Qt::AlignRight | Qt::AlignVCenter) << name;
        EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled)) << name;
    }
    EXPECT_NE(qobject_cast<GrayPanelFrame*>(W("footer_group")), nullptr);
    EXPECT_NE(qobject_cast<PopupPushButton*>(W("m_btnApply")), nullptr);
    EXPECT_NE(qobject_cast<PopupPushButton*>(W("m_btnClose")), nullptr);

    // The objects the style sheets select, and the layouts the form names.
    for (const char* name : {"syncGrid_group", "syncFrameGrid_group", "speedGrid_maingroup", "speedGrid_subgroup1",
                             "speedGrid_subgroup2", "cmfGrid_group", "whitepointGrid_group", "speedMode_label",
                             "integTime_label", "integTimeUnit_label", "inNd_label", "darkMode_label",
                             "scanUnit_label", "cmfSelect_label", "manageUserCmf_label", "label", "label_2", "label_3",
                             "label_4", "label_5", "label_6", "measSettingMain_layout", "readlayout_spacer",
                             "measSettingImportExport_group", "sync_group", "syncFrame_group", "angle_group",
                             "userCal_group", "speed_group", "cmf_group", "whitepoint_group"})
        EXPECT_NE(view->findChild<QWidget*>(QLatin1String(name)), nullptr) << name;
    for (const char* name : {"verticalLayout", "measTab_layout", "hboxLayout", "left_layout", "right_layout",
                             "sync_grid", "syncMode_grid", "speed_grid", "whitepoint_grid", "footer_layout",
                             "importExport_layout", "read_layout", "calcSetting_layout"})
        EXPECT_NE(view->findChild<QLayout*>(QLatin1String(name)), nullptr) << name;

    // Initial settings.
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_EQ(Tabs()->tabPosition(), QTabWidget::North);
    EXPECT_EQ(Tabs()->elideMode(), Qt::ElideNone);
    // No row is selected because there are no angles yet.
    EXPECT_EQ(W<QComboBox>("angle_comboBox")->currentIndex(), -1);
    // The white-point fields start read-only and are opened only for a USER white point, while the
    // frequency and the integration time can be edited from the start.
    for (const char* name : {"Y1_lineEdit", "sx_lineEdit", "sy_lineEdit", "X_lineEdit", "Y_lineEdit", "Z_lineEdit"})
        EXPECT_TRUE(W<QLineEdit>(name)->isReadOnly()) << name;
    EXPECT_FALSE(W<QLineEdit>("scan_lineEdit")->isReadOnly());
    EXPECT_FALSE(W<QLineEdit>("integTime_lineEdit")->isReadOnly());
    EXPECT_TRUE(W("registration_button")->isEnabled());
    // Stays disabled until a report brings a USER CMF.
    EXPECT_FALSE(W("delete_button")->isEnabled());
    EXPECT_EQ(W("cmfSelect_comboBox")->contextMenuPolicy(), Qt::CustomContextMenu);
    const auto* line = W<QFrame>("measSettingLine");
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(W<QLabel>("syncFrame_label")->wordWrap());
    EXPECT_TRUE(W<QLabel>("darkMode_label")->wordWrap());
    EXPECT_EQ(W("darkMode_label")->maximumHeight(), 18);
    // Goes over all widgets and not a list of names, so a control added later is held to the same
    // rule: reachable both by Tab and by a click.
    for (const QWidget* control : view->findChildren<QWidget*>()) {
        if (qobject_cast<const QTabBar*>(control->parentWidget()))
            continue;  // the tab bar's own scroll buttons
        if (qobject_cast<const QAbstractButton*>(control) || qobject_cast<const QComboBox*>(control) ||
            qobject_cast<const QLineEdit*>(control) || qobject_cast<const QTabWidget*>(control)) {
            EXPECT_EQ(control->focusPolicy(), Qt::StrongFocus) << control->objectName().toStdString();
        }
    }
    // Texts no key covers.
    EXPECT_EQ(W<QLabel>("integTimeUnit_label")->text(), "s");
    EXPECT_TRUE(W<QLineEdit>("integTime_lineEdit")->text().isEmpty());
}

TEST_F(MeasureSetting, TabOrderIsTheFormsOrder)
{
    // Runs through both tabs in one list, from the tab widget to the footer buttons. Widgets of a
    // page that is not shown are part of the chain as well, so both can be checked without
    // changing the tab.
    const QStringList order = {
        "measSettings_tabWidget", "intSync_radioButton", "scan_lineEdit",       "scan_button",
        "extSync_radioButton",    "noSync_radioButton",  "singleFrame_radioButton", "doubleFrame_radioButton",
        "angle_comboBox",         "userCal_comboBox",    "speedMode_comboBox",  "integTime_lineEdit",
        "preMeas_button",         "inNd_comboBox",       "darkMode_comboBox",   "acquireDark_button",
        "import_button",          "export_button",       "read_button",         "cmfSelect_comboBox",
        "registration_button",    "delete_button",       "whitePoint_comboBox", "Y1_lineEdit",
        "sx_lineEdit",            "sy_lineEdit",         "X_lineEdit",          "Y_lineEdit",
        "Z_lineEdit",             "m_btnApply",          "m_btnClose"};
    // Each stop's next one in the focus chain, among the stops, is the next in the list.
    for (int i = 0; i + 1 < order.size(); ++i) {
        QWidget* w = W(order[i].toLatin1().constData());
        ASSERT_NE(w, nullptr);
        // The chain also holds labels, frames and other widgets that are not stops, which the loop
        // passes over.
        QWidget* next = w->nextInFocusChain();
        // Stopping at the starting widget ends the search after one full round. The comparison
        // then fails, where otherwise the loop would never end.
        while (next != w && !order.contains(next->objectName()))
            next = next->nextInFocusChain();
        EXPECT_EQ(next->objectName(), order[i + 1]) << order[i].toStdString();
    }
}

TEST_F(MeasureSetting, OpeningSelectsMeasSettingDisablesApplyEnablesAndShowsWindowModal)
{
    // Starts on the other tab, so that the opening has something to change. The tab change is
    // reported even while the dialog is hidden.
    Tabs()->setCurrentIndex(1);
    EXPECT_EQ(Sent(), std::vector<ActionType>{ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_CALC_SETTING_TAB});
    EXPECT_TRUE(log.Texts().contains("UserActionLog: MeasureSettingView User selected Calc Setting tab"));
    creator->Clear();
    log.Clear();
    // Apply and the dialog are put into the opposite of what an opening must produce. With the
    // default states the checks below could pass without the opening doing anything.
    Apply()->setEnabled(true);
    view->setEnabled(false);

    emit store->broadcast_OpenMeasureSetting(App::MeasureSettingModel{});
    EXPECT_FALSE(view->isVisible());  // queued
    DialogTest::Deliver();

    // The slot has returned with the dialog open: window-modal, not a modal run.
    EXPECT_TRUE(view->isVisible());
    // Window-modal blocks only the parent window and returns at once. A modal run would hold the
    // slot until the dialog closed, and the lines after the delivery could not be reached with it
    // open.
    EXPECT_EQ(view->windowModality(), Qt::WindowModal);
    EXPECT_EQ(Tabs()->currentIndex(), 0);
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_TRUE(view->isEnabled());
    // The change back to the first tab goes the same way as one made by the user, so it sends its
    // action and writes its log line.
    EXPECT_EQ(Sent(), std::vector<ActionType>{ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_MEAS_SETTING_TAB});
    EXPECT_EQ(log.Texts(), QStringList{"UserActionLog: MeasureSettingView User selected Meas Setting tab"});

    // Opened again on the Meas Setting tab: no tab change, nothing sent.
    creator->Clear();
    Open();
    // The tab is already the current one, and QTabWidget signals nothing when the same index is
    // set again. An opening alone therefore sends no tab action.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MeasureSetting, UnsupportedTabIndexIsLoggedAndSendsNothing)
{
    // The signal is emitted by hand, since the widget has just two tabs and would not report 2 or
    // 7 itself. The value -1 is what QTabWidget reports when no page is current.
    for (const int index : {-1, 2, 7}) {
        emit Tabs()->currentChanged(index);
        EXPECT_TRUE(Sent().empty()) << index;
    }
    // One warning for each index, so none of them is dropped silently or taken for one of the two
    // real tabs.
    EXPECT_EQ(log.Texts(), (QStringList{"WarningLog: MeasureSettingView Unsupported tab",
                                        "WarningLog: MeasureSettingView Unsupported tab",
                                        "WarningLog: MeasureSettingView Unsupported tab"}));
}

TEST_F(MeasureSetting, CloseEscapeAndTitleBarCloseOnlyAskTheStore)
{
    OpenQuietly();
    // Three ways to ask for closing that must be the same to the store: one action and one log
    // line each. For the title bar, close() returning false shows that the close event was
    // refused.
    const std::vector<std::pair<const char*, std::function<void()>>> closers = {
        {"Close button", [this] { QTest::mouseClick(W("m_btnClose"), Qt::LeftButton); }},
        {"Escape", [this] { QTest::keyClick(view.get(), Qt::Key_Escape); }},
        {"title bar", [this] { EXPECT_FALSE(view->close()); }},
    };
    for (const auto& [name, close] : closers) {
        creator->Clear();
        log.Clear();
        close();
        // Gives a hide that might have been queued the chance to happen, so that "still visible"
        // means something.
        DialogTest::Deliver();
        EXPECT_TRUE(view->isVisible()) << name;
        EXPECT_EQ(Sent(), std::vector<ActionType>{ActionType::USER_DIALOG_PRESSED_CLOSE}) << name;
        EXPECT_EQ(log.Texts(), QStringList{"UserActionLog: MeasureSetting user pressed Close button"}) << name;
    }
    // Return does nothing.
    creator->Clear();
    // In a dialog, Return normally presses the default button. Here it must neither apply nor
    // close, since Return is also used to finish a value in an edit.
    QTest::keyClick(view.get(), Qt::Key_Return);
    EXPECT_TRUE(Sent().empty());
    EXPECT_TRUE(view->isVisible());

    // Only the store hides it.
    emit store->broadcast_CloseMeasureSetting();
    // The signal is out but not delivered, so the dialog is still there. It goes after the
    // delivery, and without a further action to the store.
    EXPECT_TRUE(view->isVisible());
    DialogTest::Deliver();
    EXPECT_FALSE(view->isVisible());
}

TEST_F(MeasureSetting, ApplySendsOnReleaseAlsoWhenDraggedOffTheButton)
{
    OpenQuietly();
    // An opening leaves Apply disabled, and a disabled button ignores the mouse, so the store has
    // to enable it first.
    emit store->broadcast_UpdatedMeasureSettingApplyStatusEnable(true);
    DialogTest::Deliver();
    QPushButton* apply = Apply();
    ASSERT_TRUE(apply->isEnabled());

    QTest::mouseClick(apply, Qt::LeftButton);
    EXPECT_EQ(Sent(), std::vector<ActionType>{ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_APPLY_BUTTON});
    EXPECT_EQ(log.Texts(), QStringList{"UserActionLog: MeasureSetting user pressed Apply button"});

    // Pressed, then the pointer leaves the button before it is let go.
    creator->Clear();
    QTest::mousePress(apply, Qt::LeftButton);
    // Pressing alone must send nothing, which tells the release from the press as the trigger.
    EXPECT_TRUE(Sent().empty());
    // 40 pixels to the right of the button and at half its height, so clearly outside it.
    const QPoint outside(apply->width() + 40, apply->height() / 2);
    // Built by hand so that it carries the left button as held. Without that the button would take
    // it as mere hovering and not as a drag.
    QMouseEvent move(QEvent::MouseMove, outside, apply->mapToGlobal(outside), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(apply, &move);
    QTest::mouseRelease(apply, Qt::LeftButton, Qt::NoModifier, outside);
    // A button that the pointer has left emits no clicked(), so an action tied to that signal
    // would be lost here. The list also shows that the drag sends it once and not twice.
    EXPECT_EQ(Sent(), std::vector<ActionType>{ActionType::USER_MEASURE_SETTING_DIALOG_PRESSED_APPLY_BUTTON});
}

TEST_F(MeasureSetting, ApplyStatusSetsApplyAndTheOppositeOnExport)
{
    // Each report is delivered before the next step, so its effect can be checked straight away.
    const auto report = [this](bool enabled) {
        emit store->broadcast_UpdatedMeasureSettingApplyStatusEnable(enabled);
        DialogTest::Deliver();
    };
    report(true);
    EXPECT_TRUE(Apply()->isEnabled());
    // Apply enabled means there are changes not yet applied, and Export is blocked for that time.
    EXPECT_FALSE(Export()->isEnabled());
    report(false);
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_TRUE(Export()->isEnabled());

    // An opening disables Apply and keeps Export as it was, in both states.
    for (const bool exportEnabled : {false, true}) {
        // Export becomes the opposite of what is reported, so reporting the negated value sets it
        // to exportEnabled. When that is false, Apply was just enabled, and the opening has to
        // disable it without touching Export.
        report(!exportEnabled);
        Open();
        EXPECT_FALSE(Apply()->isEnabled()) << exportEnabled;
        EXPECT_EQ(Export()->isEnabled(), exportEnabled);
        // Closed again, so that the second round is a real opening and not a signal to a dialog
        // already open.
        emit store->broadcast_CloseMeasureSetting();
        DialogTest::Deliver();
    }
}

// One store signal of those that decide the dialog's enabled state.
enum class Event {
    Open,
    EnableUi,
    DisableUi,
    MsgBoxShow,
    MsgBoxHide,
    ScanStart,
    ScanDone,
    PreMeasShow,
    PreMeasHide,
    ProgressShow,
    ProgressHide,
    Hide,
};

// The sequence starts from a dialog that has just been opened, and only the state at its end is
// compared.
struct EnabledCase {
    const char* name;
    std::vector<Event> events;
    bool enabled;  // after the last event
};

// Runs one sequence of signals per case. Base class and parameter interface are separate, so the
// other tests of the dialog stay plain ones.
class MeasureSettingEnabledState : public MeasureSetting, public ::testing::WithParamInterface<EnabledCase> {
protected:
    // Turns an event into the store's signal and delivers it before returning. Each signal is thus
    // fully handled before the next one, and the order in the table is the order the controller
    // sees.
    void Emit(Event event)
    {
        StoreSignals* s = store.get();
        // There is no default branch, so compilers that warn about it point out an enumerator
        // added without a signal.
        switch (event) {
        case Event::Open: emit s->broadcast_OpenMeasureSetting(App::MeasureSettingModel{}); break;
        case Event::EnableUi: emit s->broadcast_EnableMeasureSettingUi(true); break;
        case Event::DisableUi: emit s->broadcast_EnableMeasureSettingUi(false); break;
        case Event::MsgBoxShow: emit s->broadcast_UpdateUiForShowingMsgBox(); break;
        case Event::MsgBoxHide: emit s->broadcast_UpdateUiForHidingMsgBox(); break;
        case Event::ScanStart: emit s->broadcast_SyncScanStarted(); break;
        case Event::ScanDone: emit s->broadcast_SyncScanFinished(); break;
        case Event::PreMeasShow: emit s->broadcast_OpenPreMeas(App::PreMeasModel{}); break;
        case Event::PreMeasHide: emit s->broadcast_ClosePreMeas(); break;
        case Event::ProgressShow: emit s->broadcast_DisplayProgressDialog(App::ProgressBarType{}); break;
        case Event::ProgressHide: emit s->broadcast_CloseProgressDialog(); break;
        case Event::Hide: emit s->broadcast_CloseMeasureSetting(); break;
        }
        DialogTest::Deliver();
    }
};

TEST_P(MeasureSettingEnabledState, FollowsTheSourcesInTheirOrder)
{
    // Gives every case the same start: visible and enabled. A case that expects "enabled" while
    // some signal is ignored therefore often disables the dialog first or checks that it was not
    // disabled.
    Emit(Event::Open);
    for (const Event event : GetParam().events)
        Emit(event);
    EXPECT_EQ(view->isEnabled(), GetParam().enabled);
}

using E = Event;
// The rules behind the cases: a message box changes the state only when neither a scan nor a
// pre-measurement is running. A pre-measurement always disables, and its end enables. The end of a
// progress dialog enables unless a pre-measurement is open. The explicit enable and disable ignore
// all of this. In the last case the pre-measurement is still remembered after closing and
// reopening, so the message box is ignored and the dialog stays enabled.
const EnabledCase enabledCases[] = {
    {"OpeningEnables", {E::DisableUi, E::Hide, E::Open}, true},
    {"MessageBoxDisables", {E::MsgBoxShow}, false},
    {"MessageBoxHideEnables", {E::MsgBoxShow, E::MsgBoxHide}, true},
    {"MessageBoxDuringScanKeepsEnabled", {E::ScanStart, E::MsgBoxShow}, true},
    {"MessageBoxHideDuringScanKeepsDisabled", {E::DisableUi, E::ScanStart, E::MsgBoxHide}, false},
    {"MessageBoxAfterScanDisables", {E::ScanStart, E::ScanDone, E::MsgBoxShow}, false},
    {"ScanAloneChangesNothing", {E::DisableUi, E::ScanStart, E::ScanDone}, false},
    {"MessageBoxWithPreMeasChangesNothing", {E::PreMeasShow, E::MsgBoxHide}, false},
    {"MessageBoxShowWithPreMeasAfterEnable", {E::PreMeasShow, E::EnableUi, E::MsgBoxShow}, true},
    {"PreMeasDisables", {E::PreMeasShow}, false},
    {"PreMeasHideEnables", {E::DisableUi, E::PreMeasShow, E::PreMeasHide}, true},
    {"PreMeasDuringScanDisables", {E::ScanStart, E::PreMeasShow}, false},
    {"ProgressDisables", {E::ProgressShow}, false},
    {"ProgressHideEnables", {E::ProgressShow, E::ProgressHide}, true},
    {"ProgressDuringPreMeasKeepsDisabled", {E::PreMeasShow, E::ProgressShow, E::ProgressHide}, false},
    {"PreMeasCloseAfterProgressEnables", {E::PreMeasShow, E::ProgressShow, E::ProgressHide, E::PreMeasHide}, true},
    {"EnableUiIsUnconditional", {E::PreMeasShow, E::ScanStart, E::EnableUi}, true},
    {"DisableUiIsUnconditional", {E::DisableUi}, false},
    {"FlagsOutliveTheDialog", {E::PreMeasShow, E::Hide, E::Open, E::MsgBoxShow}, true},
};
// The case name becomes part of the test name, so it has to be unique and made of letters and
// digits only.
INSTANTIATE_TEST_SUITE_P(Sequences, MeasureSettingEnabledState, ::testing::ValuesIn(enabledCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MeasureSetting, BusyCursorOnlyWhileVisible)
{
    const auto shape = [this] { return view->cursor().shape(); };
    // Sent while the dialog is hidden, so it must be dropped and not kept for the next opening.
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_EQ(shape(), Qt::ArrowCursor);

    Open();
    emit store->broadcast_SetBusyCursor();
    DialogTest::Deliver();
    EXPECT_EQ(shape(), Qt::BusyCursor);

    // Hidden, the unset does nothing; shown again, it unsets.
    emit store->broadcast_CloseMeasureSetting();
    // Both signals are queued and handled in the order they were sent, so the dialog is already
    // hidden when the unset arrives. The busy cursor therefore stays, even over the reopening,
    // until an unset reaches the visible dialog.
    emit store->broadcast_UnsetCursor();
    DialogTest::Deliver();
    EXPECT_EQ(shape(), Qt::BusyCursor);
    Open();
    emit store->broadcast_UnsetCursor();
    DialogTest::Deliver();
    EXPECT_EQ(shape(), Qt::ArrowCursor);
}

TEST_F(MeasureSetting, TabReportsReachTheirTabControllersQueuedWithTheirArguments)
{
    // Both are used only through signals here, but without them no report could arrive and the
    // rest of the test would say nothing useful.
    ASSERT_NE(controller->MeasSettingTab(), nullptr);
    ASSERT_NE(controller->CalcSettingTab(), nullptr);
    // The fields show numbers in this locale, so the expected texts are made with it too and not
    // written out with a fixed decimal point.
    const QLocale locale = LocalizationUtil::DefaultLocale();
    const auto number = [&](double value, int decimals) { return locale.toString(value, 'f', decimals); };

    // The reports for the same field carry different frequencies: 59.94, then 61.5 and 120.5 from
    // the scan. Each text can therefore come only from its own report.
    App::MeasConditions init;
    init.frequency = {true, 59.94};
    App::MeasConditions updated;
    updated.frequency = {true, 61.5};
    App::MeasureSupportedSettings supported;
    // A single speed mode, so the number of rows shows whether this map was passed on. The 3 is
    // part of the entry and not the row, which is 0.
    supported.speedModes[App::SpeedMode::Manual] = {3, QStringLiteral("MANUAL")};
    supported.angles = {{App::MeasAngle::Angle1_0, {0, QStringLiteral("1°")}},
                        {App::MeasAngle::Angle0_1, {1, QStringLiteral("0.1°")}}};
    supported.whitePoints = {{App::WhitePointType::D65_2, QStringLiteral("D65 (2°)")},
                             {App::WhitePointType::User, QStringLiteral("USER")}};
    App::CalcSettings calc;
    calc.whitePointList = {{App::WhitePointType::D65_2, {}, 95.047, 100.0, 108.883, 0.3127, 0.329},
                           {App::WhitePointType::User, {}, 90.0, 80.0, 70.0, 0.375, 0.3333}};
    calc.selectedWhitePointIndex = 0;
    // Differs from calc only in the selection, which moves Y from 100 to 80. That is enough to
    // tell an update from the initial report.
    App::CalcSettings calcUser = calc;
    calcUser.selectedWhitePointIndex = 1;
    const std::map<App::CmfStandard, std::pair<int, QString>> cmf = {
        {App::CmfStandard::Cie1931_2, {0, QStringLiteral("CIE1931 (2°)")}},
        {App::CmfStandard::User, {1, QStringLiteral("USER")}}};

    auto* scan = W<QLineEdit>("scan_lineEdit");
    auto* speed = W<QComboBox>("speedMode_comboBox");
    auto* angle = W<QComboBox>("angle_comboBox");
    auto* whitePoint = W<QComboBox>("whitePoint_comboBox");
    auto* Y1 = W<QLineEdit>("Y1_lineEdit");
    auto* cmfBox = W<QComboBox>("cmfSelect_comboBox");
    // One signal and the effect that shows it has reached the right slot with the right arguments.
    // The effect is looked for in the widgets, so no controller has to be replaced.
    struct Route {
        const char* name;
        std::function<void()> emitSignal;
        std::function<bool()> arrived; // what the tab controller's slot makes of its arguments
    };
    StoreSignals* s = store.get();
    // In order: the supported settings fill the combos that the later reports select in.
    const Route routes[] = {
        {"meas supported settings",
         [&] { emit s->broadcast_UpdatedSupportedMeasureSettingMeasSettings(supported, App::SpeedMode::Fast); },
         [&] { return speed->count() == 1 && speed->itemText(0) == "MANUAL" && angle->count() == 2; }},
        {"meas init", [&] { emit s->broadcast_InitMeasureSettingMeasSettingInfo(init, true); },
         [&] { return scan->text() == number(59.94, 2); }},
        {"meas update", [&] { emit s->broadcast_UpdatedMeasureSettingMeasSettingInfo(updated, false); },
         [&] { return scan->text() == number(61.5, 2); }},
        {"meas scan result",
         [&] {
             // Only the frequency is looked at. MULTI-FAST is not among the speed modes filled in
             // above, which does no harm as a scan result leaves the combo boxes alone.
             emit s->broadcast_UpdatedMeasureSettingScanResult(120.5, App::SyncMode::InternalSync,
                                                               App::SpeedMode::MultiFast,
                                                               App::DarklessMode::IntelligentDarkAuto, true);
         },
         [&] { return scan->text() == number(120.5, 2); }},
        {"meas angle", [&] { emit s->broadcast_UpdateMeasAngle(App::MeasAngle::Angle0_1); },
         [&] { return angle->currentData().value<App::MeasAngle>() == App::MeasAngle::Angle0_1; }},
        {"calc supported settings", [&] { emit s->broadcast_UpdatedSupportedCalcSettings(supported, calc); },
         [&] { return whitePoint->count() == 2; }},
        {"calc init", [&] { emit s->broadcast_InitCalcSettingInfo(calc); },
         [&] { return Y1->text() == number(100.0, 3) && whitePoint->currentIndex() == 0; }},
        {"calc update", [&] { emit s->broadcast_UpdatedCalcSettingInfo(calcUser); },
         [&] { return Y1->text() == number(80.0, 3) && whitePoint->currentIndex() == 1; }},
        {"calc supported CMFs", [&] { emit s->broadcast_UpdatedSupportedCmfSettings(cmf, calc); },
         [&] { return cmfBox->count() == 2 && cmfBox->itemText(1) == "USER"; }},
    };
    for (const Route& route : routes) {
        SCOPED_TRACE(route.name);
        route.emitSignal();
        // Proves two things: the connection is queued, and the state left by the earlier routes
        // does not already meet the condition. Without this the check after the delivery could
        // pass with no report at all.
        EXPECT_FALSE(route.arrived()) << "delivered at once";
        DialogTest::Deliver();
        EXPECT_TRUE(route.arrived());
    }
    // Nine reports have changed texts and selections, and none of them was taken for user input.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(MeasureSetting, LanguageChangeShowsAtTheNextOpeningAndFixedTextsStayEnglish)
{
    // Replaces the texts of the whole application while the dialog is still closed. The dialog has
    // to keep its English ones until it is opened.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    EXPECT_EQ(W<QLabel>("measSettingFile_label")->text(), "Meas Setting file");  // not before the opening
    // Title, labels, radios, tab and button are checked after one opening, so the refresh has to
    // cover both tabs and the footer and not only the visible page.
    Open();
    EXPECT_EQ(view->windowTitle(), QString::fromUtf8("測定設定"));
    EXPECT_EQ(W<QLabel>("measSettingFile_label")->text(), QString::fromUtf8("測定条件ファイル"));
    EXPECT_EQ(W<QLabel>("readInstSetting_label")->text(), QString::fromUtf8("測定器設定から読込"));
    EXPECT_EQ(W<QRadioButton>("intSync_radioButton")->text(), QString::fromUtf8("内部同期"));
    EXPECT_EQ(Tabs()->tabText(1), QString::fromUtf8("演算設定"));
    EXPECT_EQ(Apply()->text(), QString::fromUtf8("適用"));
    // These captions are the same in every language, so the refresh must not replace or empty
    // them.
    const std::pair<const char*, const char*> fixed[] = {
        {"scan_button", "Scan"},       {"acquireDark_button", "Acquire Dark"},
        {"registration_button", "Registration"}, {"delete_button", "Delete"}};
    for (const auto& [name, text] : fixed)
        EXPECT_EQ(W<QPushButton>(name)->text(), text) << name;
    // The object names do not follow the reading order: the odd ones belong to the Y, x, y row and
    // the others to the X, Y, Z row.
    const std::pair<const char*, const char*> letters[] = {{"label", "Y"},   {"label_3", "x"}, {"label_5", "y"},
                                                           {"label_2", "X"}, {"label_4", "Y"}, {"label_6", "Z"}};
    for (const auto& [name, text] : letters)
        EXPECT_EQ(W<QLabel>(name)->text(), text) << name;

    // Checks the way back, and also leaves the application in English for the tests that run after
    // this one in the same process.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    // The dialog is still open from before, so the texts are refreshed by the opening signal
    // itself and not by the dialog becoming visible.
    Open();
    EXPECT_EQ(W<QLabel>("measSettingFile_label")->text(), "Meas Setting file");
    EXPECT_EQ(view->windowTitle(), "Measure Setting");
}

} // namespace
