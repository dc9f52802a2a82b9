/*
 * Builds a dialog of fixed size with three label, value and unit rows above a grey bar holding the
 * Close button, and refills the rows on demand. The constructor runs setupUi, which creates every
 * widget and ends by writing placeholder texts, and then Retranslate puts the application's own
 * title and Close text over them. SetFields replaces all nine row texts later. The widgets belong
 * to the dialog through Qt's parent chain, while the struct that points to them is deleted by the
 * destructor.
 */
#include "views/ColorSelectDataView.h"

#include "common/UiTexts.h"
#include "common/widgets/TableWidgets.h"

#include <QCoreApplication>
#include <QFont>
#include <QHBoxLayout>
#include <QLayout>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Sets no font family, so the rows take the application's default one; only the point size differs
// between label, value and unit.
QFont RowFont(int points)
{
    QFont font;
    font.setPointSize(points);
    font.setKerning(false);
    return font;
}

// The fixed horizontal policy works with the widths BuildRow sets afterwards: the columns stay in
// line from row to row whatever the texts are. With word wrap on, a text too wide for its column
// breaks at a word boundary instead of asking for more width.
BrightQLabel* RowLabel(QWidget* parent, const QString& name, int points, Qt::Alignment alignment)
{
    auto* label = new BrightQLabel(parent);
    label->setObjectName(name);
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    label->setSizePolicy(policy);
    label->setFont(RowFont(points));
    label->setAlignment(alignment);
    label->setWordWrap(true);
    return label;
}

// A label in a column whose bottom margin is 8 (the other margins the default of a nested layout).
QVBoxLayout* Column(const QString& name)
{
    auto* column = new QVBoxLayout();
    column->setObjectName(name);
    column->setSpacing(0);
    column->setContentsMargins(-1, -1, -1, 8);
    return column;
}

// One row: label column, value, a fixed spacer and unit column.
void BuildRow(QWidget* parent, int n, QHBoxLayout*& row, QVBoxLayout*& labelColumn, BrightQLabel*& label,
              BrightQLabel*& value, QVBoxLayout*& unitColumn, BrightQLabel*& unit)
{
    // The first row's layout carries no suffix: n = 1 gives "horizontalLayout", n = 2 gives
    // "horizontalLayout_2". The other names take the bare number, as in "m_lblColorSelectData1".
    const QString number = QString::number(n);
    row = new QHBoxLayout();
    row->setObjectName(n == 1 ? QStringLiteral("horizontalLayout") : QStringLiteral("horizontalLayout_") + number);
    row->setSpacing(0);

    labelColumn = Column(QStringLiteral("m_layoutLabelColorSelectData") + number);
    label = RowLabel(parent, QStringLiteral("m_lblColorSelectData") + number, 32, Qt::AlignRight | Qt::AlignBottom);
    // The widths fill the panel exactly: 152 for the label, 536 for the value, 24 for the spacer
    // and 150 for the unit make 862. Widening one column means narrowing another or enlarging the
    // panel and the dialog.
    label->setMinimumSize(152, 0);
    label->setMaximumSize(152, 16777215);
    labelColumn->addWidget(label);
    row->addLayout(labelColumn);

    value = RowLabel(parent, QStringLiteral("m_lblColorSelectDataValue") + number, 50, Qt::AlignRight | Qt::AlignBottom);
    value->setMinimumWidth(536);
    value->setMaximumWidth(536);
    row->addWidget(value);

    // Besides the gap before the unit, this spacer gives the row a minimum height of 72. Three
    // such rows, two gaps of 7 and the margins 33 and 21 need 284 of the panel's 312.
    row->addItem(new QSpacerItem(24, 72, QSizePolicy::Fixed, QSizePolicy::Minimum));

    unitColumn = Column(QStringLiteral("m_layoutColorSelectDataUnit") + number);
    unit = RowLabel(parent, QStringLiteral("m_lblColorSelectDataUnit") + number, 21, Qt::AlignLeft | Qt::AlignBottom);
    unit->setMinimumWidth(150);
    unit->setMaximumWidth(150);
    unitColumn->addWidget(unit);
    row->addLayout(unitColumn);
}

} // namespace

namespace Ui {

void ColorSelectDataView::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("ColorSelectDataView"));
    // The size follows from the parts: 312 for the rows and 56 for the bar give 368, and their
    // width of 862 plus a margin of 1 on either side gives 864. Change these numbers together.
    dialog->resize(864, 368);
    dialog->setMinimumSize(864, 368);
    dialog->setMaximumSize(864, 368);
    dialog->setFocusPolicy(Qt::ClickFocus);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(1, 0, 1, 0);

    m_layoutColorSelectData = new QWidget(dialog);
    m_layoutColorSelectData->setObjectName(QStringLiteral("m_layoutColorSelectData"));
    m_layoutColorSelectData->setFixedSize(862, 312);
    verticalLayout_4 = new QVBoxLayout(m_layoutColorSelectData);
    verticalLayout_4->setObjectName(QStringLiteral("verticalLayout_4"));
    verticalLayout_4->setSpacing(7);
    verticalLayout_4->setContentsMargins(0, 33, 0, 21);
    BuildRow(m_layoutColorSelectData, 1, horizontalLayout, m_layoutLabelColorSelectData1, m_lblColorSelectData1,
             m_lblColorSelectDataValue1, m_layoutColorSelectDataUnit1, m_lblColorSelectDataUnit1);
    BuildRow(m_layoutColorSelectData, 2, horizontalLayout_2, m_layoutLabelColorSelectData2, m_lblColorSelectData2,
             m_lblColorSelectDataValue2, m_layoutColorSelectDataUnit2, m_lblColorSelectDataUnit2);
    BuildRow(m_layoutColorSelectData, 3, horizontalLayout_3, m_layoutLabelColorSelectData3, m_lblColorSelectData3,
             m_lblColorSelectDataValue3, m_layoutColorSelectDataUnit3, m_lblColorSelectDataUnit3);
    // BuildRow makes each row layout without a parent; adding it here hands it to the panel's
    // layout, and the order of these calls is the order from top to bottom.
    verticalLayout_4->addLayout(horizontalLayout);
    verticalLayout_4->addLayout(horizontalLayout_2);
    verticalLayout_4->addLayout(horizontalLayout_3);
    verticalLayout->addWidget(m_layoutColorSelectData);

    bottomBar = new GrayPanelFrame(dialog);
    bottomBar->setObjectName(QStringLiteral("bottomBar"));
    bottomBar->setFixedSize(862, 56);
    horizontalLayout_4 = new QHBoxLayout(bottomBar);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(8);
    horizontalLayout_4->setContentsMargins(8, 8, 8, 8);
    // The expanding spacer takes all the free width and so keeps Close at the right end of the
    // bar.
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnColorSelectDataClose = new PopupPushButton(bottomBar);
    m_btnColorSelectDataClose->setObjectName(QStringLiteral("m_btnColorSelectDataClose"));
    m_btnColorSelectDataClose->setMinimumSize(128, 40);
    m_btnColorSelectDataClose->setFocusPolicy(Qt::StrongFocus);
    horizontalLayout_4->addWidget(m_btnColorSelectDataClose);
    verticalLayout->addWidget(bottomBar);

    QWidget::setTabOrder(bottomBar, m_btnColorSelectDataClose);
    // Has to stay last, since it writes through the label and button pointers assigned above.
    retranslateUi(dialog);
}

// The row texts are placeholders that stay visible until the first SetFields call.
void ColorSelectDataView::retranslateUi(QDialog* dialog)
{
    const auto tr = [](const char* text) { return QCoreApplication::translate("ColorSelectDataView", text); };
    dialog->setWindowTitle(tr("Color Select Data"));
    m_lblColorSelectData1->setText(tr("Lv"));
    m_lblColorSelectDataValue1->setText(tr("12345"));
    m_lblColorSelectDataUnit1->setText(QStringLiteral("cd/m\u00b2"));
    m_lblColorSelectData2->setText(tr("x"));
    m_lblColorSelectDataValue2->setText(tr("----"));
    m_lblColorSelectDataUnit2->setText(QString());
    m_lblColorSelectData3->setText(tr("y"));
    m_lblColorSelectDataValue3->setText(tr("----"));
    m_lblColorSelectDataUnit3->setText(QString());
    m_btnColorSelectDataClose->setText(tr("Close"));
}

} // namespace Ui

ColorSelectDataView::ColorSelectDataView(QWidget* parent)
    : CustomQDialog(parent)
    , ui(new Ui::ColorSelectDataView)
{
    // Must come before Retranslate, which uses the button pointer that is null until setupUi has
    // run.
    ui->setupUi(this);
    InstallOverlayEffect();
    Retranslate();
}

ColorSelectDataView::~ColorSelectDataView()
{
    // Frees just the struct of pointers. The widgets are children of this dialog and are deleted
    // by the QWidget destructor, which runs later.
    delete ui;
}

// Leaves the rows alone, so their texts follow a language change only when SetFields is next
// called.
void ColorSelectDataView::Retranslate()
{
    setWindowTitle(COLOR_SELECT_DATA_WINDOW_TITLE);
    ui->m_btnColorSelectDataClose->setText(COLOR_SELECT_DATA_BTN_CLOSE);
}

void ColorSelectDataView::SetFields(const QString& label1, const QString& value1, const QString& unit1,
                                    const QString& label2, const QString& value2, const QString& unit2,
                                    const QString& label3, const QString& value3, const QString& unit3)
{
    ui->m_lblColorSelectData1->setText(label1);
    ui->m_lblColorSelectDataValue1->setText(value1);
    ui->m_lblColorSelectDataUnit1->setText(unit1);
    ui->m_lblColorSelectData2->setText(label2);
    ui->m_lblColorSelectDataValue2->setText(value2);
    ui->m_lblColorSelectDataUnit2->setText(unit2);
    ui->m_lblColorSelectData3->setText(label3);
    ui->m_lblColorSelectDataValue3->setText(value3);
    ui->m_lblColorSelectDataUnit3->setText(unit3);
    // Setting a text only posts a layout request. Invalidating and activating here recomputes the
    // rows at once, so the new texts are placed before this call returns.
    if (QLayout* layout = ui->m_layoutColorSelectData->layout()) {
        layout->invalidate();
        layout->activate();
    }
}
