#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class ColorWindowSettingView;
class ColorWindowView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class ColorWindowViewController : public QObject {
    Q_OBJECT

public:
    ColorWindowViewController(std::shared_ptr<ColorWindowView> view,
                              std::shared_ptr<ColorWindowSettingView> settingView,
                              std::shared_ptr<MainApplication> store,
                              std::shared_ptr<ActionCreator> actionCreator);
    ~ColorWindowViewController() override;

private:
    std::shared_ptr<ColorWindowView> view;
    std::shared_ptr<ColorWindowSettingView> settingView;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
