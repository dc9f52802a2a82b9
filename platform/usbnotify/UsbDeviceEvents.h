#pragma once

// USB device arrival and removal, for the main window. A source reports each plugged or unplugged
// USB device once, with a text that names the device; what a source sees is turned into a report
// by ClassifyUsbDeviceEvent only.
//
// The default source is a libudev monitor (subsystem "usb", device type "usb_device") read on the
// GUI thread. Where VQX_SYSROOT is set, a watcher of <root>/sys/bus/usb/devices takes its place, so
// the tree a simulated instrument lays out is watched instead of the machine's.

#include <QObject>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace platform {

enum class UsbDeviceChange { Arrival, Removal };

struct UsbDeviceNotice
{
    UsbDeviceChange change = UsbDeviceChange::Arrival;
    QString deviceInfo; // the device path in upper case
};

// "add" is an arrival and "remove" a removal; every other action gives nothing. The text is the
// device path in upper case; a text of 7 characters or fewer gives nothing.
std::optional<UsbDeviceNotice> ClassifyUsbDeviceEvent(QStringView action, QStringView devicePath);

// A source of USB device notifications; lives on the thread that reads it (the GUI thread).
class UsbDeviceEventSource : public QObject {
    Q_OBJECT

public:
    explicit UsbDeviceEventSource(QObject* parent = nullptr);
    ~UsbDeviceEventSource() override;

signals:
    void DeviceArrived(QString deviceInfo);
    void DeviceRemoved(QString deviceInfo);

protected:
    // Emits at most one of the two signals, as ClassifyUsbDeviceEvent decides.
    void Report(QStringView action, QStringView devicePath);
};

// The watcher of <root>/sys/bus/usb/devices when VQX_SYSROOT is in effect (platform::SysRoot),
// else the libudev monitor. Null when the source cannot be made: the program then runs without
// notifications.
std::unique_ptr<UsbDeviceEventSource> CreateDefaultUsbDeviceEventSource();

// The libudev monitor; null when libudev cannot give one.
std::unique_ptr<UsbDeviceEventSource> CreateUdevUsbDeviceEventSource();

// A watcher of one folder of USB devices (one entry per device; interface entries, whose names hold
// a ':', are skipped). An entry that appears is an arrival and one that goes a removal, each with
// the entry's path. The folder may be missing at first or come and go.
std::unique_ptr<UsbDeviceEventSource> CreateFolderUsbDeviceEventSource(const QString& devicesFolder);

} // namespace platform
