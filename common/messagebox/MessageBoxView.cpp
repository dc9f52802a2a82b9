/*
 * Builds one dialog and refills it for each request. BuildForm creates the widgets once with
 * placeholder texts; SetContents then chooses the font, fills or hides the optional parts and
 * hands the button choice to SetButtons. The config stored there is what the controller reads when
 * a button is pressed, so the labels shown here and the meanings given there must stay in step.
 * Showing and hiding are reported by signals from the event handlers.
 */
#include "common/messagebox/MessageBoxView.h"

#include "common/ClearButtonsUnderMouse.h"
#include "common/CommonUtilLook.h"
#include "common/UiTexts.h"
#include "common/widgets/TableWidgets.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpacerItem>
#include <QTextEdit>
#include <QVBoxLayout>

MessageBoxView::MessageBoxView(QWidget* parent, const QString& message, const QString& title, int type,
                               int config)
    : CustomQDialog(parent)
{
    DetachFromParent();
    // The form has to exist before SetContents, which uses its widgets without null checks. The
    // two empty texts passed there start the box with neither communication error nor details.
    BuildForm();
    InstallOverlayEffect();
    SetContents(message, QString(), QString(), title, type, config);
}

void MessageBoxView::BuildForm()
{
    setObjectName(QStringLiteral("MessageBoxView"));
    resize(DialogWidth, 302);
    setMinimumSize(DialogWidth, 184);
    setMaximumWidth(DialogWidth);
    setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    setFocusPolicy(Qt::ClickFocus);
    setWindowTitle(QStringLiteral("Information"));

    auto* top = new QVBoxLayout(this);
    top->setObjectName(QStringLiteral("verticalLayout"));
    top->setSpacing(0);
    top->setContentsMargins(1, 0, 1, 0);
    // Fixes the dialog at the layout's size hint, so it grows when the details open and shrinks
    // when they close; the size given to resize() above does not decide the final size.
    top->setSizeConstraint(QLayout::SetFixedSize);

    messageBoxMain = new QFrame(this);
    messageBoxMain->setObjectName(QStringLiteral("messageBoxMain"));
    // The message area stays this high with any text; SetContents chooses the font for this height
    // instead of letting the area grow.
    messageBoxMain->setFixedHeight(MainAreaHeight);
    mainLayout = new QHBoxLayout(messageBoxMain);
    mainLayout->setObjectName(QStringLiteral("horizontalLayout"));
    mainLayout->setSpacing(24);
    mainLayout->setContentsMargins(0, 0, 0, 0);

    imageLabel = new QLabel(QStringLiteral("Image"), messageBoxMain);
    imageLabel->setObjectName(QStringLiteral("m_lblImage"));
    imageLabel->setFixedSize(64, 64);
    imageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    imageLabel->setMargin(0);
    mainLayout->addWidget(imageLabel, 0, Qt::AlignLeft | Qt::AlignTop);

    auto* textColumn = new QVBoxLayout();
    textColumn->setObjectName(QStringLiteral("verticalLayout_4"));
    textColumn->setSpacing(2);
    textColumn->setContentsMargins(0, 0, 0, 0);
    messageLabel = new QLabel(QStringLiteral("App message area"), messageBoxMain);
    messageLabel->setObjectName(QStringLiteral("m_lblMessage"));
    messageLabel->setMinimumSize(290, 40);
    messageLabel->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    messageLabel->setFocusPolicy(Qt::NoFocus);
    messageLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLabel->setWordWrap(true);
    messageLabel->setMargin(0);
    textColumn->addWidget(messageLabel);
    commErrorText = new QTextEdit(messageBoxMain);
    commErrorText->setObjectName(QStringLiteral("m_txtCommError"));
    commErrorText->setMinimumSize(290, 40);
    commErrorText->setFocusPolicy(Qt::StrongFocus);
    commErrorText->setTabChangesFocus(true);
    commErrorText->setReadOnly(true);
    // Takes away the selection by mouse or keyboard, which a read-only text edit would otherwise
    // still offer.
    commErrorText->setTextInteractionFlags(Qt::NoTextInteraction);
    // A text document has a margin of its own by default; at 0 the text lines up with the message
    // label above it.
    commErrorText->document()->setDocumentMargin(0);
    textColumn->addWidget(commErrorText);
    mainLayout->addLayout(textColumn, 1);
    top->addWidget(messageBoxMain);

    errorDetailsBtnGroup = new QFrame(this);
    errorDetailsBtnGroup->setObjectName(QStringLiteral("errorDetailsBtnGroup"));
    auto* detailsButtonRow = new QHBoxLayout(errorDetailsBtnGroup);
    detailsButtonRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    detailsButtonRow->setSpacing(8);
    detailsButtonRow->setContentsMargins(8, 8, 8, 8);
    errorDetailsButton = new QPushButton(QStringLiteral("Details"), errorDetailsBtnGroup);
    errorDetailsButton->setObjectName(QStringLiteral("m_btnErrorDetails"));
    errorDetailsButton->setMinimumSize(80, 24);
    errorDetailsButton->setFocusPolicy(Qt::StrongFocus);
    detailsButtonRow->addWidget(errorDetailsButton);
    detailsButtonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    top->addWidget(errorDetailsBtnGroup);

    errorDetailsGroup = new QFrame(this);
    errorDetailsGroup->setObjectName(QStringLiteral("errorDetailsGroup"));
    auto* detailsColumn = new QVBoxLayout(errorDetailsGroup);
    detailsColumn->setObjectName(QStringLiteral("verticalLayout_3"));
    detailsColumn->setSpacing(0);
    detailsColumn->setContentsMargins(8, 1, 8, 8);
    errorDetailsText = new QPlainTextEdit(errorDetailsGroup);
    errorDetailsText->setObjectName(QStringLiteral("m_txtErrorDetails"));
    // 414 plus the margins of 8 on both sides makes 430, which is the dialog's 432 less the outer
    // margins of 1 on each side. The footer has the same width.
    errorDetailsText->setFixedWidth(414);
    errorDetailsText->setFocusPolicy(Qt::StrongFocus);
    errorDetailsText->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    errorDetailsText->setReadOnly(true);
    detailsColumn->addWidget(errorDetailsText);
    top->addWidget(errorDetailsGroup);

    footerGroup = new GrayPanelFrame(this);
    footerGroup->setObjectName(QStringLiteral("footer_group"));
    footerGroup->setFixedSize(430, 56);
    auto* footer = new QHBoxLayout(footerGroup);
    footer->setObjectName(QStringLiteral("horizontalLayout_2"));
    footer->setSpacing(8);
    footer->setContentsMargins(8, 8, 8, 8);
    // The stretch in front pushes the buttons to the right. Three buttons of 128 and two gaps of 8
    // take 400 of the 414 inside the margins, so a fourth button would not fit.
    footer->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const QString names[] = {QStringLiteral("m_btn1"), QStringLiteral("m_btn2"), QStringLiteral("m_btn3")};
    const QString texts[] = {QStringLiteral("OK"), QStringLiteral("Cancel"), QStringLiteral("Retry")};
    // Addresses of the members, so that the loop can store each new button in its own field.
    PopupPushButton** buttons[] = {&btn1, &btn2, &btn3};
    for (int i = 0; i < 3; ++i) {
        auto* button = new PopupPushButton(texts[i], footerGroup);
        button->setObjectName(names[i]);
        button->setFixedSize(128, 40);
        button->setFocusPolicy(Qt::StrongFocus);
        // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then
        // press one that does not have the focus.
        button->setAutoDefault(false);
        footer->addWidget(button);
        *buttons[i] = button;
    }
    top->addWidget(footerGroup);

    setTabOrder(messageLabel, errorDetailsButton);
    // Each pair starts with the widget that ended the pair before, because Qt places the second
    // right behind the first; in another order the chain would not hold.
    setTabOrder(errorDetailsButton, errorDetailsText);
    setTabOrder(errorDetailsText, btn1);
    setTabOrder(btn1, btn2);
    setTabOrder(btn2, btn3);

    commErrorText->verticalScrollBar()->setStyleSheet(StyleUtil::ScrollBarHandleStyle());
    errorDetailsText->verticalScrollBar()->setStyleSheet(StyleUtil::ScrollBarHandleStyle());
}

// Replaces the whole content, so that nothing of the previous request stays visible: each optional
// part is either filled and shown, or hidden. An empty string means that the part is absent. The
// controller calls this on an open box as well as on a hidden one.
void MessageBoxView::SetContents(const QString& message, const QString& commErrorMsg,
                                 const QString& commErrorDetails, const QString& title, int type, int config)
{
    setWindowTitle(title);
    messageLabel->setText(message);

    // Type 1 shows the warning icon and type 2 the error icon; any other value leaves the icon out
    // and gives its width to the text.
    const bool withIcon = type == 1 || type == 2;
    // Without a communication error 128 - 20 = 108 pixels are left for the message; with one it is
    // 128 - 40 - 20 = 68.
    const int availableHeight = MainAreaHeight - (commErrorMsg.isEmpty() ? 0 : CommErrorHeight) - HeightAllowance;
    // The width for the text is 432 - 120 = 312 beside an icon and 432 - 64 = 368 without one.
    const QRect textRect(0, 0, DialogWidth - (withIcon ? MarginsWithIcon : MarginsWithoutIcon), MainAreaHeight);
    const QFont font = CommonUtil::FitFontToRect(textRect, availableHeight, MaxMessageFontSize, message);

    // Text of 13 pixels or less starts at 12 instead of 16, which gives a message in a small font
    // 4 more pixels of height.
    const int top = font.pixelSize() <= SmallFontThreshold ? 12 : 16;
    if (withIcon)
        mainLayout->setContentsMargins(23, top, 15, 0);
    else
        mainLayout->setContentsMargins(31, top, 31, 0);
    mainLayout->setSpacing(MainAreaSpacing);
    messageLabel->setFont(font);

    if (!commErrorMsg.isEmpty()) {
        QFont smaller = font;
        // One pixel smaller than the message, but at least 1, because Qt rejects a pixel size of
        // zero or less.
        smaller.setPixelSize(std::max(font.pixelSize() - 1, 1));
        commErrorText->setFont(smaller);
        commErrorText->setText(commErrorMsg);
        commErrorText->show();
    } else {
        commErrorText->hide();
    }

    if (!commErrorDetails.isEmpty()) {
        errorDetailsButton->setText(MESSAGE_BOX_BTN_ERRORDETAILS); // in the language of the moment
        errorDetailsText->setPlainText(commErrorDetails);
        errorDetailsBtnGroup->show();
    } else {
        errorDetailsBtnGroup->hide();
    }
    // The details start collapsed for each request, even if the user had them open for the one
    // before.
    errorDetailsGroup->hide();

    if (withIcon) {
        const QString path = type == 1 ? QStringLiteral(":/images/warning_icon_64x64.svg")
                                       : QStringLiteral(":/images/error_icon_64x64.svg");
        imageLabel->setPixmap(QIcon(path).pixmap(64, 64));
        imageLabel->show();
    } else {
        imageLabel->hide();
    }

    dialogType = type;
    SetButtons(config);
}

// Picks a label for each of the three button positions; a null pointer hides its button. The
// controller maps the same config and position to an action, so a change to the choices here needs
// the matching change in its OnButton1, OnButton2, OnButton3 and OnRejected.
void MessageBoxView::SetButtons(int config)
{
    struct Set {
        const QString* texts[3];
    };
    const QString* const none = nullptr;
    // The labels are read at every request, so that they follow the language the program shows
    // now (the box is made before the saved language is loaded).
    Set set{{&MESSAGE_BOX_LBL_OK, &MESSAGE_BOX_LBL_CANCEL, none}};
    // Config 1 and unknown values keep the OK and Cancel set above. Retry is the second button in
    // config 2 but the third in config 4, where No takes the second place. Config 5 hides all
    // three.
    switch (config) {
    case 0: set = {{&MESSAGE_BOX_LBL_OK, none, none}}; break;
    case 2: set = {{&MESSAGE_BOX_LBL_OK, &MESSAGE_BOX_LBL_RETRY, none}}; break;
    case 3: set = {{&MESSAGE_BOX_LBL_YES, &MESSAGE_BOX_LBL_NO, none}}; break;
    case 4: set = {{&MESSAGE_BOX_LBL_YES, &MESSAGE_BOX_LBL_NO, &MESSAGE_BOX_LBL_RETRY}}; break;
    case 5: set = {{none, none, none}}; break;
    default: break;
    }
    PopupPushButton* buttons[] = {btn1, btn2, btn3};
    for (int i = 0; i < 3; ++i) {
        if (set.texts[i]) {
            buttons[i]->setText(*set.texts[i]);
            buttons[i]->show();
        } else {
            buttons[i]->hide();
        }
    }
    responseConfig = config;
}

// Button 1 is OK or Yes in every config that shows buttons, so the focus goes to the confirming
// answer.
void MessageBoxView::FocusFirstButton()
{
    btn1->setFocus(Qt::PopupFocusReason);
}

void MessageBoxView::FocusDialog()
{
    ClearButtonsUnderMouse(footerGroup);
    CustomQDialog::FocusDialog();
}

QPushButton* MessageBoxView::Button1() const { return btn1; }
QPushButton* MessageBoxView::Button2() const { return btn2; }
QPushButton* MessageBoxView::Button3() const { return btn3; }
QPushButton* MessageBoxView::DetailsButton() const { return errorDetailsButton; }

// Qt also sends a show event when a minimized window is restored, so the signal can come more than
// once for one request.
void MessageBoxView::showEvent(QShowEvent* event)
{
    emit broadcast_ShowMessageBox();
    CustomQDialog::showEvent(event);
}

// Runs while done() is still hiding the box, so the controller hears of the hiding before its
// queued handler of the finished signal is called.
void MessageBoxView::hideEvent(QHideEvent* event)
{
    emit broadcast_HideMessageBox();
    QWidget::hideEvent(event);
}
