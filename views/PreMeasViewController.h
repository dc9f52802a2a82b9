#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class PreMeasView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class PreMeasViewController : public QObject {
    Q_OBJECT

public:
    PreMeasViewController(std::shared_ptr<PreMeasView> view,
                          std::shared_ptr<MainApplication> store,
                          std::shared_ptr<ActionCreator> actionCreator);
    ~PreMeasViewController() override;

private:
    std::shared_ptr<PreMeasView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
