#pragma once

#include <QObject>
#include <QString>

// Receives USB device arrivals and removals; the main window implements both as Qt signals.
class IDeviceConnectionNotifHandler {
public:
    virtual void DeviceConnected(QString deviceInfo) = 0;
    virtual void DeviceRemoved(QString deviceInfo) = 0;

protected:
    ~IDeviceConnectionNotifHandler() = default;
};

Q_DECLARE_INTERFACE(IDeviceConnectionNotifHandler, "IDeviceConnectionNotifHandler")
