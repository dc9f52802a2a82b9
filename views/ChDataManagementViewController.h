#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class ChDataManagementView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class ChDataManagementViewController : public QObject {
    Q_OBJECT

public:
    ChDataManagementViewController(std::shared_ptr<ChDataManagementView> view,
                                   std::shared_ptr<MainApplication> store,
                                   std::shared_ptr<ActionCreator> actionCreator);
    ~ChDataManagementViewController() override;

private:
    std::shared_ptr<ChDataManagementView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
