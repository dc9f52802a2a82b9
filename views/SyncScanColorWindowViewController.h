#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class ColorWindowView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class SyncScanColorWindowViewController : public QObject {
    Q_OBJECT

public:
    SyncScanColorWindowViewController(std::shared_ptr<ColorWindowView> view,
                                      std::shared_ptr<MainApplication> store,
                                      std::shared_ptr<ActionCreator> actionCreator);
    ~SyncScanColorWindowViewController() override;

private:
    std::shared_ptr<ColorWindowView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
