// The Meas Setting and Calc Setting tabs of the Measure Setting dialog: every input as one action
// (and its log line), and what the store's reports make of the widgets. Numbers are checked in the
// locale the test runs in (LUMIVO_EXPECT_DECIMAL names its decimal point).
#include "app/ActionType.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/widgets/CustomInputWidgets.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RecordingActionCreator.h"
#include "ui_MeasureSettingView.h"
#include "views/AppMeasSettingTabController.h"
#include "views/CalcSettingTabController.h"
#include "views/InstrumentUtilityTabData.h"
#include "views/MeasureSettingView.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace TabData;
using App::DarklessMode;
using App::SyncMode;
using App::WhitePointType;

// As an instrument that offers everything, with dark modes and pre-measurement; FAST allows only
// STANDARD DARK.
App::MeasureSupportedSettings Supported()
{
    // Starts from MeasSettings() and replaces the maps and the flag that these tests select in or
    // count. Whatever is not assigned here, such as the sync modes or the angles, keeps the value
    // it has there.
    App::MeasureSupportedSettings s = MeasSettings();
    // Each entry pairs an index with the text of the row. The order matters to the input test: one
    // Down from INTELLIGENT DARK, the mode of Conditions(), has to land on INTELLIGENT DARK +
    // AUTO.
    s.darklessModes = {{DarklessMode::StandardDark, {0, "STANDARD DARK"}},
                       {DarklessMode::IntelligentDark, {1, "INTELLIGENT DARK"}},
                       {DarklessMode::IntelligentDarkAuto, {2, "INTELLIGENT DARK + AUTO"}}};
    // Speed modes other than FAST get no entry on purpose, because a missing list means "leave the
    // rows alone" and not "hide everything".
    s.darklessModesBySpeedMode = {{SpeedMode::Fast, {DarklessMode::StandardDark}}};
    s.isPreMeasurementSupported = true;
    // USER comes last, so one Down from CIE1964, the CMF that Calc() selects, reaches it.
    s.cmfs = {{App::CmfStandard::Cie1931_2, {0, "CIE1931 (2°)"}},
              {App::CmfStandard::Cie1964_10, {1, "CIE1964 (10°)"}},
              {App::CmfStandard::User, {4, "USER"}}};
    // Same types in the same order as the white-point list of Calc(). One Up from USER gives D65
    // (10°), which the input test expects.
    s.whitePoints = {{WhitePointType::EqualEnergy, "Y=100.00,x=0.3333,y=0.3333"},
                     {WhitePointType::D65_2, "D65 (2°)"},
                     {WhitePointType::D65_10, "D65 (10°)"},
                     {WhitePointType::User, "USER"}};
    return s;
}

// INT SYNC at 60 Hz, MANUAL 1.5 ms, INTELLIGENT DARK: every button of the tab is enabled.
App::MeasConditions Conditions()
{
    // Taken from MeasInfo() with three conditions replaced. The sync mode and the frequency stay
    // as they are there, and the input test relies on them when it expects "60.00" in the INT SYNC
    // payload.
    App::MeasConditions c = MeasInfo();
    // A condition is a validity flag with a value, and enums are stored as int. Tests clear the
    // flag alone to get an empty field, and set the value alone to change the mode.
    c.speedMode = {true, static_cast<int>(SpeedMode::Manual)};
    // Held in microseconds: 1500 is shown as "1.500" with the unit ms.
    c.integrationTimeUsec = {true, 1500};
    c.darklessMode = {true, static_cast<int>(DarklessMode::IntelligentDark)};
    return c;
}

// Builds the settings for the Calc Setting tab. The white-point index is not checked here, so a
// test can also pass or later set one that lies outside the list. The optional USER CMF is what
// decides whether Delete is enabled.
App::CalcSettings Calc(int selectedWhitePoint, bool withUserCmf = false)
{
    App::CalcSettings c;
    c.cmfList = {{App::CmfStandard::Cie1931_2, "CIE1931", {}, {}, {}, 683.0},
                 {App::CmfStandard::Cie1964_10, "CIE1964", {}, {}, {}, 683.0}};
    // Appended at the end, so index 1 means CIE1964 with and without the USER entry.
    if (withUserCmf)
        c.cmfList.push_back({App::CmfStandard::User, "mine", {}, {}, {}, 683.0});
    // The USER numbers agree with each other: X + Y + Z = 240, so x = 90 / 240 = 0.375 and y = 80
    // / 240 = 0.3333. They also fit the decimals of the edits, so reading a field back loses
    // nothing. With four entries, the valid indices are 0 to 3.
    c.whitePointList = {{WhitePointType::EqualEnergy, "E", 100.0, 100.0, 100.0, 0.3333, 0.3333},
                        {WhitePointType::D65_2, "D65", 95.047, 100.0, 108.883, 0.3127, 0.329},
                        {WhitePointType::D65_10, "D65 10", 94.811, 100.0, 107.304, 0.3138, 0.331},
                        {WhitePointType::User, "USER", 90.0, 80.0, 70.0, 0.375, 0.3333}};
    c.selectedCmfIndex = 1;
    c.selectedWhitePointIndex = selectedWhitePoint;
    return c;
}
// Positions in the white-point list of Calc(), not enum values. They have to move with that list.
constexpr int d65 = 1;
constexpr int user = 3;

// Holds one real view with both tab controllers on it and a recorder in place of the real action
// creator. Tests call the receive_ methods directly, so a report takes effect at once, without a
// store or an event queue in between.
class MeasureSettingTabs : public ::testing::Test {
protected:
    // The controllers get the view when they are built, so it has to exist first, and ConnectUi()
    // has to run before a test presses anything. The log is cleared last, so lines written while
    // setting up do not count in a test.
    MeasureSettingTabs()
    {
        // The language is loaded before the view is built. It is set on the application, so a test
        // that ran earlier could otherwise leave another one in force.
        EXPECT_TRUE(LoadLocalizationResource(qApp, App::English));
        view = std::make_shared<MeasureSettingView>(&mainWindow);
        measTab = std::make_unique<AppMeasSettingTabController>(view, creator);
        calcTab = std::make_unique<CalcSettingTabController>(view, creator);
        measTab->ConnectUi();
        calcTab->ConnectUi();
        // A shortcut to the widgets, owned by the view. It is valid only as long as the view
        // lives.
        ui = view->ui.get();
        view->show();
        // Active, so that Return moves the focus out of an edit and the edit takes its value.
        view->activateWindow();
        QApplication::setActiveWindow(view.get());
        // Waiting matters because showing and activating a window is asynchronous on most
        // platforms. Without an active window, setFocus() gives no real keyboard focus and the
        // edits would not see a focus change.
        EXPECT_TRUE(QTest::qWaitForWindowActive(view.get()));
        log.Clear();
    }
    // Hides the view while all members still exist. Afterwards they go in reverse order of
    // declaration: first the controllers, then the view, and later the main window that was handed
    // to the view.
    ~MeasureSettingTabs() override { view->hide(); }

    // Brings the Meas Setting tab into a known state. The defaults give the state in which every
    // button is enabled, and a test replaces just the argument it is about. Calling it again
    // resets what an earlier input or report changed.
    void FillMeas(const App::MeasConditions& c = Conditions(), bool determinable = true,
                  const App::MeasureSupportedSettings& s = Supported())
    {
        // Widgets on a page that is not current are hidden and cannot take the focus, so typing
        // into them would fail.
        ui->measSettings_tabWidget->setCurrentWidget(ui->measSetting_tab);
        // The supported settings go first, as they fill the combo boxes in which the conditions
        // then select an item. The NORMAL passed here is only the starting speed mode, and the
        // conditions bring their own.
        measTab->receive_UpdatedSupportedSettings(s, SpeedMode::Normal);
        measTab->receive_InitInfo(c, determinable);
    }
    // The counterpart for the Calc Setting tab, with the same order: first the rows of the combo
    // boxes, then the selection and the white-point values. The CMFs of Supported() include USER
    // whatever the argument holds.
    void FillCalc(const App::CalcSettings& c)
    {
        ui->measSettings_tabWidget->setCurrentWidget(ui->calcSetting_tab);
        calcTab->receive_UpdatedSupportedSettings(Supported(), c);
        calcTab->receive_InitInfo(c);
    }
    // The order is that of the field numbers in the white-point payload: 0 to 2 for Y, x, y and 3
    // to 5 for X, Y, Z.
    std::vector<CustomDoubleQLineEdit*> WhitePointEdits() const
    {
        return {ui->Y1_lineEdit, ui->sx_lineEdit, ui->sy_lineEdit, ui->X_lineEdit, ui->Y_lineEdit, ui->Z_lineEdit};
    }
    // Needs a combo box whose popup is a QListView, since the cast result is used unchecked. A
    // hidden row still counts in count() and is still found by findData(), so neither of them can
    // tell whether it is hidden.
    static bool RowHidden(QComboBox* box, int row) { return qobject_cast<QListView*>(box->view())->isRowHidden(row); }
    // One action recorded, of the type, whose payload passes the check, and the log line (none for null).
    void ExpectOneAction(int type, const std::function<bool(const QVariant&)>& payload, const char* logText)
    {
        // The size check guards the access to the first record. ASSERT leaves only this helper and
        // not the test, so a failing input is reported and the loop goes on with the next one.
        const auto records = creator->Records();
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(static_cast<int>(records[0].type), type);
        EXPECT_TRUE(payload(records[0].payload));
        const auto lines = log.Lines();
        // Null demands that nothing at all was logged, which is the rule for values typed into an
        // edit. Buttons, radios and combo boxes log exactly one line.
        if (logText == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].category, QStringLiteral("UserActionLog"));
            EXPECT_EQ(lines[0].text, QString::fromLatin1(logText));
        }
    }

    // Declared first, so it exists before the widgets and controllers are built and goes after
    // them.
    LogCapture log;
    QWidget mainWindow;
    // Shared by both controllers, so a count covers the actions of both tabs. An action sent by
    // the wrong tab would show up as one too many.
    std::shared_ptr<RecordingActionCreator> creator = std::make_shared<RecordingActionCreator>();
    std::shared_ptr<MeasureSettingView> view;
    std::unique_ptr<AppMeasSettingTabController> measTab;
    std::unique_ptr<CalcSettingTabController> calcTab;
    Ui::MeasureSettingView* ui = nullptr;
};

// Makes a check for a sync payload. Mode and text are captured by value, because the check runs
// after the arguments of this call are gone. A null and an empty QString compare equal, so {}
// stands for "no frequency" in either form.
std::function<bool(const QVariant&)> Sync(SyncMode mode, const QString& text)
{
    return [mode, text](const QVariant& v) {
        const auto payload = v.value<App::SyncSettingsPayload>();
        return payload.syncMode == mode && payload.frequencyText == text;
    };
}

// Types the text and leaves the edit with Tab, the edit taking its value on the way out. (Return
// would finish the edit twice: the edit gives up the focus before the key reaches it.)
void Enter(QLineEdit* edit, const QString& text)
{
    // Works only in an active window, where leaving the edit produces a focus-out event.
    edit->setFocus();
    // Selecting the old text makes the typed text replace it. Otherwise "91.500" would be inserted
    // into the "90.000" that is already there.
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Tab);
}

// Passes for an action sent without a payload: a default-constructed QVariant is not valid, while
// one holding 0 or an empty string is.
const std::function<bool(const QVariant&)> none = [](const QVariant& v) { return !v.isValid(); };

// One row of the input tables: how to operate the widget and what must come of it. The widgets are
// passed in when the row runs, so the table captures nothing from the fixture.
struct Input {
    const char* name;
    std::function<void(Ui::MeasureSettingView*)> press;
    // The numeric value of the ActionType. The tables thus pin the numbers, and an enumerator
    // inserted before these would make the rows fail.
    int action;
    const char* logText; // null: no line
    std::function<bool(const QVariant&)> payload;
};

// ---- Meas Setting tab -----------------------------------------------------------------------

TEST_F(MeasureSettingTabs, EveryMeasInputSendsOneActionWithItsPayloadAndLogLine)
{
    // Each row starts from the state of Conditions(), which explains the expected values: Down
    // from the current angle gives 0.2°, and Up from MANUAL gives MULTI-FAST. The edits send their
    // text in the locale's form and not a number. INT SYNC also carries the shown frequency, while
    // EXT SYNC and NO SYNC send an empty one.
    const Input inputs[] = {
        {"INT SYNC (already checked)", [](auto* u) { Click(u->intSync_radioButton); }, 97,
         "MeasureSetting user pressed Meas Setting INT SYNC radio button", Sync(SyncMode::InternalSync, Decimal("60.00"))},
        {"EXT SYNC", [](auto* u) { Click(u->extSync_radioButton); }, 97,
         "MeasureSetting user pressed Meas Setting EXT SYNC radio button", Sync(SyncMode::ExternalSync, {})},
        {"NO SYNC", [](auto* u) { Click(u->noSync_radioButton); }, 97,
         "MeasureSetting user pressed Meas Setting NO SYNC radio button", Sync(SyncMode::NoSync, {})},
        {"frequency", [](auto* u) { Enter(u->scan_lineEdit, Decimal("75.50")); }, 98, nullptr, Is(Decimal("75.50"))},
        {"Scan", [](auto* u) { Click(u->scan_button); }, 99, "MeasureSetting user pressed Meas Setting Scan button",
         none},
        {"SINGLE FRAME", [](auto* u) { Click(u->singleFrame_radioButton); }, 100,
         "MeasureSetting user pressed Meas Setting Single Frame radio button", Is(App::FrameMode::SingleFrame)},
        {"DOUBLE FRAME (already checked)", [](auto* u) { Click(u->doubleFrame_radioButton); }, 100,
         "MeasureSetting user pressed Meas Setting Double Frame radio button", Is(App::FrameMode::DoubleFrame)},
        {"angle", [](auto* u) { Down(u->angle_comboBox); }, 101,
         "MeasureSetting user selected from Meas Setting Angle combobox", Is(App::MeasAngle::Angle0_2)},
        {"user cal", [](auto* u) { Down(u->userCal_comboBox); }, 102,
         "MeasureSetting user selected from Meas Setting User Cal combobox", Is(2)},
        {"Import", [](auto* u) { Click(u->import_button); }, 103,
         "MeasureSetting user pressed Meas Setting Import button", none},
        {"Export", [](auto* u) { Click(u->export_button); }, 104,
         "MeasureSetting user pressed Meas Setting Export button", none},
        {"Read", [](auto* u) { Click(u->read_button); }, 105, "MeasureSetting user pressed Meas Setting Read button",
         none},
        {"speed mode", [](auto* u) { QTest::keyClick(u->speedMode_comboBox, Qt::Key_Up); }, 106,
         "MeasureSetting user selected from Meas Setting Speed Mode combobox", Is(SpeedMode::MultiFast)},
        {"integration time", [](auto* u) { Enter(u->integTime_lineEdit, Decimal("2.500")); }, 107, nullptr,
         Is(Decimal("2.500"))},
        {"Pre Meas", [](auto* u) { Click(u->preMeas_button); }, 108,
         "MeasureSetting user pressed Meas Setting PreMeas button", none},
        {"IN-ND", [](auto* u) { Down(u->inNd_comboBox); }, 109,
         "MeasureSetting user selected from Meas Setting IN-ND combobox", Is(BuiltInNDMode::One)},
        {"dark mode", [](auto* u) { Down(u->darkMode_comboBox); }, 110,
         "MeasureSetting user selected from Meas Setting Dark Mode combobox", Is(DarklessMode::IntelligentDarkAuto)},
        {"Acquire Dark", [](auto* u) { Click(u->acquireDark_button); }, 111,
         "MeasureSetting user pressed Meas Setting Acquire Dark button", none},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        // Filled anew for each row, so no row depends on what the one before it changed, such as a
        // checked radio or a selected item.
        FillMeas();
        // Cleared after the filling, so only the input itself is counted.
        creator->Clear();
        log.Clear();
        input.press(ui);
        ExpectOneAction(input.action, input.payload, input.logText);
    }
}

TEST_F(MeasureSettingTabs, CheckedRadioClickedAgainSendsAgainAndFillingSendsNothing)
{
    // Each kind of report for this tab sets widgets from code. If such a change were taken for
    // user input, it would send an action back to the store, which could answer with another
    // report.
    FillMeas();
    measTab->receive_UpdatedInfo(Conditions(), true);
    measTab->receive_UpdatedScanResult(50.0, SyncMode::InternalSync, SpeedMode::Manual, DarklessMode::IntelligentDark,
                                       true);
    measTab->receive_UpdatedMeasAngle(App::MeasAngle::Angle0_2);
    EXPECT_EQ(creator->Count(), 0u);

    // The second click hits a radio that is already checked. That changes no state, so a sender
    // listening for toggling would miss it, but it has to send again all the same.
    Click(ui->noSync_radioButton);
    Click(ui->noSync_radioButton);
    // Empties the field from code. This must send nothing either, which the count of three below
    // confirms: two for NO SYNC and one for INT SYNC.
    ui->scan_lineEdit->clear();
    Click(ui->intSync_radioButton);
    const auto records = creator->Records();
    ASSERT_EQ(records.size(), 3u);
    EXPECT_TRUE(Sync(SyncMode::NoSync, {})(records[1].payload));
    // The frequency is read from the edit at the moment of the click, so after clear() it is empty
    // and not the value last reported.
    EXPECT_TRUE(Sync(SyncMode::InternalSync, {})(records[2].payload));
}

// The button is enabled when pre-measurement is supported, the speed mode is MANUAL, and the sync
// mode is either not INT SYNC or comes with a valid frequency. The cases break one of these
// conditions at a time.
TEST_F(MeasureSettingTabs, PreMeasNeedsManualAndWithIntSyncAFrequency)
{
    struct Case {
        const char* name;
        // The raw number stored in the conditions: 0 is NO SYNC, 1 is INT SYNC and 2 is EXT SYNC.
        int syncMode;
        bool frequencyValid;
        SpeedMode speed;
        bool supported;
        bool enabled;
    };
    const Case cases[] = {
        {"INT SYNC, frequency, MANUAL", 1, true, SpeedMode::Manual, true, true},
        {"INT SYNC, no frequency, MANUAL", 1, false, SpeedMode::Manual, true, false},
        {"NO SYNC, no frequency, MANUAL", 0, false, SpeedMode::Manual, true, true},
        {"EXT SYNC, MANUAL", 2, false, SpeedMode::Manual, true, true},
        {"NO SYNC, NORMAL", 0, true, SpeedMode::Normal, true, false},
        {"NO SYNC, MULTI-NORMAL", 0, true, SpeedMode::MultiNormal, true, false},
        {"not supported", 0, true, SpeedMode::Manual, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh copies for each case, so a flag cleared for one does not stay cleared for the
        // next.
        auto s = Supported();
        s.isPreMeasurementSupported = c.supported;
        auto info = Conditions();
        info.syncMode.value = c.syncMode;
        info.frequency.valid = c.frequencyValid;
        info.speedMode.value = static_cast<int>(c.speed);
        FillMeas(info, true, s);
        EXPECT_EQ(ui->preMeas_button->isEnabled(), c.enabled);
        // An invalid frequency has to empty the field and not leave the number of the case before
        // it.
        if (!c.frequencyValid) {
            EXPECT_TRUE(ui->scan_lineEdit->text().isEmpty());
        }
    }

    // A scan result with INT SYNC and MANUAL brings the frequency and enables Pre Meas.
    auto info = Conditions();
    // Back to the one blocked case that a scan can resolve: INT SYNC and MANUAL without a
    // frequency.
    info.frequency.valid = false;
    FillMeas(info);
    ASSERT_FALSE(ui->preMeas_button->isEnabled());
    // 59.944 is shown with two decimals as "59.94". The report also carries STANDARD DARK, and
    // although the combo box is not changed by it, that mode is enough to disable Acquire Dark.
    measTab->receive_UpdatedScanResult(59.944, SyncMode::InternalSync, SpeedMode::Manual, DarklessMode::StandardDark,
                                       true);
    EXPECT_EQ(ui->scan_lineEdit->text(), Decimal("59.94"));
    EXPECT_TRUE(ui->preMeas_button->isEnabled());
    EXPECT_TRUE(ui->intSync_radioButton->isChecked());  // radios and combos stay
    EXPECT_FALSE(ui->acquireDark_button->isEnabled());
}

// The button needs both: a mode other than STANDARD DARK, and conditions that are determinable.
// Each case checks this after a filling and again after a scan result.
TEST_F(MeasureSettingTabs, AcquireDarkNeedsADarkModeOtherThanStandardAndKnownConditions)
{
    struct Case {
        DarklessMode mode;
        bool determinable;
        bool enabled;
    };
    const Case cases[] = {{DarklessMode::StandardDark, true, false},
                          {DarklessMode::IntelligentDark, false, false},
                          {DarklessMode::IntelligentDark, true, true},
                          {DarklessMode::IntelligentDarkAuto, true, true}};
    for (const Case& c : cases) {
        // Puts both values of the case into one number for the failure message: the mode times
        // ten, plus 1 if determinable.
        SCOPED_TRACE(static_cast<int>(c.mode) * 10 + int(c.determinable));
        auto info = Conditions();
        info.darklessMode.value = static_cast<int>(c.mode);
        FillMeas(info, c.determinable);
        EXPECT_EQ(ui->acquireDark_button->isEnabled(), c.enabled);
        EXPECT_EQ(ui->darkMode_comboBox->currentData().value<DarklessMode>(), c.mode);
        // Passes the opposite flag, so the button has to follow the new report and cannot just
        // keep its state. INTELLIGENT DARK goes from disabled to enabled in one case and from
        // enabled to disabled in the next.
        measTab->receive_UpdatedScanResult(60.0, SyncMode::InternalSync, SpeedMode::Manual, c.mode, !c.determinable);
        EXPECT_EQ(ui->acquireDark_button->isEnabled(), c.mode != DarklessMode::StandardDark && !c.determinable);
    }
}

TEST_F(MeasureSettingTabs, WithoutDarkModesOneDisabledStandardDarkAndNoAcquireDark)
{
    // An empty map stands for an instrument without dark modes. The combo box is not left empty
    // but shows a single fixed item.
    auto s = Supported();
    s.darklessModes.clear();
    FillMeas(Conditions(), true, s);
    // Stops the test here if the item is missing, as the next two lines read row 0.
    ASSERT_EQ(ui->darkMode_comboBox->count(), 1);
    EXPECT_EQ(ui->darkMode_comboBox->itemText(0), MEAS_SETTINGS_LBL_SETTING_30);
    EXPECT_EQ(ui->darkMode_comboBox->itemData(0).value<DarklessMode>(), DarklessMode::StandardDark);
    EXPECT_FALSE(ui->darkMode_comboBox->isEnabled());
    EXPECT_FALSE(ui->darkMode_label->isEnabled());
    EXPECT_FALSE(ui->acquireDark_button->isEnabled());
    // The conditions still name INTELLIGENT DARK and are determinable, which would normally enable
    // the button. Neither an update nor a scan result may do so while the instrument has no dark
    // modes.
    measTab->receive_UpdatedInfo(Conditions(), true);
    measTab->receive_UpdatedScanResult(60.0, SyncMode::InternalSync, SpeedMode::Manual, DarklessMode::IntelligentDark,
                                       true);
    EXPECT_FALSE(ui->acquireDark_button->isEnabled());

    // The next model with dark modes brings them back.
    FillMeas();
    // The placeholder has to be replaced and not added to: three rows and not four.
    EXPECT_EQ(ui->darkMode_comboBox->count(), 3);
    EXPECT_TRUE(ui->darkMode_comboBox->isEnabled());
    EXPECT_TRUE(ui->acquireDark_button->isEnabled());
}

TEST_F(MeasureSettingTabs, IntegrationTimeInTheUnitOfTheSpeedMode)
{
    struct Case {
        SpeedMode mode;
        // Always microseconds, whatever unit is shown.
        int usec;
        const char* text;
        const char* unit;
        bool editable;
    };
    // The MULTI modes show whole seconds, rounded to the nearest: 1499999 gives "1" and 2500000
    // gives "3". The others show milliseconds with three decimals, so 250 gives "0.250". NORMAL
    // still shows its time, but disabled.
    const Case cases[] = {
        {SpeedMode::MultiNormal, 1499999, "1", "s", true},
        {SpeedMode::MultiFast, 2500000, "3", "s", true},
        {SpeedMode::Manual, 250, "0.250", "ms", true},
        {SpeedMode::Manual, 1234567, "1234.567", "ms", true},
        {SpeedMode::Normal, 1500, "1.500", "ms", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.usec);
        auto info = Conditions();
        info.speedMode.value = static_cast<int>(c.mode);
        info.integrationTimeUsec = {true, c.usec};
        FillMeas(info);
        EXPECT_EQ(ui->integTime_lineEdit->text(), Decimal(c.text));
        EXPECT_EQ(ui->integTimeUnit_label->text(), QString::fromLatin1(c.unit));
        EXPECT_EQ(ui->integTime_lineEdit->isEnabled(), c.editable);
        // The two labels follow the edit, so the whole row looks disabled or enabled together.
        EXPECT_EQ(ui->integTime_label->isEnabled(), c.editable);
        EXPECT_EQ(ui->integTimeUnit_label->isEnabled(), c.editable);
    }
    auto info = Conditions();
    // An invalid time empties the field. The text of the last case is still there at this point,
    // so an update that skipped the field would be noticed.
    info.integrationTimeUsec.valid = false;
    measTab->receive_UpdatedInfo(info, true);
    EXPECT_TRUE(ui->integTime_lineEdit->text().isEmpty());
}

TEST_F(MeasureSettingTabs, DarkModeNotAllowedWithTheSpeedModeIsHiddenAndTheComboKeepsItsItem)
{
    // Starts with NORMAL, which has no list of allowed dark modes, so that no row is hidden yet
    // and STANDARD DARK is selected.
    auto info = Conditions();
    info.speedMode.value = static_cast<int>(SpeedMode::Normal);
    info.darklessMode.value = static_cast<int>(DarklessMode::StandardDark);
    FillMeas(info);
    QComboBox* box = ui->darkMode_comboBox;
    const int intelligent = box->findData(QVariant::fromValue(DarklessMode::IntelligentDark));
    EXPECT_FALSE(RowHidden(box, intelligent));

    info.speedMode.value = static_cast<int>(SpeedMode::Fast);
    // A combination the list for FAST does not allow. The row for the reported mode is hidden, so
    // the combo box cannot move to it and stays on STANDARD DARK.
    info.darklessMode.value = static_cast<int>(DarklessMode::IntelligentDark);
    measTab->receive_UpdatedInfo(info, true);
    EXPECT_TRUE(RowHidden(box, intelligent));
    EXPECT_TRUE(RowHidden(box, box->findData(QVariant::fromValue(DarklessMode::IntelligentDarkAuto))));
    EXPECT_EQ(box->currentData().value<DarklessMode>(), DarklessMode::StandardDark);
    EXPECT_TRUE(ui->acquireDark_button->isEnabled());  // the conditions' mode counts, not the shown one

    // A speed mode without a list of its own leaves the rows as they are.
    info.speedMode.value = static_cast<int>(SpeedMode::Manual);
    measTab->receive_UpdatedInfo(info, true);
    // The rows hidden for FAST remain hidden under MANUAL, as nothing says what MANUAL allows.
    EXPECT_TRUE(RowHidden(box, intelligent));
}

TEST_F(MeasureSettingTabs, SyncFrameAndComboWidgetsFollowTheModel)
{
    auto s = Supported();
    // Without INT SYNC its radio disappears, and with it the frequency, its unit and Scan, which
    // have no use in the other modes.
    s.syncModes.erase(SyncMode::InternalSync);
    // Treated differently from the sync modes: without frame modes the two radios stay visible and
    // are only disabled. The one for the reported mode is still checked.
    s.frameModes.clear();
    s.isMeasAngleControllable = false;
    // The semicolon in the channel name is shown as a space: "CH02 A;B" becomes "CH02 A B".
    s.userCalChannels = {{0, "OFF"}, {2, "CH02 A;B"}};
    auto info = Conditions();
    info.syncMode.value = 2;
    info.intgMode.value = 1;
    // This is the channel number and not the row. With two channels the rows are 0 and 1, so
    // taking 2 for a row would select nothing.
    info.userCalCh.value = 2;
    FillMeas(info, true, s);
    // isHidden() asks whether the widget itself was hidden. Unlike isVisible(), it does not depend
    // on the tab page or the window being shown.
    EXPECT_TRUE(ui->intSync_radioButton->isHidden());
    EXPECT_TRUE(ui->scan_lineEdit->isHidden());
    EXPECT_TRUE(ui->scan_button->isHidden());
    EXPECT_TRUE(ui->scanUnit_label->isHidden());
    EXPECT_TRUE(ui->extSync_radioButton->isChecked());
    for (QRadioButton* radio : {ui->singleFrame_radioButton, ui->doubleFrame_radioButton}) {
        EXPECT_FALSE(radio->isHidden());
        EXPECT_FALSE(radio->isEnabled());
    }
    EXPECT_TRUE(ui->doubleFrame_radioButton->isChecked());
    EXPECT_FALSE(ui->syncFrame_label->isEnabled());
    EXPECT_FALSE(ui->angle_comboBox->isEnabled());
    EXPECT_EQ(ui->userCal_comboBox->count(), 2);
    EXPECT_EQ(ui->userCal_comboBox->currentText(), QStringLiteral("CH02 A B"));

    // A full instrument after the reduced one: what was hidden or disabled has to come back.
    FillMeas();
    EXPECT_FALSE(ui->intSync_radioButton->isHidden());
    EXPECT_TRUE(ui->scan_button->isEnabled());
    EXPECT_TRUE(ui->singleFrame_radioButton->isEnabled());
    EXPECT_TRUE(ui->angle_comboBox->isEnabled());
    auto ext = Conditions();
    // With EXT SYNC selected on an instrument that has INT SYNC, the frequency row is only
    // disabled. It is hidden only if INT SYNC is not offered.
    ext.syncMode.value = 2;
    measTab->receive_UpdatedInfo(ext, true);
    EXPECT_FALSE(ui->scan_button->isEnabled());
    EXPECT_FALSE(ui->scan_lineEdit->isEnabled());
    EXPECT_FALSE(ui->scanUnit_label->isEnabled());
    measTab->receive_UpdatedMeasAngle(App::MeasAngle::Angle0_2);
    EXPECT_EQ(ui->angle_comboBox->currentData().value<App::MeasAngle>(), App::MeasAngle::Angle0_2);
}

// ---- Calc Setting tab -----------------------------------------------------------------------

TEST_F(MeasureSettingTabs, EveryCalcInputSendsOneActionWithItsPayloadAndLogLine)
{
    // The USER white point shows X 90, Y 80, Z 70, x 0.375, y 0.3333 in both rows.
    const auto whitePoint = [](int field, double X, double Y, double Z, double x, double y) {
        // Captures by copy, since the check outlives the arguments. Exact comparison of doubles
        // works because the expected literals have no more decimals than the fields show. The
        // payload carries the field values with EqualEnergy and an empty name, although USER is
        // selected.
        return [=](const QVariant& v) {
            const auto p = v.value<App::WhitePointPayload>();
            return p.editedField == field && p.whitePoint.X == X && p.whitePoint.Y == Y && p.whitePoint.Z == Z &&
                   p.whitePoint.x == x && p.whitePoint.y == y && p.whitePoint.type == WhitePointType::EqualEnergy &&
                   p.whitePoint.name.isEmpty();
        };
    };
    // Each row edits one field and expects the other values unchanged: x typed as 0.4000 leaves X,
    // Y and Z at 90, 80 and 70, so nothing is converted before the action. There are two fields
    // for Y, and the payload takes the edited one: 85 from field 0, 75 from field 4.
    const Input inputs[] = {
        {"CMF", [](auto* u) { Down(u->cmfSelect_comboBox); }, 114,
         "MeasureSetting user selected from Calc Setting CMF combobox", Is(App::CmfStandard::User)},
        {"Register", [](auto* u) { Click(u->registration_button); }, 112,
         "MeasureSetting user pressed Calc Setting Register CMF button", none},
        {"Delete", [](auto* u) { Click(u->delete_button); }, 113,
         "MeasureSetting user pressed Calc Setting Delete CMF button", none},
        {"white point", [](auto* u) { QTest::keyClick(u->whitePoint_comboBox, Qt::Key_Up); }, 115,
         "MeasureSetting user selected from Calc Setting White Point combobox", Is(WhitePointType::D65_10)},
        {"Y of Y,x,y", [](auto* u) { Enter(u->Y1_lineEdit, Decimal("85.000")); }, 116, nullptr,
         whitePoint(0, 90.0, 85.0, 70.0, 0.375, 0.3333)},
        {"x", [](auto* u) { Enter(u->sx_lineEdit, Decimal("0.4000")); }, 116, nullptr,
         whitePoint(1, 90.0, 80.0, 70.0, 0.4, 0.3333)},
        {"y", [](auto* u) { Enter(u->sy_lineEdit, Decimal("0.3000")); }, 116, nullptr,
         whitePoint(2, 90.0, 80.0, 70.0, 0.375, 0.3)},
        {"X", [](auto* u) { Enter(u->X_lineEdit, Decimal("91.500")); }, 116, nullptr,
         whitePoint(3, 91.5, 80.0, 70.0, 0.375, 0.3333)},
        {"Y of X,Y,Z", [](auto* u) { Enter(u->Y_lineEdit, Decimal("75.000")); }, 116, nullptr,
         whitePoint(4, 90.0, 75.0, 70.0, 0.375, 0.3333)},
        {"Z", [](auto* u) { Enter(u->Z_lineEdit, Decimal("65.250")); }, 116, nullptr,
         whitePoint(5, 90.0, 80.0, 65.25, 0.375, 0.3333)},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        // USER is needed for both lists: the white-point edits accept input only for a USER white
        // point, and Delete is enabled only with a USER CMF.
        FillCalc(Calc(user, true));
        creator->Clear();
        log.Clear();
        input.press(ui);
        ExpectOneAction(input.action, input.payload, input.logText);
    }
}

TEST_F(MeasureSettingTabs, FixedWhitePointShowsItsValuesReadOnlyAndOutOfTheTabChain)
{
    FillCalc(Calc(d65));
    EXPECT_EQ(ui->whitePoint_comboBox->currentData().value<WhitePointType>(), WhitePointType::D65_2);
    EXPECT_EQ(ui->cmfSelect_comboBox->currentData().value<App::CmfStandard>(), App::CmfStandard::Cie1964_10);
    // Y, X and Z are shown with three decimals and x and y with four, padded with zeros: 0.329
    // becomes "0.3290".
    const std::pair<CustomDoubleQLineEdit*, const char*> shown[] = {
        {ui->Y1_lineEdit, "100.000"}, {ui->sx_lineEdit, "0.3127"},  {ui->sy_lineEdit, "0.3290"},
        {ui->X_lineEdit, "95.047"},   {ui->Y_lineEdit, "100.000"},  {ui->Z_lineEdit, "108.883"}};
    for (const auto& [edit, text] : shown) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_EQ(edit->text(), Decimal(text));
        EXPECT_TRUE(edit->isReadOnly());
        EXPECT_FALSE(edit->isEnabled());
        // Read-only alone would still let Tab and a click put the focus in the field.
        EXPECT_EQ(edit->focusPolicy(), Qt::NoFocus);
    }
    // Tab from the white-point combo goes round the dialog without landing in a field.
    ui->whitePoint_comboBox->setFocus();
    // The widget that has the focus is asked for anew before each press, so the walk follows the
    // real chain. The number of the press is printed if it lands in an edit.
    for (int i = 0; i < 12; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(qobject_cast<CustomDoubleQLineEdit*>(QApplication::focusWidget()), nullptr) << i;
    }

    // An update alone has to make the fields editable, without the supported settings being sent
    // again.
    calcTab->receive_UpdatedInfo(Calc(user));
    for (CustomDoubleQLineEdit* edit : WhitePointEdits()) {
        SCOPED_TRACE(edit->objectName().toStdString());
        EXPECT_FALSE(edit->isReadOnly());
        EXPECT_TRUE(edit->isEnabled());
        EXPECT_EQ(edit->focusPolicy(), Qt::StrongFocus);
        // Has to hold after the switch from read-only too, since QLineEdit turns input methods on
        // again when it becomes editable.
        EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
    }
    EXPECT_EQ(ui->sx_lineEdit->text(), Decimal("0.3750"));
    // The fields are back in the chain: Tab goes from the last one of the Y, x, y row to the first
    // one of the X, Y, Z row.
    ui->sy_lineEdit->setFocus();
    QTest::keyClick(ui->sy_lineEdit, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ui->X_lineEdit);

    // Editable only for the first USER entry of the list.
    auto twoUsers = Calc(user);
    // Puts a copy of the last entry in front, giving USER at 0 and at 4. Selecting 4 picks a USER
    // entry that is not the first one, so its type alone does not make the fields editable.
    twoUsers.whitePointList.insert(twoUsers.whitePointList.begin(), twoUsers.whitePointList.back());
    twoUsers.selectedWhitePointIndex = 4;
    calcTab->receive_UpdatedInfo(twoUsers);
    EXPECT_TRUE(ui->X_lineEdit->isReadOnly());
}

TEST_F(MeasureSettingTabs, DeleteIsEnabledExactlyWithAUserCmf)
{
    // The supported CMFs include USER in both fillings, so the button must go by the CMF list of
    // the settings, the one thing that differs.
    FillCalc(Calc(d65, false));
    EXPECT_FALSE(ui->delete_button->isEnabled());
    FillCalc(Calc(d65, true));
    EXPECT_TRUE(ui->delete_button->isEnabled());

    const std::map<App::CmfStandard, std::pair<int, QString>> cmf = {{App::CmfStandard::Cie1931_2, {0, "CIE1931"}}};
    // This report replaces the rows of the CMF combo box, and it has to update Delete as well. The
    // button was enabled just before, so a state left over would be noticed.
    calcTab->receive_UpdatedSupportedCmfSettings(cmf, Calc(d65, false));
    EXPECT_FALSE(ui->delete_button->isEnabled());
    EXPECT_EQ(ui->cmfSelect_comboBox->count(), 1);
    auto withUser = cmf;
    withUser[App::CmfStandard::User] = {4, "USER"};
    calcTab->receive_UpdatedSupportedCmfSettings(withUser, Calc(d65, true));
    EXPECT_TRUE(ui->delete_button->isEnabled());
    EXPECT_EQ(ui->cmfSelect_comboBox->itemText(1), QStringLiteral("USER"));
    EXPECT_EQ(creator->Count(), 0u);
}

TEST_F(MeasureSettingTabs, IndicesOutsideTheirListsChangeNothing)
{
    FillCalc(Calc(user));
    // Takes the six texts as one value, so a change in any of the fields shows in a single
    // comparison.
    const auto texts = [this] {
        QStringList t;
        for (CustomDoubleQLineEdit* edit : WhitePointEdits())
            t << edit->text();
        return t;
    };
    const QStringList before = texts();
    // The nearest values outside the white-point list, whose indices run from 0 to 3. Both are
    // outside the CMF list too.
    for (const int index : {-1, 4}) {
        SCOPED_TRACE(index);
        auto c = Calc(d65);
        // Both indices are bad while the white points themselves are valid. The tab has to keep
        // its old selection, its texts and its editable state, and must not fall back to the first
        // entry.
        c.selectedWhitePointIndex = index;
        c.selectedCmfIndex = index;
        calcTab->receive_UpdatedInfo(c);
        EXPECT_EQ(ui->whitePoint_comboBox->currentData().value<WhitePointType>(), WhitePointType::User);
        EXPECT_EQ(ui->cmfSelect_comboBox->currentData().value<App::CmfStandard>(), App::CmfStandard::Cie1964_10);
        EXPECT_EQ(texts(), before);
        EXPECT_FALSE(ui->X_lineEdit->isReadOnly());
    }
}

TEST_F(MeasureSettingTabs, OutOfRangeValueKeepsThePreviousValue)
{
    FillCalc(Calc(user));
    // The typed values are well formed but not accepted, and the edit returns to the text it had
    // before.
    const struct {
        CustomDoubleQLineEdit* edit;
        const char* typed;
        const char* kept;
    } cases[] = {{ui->sx_lineEdit, "0.5000", "0.3750"},
                 {ui->sy_lineEdit, "0.1000", "0.3333"},
                 {ui->Y1_lineEdit, "99999.500", "80.000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edit->objectName().toStdString());
        ui->whitePoint_comboBox->setFocus();  // out of the edit the last case left the focus in
        creator->Clear();
        Enter(c.edit, Decimal(c.typed));
        EXPECT_EQ(c.edit->text(), Decimal(c.kept));
        // Leaving the edit sends its action even when the typed value was refused. The payload
        // then holds the restored value, so the store never gets the refused one.
        ASSERT_EQ(creator->Count(), 1u);
        const auto p = creator->Records()[0].payload.value<App::WhitePointPayload>();
        EXPECT_DOUBLE_EQ(p.whitePoint.x, 0.375);
        EXPECT_DOUBLE_EQ(p.whitePoint.y, 0.3333);
    }
}

TEST_F(MeasureSettingTabs, CursorKeepsItsDistanceFromTheEnd)
{
    FillCalc(Calc(user));
    CustomDoubleQLineEdit* edit = ui->X_lineEdit;  // "90.000"
    edit->setFocus();
    edit->setCursorPosition(2);  // after "90"
    // CursorPosition() belongs to the custom edit and is not QLineEdit's cursorPosition(). The
    // test goes on only if the edit has taken note of the position set from code.
    ASSERT_EQ(edit->CursorPosition(), 2);
    auto c = Calc(user);
    // The new text is longer: "90.000" has 6 characters with the cursor 4 before the end, and
    // "12345.500" has 9, so the cursor belongs at 9 - 4 = 5. Keeping the plain position 2 would
    // put it between other digits.
    c.whitePointList[user].X = 12345.5;
    calcTab->receive_UpdatedInfo(c);
    EXPECT_EQ(edit->text(), Decimal("12345.500"));
    EXPECT_EQ(edit->cursorPosition(), 5);  // still 4 characters before the end
}

} // namespace
