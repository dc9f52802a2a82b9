/*
 * Turns USB plug and unplug activity into Qt signals, from either a udev netlink socket or a
 * watched folder. A socket notifier or a folder watcher wakes the source from the event loop; the
 * source then passes an action word and a path to the base class, which filters them and emits.
 * The udev source forwards what it receives, while the folder source keeps the last seen entry
 * names and derives "add" and "remove" from the difference. Both need a running event loop on
 * their thread. The factories return null if the udev setup fails, with everything acquired so far
 * released.
 */
#include "platform/usbnotify/UsbDeviceEvents.h"

#include "platform/sysroot/Sysroot.h"

#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QSocketNotifier>
#include <QStringList>

#include <libudev.h>

#include <algorithm>

namespace platform {

namespace {

// Counted in UTF-16 units on the upper-cased text, so "/SYS/AB" (7) is dropped and "/SYS/ABC" (8)
// passes.
constexpr qsizetype shortestDeviceInfo = 8;

// Reads the kernel's USB device events that udev has processed.
class UdevUsbDeviceEventSource final : public UsbDeviceEventSource {
public:
    // Takes over the caller's references to both handles; the destructor gives them back.
    UdevUsbDeviceEventSource(udev* context, udev_monitor* monitor) : context(context), monitor(monitor)
    {
        notifier = new QSocketNotifier(udev_monitor_get_fd(monitor), QSocketNotifier::Read, this);
        connect(notifier, &QSocketNotifier::activated, this, [this] { ReadEvents(); });
    }

    // The monitor owns the descriptor that the notifier watches, so the notifier goes first. Left
    // to the QObject child cleanup, it would be deleted only after this body, while still
    // registered on a closed descriptor.
    ~UdevUsbDeviceEventSource() override
    {
        notifier->setEnabled(false);
        delete notifier;
        udev_monitor_unref(monitor);
        udev_unref(context);
    }

private:
    void ReadEvents()
    {
        // The monitor's socket does not block: every waiting event is read, then null ends the loop.
        while (udev_device* device = udev_monitor_receive_device(monitor)) {
            const char* action = udev_device_get_action(device);
            const char* path = udev_device_get_syspath(device);
            // Both strings belong to the device, so they are copied into QStrings before the unref
            // below. Actions such as "change" are passed on too and are dropped in the
            // classification.
            if (action && path)
                Report(QString::fromUtf8(action), QString::fromUtf8(path));
            // Each received device carries a reference of its own; it is released even when the
            // event was skipped.
            udev_device_unref(device);
        }
    }

    udev* context;
    udev_monitor* monitor;
    QSocketNotifier* notifier = nullptr;
};

// Compares the folder's entries with the last ones seen at every change of the folder or of one of
// its parents (so that a folder made or removed later is noticed too).
class FolderUsbDeviceEventSource final : public UsbDeviceEventSource {
public:
    explicit FolderUsbDeviceEventSource(const QString& folder) : folder(QDir::cleanPath(folder))
    {
        connect(&watcher, &QFileSystemWatcher::directoryChanged, this, [this] { Rescan(); });
        // Entries present at construction become the baseline and are not reported as arrivals.
        known = Entries();
        WatchExisting();
    }

private:
    QStringList Entries() const
    {
        // A missing folder gives an empty list, so when the folder disappears every known entry is
        // reported as removed. Links to directories count as directories. Of "1-1" and "1-1:1.0"
        // only the first survives the filter below.
        QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        names.erase(std::remove_if(names.begin(), names.end(),
                                   [](const QString& name) { return name.contains(u':'); }),
                    names.end());
        return names;
    }

    // The folder when it exists, and its nearest existing parent.
    void WatchExisting()
    {
        QStringList wanted;
        if (QFileInfo(folder).isDir())
            wanted << folder;
        // Climbs until a directory exists. With /r/sys present but /r/sys/bus missing, a folder of
        // /r/sys/bus/usb/devices leads to a watch on /r/sys; once bus appears there, the next
        // rescan moves the watch down to /r/sys/bus.
        for (QString path = QFileInfo(folder).path();; path = QFileInfo(path).path()) {
            if (QFileInfo(path).isDir()) {
                wanted << path;
                break;
            }
            // The top of a path is its own parent, which ends the climb when nothing on the way
            // exists.
            if (QFileInfo(path).path() == path)
                break;
        }
        // Only the differences are applied, so watches still wanted stay in place without a gap.
        // The watcher forgets a directory that was deleted, so one made again counts as missing
        // here and is added anew.
        QStringList stale;
        const QStringList watched = watcher.directories();
        for (const QString& path : watched)
            if (!wanted.contains(path))
                stale << path;
        if (!stale.isEmpty())
            watcher.removePaths(stale);
        QStringList missing;
        for (const QString& path : std::as_const(wanted))
            if (!watched.contains(path))
                missing << path;
        if (!missing.isEmpty())
            watcher.addPaths(missing);
    }

    void Rescan()
    {
        // The watches are renewed before the listing is read: an entry made after the listing then
        // raises another signal instead of going unnoticed.
        WatchExisting();
        const QStringList now = Entries();
        // The sets serve the lookups, while the loops walk the sorted lists to keep the reports in
        // name order. Going from {1-1, usb1} to {1-2, usb1} reports the removal of 1-1, then the
        // arrival of 1-2. An entry removed and made again between two rescans gives no report.
        const QSet<QString> before(known.begin(), known.end());
        const QSet<QString> after(now.begin(), now.end());
        for (const QString& name : std::as_const(known))
            if (!after.contains(name))
                Report(u"remove", folder + u'/' + name);
        for (const QString& name : now)
            if (!before.contains(name))
                Report(u"add", folder + u'/' + name);
        known = now;
    }

    QString folder;
    QFileSystemWatcher watcher;
    QStringList known;
};

} // namespace

std::optional<UsbDeviceNotice> ClassifyUsbDeviceEvent(QStringView action, QStringView devicePath)
{
    UsbDeviceChange change;
    if (action == u"add")
        change = UsbDeviceChange::Arrival;
    else if (action == u"remove")
        change = UsbDeviceChange::Removal;
    else
        return std::nullopt;
    // Upper-casing comes before the length check because it can lengthen a text ("ß" becomes
    // "SS"). The result names a device for display or comparison; on a case-sensitive file system
    // it may no longer open as a path.
    QString text = devicePath.toString().toUpper();
    if (text.size() < shortestDeviceInfo)
        return std::nullopt;
    return UsbDeviceNotice{change, std::move(text)};
}

UsbDeviceEventSource::UsbDeviceEventSource(QObject* parent) : QObject(parent) {}

UsbDeviceEventSource::~UsbDeviceEventSource() = default;

void UsbDeviceEventSource::Report(QStringView action, QStringView devicePath)
{
    const std::optional<UsbDeviceNotice> notice = ClassifyUsbDeviceEvent(action, devicePath);
    if (!notice)
        return;
    if (notice->change == UsbDeviceChange::Arrival)
        emit DeviceArrived(notice->deviceInfo);
    else
        emit DeviceRemoved(notice->deviceInfo);
}

std::unique_ptr<UsbDeviceEventSource> CreateUdevUsbDeviceEventSource()
{
    udev* context = udev_new();
    if (!context)
        return nullptr;
    // The "udev" group delivers events after the udev rules have run, unlike the "kernel" group.
    udev_monitor* monitor = udev_monitor_new_from_netlink(context, "udev");
    if (!monitor) {
        udev_unref(context);
        return nullptr;
    }
    // The order matters: the filter has to be in place before receiving is enabled. It keeps out
    // the "usb_interface" events, of which one plugged device can cause several.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor, "usb", "usb_device") < 0
        || udev_monitor_enable_receiving(monitor) < 0 || udev_monitor_get_fd(monitor) < 0) {
        udev_monitor_unref(monitor);
        udev_unref(context);
        return nullptr;
    }
    // From here the source owns both references, so nothing is released in this function.
    return std::make_unique<UdevUsbDeviceEventSource>(context, monitor);
}

std::unique_ptr<UsbDeviceEventSource> CreateFolderUsbDeviceEventSource(const QString& devicesFolder)
{
    return std::make_unique<FolderUsbDeviceEventSource>(devicesFolder);
}

std::unique_ptr<UsbDeviceEventSource> CreateDefaultUsbDeviceEventSource()
{
    // Only a root that is in effect (set, and a trusted folder) replaces the system's events.
    if (SysRoot() != "/")
        return CreateFolderUsbDeviceEventSource(QString::fromStdString(UnderSysRoot("/sys/bus/usb/devices")));
    return CreateUdevUsbDeviceEventSource();
}

} // namespace platform
