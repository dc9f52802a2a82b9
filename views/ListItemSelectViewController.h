#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class ListItemSelectView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class ListItemSelectViewController : public QObject {
    Q_OBJECT

public:
    ListItemSelectViewController(std::shared_ptr<ListItemSelectView> view,
                                 std::shared_ptr<MainApplication> store,
                                 std::shared_ptr<ActionCreator> actionCreator);
    ~ListItemSelectViewController() override;

private:
    std::shared_ptr<ListItemSelectView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
