/*
 * Builds the dialog's form, turns input methods off for its number fields and puts the translated
 * texts on its widgets. Retranslate only overwrites texts, so it can run again whenever the UI
 * texts have changed, without disturbing values or selections.
 */
#include "views/MeasureSettingView.h"

#include "common/UiTexts.h"
#include "ui_MeasureSettingView.h"

MeasureSettingView::MeasureSettingView(QWidget* parent)
    : CustomQDialog(parent), ui(std::make_unique<Ui::MeasureSettingView>())
{
    // This creates the widgets behind the members of ui, so it has to run before anything below
    // uses them.
    ui->setupUi(this);
    InstallOverlayEffect();
    // Without input methods, typed digits reach these number edits directly instead of passing
    // through a composition window.
    for (CustomDoubleQLineEdit* edit : {ui->scan_lineEdit, ui->integTime_lineEdit, ui->Y1_lineEdit, ui->sx_lineEdit,
                                        ui->sy_lineEdit, ui->X_lineEdit, ui->Y_lineEdit, ui->Z_lineEdit})
        edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    Retranslate();
}

// Defined here because deleting the form needs its complete type, and the header only declares it.
MeasureSettingView::~MeasureSettingView() = default;

void MeasureSettingView::Retranslate()
{
    setWindowTitle(MEAS_SETTINGS_LBL_TITLE);
    // Tabs are addressed by position. MeasureSettingViewController uses the same 0 and 1 when it
    // opens the dialog and reports tab changes, so a new tab order has to be carried over there.
    ui->measSettings_tabWidget->setTabText(0, MEAS_SETTINGS_LBL_SETTING_0);
    ui->measSettings_tabWidget->setTabText(1, MEAS_SETTINGS_LBL_SETTING_41);
    ui->m_btnApply->setText(SETTINGS_LBL_APPLY);
    ui->m_btnClose->setText(SETTINGS_LBL_CLOSE);
    ui->sync_label->setText(MEAS_SETTINGS_LBL_SETTING_1);
    ui->intSync_radioButton->setText(MEAS_SETTINGS_LBL_SETTING_2);
    ui->extSync_radioButton->setText(MEAS_SETTINGS_LBL_SETTING_3);
    ui->noSync_radioButton->setText(MEAS_SETTINGS_LBL_SETTING_4);
    ui->scanUnit_label->setText(MEAS_SETTINGS_FREQUENCY_UNIT_LABEL);
    ui->syncFrame_label->setText(MEAS_SETTINGS_LBL_SETTING_6);
    ui->singleFrame_radioButton->setText(MEAS_SETTINGS_LBL_SETTING_7);
    ui->doubleFrame_radioButton->setText(MEAS_SETTINGS_LBL_SETTING_8);
    ui->angle_label->setText(MEAS_SETTINGS_LBL_SETTING_9);
    ui->userCal_label->setText(MEAS_SETTINGS_LBL_SETTING_10);
    ui->speed_label->setText(MEAS_SETTINGS_LBL_SETTING_13);
    ui->speedMode_label->setText(MEAS_SETTINGS_LBL_SETTING_14);
    ui->integTime_label->setText(MEAS_SETTINGS_LBL_SETTING_22);
    ui->preMeas_button->setText(MEAS_SETTINGS_LBL_SETTING_23);
    ui->inNd_label->setText(MEAS_SETTINGS_LBL_SETTING_24);
    ui->darkMode_label->setText(MEAS_SETTINGS_LBL_SETTING_29);
    ui->measSettingFile_label->setText(MEAS_SETTINGS_LBL_SETTING_34);
    ui->import_button->setText(MEAS_SETTINGS_LBL_SETTING_35);
    ui->export_button->setText(MEAS_SETTINGS_LBL_SETTING_36);
    ui->readInstSetting_label->setText(MEAS_SETTINGS_LBL_SETTING_37);
    ui->read_button->setText(MEAS_SETTINGS_LBL_SETTING_38);
    ui->cmf_label->setText(MEAS_SETTINGS_LBL_SETTING_42);
    ui->cmfSelect_label->setText(MEAS_SETTINGS_LBL_SETTING_74);
    ui->manageUserCmf_label->setText(MEAS_SETTINGS_LBL_SETTING_75);
    ui->whitepoint_label->setText(MEAS_SETTINGS_LBL_SETTING_49);
}
