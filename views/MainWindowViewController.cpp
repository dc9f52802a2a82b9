#include "views/MainWindowViewController.h"

#include "app/ActionCreator.h"
#include "app/MainApplication.h"
#include "views/MainWindowView.h"

#include <QApplication>

#include <utility>

MainWindowViewController::MainWindowViewController(std::shared_ptr<MainWindowView> view,
                                                   std::shared_ptr<MainApplication> store,
                                                   std::shared_ptr<ActionCreator> actionCreator,
                                                   std::shared_ptr<QApplication> application)
    : view(std::move(view))
    , store(std::move(store))
    , actionCreator(std::move(actionCreator))
    , application(std::move(application))
{
    // Until the main window shows, closing a message box must not end the program: the exit use
    // case does, after saving the settings.
    QApplication::setQuitOnLastWindowClosed(false);

    // Queued: each slot runs after the source's notification has been handled.
    MainWindowView* const window = this->view.get();
    connect(window, &MainWindowView::DeviceConnected, this, &MainWindowViewController::DeviceConnected,
            Qt::QueuedConnection);
    connect(window, &MainWindowView::DeviceRemoved, this, &MainWindowViewController::DeviceRemoved,
            Qt::QueuedConnection);
}

void MainWindowViewController::DeviceConnected(QString deviceInfo)
{
    actionCreator->UserUsbPortInsertedInstrument(App::USBDeviceAddRemovePayload{deviceInfo});
}

void MainWindowViewController::DeviceRemoved(QString deviceInfo)
{
    actionCreator->UserUsbPortRemovedInstrument(App::USBDeviceAddRemovePayload{deviceInfo});
}

MainWindowViewController::~MainWindowViewController() = default;
