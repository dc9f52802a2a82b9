#pragma once

#include "app/records/SettingsRecords.h"
#include "common/widgets/CustomQDialog.h"

#include <QString>

#include <map>
#include <memory>

class QComboBox;

namespace Ui {
class ApplicationSettingView;
}

// The Application Setting dialog: date format, number format, showing data on the instrument, the
// UI language and the button that opens the list-item selection. It holds no data; its controller
// fills the controls and acts on them through the form's widgets.
class ApplicationSettingView : public CustomQDialog {
    Q_OBJECT

public:
    explicit ApplicationSettingView(QWidget* parent);
    ~ApplicationSettingView() override;

    // The texts from the current UI texts; the number-format texts with the locale's decimal point.
    void Retranslate();

    // Refills the combo box with one item per language, in ascending order: the label as text, the
    // language value as int in Qt::UserRole.
    static void PopulateLanguageComboBox(QComboBox* comboBox, std::map<App::Language, App::OptionText> languageOptions);

    Ui::ApplicationSettingView* Form() const { return form.get(); }

private:
    std::unique_ptr<Ui::ApplicationSettingView> form;
};
