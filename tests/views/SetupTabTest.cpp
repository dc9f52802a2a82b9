// The Setup tab of the instrument-utility dialog: every input as one action without a log line, and
// what the supported settings and the set-up info make of the widgets. Voltages are checked in the
// locale the test runs in (LUMIVO_EXPECT_DECIMAL names its decimal point).
#include "app/ActionType.h"
#include "app/records/DialogModels.h"
#include "common/LocalizationUtil.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"
#include "support/RecordingActionCreator.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstrumentUtilityTabData.h"
#include "views/InstrumentUtilityView.h"
#include "views/SetupTabController.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using App::Rs232BaudRate;
using namespace TabData;

// Drives the tab's controller in both directions on the widgets of the real form. The supported
// settings decide which items and radios are offered and enabled, and the info then selects among
// them. In the other direction, simulated clicks and key presses must reach the recording action
// creator. Tests start from Fill, which sends the settings before the info because a combo can
// only select an item it already holds. They then change single fields of the standard values and
// send them again.
class SetupTabTest : public TabFixture<SetupTabController> {
protected:
    // The lambda picks this tab's page out of the form. Its explicit return type gives the base a
    // plain QWidget pointer whatever the page's own class is.
    SetupTabTest() : TabFixture([](Ui::InstrumentUtilityView* u) -> QWidget* { return u->m_tabSetup; }) {}

    // With the defaults this leaves 38400 bps, 2.5 V, backlight HIGH, at measurement ON, format E,
    // RS ON, CAL ON, Tcp,duv and DMY selected. Many expectations below rest on this state.
    void Fill(const App::InstUtilitySupportedSetupSettings& settings = SetupSettings(), App::InstrumentUtilitySetup info = SetupInfo())
    {
        controller->receive_UpdatedSupportedSettings(settings);
        controller->receive_UpdatedInfo(info);
    }
    static QStringList Items(const QComboBox* box)
    {
        // Collects the texts in index order, so comparing the lists checks the order as well as
        // the content.
        QStringList items;
        for (int i = 0; i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    }
};


// One row of the input table: how to operate a widget, and which action and payload must come of
// it.
struct Input {
    const char* name;
    std::function<void(Ui::InstrumentUtilityView*)> press;
    // Compared with the numeric value of the ActionType, so inserting or reordering enumerators
    // ahead of these values breaks the table.
    int action;
    // A predicate and not a value, because the payloads have different types: an enum for most
    // inputs, a text for the voltage.
    std::function<bool(const QVariant&)> payload;
};


// Runs the table row by row from the same starting state, then checks that filling the tab is
// silent and that repeated clicks are not.
TEST_F(SetupTabTest, EveryInputSendsOneActionAndLogsNothing)
{
    // Combo rows expect the item after the one Fill selects: 38400 moves to 9600, 2.5V to 2.0V and
    // Tcp,duv to the dominant wavelength. Radios of one group share an action number and differ
    // only in the payload, so nine settings use 162 to 170.
    const Input inputs[] = {
        {"baud rate", [](auto* u) { Down(u->m_cmbBaudRate); }, 162, Is(Rs232BaudRate::Baud9600)},
        {"voltage", [](auto* u) { Down(u->m_cmbExtVoltage); }, 163, Is(Decimal("2.0V"))},
        {"HIGH", [](auto* u) { Click(u->m_radioBacklightHigh); }, 164, Is(App::Backlight::High)},
        {"LOW", [](auto* u) { Click(u->m_radioBacklightLow); }, 164, Is(App::Backlight::Low)},
        {"OFF", [](auto* u) { Click(u->m_radioBacklightOff); }, 164, Is(App::Backlight::Off)},
        {"at meas OFF", [](auto* u) { Click(u->m_radioBacklightAtMeasOff); }, 165, Is(App::BacklightAtMeas::Off)},
        {"at meas ON", [](auto* u) { Click(u->m_radioBacklightAtMeasOn); }, 165, Is(App::BacklightAtMeas::High)},
        {"F", [](auto* u) { Click(u->m_radioDataFormatF); }, 166, Is(App::DisplayNumberFormat::FixedPoint)},
        {"E", [](auto* u) { Click(u->m_radioDataFormatE); }, 166, Is(App::DisplayNumberFormat::Exponent)},
        {"RS OFF", [](auto* u) { Click(u->m_radioRsPowerSupplyOff); }, 167, Is(App::RsPowerSupply::Off)},
        {"RS ON", [](auto* u) { Click(u->m_radioRsPowerSupplyOn); }, 167, Is(App::RsPowerSupply::On)},
        {"CAL OFF", [](auto* u) { Click(u->m_radioCalReminderOff); }, 168, Is(App::PeriodicCalibSetting::Off)},
        {"CAL ON", [](auto* u) { Click(u->m_radioCalReminderOn); }, 168, Is(App::PeriodicCalibSetting::On)},
        {"colour", [](auto* u) { Down(u->m_cmbColor); }, 169, Is(App::ColorSpaceMode::DominantWavelengthPurity)},
        {"YMD", [](auto* u) { Click(u->m_radioYMD); }, 170, Is(App::DateFormat::YearMonthDay)},
        {"MDY", [](auto* u) { Click(u->m_radioMDY); }, 170, Is(App::DateFormat::MonthDayYear)},
        {"DMY", [](auto* u) { Click(u->m_radioDMY); }, 170, Is(App::DateFormat::DayMonthYear)},
    };
    for (const Input& input : inputs) {
        SCOPED_TRACE(input.name);
        // Undoes the previous row, as the combo rows depend on the starting item. HIGH, at meas
        // ON, E, RS ON, CAL ON and DMY are thereby already checked when clicked, and must send all
        // the same.
        Fill();
        // Cleared after Fill, so that what is counted below comes from the press alone.
        creator->Clear();
        log.Clear();
        input.press(ui);
        const auto records = creator->Records();
        // Must stop the test on a mismatch, because the next lines read records[0].
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(static_cast<int>(records[0].type), input.action);
        EXPECT_TRUE(input.payload(records[0].payload)) << records[0].payload.toString().toStdString();
        EXPECT_TRUE(log.Lines().empty());
    }

    // The checked radio clicked again sends again; filling sends nothing.
    creator->Clear();
    // Values that arrive from the store must not come back as user actions, or an update would
    // trigger a new request.
    Fill();
    EXPECT_EQ(creator->Count(), 0u);
    Click(ui->m_radioDMY);
    // DMY was already checked by Fill, so neither click changes the radio, yet both are counted.
    Click(ui->m_radioDMY);
    EXPECT_EQ(creator->Count(), 2u);
}

// Checks the item order, the selection made by the info, and that a value which is not offered
// leaves the selection alone.
TEST_F(SetupTabTest, BaudRatesAndVoltagesComeHighestFirstAndTheInfoSelectsThem)
{
    Fill();
    EXPECT_EQ(Items(ui->m_cmbBaudRate), (QStringList{"115200bps", "38400bps", "9600bps", "1200bps"}));
    // Decimal writes the expected text with the decimal sign of the locale in force, so the same
    // list holds under a point or a comma.
    EXPECT_EQ(Items(ui->m_cmbExtVoltage),
              (QStringList{Decimal("3.0V"), Decimal("2.5V"), Decimal("2.0V"), Decimal("1.5V"), Decimal("1.0V")}));
    EXPECT_EQ(ui->m_cmbBaudRate->currentData().value<Rs232BaudRate>(), Rs232BaudRate::Baud38400);
    // 2.5 V selects the item in the program locale, "2,5V" under a decimal comma.
    EXPECT_EQ(ui->m_cmbExtVoltage->currentText(), Decimal("2.5V"));
    // The item data is the localized text itself, which is also what the voltage action carries as
    // its payload.
    EXPECT_EQ(ui->m_cmbExtVoltage->currentData().toString(), Decimal("2.5V"));
    EXPECT_TRUE(ui->m_cmbExtVoltage->isEnabled());
    EXPECT_TRUE(ui->m_lblExtVoltage->isEnabled());
    EXPECT_EQ(Items(ui->m_cmbColor),
              (QStringList{"X,Y,Z", "Lv,x,y", "u',v'", "Tcp,duv", QStringLiteral("λd,Pe"), "Spectrum"}));
    EXPECT_EQ(ui->m_cmbColor->currentData().value<App::ColorSpaceMode>(), App::ColorSpaceMode::TcpDuv);

    auto info = SetupInfo();
    info.rs232BaudRate.value = 4800; // not offered: stays
    // Not among the five offered voltages. The valid flags stay as SetupInfo set them, so it is
    // the missing item that keeps the old selection.
    info.externalVoltage.value = 7.0;
    controller->receive_UpdatedInfo(info);
    EXPECT_EQ(ui->m_cmbBaudRate->currentData().value<Rs232BaudRate>(), Rs232BaudRate::Baud38400);
    EXPECT_EQ(ui->m_cmbExtVoltage->currentText(), Decimal("2.5V"));
}

// An empty voltage map leaves one placeholder item and disables the combo and its label. The info
// still carries 2.5 V here, but there is no such item to select.
TEST_F(SetupTabTest, WithoutExternalVoltagesTheComboHoldsDashesDisabled)
{
    auto s = SetupSettings();
    s.externalVoltages.clear();
    Fill(s);
    EXPECT_EQ(Items(ui->m_cmbExtVoltage), QStringList{"---"});
    // The placeholder has no data, so it cannot be mistaken for a voltage.
    EXPECT_FALSE(ui->m_cmbExtVoltage->itemData(0).isValid());
    EXPECT_FALSE(ui->m_cmbExtVoltage->isEnabled());
    EXPECT_FALSE(ui->m_lblExtVoltage->isEnabled());
    EXPECT_EQ(ui->m_cmbExtVoltage->currentIndex(), 0);
}

// The at-measurement group depends on the backlight value, but can also be switched by its own
// signal.
TEST_F(SetupTabTest, BacklightSteersTheBacklightAtMeasurement)
{
    Fill();
    auto info = SetupInfo();
    // The value 2 stands for LOW. Any lit backlight tested here leaves the at-measurement group
    // usable, while 0, sent below, turns it off.
    info.backlight.value = 2;
    controller->receive_UpdatedInfo(info);
    EXPECT_TRUE(ui->m_radioBacklightLow->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{ui->m_lblBacklightAtMeas, ui->m_radioBacklightAtMeasOn, ui->m_radioBacklightAtMeasOff})
        EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();

    info.backlight.value = 0;
    controller->receive_UpdatedInfo(info);
    EXPECT_TRUE(ui->m_radioBacklightOff->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{ui->m_lblBacklightAtMeas, ui->m_radioBacklightAtMeasOn, ui->m_radioBacklightAtMeasOff})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // The direct signal takes effect although the backlight last received is OFF.
    controller->receive_UpdatedBacklightAtMeasEnable(true);
    EXPECT_TRUE(ui->m_radioBacklightAtMeasOn->isEnabled());

    // Without LOW brightness LOW stays visible but disabled.
    auto s = SetupSettings();
    s.backlightBrightnesses.clear();
    controller->receive_UpdatedSupportedSettings(s);
    // isHidden reports only an explicit hide, so the check also holds when the form's window is
    // not shown.
    EXPECT_FALSE(ui->m_radioBacklightLow->isHidden());
    EXPECT_FALSE(ui->m_radioBacklightLow->isEnabled());
    // Sending the full settings again is enough to enable LOW; no new info is needed.
    controller->receive_UpdatedSupportedSettings(SetupSettings());
    EXPECT_TRUE(ui->m_radioBacklightLow->isEnabled());
}

// The map decides which date radios can be used: none when it is empty, otherwise those with an
// entry.
TEST_F(SetupTabTest, DateFormatRadiosFollowTheirMap)
{
    auto s = SetupSettings();
    Fill(s);
    EXPECT_TRUE(ui->m_radioDMY->isChecked()); // 2 is day/month/year
    auto info = SetupInfo();
    info.dateFormat.value = 1;
    controller->receive_UpdatedInfo(info);
    EXPECT_TRUE(ui->m_radioMDY->isChecked());

    // MDY was checked just before, so an empty map also moves the selection back to YMD.
    s.dateFormats.clear();
    controller->receive_UpdatedSupportedSettings(s);
    EXPECT_TRUE(ui->m_radioYMD->isChecked());
    for (QWidget* w : std::initializer_list<QWidget*>{ui->m_radioYMD, ui->m_radioMDY, ui->m_radioDMY, ui->m_lblDateFormat})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();

    // Only key 0 is present, which enables YMD alone. One usable format is enough to enable the
    // label.
    s.dateFormats = {{0, "YYYY/MM/DD"}};
    controller->receive_UpdatedSupportedSettings(s);
    EXPECT_TRUE(ui->m_radioYMD->isEnabled());
    EXPECT_FALSE(ui->m_radioMDY->isEnabled());
    EXPECT_FALSE(ui->m_radioDMY->isEnabled());
    EXPECT_TRUE(ui->m_lblDateFormat->isEnabled());
}

// An empty map disables both radios and the label of its group. The groups differ in what happens
// to the selection.
TEST_F(SetupTabTest, EmptyTwoWayMapsDisableTheirGroup)
{
    Fill();
    auto s = SetupSettings();
    s.displayFormats.clear();
    s.rsPowerSupplies.clear();
    s.calReminders.clear();
    controller->receive_UpdatedSupportedSettings(s);
    for (QWidget* w : std::initializer_list<QWidget*>{ui->m_radioDataFormatF, ui->m_radioDataFormatE, ui->m_lblDataForm,
                                                       ui->m_radioRsPowerSupplyOff, ui->m_radioRsPowerSupplyOn,
                                                       ui->m_lblRsPowerSupply, ui->m_radioCalReminderOff,
                                                       ui->m_radioCalReminderOn, ui->m_lblCalReminder})
        EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
    EXPECT_TRUE(ui->m_radioDataFormatE->isChecked()); // data format keeps its state
    // Fill had checked ON in the RS and CAL groups, so these two fall back to OFF, unlike the data
    // format.
    EXPECT_TRUE(ui->m_radioRsPowerSupplyOff->isChecked());
    EXPECT_TRUE(ui->m_radioCalReminderOff->isChecked());

    // With one of the two formats offered, only its radio is enabled, and the label is enabled
    // with it.
    s.displayFormats = {{App::DisplayNumberFormat::Exponent, "E"}};
    controller->receive_UpdatedSupportedSettings(s);
    EXPECT_FALSE(ui->m_radioDataFormatF->isEnabled());
    EXPECT_TRUE(ui->m_radioDataFormatE->isEnabled());
    EXPECT_TRUE(ui->m_lblDataForm->isEnabled());
}

// A value counts only when the first member of its pair is true. This differs from a valid but
// unknown value, which the second half covers.
TEST_F(SetupTabTest, PairsWithoutTheirValidFlagLeaveTheirWidgets)
{
    Fill();
    App::InstrumentUtilitySetup other;
    // 1200 bps and 1.0 V are offered items and would be selected if the flag were ignored.
    // Likewise a backlight of 0 would select OFF and disable the at-measurement group.
    other.rs232BaudRate = {false, 1200};
    other.externalVoltage = {false, 1.0};
    other.backlight = {false, 0};
    other.backlightAtMeas = {false, 0};
    other.displayFormat = {false, 0};
    other.rsPowerSupply = {false, 0};
    other.calReminder = {false, 0};
    other.colorSpaceMode = {false, 0};
    other.dateFormat = {false, 0};
    controller->receive_UpdatedInfo(other);
    EXPECT_EQ(ui->m_cmbBaudRate->currentData().value<Rs232BaudRate>(), Rs232BaudRate::Baud38400);
    EXPECT_EQ(ui->m_cmbExtVoltage->currentText(), Decimal("2.5V"));
    EXPECT_TRUE(ui->m_radioBacklightHigh->isChecked());
    EXPECT_TRUE(ui->m_radioBacklightAtMeasOn->isEnabled());
    EXPECT_TRUE(ui->m_radioBacklightAtMeasOn->isChecked());
    EXPECT_TRUE(ui->m_radioDataFormatE->isChecked());
    EXPECT_TRUE(ui->m_radioRsPowerSupplyOn->isChecked());
    EXPECT_TRUE(ui->m_radioCalReminderOn->isChecked());
    EXPECT_EQ(ui->m_cmbColor->currentData().value<App::ColorSpaceMode>(), App::ColorSpaceMode::TcpDuv);
    EXPECT_TRUE(ui->m_radioDMY->isChecked());

    // Unknown values select the OFF / F / YYYY/MM/DD radio of their group.
    App::InstrumentUtilitySetup odd = SetupInfo();
    odd.backlight.value = 9;
    odd.displayFormat.value = 9;
    odd.dateFormat.value = 9;
    controller->receive_UpdatedInfo(odd);
    EXPECT_TRUE(ui->m_radioBacklightOff->isChecked());
    EXPECT_TRUE(ui->m_radioDataFormatF->isChecked());
    EXPECT_TRUE(ui->m_radioYMD->isChecked());
}

} // namespace
