#pragma once

#include "views/ColorWindowDialog.h"

#include <QColor>

class CustomQSpinBox;
class GrayPanelFrame;
class PopupPushButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The setting dialog's widget tree; its controller connects to the spin boxes and buttons.
struct ColorWindowSettingView {
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* body = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    GrayPanelFrame* m_frameColorWinSetting = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    QLabel* m_lblColorWinSettingR = nullptr;
    CustomQSpinBox* m_spinBoxColorWinSettingR = nullptr;
    QLabel* m_lblColorWinSettingG = nullptr;
    CustomQSpinBox* m_spinBoxColorWinSettingG = nullptr;
    QLabel* m_lblColorWinSettingB = nullptr;
    CustomQSpinBox* m_spinBoxColorWinSettingB = nullptr;
    QPushButton* m_btnColorWinSettingDown = nullptr;
    QPushButton* m_btnColorWinSettingUp = nullptr;
    GrayPanelFrame* footer = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    PopupPushButton* m_btnColorWinSettingClose = nullptr;

    void setupUi(QDialog* dialog);
    // The form's own, untranslated texts.
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

// The colour window's R, G and B values (0 to 255) with Down, Up and Close. It never closes
// itself (ColorWindowDialog).
class ColorWindowSettingView : public ColorWindowDialog {
    Q_OBJECT

public:
    static constexpr int MinimumValue = 0;
    static constexpr int MaximumValue = 255;

    explicit ColorWindowSettingView(QWidget* parent);
    ~ColorWindowSettingView() override;

    // Stores the flag and enables or disables the Close button.
    void SetCloseEnabled(bool enabled) override;
    // R, then G, then B; each spin box whose value changes emits valueChanged.
    void SetColor(QColor color);
    void Retranslate();

    Ui::ColorWindowSettingView* ui;
};
