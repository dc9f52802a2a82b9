/*
 * Connects the setup controls of the instrument utility view with the instrument's settings in
 * both directions. ConnectUi turns the user's choices into actions, and no setting is stored here:
 * the controls hold the state. The supported settings fill the combos and decide which controls
 * are visible or enabled; the current values then select among them, so they should arrive second,
 * or a combo has no matching item. The connected signals fire for user input only, so updating a
 * control from code sends no action back.
 */
#include "views/SetupTabController.h"

#include "app/IActionCreator.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstrumentUtilityView.h"
#include "views/TabControllerUtil.h"

#include <QLocale>

#include <utility>

namespace {

template <typename Map, typename Key>
bool Has(const Map& map, Key key)
{
    return map.find(key) != map.end();
}

// Radios of a two-way choice: each enabled when the instrument offers its key, the caption enabled
// when it offers any; with nothing offered all are disabled and `fallback` (when given) is checked.
template <typename Enum>
void ShowTwoWayChoice(const std::map<Enum, QString>& options, QRadioButton* off, QRadioButton* on, QLabel* caption,
                      bool checkOffWhenEmpty)
{
    if (options.empty()) {
        off->setEnabled(false);
        on->setEnabled(false);
        caption->setEnabled(false);
        if (checkOffWhenEmpty)
            off->setChecked(true);
        return;
    }
    // Keys 0 and 1 stand for the first and the second radio. A map holding just 1 disables the
    // first and enables the second; which of them is checked does not change here.
    off->setEnabled(Has(options, static_cast<Enum>(0)));
    on->setEnabled(Has(options, static_cast<Enum>(1)));
    caption->setEnabled(true);
}

// Only 1 selects the first radio given; 0, 2 or a negative value all check the other one.
void CheckOneOf(int value, QRadioButton* on, QRadioButton* otherwise)
{
    (value == 1 ? on : otherwise)->setChecked(true);
}

} // namespace

SetupTabController::SetupTabController(std::shared_ptr<InstrumentUtilityView> v, std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), actionCreator(std::move(a))
{
}

SetupTabController::~SetupTabController() = default;

// Call this once, after the view's ui has been set up: a second call would connect each control
// again and send every action twice.
void SetupTabController::ConnectUi()
{
    Ui::InstrumentUtilityView* ui = view->ui;
    // The radio lambdas capture this bare pointer. It stays valid for them because the controller
    // holds the shared pointer, and as the context object it ends the connections when it is
    // destroyed.
    IActionCreator* creator = actionCreator.get();
    // Radios act on every click, so clicking the checked one sends its value again.
    const auto onClick = [this](QRadioButton* radio, auto send) {
        connect(radio, &QRadioButton::clicked, this, [send] { send(); });
    };

    // activated fires when the user picks a row, even the one already selected, but not on
    // setCurrentIndex. The value comes from the item's data, so the visible text can change
    // freely.
    connect(ui->m_cmbBaudRate, &QComboBox::activated, this, [this] {
        actionCreator->UserInstUtilityDialogSelectedRsBaudrate(
            view->ui->m_cmbBaudRate->currentData(Qt::UserRole).value<App::Rs232BaudRate>());
    });
    // Here the item data is a string, and the voltage is sent as that text, not as a number.
    connect(ui->m_cmbExtVoltage, &QComboBox::activated, this, [this] {
        actionCreator->UserInstUtilityDialogSelectedExtVoltage(
            view->ui->m_cmbExtVoltage->currentData(Qt::UserRole).toString());
    });
    onClick(ui->m_radioBacklightHigh, [creator] { creator->UserInstUtilityDialogSelectedBacklight(App::Backlight::High); });
    onClick(ui->m_radioBacklightLow, [creator] { creator->UserInstUtilityDialogSelectedBacklight(App::Backlight::Low); });
    onClick(ui->m_radioBacklightOff, [creator] { creator->UserInstUtilityDialogSelectedBacklight(App::Backlight::Off); });
    onClick(ui->m_radioBacklightAtMeasOff,
            [creator] { creator->UserInstUtilityDialogSelectedBacklightAtMeas(App::BacklightAtMeas::Off); });
    // The On radio sends High, the value that is also tested when the supported settings and
    // current values are shown.
    onClick(ui->m_radioBacklightAtMeasOn,
            [creator] { creator->UserInstUtilityDialogSelectedBacklightAtMeas(App::BacklightAtMeas::High); });
    onClick(ui->m_radioDataFormatF,
            [creator] { creator->UserInstUtilityDialogSelectedDataFormat(App::DisplayNumberFormat::FixedPoint); });
    onClick(ui->m_radioDataFormatE,
            [creator] { creator->UserInstUtilityDialogSelectedDataFormat(App::DisplayNumberFormat::Exponent); });
    onClick(ui->m_radioRsPowerSupplyOff,
            [creator] { creator->UserInstUtilityDialogSelectedRsPowerSupply(App::RsPowerSupply::Off); });
    onClick(ui->m_radioRsPowerSupplyOn,
            [creator] { creator->UserInstUtilityDialogSelectedRsPowerSupply(App::RsPowerSupply::On); });
    onClick(ui->m_radioCalReminderOff,
            [creator] { creator->UserInstUtilityDialogSelectedCalReminder(App::PeriodicCalibSetting::Off); });
    onClick(ui->m_radioCalReminderOn,
            [creator] { creator->UserInstUtilityDialogSelectedCalReminder(App::PeriodicCalibSetting::On); });
    connect(ui->m_cmbColor, &QComboBox::activated, this, [this] {
        actionCreator->UserInstUtilityDialogSelectedColor(
            view->ui->m_cmbColor->currentData(Qt::UserRole).value<App::ColorSpaceMode>());
    });
    onClick(ui->m_radioYMD, [creator] { creator->UserInstUtilityDialogSelectedDateFormat(App::DateFormat::YearMonthDay); });
    onClick(ui->m_radioDMY, [creator] { creator->UserInstUtilityDialogSelectedDateFormat(App::DateFormat::DayMonthYear); });
    onClick(ui->m_radioMDY, [creator] { creator->UserInstUtilityDialogSelectedDateFormat(App::DateFormat::MonthDayYear); });
}

void SetupTabController::receive_UpdatedSupportedSettings(App::InstUtilitySupportedSetupSettings s)
{
    Ui::InstrumentUtilityView* ui = view->ui;
    TabControllerUtil::PopulateComboBox(ui->m_cmbBaudRate, s.rs232BaudRates);

    const bool hasVoltages = !s.externalVoltages.empty();
    if (hasVoltages) {
        TabControllerUtil::PopulateComboBox(ui->m_cmbExtVoltage, s.externalVoltages);
    } else {
        // The placeholder carries no data, and the combo is disabled with it, so the user cannot
        // pick it and send an empty voltage.
        ui->m_cmbExtVoltage->clear();
        ui->m_cmbExtVoltage->addItem(QStringLiteral("---"));
    }
    ui->m_cmbExtVoltage->setEnabled(hasVoltages);
    ui->m_lblExtVoltage->setEnabled(hasVoltages);

    // Off and High disappear when the instrument does not offer them, while Low stays visible and
    // is only disabled. Low also needs at least one brightness: with Low offered but an empty
    // brightness list it cannot be chosen.
    ui->m_radioBacklightOff->setVisible(Has(s.backlights, App::Backlight::Off));
    ui->m_radioBacklightHigh->setVisible(Has(s.backlights, App::Backlight::High));
    ui->m_radioBacklightLow->setEnabled(!s.backlightBrightnesses.empty() && Has(s.backlights, App::Backlight::Low));

    // Only visibility is set here. Whether the radios can be used depends on the current backlight
    // and is decided in receive_UpdatedBacklightAtMeasEnable.
    ui->m_radioBacklightAtMeasOff->setVisible(Has(s.backlightsAtMeas, App::BacklightAtMeas::Off));
    ui->m_radioBacklightAtMeasOn->setVisible(Has(s.backlightsAtMeas, App::BacklightAtMeas::High));

    // The data format passes false, so with nothing offered its checked radio stays as it was; the
    // two calls below fall back to Off.
    ShowTwoWayChoice(s.displayFormats, ui->m_radioDataFormatF, ui->m_radioDataFormatE, ui->m_lblDataForm, false);
    ShowTwoWayChoice(s.rsPowerSupplies, ui->m_radioRsPowerSupplyOff, ui->m_radioRsPowerSupplyOn,
                     ui->m_lblRsPowerSupply, true);
    ShowTwoWayChoice(s.calReminders, ui->m_radioCalReminderOff, ui->m_radioCalReminderOn, ui->m_lblCalReminder,
                     true);

    TabControllerUtil::PopulateComboBox(ui->m_cmbColor, s.colorSpaceModes);

    // The same scheme for three radios, with year-month-day as the fallback. If only
    // day-month-year is offered, just that radio is enabled, and the checked one stays until the
    // current value arrives.
    if (s.dateFormats.empty()) {
        ui->m_radioYMD->setEnabled(false);
        ui->m_radioMDY->setEnabled(false);
        ui->m_radioDMY->setEnabled(false);
        ui->m_lblDateFormat->setEnabled(false);
        ui->m_radioYMD->setChecked(true);
    } else {
        // This map has plain int keys, hence the casts.
        ui->m_radioYMD->setEnabled(Has(s.dateFormats, static_cast<int>(App::DateFormat::YearMonthDay)));
        ui->m_radioDMY->setEnabled(Has(s.dateFormats, static_cast<int>(App::DateFormat::DayMonthYear)));
        ui->m_radioMDY->setEnabled(Has(s.dateFormats, static_cast<int>(App::DateFormat::MonthDayYear)));
        ui->m_lblDateFormat->setEnabled(true);
    }
}

// Every setting has its own valid flag, and an invalid one leaves its control untouched, so a
// partly filled record can be shown without disturbing the rest.
void SetupTabController::receive_UpdatedInfo(App::InstrumentUtilitySetup info)
{
    Ui::InstrumentUtilityView* ui = view->ui;
    // The number is wrapped in the enum type that ConnectUi reads from the item data, so that like
    // is compared with like.
    if (info.rs232BaudRate.valid)
        TabControllerUtil::SelectComboBoxItemByData(
            ui->m_cmbBaudRate, QVariant::fromValue(static_cast<App::Rs232BaudRate>(info.rs232BaudRate.value)));
    // The voltage is found by its text, with one decimal and the default locale's separator: 5
    // becomes 5.0 plus the unit in English and 5,0 plus the unit in German. The items' data must
    // be built in the same format, or no row matches.
    if (info.externalVoltage.valid) {
        const QString text =
            QLocale().toString(info.externalVoltage.value, 'f', 1) + INSTRUMENT_UTILITY_SETUP_CMB_EV_UNIT;
        TabControllerUtil::SelectComboBoxItemByData(ui->m_cmbExtVoltage, QVariant(text));
    }
    // A value that is neither High nor Low checks Off.
    if (info.backlight.valid) {
        const int backlight = info.backlight.value;
        if (backlight == static_cast<int>(App::Backlight::High))
            ui->m_radioBacklightHigh->setChecked(true);
        else if (backlight == static_cast<int>(App::Backlight::Low))
            ui->m_radioBacklightLow->setChecked(true);
        else
            ui->m_radioBacklightOff->setChecked(true);
        // The backlight during measurement can be set only while the backlight itself is High or
        // Low; with Off its caption and radios are disabled.
        receive_UpdatedBacklightAtMeasEnable(backlight == static_cast<int>(App::Backlight::High) ||
                                             backlight == static_cast<int>(App::Backlight::Low));
    }
    if (info.backlightAtMeas.valid)
        CheckOneOf(info.backlightAtMeas.value, ui->m_radioBacklightAtMeasOn, ui->m_radioBacklightAtMeasOff);
    // 1 checks the exponent radio and any other value the fixed-point one, in line with the keys
    // used in ShowTwoWayChoice.
    if (info.displayFormat.valid)
        CheckOneOf(info.displayFormat.value, ui->m_radioDataFormatE, ui->m_radioDataFormatF);
    if (info.rsPowerSupply.valid)
        CheckOneOf(info.rsPowerSupply.value, ui->m_radioRsPowerSupplyOn, ui->m_radioRsPowerSupplyOff);
    if (info.calReminder.valid)
        CheckOneOf(info.calReminder.value, ui->m_radioCalReminderOn, ui->m_radioCalReminderOff);
    if (info.colorSpaceMode.valid)
        TabControllerUtil::SelectComboBoxItemByData(
            ui->m_cmbColor, QVariant::fromValue(static_cast<App::ColorSpaceMode>(info.colorSpaceMode.value)));
    // An unknown format checks year-month-day, the same radio as when no format is offered.
    if (info.dateFormat.valid) {
        const int format = info.dateFormat.value;
        if (format == static_cast<int>(App::DateFormat::MonthDayYear))
            ui->m_radioMDY->setChecked(true);
        else if (format == static_cast<int>(App::DateFormat::DayMonthYear))
            ui->m_radioDMY->setChecked(true);
        else
            ui->m_radioYMD->setChecked(true);
    }
}

// Only enables or disables; the checked radio and the visibility stay, so the earlier choice is
// still there when the row becomes usable again.
void SetupTabController::receive_UpdatedBacklightAtMeasEnable(bool isEnabled)
{
    Ui::InstrumentUtilityView* ui = view->ui;
    ui->m_lblBacklightAtMeas->setEnabled(isEnabled);
    ui->m_radioBacklightAtMeasOn->setEnabled(isEnabled);
    ui->m_radioBacklightAtMeasOff->setEnabled(isEnabled);
}
