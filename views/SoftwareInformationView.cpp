/*
 * Builds the About dialog from its generated form and writes all of its texts in one method, so
 * that a change of language or version needs just another Retranslate call.
 */
#include "views/SoftwareInformationView.h"

#include "common/UiTexts.h"
#include "ui_SoftwareInformationView.h"

SoftwareInformationView::SoftwareInformationView(QWidget* parent)
    : CustomQDialog(parent), form(std::make_unique<Ui::SoftwareInformationView>())
{
    form->setupUi(this);
    InstallOverlayEffect();
    // No version is known at this point, so its label is filled with an empty one.
    Retranslate(QString());
}

SoftwareInformationView::~SoftwareInformationView() = default;

void SoftwareInformationView::Retranslate(const QString& versionText)
{
    setWindowTitle(INFORMATION_TITLE);
    form->m_btnClose->setText(INFORMATION_LBL_CLOSE);
    form->m_lblProgramName->setText(INFORMATION_LBL_SOFTWARELONG);
    form->m_lblCopyrightLarge->setText(INFORMATION_LBL_COPYRIGHT_LARGE);
    form->m_lblCopyrightSmall->setText(INFORMATION_LBL_COPYRIGHT_SMALL);
    form->m_lblProgramVer->setText(INFORMATION_LBL_VERSIONNO.arg(versionText));
    form->m_lblProgramCustomNo->setText(QString());
}

QPushButton* SoftwareInformationView::CloseButton() const { return form->m_btnClose; }
