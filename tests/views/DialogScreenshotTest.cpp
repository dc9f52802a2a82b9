// Grabs the instrument selection and About dialogs, as their controllers show them, in English,
// Japanese and Chinese with the application's style sheet: under the build tree, or into
// LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "app/StoreSignals.h"
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/SelectDeviceDialogView.h"
#include "views/SelectDeviceDialogViewController.h"
#include "views/SoftwareInformationView.h"
#include "views/SoftwareInformationViewController.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Fills only the three description fields and leaves the rest of the record at its defaults. The
// firmware text is the same for all devices, so two entries differ by model and serial alone.
App::DeviceInfo Device(const char* model, const char* serial)
{
    App::DeviceInfo device;
    device.description.productName = model;
    device.description.serialNumber = serial;
    device.description.firmwareVersion = "3.01.0000";
    return device;
}

// One pass per language builds fresh views and controllers after the language is loaded.
TEST(DialogScreenshots, SelectionAndAboutInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("dialogs");
    for (const auto& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        // Saves the picture, then checks the labels it finds, hidden ones included, for text that
        // overflows. An empty label passes, as it has nothing to cut off.
        const auto shot = [&](QWidget* view, const char* file) {
            const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(l.name), QLatin1String(file));
            EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
            for (const QLabel* label : view->findChildren<QLabel*>())
                EXPECT_TRUE(label->text().isEmpty() || DialogTest::LabelFits(label))
                    << l.name << ' ' << file << ' ' << label->objectName().toStdString();
        };

        // Parent of both dialogs and declared before them, so it is destroyed last. Were it to go
        // first, it would delete its children while the shared pointers still own them.
        QWidget mainWindow;
        auto select = std::make_shared<SelectDeviceDialogView>(&mainWindow);
        SelectDeviceDialogViewController selectController(select, store, creator);
        const auto showSelect = [&] { emit store->broadcast_ShowDialog_DeviceSelection(); };
        const auto hideSelect = [&] { emit store->broadcast_HideDialog_DeviceSelection(); };
        // The selected device shares its serial with the second entry, so model and serial must
        // both match: the first hit on the serial alone would be index 1, the right entry is index
        // 2.
        emit store->broadcast_UpdateDeviceList({Device("VQ-7700", "81400001"), Device("VQ-7700", "81400002"),
                                                Device("VQ-5500", "81400002")},
                                               Device("VQ-5500", "81400002"));
        EXPECT_TRUE(DialogTest::WhileModal(select.get(), showSelect, hideSelect, [&] {
            EXPECT_EQ(select->DeviceCombo()->currentIndex(), 2);
            shot(select.get(), "select_device_three");
        }));
        // The same dialog is shown again with no devices and a default selection, so the list from
        // the first run must be gone.
        emit store->broadcast_UpdateDeviceList({}, {});
        EXPECT_TRUE(DialogTest::WhileModal(select.get(), showSelect, hideSelect,
                                           [&] { shot(select.get(), "select_device_empty"); }));

        auto about = std::make_shared<SoftwareInformationView>(&mainWindow);
        SoftwareInformationViewController aboutController(about, store, creator);
        EXPECT_TRUE(DialogTest::WhileModal(
            about.get(), [&] { emit store->broadcast_OpenAbout(); }, [&] { emit store->broadcast_CloseAbout(); },
            [&] { shot(about.get(), "about"); }));
    }
    // Style sheet and language belong to the whole application, so they are put back for the tests
    // that follow in this binary.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
