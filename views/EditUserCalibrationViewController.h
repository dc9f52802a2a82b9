#pragma once

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class EditUserCalibrationView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class EditUserCalibrationViewController : public QObject {
    Q_OBJECT

public:
    EditUserCalibrationViewController(std::shared_ptr<EditUserCalibrationView> view,
                                      std::shared_ptr<MainApplication> store,
                                      std::shared_ptr<ActionCreator> actionCreator);
    ~EditUserCalibrationViewController() override;

private:
    std::shared_ptr<EditUserCalibrationView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
