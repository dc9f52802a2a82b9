/*
 * Builds the pre-measurement dialog once, in its constructor: two rows of label and combo box in
 * the main area and a footer with OK and Cancel. Row and Button create the repeated parts, and
 * UpdateTexts then fills in the title and labels. The combo boxes stay empty here; the controller
 * fills them, listens to them and to the buttons, and opens the dialog.
 */
#include "views/PreMeasView.h"

#include "common/ClearButtonsUnderMouse.h"
#include "common/UiTexts.h"
#include "common/widgets/CustomInputWidgets.h"
#include "common/widgets/TableWidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {

// Hands the new label and combo box back through the reference parameters; both belong to the
// parent widget. The returned layout has no parent yet, so the caller must add it to another
// layout, which then owns it.
QHBoxLayout* Row(QWidget* parent, const char* layoutName, QLabel*& label, const char* labelName,
                 CustomQComboBox*& combo, const char* comboName)
{
    auto* layout = new QHBoxLayout();
    layout->setObjectName(QString::fromLatin1(layoutName));
    layout->setSpacing(0);
    label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(labelName));
    label->setWordWrap(true);
    combo = new CustomQComboBox(parent);
    combo->setObjectName(QString::fromLatin1(comboName));
    combo->setFocusPolicy(Qt::StrongFocus);
    // The stretch factors equal the design widths: 432 pixels of dialog less margins of 2, 30 and
    // 32 leave 368, which is 104 + 264.
    layout->addWidget(label, 104);
    layout->addWidget(combo, 264);
    return layout;
}

PopupPushButton* Button(QWidget* parent, const char* name, const char* text)
{
    auto* button = new PopupPushButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setFixedSize(128, 40);
    button->setFocusPolicy(Qt::StrongFocus);
    button->setText(QString::fromLatin1(text));
    return button;
}

} // namespace

PreMeasView::PreMeasView(QWidget* parent)
    : CustomQDialog(parent)
{
    setObjectName(QStringLiteral("PreMeasView"));
    setFixedSize(432, 552);
    setFocusPolicy(Qt::ClickFocus);

    auto* verticalLayout = new QVBoxLayout(this);
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(1, 0, 1, 0);
    auto* verticalLayout4 = new QVBoxLayout();
    verticalLayout4->setObjectName(QStringLiteral("verticalLayout_4"));
    // setContentsMargins needs all four sides, so the style's own bottom margin is read first and
    // passed back unchanged.
    const int defaultBottom = style()->pixelMetric(QStyle::PM_LayoutBottomMargin);
    verticalLayout4->setContentsMargins(15, 24, 15, defaultBottom);

    auto* mainGroup = new QWidget(this);
    mainGroup->setObjectName(QStringLiteral("preMeasMain_group"));
    auto* mainLayout = new QVBoxLayout(mainGroup);
    mainLayout->setObjectName(QStringLiteral("main_layout"));
    mainLayout->setSpacing(8);
    mainLayout->setContentsMargins(16, 16, 16, 16);
    mainLayout->addLayout(
        Row(mainGroup, "speed_layout", speedModeLabel, "speedMode_label", speedModeCombo, "speedMode_comboBox"));
    mainLayout->addLayout(Row(mainGroup, "inNd_layout", inNdLabel, "inNd_label", inNdCombo, "inNd_comboBox"));
    verticalLayout4->addWidget(mainGroup);
    verticalLayout4->addItem(new QSpacerItem(20, 40, QSizePolicy::Minimum, QSizePolicy::Expanding));
    verticalLayout->addLayout(verticalLayout4);

    footer = new GrayPanelFrame(this);
    footer->setObjectName(QStringLiteral("footer_group"));
    // 430 is the dialog's width of 432 less the one-pixel margin on either side.
    footer->setFixedSize(430, 56);
    auto* footerLayout = new QHBoxLayout(footer);
    footerLayout->setObjectName(QStringLiteral("footer_layout"));
    footerLayout->setSpacing(8);
    footerLayout->setContentsMargins(8, 8, 8, 8);
    // Takes up the free width, so both buttons sit at the right edge.
    footerLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    okButton = Button(footer, "ok_button", "OK");
    cancelButton = Button(footer, "cancel_button", "Cancel");
    footerLayout->addWidget(okButton);
    footerLayout->addWidget(cancelButton);
    verticalLayout->addWidget(footer);

    // Each call places its second widget right after its first, so the pairs must form one chain
    // in this order.
    setTabOrder(mainGroup, speedModeCombo);
    setTabOrder(speedModeCombo, inNdCombo);
    setTabOrder(inNdCombo, okButton);
    setTabOrder(okButton, cancelButton);

    InstallOverlayEffect();
    UpdateTexts();
}

PreMeasView::~PreMeasView() = default;

// Needs both labels, so the constructor calls it last; the controller calls it again each time it
// shows the dialog. The button texts are set at creation and do not change here.
void PreMeasView::UpdateTexts()
{
    setWindowTitle(PREMEAS_LBL_TITLE);
    speedModeLabel->setText(PREMEAS_SETTINGS_LBL_0);
    inNdLabel->setText(PREMEAS_SETTINGS_LBL_5);
}

// Runs a step over the footer, which holds both buttons, before the base class does its own
// focusing. The controller calls this just before open().
void PreMeasView::FocusDialog()
{
    ClearButtonsUnderMouse(footer);
    CustomQDialog::FocusDialog();
}
