#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class ApplicationSettingView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class ApplicationSettingViewController : public QObject {
    Q_OBJECT

public:
    ApplicationSettingViewController(std::shared_ptr<ApplicationSettingView> view,
                                     std::shared_ptr<MainApplication> store,
                                     std::shared_ptr<ActionCreator> actionCreator);
    ~ApplicationSettingViewController() override;

private:
    std::shared_ptr<ApplicationSettingView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
