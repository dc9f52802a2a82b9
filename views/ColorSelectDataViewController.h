#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class ColorSelectDataView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class ColorSelectDataViewController : public QObject {
    Q_OBJECT

public:
    ColorSelectDataViewController(std::shared_ptr<ColorSelectDataView> view,
                                  std::shared_ptr<MainApplication> store,
                                  std::shared_ptr<ActionCreator> actionCreator);
    ~ColorSelectDataViewController() override;

private:
    std::shared_ptr<ColorSelectDataView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
