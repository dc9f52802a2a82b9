#pragma once

#include "app/records/SettingsRecords.h"

#include <QObject>
#include <QString>

#include <memory>

class IActionCreator;
class MessageBoxView;
class StoreSignals;

// Fills the one message box for each request of the store and turns every button press (and
// Escape where it has a meaning) into one action. Lives on the GUI thread.
class MessageBoxViewController : public QObject {
    Q_OBJECT

public:
    MessageBoxViewController(std::shared_ptr<MessageBoxView> view, std::shared_ptr<StoreSignals> store,
                             std::shared_ptr<IActionCreator> actionCreator);

    bool IsClosing() const { return closing; }

public slots:
    void receive_ShowMessageBox();
    void receive_HideMessageBox();
    void receive_SetBusyCursor();
    void receive_UnsetCursor();
    void receive_ShowMainWindow();
    void receive_UpdateUiForDeviceConnected();
    void receive_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                        QString title, App::UserDialogType dialogType,
                                        App::UserDialogResponseConfig responseConfig);
    void receive_AutoFocusMessageDialogFirstButton();
    void receive_ExecFinished(int result);

private:
    void OnButton1();
    void OnButton2();
    void OnButton3();
    void OnRejected();
    void OnDetails();
    void Close();
    // Log line (if any), close, then the action.
    void Press(const char* logLine, void (IActionCreator::*action)());
    void PressOk();
    void PressYes();
    void PressNo();
    void PressRetry();

    std::shared_ptr<MessageBoxView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    bool closing = false;
    bool reopenPending = false;
};
