/*
 * Builds the dialog's rows by looking up each widget under a name prefix plus the channel number 1
 * to 10. The constructor tags the widgets with that number and limits the ID input, then
 * Retranslate sets the texts; it can be called again at any time, because it touches only texts. A
 * widget that is not found is passed over.
 */
#include "views/ChDataManagementView.h"

#include "app/Constants.h"
#include "common/ClearButtonsUnderMouse.h"
#include "common/UiTexts.h"
#include "ui_ChDataManagementView.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>

namespace {

constexpr int channelIdMaxLength = 10;

} // namespace

ChDataManagementView::ChDataManagementView(QWidget* parent)
    : CustomQDialog(parent), form(std::make_unique<Ui::ChDataManagementView>())
{
    form->setupUi(this);
    InstallOverlayEffect();
    // One validator serves all the ID edits. The dialog is its parent and deletes it, since an
    // edit does not own its validator.
    idValidator = new QRegularExpressionValidator(QRegularExpression(ChannelIdRegex), this);
    for (int n = 1; n <= channelCount; ++n) {
        // The controller's handlers read the channel back from this property instead of parsing
        // the object name.
        if (auto* button = findChild<QPushButton*>(ChannelEditButtonPrefix + QString::number(n)))
            button->setProperty("ChannelNo", n);
        if (auto* edit = findChild<QLineEdit*>(ChannelIdEditPrefix + QString::number(n))) {
            edit->setProperty("ChannelNo", n);
            edit->setValidator(idValidator);
            edit->setMaxLength(channelIdMaxLength);
            edit->setAttribute(Qt::WA_InputMethodEnabled, false);
        }
    }
    Retranslate();
}

ChDataManagementView::~ChDataManagementView() = default;

void ChDataManagementView::Retranslate()
{
    setWindowTitle(INSTRUMENT_UTILITY_LBL_SETTING_145);
    // The list must stay as long as channelCount: a missing entry would be a null pointer,
    // dereferenced in the loop below. Channel n takes entry n - 1, so CH01 uses entry 0.
    const QString* const channelNames[channelCount] = {
        &INSTRUMENT_UTILITY_LBL_SETTING_146, &INSTRUMENT_UTILITY_LBL_SETTING_147, &INSTRUMENT_UTILITY_LBL_SETTING_148,
        &INSTRUMENT_UTILITY_LBL_SETTING_149, &INSTRUMENT_UTILITY_LBL_SETTING_150, &INSTRUMENT_UTILITY_LBL_SETTING_151,
        &INSTRUMENT_UTILITY_LBL_SETTING_152, &INSTRUMENT_UTILITY_LBL_SETTING_153, &INSTRUMENT_UTILITY_LBL_SETTING_154,
        &INSTRUMENT_UTILITY_LBL_SETTING_155};
    for (int n = 1; n <= channelCount; ++n) {
        if (auto* label = findChild<QLabel*>(ChannelLabelPrefix + QString::number(n)))
            label->setText(*channelNames[n - 1]);
        if (auto* button = findChild<QPushButton*>(ChannelEditButtonPrefix + QString::number(n)))
            button->setText(INSTRUMENT_UTILITY_LBL_SETTING_156);
    }
    form->m_btnApply->setText(INSTRUMENT_UTILITY_LBL_SETTING_157);
    form->m_btnClose->setText(INSTRUMENT_UTILITY_LBL_SETTING_158);
}

void ChDataManagementView::FocusDialog()
{
    ClearButtonsUnderMouse(form->footer);
    CustomQDialog::FocusDialog();
}

QPushButton* ChDataManagementView::ApplyButton() const { return form->m_btnApply; }
QPushButton* ChDataManagementView::CloseButton() const { return form->m_btnClose; }
