/*
 * Gives the pre-measurement controller direct access to the widgets it fills and connects; the
 * dialog itself stores no settings and sends no actions.
 */
#pragma once

#include "common/widgets/CustomQDialog.h"

class CustomQComboBox;
class GrayPanelFrame;
class PopupPushButton;
class QLabel;

// The pre-measurement dialog: speed mode and IN-ND, OK and Cancel.
class PreMeasView : public CustomQDialog {
    Q_OBJECT

public:
    explicit PreMeasView(QWidget* parent);
    ~PreMeasView() override;

    void UpdateTexts();
    void FocusDialog() override;

    CustomQComboBox* SpeedModeCombo() const { return speedModeCombo; }
    CustomQComboBox* InNdCombo() const { return inNdCombo; }
    PopupPushButton* OkButton() const { return okButton; }
    PopupPushButton* CancelButton() const { return cancelButton; }
    QLabel* SpeedModeLabel() const { return speedModeLabel; }
    QLabel* InNdLabel() const { return inNdLabel; }

private:
    // Set in the constructor and owned through Qt's parent-child tree, so the destructor has
    // nothing to delete.
    QLabel* speedModeLabel = nullptr;
    QLabel* inNdLabel = nullptr;
    CustomQComboBox* speedModeCombo = nullptr;
    CustomQComboBox* inNdCombo = nullptr;
    GrayPanelFrame* footer = nullptr;
    PopupPushButton* okButton = nullptr;
    PopupPushButton* cancelButton = nullptr;
};
