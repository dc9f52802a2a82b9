/*
 * Declares a dialog that is filled for each request and asked for its state afterwards:
 * SetContents sets up the widgets and stores type and config, the button accessors let a
 * controller connect to the presses, and ResponseConfig tells it what a pressed button means. The
 * widgets belong to the dialog through Qt's object tree, so the raw pointers here own nothing.
 */
#pragma once

#include "common/widgets/CustomQDialog.h"

class QFrame;
class QHBoxLayout;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class GrayPanelFrame;
class PopupPushButton;

// The program's one message box: icon, message, communication-error text, collapsible details
// and up to three buttons. It only shows requests; its controller turns presses into actions.
class MessageBoxView : public CustomQDialog {
    Q_OBJECT

public:
    MessageBoxView(QWidget* parent, const QString& message, const QString& title, int dialogType,
                   int responseConfig);

    void SetContents(const QString& message, const QString& commErrorMsg, const QString& commErrorDetails,
                     const QString& title, int dialogType, int responseConfig);
    void SetButtons(int responseConfig);
    // 0 is OK; 1 OK and Cancel; 2 OK and Retry; 3 Yes and No; 4 Yes, No and Retry; 5 no buttons.
    int ResponseConfig() const { return responseConfig; }
    int DialogType() const { return dialogType; }
    void FocusFirstButton();
    void FocusDialog() override;

    QPushButton* Button1() const;
    QPushButton* Button2() const;
    QPushButton* Button3() const;
    QPushButton* DetailsButton() const;
    QFrame* DetailsGroup() const { return errorDetailsGroup; }

signals:
    void broadcast_HideMessageBox();
    void broadcast_ShowMessageBox();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void BuildForm();

    static constexpr int MainAreaHeight = 128;
    static constexpr int DialogWidth = 432;
    // Taken off the message height when there is a communication error; equals the minimum height
    // of its text box.
    static constexpr int CommErrorHeight = 40;
    static constexpr int MaxMessageFontSize = 17;
    static constexpr int SmallFontThreshold = 13;
    // The side margins 31 + 31 of the message row plus the 1 + 1 of the outer layout.
    static constexpr int MarginsWithoutIcon = 64;
    // The margins 23 + 15, the icon's 64, the spacing of 16 and again 1 + 1; change it together
    // with the margins in SetContents.
    static constexpr int MarginsWithIcon = 120;
    static constexpr int HeightAllowance = 20;
    static constexpr int MainAreaSpacing = 16;

    // 1 shows the warning icon, 2 the error icon, 0 none.
    int dialogType = 2;
    int responseConfig = 0;

    QFrame* messageBoxMain = nullptr;
    QHBoxLayout* mainLayout = nullptr;
    QLabel* imageLabel = nullptr;
    QLabel* messageLabel = nullptr;
    QTextEdit* commErrorText = nullptr;
    QFrame* errorDetailsBtnGroup = nullptr;
    QPushButton* errorDetailsButton = nullptr;
    QFrame* errorDetailsGroup = nullptr;
    QPlainTextEdit* errorDetailsText = nullptr;
    GrayPanelFrame* footerGroup = nullptr;
    PopupPushButton* btn1 = nullptr;
    PopupPushButton* btn2 = nullptr;
    PopupPushButton* btn3 = nullptr;
};
