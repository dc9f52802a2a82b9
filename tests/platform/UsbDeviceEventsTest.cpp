// USB device notifications: the classification rule, the libudev monitor without a udev daemon,
// the folder watcher, and the main window's signals for the simulator's tree under VQX_SYSROOT.
#include "platform/usbnotify/UsbDeviceEvents.h"
#include "simulator/SysrootLayout.h"
#include "views/MainWindowView.h"

#include <QCoreApplication>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::ClassifyUsbDeviceEvent;
using platform::UsbDeviceChange;

// An empty change means that no notice is expected; the reported text is then not compared.
struct ClassifyCase {
    const char* action;
    const char* path;
    std::optional<UsbDeviceChange> change;
    const char* reported;
};

TEST(UsbDeviceEvents, ClassificationKeepsAddAndRemoveInUpperCase)
{
    // Only the exact lower-case words add and remove give a notice, and only for a path of at
    // least 8 characters. The reported path is the whole path in upper case, with digits and
    // punctuation unchanged.
    const ClassifyCase cases[] = {
        {"add", "/sys/devices/pci0000:00/usb1/1-1", UsbDeviceChange::Arrival, "/SYS/DEVICES/PCI0000:00/USB1/1-1"},
        {"remove", "/sys/devices/pci0000:00/usb1/1-1", UsbDeviceChange::Removal, "/SYS/DEVICES/PCI0000:00/USB1/1-1"},
        {"add", "/Sys/Bus/Usb/Devices/1-1.4", UsbDeviceChange::Arrival, "/SYS/BUS/USB/DEVICES/1-1.4"},
        {"bind", "/sys/devices/usb1/1-1", std::nullopt, ""},
        {"unbind", "/sys/devices/usb1/1-1", std::nullopt, ""},
        {"change", "/sys/devices/usb1/1-1", std::nullopt, ""},
        {"move", "/sys/devices/usb1/1-1", std::nullopt, ""},
        {"online", "/sys/devices/usb1/1-1", std::nullopt, ""},
        {"offline", "/sys/devices/usb1/1-1", std::nullopt, ""},
        {"ADD", "/sys/devices/usb1/1-1", std::nullopt, ""},
        {"", "/sys/devices/usb1/1-1", std::nullopt, ""},
        {"add", "usb/1-1", std::nullopt, ""},    // 7 characters
        {"remove", "usb/1-1", std::nullopt, ""}, // 7 characters
        {"add", "", std::nullopt, ""},
        {"remove", "usb1/1-1", UsbDeviceChange::Removal, "USB1/1-1"}, // 8 characters
    };
    for (const ClassifyCase& c : cases) {
        const auto notice = ClassifyUsbDeviceEvent(QString::fromUtf8(c.action), QString::fromUtf8(c.path));
        // This must be an ASSERT: the lines below read both optionals, which is valid only if they
        // agree on holding a value.
        ASSERT_EQ(notice.has_value(), c.change.has_value()) << c.action << ' ' << c.path;
        if (notice) {
            EXPECT_EQ(notice->change, *c.change) << c.action << ' ' << c.path;
            EXPECT_EQ(notice->deviceInfo.toStdString(), c.reported) << c.action << ' ' << c.path;
        }
    }
}

TEST(UsbDeviceEvents, UdevMonitorStartsAndStopsWithoutDaemon)
{
    // Without the variable the window created at the end takes the udev monitor instead of
    // watching a folder.
    qunsetenv("VQX_SYSROOT");
    auto source = platform::CreateUdevUsbDeviceEventSource();
    ASSERT_NE(source, nullptr);
    QSignalSpy arrived(source.get(), &platform::UsbDeviceEventSource::DeviceArrived);
    QSignalSpy removed(source.get(), &platform::UsbDeviceEventSource::DeviceRemoved);
    QCoreApplication::processEvents();
    // The source is destroyed while the spies are still attached, and the event loop runs once
    // more to deliver anything left in the queue. The spies keep their counts after the sender is
    // gone.
    source.reset();
    QCoreApplication::processEvents();
    EXPECT_EQ(arrived.count() + removed.count(), 0);

    // The window takes the monitor by default and lets it go with itself.
    auto view = std::make_unique<MainWindowView>(nullptr);
    EXPECT_TRUE(view->HasDeviceNotifications());
    view.reset();
}

// Moves a folder out of the watched one and back, as an unplug and a replug.
class FolderWatch : public ::testing::Test {
protected:
    // Only the names are set here; each test makes the folders it needs, because what exists
    // before the source is created matters. Both names lie in the same temporary folder, so a
    // device can be moved between them by a plain rename.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.path().toStdString() + "/root";
        parked = dir.path().toStdString() + "/parked";
    }
    QString DevicesFolder() const { return QString::fromStdString(root + "/sys/bus/usb/devices"); }

    QTemporaryDir dir;
    std::string root;
    std::string parked;
};

TEST_F(FolderWatch, ReportsEachDeviceFolderOnceAndSkipsInterfaces)
{
    // This device is present before the source is created, so it belongs to the starting state and
    // must not be reported as an arrival.
    fs::create_directories(root + "/sys/bus/usb/devices/1-1");
    auto source = platform::CreateFolderUsbDeviceEventSource(DevicesFolder());
    QSignalSpy arrived(source.get(), &platform::UsbDeviceEventSource::DeviceArrived);
    QSignalSpy removed(source.get(), &platform::UsbDeviceEventSource::DeviceRemoved);

    // The interface folder is made before the device folder, so it already exists when the arrival
    // of 2-1 is reported. A watcher that took it for a device would raise the count above one.
    fs::create_directories(root + "/sys/bus/usb/devices/1-1:1.0"); // an interface: no device
    fs::create_directories(root + "/sys/bus/usb/devices/2-1");
    // The wait runs the event loop and returns at the first signal; the 10 seconds are only an
    // upper limit.
    ASSERT_TRUE(arrived.wait(10000));
    // Signals still pending are delivered before counting, so that a duplicate report would show.
    QCoreApplication::processEvents();
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_EQ(arrived.at(0).at(0).toString(), (DevicesFolder() + "/2-1").toUpper());

    fs::remove_all(root + "/sys/bus/usb/devices/1-1");
    ASSERT_TRUE(removed.wait(10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), (DevicesFolder() + "/1-1").toUpper());
    // Removing a device makes the watcher look at the folder again, which must not announce 2-1 a
    // second time.
    EXPECT_EQ(arrived.count(), 1);
}

TEST_F(FolderWatch, FolderMadeLaterIsWatched)
{
    // Only the top level exists when the source is created, so the watcher has to start from a
    // parent of the folder it was asked for.
    fs::create_directories(root + "/sys");
    auto source = platform::CreateFolderUsbDeviceEventSource(DevicesFolder());
    QSignalSpy arrived(source.get(), &platform::UsbDeviceEventSource::DeviceArrived);
    // Each level is watched as it appears, so the device folder made with them is found.
    fs::create_directories(root + "/sys/bus/usb/devices/1-1");
    ASSERT_TRUE(arrived.wait(10000));
    QCoreApplication::processEvents();
    ASSERT_EQ(arrived.count(), 1);
    EXPECT_EQ(arrived.at(0).at(0).toString(), (DevicesFolder() + "/1-1").toUpper());
}

TEST_F(FolderWatch, WindowReportsSimulatorUnplugAndReplugWithOneText)
{
    vqsim::SysrootLayout layout;
    std::string error;
    ASSERT_TRUE(layout.Create(root, vqsim::Identity{}, "/dev/null", vqsim::LayoutOptions{}, error)) << error;
    // The variable must be set before the window is built, since the window has its notifications
    // as soon as it is constructed.
    qputenv("VQX_SYSROOT", QByteArray::fromStdString(root));
    MainWindowView view(nullptr);
    ASSERT_TRUE(view.HasDeviceNotifications());
    QSignalSpy connected(&view, &MainWindowView::DeviceConnected);
    QSignalSpy removed(&view, &MainWindowView::DeviceRemoved);

    const std::string device = root + "/sys/bus/usb/devices/1-1";
    // The removal is awaited before the folder is moved back. Two moves in quick succession could
    // leave the folder looking unchanged to the watcher, and neither signal would come.
    fs::rename(device, parked);
    ASSERT_TRUE(removed.wait(10000));
    fs::rename(parked, device);
    ASSERT_TRUE(connected.wait(10000));
    QCoreApplication::processEvents();
    // The variable is cleared before the counts are asserted, because a failed ASSERT leaves the
    // test at once and later tests would inherit the setting.
    qunsetenv("VQX_SYSROOT");

    ASSERT_EQ(removed.count(), 1);
    ASSERT_EQ(connected.count(), 1);
    const QString text = removed.at(0).at(0).toString();
    EXPECT_EQ(text, connected.at(0).at(0).toString());
    // The text is the cleaned device path in upper case, the same for both signals, so a listener
    // can match a replug to its unplug.
    EXPECT_EQ(text, QDir::cleanPath(QString::fromStdString(device)).toUpper());
}

} // namespace
