#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class InstrumentUtilityView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class InstrumentUtilityViewController : public QObject {
    Q_OBJECT

public:
    InstrumentUtilityViewController(std::shared_ptr<InstrumentUtilityView> view,
                                    std::shared_ptr<MainApplication> store,
                                    std::shared_ptr<ActionCreator> actionCreator);
    ~InstrumentUtilityViewController() override;

private:
    std::shared_ptr<InstrumentUtilityView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
