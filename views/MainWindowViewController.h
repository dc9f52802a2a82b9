#pragma once

#include <QObject>
#include <QString>

#include <memory>

class ActionCreator;
class MainApplication;
class QApplication;
class MainWindowView;

// Placeholder: keeps its view, the store and the action creator; so far it only turns the
// window's USB device signals into actions.
class MainWindowViewController : public QObject {
    Q_OBJECT

public:
    MainWindowViewController(std::shared_ptr<MainWindowView> view,
                             std::shared_ptr<MainApplication> store,
                             std::shared_ptr<ActionCreator> actionCreator,
                             std::shared_ptr<QApplication> application);
    ~MainWindowViewController() override;

public slots:
    void DeviceConnected(QString deviceInfo);
    void DeviceRemoved(QString deviceInfo);

private:
    std::shared_ptr<MainWindowView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
    std::shared_ptr<QApplication> application;
};
