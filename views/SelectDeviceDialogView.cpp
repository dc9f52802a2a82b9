/*
 * Builds the instrument selection dialog from its generated form and hands out its widgets, so
 * that a controller can fill and connect them. The fixed texts are set in Retranslate, which can
 * be called again after a language change, while the two starting combo rows are added once at
 * construction.
 */
#include "views/SelectDeviceDialogView.h"

#include "common/UiTexts.h"
#include "ui_SelectDeviceDialogView.h"

SelectDeviceDialogView::SelectDeviceDialogView(QWidget* parent)
    : CustomQDialog(parent), form(std::make_unique<Ui::SelectDeviceDialogView>())
{
    DetachFromParent();
    form->setupUi(this);
    InstallOverlayEffect();
    // The labels and buttons exist only after setupUi, so Retranslate has to follow it.
    Retranslate();
    form->m_cmbDevice->addItem(DEVICE_SELECT_CMB_DEFAULT1);
    form->m_cmbDevice->addItem(DEVICE_SELECT_CMB_DEFAULT2);
}

SelectDeviceDialogView::~SelectDeviceDialogView() = default;

void SelectDeviceDialogView::Retranslate()
{
    setWindowTitle(DEVICE_SELECT_WINDOW_TITLE);
    form->m_lblDevice->setText(DEVICE_SELECT_LBL_DEVICE);
    form->m_lblDetail->setText(DEVICE_SELECT_LBL_DETAIL);
    form->m_lblType->setText(DEVICE_SELECT_LBL_TYPE);
    form->m_lblVersion->setText(DEVICE_SELECT_LBL_VERSION);
    form->m_lblSerialNo->setText(DEVICE_SELECT_LBL_SERIAL);
    form->m_btnOk->setText(DEVICE_SELECT_BTN_OK);
    form->m_btnCancel->setText(DEVICE_SELECT_BTN_CANCEL);
}

// The form owns these widgets, so the pointers are good only while the view lives.
QComboBox* SelectDeviceDialogView::DeviceCombo() const { return form->m_cmbDevice; }
QLineEdit* SelectDeviceDialogView::TypeEdit() const { return form->m_editType; }
QLineEdit* SelectDeviceDialogView::VersionEdit() const { return form->m_editVersion; }
QLineEdit* SelectDeviceDialogView::SerialNoEdit() const { return form->m_editSerialNo; }
QPushButton* SelectDeviceDialogView::OkButton() const { return form->m_btnOk; }
QPushButton* SelectDeviceDialogView::CancelButton() const { return form->m_btnCancel; }
