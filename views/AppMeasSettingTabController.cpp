/*
 * Turns input on the measurement tab into actions and shows the conditions that come back.
 * ConnectUi wires the widgets; the receive slots write to them. The slots share supportedSettings:
 * receive_UpdatedSupportedSettings stores it and fills the combo boxes, and receive_UpdatedInfo
 * then selects among those rows and narrows them by speed mode. The supported settings therefore
 * have to arrive before the conditions that rely on them. Two small rules, for the Pre Meas and
 * Acquire Dark buttons, are run again whenever a report may change their inputs.
 */
#include "views/AppMeasSettingTabController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "common/ValueTextUtil.h"
#include "common/widgets/CustomInputWidgets.h"
#include "ui_MeasureSettingView.h"
#include "views/MeasSettingTabRules.h"
#include "views/MeasureSettingView.h"
#include "views/TabControllerUtil.h"

#include <algorithm>
#include <utility>

namespace {

using TabControllerUtil::CurrentValue;

// Bundles the sync and frame widgets for the shared tab rules. The list is positional: swapping
// two radio buttons still compiles, since they have the same type, but the rules would then act on
// the wrong one.
MeasSettingTabRules::SyncFrameWidgets SyncFrame(Ui::MeasureSettingView* ui)
{
    return {ui->noSync_radioButton,   ui->intSync_radioButton,     ui->extSync_radioButton,
            ui->scan_lineEdit,        ui->scanUnit_label,          ui->scan_button,
            ui->syncFrame_label,      ui->singleFrame_radioButton, ui->doubleFrame_radioButton};
}

} // namespace

AppMeasSettingTabController::AppMeasSettingTabController(std::shared_ptr<MeasureSettingView> v,
                                                         std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), actionCreator(std::move(a))
{
}

AppMeasSettingTabController::~AppMeasSettingTabController() = default;

void AppMeasSettingTabController::SendSyncMode(App::SyncMode mode)
{
    // The payload is built from the mode and the frequency edit at the moment of the click, so one
    // action covers both.
    actionCreator->UserMeasureSettingDialogSelectedSyncMode(
        MeasSettingTabRules::SyncPayload(mode, view->ui->scan_lineEdit));
}

// The view and its ui must exist, as they are dereferenced without a check. A second call would
// connect the lambdas again, and one input would then send its action twice.
void AppMeasSettingTabController::ConnectUi()
{
    Ui::MeasureSettingView* ui = view->ui.get();
    // A radio acts on a click that leaves it checked, so clicking the checked radio sends again.
    const auto onChecked = [this](QRadioButton* radio, const char* text, auto send) {
        TabControllerUtil::OnCheckedClick(this, radio, text, send);
    };
    const auto onReleased = [this](QPushButton* button, const char* text, auto send) {
        // Passing this as the context object ends the connection when the controller is destroyed,
        // so the lambda cannot run after that.
        connect(button, &QPushButton::released, this, [text, send] {
            Log(text, LogCategory::UserActionLog);
            send();
        });
    };
    const auto onActivated = [this](QComboBox* box, const char* text, auto send) {
        // Qt emits activated when the user picks a row, even the current one, but not when code
        // changes the index. Refilling or selecting in the receive slots therefore sends no action
        // back.
        connect(box, &QComboBox::activated, this, [box, text, send] {
            Log(text, LogCategory::UserActionLog);
            send(box);
        });
    };
    // The lambdas copy this raw pointer, so it must stay valid while they are connected:
    // actionCreator keeps the object alive and must not be reassigned after this call.
    IActionCreator* creator = actionCreator.get();

    onChecked(ui->intSync_radioButton, "MeasureSetting user pressed Meas Setting INT SYNC radio button",
              [this] { SendSyncMode(App::SyncMode::InternalSync); });
    onChecked(ui->extSync_radioButton, "MeasureSetting user pressed Meas Setting EXT SYNC radio button",
              [this] { SendSyncMode(App::SyncMode::ExternalSync); });
    onChecked(ui->noSync_radioButton, "MeasureSetting user pressed Meas Setting NO SYNC radio button",
              [this] { SendSyncMode(App::SyncMode::NoSync); });
    // editingFinished comes from the user's editing, not from setText, so a frequency shown by a
    // receive slot is not sent back as input. The text goes out as typed, with no conversion here.
    connect(ui->scan_lineEdit, &QLineEdit::editingFinished, this,
            [this] { actionCreator->UserMeasureSettingDialogEditedSyncFrequency(view->ui->scan_lineEdit->text()); });
    onReleased(ui->scan_button, "MeasureSetting user pressed Meas Setting Scan button",
               [creator] { creator->UserMeasureSettingDialogPressedSyncScanButton(); });
    onChecked(ui->singleFrame_radioButton, "MeasureSetting user pressed Meas Setting Single Frame radio button",
              [creator] { creator->UserMeasureSettingDialogSelectedFrameMode(App::FrameMode::SingleFrame); });
    onChecked(ui->doubleFrame_radioButton, "MeasureSetting user pressed Meas Setting Double Frame radio button",
              [creator] { creator->UserMeasureSettingDialogSelectedFrameMode(App::FrameMode::DoubleFrame); });
    onActivated(ui->angle_comboBox, "MeasureSetting user selected from Meas Setting Angle combobox",
                [creator](QComboBox* box) {
                    creator->UserMeasureSettingDialogSelectedAngle(CurrentValue<App::MeasAngle>(box));
                });
    onActivated(ui->userCal_comboBox, "MeasureSetting user selected from Meas Setting User Cal combobox",
                [creator](QComboBox* box) {
                    // The channel is stored as a plain int rather than an enum. With no current
                    // row, currentData is an invalid variant and toInt gives 0.
                    creator->UserMeasureSettingDialogSelectedMeasTabUserCal(box->currentData(Qt::UserRole).toInt());
                });
    onReleased(ui->import_button, "MeasureSetting user pressed Meas Setting Import button",
               [creator] { creator->UserMeasureSettingDialogPressedImportButton(); });
    onReleased(ui->export_button, "MeasureSetting user pressed Meas Setting Export button",
               [creator] { creator->UserMeasureSettingDialogPressedExportButton(); });
    onReleased(ui->read_button, "MeasureSetting user pressed Meas Setting Read button",
               [creator] { creator->UserMeasureSettingDialogPressedReadButton(); });
    onActivated(ui->speedMode_comboBox, "MeasureSetting user selected from Meas Setting Speed Mode combobox",
                [creator](QComboBox* box) {
                    creator->UserMeasureSettingDialogSelectedSpeedMode(CurrentValue<App::SpeedMode>(box));
                });
    connect(ui->integTime_lineEdit, &QLineEdit::editingFinished, this,
            [this] { actionCreator->UserMeasureSettingDialogEditedIntegTime(view->ui->integTime_lineEdit->text()); });
    onReleased(ui->preMeas_button, "MeasureSetting user pressed Meas Setting PreMeas button",
               [creator] { creator->UserMeasureSettingDialogPressedPremeasButton(); });
    onActivated(ui->inNd_comboBox, "MeasureSetting user selected from Meas Setting IN-ND combobox",
                [creator](QComboBox* box) {
                    creator->UserMeasureSettingDialogSelectedBuiltInNdMode(CurrentValue<App::BuiltInNDMode>(box));
                });
    onActivated(ui->darkMode_comboBox, "MeasureSetting user selected from Meas Setting Dark Mode combobox",
                [creator](QComboBox* box) {
                    creator->UserMeasureSettingDialogSelectedDarklessMode(CurrentValue<App::DarklessMode>(box));
                });
    onReleased(ui->acquireDark_button, "MeasureSetting user pressed Meas Setting Acquire Dark button",
               [creator] { creator->UserMeasureSettingDialogPressedDarkmeasButton(); });
}

// Reads the frequency from the edit rather than from an argument, so callers that change that text
// must call this afterwards. With INT SYNC and MANUAL, an empty edit disables the button and a
// filled one enables it if pre-measurement is supported. With NO SYNC the text does not matter.
void AppMeasSettingTabController::ApplyPreMeasRule(int syncMode, int speedMode)
{
    Ui::MeasureSettingView* ui = view->ui.get();
    const bool frequencyReady =
        syncMode != static_cast<int>(App::SyncMode::InternalSync) || !ui->scan_lineEdit->text().isEmpty();
    ui->preMeas_button->setEnabled(supportedSettings.isPreMeasurementSupported && frequencyReady &&
                                   speedMode == static_cast<int>(App::SpeedMode::Manual));
}

void AppMeasSettingTabController::ApplyAcquireDarkRule(int darklessMode, bool isMeasCondDeterminable)
{
    // receive_UpdatedSupportedSettings has already disabled the button for such a model, so
    // returning here keeps it off.
    if (supportedSettings.darklessModes.empty())
        return;
    view->ui->acquireDark_button->setEnabled(darklessMode != static_cast<int>(App::DarklessMode::StandardDark) &&
                                             isMeasCondDeterminable);
}

// Marks the dark-mode rows as allowed or not for one speed mode, using the lists in
// supportedSettings.
void AppMeasSettingTabController::RestrictDarkModeRows(int speedMode)
{
    if (supportedSettings.darklessModes.empty())
        return;
    const auto allowed = supportedSettings.darklessModesBySpeedMode.find(static_cast<App::SpeedMode>(speedMode));
    // A speed mode without a list sets no rule, so the rows stay as they are.
    if (allowed == supportedSettings.darklessModesBySpeedMode.end())
        return;
    QComboBox* box = view->ui->darkMode_comboBox;
    // Each row is set either way, not just the barred ones, so a row barred under the previous
    // speed mode comes back when the new one allows it. If the list holds StandardDark alone, that
    // row gets true and the others false.
    for (int row = 0; row < box->count(); ++row) {
        const auto mode = box->itemData(row, Qt::UserRole).value<App::DarklessMode>();
        MeasSettingTabRules::SetComboRowAllowed(
            box, row, std::find(allowed->second.begin(), allowed->second.end(), mode) != allowed->second.end());
    }
}

void AppMeasSettingTabController::receive_InitInfo(App::MeasConditions info, bool isMeasCondDeterminable)
{
    // The clearing has to come first, because receive_UpdatedInfo leaves the old text in place
    // when the frequency is not valid. With INT SYNC, ApplyPreMeasRule then finds an empty edit
    // and disables Pre Meas instead of judging by a leftover number.
    if (!info.frequency.valid)
        view->ui->scan_lineEdit->clear();
    receive_UpdatedInfo(info, isMeasCondDeterminable);
}

// Shows one full set of conditions. The order matters: the frequency text goes in before the final
// Pre Meas decision, and rows are allowed or barred for the speed mode before the IN-ND and
// dark-mode rows are selected.
void AppMeasSettingTabController::receive_UpdatedInfo(App::MeasConditions info, bool isMeasCondDeterminable)
{
    Ui::MeasureSettingView* ui = view->ui.get();
    const int syncMode = info.syncMode.value;
    const int speedMode = info.speedMode.value;
    const int darklessMode = info.darklessMode.value;

    const MeasSettingTabRules::SyncFrameWidgets syncFrame = SyncFrame(ui);
    MeasSettingTabRules::ShowSyncMode(syncFrame, supportedSettings, syncMode);
    ApplyPreMeasRule(syncMode, speedMode);
    ApplyAcquireDarkRule(darklessMode, isMeasCondDeterminable);

    // Without a valid frequency the edit keeps its text, so what the user sees there survives a
    // report that carries none.
    if (info.frequency.valid)
        ui->scan_lineEdit->setText(MeasSettingTabRules::FrequencyText(info.frequency.value));
    MeasSettingTabRules::ShowFrameMode(syncFrame, supportedSettings, info.intgMode.value);

    // The record holds plain ints, while the rows of this box are read back as App::MeasAngle. The
    // value is cast to the enum so that the lookup compares like with like; the speed, IN-ND and
    // dark-mode boxes follow the same pattern.
    TabControllerUtil::SelectComboBoxItemByData(ui->angle_comboBox,
                                                QVariant::fromValue(static_cast<App::MeasAngle>(info.angle.value)));
    TabControllerUtil::SelectComboBoxItemByData(ui->userCal_comboBox, QVariant(info.userCalCh.value));
    TabControllerUtil::SelectComboBoxItemByData(ui->speedMode_comboBox,
                                                QVariant::fromValue(static_cast<App::SpeedMode>(speedMode)));

    MeasSettingTabRules::ShowIntegrationTime({ui->integTime_lineEdit, ui->integTime_label, ui->integTimeUnit_label},
                                             supportedSettings, speedMode, info.integrationTimeUsec);
    MeasSettingTabRules::RestrictNdRows(ui->inNd_comboBox, supportedSettings, speedMode);
    // Needed a second time, as the earlier call saw the old frequency text. If INT SYNC and MANUAL
    // arrive with the first valid frequency, the earlier call finds an empty edit and turns the
    // button off, and this one can turn it on.
    ApplyPreMeasRule(syncMode, speedMode);
    RestrictDarkModeRows(speedMode);
    ApplyAcquireDarkRule(darklessMode, isMeasCondDeterminable);

    TabControllerUtil::SelectComboBoxItemByData(
        ui->inNd_comboBox, QVariant::fromValue(static_cast<App::BuiltInNDMode>(info.inNdFilter.value)));
    TabControllerUtil::SelectComboBoxItemByData(ui->darkMode_comboBox,
                                                QVariant::fromValue(static_cast<App::DarklessMode>(darklessMode)));
    // Depends just on its arguments and supportedSettings, not on the selected row, so repeating
    // it is harmless and leaves the button in its final state after the combo boxes have changed.
    ApplyAcquireDarkRule(darklessMode, isMeasCondDeterminable);
}

void AppMeasSettingTabController::receive_UpdatedSupportedSettings(App::MeasureSupportedSettings settings,
                                                                   App::SpeedMode)
{
    // Stored before anything else, because the rule methods read the member on later reports. From
    // here on the code uses s, which refers to the member; the parameter has been moved from.
    supportedSettings = std::move(settings);
    Ui::MeasureSettingView* ui = view->ui.get();
    const App::MeasureSupportedSettings& s = supportedSettings;

    MeasSettingTabRules::ShowSupportedSyncAndFrame(SyncFrame(ui), s);

    TabControllerUtil::PopulateComboBox(ui->angle_comboBox, s.angles);
    // Channel ids pass through SanitizeChannelIds first, so the rows may differ from the reported
    // list.
    TabControllerUtil::PopulateComboBox(ui->userCal_comboBox, TabControllerUtil::SanitizeChannelIds(s.userCalChannels));
    ui->angle_comboBox->setEnabled(s.isMeasAngleControllable);

    TabControllerUtil::PopulateComboBox(ui->speedMode_comboBox, s.speedModes);
    // Lets the integration time be blank, so the edit need not hold a number.
    ui->integTime_lineEdit->SetEmptyAllowed(true);
    TabControllerUtil::PopulateComboBox(ui->inNd_comboBox, s.inNdFilters);
    TabControllerUtil::PopulateComboBox(ui->darkMode_comboBox, s.darklessModes);

    const bool hasDarkModes = !s.darklessModes.empty();
    ui->darkMode_label->setEnabled(hasDarkModes);
    ui->darkMode_comboBox->setEnabled(hasDarkModes);
    // Just a starting state for a model with dark modes: the next conditions report runs
    // ApplyAcquireDarkRule, which decides by dark mode and by whether the conditions are known.
    ui->acquireDark_button->setEnabled(hasDarkModes);
    if (!hasDarkModes) {
        const auto standard = App::DarklessMode::StandardDark;
        // With no dark modes the box would be empty. It gets a single row carrying StandardDark at
        // order 0, so receive_UpdatedInfo still finds a row for that mode although the box is
        // disabled.
        TabControllerUtil::PopulateComboBox(
            ui->darkMode_comboBox,
            std::map<App::DarklessMode, App::OptionText>{
                {standard, {0, ValueTextUtil::DarklessModeText(QStringLiteral("----"), static_cast<int>(standard))}}});
    }
}

void AppMeasSettingTabController::receive_UpdatedScanResult(double frequency, App::SyncMode syncMode,
                                                            App::SpeedMode speedMode, App::DarklessMode darklessMode,
                                                            bool isMeasCondDeterminable)
{
    // The text is set before the rules run, since ApplyPreMeasRule checks whether this edit is
    // empty. In the other order, a first scan under INT SYNC would be judged by the empty edit.
    view->ui->scan_lineEdit->setText(MeasSettingTabRules::FrequencyText(frequency));
    ApplyPreMeasRule(static_cast<int>(syncMode), static_cast<int>(speedMode));
    ApplyAcquireDarkRule(static_cast<int>(darklessMode), isMeasCondDeterminable);
}

void AppMeasSettingTabController::receive_DetectedScanFrequency(double frequency)
{
    // Changes just the text; the buttons keep their state until a report that runs the rules, such
    // as receive_UpdatedScanResult.
    if (view->isVisible()) // the scan may be the instrument utility's
        view->ui->scan_lineEdit->setText(MeasSettingTabRules::FrequencyText(frequency));
}

void AppMeasSettingTabController::receive_UpdatedMeasAngle(App::MeasAngle angle)
{
    // Selecting from code does not emit activated, so this report does not return as a user
    // action.
    TabControllerUtil::SelectComboBoxItemByData(view->ui->angle_comboBox, QVariant::fromValue(angle));
}
