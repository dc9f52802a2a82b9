#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class SelectDeviceDialogView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class SelectDeviceDialogViewController : public QObject {
    Q_OBJECT

public:
    SelectDeviceDialogViewController(std::shared_ptr<SelectDeviceDialogView> view,
                                     std::shared_ptr<MainApplication> store,
                                     std::shared_ptr<ActionCreator> actionCreator);
    ~SelectDeviceDialogViewController() override;

private:
    std::shared_ptr<SelectDeviceDialogView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
