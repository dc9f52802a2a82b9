/*
 * Wraps a generated form and hands out its buttons so that a controller can connect them. Texts
 * are set in Retranslate, apart from construction, so they can follow a language change while the
 * dialog object lives on.
 */
#include "views/EditUserCalibrationView.h"

#include "common/ClearButtonsUnderMouse.h"
#include "common/UiTexts.h"
#include "ui_EditUserCalibrationView.h"

EditUserCalibrationView::EditUserCalibrationView(QWidget* parent)
    : CustomQDialog(parent), form(std::make_unique<Ui::EditUserCalibrationView>())
{
    // setupUi comes first: it creates the widgets that Retranslate writes to.
    form->setupUi(this);
    InstallOverlayEffect();
    Retranslate();
}

// Defined here, where the form's type is complete, as unique_ptr needs to delete it.
EditUserCalibrationView::~EditUserCalibrationView() = default;

void EditUserCalibrationView::Retranslate()
{
    setWindowTitle(INSTRUMENT_UTILITY_LBL_SETTING_159);
    form->m_lblSelectAction->setText(INSTRUMENT_UTILITY_LBL_SETTING_160);
    form->m_btnLoadFromFile->setText(INSTRUMENT_UTILITY_LBL_SETTING_161);
    form->m_btnDeleteFromInstrument->setText(INSTRUMENT_UTILITY_LBL_SETTING_162);
    form->m_btnBackupToPc->setText(INSTRUMENT_UTILITY_LBL_SETTING_163);
    form->m_btnCancel->setText(INSTRUMENT_UTILITY_LBL_SETTING_164);
}

// The base version is not called, because it would hide the dialog and end its exec() at once.
void EditUserCalibrationView::reject()
{
    emit broadcast_CancelButtonPressed();
}

void EditUserCalibrationView::FocusDialog()
{
    ClearButtonsUnderMouse(form->footer);
    ClearButtonsUnderMouse(form->frame);
    CustomQDialog::FocusDialog();
}

QPushButton* EditUserCalibrationView::LoadFromFileButton() const { return form->m_btnLoadFromFile; }
QPushButton* EditUserCalibrationView::DeleteFromInstrumentButton() const { return form->m_btnDeleteFromInstrument; }
QPushButton* EditUserCalibrationView::BackupToPcButton() const { return form->m_btnBackupToPc; }
QPushButton* EditUserCalibrationView::CancelButton() const { return form->m_btnCancel; }
