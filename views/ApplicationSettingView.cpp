/*
 * Builds the settings dialog from its generated form, puts the texts on its widgets and fills a
 * language list. The constructor creates the widgets and then calls Retranslate, which can be
 * called again whenever the UI language changes. Filling the list is separate and static, working
 * on whichever combo box it is given.
 */
#include "views/ApplicationSettingView.h"

#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "ui_ApplicationSettingView.h"

#include <QComboBox>
#include <QIcon>

#include <algorithm>
#include <tuple>
#include <vector>

ApplicationSettingView::ApplicationSettingView(QWidget* parent)
    : CustomQDialog(parent), form(std::make_unique<Ui::ApplicationSettingView>())
{
    // Creates the widgets that Retranslate writes to, so it must run before it.
    form->setupUi(this);
    InstallOverlayEffect();
    Retranslate();
}

ApplicationSettingView::~ApplicationSettingView() = default;

void ApplicationSettingView::Retranslate()
{
    setWindowTitle(APPLICATION_SETTINGS_LBL_TITLE);
    form->dateFormat_label->setText(APPLICATION_SETTINGS_LBL_SETTING_0);
    form->dataFormat_label->setText(APPLICATION_SETTINGS_LBL_SETTING_4);
    form->dataFormatFloat_radioButton->setText(LocalizationUtil::ToLocaleDecimal(APPLICATION_SETTINGS_LBL_SETTING_5));
    form->dataFormatExponential_radioButton->setText(
        LocalizationUtil::ToLocaleDecimal(APPLICATION_SETTINGS_LBL_SETTING_6));
    form->showDataOnInstrument_label->setText(APPLICATION_SETTINGS_LBL_SETTING_7);
    form->language_label->setText(APPLICATION_SETTINGS_LBL_SETTING_10);
    form->listItemSelect_label->setText(APPLICATION_SETTINGS_LBL_SETTING_14);
    form->listItemSelect_button->setText(APPLICATION_SETTINGS_LBL_SETTING_15);
    form->m_btnApply->setText(SETTINGS_LBL_APPLY);
    form->m_btnClose->setText(SETTINGS_LBL_CLOSE);
}

void ApplicationSettingView::PopulateLanguageComboBox(QComboBox* comboBox,
                                                      std::map<App::Language, App::OptionText> languageOptions)
{
    if (!comboBox)
        return;
    comboBox->clear();
    std::vector<std::tuple<int, QString, int>> entries;  // order, label, key
    entries.reserve(languageOptions.size());
    for (const auto& [key, option] : languageOptions)
        entries.emplace_back(option.first, option.second, int(key));
    // Sorts by order alone. The entries arrive in key order and the sort is stable, so equal
    // orders stay in key order: keys 0, 1, 2 with orders 2, 1, 1 come out as 1, 2, 0.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto& a, const auto& b) { return std::get<0>(a) < std::get<0>(b); });
    // Qt makes the first item added to an empty box current, so the caller has to select the
    // wanted language afterwards.
    for (const auto& [order, label, key] : entries)
        comboBox->addItem(QIcon(), label, QVariant(key));
}
