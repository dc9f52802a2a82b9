#pragma once

#include "platform/usbnotify/UsbDeviceEvents.h"
#include "views/IDeviceConnectionNotifHandler.h"

#include <QMainWindow>
#include <QString>

#include <memory>

namespace Ui {
class MainWindowView;
}

// The main window: the current-data panel, the instrument button and status, the list with its
// tabs and operations, the spectrum and trend graphs and the bottom bar. It holds no logic: its
// controller reaches every widget through `ui`. The view itself only reports close requests, the
// Esc and copy keys, selects the whole list on select-all, and passes on USB device arrivals and
// removals from its event source.
class MainWindowView : public QMainWindow, public IDeviceConnectionNotifHandler {
    Q_OBJECT
    Q_INTERFACES(IDeviceConnectionNotifHandler)

public:
    // Takes the default USB event source of the platform.
    explicit MainWindowView(QWidget* parent);
    // Takes the given source; null means no notifications.
    MainWindowView(QWidget* parent, std::unique_ptr<platform::UsbDeviceEventSource> usbEvents);
    ~MainWindowView() override;

    // Installs the dimming effect once, refreshes the list's corner style and focuses the scroll area.
    void InstallOverlayEffect();
    // The window title and the fixed texts in the current language.
    void Retranslate();

    bool HasDeviceNotifications() const { return usbEvents != nullptr; }

    Ui::MainWindowView* const ui;

signals:
    void broadcast_CloseEventReceived();
    void broadcast_EscKeyPressed();
    void broadcast_KeyComboCopyPress();
    void DeviceConnected(QString deviceInfo) override;
    void DeviceRemoved(QString deviceInfo) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void RegisterDeviceNotifications();
    void UnregisterDeviceNotifications();

    std::unique_ptr<platform::UsbDeviceEventSource> usbEvents;
};
