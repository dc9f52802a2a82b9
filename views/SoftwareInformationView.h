#pragma once

#include "common/widgets/CustomQDialog.h"

#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class SoftwareInformationView;
}

// The About dialog: the program's name, version and copyright texts over the background picture,
// and a Close button.
class SoftwareInformationView : public CustomQDialog {
    Q_OBJECT

public:
    explicit SoftwareInformationView(QWidget* parent);
    ~SoftwareInformationView() override;

    // Every text from the current UI texts, the version label with the given version text and the
    // custom-number label empty.
    void Retranslate(const QString& versionText);

    QPushButton* CloseButton() const;

private:
    std::unique_ptr<Ui::SoftwareInformationView> form;
};
