#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class MeasureSettingView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class MeasureSettingViewController : public QObject {
    Q_OBJECT

public:
    MeasureSettingViewController(std::shared_ptr<MeasureSettingView> view,
                                 std::shared_ptr<MainApplication> store,
                                 std::shared_ptr<ActionCreator> actionCreator);
    ~MeasureSettingViewController() override;

private:
    std::shared_ptr<MeasureSettingView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
