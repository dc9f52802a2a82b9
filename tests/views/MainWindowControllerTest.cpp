// The main window's controller on the real view, offscreen: the enable table of its four
// user-interface states, the transitions between them, every input handler and the round trips.
#include "common/widgets/CustomQDialog.h"
#include "views/support/MainWindowFixture.h"

#include "graphs/BitmapGenerator.h"
#include "graphs/ChromaGraph.h"
#include "graphs/GraphContextMenu.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TableContextMenu.h"
#include "graphs/TrendGraph.h"
#include "views/CustomQTableWidget.h"

#include <QAbstractButton>
#include <QEvent>
#include <QIntValidator>
#include <QItemSelectionModel>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <tuple>
#include <vector>

namespace {

using MainWindowTest::MainWindowFixture;
using State = MainWindowUiState;

// Log category that LogTexts filters on in the input tests; a sentence logged under another
// category would be missed there. Tests that want the log wholly silent check log.Lines() instead.
const QString UserAction = QStringLiteral("UserActionLog");

// Adds three helpers to the shared fixture: entering a user-interface state, finding a widget by
// object name and taking a snapshot of the enabled flags. The tests pass bare numbers for the
// states: 0 ready, 1 measuring, 2 disconnected, 3 blocked.
class MainWindowController : public MainWindowFixture {
protected:
    // Brings the window into a state the way the operations do.
    void EnterState(State state)
    {
        // Goes through the store's signals instead of calling SetUiState, so the controller's
        // connections are exercised as well. State 3 has no case of its own and falls to the
        // default branch, which means a number outside 0 to 3 would also send the message-box
        // signal and then fail the check below.
        switch (state) {
        case 0: Emit(&StoreSignals::broadcast_UpdateUiForDeviceConnected); break;
        case 1: Emit(&StoreSignals::broadcast_DisableUiForSingleMeasurement); break;
        case 2: Emit(&StoreSignals::broadcast_UpdateUiForDeviceDisconnected); break;
        default: Emit(&StoreSignals::broadcast_UpdateUiForShowingMsgBox); break;
        }
        // Proves that the signal has been delivered by the time the helper returns. A fatal
        // failure here leaves just this helper, not the calling test, so a caller carries on in
        // the wrong state unless it asks HasFatalFailure().
        ASSERT_EQ(controller->UiState(), state);
    }
    QWidget* Widget(const char* name) const
    {
        // Gives null both when no child has the name and when two or more share it, so a renamed
        // or duplicated widget makes the caller's null check fail instead of testing an arbitrary
        // match.
        const auto found = view->findChildren<QWidget*>(QString::fromLatin1(name));
        return found.size() == 1 ? found.front() : nullptr;
    }
    // Every enabled flag of the window's named widgets.
    std::map<QString, bool> EnabledFlags() const
    {
        // Keyed by object name, so two snapshots compare with a plain ==. The "m_" prefix leaves
        // out the unnamed and internal children that Qt widgets create for themselves. isEnabled()
        // is the effective flag: a widget counts as disabled when an ancestor is disabled.
        std::map<QString, bool> flags;
        for (const QWidget* w : view->findChildren<QWidget*>())
            if (w->objectName().startsWith(QLatin1String("m_")))
                flags[w->objectName()] = w->isEnabled();
        return flags;
    }
};

// ---- The enable table ---------------------------------------------------------------------------

enum class Extra { None, IntervalOnly, StandardCmfOnly };

// One row of expectations. The state column is the base value and extra can merely narrow it: both
// conditions are joined with &&, so a false column stays false whatever the mode or the CMF.
struct Enabled {
    const char* name;
    // Indexed directly by the state number, so the order of the four columns must match the
    // numbering used in EnterState.
    bool inState[4]; // ready, measuring, disconnected, blocked
    // IntervalOnly also asks for a measuring mode other than index 0, StandardCmfOnly for a CMF
    // value below 2.
    Extra extra;
};

// Expected flags by widget. Two rows worked through: m_editTimes in state 0 is enabled with mode 1
// but not with mode 0; m_btnLabDataTab in state 1 is enabled with CMF 1 but not with CMF 2. A
// widget added to the window needs a row here, since the test visits just the names in this table.
const Enabled kEnableTable[] = {
    {"m_btnXyzDataTab", {true, true, true, false}, Extra::None},
    {"m_btnLvxyDataTab", {true, true, true, false}, Extra::None},
    {"m_btnUvDataTab", {true, true, true, false}, Extra::None},
    {"m_btnTcpDuvDataTab", {true, true, true, false}, Extra::StandardCmfOnly},
    {"m_btnLdPeDataTab", {true, true, true, false}, Extra::StandardCmfOnly},
    {"m_btnLabDataTab", {true, true, true, false}, Extra::StandardCmfOnly},
    {"m_btnLargeCurrentData", {true, true, true, false}, Extra::None},
    {"m_btnColorWindow", {true, false, false, false}, Extra::None},
    {"m_btnSelectDevice", {true, false, true, false}, Extra::None},
    {"m_btnListTab", {true, true, true, false}, Extra::None},
    {"m_btnListSpectrumTab", {true, true, true, false}, Extra::None},
    {"m_btnListTrendGraphTab", {true, true, true, false}, Extra::None},
    {"m_btnMeasSetting", {true, false, false, false}, Extra::None},
    {"m_btnAppSetting", {true, false, false, false}, Extra::None},
    {"m_btnDeviceUtility", {true, false, false, false}, Extra::None},
    {"m_btnSaveToCsv", {true, false, true, false}, Extra::None},
    {"m_btnCopyToCb", {true, false, true, false}, Extra::None},
    {"m_btnClearList", {true, false, true, false}, Extra::None},
    {"m_btnMainMeasure", {true, false, false, false}, Extra::None},
    {"m_cmbMeasMode", {true, false, false, false}, Extra::None},
    {"m_lblTimes", {true, false, false, false}, Extra::IntervalOnly},
    {"m_editTimes", {true, false, false, false}, Extra::IntervalOnly},
    {"m_lblSec", {true, false, false, false}, Extra::IntervalOnly},
    {"m_editSec", {true, false, false, false}, Extra::IntervalOnly},
    {"m_lblAveTime", {true, false, false, false}, Extra::None},
    {"m_editAveTime", {true, false, false, false}, Extra::None},
    {"m_btnAbout", {true, false, true, false}, Extra::None},
    {"m_btnManual", {true, false, true, false}, Extra::None},
    {"m_chkMatrixConversion", {true, false, true, false}, Extra::None},
    {"m_chromaGraph", {true, false, true, false}, Extra::None},
    {"m_trendGraph", {true, false, true, false}, Extra::None},
    {"m_spectrumGraph", {true, false, true, false}, Extra::None},
    {"m_chkShowPeak", {true, true, true, false}, Extra::None},
    {"m_lblPeak", {true, true, true, false}, Extra::None},
    {"m_lblPeakValue", {true, true, true, false}, Extra::None},
    {"m_lblStatusRow1", {true, true, false, false}, Extra::None},
    {"m_lblStatusRow2", {true, true, false, false}, Extra::None},
    {"m_lblStatusRow3", {true, true, false, false}, Extra::None},
};
// Kept apart from the rows above because the list is measured by IsInteractive(), not by its
// enabled flag. Same index order as inState.
const bool kTableInteractive[4] = {true, false, true, false};

// Runs 4 CMF values times 2 modes times 4 states, 32 combinations, and compares all rows of the
// table in each one.
TEST_F(MainWindowController, EveryWidgetFollowsTheEnableTableInEveryState)
{
    // 0 and 1 fall below the limit of 2 used for StandardCmfOnly, 2 and 4 do not, so both outcomes
    // occur twice.
    for (const int cmf : {0, 1, 2, 4}) {
        Emit(&StoreSignals::broadcast_InitializeCMF, static_cast<App::CmfStandard>(cmf));
        for (const int mode : {0, 1}) {
            // Apart from the very first pass, the mode changes while the window is still in state
            // 3 from the previous round. State 0 must therefore work out the interval widgets from
            // the current mode on entry, not from what was enabled before the block.
            ui->m_cmbMeasMode->setCurrentIndex(mode);
            for (State state = 0; state < 4; ++state) {
                EnterState(state);
                for (const Enabled& e : kEnableTable) {
                    const QWidget* w = Widget(e.name);
                    // Fatal on purpose: w is dereferenced a few lines further down. The name in
                    // the message tells which row no longer matches the form.
                    ASSERT_NE(w, nullptr) << e.name;
                    bool expected = e.inState[state];
                    if (e.extra == Extra::IntervalOnly)
                        expected = expected && mode != 0;
                    if (e.extra == Extra::StandardCmfOnly)
                        expected = expected && cmf < 2;
                    EXPECT_EQ(w->isEnabled(), expected)
                        << e.name << " state " << state << " mode " << mode << " cmf " << cmf;
                }
                EXPECT_EQ(ui->m_tblMeasList->IsInteractive(), kTableInteractive[state]) << state;
                // The table itself stays enabled; only its interaction is switched.
                EXPECT_TRUE(ui->m_tblMeasList->isEnabled());
            }
        }
    }
}

// Calls SetUiState directly, without the store, to look at what a single call reports.
TEST_F(MainWindowController, EveryStateReportsTheMeasureButtonAndDimsOnlyWhenBlocked)
{
    // The overlay belongs to the window itself, and it must exist and be clear before any state is
    // set, otherwise the dimming checks in the loop would prove nothing.
    OverlayEffect* overlay = OverlayEffect::Of(&*view);
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->IsDimmed());
    // State 3 comes twice with 0 after the first, so the dimming has to appear, go away and appear
    // again.
    for (State state : {0, 1, 2, 3, 0, 3}) {
        Forget();
        controller->SetUiState(state);
        controller->SetUiState(state); // nothing changes, still reported
        const auto records = actions->Records();
        // Two calls, two records: the report must not be suppressed when the state is unchanged.
        // If it were sent on changes alone, this would count 1, or 0 where the window was already
        // in that state.
        ASSERT_EQ(records.size(), 2u) << state;
        for (const auto& r : records) {
            EXPECT_EQ(r.type, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_MEASURE_BUTTON_STATUS);
            // The payload says whether measuring can be started, which is true in state 0 alone
            // and agrees with the m_btnMainMeasure row of the enable table.
            EXPECT_EQ(r.payload.toBool(), state == 0) << state;
        }
        EXPECT_EQ(overlay->IsDimmed(), state == 3) << state;
    }
}

TEST_F(MainWindowController, OpenWindowsKeepTheirButtonsDisabled)
{
    // Keyboard focus is granted only in an active window, and the first part of this test depends
    // on focus.
    ShowActive();
    // ShowActive reports trouble through fatal assertions, which end the helper but not this test,
    // so the test has to stop itself.
    if (HasFatalFailure())
        return;
    EnterState(0);

    // The large current-data window: the button gives up the focus, and only it is disabled.
    ui->m_btnLargeCurrentData->setFocus();
    // Makes the later check meaningful: a button that had no focus to begin with would pass
    // hasFocus() == false for the wrong reason.
    ASSERT_TRUE(ui->m_btnLargeCurrentData->hasFocus());
    Emit(&StoreSignals::broadcast_OpenColorSelectData);
    EXPECT_TRUE(controller->IsColorSelectDataOpen());
    EXPECT_FALSE(ui->m_btnLargeCurrentData->hasFocus());
    EXPECT_FALSE(ui->m_btnLargeCurrentData->isEnabled());
    EXPECT_TRUE(ui->m_btnXyzDataTab->isEnabled());
    // Walks through the other states and back to 0. The table alone would enable this button in
    // states 1, 2 and 0, so the false in those states comes from the open window. Ending in state
    // 0 also lets the close signal below enable the button at once.
    for (State state : {1, 2, 3, 0}) {
        EnterState(state);
        EXPECT_FALSE(ui->m_btnLargeCurrentData->isEnabled()) << state;
    }
    Emit(&StoreSignals::broadcast_CloseColorSelectData);
    EXPECT_TRUE(ui->m_btnLargeCurrentData->isEnabled());

    // The colour window: disabled in every state while open; each close signal enables it in state 0.
    using Close = void (StoreSignals::*)();
    // Two signals close the colour window, one for each route. Both must clear the same open flag,
    // so the whole sequence is run for each.
    for (const Close close : {&StoreSignals::broadcast_CloseColorWindow, &StoreSignals::broadcast_CloseColorWindowSetting}) {
        Emit(&StoreSignals::broadcast_OpenColorWindow, QColor(Qt::red));
        EXPECT_TRUE(controller->IsColorWindowOpen());
        for (State state : {0, 1, 2, 3, 0}) {
            EnterState(state);
            EXPECT_FALSE(ui->m_btnColorWindow->isEnabled()) << state;
        }
        // Closing in state 1 separates the two conditions: the open flag is cleared, yet the
        // button stays disabled because its column for state 1 is false. It becomes enabled on the
        // next entry into state 0.
        EnterState(1);
        Emit(close);
        EXPECT_FALSE(controller->IsColorWindowOpen());
        EXPECT_FALSE(ui->m_btnColorWindow->isEnabled()); // not in state 1
        EnterState(0);
        EXPECT_TRUE(ui->m_btnColorWindow->isEnabled());
        // The same pair without leaving state 0: the close signal has to refresh the button by
        // itself, with no change of state to do it.
        Emit(&StoreSignals::broadcast_OpenColorWindow, QColor(Qt::red));
        Emit(close);
        EXPECT_TRUE(ui->m_btnColorWindow->isEnabled());
    }
    // The open-window slots touch no other widget and send nothing.
    Forget();
    // Compared after the open and close pair, when the button's own flag is back to its earlier
    // value, so any difference left over would belong to another widget.
    const auto before = EnabledFlags();
    Emit(&StoreSignals::broadcast_OpenColorSelectData);
    Emit(&StoreSignals::broadcast_CloseColorSelectData);
    EXPECT_EQ(EnabledFlags(), before);
    EXPECT_EQ(actions->Count(), 0u);
}

// ---- Transitions ---------------------------------------------------------------------------------

TEST_F(MainWindowController, StoreSignalsSetTheirStates)
{
    // Value-initialised payloads. Two of the signals need an argument, but the test looks at the
    // resulting state and not at the contents.
    const App::ApplicationSettingsModel appSettings{};
    const App::MeasureSettingModel measureSettings{};
    // The signals differ in their arguments, so each row holds a callable instead of a member
    // pointer. The lambdas capture by reference, so the store reference and both models must
    // outlive the loop.
    struct Case {
        const char* what;
        std::function<void()> send;
        State state;
        bool dialogShown;
    };
    MainApplication& s = Store();
    // The expected states assume a start in state 2. Hiding or closing something goes back to the
    // state before it, hence 2, whereas the Enable signals go to 0 even from disconnected.
    // dialogShown is true for the six signals that open a dialog; message boxes and the other
    // blocks lead to state 3 without setting it.
    const Case cases[] = {
        {"ShowDialog_DeviceSelection", [&] { emit s.broadcast_ShowDialog_DeviceSelection(); }, 3, true},
        {"OpenAbout", [&] { emit s.broadcast_OpenAbout(); }, 3, true},
        {"InitInstrumentUtility", [&] { emit s.broadcast_InitInstrumentUtility(); }, 3, true},
        {"OpenInstrumentUtility", [&] { emit s.broadcast_OpenInstrumentUtility(); }, 3, true},
        {"OpenApplicationSettings", [&] { emit s.broadcast_OpenApplicationSettings(appSettings); }, 3, true},
        {"OpenMeasureSetting", [&] { emit s.broadcast_OpenMeasureSetting(measureSettings); }, 3, true},
        {"HideDialog_DeviceSelection", [&] { emit s.broadcast_HideDialog_DeviceSelection(); }, 2, false},
        {"CloseAbout", [&] { emit s.broadcast_CloseAbout(); }, 2, false},
        {"HideDialog", [&] { emit s.broadcast_HideDialog(); }, 2, false},
        {"CloseInstrumentUtility", [&] { emit s.broadcast_CloseInstrumentUtility(); }, 2, false},
        {"CloseApplicationSettings", [&] { emit s.broadcast_CloseApplicationSettings(); }, 2, false},
        {"CloseMeasureSetting", [&] { emit s.broadcast_CloseMeasureSetting(); }, 2, false},
        {"UpdateUiForShowingMsgBox", [&] { emit s.broadcast_UpdateUiForShowingMsgBox(); }, 3, false},
        {"UpdateUiForHidingMsgBox", [&] { emit s.broadcast_UpdateUiForHidingMsgBox(); }, 2, false},
        {"DisableUiForSingleMeasurement", [&] { emit s.broadcast_DisableUiForSingleMeasurement(); }, 1, false},
        {"DisableUiForIntervalMeasurement", [&] { emit s.broadcast_DisableUiForIntervalMeasurement(); }, 1, false},
        {"EnableUiForSingleMeasurement", [&] { emit s.broadcast_EnableUiForSingleMeasurement(); }, 0, false},
        {"EnableUiForIntervalMeasurement", [&] { emit s.broadcast_EnableUiForIntervalMeasurement(); }, 0, false},
        {"DisableUiForSaveDialog", [&] { emit s.broadcast_DisableUiForSaveDialog(); }, 3, false},
        {"DisableUiForCopying", [&] { emit s.broadcast_DisableUiForCopying(); }, 3, false},
        {"DisableUiForSaving", [&] { emit s.broadcast_DisableUiForSaving(); }, 3, false},
        {"DisableUiForCellDataCollate", [&] { emit s.broadcast_DisableUiForCellDataCollate(); }, 3, false},
        {"DisableUiForClearData", [&] { emit s.broadcast_DisableUiForClearData(); }, 3, false},
        {"EnableUiForSaveDialog", [&] { emit s.broadcast_EnableUiForSaveDialog(); }, 0, false},
        {"EnableUiForCopying", [&] { emit s.broadcast_EnableUiForCopying(); }, 0, false},
        {"EnableUiForSaving", [&] { emit s.broadcast_EnableUiForSaving(); }, 0, false},
        {"EnableUiForCellDataCollate", [&] { emit s.broadcast_EnableUiForCellDataCollate(); }, 0, false},
        {"EnableUiForClearData", [&] { emit s.broadcast_EnableUiForClearData(); }, 0, false},
        {"UpdateUiForDeviceConnecting", [&] { emit s.broadcast_UpdateUiForDeviceConnecting(); }, 3, false},
        {"UpdateUiForDeviceDisconnecting", [&] { emit s.broadcast_UpdateUiForDeviceDisconnecting(); }, 3, false},
        {"UpdateUiForDeviceConnected", [&] { emit s.broadcast_UpdateUiForDeviceConnected(); }, 0, false},
        {"ShowMainWindow", [&] { emit s.broadcast_ShowMainWindow(); }, 3, false},
    };
    for (const Case& c : cases) {
        // From disconnected, with no dialog and no connection change under way.
        Emit(&StoreSignals::broadcast_HideDialog);
        // Must follow HideDialog: hiding returns to the last state, which can be 0 or 1 after the
        // previous row, so disconnected has to be set afterwards. Entering it also ends a
        // connection change begun by the Connecting and Disconnecting rows.
        EnterState(2);
        c.send();
        // The row emits the raw signal, without the delivery that Emit brings. The controller is
        // connected through the event queue, so nothing may have changed until Deliver() runs.
        EXPECT_EQ(controller->UiState(), 2) << c.what << ": queued";
        Deliver();
        EXPECT_EQ(controller->UiState(), c.state) << c.what;
        // LastUiState remembers the latest state that was not 3. After a block it is still the 2
        // from the start; after DisableUiForSingleMeasurement it is 1, the same as the state
        // itself.
        EXPECT_EQ(controller->LastUiState(), c.state == 3 ? 2 : c.state) << c.what;
        EXPECT_EQ(controller->IsDialogShown(), c.dialogShown) << c.what;
    }
}

// Three things can hold the window in state 3: an open dialog, a connection change and a plain
// block. The test runs sequences of them and checks both the final state and the remembered one
// that a release goes back to.
TEST_F(MainWindowController, DialogsMessageBoxesAndConnectionsNest)
{
    using Step = void (StoreSignals::*)();
    // Short names for the signals so that the sequences below read as sentences. All of them take
    // no argument, which is what lets one member pointer type hold them.
    const Step connected = &StoreSignals::broadcast_UpdateUiForDeviceConnected;
    const Step disconnected = &StoreSignals::broadcast_UpdateUiForDeviceDisconnected;
    const Step connecting = &StoreSignals::broadcast_UpdateUiForDeviceConnecting;
    const Step disconnecting = &StoreSignals::broadcast_UpdateUiForDeviceDisconnecting;
    const Step boxShown = &StoreSignals::broadcast_UpdateUiForShowingMsgBox;
    const Step boxHidden = &StoreSignals::broadcast_UpdateUiForHidingMsgBox;
    const Step dialogShown = &StoreSignals::broadcast_OpenAbout;
    const Step dialogHidden = &StoreSignals::broadcast_CloseAbout;
    const Step measuring = &StoreSignals::broadcast_DisableUiForSingleMeasurement;
    const Step clearDone = &StoreSignals::broadcast_EnableUiForClearData;
    const Step blocked = &StoreSignals::broadcast_DisableUiForCopying;
    struct Case {
        const char* what;
        std::vector<Step> steps;
        State state;
        State last;
    };
    // Two sequences traced. Connected gives 0, measuring 1, the first block 3 with 1 remembered;
    // the second block must not store 3 over that 1, so the release returns to 1. Connected,
    // dialog and box give 3 with 0 remembered; hiding the box leaves 3 because the dialog is still
    // open, and closing the dialog brings 0. In the other order a visible box does not hold the
    // window: closing the dialog returns to 2.
    const Case cases[] = {
        {"a box closing while a dialog is open", {connected, dialogShown, boxShown, boxHidden}, 3, 0},
        {"then the dialog closes", {connected, dialogShown, boxShown, boxHidden, dialogHidden}, 0, 0},
        {"the dialog closing while a box shows", {disconnected, boxShown, dialogShown, dialogHidden}, 2, 2},
        {"a box closing while connecting", {disconnected, connecting, boxShown, boxHidden}, 3, 2},
        {"then connected", {disconnected, connecting, boxShown, boxHidden, connected}, 0, 0},
        {"then disconnected", {disconnected, connecting, boxShown, boxHidden, disconnected}, 2, 2},
        {"a box closing while disconnecting", {connected, disconnecting, boxShown, boxHidden}, 3, 0},
        {"a box closing after the connection", {disconnected, connecting, connected, boxShown, boxHidden}, 0, 0},
        {"two blocks keep the state before them", {connected, measuring, blocked, blocked}, 3, 1},
        {"and return to it", {connected, measuring, blocked, blocked, dialogHidden}, 1, 1},
        {"clearing done while a dialog is open", {connected, dialogShown, blocked, clearDone}, 3, 0},
        {"clearing done", {disconnected, blocked, clearDone}, 0, 0},
    };
    for (const Case& c : cases) {
        // A fresh controller for each sequence, so that no open dialog, pending connection or
        // remembered state carries over. The old one is released first; otherwise both would be
        // connected to the same view and store while the new one is built.
        controller.reset();
        controller = std::make_shared<MainWindowViewController>(view, objects.store, actions, nullptr);
        for (const Step step : c.steps)
            Emit(step);
        EXPECT_EQ(controller->UiState(), c.state) << c.what;
        EXPECT_EQ(controller->LastUiState(), c.last) << c.what;
    }
}

TEST_F(MainWindowController, ShowingTheWindowAndTheConnectionShowTheStatusRows)
{
    // Set to true beforehand so that the false two lines below can only come from the controller's
    // constructor.
    QApplication::setQuitOnLastWindowClosed(true);
    controller = std::make_shared<MainWindowViewController>(view, objects.store, actions, nullptr);
    EXPECT_FALSE(QApplication::quitOnLastWindowClosed());
    Emit(&StoreSignals::broadcast_ShowMainWindow);
    EXPECT_TRUE(view->isVisible());
    // Once the main window is visible, closing the last window may end the application again.
    // Before that, a dialog closing with no main window on screen would have ended it.
    EXPECT_TRUE(QApplication::quitOnLastWindowClosed());
    // Showing the window does not make it usable: it stays blocked until a connection result
    // arrives, here the connected signal below.
    EXPECT_EQ(controller->UiState(), 3);
    // The rows are hidden, not just disabled, while there is no device. This goes beyond the
    // enable table, which gives their enabled flag alone.
    const std::vector<QWidget*> rows{ui->m_lblStatusRow1, ui->m_lblStatusRow2, ui->m_lblStatusRow3};
    for (QWidget* row : rows)
        EXPECT_TRUE(row->isHidden());
    Emit(&StoreSignals::broadcast_UpdateUiForDeviceConnected);
    for (QWidget* row : rows)
        EXPECT_FALSE(row->isHidden());
    Emit(&StoreSignals::broadcast_UpdateUiForDeviceDisconnected);
    for (QWidget* row : rows)
        EXPECT_TRUE(row->isHidden());
    // The flag belongs to the whole application and not to this window, so it is set to false for
    // whatever runs afterwards in the same process.
    QApplication::setQuitOnLastWindowClosed(false);
}

// The list area is a matter of layout, so changing it must leave the state, the enabled flags and
// the recorded actions alone.
TEST_F(MainWindowController, ListAreaSlotsSwitchOnlyVisibility)
{
    // State 1 is a useful start because many flags are false there: a slot that enabled its graph
    // while showing it would differ from the snapshot.
    EnterState(1);
    Forget();
    const auto enabled = EnabledFlags();
    struct Case {
        void (StoreSignals::*signal)();
        bool spectrum, trend;
    };
    // Two groups of signals lead to the same three layouts. The order gives each row a different
    // layout from the row before, so a slot that did nothing would be noticed from the second row
    // on.
    const Case cases[] = {
        {&StoreSignals::broadcast_SelectedListTab, false, false},
        {&StoreSignals::broadcast_SelectedListTrendTab, false, true},
        {&StoreSignals::broadcast_SelectedListSpectrumTab, true, false},
        {&StoreSignals::broadcast_ShowListTrend, false, true},
        {&StoreSignals::broadcast_ShowListOnly, false, false},
        {&StoreSignals::broadcast_ShowListSpectrum, true, false},
    };
    for (const Case& c : cases) {
        Emit(c.signal);
        EXPECT_FALSE(ui->m_tblMeasList->isHidden());
        // isHidden() reads the widget's own hide flag, so the check works whether or not the
        // window is on screen. The spectrum is switched through its group, the trend graph
        // directly.
        EXPECT_EQ(!ui->m_spectrumGraphGroup->isHidden(), c.spectrum);
        EXPECT_EQ(!ui->m_trendGraph->isHidden(), c.trend);
        EXPECT_EQ(EnabledFlags(), enabled);
        EXPECT_EQ(controller->UiState(), 1);
    }
    EXPECT_EQ(actions->Count(), 0u);
}

// ---- Input ---------------------------------------------------------------------------------------

TEST_F(MainWindowController, EachButtonAndKeyLogsItsSentenceAndSendsItsAction)
{
    struct Case {
        const char* source; // a button's object name, or "Esc" / "Copy"
        const char* sentence;
        ActionType type;
    };
    // The sentences are written out because they don't follow the object names:
    // m_btnLargeCurrentData logs "LargeCurrentDataTab" and m_btnListTrendGraphTab logs
    // "ListTrendTab". The log is compared word for word.
    const Case cases[] = {
        {"m_btnXyzDataTab", "MainWindow user pressed XyzDataTab", ActionType::USER_MAIN_WINDOW_PRESSED_X_Y_Z_BUTTON},
        {"m_btnLvxyDataTab", "MainWindow user pressed LvxyDataTab", ActionType::USER_MAIN_WINDOW_PRESSED_LV_SX_SY_BUTTON},
        {"m_btnUvDataTab", "MainWindow user pressed UvDataTab", ActionType::USER_MAIN_WINDOW_PRESSED_LV_UD_VD_BUTTON},
        {"m_btnTcpDuvDataTab", "MainWindow user pressed TcpDuvDataTab", ActionType::USER_MAIN_WINDOW_PRESSED_TCP_DUV_BUTTON},
        {"m_btnLdPeDataTab", "MainWindow user pressed LdPeDataTab", ActionType::USER_MAIN_WINDOW_PRESSED_LD_PE_BUTTON},
        {"m_btnLabDataTab", "MainWindow user pressed LabDataTab", ActionType::USER_MAIN_WINDOW_PRESSED_LAB_STAR_BUTTON},
        {"m_btnLargeCurrentData", "MainWindow user pressed LargeCurrentDataTab",
         ActionType::USER_MAIN_WINDOW_PRESSED_LARGE_CURRENT_DATA_BUTTON},
        {"m_btnListTab", "MainWindow user pressed ListTab", ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TAB},
        {"m_btnListSpectrumTab", "MainWindow user pressed ListSpectrumTab",
         ActionType::USER_MAIN_WINDOW_PRESSED_LIST_SPECTRUM_TAB},
        {"m_btnListTrendGraphTab", "MainWindow user pressed ListTrendTab", ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TREND_TAB},
        {"m_btnSelectDevice", "MainWindow user pressed SelectDevice button",
         ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON},
        {"m_btnMainMeasure", "MainWindow user pressed MainMeasure button", ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON},
        {"m_btnClearList", "MainWindow user pressed Clear button", ActionType::USER_MAIN_WINDOW_PRESSED_CLEAR_BUTTON},
        {"m_btnMeasSetting", "MainWindow user pressed MeasSetting button",
         ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_SETTING_BUTTON},
        {"m_btnAppSetting", "MainWindow user pressed AppSetting button",
         ActionType::USER_MAIN_WINDOW_PRESSED_APPLICATION_SETTINGS_BUTTON},
        {"m_btnDeviceUtility", "MainWindow user pressed DeviceUtility button",
         ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_UTILITY_BUTTON},
        {"m_btnColorWindow", "MainWindow user pressed Color Window button",
         ActionType::USER_MAIN_WINDOW_PRESSED_COLOR_WINDOW_BUTTON},
        {"m_btnManual", "MainWindow user pressed Manual button", ActionType::USER_MAIN_WINDOW_PRESSED_MANUAL_BUTTON},
        {"m_btnAbout", "MainWindow user pressed About button", ActionType::USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON},
        {"m_btnCopyToCb", "MainWindow user pressed CopyToCb button",
         ActionType::USER_MAIN_WINDOW_PRESSED_COPY_TO_CLIPBOARD_BUTTON},
        {"m_btnSaveToCsv", "MainWindow user pressed SaveToCsv button", ActionType::USER_MAIN_WINDOW_PRESSED_SAVE_TO_CSV_BUTTON},
        {"Esc", "MainWindow user pressed Esc key", ActionType::USER_MAIN_WINDOW_PRESSED_ESC_KEY},
        {"Copy", "MainWindow user pressed Copy key combo", ActionType::USER_MAIN_WINDOW_PRESSED_COPY_KEY_COMBO},
    };
    // State 0 is the one state in which all buttons of the list can be enabled at once; measuring
    // and disconnected each disable some of them.
    EnterState(0);
    for (const Case& c : cases) {
        Forget();
        const std::string source = c.source;
        if (source == "Esc") {
            // The keys go to the window itself and not to a child, so this covers the window's own
            // key handling.
            QTest::keyClick(view.get(), Qt::Key_Escape);
        } else if (source == "Copy") {
            QTest::keyClick(view.get(), Qt::Key_C, Qt::ControlModifier);
        } else {
            auto* button = qobject_cast<QAbstractButton*>(Widget(c.source));
            ASSERT_NE(button, nullptr) << c.source;
            // click() does nothing on a disabled button, which would show up below as a missing
            // record. This check names the real cause.
            ASSERT_TRUE(button->isEnabled()) << c.source;
            button->click();
        }
        const auto records = actions->Records();
        // Exactly one action, so a handler connected twice fails here as well as one not connected
        // at all.
        ASSERT_EQ(records.size(), 1u) << c.source;
        EXPECT_EQ(records[0].type, c.type) << c.source;
        // An invalid QVariant means that the action was sent without a payload.
        EXPECT_FALSE(records[0].payload.isValid()) << c.source;
        EXPECT_EQ(LogTexts(UserAction), QStringList{QString::fromLatin1(c.sentence)}) << c.source;
    }
}

// Notes how many actions had been sent when the widget's enabled flag changed.
class EnabledChangeProbe : public QObject {
public:
    // Keeps a reference to the recorder, which must outlive the probe. The filter needs no
    // removal: Qt drops it when the probe is destroyed.
    EnabledChangeProbe(QWidget* widget, const RecordingActionCreator& actions) : actions(actions)
    {
        widget->installEventFilter(this);
    }
    // One entry per change of the flag, so its size tells how often the flag changed and its
    // values tell when.
    std::vector<std::size_t> countsAtChange;

protected:
    // Qt sends EnabledChange from within setEnabled() when the effective flag changes, so the
    // count is taken at that moment and not after the handler has finished. Returning false lets
    // the widget handle the event as usual.
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::EnabledChange)
            countsAtChange.push_back(actions.Count());
        return false;
    }

private:
    const RecordingActionCreator& actions;
};

TEST_F(MainWindowController, ModeBoxLogsThenSwitchesTheIntervalWidgetsThenSendsTheConditions)
{
    EnterState(0);
    // Two different values, so that swapped fields in the sent conditions would be noticed.
    ui->m_editTimes->SetValue(20);
    ui->m_editSec->SetValue(5);
    const std::vector<QWidget*> intervalWidgets{ui->m_editTimes, ui->m_editSec, ui->m_lblTimes, ui->m_lblSec};
    for (QWidget* w : intervalWidgets)
        ASSERT_FALSE(w->isEnabled());

    // The box starts at index 0, as the disabled interval widgets above confirm, so 1 and then 0
    // are both real changes. Setting the current index again would raise no change signal.
    for (const int index : {1, 0}) {
        Forget();
        // Created inside the loop so that each pass starts with an empty list.
        EnabledChangeProbe probe(ui->m_editSec, *actions);
        ui->m_cmbMeasMode->setCurrentIndex(index);
        EXPECT_EQ(LogTexts(UserAction),
                  QStringList{QStringLiteral("MainWindow user changed measMode comboBox index:%1").arg(index)});
        for (QWidget* w : intervalWidgets)
            EXPECT_EQ(w->isEnabled(), index != 0) << w->objectName().toStdString();
        // One element with the value 0: the flag changed once, when no action had been sent yet.
        // Sending the conditions first would give 1, and switching the widget twice would give two
        // elements.
        EXPECT_EQ(probe.countsAtChange, std::vector<std::size_t>{0u}) << "enabled before the conditions went";
        const auto records = actions->Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].type, ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION);
        // Both numbers are sent even with index 0, when the edits are disabled. The receiver tells
        // the two modes apart by isEnabled alone.
        const auto sent = records[0].payload.value<App::IntervalMeasConditions>();
        EXPECT_EQ(sent.isEnabled, index != 0);
        EXPECT_EQ(sent.measurementTimes, 20);
        EXPECT_EQ(sent.intervalSec, 5);
    }
    // Times and seconds keep their texts.
    EXPECT_EQ(ui->m_editTimes->text(), "20");
    // Switching the mode back must not reset what was typed, so the user finds the same numbers
    // when interval measuring is chosen again.
    EXPECT_EQ(ui->m_editSec->text(), "5");
}

TEST_F(MainWindowController, EditsAndTheMatrixBoxSendTheirValues)
{
    EnterState(0);
    // Makes isEnabled true in the interval conditions sent below and enables the edits for times
    // and seconds.
    ui->m_cmbMeasMode->setCurrentIndex(1);
    struct Case {
        QLineEdit* edit;
        const char* text;
        ActionType type;
        int value; // the averaging count, or the edit's field of the interval conditions
    };
    // Text that is no number, empty or "x", is sent as 0. For the averaging count and the times
    // this lies below the validator's lower limit of 1, so receivers have to expect it. The upper
    // limits 40000 and 9999 pass unchanged.
    const Case cases[] = {
        {ui->m_editAveTime, "68", ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES, 68},
        {ui->m_editAveTime, "", ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES, 0},
        {ui->m_editAveTime, "x", ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES, 0},
        {ui->m_editTimes, "40000", ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION, 40000},
        {ui->m_editTimes, "", ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION, 0},
        {ui->m_editSec, "9999", ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION, 9999},
        {ui->m_editSec, "", ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION, 0},
    };
    for (const Case& c : cases) {
        Forget();
        c.edit->setText(QString::fromLatin1(c.text));
        // Emitted by hand because setText() does not raise it, and setText() also bypasses the
        // validator, which is how "x" gets in. The single record below shows that setting the text
        // alone sends nothing.
        emit c.edit->editingFinished();
        const auto records = actions->Records();
        ASSERT_EQ(records.size(), 1u) << c.text;
        EXPECT_EQ(records[0].type, c.type);
        if (c.type == ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES) {
            EXPECT_EQ(records[0].payload.toInt(), c.value) << c.text;
        } else {
            const auto sent = records[0].payload.value<App::IntervalMeasConditions>();
            EXPECT_TRUE(sent.isEnabled);
            // Both interval edits send the same action with the full set of conditions, so the
            // check picks the field that belongs to the edited widget.
            EXPECT_EQ(c.edit == ui->m_editTimes ? sent.measurementTimes : sent.intervalSec, c.value) << c.text;
        }
        // Unlike the buttons and the mode box, the edits leave no user-action sentence in the log.
        EXPECT_TRUE(LogTexts(UserAction).isEmpty());
    }
    // The edits got their ranges.
    for (const auto& [edit, bottom, top] : {std::tuple{ui->m_editAveTime, 1, 100}, std::tuple{ui->m_editTimes, 1, 40000},
                                            std::tuple{ui->m_editSec, 0, 9999}}) {
        // The cast gives null both for a missing validator and for one of another kind, so it must
        // be checked before the limits are read.
        const auto* validator = qobject_cast<const QIntValidator*>(edit->validator());
        ASSERT_NE(validator, nullptr);
        EXPECT_EQ(validator->bottom(), bottom);
        EXPECT_EQ(validator->top(), top);
    }

    // The box starts unchecked: the first click sends true, the second false. The payload is the
    // state after the click.
    for (const bool checked : {true, false}) {
        Forget();
        ui->m_chkMatrixConversion->click();
        const auto records = actions->Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].type, ActionType::USER_MAIN_WINDOW_CHANGED_MATRIX_CONVERSION);
        EXPECT_EQ(records[0].payload.toBool(), checked);
    }
    // The show-peak box is local.
    Forget();
    ui->m_chkShowPeak->click();
    EXPECT_EQ(actions->Count(), 0u);
}

// Emits the menu's signals directly, so no popup has to be opened. What is tested is the link from
// the menu to the actions, with their order, the absence of payloads and an empty log.
TEST_F(MainWindowController, TableMenuSendsItsFiveActions)
{
    TableContextMenu* menu = ui->m_tblMeasList->ContextMenu();
    ASSERT_NE(menu, nullptr);
    Forget();
    emit menu->broadcast_ToClipboardClicked();
    emit menu->broadcast_ToCsvClicked();
    emit menu->broadcast_TitleToClipboardClicked();
    emit menu->broadcast_TitleToCsvClicked();
    emit menu->broadcast_LineClearClicked();
    EXPECT_EQ(actions->Types(), (std::vector<ActionType>{
                                    ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_CELLS_SELECTED_COPY_TO_CLIPBOARD,
                                    ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_CELLS_SELECTED_SAVE_TO_CSV,
                                    ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_HEADER_SELECTED_COPY_TO_CLIPBOARD,
                                    ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_HEADER_SELECTED_SAVE_TO_CSV,
                                    ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_ROW_SELECTED_LINE_CLEAR}));
    for (const auto& r : actions->Records())
        EXPECT_FALSE(r.payload.isValid());
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(MainWindowController, GraphCopiesCarryTheColourAndSavesARenderedImage)
{
    // menu and generator come from the same graph widget, the second seen through its
    // BitmapGenerator base, which lets one loop cover all three graphs.
    struct Case {
        const char* graph;
        GraphContextMenu* menu;
        BitmapGenerator* generator;
        ActionType copy;
        ActionType save;
    };
    const Case cases[] = {
        {"chromaticity", ui->m_chromaGraph->ContextMenu(), ui->m_chromaGraph,
         ActionType::USER_MAIN_WINDOW_CHROMA_GRAPH_SELECTED_COPY_TO_CLIPBOARD,
         ActionType::USER_MAIN_WINDOW_CHROMA_GRAPH_SELECTED_SAVE_TO_FILE},
        {"spectrum", ui->m_spectrumGraph->ContextMenu(), ui->m_spectrumGraph,
         ActionType::USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_COPY_TO_CLIPBOARD,
         ActionType::USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_SAVE_TO_FILE},
        {"trend", ui->m_trendGraph->ContextMenu(), ui->m_trendGraph,
         ActionType::USER_MAIN_WINDOW_TREND_GRAPH_SELECTED_COPY_TO_CLIPBOARD,
         ActionType::USER_MAIN_WINDOW_TREND_GRAPH_SELECTED_SAVE_TO_FILE},
    };
    for (const Case& c : cases) {
        ASSERT_NE(c.menu, nullptr) << c.graph;
        // Two different backgrounds show that the requested colour is passed on. With a single
        // colour, a fixed one in the handler could go unnoticed.
        for (const QColor color : {QColor(Qt::black), QColor(Qt::white)}) {
            Forget();
            emit c.menu->broadcast_UserRequestCopyGraphPixmapToClipboardWithBgColor(color);
            emit c.menu->broadcast_UserRequestSaveGraphPixmapToFileWithBgColor(color);
            const auto records = actions->Records();
            ASSERT_EQ(records.size(), 2u) << c.graph;
            EXPECT_EQ(records[0].type, c.copy) << c.graph;
            // Copying sends just the colour, so the image has to be made later by whoever handles
            // the action. Saving, checked next, sends the finished image.
            EXPECT_EQ(records[0].payload.value<QColor>(), color) << c.graph;
            EXPECT_EQ(records[1].type, c.save) << c.graph;
            const QImage saved = records[1].payload.value<QImage>();
            // Checked before the comparison because two null images are equal, so a failed
            // rendering on both sides would pass.
            EXPECT_FALSE(saved.isNull()) << c.graph;
            // Renders the graph a second time with the same colour and compares the pixels. This
            // relies on the graph's contents and size not changing in between.
            EXPECT_EQ(saved, c.generator->RenderToPixmap(color)) << c.graph;
            EXPECT_TRUE(log.Lines().empty()) << c.graph;
        }
    }
}

// ---- Closing -------------------------------------------------------------------------------------

TEST_F(MainWindowController, CloseActsOnlyWhenReadyOrDisconnected)
{
    // Distinct values in the interval widgets, set once before the loop. They stay in place while
    // the states disable the widgets, so state 2 has to send them too.
    ui->m_cmbMeasMode->setCurrentIndex(1);
    ui->m_editTimes->SetValue(12);
    ui->m_editSec->SetValue(3);
    for (State state = 0; state < 4; ++state) {
        EnterState(state);
        Forget();
        // False in all four states: the window refuses the close event and stays open. In states 0
        // and 2 it asks through an action instead.
        EXPECT_FALSE(view->close());
        if (state == 1 || state == 3) {
            EXPECT_EQ(actions->Count(), 0u) << state;
            continue;
        }
        const auto records = actions->Records();
        // The conditions go before the close action, so they have been handed over when the
        // closing is handled. The reverse order would risk losing the last input.
        ASSERT_EQ(records.size(), 2u) << state;
        EXPECT_EQ(records[0].type, ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION);
        const auto sent = records[0].payload.value<App::IntervalMeasConditions>();
        EXPECT_TRUE(sent.isEnabled);
        EXPECT_EQ(sent.measurementTimes, 12);
        EXPECT_EQ(sent.intervalSec, 3);
        EXPECT_EQ(records[1].type, ActionType::USER_MAIN_WINDOW_PRESSED_CLOSE_BUTTON);
        EXPECT_FALSE(records[1].payload.isValid());
        EXPECT_TRUE(log.Lines().empty()) << state;
    }
}

TEST_F(MainWindowController, CloseSendsAFreshlyTypedCountFirst)
{
    ShowActive();
    if (HasFatalFailure())
        return;
    EnterState(0);
    ui->m_cmbMeasMode->setCurrentIndex(1);
    ui->m_editTimes->SetValue(10);
    ui->m_editTimes->setFocus();
    ASSERT_TRUE(ui->m_editTimes->hasFocus());
    // The typed digits replace the old 10; without the selection they would be added to it.
    ui->m_editTimes->selectAll();
    QTest::keyClicks(ui->m_editTimes, "25");
    // After the typing, so that the records below come from close() alone.
    Forget();
    EXPECT_FALSE(view->close());
    EXPECT_FALSE(ui->m_editTimes->hasFocus());
    // The conditions appear twice: once because the edit loses the focus and finishes its editing,
    // once from the close handling itself. Both come before the close action, and both carry the
    // typed 25, not the earlier 10.
    EXPECT_EQ(actions->Types(), (std::vector<ActionType>{ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION,
                                                         ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION,
                                                         ActionType::USER_MAIN_WINDOW_PRESSED_CLOSE_BUTTON}));
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(actions->Records()[static_cast<std::size_t>(i)].payload.value<App::IntervalMeasConditions>().measurementTimes,
                  25);
}

TEST_F(MainWindowController, CloseSendsAnEmptyCountAsZero)
{
    // Disconnected is the other state in which closing is acted on. The mode box is left at index
    // 0, hence isEnabled is false below.
    EnterState(2);
    // An empty edit must neither stop the closing nor hold back the seconds: the conditions go out
    // with 0 times and 7 seconds.
    ui->m_editTimes->setText(QString());
    ui->m_editSec->setText(QStringLiteral("7"));
    Forget();
    EXPECT_FALSE(view->close());
    const auto records = actions->Records();
    ASSERT_EQ(records.size(), 2u);
    const auto sent = records[0].payload.value<App::IntervalMeasConditions>();
    EXPECT_FALSE(sent.isEnabled);
    EXPECT_EQ(sent.measurementTimes, 0);
    EXPECT_EQ(sent.intervalSec, 7);
    EXPECT_EQ(records[1].type, ActionType::USER_MAIN_WINDOW_PRESSED_CLOSE_BUTTON);
}

// ---- USB devices and round trips -----------------------------------------------------------------

TEST_F(MainWindowController, DeviceArrivalAndRemovalArriveAfterTheNotification)
{
    // Two events in a row before any delivery, so the order of arrival is tested too: insertion
    // first, then removal.
    usb->Feed("add", "/sys/devices/pci0000:00/usb1/1-4");
    usb->Feed("remove", "/sys/devices/pci0000:00/usb1/1-4");
    EXPECT_EQ(actions->Count(), 0u); // queued behind the notification
    Deliver();
    const auto records = actions->Records();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].type, ActionType::USER_USB_PORT_INSERTED_INSTRUMENT);
    EXPECT_EQ(records[1].type, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT);
    // The device path arrives in capitals: "/sys/devices/..." was fed in and "/SYS/DEVICES/..." is
    // expected. Code that compares this text must allow for that.
    for (const auto& r : records)
        EXPECT_EQ(r.payload.value<App::USBDeviceAddRemovePayload>().deviceInfo, "/SYS/DEVICES/PCI0000:00/USB1/1-4");
}

TEST_F(MainWindowController, EscClearsTheSelectionAndCopyWithoutSelectionAsksNothing)
{
    CustomQTableWidget* table = ui->m_tblMeasList;
    // A small table of 3 columns and 2 rows; with no rows, selectAll() would have nothing to
    // select and the Esc check would pass without testing anything.
    table->setColumnCount(3);
    table->setRowCount(2);
    table->selectAll();
    ASSERT_TRUE(table->selectionModel()->hasSelection());
    Forget();
    Emit(&StoreSignals::broadcast_EscKeyPressed);
    EXPECT_FALSE(table->selectionModel()->hasSelection());
    Forget(); // the emptied selection refreshes the current data

    // Two separate reasons for having nothing to copy: rows without a selection here, no rows at
    // all below. Neither may send an action.
    Emit(&StoreSignals::broadcast_CopyKeyComboPressed); // rows, nothing selected
    table->setRowCount(0);
    Emit(&StoreSignals::broadcast_CopyKeyComboPressed); // no rows
    EXPECT_EQ(actions->Count(), 0u);
}

} // namespace
