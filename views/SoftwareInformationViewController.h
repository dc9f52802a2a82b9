#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class SoftwareInformationView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class SoftwareInformationViewController : public QObject {
    Q_OBJECT

public:
    SoftwareInformationViewController(std::shared_ptr<SoftwareInformationView> view,
                                      std::shared_ptr<MainApplication> store,
                                      std::shared_ptr<ActionCreator> actionCreator);
    ~SoftwareInformationViewController() override;

private:
    std::shared_ptr<SoftwareInformationView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
