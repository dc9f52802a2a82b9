/*
 * Builds the dialog from its generated form and treats the accessory widgets as numbered rows that
 * callers enable, show or highlight by index. The constructor creates the form first, then
 * restricts what the ID fields accept, groups the widgets into rows and fills in the texts. The
 * row helpers share two maps set up by InitAccessoryRows: one lists the widgets of each row, the
 * other remembers whether rows 4 and 5 are visible. The getters turn an index into a widget, and
 * other helpers build on them.
 */
#include "views/InstrumentUtilityView.h"

#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "ui_InstrumentUtilityView.h"
#include "views/FadedIcon.h"

#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <algorithm>

namespace {

// Printable ASCII from blank to "~" without ! # $ ' , ; { | } (the class skips ",", the look-ahead
// the rest).
const QString idPattern = QStringLiteral("((?![!#$',;{|}])[ -+--~])*");
// Both length limits are needed beside the pattern, whose star accepts text of any length,
// including none.
constexpr int accessoryIdMaxLength = 13;
constexpr int userCalibIdMaxLength = 10;

// Both rules match only a disabled indicator, yet this style is set on rows that are enabled. It
// takes effect when the radio is disabled through its parent, for example while the whole dialog
// is disabled: the radio then shows the ordinary greyed circle, selected or not, instead of the
// hidden one.
const QString radioEnabledStyle = QStringLiteral(
    "QRadioButton::indicator:unchecked:disabled{image: url(:/images/radiobutton/radiobutton_normal_disabled.svg);}"
    "QRadioButton::indicator:checked:disabled{image: url(:/images/radiobutton/radiobutton_selected_disabled.svg);}");
const QString radioDisabledStyle = QStringLiteral(
    "QRadioButton::indicator::disabled{image: url(:/images/radiobutton/radiobutton_disabled_hidden.svg);}");

} // namespace

// The order matters: setupUi creates every widget that the later steps dereference, so nothing may
// touch ui-> members before it. The Ui object itself is a plain holder of pointers and is owned by
// this class.
InstrumentUtilityView::InstrumentUtilityView(QWidget* parent)
    : CustomQDialog(parent), ui(new Ui::InstrumentUtilityView)
{
    ui->setupUi(this);
    FadedIcon::FadeDisabledIcons(this);
    InstallOverlayEffect();

    // The same five edits, in row order 1 to 5, get the input-method, length and validator
    // settings below. A new accessory edit has to be added here as well as to GetAccessoryIdEdit.
    QLineEdit* const accessoryIds[] = {ui->m_leND10ID, ui->m_leND100ID, ui->m_leCloseupID, ui->m_leIlluminanceID,
                                       ui->m_lePupilApertureID};
    // Turning input methods off keeps composed text, such as East Asian characters, from being
    // entered in these fields. The casts give the braced list one element type, so edits of
    // different widget classes can stand in it.
    for (QWidget* edit : {static_cast<QWidget*>(ui->m_leInstScanFreq), static_cast<QWidget*>(ui->m_leInstIntegTime),
                          static_cast<QWidget*>(ui->m_lineEditUserCalibID)})
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    for (QLineEdit* edit : accessoryIds) {
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        edit->setMaxLength(accessoryIdMaxLength);
    }
    // One validator serves all five edits. QLineEdit does not take ownership of a validator, so
    // the dialog is made its parent and deletes it. An empty ID passes, since the pattern may
    // match zero characters.
    auto* accessoryValidator = new QRegularExpressionValidator(QRegularExpression(idPattern), this);
    for (QLineEdit* edit : accessoryIds)
        edit->setValidator(accessoryValidator);

    // Until this has run the row map is empty, and SetAccessoryRowEnabled and UpdateAccessoryRow
    // would return without doing anything.
    InitAccessoryRows();

    // The user calibration ID follows the same character rule as the accessory IDs but has the
    // shorter limit of 10 characters instead of 13.
    ui->m_lineEditUserCalibID->setValidator(new QRegularExpressionValidator(QRegularExpression(idPattern), this));
    ui->m_lineEditUserCalibID->setMaxLength(userCalibIdMaxLength);

    // Removes whatever placeholder texts the form carries for serial numbers and IDs. Retranslate
    // does not write to these widgets, so they stay empty until a caller fills them.
    ClearAccessoryTexts();
    Retranslate();
}

InstrumentUtilityView::~InstrumentUtilityView()
{
    // Frees only the holder of pointers. The widgets are children of the dialog and are deleted
    // afterwards by the QWidget base destructor, so they must not be deleted here.
    delete ui;
}

// Row 0 has no ID field and therefore gives null like an unknown index; callers that may pass 0
// have to check the result.
QLineEdit* InstrumentUtilityView::GetAccessoryIdEdit(int index) const
{
    switch (index) {
    case 1: return ui->m_leND10ID;
    case 2: return ui->m_leND100ID;
    case 3: return ui->m_leCloseupID;
    case 4: return ui->m_leIlluminanceID;
    case 5: return ui->m_lePupilApertureID;
    default: return nullptr;
    }
}

// Must cover the same indices as GetAccessoryIdEdit, because ClearAccessoryTexts dereferences both
// results for 1 to 5 without a check.
QLabel* InstrumentUtilityView::GetAccessorySerialNoLabel(int index) const
{
    switch (index) {
    case 1: return ui->m_lblND10SerialNo;
    case 2: return ui->m_lblND100SerialNo;
    case 3: return ui->m_lblCloseupSerialNo;
    case 4: return ui->m_lblIlluminanceSerialNo;
    case 5: return ui->m_lblPupilApertureSerialNo;
    default: return nullptr;
    }
}

int InstrumentUtilityView::GetPupilApertureValue() const
{
    bool ok = false;
    // Without a current item the data is an invalid QVariant, and the conversion reports failure.
    // A result of 0 can thus mean no selection, data that is not a number, or an item whose data
    // really is 0; the caller cannot tell these apart.
    const int value = ui->m_cmbPupilAperture->currentData(Qt::UserRole).toInt(&ok);
    return ok ? value : 0;
}

// The Delete buttons also belong to their rows, so SetAccessoryRowEnabled overwrites the state set
// here. To have row 1 enabled with Delete greyed, call SetAccessoryRowEnabled(1, true) first and
// then this with (1, false); in the reverse order Delete ends up enabled.
void InstrumentUtilityView::SetAccessoryDeleteButtonEnabled(int index, bool enabled)
{
    switch (index) {
    case 1: ui->m_btnND10DeleteCalib->setEnabled(enabled); break;
    case 2: ui->m_btnND100DeleteCalib->setEnabled(enabled); break;
    case 3: ui->m_btnCloseupDeleteCalib->setEnabled(enabled); break;
    default: break;
    }
}

void InstrumentUtilityView::SetAccessoryRowEnabled(int index, bool enabled)
{
    // Looking up with find, not operator[], keeps an unknown index from adding an empty row to the
    // map.
    const auto row = m_accessoryRowWidgets.find(index);
    if (row == m_accessoryRowWidgets.end())
        return;
    for (QWidget* widget : row->second) {
        widget->setEnabled(enabled);
        // Only these three radios swap their style sheet with the row state. The radios of rows 0,
        // 4 and 5 are enabled and disabled too but keep the look they already have.
        if (widget == ui->m_radioND10 || widget == ui->m_radioND100 || widget == ui->m_radioCloseup)
            widget->setStyleSheet(enabled ? radioEnabledStyle : radioDisabledStyle);
    }
}

void InstrumentUtilityView::SetAccessorySerialLabelHighlighted(int index, bool highlighted)
{
    // Rows without a serial-number label, such as row 0, are skipped here, so a caller can loop
    // over all rows.
    if (QLabel* label = GetAccessorySerialNoLabel(index))
        label->setStyleSheet(highlighted ? StyleUtil::HighlightLabelStyle() : StyleUtil::NormalLabelStyle());
}

// Changes the widgets of the row first and then works out the two separator lines from the
// remembered state of rows 4 and 5, so the result depends on earlier calls as well as on this one.
void InstrumentUtilityView::UpdateAccessoryRow(int index, bool visible)
{
    const auto row = m_accessoryRowWidgets.find(index);
    if (row == m_accessoryRowWidgets.end())
        return;
    for (QWidget* widget : row->second)
        widget->setVisible(visible);
    // Rows 0 to 3 must stop here. Going on would let them decide the second line: hiding row 1
    // while rows 4 and 5 are both visible would hide it.
    if (index != 4 && index != 5)
        return;
    // Has to be stored before the two reads below, so that they see the new state of this row and
    // the last known state of the other.
    m_accessoryRowVisible[index] = visible;
    const bool illuminance = m_accessoryRowVisible[4];
    const bool pupilAperture = m_accessoryRowVisible[5];
    // The first line follows row 4 alone. The second amounts to "row 4 or row 5": when both states
    // are equal they also equal visible, and when they differ one row is showing. From the
    // starting state, with 4 hidden and 5 visible, hiding 5 makes both false and hides the line,
    // while showing 4 makes both true and keeps it.
    ui->lg5_line_left->setVisible(illuminance);
    // Hidden only when both rows are.
    ui->lg6_line_left->setVisible(illuminance == pupilAperture ? visible : true);
}

// Can be called repeatedly; the view controller does so each time it opens the dialog. Only fixed
// captions are written, so serial numbers, IDs and selections survive.
void InstrumentUtilityView::Retranslate()
{
    setWindowTitle(INSTRUMENT_UTILITY_LBL_TITLE);
    // The order must be that of the pages in the form, because each text is set by position. The
    // view controller's tab table relies on the same order.
    const QString tabTexts[] = {INSTRUMENT_UTILITY_LBL_SETTING_0, INSTRUMENT_UTILITY_LBL_SETTING_44,
                                INSTRUMENT_UTILITY_LBL_SETTING_67, INSTRUMENT_UTILITY_SETUP_LBL_TAB_TITLE,
                                INSTRUMENT_UTILITY_DATA_UTILITY_LBL_TITLE, INSTRUMENT_UTILITY_INFO_LBL_TAB_TITLE};
    for (int i = 0; i < 6; ++i)
        ui->tabWidget->setTabText(i, tabTexts[i]);

    // Meas Setting
    ui->m_lblInstSync->setText(INSTRUMENT_UTILITY_LBL_SETTING_1);
    ui->m_radioInstIntSync->setText(INSTRUMENT_UTILITY_LBL_SETTING_2);
    ui->m_radioInstExtSync->setText(INSTRUMENT_UTILITY_LBL_SETTING_3);
    ui->m_radioInstNoSync->setText(INSTRUMENT_UTILITY_LBL_SETTING_4);
    ui->m_btnInstScan->setText(INSTRUMENT_UTILITY_LBL_SETTING_5);
    ui->m_lblInstSyncFrame->setText(INSTRUMENT_UTILITY_LBL_SETTING_6);
    ui->m_radioInstSingleFrame->setText(INSTRUMENT_UTILITY_LBL_SETTING_7);
    ui->m_radioInstDoubleFrame->setText(INSTRUMENT_UTILITY_LBL_SETTING_8);
    ui->m_lblInstAngle->setText(INSTRUMENT_UTILITY_LBL_SETTING_9);
    ui->m_lblInstCmf->setText(INSTRUMENT_UTILITY_LBL_SETTING_10);
    ui->m_lblInstUserCal->setText(INSTRUMENT_UTILITY_LBL_SETTING_12);
    ui->m_lblInstReadAppSetting->setText(INSTRUMENT_UTILITY_LBL_SETTING_40);
    ui->m_btnInstRead->setText(INSTRUMENT_UTILITY_LBL_SETTING_41);
    ui->m_lblInstSpeed->setText(INSTRUMENT_UTILITY_LBL_SETTING_15);
    ui->m_lblInstSpeedMode->setText(INSTRUMENT_UTILITY_LBL_SETTING_16);
    ui->m_lblInstIntegTime->setText(INSTRUMENT_UTILITY_LBL_SETTING_24);
    ui->m_lblInstInNd->setText(INSTRUMENT_UTILITY_LBL_SETTING_26);
    ui->m_lblInstNegativeValue->setText(INSTRUMENT_UTILITY_LBL_SETTING_37);
    ui->m_radioInstNoProcess->setText(INSTRUMENT_UTILITY_LBL_SETTING_38);
    ui->m_radioInstChangeToZero->setText(INSTRUMENT_UTILITY_LBL_SETTING_39);

    // ACC Setting
    ui->m_lblSelectAccessory->setText(INSTRUMENT_UTILITY_LBL_SETTING_45);
    ui->m_radioNone->setText(INSTRUMENT_UTILITY_LBL_SETTING_46);
    ui->m_radioND10->setText(INSTRUMENT_UTILITY_LBL_SETTING_47);
    ui->m_radioND100->setText(INSTRUMENT_UTILITY_LBL_SETTING_48);
    ui->m_radioCloseup->setText(INSTRUMENT_UTILITY_LBL_SETTING_49);
    ui->m_radioIlluminance->setText(INSTRUMENT_UTILITY_LBL_SETTING_50);
    ui->m_radioPupilAperture->setText(INSTRUMENT_UTILITY_LBL_SETTING_52);
    // The three rows share one caption for loading and one for deleting, so each is set in a loop.
    for (QPushButton* load : {ui->m_btnND10LoadCalib, ui->m_btnND100LoadCalib, ui->m_btnCloseupLoadCalib})
        load->setText(INSTRUMENT_UTILITY_LBL_SETTING_119);
    for (QPushButton* remove : {ui->m_btnND10DeleteCalib, ui->m_btnND100DeleteCalib, ui->m_btnCloseupDeleteCalib})
        remove->setText(INSTRUMENT_UTILITY_LBL_SETTING_120);

    // User Calib
    ui->m_lblCreateUserCalib->setText(INSTRUMENT_UTILITY_LBL_SETTING_68);
    ui->m_lblUserCalibStep1->setText(INSTRUMENT_UTILITY_LBL_SETTING_69);
    ui->m_chkUserCalibShowBlankOnly->setText(INSTRUMENT_UTILITY_LBL_SETTING_132);
    ui->m_lblUserCalibStep2->setText(INSTRUMENT_UTILITY_LBL_SETTING_70);
    ui->m_btnUserCalibFromFile->setText(INSTRUMENT_UTILITY_LBL_SETTING_133);
    ui->m_btnUserCalibFromInst->setText(INSTRUMENT_UTILITY_LBL_SETTING_134);
    ui->m_lblUserCalibStep3->setText(INSTRUMENT_UTILITY_LBL_SETTING_71);
    ui->m_lblUserCalibStep4->setText(INSTRUMENT_UTILITY_LBL_SETTING_72);
    ui->m_btnUserCalibMeasure->setText(INSTRUMENT_UTILITY_LBL_SETTING_135);
    ui->m_lblUserCalibStep5->setText(INSTRUMENT_UTILITY_LBL_SETTING_121);
    ui->m_btnUserCalibRegister->setText(INSTRUMENT_UTILITY_LBL_SETTING_136);
    ui->m_chkUserCalibDecimalFormat->setText(INSTRUMENT_UTILITY_LBL_SETTING_137);
    ui->m_lblUserCalibTblHeaderWL->setText(INSTRUMENT_UTILITY_LBL_SETTING_138);
    ui->m_lblUserCalibTblHeaderTarget->setText(INSTRUMENT_UTILITY_LBL_SETTING_139);
    ui->m_lblUserCalibTblHeaderMeasured->setText(INSTRUMENT_UTILITY_LBL_SETTING_140);
    ui->m_lblUserCalibTblHeaderCoefficient->setText(INSTRUMENT_UTILITY_LBL_SETTING_141);
    ui->m_lblUserCalibManage->setText(INSTRUMENT_UTILITY_LBL_SETTING_142);
    ui->m_btnUserCalibOpenManage->setText(INSTRUMENT_UTILITY_LBL_SETTING_143);

    // Setup
    ui->m_lblBaudRate->setText(INSTRUMENT_UTILITY_SETUP_LBL_RS_BAUDRATE);
    ui->m_lblExtVoltage->setText(INSTRUMENT_UTILITY_SETUP_LBL_EXT_VOLTAGE);
    ui->m_lblBacklight->setText(INSTRUMENT_UTILITY_SETUP_LBL_BACKLIGHT);
    ui->m_radioBacklightHigh->setText(INSTRUMENT_UTILITY_SETUP_RADIO_BL_HIGH);
    ui->m_radioBacklightLow->setText(INSTRUMENT_UTILITY_SETUP_RADIO_BL_LOW);
    ui->m_radioBacklightOff->setText(INSTRUMENT_UTILITY_SETUP_RADIO_BL_OFF);
    ui->m_lblBacklightAtMeas->setText(INSTRUMENT_UTILITY_SETUP_LBL_BACKLIGHT_AT_MEAS);
    ui->m_radioBacklightAtMeasOff->setText(INSTRUMENT_UTILITY_SETUP_RADIO_BACKLIGHT_AT_MEAS_OFF);
    ui->m_radioBacklightAtMeasOn->setText(INSTRUMENT_UTILITY_SETUP_RADIO_BACKLIGHT_AT_MEAS_ON);
    ui->m_lblDataForm->setText(INSTRUMENT_UTILITY_SETUP_LBL_DATA_FORM);
    // Unlike the other captions, these two are passed through LocalizationUtil::ToLocaleDecimal
    // before they are shown.
    ui->m_radioDataFormatF->setText(LocalizationUtil::ToLocaleDecimal(INSTRUMENT_UTILITY_SETUP_RADIO_F));
    ui->m_radioDataFormatE->setText(LocalizationUtil::ToLocaleDecimal(INSTRUMENT_UTILITY_SETUP_RADIO_E));
    ui->m_lblRsPowerSupply->setText(INSTRUMENT_UTILITY_SETUP_LBL_POWER_SUPPLY);
    ui->m_radioRsPowerSupplyOff->setText(INSTRUMENT_UTILITY_SETUP_RADIO_PS_OFF);
    ui->m_radioRsPowerSupplyOn->setText(INSTRUMENT_UTILITY_SETUP_RADIO_PS_ON);
    ui->m_lblCalReminder->setText(INSTRUMENT_UTILITY_SETUP_LBL_CAL_REMINDER);
    ui->m_radioCalReminderOff->setText(INSTRUMENT_UTILITY_SETUP_RADIO_CR_OFF);
    ui->m_radioCalReminderOn->setText(INSTRUMENT_UTILITY_SETUP_RADIO_CR_ON);
    ui->m_lblColor->setText(INSTRUMENT_UTILITY_SETUP_LBL_COLOR);
    ui->m_lblDateFormat->setText(INSTRUMENT_UTILITY_SETUP_LBL_DATE_FORMAT);
    ui->m_radioYMD->setText(INSTRUMENT_UTILITY_SETUP_RADIO_YMD);
    ui->m_radioDMY->setText(INSTRUMENT_UTILITY_SETUP_RADIO_DMY);
    ui->m_radioMDY->setText(INSTRUMENT_UTILITY_SETUP_RADIO_MDY);

    // Data Utility
    ui->m_lblDataRead->setText(INSTRUMENT_UTILITY_DATA_UTILITY_LBL_READ_DATA);
    ui->m_btnSaveToCsv->setText(INSTRUMENT_UTILITY_DATA_UTILITY_BTN_SAVE_T0_CSV);
    ui->m_btnCopyToCb->setText(INSTRUMENT_UTILITY_DATA_UTILITY_BTN_COPY_TO_CB);
    ui->m_btnClear->setText(INSTRUMENT_UTILITY_DATA_UTILITY_BTN_CLEAR);
    ui->m_labelDataUtilityDesc->setText(INSTRUMENT_UTILITY_DATA_UTILITY_LBL_DESCRIPTION);
    ui->m_lblCurrSettings->setText(INSTRUMENT_UTILITY_DATA_UTILITY_LBL_CURR_SETTINGS);
    ui->m_lblCmf->setText(INSTRUMENT_UTILITY_DATA_UTILITY_LBL_CMF);
    ui->m_lblWhitePoint->setText(INSTRUMENT_UTILITY_DATA_UTILITY_LBL_WHITE_POINT);
    ui->m_lblLuminanceUnit->setText(INSTRUMENT_UTILITY_DATA_UTILITY_LBL_LUMINANCE_UNIT);

    // Info
    ui->m_lblInstrument->setText(INSTRUMENT_UTILITY_INFO_LBL_INSTRUMENT);
    ui->m_lblType->setText(INSTRUMENT_UTILITY_INFO_LBL_TYPE);
    ui->m_lblVersion->setText(INSTRUMENT_UTILITY_INFO_LBL_VERSION);
    ui->m_lblSerialNo->setText(INSTRUMENT_UTILITY_INFO_LBL_SERIAL_NO);

    ui->m_btnApply->setText(SETTINGS_LBL_APPLY);
    ui->m_btnClose->setText(SETTINGS_LBL_CLOSE);
}

// Needs the widgets from setupUi, since it stores their pointers. The map does not own them; they
// live as long as the dialog.
void InstrumentUtilityView::InitAccessoryRows()
{
    // A widget missing from its row would stay visible and enabled when the row is hidden or
    // disabled. The pupil-aperture combo is listed for that reason, next to the usual radio, label
    // and edit.
    m_accessoryRowWidgets = {
        {0, {ui->m_radioNone}},
        {1, {ui->m_radioND10, ui->m_lblND10SerialNo, ui->m_leND10ID, ui->m_btnND10LoadCalib, ui->m_btnND10DeleteCalib}},
        {2, {ui->m_radioND100, ui->m_lblND100SerialNo, ui->m_leND100ID, ui->m_btnND100LoadCalib,
             ui->m_btnND100DeleteCalib}},
        {3, {ui->m_radioCloseup, ui->m_lblCloseupSerialNo, ui->m_leCloseupID, ui->m_btnCloseupLoadCalib,
             ui->m_btnCloseupDeleteCalib}},
        {4, {ui->m_radioIlluminance, ui->m_lblIlluminanceSerialNo, ui->m_leIlluminanceID}},
        {5, {ui->m_radioPupilAperture, ui->m_cmbPupilAperture, ui->m_lblPupilApertureSerialNo, ui->m_lePupilApertureID}},
    };
    // sizePolicy() returns a copy, so the changed policy has to be set back on the widget to take
    // effect.
    auto retainSizeWhenHidden = [](QWidget* widget) {
        QSizePolicy policy = widget->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        widget->setSizePolicy(policy);
    };
    for (const auto& [index, widgets] : m_accessoryRowWidgets)
        std::for_each(widgets.begin(), widgets.end(), retainSizeWhenHidden);
    // Without its line a separator row would collapse and move the rows below it.
    retainSizeWhenHidden(ui->lg5_line_left);
    retainSizeWhenHidden(ui->lg6_line_left);
    // Only records the starting state and shows or hides nothing. If the first call is
    // UpdateAccessoryRow(4, false), row 5 counts as visible, so the second separator line stays.
    m_accessoryRowVisible = {{4, false}, {5, true}};
}

void InstrumentUtilityView::ClearAccessoryTexts()
{
    // Starts at 1 because row 0 has neither a label nor an edit, and its null pointers would be
    // dereferenced.
    for (int index = 1; index <= 5; ++index) {
        GetAccessorySerialNoLabel(index)->setText(QString());
        GetAccessoryIdEdit(index)->setText(QString());
    }
}
