#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class QApplication;
class MainWindowView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class MainWindowViewController : public QObject {
    Q_OBJECT

public:
    MainWindowViewController(std::shared_ptr<MainWindowView> view,
                             std::shared_ptr<MainApplication> store,
                             std::shared_ptr<ActionCreator> actionCreator,
                             std::shared_ptr<QApplication> application);
    ~MainWindowViewController() override;

private:
    std::shared_ptr<MainWindowView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
    std::shared_ptr<QApplication> application;
};
