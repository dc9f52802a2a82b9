// The Meas Setting tab of the instrument-utility dialog: every input as one action (and its log line),
// and what the store's reports make of the widgets. Numbers are checked in the locale the test runs
// in (LUMIVO_EXPECT_DECIMAL names its decimal point).
#include "app/ActionType.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/widgets/CustomInputWidgets.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RecordingActionCreator.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstMeasSettingTabController.h"
#include "views/InstrumentUtilityTabData.h"
#include "views/InstrumentUtilityView.h"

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

// Reports go in through the controller's receive_ methods and the widgets are then read back, or a
// widget is pressed and the recorded actions and log lines are read back. The store itself takes
// no part, so a press changes nothing in the model unless the test sends a report afterwards.
class InstMeasSettingTabTest : public TabFixture<InstMeasSettingTabController> {
protected:
    // The page is named by a function because the dialog does not exist until the base constructor
    // has run. The lambda captures nothing, which lets it convert to the plain function pointer
    // that TabFixture takes.
    InstMeasSettingTabTest() : TabFixture([](Ui::InstrumentUtilityView* u) -> QWidget* { return u->m_tabInstMeasSetting; }) {}

    // The options go in before the conditions, because the conditions select among the items and
    // radios that the options set up. A test that alters a record passes its own copy and leaves
    // the other defaults alone.
    void Fill(App::MeasConditions conditions = MeasInfo(), bool usUnits = true)
    {
        controller->receive_UpdatedSupportedSettings(MeasSettings(), usUnits);
        controller->receive_InitInfo(conditions);
    }
    // Looks at the widget's own hidden flag. isVisible() would also be false for a widget whose
    // page or window is not showing, and would mix up the two cases.
    static bool Shown(const QWidget* w) { return !w->isHidden(); }
    // A disallowed row is hidden in the popup list but stays in the combo's model, so findData()
    // still finds it. The popup must be a QListView, since the result of the cast is used
    // directly.
    static bool RowHidden(QComboBox* box, int row) { return qobject_cast<QListView*>(box->view())->isRowHidden(row); }
};

// One row of the input table: what to press and what must come of it.
struct Input {
    const char* name;
    // Takes the widgets as an argument, so the table needs no capture of the fixture.
    std::function<void(Ui::InstrumentUtilityView*)> press;
    // Compared with the recorded action type as a number. The loop also uses 143 to choose the
    // speed mode, so the two places must change together.
    int action;
    const char* logText; // null: no line
    std::function<bool(const QVariant&)> payload;
};


// Matches the payload of a sync radio, which carries the frequency text next to the mode. EXT SYNC
// and NO SYNC are expected with an empty text, INT SYNC with the text of the edit.
std::function<bool(const QVariant&)> Sync(App::SyncMode mode, const QString& text)
{
    // Captures copies, because the returned function is called long after the arguments are gone.
    return [mode, text](const QVariant& v) {
        const auto payload = v.value<App::SyncSettingsPayload>();
        return payload.syncMode == mode && payload.frequencyText == text;
    };
}

TEST_F(InstMeasSettingTabTest, EveryInputSendsOneActionWithItsPayloadAndLogLine)
{
    // Scan and Read carry no payload, which shows as an invalid QVariant.
    const std::function<bool(const QVariant&)> none = [](const QVariant& v) { return !v.isValid(); };
    // The combo rows start from the selection in MeasInfo() and go one row down: angle from 1° to
    // 0.2°, user cal from channel 1 to channel 2, speed mode from NORMAL to FAST. Changing those
    // defaults changes the payloads expected here.
    const Input inputs[] = {
        {"INT SYNC", [](auto* u) { Click(u->m_radioInstIntSync); }, 134,
         "InstrumentUtility user pressed Meas Setting INT SYNC radio button", Sync(App::SyncMode::InternalSync, Decimal("60.00"))},
        {"EXT SYNC", [](auto* u) { Click(u->m_radioInstExtSync); }, 134,
         "InstrumentUtility user pressed Meas Setting EXT SYNC radio button", Sync(App::SyncMode::ExternalSync, {})},
        {"NO SYNC", [](auto* u) { Click(u->m_radioInstNoSync); }, 134,
         "InstrumentUtility user pressed Meas Setting NO SYNC radio button", Sync(App::SyncMode::NoSync, {})},
        {"frequency", [](auto* u) { Type(u->m_leInstScanFreq, Decimal("75.50")); }, 135, nullptr, Is(Decimal("75.50"))},
        {"Scan", [](auto* u) { Click(u->m_btnInstScan); }, 136,
         "InstrumentUtility user pressed Meas Setting Scan button", none},
        {"SINGLE FRAME", [](auto* u) { Click(u->m_radioInstSingleFrame); }, 137,
         "InstrumentUtility user pressed Meas Setting Single Frame radio button", Is(App::FrameMode::SingleFrame)},
        {"DOUBLE FRAME", [](auto* u) { Click(u->m_radioInstDoubleFrame); }, 137,
         "InstrumentUtility user pressed Meas Setting Double Frame radio button", Is(App::FrameMode::DoubleFrame)},
        {"angle", [](auto* u) { Down(u->m_cmbInstAngle); }, 138,
         "InstrumentUtility user selected from Meas Setting Angle combobox", Is(App::MeasAngle::Angle0_2)},
        {"CMF", [](auto* u) { Down(u->m_cmbInstCmf); }, 139,
         "InstrumentUtility user selected from Meas Setting CMF combobox", Is(App::CmfStandard::Cie1964_10)},
        {"user cal", [](auto* u) { Down(u->m_cmbInstUserCal); }, 140,
         "InstrumentUtility user selected from Meas Setting User Cal combobox", Is(2)},
        {"Read", [](auto* u) { Click(u->m_btnInstRead); }, 141,
         "InstrumentUtility user pressed Meas Setting Read button", none},
        {"speed mode", [](auto* u) { Down(u->m_cmbInstSpeedMode); }, 142,
         "InstrumentUtility user selected from Meas Setting Speed Mode combobox", Is(SpeedMode::Fast)},
        {"integration time", [](auto* u) { Type(u->m_leInstIntegTime, Decimal("2.500")); }, 143, nullptr,
         Is(Decimal("2.500"))},
        {"IN-ND", [](auto* u) { Down(u->m_cmbInstInNd); }, 144,
         "InstrumentUtility user selected from Meas Setting IN-ND combobox", Is(BuiltInNDMode::One)},
        {"cd/m2", [](auto* u) { Click(u->m_radioInstLuminanceUnit1); }, 145,
         "InstrumentUtility user pressed Meas Setting Luminance Unit cd/m2 (lx) radio button",
         Is(App::LuminanceUnit::CandelaPerSquareMetre)},
        {"fL", [](auto* u) { Click(u->m_radioInstLuminanceUnit2); }, 145,
         "InstrumentUtility user pressed Meas Setting Luminance Unit fL (fcd) radio button",
         Is(App::LuminanceUnit::FootLambert)},
        {"NO PROCESS", [](auto* u) { Click(u->m_radioInstNoProcess); }, 146,
         "InstrumentUtility user pressed Meas Setting No Process radio button", Is(App::NegativeValue::NoProcess)},
        {"CHANGE TO ZERO", [](auto* u) { Click(u->m_radioInstChangeToZero); }, 146,
         "InstrumentUtility user pressed Meas Setting Change To Zero radio button", Is(App::NegativeValue::ChangeToZero)},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        auto conditions = MeasInfo();
        if (input.action == 143) // the edit takes a time only in the modes that set one
            conditions.speedMode.value = static_cast<int>(SpeedMode::Manual);
        // Filling again for each row puts the selection back, so a press does not start from what
        // the row before it left behind.
        Fill(conditions);
        // Emptied after the fill, so that what is read back below comes from the press alone.
        creator->Clear();
        log.Clear();
        input.press(ui);
        const auto records = creator->Records();
        // Must stay an ASSERT: records[0] is read next, and an empty list would have no such
        // element. A failure ends the whole table, and the trace tells which row it was.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(static_cast<int>(records[0].type), input.action);
        EXPECT_TRUE(input.payload(records[0].payload));
        const auto lines = log.Lines();
        // The two text edits send an action but write no log line.
        if (input.logText == nullptr) {
            EXPECT_TRUE(lines.empty());
        } else {
            ASSERT_EQ(lines.size(), 1u);
            EXPECT_EQ(lines[0].category, QStringLiteral("UserActionLog"));
            EXPECT_EQ(lines[0].text, QString::fromLatin1(input.logText));
        }
    }
}

// A click on a checked radio changes no state, so Qt emits clicked but not toggled. Two clicks
// giving two actions means the controller has to listen to the click.
TEST_F(InstMeasSettingTabTest, CheckedRadioClickedAgainSendsAgainAndIntSyncSendsTheShownText)
{
    Fill();
    creator->Clear();
    Click(ui->m_radioInstDoubleFrame); // already checked
    Click(ui->m_radioInstDoubleFrame);
    EXPECT_EQ(creator->Count(), 2u);

    creator->Clear();
    // Cleared after the creator was emptied, so the single action counted below also shows that
    // changing the text from code sends nothing. The empty payload shows that the text comes from
    // the edit and not from the reported 60.0.
    ui->m_leInstScanFreq->clear();
    Click(ui->m_radioInstIntSync);
    ASSERT_EQ(creator->Count(), 1u);
    EXPECT_TRUE(Sync(App::SyncMode::InternalSync, QString())(creator->Records()[0].payload));
}

// Reports must not come back as actions, or a report from the store would set off a new request to
// it.
TEST_F(InstMeasSettingTabTest, FillingAndSelectingSendNothing)
{
    Fill();
    controller->receive_UpdatedChannelList({{0, "OFF"}, {1, "A"}}, 1);
    controller->receive_UpdatedScanResult(50.0);
    // Moves the combo from 1° to 0.2°. Qt emits currentIndexChanged for this but not activated,
    // which is kept for choices made by the user.
    controller->receive_UpdatedMeasAngle(App::MeasAngle::Angle0_2);
    controller->receive_UpdatedSelectedAccessory(App::Accessory::Illuminance);
    EXPECT_EQ(creator->Count(), 0u);
}

// The frequency edit, its unit and the Scan button serve INT SYNC alone, so they come and go with
// its radio. The other two radios must not be affected.
TEST_F(InstMeasSettingTabTest, SyncModesWithoutIntSyncHideItsWidgets)
{
    auto s = MeasSettings();
    s.syncModes.erase(App::SyncMode::InternalSync);
    controller->receive_UpdatedSupportedSettings(s, true);
    EXPECT_FALSE(Shown(ui->m_radioInstIntSync));
    EXPECT_FALSE(Shown(ui->m_leInstScanFreq));
    EXPECT_FALSE(Shown(ui->m_lblInstScanUnit));
    EXPECT_FALSE(Shown(ui->m_btnInstScan));
    EXPECT_TRUE(Shown(ui->m_radioInstExtSync));
    EXPECT_TRUE(Shown(ui->m_radioInstNoSync));

    // A later report with the full set must bring the widgets back, as the dialog stays alive
    // between reports.
    controller->receive_UpdatedSupportedSettings(MeasSettings(), true);
    EXPECT_TRUE(Shown(ui->m_radioInstIntSync));
    EXPECT_TRUE(Shown(ui->m_btnInstScan));
}

// Follows one dialog through a chain of reports. Each step builds on the widget state left by the
// one before, so the order of the blocks matters.
TEST_F(InstMeasSettingTabTest, SyncModeEnablesScanFrequencyAndFrame)
{
    Fill();
    EXPECT_TRUE(ui->m_radioInstIntSync->isChecked());
    EXPECT_TRUE(ui->m_btnInstScan->isEnabled());
    EXPECT_TRUE(ui->m_leInstScanFreq->isEnabled());
    EXPECT_EQ(ui->m_leInstScanFreq->text(), Decimal("60.00"));

    auto c = MeasInfo();
    // Sync mode 2 is EXT SYNC, where 1 from MeasInfo() was INT SYNC.
    c.syncMode.value = 2;
    c.frequency.valid = false;
    controller->receive_UpdatedInfo(c);
    EXPECT_TRUE(ui->m_radioInstExtSync->isChecked());
    EXPECT_FALSE(ui->m_btnInstScan->isEnabled());
    EXPECT_FALSE(ui->m_leInstScanFreq->isEnabled());
    EXPECT_FALSE(ui->m_lblInstScanUnit->isEnabled());
    EXPECT_EQ(ui->m_leInstScanFreq->text(), Decimal("60.00")); // kept: only the init clears it

    c.syncMode.value = 7; // unknown: no radio changes, the frame widgets go off
    controller->receive_UpdatedInfo(c);
    EXPECT_TRUE(ui->m_radioInstExtSync->isChecked());
    EXPECT_FALSE(ui->m_lblInstSyncFrame->isEnabled());
    EXPECT_FALSE(ui->m_radioInstSingleFrame->isEnabled());

    // The same conditions sent as the init report: with no valid frequency the edit is now
    // emptied, while the update above left 60.00 in it.
    controller->receive_InitInfo(c);
    EXPECT_TRUE(ui->m_leInstScanFreq->text().isEmpty());

    auto noScan = MeasSettings();
    noScan.isEmissionFrequencySupported = false;
    controller->receive_UpdatedSupportedSettings(noScan, true);
    // Brings INT SYNC back, so the Scan button is now off for one reason only, the missing
    // frequency support. It needs both to be enabled.
    controller->receive_UpdatedInfo(MeasInfo());
    EXPECT_FALSE(ui->m_btnInstScan->isEnabled());

    // A scan result is shown with two decimals, so 59.944 becomes 59.94. It reaches the edit even
    // while the Scan button is disabled.
    controller->receive_UpdatedScanResult(59.944);
    EXPECT_EQ(ui->m_leInstScanFreq->text(), Decimal("59.94"));
}

// The report is in microseconds. MANUAL and NORMAL show milliseconds with three decimals, the
// MULTI modes whole seconds. NORMAL shows its time but does not let the user edit it.
TEST_F(InstMeasSettingTabTest, IntegrationTimeInTheUnitOfTheSpeedMode)
{
    struct Case {
        SpeedMode mode;
        int usec;
        // Written with a point and passed through Decimal() before it is compared.
        const char* text;
        const char* unit;
        bool editable;
    };
    // 2400000 is 2.4 s and shows 2, and 2600000 is 2.6 s and shows 3. Exactly 2.5 s must give 3,
    // so a half goes up and not to the even neighbour 2.
    const Case cases[] = {
        {SpeedMode::Manual, 1500, "1.500", "ms", true},
        {SpeedMode::MultiFast, 2400000, "2", "s", true},
        {SpeedMode::MultiFast, 2600000, "3", "s", true},
        {SpeedMode::MultiNormal, 2500000, "3", "s", true},
        {SpeedMode::Normal, 1500, "1.500", "ms", false},
    };
    controller->receive_UpdatedSupportedSettings(MeasSettings(), true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        auto info = MeasInfo();
        info.speedMode.value = static_cast<int>(c.mode);
        // Has to be marked valid here, because MeasInfo() leaves the time invalid.
        info.integrationTimeUsec = {true, c.usec};
        controller->receive_UpdatedInfo(info);
        EXPECT_EQ(ui->m_leInstIntegTime->text(), Decimal(c.text));
        EXPECT_EQ(ui->m_lblInstIntegTimeUnit->text(), QString::fromLatin1(c.unit));
        EXPECT_EQ(ui->m_leInstIntegTime->isEnabled(), c.editable);
        EXPECT_EQ(ui->m_lblInstIntegTime->isEnabled(), c.editable);
        EXPECT_EQ(ui->m_lblInstIntegTimeUnit->isEnabled(), c.editable);
    }
    auto info = MeasInfo();
    info.speedMode.value = static_cast<int>(SpeedMode::Manual);
    // An invalid time empties the edit on a plain update, unlike the frequency, which keeps its
    // text until the init report.
    info.integrationTimeUsec.valid = false;
    controller->receive_UpdatedInfo(info);
    EXPECT_TRUE(ui->m_leInstIntegTime->text().isEmpty());
}

// The allowed filters come from ndModesBySpeedMode: NORMAL lists AUTO, MANUAL does not.
TEST_F(InstMeasSettingTabTest, InNdNotAllowedWithTheNewSpeedModeLeavesThePreviousItem)
{
    Fill();
    auto info = MeasInfo();
    info.inNdFilter.value = static_cast<int>(BuiltInNDMode::Auto);
    controller->receive_UpdatedInfo(info); // NORMAL allows AUTO
    EXPECT_EQ(ui->m_cmbInstInNd->currentData().value<BuiltInNDMode>(), BuiltInNDMode::Auto);

    // Moves to ONE while NORMAL still allows it, so that the item kept after the next report can
    // be told from both AUTO and the first row.
    info.inNdFilter.value = static_cast<int>(BuiltInNDMode::One);
    controller->receive_UpdatedInfo(info);
    info.speedMode.value = static_cast<int>(SpeedMode::Manual);
    info.inNdFilter.value = static_cast<int>(BuiltInNDMode::Auto);
    controller->receive_UpdatedInfo(info);
    EXPECT_EQ(ui->m_cmbInstInNd->currentData().value<BuiltInNDMode>(), BuiltInNDMode::One);
    // The row number stays good for the rest of the test, because rows are hidden and shown but no
    // new options are sent.
    const int autoRow = ui->m_cmbInstInNd->findData(QVariant::fromValue(BuiltInNDMode::Auto));
    EXPECT_TRUE(RowHidden(ui->m_cmbInstInNd, autoRow));
    EXPECT_FALSE(RowHidden(ui->m_cmbInstInNd, ui->m_cmbInstInNd->findData(QVariant::fromValue(BuiltInNDMode::Two))));

    // A speed mode without a list of its own leaves the rows as they are.
    info.speedMode.value = static_cast<int>(SpeedMode::Fast);
    controller->receive_UpdatedInfo(info);
    EXPECT_TRUE(RowHidden(ui->m_cmbInstInNd, autoRow));
    // NORMAL lists AUTO again, so its row returns. The report still asks for AUTO and can now be
    // followed.
    info.speedMode.value = static_cast<int>(SpeedMode::Normal);
    controller->receive_UpdatedInfo(info);
    EXPECT_FALSE(RowHidden(ui->m_cmbInstInNd, autoRow));
    EXPECT_EQ(ui->m_cmbInstInNd->currentData().value<BuiltInNDMode>(), BuiltInNDMode::Auto);
}

// The same two radios serve both quantities: the accessory changes their captions, the US units
// flag decides whether the second one is shown.
TEST_F(InstMeasSettingTabTest, LuminanceUnitsWithAndWithoutUsUnitsAndUnderTheIlluminanceAdapter)
{
    auto fL = MeasInfo();
    fL.luminanceUnit.value = static_cast<int>(App::LuminanceUnit::FootLambert);
    Fill(fL, true);
    EXPECT_TRUE(Shown(ui->m_radioInstLuminanceUnit2));
    EXPECT_TRUE(ui->m_radioInstLuminanceUnit2->isChecked());

    // The conditions still say fL, but its radio is hidden now, so the selection has to fall back
    // to cd/m2 rather than rest on a radio nobody can see.
    Fill(fL, false);
    EXPECT_FALSE(Shown(ui->m_radioInstLuminanceUnit2));
    EXPECT_TRUE(ui->m_radioInstLuminanceUnit1->isChecked());

    controller->receive_UpdatedSelectedAccessory(App::Accessory::Illuminance);
    EXPECT_EQ(ui->m_lblInstLuminanceUnit->text(), QStringLiteral("ILLUMINANCE UNIT"));
    EXPECT_EQ(ui->m_radioInstLuminanceUnit1->text(), QStringLiteral("lx"));
    // Checked although this radio is still hidden from the fill without US units: captions are
    // kept up to date either way.
    EXPECT_EQ(ui->m_radioInstLuminanceUnit2->text(), QStringLiteral("fcd"));
    controller->receive_UpdatedSelectedAccessory(App::Accessory::CloseUpLens);
    EXPECT_EQ(ui->m_lblInstLuminanceUnit->text(), QStringLiteral("LUMINANCE UNIT"));
    EXPECT_EQ(ui->m_radioInstLuminanceUnit1->text(), QStringLiteral("cd/m2"));
    EXPECT_EQ(ui->m_radioInstLuminanceUnit2->text(), QStringLiteral("fL"));
}

TEST_F(InstMeasSettingTabTest, EmptyFrameAndNegativeValueMapsLeaveBothRadiosVisibleDisabledWithTheDefault)
{
    auto s = MeasSettings();
    s.frameModes.clear();
    s.negativeValues.clear();
    controller->receive_UpdatedSupportedSettings(s, true);
    auto info = MeasInfo();
    // Value 1 asks for SINGLE FRAME and true below asks for NO PROCESS. With empty maps neither is
    // followed, and DOUBLE FRAME and CHANGE TO ZERO stay checked.
    info.intgMode.value = 1;
    info.negativeValue.value = true;
    controller->receive_UpdatedInfo(info);
    for (QRadioButton* radio : {ui->m_radioInstSingleFrame, ui->m_radioInstDoubleFrame, ui->m_radioInstNoProcess,
                                ui->m_radioInstChangeToZero}) {
        SCOPED_TRACE(radio->objectName().toStdString());
        EXPECT_TRUE(Shown(radio));
        EXPECT_FALSE(radio->isEnabled());
    }
    EXPECT_FALSE(ui->m_lblInstSyncFrame->isEnabled());
    EXPECT_FALSE(ui->m_lblInstNegativeValue->isEnabled());
    EXPECT_TRUE(ui->m_radioInstDoubleFrame->isChecked());
    EXPECT_TRUE(ui->m_radioInstChangeToZero->isChecked());

    // The same conditions with the maps filled now select the asked radios, which shows that the
    // maps and not the values held them back.
    Fill(info);
    EXPECT_TRUE(ui->m_radioInstSingleFrame->isChecked());
    EXPECT_TRUE(ui->m_radioInstNoProcess->isChecked());
    EXPECT_TRUE(ui->m_radioInstSingleFrame->isEnabled());
    EXPECT_TRUE(ui->m_lblInstNegativeValue->isEnabled());
}

TEST_F(InstMeasSettingTabTest, ChannelListShowsTranslatedOffBlanksForbiddenCharactersAndMaySelectNothing)
{
    Fill();
    // Channel 2 is left out, so that row and channel number differ: channel 3 sits in row 2. Its
    // comma must turn into a blank, and the number is padded to two digits.
    controller->receive_UpdatedChannelList({{0, "OFF"}, {1, "Lamp"}, {3, "A,B"}}, 3);
    QComboBox* box = ui->m_cmbInstUserCal;
    ASSERT_EQ(box->count(), 3);
    EXPECT_EQ(box->itemText(0), MEAS_SETTINGS_LBL_SETTING_61);
    EXPECT_EQ(box->itemText(1), QStringLiteral("CH01 Lamp"));
    EXPECT_EQ(box->itemText(2), QStringLiteral("CH03 A B"));
    EXPECT_EQ(box->itemData(2).toInt(), 3);
    EXPECT_EQ(box->currentIndex(), 2);

    // Channel 5 is not in the list, so no item is selected instead of a wrong one.
    controller->receive_UpdatedChannelList({{0, "OFF"}, {1, "Lamp"}, {3, "A,B"}}, 5);
    EXPECT_EQ(box->currentIndex(), -1);

    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    // The list is sent again after the switch, and the OFF item must then match the text of the
    // new language.
    controller->receive_UpdatedChannelList({{0, "OFF"}}, 0);
    EXPECT_EQ(box->itemText(0), MEAS_SETTINGS_LBL_SETTING_61);
    // The language belongs to the application and not to the fixture, so it is put back for the
    // tests that follow.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
}

TEST_F(InstMeasSettingTabTest, CombosFollowTheModelAndTheInfo)
{
    auto s = MeasSettings();
    // A model with a fixed angle disables the combo, yet the reports below still move it, so that
    // it shows the angle in use.
    s.isMeasAngleControllable = false;
    controller->receive_UpdatedSupportedSettings(s, true);
    EXPECT_FALSE(ui->m_cmbInstAngle->isEnabled());
    ASSERT_EQ(ui->m_cmbInstSpeedMode->count(), 5);
    // The rows do not follow the order written in MeasSettings(), which ends with MULTI-FAST: here
    // MANUAL is the last row.
    EXPECT_EQ(ui->m_cmbInstSpeedMode->itemText(2), QStringLiteral("MULTI-NORMAL"));
    EXPECT_EQ(ui->m_cmbInstSpeedMode->itemText(4), QStringLiteral("MANUAL"));

    auto info = MeasInfo();
    // Angle and CMF are reported as the codes paired with their texts in MeasSettings(), so 1
    // means 0.2° and CIE1964 10°. The user cal value is the channel number.
    info.angle.value = 1;
    info.cmf.value = 1;
    info.userCalCh.value = 2;
    info.speedMode.value = static_cast<int>(SpeedMode::MultiFast);
    controller->receive_UpdatedInfo(info);
    EXPECT_EQ(ui->m_cmbInstAngle->currentData().value<App::MeasAngle>(), App::MeasAngle::Angle0_2);
    EXPECT_EQ(ui->m_cmbInstCmf->currentData().value<App::CmfStandard>(), App::CmfStandard::Cie1964_10);
    EXPECT_EQ(ui->m_cmbInstUserCal->currentData().toInt(), 2);
    EXPECT_EQ(ui->m_cmbInstSpeedMode->currentData().value<SpeedMode>(), SpeedMode::MultiFast);

    controller->receive_UpdatedMeasAngle(App::MeasAngle::Angle1_0);
    EXPECT_EQ(ui->m_cmbInstAngle->currentData().value<App::MeasAngle>(), App::MeasAngle::Angle1_0);
}

} // namespace
