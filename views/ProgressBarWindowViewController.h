#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class ProgressBarWindowView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class ProgressBarWindowViewController : public QObject {
    Q_OBJECT

public:
    ProgressBarWindowViewController(std::shared_ptr<ProgressBarWindowView> view,
                                    std::shared_ptr<MainApplication> store,
                                    std::shared_ptr<ActionCreator> actionCreator);
    ~ProgressBarWindowViewController() override;

private:
    std::shared_ptr<ProgressBarWindowView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
