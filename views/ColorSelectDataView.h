#pragma once

#include "common/widgets/CustomQDialog.h"

class BrightQLabel;
class GrayPanelFrame;
class PopupPushButton;
class QHBoxLayout;
class QVBoxLayout;
class QWidget;

namespace Ui {

// The widget tree of the colour-select data window; the style sheets find its widgets by name.
struct ColorSelectDataView {
    QVBoxLayout* verticalLayout = nullptr;
    QWidget* m_layoutColorSelectData = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* m_layoutLabelColorSelectData1 = nullptr;
    BrightQLabel* m_lblColorSelectData1 = nullptr;
    BrightQLabel* m_lblColorSelectDataValue1 = nullptr;
    QVBoxLayout* m_layoutColorSelectDataUnit1 = nullptr;
    BrightQLabel* m_lblColorSelectDataUnit1 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QVBoxLayout* m_layoutLabelColorSelectData2 = nullptr;
    BrightQLabel* m_lblColorSelectData2 = nullptr;
    BrightQLabel* m_lblColorSelectDataValue2 = nullptr;
    QVBoxLayout* m_layoutColorSelectDataUnit2 = nullptr;
    BrightQLabel* m_lblColorSelectDataUnit2 = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QVBoxLayout* m_layoutLabelColorSelectData3 = nullptr;
    BrightQLabel* m_lblColorSelectData3 = nullptr;
    BrightQLabel* m_lblColorSelectDataValue3 = nullptr;
    QVBoxLayout* m_layoutColorSelectDataUnit3 = nullptr;
    BrightQLabel* m_lblColorSelectDataUnit3 = nullptr;
    GrayPanelFrame* bottomBar = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    PopupPushButton* m_btnColorSelectDataClose = nullptr;

    void setupUi(QDialog* dialog);
    // The form's own, untranslated texts.
    void retranslateUi(QDialog* dialog);
};

} // namespace Ui

// The main window's three current-data rows in very large type. Shown and hidden only by its
// controller on the operation's signals; Close, Esc and the title-bar close only report.
class ColorSelectDataView : public CustomQDialog {
    Q_OBJECT

public:
    explicit ColorSelectDataView(QWidget* parent);
    ~ColorSelectDataView() override;

    void Retranslate();
    // Label, value and unit of row 1, then of row 2, then of row 3.
    void SetFields(const QString& label1, const QString& value1, const QString& unit1, const QString& label2,
                   const QString& value2, const QString& unit2, const QString& label3, const QString& value3,
                   const QString& unit3);

    Ui::ColorSelectDataView* ui;
};
