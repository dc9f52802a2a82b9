#pragma once

#include "common/widgets/CustomQDialog.h"

#include <map>
#include <memory>
#include <vector>

class QLabel;
class QLineEdit;

namespace Ui {
class InstrumentUtilityView;
}

// The instrument-utility dialog: six tabs (Meas Setting, ACC Setting, User Calib, Setup, Data Utility,
// Info) over a footer with Apply and Close. It connects nothing; the view controller and the tab
// controllers reach the widgets through `ui` and use the accessory-row helpers below.
//
// Accessory rows: 0 NONE, 1 EXT-ND 10, 2 EXT-ND 100, 3 CLOSE-UP, 4 ILLUMINANCE, 5 PUPIL APERTURE.
class InstrumentUtilityView : public CustomQDialog {
    Q_OBJECT

public:
    explicit InstrumentUtilityView(QWidget* parent);
    ~InstrumentUtilityView() override;

    // The accessory's ID edit / serial-number label (rows 1..5), null for any other index.
    QLineEdit* GetAccessoryIdEdit(int index) const;
    QLabel* GetAccessorySerialNoLabel(int index) const;
    // The int user data of the pupil-aperture combo's current item; 0 without one.
    int GetPupilApertureValue() const;
    // The Delete button of rows 1..3 only; other indices do nothing.
    void SetAccessoryDeleteButtonEnabled(int index, bool enabled);
    // Every widget of the row (0..5); the radios of rows 1..3 show the hidden indicator while disabled.
    void SetAccessoryRowEnabled(int index, bool enabled);
    // Highlight or normal style on the serial-number label of rows 1..5.
    void SetAccessorySerialLabelHighlighted(int index, bool highlighted);
    // Shows or hides the row (0..5; other indices do nothing); rows 4 and 5 also steer the
    // separator lines above and between them. A hidden row keeps its space.
    void UpdateAccessoryRow(int index, bool visible);
    // Title, tab texts and every translated text of the form from the current UI texts.
    void Retranslate();

    Ui::InstrumentUtilityView* const ui;

private:
    void InitAccessoryRows();
    void ClearAccessoryTexts();

    std::map<int, std::vector<QWidget*>> m_accessoryRowWidgets;
    std::map<int, bool> m_accessoryRowVisible;
};
