#pragma once

#include "app/ViewControllerLogger.h"
#include "views/DialogSlots.h"

#include <QObject>

#include <memory>

class EditUserCalibrationView;
class IActionCreator;
class StoreSignals;

// Opens the channel editor for the store, with the buttons that fit an empty or a filled channel,
// and sends the user's choice as one action. It never hides the dialog itself.
class EditUserCalibrationViewController : public QObject,
                                          public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    EditUserCalibrationViewController(std::shared_ptr<EditUserCalibrationView> view,
                                      std::shared_ptr<StoreSignals> store,
                                      std::shared_ptr<IActionCreator> actionCreator);
    ~EditUserCalibrationViewController() override;

public slots:
    // An empty channel can only be loaded; a filled one deleted or backed up. Runs the dialog
    // modally in the current language and returns when it is hidden.
    void receive_ShowDialog(bool isChannelEmpty);
    void receive_HideDialog();
    void receive_SetBusyCursor();
    void receive_UnsetCursor();

private:
    void ConnectUi();
    void ConnectStore();
    void OnCancel();

    std::shared_ptr<EditUserCalibrationView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    ModalRun modalRun;
};
