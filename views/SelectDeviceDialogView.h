#pragma once

#include "common/widgets/CustomQDialog.h"

#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class SelectDeviceDialogView;
}

// The instrument selection dialog: one combo row per instrument found, the chosen one's type,
// firmware version and serial number, OK and Cancel. A top-level window until RestoreParent.
class SelectDeviceDialogView : public CustomQDialog {
    Q_OBJECT

public:
    explicit SelectDeviceDialogView(QWidget* parent);
    ~SelectDeviceDialogView() override;

    // Title, labels and buttons from the current UI texts (the combo rows are left alone).
    void Retranslate();

    QComboBox* DeviceCombo() const;
    QLineEdit* TypeEdit() const;
    QLineEdit* VersionEdit() const;
    QLineEdit* SerialNoEdit() const;
    QPushButton* OkButton() const;
    QPushButton* CancelButton() const;

private:
    std::unique_ptr<Ui::SelectDeviceDialogView> form;
};
