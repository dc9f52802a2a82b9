/*
 * Builds a fixed-size dialog with three spin boxes, two step buttons and a Close button, and fills
 * in its values and texts. The struct in the Ui namespace creates the widget tree; the dialog
 * class allocates that struct, runs setupUi and then writes the texts from UiTexts over the form's
 * own. No signal is connected here: the widgets are reachable through the public ui pointer, and
 * the holder of the dialog connects to them. The setters go through ui as well, so they depend on
 * setupUi having filled in its pointers.
 */
#include "views/ColorWindowSettingView.h"

#include "common/UiTexts.h"
#include "common/widgets/CustomInputWidgets.h"
#include "common/widgets/TableWidgets.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

QLabel* ChannelLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setMinimumHeight(48);
    label->setWordWrap(true);
    return label;
}

CustomQSpinBox* ChannelSpinBox(QWidget* parent, const char* name)
{
    auto* box = new CustomQSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setMinimumSize(48, 48);
    box->setMaximumHeight(48);
    box->setFocusPolicy(Qt::StrongFocus);
    box->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // When editing ends on an incomplete or invalid entry, the box goes back to its last valid
    // value instead of jumping to the nearest one.
    box->setCorrectionMode(QAbstractSpinBox::CorrectToPreviousValue);
    box->setMinimum(ColorWindowSettingView::MinimumValue);
    box->setMaximum(ColorWindowSettingView::MaximumValue);
    // The range has to come first: a plain QSpinBox starts with 0 to 99, so a value of 255 set
    // before setMaximum would be cut to 99.
    box->setValue(ColorWindowSettingView::MaximumValue);
    box->setAttribute(Qt::WA_InputMethodEnabled, false);
    return box;
}

QPushButton* StepButton(QWidget* parent, const char* name)
{
    auto* button = new QPushButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setFixedSize(48, 32);
    button->setFocusPolicy(Qt::StrongFocus);
    // While the button is held down, Qt repeats pressed, released and clicked, so a slot connected
    // to released runs again at each repeat and the value keeps stepping.
    button->setAutoRepeat(true);
    return button;
}

} // namespace

namespace Ui {

// Works from the outside in. A layout constructed with a widget installs itself there, and the
// widgets get a parent that deletes them, so the struct's pointers do not own anything. The order
// of the addWidget and addItem calls is the order on screen.
void ColorWindowSettingView::setupUi(QDialog* dialog)
{
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("ColorWindowSettingView"));
    // Equal minimum and maximum sizes keep the user from resizing the dialog. The height adds up
    // from the parts: 64 for the panel, 16 above and 16 below it, and 56 for the footer make 152.
    dialog->resize(648, 152);
    dialog->setMinimumSize(648, 152);
    dialog->setMaximumSize(648, 152);
    dialog->setFocusPolicy(Qt::ClickFocus);

    verticalLayout = new QVBoxLayout(dialog);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(1, 0, 1, 0);

    body = new QWidget(dialog);
    body->setObjectName(QStringLiteral("body"));
    verticalLayout_2 = new QVBoxLayout(body);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(0);
    verticalLayout_2->setContentsMargins(15, 16, 15, 16);
    m_frameColorWinSetting = new GrayPanelFrame(body);
    m_frameColorWinSetting->setObjectName(QStringLiteral("m_frameColorWinSetting"));
    m_frameColorWinSetting->setMinimumHeight(64);
    m_frameColorWinSetting->setMaximumHeight(64);
    horizontalLayout_4 = new QHBoxLayout(m_frameColorWinSetting);
    horizontalLayout_4->setObjectName(QStringLiteral("horizontalLayout_4"));
    horizontalLayout_4->setSpacing(8);
    horizontalLayout_4->setContentsMargins(16, 8, 16, 8);

    // The pointers are taken by reference so that the struct's own members are assigned. A call
    // appends label, box and a fixed gap to the row, so the three calls below must stay in the
    // order R, G, B.
    const auto channel = [this](QLabel*& label, const char* labelName, CustomQSpinBox*& box, const char* boxName) {
        label = ChannelLabel(m_frameColorWinSetting, labelName);
        box = ChannelSpinBox(m_frameColorWinSetting, boxName);
        horizontalLayout_4->addWidget(label);
        horizontalLayout_4->addWidget(box);
        horizontalLayout_4->addItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    };
    channel(m_lblColorWinSettingR, "m_lblColorWinSettingR", m_spinBoxColorWinSettingR, "m_spinBoxColorWinSettingR");
    channel(m_lblColorWinSettingG, "m_lblColorWinSettingG", m_spinBoxColorWinSettingG, "m_spinBoxColorWinSettingG");
    channel(m_lblColorWinSettingB, "m_lblColorWinSettingB", m_spinBoxColorWinSettingB, "m_spinBoxColorWinSettingB");
    m_btnColorWinSettingDown = StepButton(m_frameColorWinSetting, "m_btnColorWinSettingDown");
    horizontalLayout_4->addWidget(m_btnColorWinSettingDown);
    horizontalLayout_4->addItem(new QSpacerItem(8, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_btnColorWinSettingUp = StepButton(m_frameColorWinSetting, "m_btnColorWinSettingUp");
    horizontalLayout_4->addWidget(m_btnColorWinSettingUp);
    // The expanding spacer takes the width that is left over, which keeps the controls together at
    // the left.
    horizontalLayout_4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout_2->addWidget(m_frameColorWinSetting);
    verticalLayout->addWidget(body);

    footer = new GrayPanelFrame(dialog);
    footer->setObjectName(QStringLiteral("footer"));
    // The dialog's width of 648 less the outer layout's margin of 1 on either side.
    footer->setFixedSize(646, 56);
    horizontalLayout_3 = new QHBoxLayout(footer);
    horizontalLayout_3->setObjectName(QStringLiteral("horizontalLayout_3"));
    horizontalLayout_3->setSpacing(8);
    horizontalLayout_3->setContentsMargins(8, 8, 8, 8);
    horizontalLayout_3->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_btnColorWinSettingClose = new PopupPushButton(footer);
    m_btnColorWinSettingClose->setObjectName(QStringLiteral("m_btnColorWinSettingClose"));
    m_btnColorWinSettingClose->setMinimumSize(128, 40);
    horizontalLayout_3->addWidget(m_btnColorWinSettingClose);
    verticalLayout->addWidget(footer);

    // setTabOrder puts its second widget directly after the first, so these pairs form a chain and
    // have to be given from front to back.
    QWidget::setTabOrder(m_spinBoxColorWinSettingR, m_spinBoxColorWinSettingG);
    QWidget::setTabOrder(m_spinBoxColorWinSettingG, m_spinBoxColorWinSettingB);
    QWidget::setTabOrder(m_spinBoxColorWinSettingB, m_btnColorWinSettingDown);
    QWidget::setTabOrder(m_btnColorWinSettingDown, m_btnColorWinSettingUp);
    QWidget::setTabOrder(m_btnColorWinSettingUp, m_btnColorWinSettingClose);
    retranslateUi(dialog);
}

void ColorWindowSettingView::retranslateUi(QDialog* dialog)
{
    // The first argument is the translation context. If no installed translation has the text,
    // translate returns it unchanged.
    const auto tr = [](const char* text) { return QCoreApplication::translate("ColorWindowSettingView", text); };
    dialog->setWindowTitle(tr("Color Window Setting"));
    m_lblColorWinSettingR->setText(tr("R"));
    m_lblColorWinSettingG->setText(tr("G"));
    m_lblColorWinSettingB->setText(tr("B"));
    // The triangles on Down and Up are set here alone; the dialog's Retranslate leaves them as
    // they are.
    m_btnColorWinSettingDown->setText(tr("\u25bc"));
    m_btnColorWinSettingUp->setText(tr("\u25b2"));
    m_btnColorWinSettingClose->setText(tr("Close"));
}

} // namespace Ui

ColorWindowSettingView::ColorWindowSettingView(QWidget* parent)
    : ColorWindowDialog(parent)
    , ui(new Ui::ColorWindowSettingView)
{
    ui->setupUi(this);
    Retranslate();
    for (CustomQSpinBox* box : {ui->m_spinBoxColorWinSettingR, ui->m_spinBoxColorWinSettingG,
                                ui->m_spinBoxColorWinSettingB})
        box->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Changing window flags hides a visible window. Here in the constructor the dialog has not
    // been shown yet, so nothing flickers or disappears.
    setWindowFlags(windowFlags() | Qt::WindowMinimizeButtonHint | Qt::WindowStaysOnTopHint |
                   Qt::WindowCloseButtonHint);
    // Has to follow setupUi, because the override reaches the Close button through ui.
    SetCloseEnabled(true);
    for (CustomQSpinBox* box : {ui->m_spinBoxColorWinSettingR, ui->m_spinBoxColorWinSettingG,
                                ui->m_spinBoxColorWinSettingB})
        box->SetRange(MinimumValue, MaximumValue);
}

// Frees the struct of pointers and nothing else. The widgets are children of the dialog and are
// deleted afterwards by the base class destructor.
ColorWindowSettingView::~ColorWindowSettingView()
{
    delete ui;
}

void ColorWindowSettingView::SetCloseEnabled(bool enabled)
{
    ColorWindowDialog::SetCloseEnabled(enabled);
    ui->m_btnColorWinSettingClose->setEnabled(enabled);
}

// The boxes change one after another, so a slot on valueChanged can see a mixed colour: going from
// 255, 255, 255 to 10, 20, 30, the first signal arrives while G and B still show 255. A colour the
// boxes already show emits nothing, which ends a round trip from box to action and back.
void ColorWindowSettingView::SetColor(QColor color)
{
    ui->m_spinBoxColorWinSettingR->setValue(color.red());
    ui->m_spinBoxColorWinSettingG->setValue(color.green());
    ui->m_spinBoxColorWinSettingB->setValue(color.blue());
}

void ColorWindowSettingView::Retranslate()
{
    setWindowTitle(COLOR_WINDOW_SETTING_WINDOW_TITLE);
    ui->m_lblColorWinSettingR->setText(COLOR_WINDOW_SETTING_LBL_R);
    ui->m_lblColorWinSettingG->setText(COLOR_WINDOW_SETTING_LBL_G);
    ui->m_lblColorWinSettingB->setText(COLOR_WINDOW_SETTING_LBL_B);
    ui->m_btnColorWinSettingClose->setText(COLOR_WINDOW_SETTING_LBL_CLOSE);
}
