/*
 * Links the measurement-setting tab of the instrument utility dialog to the action creator in both
 * directions. ConnectUi turns clicks, selections and finished edits into actions, while the
 * receive_ slots write incoming state into the widgets. The supported settings must arrive before
 * the measuring conditions, because they fill the combo boxes in which receive_UpdatedInfo then
 * selects rows, and the stored copy decides which sync, frame, ND and unit choices apply. Showing
 * state sends no action: the connected combo box and line edit signals come from the user's input,
 * not from setting a value in code.
 */
#include "views/InstMeasSettingTabController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "common/UiTexts.h"
#include "common/widgets/CustomInputWidgets.h"
#include "ui_InstrumentUtilityView.h"
#include "views/InstrumentUtilityView.h"
#include "views/MeasSettingTabRules.h"
#include "views/TabControllerUtil.h"

#include <utility>

namespace {

using TabControllerUtil::CurrentValue;

template <typename Map, typename Key>
bool Has(const Map& map, Key key)
{
    return map.find(key) != map.end();
}

template <typename Map, typename Key>
QString TextOf(const Map& map, Key key)
{
    const auto it = map.find(key);
    return it == map.end() ? QString() : it->second;
}

// Gathers this tab's sync and frame widgets so that the shared rules in MeasSettingTabRules can
// work on them. The widgets are matched by position, so their order here must follow that of
// SyncFrameWidgets; a swapped pair of the same type would still compile.
MeasSettingTabRules::SyncFrameWidgets SyncFrame(Ui::InstrumentUtilityView* ui)
{
    return {ui->m_radioInstNoSync,      ui->m_radioInstIntSync, ui->m_radioInstExtSync,
            ui->m_leInstScanFreq,       ui->m_lblInstScanUnit,  ui->m_btnInstScan,
            ui->m_lblInstSyncFrame,     ui->m_radioInstSingleFrame, ui->m_radioInstDoubleFrame};
}

} // namespace

// Only stores the two pointers. User input has no effect until ConnectUi has run.
InstMeasSettingTabController::InstMeasSettingTabController(std::shared_ptr<InstrumentUtilityView> v,
                                                           std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), actionCreator(std::move(a))
{
}

InstMeasSettingTabController::~InstMeasSettingTabController() = default;

// The three sync radios share this path, so each mode goes out with a payload built from the
// frequency field as it stands at the click.
void InstMeasSettingTabController::SendSyncMode(App::SyncMode mode)
{
    actionCreator->UserInstUtilityDialogSelectedSyncMode(
        MeasSettingTabRules::SyncPayload(mode, view->ui->m_leInstScanFreq));
}

// Call this once, with the view and the action creator set. Qt does not merge repeated connections
// to lambdas, so a second call would send each button, combo box and line edit action twice.
void InstMeasSettingTabController::ConnectUi()
{
    Ui::InstrumentUtilityView* ui = view->ui;
    // A radio acts on a click that leaves it checked, so clicking the checked radio sends again.
    const auto onChecked = [this](QRadioButton* radio, const char* text, auto send) {
        TabControllerUtil::OnCheckedClick(this, radio, text, send);
    };
    // The raw pointer stays valid in the lambdas below: the actionCreator member keeps the object
    // alive, and the connections end with this controller, which is their context object.
    IActionCreator* creator = actionCreator.get();

    onChecked(ui->m_radioInstIntSync, "InstrumentUtility user pressed Meas Setting INT SYNC radio button",
              [this] { SendSyncMode(App::SyncMode::InternalSync); });
    onChecked(ui->m_radioInstExtSync, "InstrumentUtility user pressed Meas Setting EXT SYNC radio button",
              [this] { SendSyncMode(App::SyncMode::ExternalSync); });
    onChecked(ui->m_radioInstNoSync, "InstrumentUtility user pressed Meas Setting NO SYNC radio button",
              [this] { SendSyncMode(App::SyncMode::NoSync); });
    // Sent when the edit is finished, not at each keystroke. The text goes out as typed, and
    // nothing here parses it.
    connect(ui->m_leInstScanFreq, &QLineEdit::editingFinished, this,
            [this] { actionCreator->UserInstUtilityDialogEditedSyncFrequency(view->ui->m_leInstScanFreq->text()); });
    connect(ui->m_btnInstScan, &QPushButton::released, this, [creator] {
        Log("InstrumentUtility user pressed Meas Setting Scan button", LogCategory::UserActionLog);
        creator->UserInstUtilityDialogPressedSyncScanButton();
    });
    onChecked(ui->m_radioInstSingleFrame, "InstrumentUtility user pressed Meas Setting Single Frame radio button",
              [creator] { creator->UserInstUtilityDialogSelectedFrameMode(App::FrameMode::SingleFrame); });
    onChecked(ui->m_radioInstDoubleFrame, "InstrumentUtility user pressed Meas Setting Double Frame radio button",
              [creator] { creator->UserInstUtilityDialogSelectedFrameMode(App::FrameMode::DoubleFrame); });
    // activated comes only from a choice by the user, so the rows that the receive_ slots select
    // are not sent back as new requests. It also comes when the user picks the current row again.
    connect(ui->m_cmbInstAngle, &QComboBox::activated, this, [this] {
        Log("InstrumentUtility user selected from Meas Setting Angle combobox", LogCategory::UserActionLog);
        actionCreator->UserInstUtilityDialogSelectedAngle(CurrentValue<App::MeasAngle>(view->ui->m_cmbInstAngle));
    });
    connect(ui->m_cmbInstCmf, &QComboBox::activated, this, [this] {
        Log("InstrumentUtility user selected from Meas Setting CMF combobox", LogCategory::UserActionLog);
        actionCreator->UserInstUtilityDialogSelectedCmf(CurrentValue<App::CmfStandard>(view->ui->m_cmbInstCmf));
    });
    connect(ui->m_cmbInstUserCal, &QComboBox::activated, this, [this] {
        Log("InstrumentUtility user selected from Meas Setting User Cal combobox", LogCategory::UserActionLog);
        // Channel rows carry a plain int rather than an enum. With no current row the data is an
        // invalid QVariant, and toInt gives 0.
        actionCreator->UserInstUtilityDialogSelectedMeasTabUserCal(
            view->ui->m_cmbInstUserCal->currentData(Qt::UserRole).toInt());
    });
    connect(ui->m_btnInstRead, &QPushButton::released, this, [creator] {
        Log("InstrumentUtility user pressed Meas Setting Read button", LogCategory::UserActionLog);
        creator->UserInstUtilityDialogPressedReadButton();
    });
    connect(ui->m_cmbInstSpeedMode, &QComboBox::activated, this, [this] {
        Log("InstrumentUtility user selected from Meas Setting Speed Mode combobox", LogCategory::UserActionLog);
        actionCreator->UserInstUtilityDialogSelectedSpeedMode(
            CurrentValue<App::SpeedMode>(view->ui->m_cmbInstSpeedMode));
    });
    connect(ui->m_leInstIntegTime, &QLineEdit::editingFinished, this,
            [this] { actionCreator->UserInstUtilityDialogEditedIntegTime(view->ui->m_leInstIntegTime->text()); });
    connect(ui->m_cmbInstInNd, &QComboBox::activated, this, [this] {
        Log("InstrumentUtility user selected from Meas Setting IN-ND combobox", LogCategory::UserActionLog);
        actionCreator->UserInstUtilityDialogSelectedBuiltInNdMode(
            CurrentValue<App::BuiltInNDMode>(view->ui->m_cmbInstInNd));
    });
    onChecked(ui->m_radioInstLuminanceUnit1,
              "InstrumentUtility user pressed Meas Setting Luminance Unit cd/m2 (lx) radio button", [creator] {
                  creator->UserInstUtilityDialogSelectedLuminanceUnit(App::LuminanceUnit::CandelaPerSquareMetre);
              });
    onChecked(ui->m_radioInstLuminanceUnit2,
              "InstrumentUtility user pressed Meas Setting Luminance Unit fL (fcd) radio button",
              [creator] { creator->UserInstUtilityDialogSelectedLuminanceUnit(App::LuminanceUnit::FootLambert); });
    onChecked(ui->m_radioInstNoProcess, "InstrumentUtility user pressed Meas Setting No Process radio button",
              [creator] { creator->UserInstUtilityDialogSelectedNegativeValueMode(App::NegativeValue::NoProcess); });
    onChecked(ui->m_radioInstChangeToZero, "InstrumentUtility user pressed Meas Setting Change To Zero radio button",
              [creator] { creator->UserInstUtilityDialogSelectedNegativeValueMode(App::NegativeValue::ChangeToZero); });
}

void InstMeasSettingTabController::receive_InitInfo(App::MeasConditions info)
{
    // receive_UpdatedInfo leaves the frequency text alone when the frequency is not valid, which
    // is right for an update but would keep an old number at initialisation. So the field is
    // emptied first.
    if (!info.frequency.valid)
        view->ui->m_leInstScanFreq->clear();
    receive_UpdatedInfo(info);
}

// Shows a full set of measuring conditions, within the limits of the supportedSettings stored
// last.
void InstMeasSettingTabController::receive_UpdatedInfo(App::MeasConditions info)
{
    Ui::InstrumentUtilityView* ui = view->ui;
    const MeasSettingTabRules::SyncFrameWidgets syncFrame = SyncFrame(ui);
    MeasSettingTabRules::ShowSyncMode(syncFrame, supportedSettings, info.syncMode.value);
    if (info.frequency.valid)
        ui->m_leInstScanFreq->setText(MeasSettingTabRules::FrequencyText(info.frequency.value));
    MeasSettingTabRules::ShowFrameMode(syncFrame, supportedSettings, info.intgMode.value);

    // The conditions hold plain integers, while ConnectUi reads this combo box's data back as
    // App::MeasAngle. The cast gives the QVariant that same type for the search; the CMF, speed
    // mode and ND rows need it too, but the user calibration channel is an int already.
    TabControllerUtil::SelectComboBoxItemByData(ui->m_cmbInstAngle,
                                                QVariant::fromValue(static_cast<App::MeasAngle>(info.angle.value)));
    TabControllerUtil::SelectComboBoxItemByData(ui->m_cmbInstCmf,
                                                QVariant::fromValue(static_cast<App::CmfStandard>(info.cmf.value)));
    TabControllerUtil::SelectComboBoxItemByData(ui->m_cmbInstUserCal, QVariant(info.userCalCh.value));
    TabControllerUtil::SelectComboBoxItemByData(
        ui->m_cmbInstSpeedMode, QVariant::fromValue(static_cast<App::SpeedMode>(info.speedMode.value)));

    // The integration time and the ND rows both depend on the speed mode. They take it from info,
    // not from the combo box, so they do not rely on that box having a row for the mode.
    MeasSettingTabRules::ShowIntegrationTime({ui->m_leInstIntegTime, ui->m_lblInstIntegTime, ui->m_lblInstIntegTimeUnit},
                                             supportedSettings, info.speedMode.value, info.integrationTimeUsec);
    // The rows are restricted for this speed mode before one is selected, so the selection below
    // works on the list as it applies now.
    MeasSettingTabRules::RestrictNdRows(ui->m_cmbInstInNd, supportedSettings, info.speedMode.value);
    TabControllerUtil::SelectComboBoxItemByData(
        ui->m_cmbInstInNd, QVariant::fromValue(static_cast<App::BuiltInNDMode>(info.inNdFilter.value)));

    // Foot-lambert is checked only where US units are shown. If info says FootLambert while they
    // are off, the second branch checks the first radio, since the other one is hidden. With US
    // units on, a value that is neither unit leaves both radios as they are.
    if (showUSBrightnessUnits && info.luminanceUnit.value == static_cast<int>(App::LuminanceUnit::FootLambert))
        ui->m_radioInstLuminanceUnit2->setChecked(true);
    else if (!showUSBrightnessUnits ||
             info.luminanceUnit.value == static_cast<int>(App::LuminanceUnit::CandelaPerSquareMetre))
        ui->m_radioInstLuminanceUnit1->setChecked(true);

    // A nonzero value means that negative results are left as they are, and zero that they become
    // 0. An instrument without this setting keeps the state given by
    // receive_UpdatedSupportedSettings, whatever info holds.
    if (!supportedSettings.negativeValues.empty()) {
        if (info.negativeValue.value)
            ui->m_radioInstNoProcess->setChecked(true);
        else
            ui->m_radioInstChangeToZero->setChecked(true);
    }
}

// Rebuilds the choices the tab offers. The current conditions are not part of this message;
// receive_UpdatedInfo selects them afterwards.
void InstMeasSettingTabController::receive_UpdatedSupportedSettings(App::MeasureSupportedSettings settings,
                                                                    bool showUsUnits)
{
    // settings is moved from here, so everything below reads the stored copy.
    supportedSettings = std::move(settings);
    showUSBrightnessUnits = showUsUnits;
    // A separate copy, because receive_UpdatedChannelList later replaces the channel texts without
    // changing supportedSettings.
    channels = supportedSettings.userCalChannels;
    Ui::InstrumentUtilityView* ui = view->ui;
    const App::MeasureSupportedSettings& s = supportedSettings;

    MeasSettingTabRules::ShowSupportedSyncAndFrame(SyncFrame(ui), s);

    TabControllerUtil::PopulateComboBox(ui->m_cmbInstAngle, s.angles);
    TabControllerUtil::PopulateComboBox(ui->m_cmbInstCmf, s.instrumentCmfs);
    TabControllerUtil::PopulateComboBox(ui->m_cmbInstUserCal, TabControllerUtil::SanitizeChannelIds(channels));
    // An angle that cannot be controlled is still listed, so the box can show it, but the user
    // cannot change it.
    ui->m_cmbInstAngle->setEnabled(s.isMeasAngleControllable);

    TabControllerUtil::PopulateComboBox(ui->m_cmbInstSpeedMode, s.speedModes);
    ui->m_leInstIntegTime->SetEmptyAllowed(true);
    TabControllerUtil::PopulateComboBox(ui->m_cmbInstInNd, s.inNdFilters);

    ui->m_radioInstLuminanceUnit1->setVisible(Has(s.luminanceUnits, App::LuminanceUnit::CandelaPerSquareMetre));
    // Two conditions have to hold: an instrument that supports foot-lambert still shows no such
    // radio while US units are off.
    ui->m_radioInstLuminanceUnit2->setVisible(showUSBrightnessUnits &&
                                              Has(s.luminanceUnits, App::LuminanceUnit::FootLambert));

    ui->m_radioInstNoProcess->setVisible(Has(s.negativeValues, App::NegativeValue::NoProcess));
    ui->m_radioInstChangeToZero->setVisible(Has(s.negativeValues, App::NegativeValue::ChangeToZero));

    const bool hasNegativeValues = !s.negativeValues.empty();
    ui->m_lblInstNegativeValue->setEnabled(hasNegativeValues);
    ui->m_radioInstNoProcess->setEnabled(hasNegativeValues);
    ui->m_radioInstChangeToZero->setEnabled(hasNegativeValues);
    // With an empty map the two lines above have just hidden both radios. They are shown again,
    // disabled and with Change To Zero checked, so the user sees a fixed behaviour instead of a
    // gap. With one entry in the map, only that entry's radio is visible.
    if (!hasNegativeValues) {
        ui->m_radioInstNoProcess->setVisible(true);
        ui->m_radioInstChangeToZero->setVisible(true);
        ui->m_radioInstChangeToZero->setChecked(true);
    }
}

// Replaces only the text. setText does not raise editingFinished, so the found frequency is not
// sent back as an edit by the user.
void InstMeasSettingTabController::receive_UpdatedScanResult(double frequency)
{
    view->ui->m_leInstScanFreq->setText(MeasSettingTabRules::FrequencyText(frequency));
}

// A frequency that arrives while the dialog is hidden is dropped, not kept for the next time it is
// shown.
void InstMeasSettingTabController::receive_DetectedScanFrequency(double frequency)
{
    if (view->isVisible()) // the scan may be the measure setting's
        receive_UpdatedScanResult(frequency);
}

// Moves only the angle row; the other conditions keep what receive_UpdatedInfo last showed.
void InstMeasSettingTabController::receive_UpdatedMeasAngle(App::MeasAngle angle)
{
    TabControllerUtil::SelectComboBoxItemByData(view->ui->m_cmbInstAngle, QVariant::fromValue(angle));
}

// Switches the unit captions between luminance and illuminance. They are read from
// supportedSettings at the time of the call, so this has to run after the settings have arrived,
// and again when new settings bring other captions.
void InstMeasSettingTabController::receive_UpdatedSelectedAccessory(App::Accessory selectedAccessory)
{
    isIlluminanceMode = selectedAccessory == App::Accessory::Illuminance;
    Ui::InstrumentUtilityView* ui = view->ui;
    ui->m_lblInstLuminanceUnit->setText(isIlluminanceMode ? INSTRUMENT_UTILITY_MEAS_SETTING_ILLUMINANCE_UNIT
                                                          : INSTRUMENT_UTILITY_LBL_SETTING_11);
    const auto& units = isIlluminanceMode ? supportedSettings.illuminanceUnits : supportedSettings.luminanceUnits;
    // Both maps use the LuminanceUnit keys, so the same two radios serve both modes and only their
    // texts change. Their visibility still follows luminanceUnits.
    ui->m_radioInstLuminanceUnit1->setText(TextOf(units, App::LuminanceUnit::CandelaPerSquareMetre));
    ui->m_radioInstLuminanceUnit2->setText(TextOf(units, App::LuminanceUnit::FootLambert));
}

// Replaces the channel list and selects a channel in one step. The new texts last until the next
// list or the next supported settings, which overwrite channels.
void InstMeasSettingTabController::receive_UpdatedChannelList(std::vector<App::UserCalChInfo> chIDs, int selectedChNo)
{
    channels = MeasSettingTabRules::ChannelTexts(chIDs);
    MeasSettingTabRules::FillChannelCombo(view->ui->m_cmbInstUserCal, channels, selectedChNo);
}
