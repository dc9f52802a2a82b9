#pragma once

#include "common/widgets/CustomQDialog.h"

#include <memory>

class QPushButton;

namespace Ui {
class EditUserCalibrationView;
}

// The channel editor: load a channel's data from a file, delete it from the instrument, back it up
// to the computer, or cancel. Escape and the window's close button count as Cancel.
class EditUserCalibrationView : public CustomQDialog {
    Q_OBJECT

public:
    explicit EditUserCalibrationView(QWidget* parent);
    ~EditUserCalibrationView() override;

    // Title, prompt and buttons from the current UI texts.
    void Retranslate();
    // Only emits broadcast_CancelButtonPressed: the dialog stays until its controller hides it.
    void reject() override;
    // Clears the buttons' hover look, then gives the dialog the focus.
    void FocusDialog() override;

    QPushButton* LoadFromFileButton() const;
    QPushButton* DeleteFromInstrumentButton() const;
    QPushButton* BackupToPcButton() const;
    QPushButton* CancelButton() const;

signals:
    void broadcast_CancelButtonPressed();

private:
    std::unique_ptr<Ui::EditUserCalibrationView> form;
};
