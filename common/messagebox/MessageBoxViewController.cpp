/*
 * Connects the store's requests to the message box and turns the user's answers into action
 * creator calls. A request fills and opens the view; a press closes it and then calls the action
 * that fits the view's current config. A close counts as finished only once the queued finished
 * signal is handled, so closing and reopenPending hold back a request that arrives in between and
 * open the box afterwards.
 */
#include "common/messagebox/MessageBoxViewController.h"

#include "app/DebugLogger.h"
#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "common/messagebox/MessageBoxView.h"

#include <QFrame>
#include <QPushButton>

MessageBoxViewController::MessageBoxViewController(std::shared_ptr<MessageBoxView> v,
                                                   std::shared_ptr<StoreSignals> s,
                                                   std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), store(std::move(s)), actionCreator(std::move(a))
{
    // The store's signals are queued, so each handler runs from the event loop and not inside the
    // store's emit.
    if (store) {
        connect(store.get(), &StoreSignals::broadcast_HideMessageBox, this,
                &MessageBoxViewController::receive_HideMessageBox, Qt::QueuedConnection);
        connect(store.get(), &StoreSignals::broadcast_SetBusyCursor, this,
                &MessageBoxViewController::receive_SetBusyCursor, Qt::QueuedConnection);
        connect(store.get(), &StoreSignals::broadcast_UnsetCursor, this,
                &MessageBoxViewController::receive_UnsetCursor, Qt::QueuedConnection);
        connect(store.get(), &StoreSignals::broadcast_ShowMainWindow, this,
                &MessageBoxViewController::receive_ShowMainWindow, Qt::QueuedConnection);
        connect(store.get(), &StoreSignals::broadcast_UpdateUiForDeviceConnected, this,
                &MessageBoxViewController::receive_UpdateUiForDeviceConnected, Qt::QueuedConnection);
        connect(store.get(), &StoreSignals::broadcast_WaitingForUserResponse, this,
                &MessageBoxViewController::receive_WaitingForUserResponse, Qt::QueuedConnection);
        connect(store.get(), &StoreSignals::broadcast_AutoFocusMessageDialogFirstButton, this,
                &MessageBoxViewController::receive_AutoFocusMessageDialogFirstButton, Qt::QueuedConnection);
    }
    if (!view)
        return;
    // Queued as well, so that done() has returned and the dialog is hidden before
    // receive_ExecFinished may open it again.
    connect(view.get(), &QDialog::finished, this, &MessageBoxViewController::receive_ExecFinished,
            Qt::QueuedConnection);
    connect(view.get(), &MessageBoxView::broadcast_ShowMessageBox, this, [this] {
        if (actionCreator)
            actionCreator->SystemMessageDialogShow();
    });
    connect(view.get(), &MessageBoxView::broadcast_HideMessageBox, this, [this] {
        if (actionCreator)
            actionCreator->SystemMessageDialogHide();
    });
    connect(view.get(), &CustomQDialog::broadcast_DialogRejected, this, &MessageBoxViewController::OnRejected);
    connect(view->Button1(), &QPushButton::clicked, this, &MessageBoxViewController::OnButton1);
    connect(view->Button2(), &QPushButton::clicked, this, &MessageBoxViewController::OnButton2);
    connect(view->Button3(), &QPushButton::clicked, this, &MessageBoxViewController::OnButton3);
    connect(view->DetailsButton(), &QPushButton::clicked, this, &MessageBoxViewController::OnDetails);
}

// While a close is under way the request is only noted, and receive_ExecFinished opens the box.
void MessageBoxViewController::receive_ShowMessageBox()
{
    if (!view)
        return;
    if (!closing)
        view->open();
    else
        reopenPending = true;
}

void MessageBoxViewController::receive_HideMessageBox()
{
    Close();
}

void MessageBoxViewController::receive_SetBusyCursor()
{
    if (view && view->isVisible())
        view->setCursor(Qt::BusyCursor);
}

void MessageBoxViewController::receive_UnsetCursor()
{
    if (view && view->isVisible())
        view->unsetCursor();
}

void MessageBoxViewController::receive_ShowMainWindow()
{
    if (view)
        view->RestoreParent();
}

// Takes the box down without an answer: no button action is sent, though the hide event still
// leads to SystemMessageDialogHide.
void MessageBoxViewController::receive_UpdateUiForDeviceConnected()
{
    Close();
}

// Shows a request, or replaces the content of a box that is already open without opening it again.
// While a close is under way the new content is set at once and the opening is left to
// receive_ExecFinished; several such requests open the box once, with the last content.
void MessageBoxViewController::receive_WaitingForUserResponse(QString message, QString commErrorMsg,
                                                              QString commErrorDetails, QString title,
                                                              App::UserDialogType dialogType,
                                                              App::UserDialogResponseConfig responseConfig)
{
    if (!view)
        return;
    int type = int(dialogType);
    // Anything but 0 and 1 is shown as an error: a value of 7 becomes 2.
    if (type != 0 && type != 1)
        type = 2;
    int config = int(responseConfig);
    // Values outside the known range fall back to a lone OK button: 6 and -1 both become 0, which
    // itself needs no test.
    if (config < 1 || config > 5)
        config = 0;
    view->SetContents(message, commErrorMsg, commErrorDetails, title, type, config);
    view->FocusDialog();
    if (view->isVisible())
        return;
    if (!closing)
        view->open();
    else
        reopenPending = true;
}

void MessageBoxViewController::receive_AutoFocusMessageDialogFirstButton()
{
    if (view)
        view->FocusFirstButton();
}

// Both flags are cleared before open(), because its show event calls the action creator at once
// and a request made from there must not meet the old state.
void MessageBoxViewController::receive_ExecFinished(int)
{
    closing = false;
    if (reopenPending && view) {
        reopenPending = false;
        view->open();
    }
}

// Returns early for a hidden box: closing may be set only when done() follows, because the
// finished signal is what resets it.
void MessageBoxViewController::Close()
{
    if (!view || !view->isVisible())
        return;
    // Set before done(), which hides the box and so calls the action creator while it is still
    // running.
    closing = true;
    view->done(QDialog::Accepted);
}

// Closes the box before calling the action, so that a new request brought about by the action
// finds closing set and opens after the old box has finished. A null log line skips the log entry.
void MessageBoxViewController::Press(const char* logLine, void (IActionCreator::*action)())
{
    if (logLine)
        DebugLogger::Log(logLine, LogCategory::UserActionLog);
    Close();
    (actionCreator.get()->*action)();
}

void MessageBoxViewController::PressOk()
{
    Press("MessageBox user pressed OK button", &IActionCreator::UserMessageDialogPressedOk);
}

void MessageBoxViewController::PressYes()
{
    Press("MessageBox user pressed Yes button", &IActionCreator::UserMessageDialogPressedYes);
}

void MessageBoxViewController::PressNo()
{
    Press("MessageBox user pressed No button", &IActionCreator::UserMessageDialogPressedNo);
}

void MessageBoxViewController::PressRetry()
{
    Press("MessageBox user pressed Retry button", &IActionCreator::UserMessageDialogPressedRetry);
}

// Button 1 means OK for configs 0 to 2 and Yes for 3 and 4, matching the labels from SetButtons.
void MessageBoxViewController::OnButton1()
{
    switch (view->ResponseConfig()) {
    case 0: case 1: case 2: PressOk(); break;
    case 3: case 4: PressYes(); break;
    default: break;
    }
}

void MessageBoxViewController::OnButton2()
{
    switch (view->ResponseConfig()) {
    case 1: Press("MessageBox user pressed Cancel button", &IActionCreator::UserMessageDialogPressedCancel); break;
    case 2: PressRetry(); break;
    case 3: case 4: PressNo(); break;
    default: break;
    }
}

// Only config 4 shows a third button.
void MessageBoxViewController::OnButton3()
{
    if (view->ResponseConfig() == 4)
        PressRetry();
}

// Answers for the user when the box is rejected: Cancel where it is offered, else No, else OK.
// Config 2 thus reports OK and not Retry; for config 5 no action is called and the box is not
// closed from here.
void MessageBoxViewController::OnRejected()
{
    switch (view->ResponseConfig()) {
    case 0: case 2: PressOk(); break;
    case 1: Press(nullptr, &IActionCreator::UserMessageDialogPressedCancel); break;  // no log line
    case 3: case 4: PressNo(); break;
    default: break;
    }
}

void MessageBoxViewController::OnDetails()
{
    DebugLogger::Log("MessageBox user pressed Error Details button", LogCategory::UserActionLog);
    QFrame* group = view->DetailsGroup();
    // isHidden() tells the group's own state, whatever that of its parents. SetContents hides the
    // group, so the first press opens it and the next one closes it.
    group->setVisible(group->isHidden());
}
