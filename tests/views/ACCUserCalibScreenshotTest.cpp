// Grabs the ACC Setting tab (no illuminance or pupil-aperture rows, one serial number highlighted)
// and the User Calib tab (after a target-only load and after a measurement), filled, in English,
// Japanese and Chinese with the application's style sheet: under the build tree, or into
// LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "app/records/MetaTypes.h"
#include "common/LocalizationUtil.h"
#include "support/RecordingActionCreator.h"
#include "ui_InstrumentUtilityView.h"
#include "views/ACCSettingTabController.h"
#include "views/DialogTestSupport.h"
#include "views/InstrumentUtilityView.h"
#include "views/UserCalibTabController.h"

#include <QApplication>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Without a measurement the measured columns hold NoDataValue, so the table shows the target
// column alone.
App::UserCalData Data(bool measured)
{
    App::UserCalData data;
    data.id = QStringLiteral("LAB#2{A}");
    data.hasCoefficients = measured;
    // The end is included: 401 rows, for the wavelengths 380 to 780 in steps of 1.
    for (int i = 0; i <= 400; ++i) {
        App::UserCalRow row;
        row.waveLength = 380 + i;
        // The remainder makes the values rise and start again, from 0.012 up to 0.012 * 97 =
        // 1.164. The measured column uses 89 and peaks at 0.979, so the two columns differ from
        // row to row.
        row.targetSpectrum = 0.012 * (1 + i % 97);
        row.measuredSpectrum = measured ? 0.011 * (1 + i % 89) : App::NoDataValue;
        row.level = measured ? 0.9 + 0.001 * (i % 200) : App::NoDataValue;
        row.wave = measured ? 380 + i : App::NoDataValue;
        data.rows.push_back(row);
    }
    return data;
}

// Calls the controller's slots directly, so the widgets are filled on return without delivering
// events. The order is supported settings, unapplied data, info.
void FillAccessories(ACCSettingTabController& tab)
{
    App::InstUtilitySupportedACCSettings supported;
    // Accessories 4 and 5 are left out, which hides the illuminance and pupil-aperture rows in the
    // picture.
    supported.accessoryOptions = {{1, "EXT-ND 10"}, {2, "EXT-ND 100"}, {3, "CLOSE-UP"}};
    supported.ndFilterCalibIdSupported = true;
    supported.closeupLensCalibIdSupported = true;
    supported.closeupLensCalibDeleteSupported = true;
    supported.ndFilterCalibDeleteSupported = true;
    App::InstrumentUtilityACCSetting info;
    info.selectedAccessory = App::Accessory::ExternalNd10;
    // The empty middle entry belongs to accessory 2, which the loop reports as not loaded and
    // leaves out of the info, so the picture also has a row without data.
    const char* const serials[] = {"40120412", "", "31007781"};
    const char* const ids[] = {"FILTER#A", "", "LENS-2"};
    tab.receive_UpdatedSupportedSettings(supported);
    for (int index = 1; index <= 3; ++index) {
        if (index != 2) {
            info.accessories[static_cast<std::size_t>(index - 1)].accessory = static_cast<App::Accessory>(index);
            info.accessories[static_cast<std::size_t>(index - 1)].data.serialNo = serials[index - 1];
            info.accessories[static_cast<std::size_t>(index - 1)].data.id = ids[index - 1];
        }
        tab.receive_UpdatedUnappliedACCCalibrationData(static_cast<App::Accessory>(index), ids[index - 1],
                                                       serials[index - 1], false, index != 2);
    }
    // Must come before the report below, because an info clears the highlight that the picture is
    // meant to show.
    tab.receive_UpdatedInfo(info);
    // A newly loaded EXT-ND 10 file, not yet applied.
    tab.receive_UpdatedUnappliedACCCalibrationData(App::Accessory::ExternalNd10, "NEW-FILTER", "40120977", true, true);
}

TEST(ACCUserCalibScreenshots, FilledTabsInThreeLanguages)
{
    App::RegisterMetaTypes();
    const QString folder = DialogTest::ScreenshotFolder("instrument-utility-tabs");
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        // Set before the window is built; each round makes a new window and new controllers, so no
        // text of the previous language is carried over.
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        // Declared before the view, so it is destroyed after it. A Qt parent destroyed first would
        // delete a child that the shared pointer also owns.
        QWidget mainWindow;
        auto view = std::make_shared<InstrumentUtilityView>(&mainWindow);
        auto creator = std::make_shared<RecordingActionCreator>();
        ACCSettingTabController accessories(view, creator);
        UserCalibTabController userCalib(view, creator);
        accessories.ConnectUi();
        userCalib.ConnectUi();
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        const auto shoot = [&](int tab, const char* name) {
            view->ui->tabWidget->setCurrentIndex(tab);
            // Carries out the layout and update requests that the filling and the tab change have
            // posted, so the picture shows the final state.
            QCoreApplication::sendPostedEvents();
            const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(l.name), QLatin1String(name));
            // Renders the widget itself and not the screen, so windows lying over it do not
            // matter.
            EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
        };

        FillAccessories(accessories);
        EXPECT_TRUE(view->ui->m_radioIlluminance->isHidden());
        shoot(1, "acc_setting_filled");

        App::InstUtilitySupportedUserCalibSettings supported;
        // Two digits with a leading zero: "01" to "10".
        for (int channel = 1; channel <= 10; ++channel)
            supported.channels[channel] = QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
        App::InstrumentUtilityUserCalib info;
        info.selectedChannel = 0;
        info.channelIds = {{2, "OLED-A"}, {3, "LCD#1"}};
        userCalib.receive_UpdatedSupportedSettings(supported);
        userCalib.receive_UpdatedInfo(info);
        userCalib.receive_UpdateColorWindowButtonColor(QColor(255, 180, 40));
        // Moves from channel 0 to channel 4 before the data arrive, so both pictures show the same
        // channel.
        userCalib.receive_UpdatedSelectedChannel(4);
        userCalib.receive_LoadedUserCalib(Data(false));
        shoot(2, "user_calib_target_only");
        // Follows the target-only load on the same channel, so the second picture differs by the
        // measured values.
        userCalib.receive_UserCalibMeasureResults(Data(true));
        shoot(2, "user_calib_measured");
        EXPECT_TRUE(view->ui->m_btnUserCalibRegister->isEnabled());
        view->hide();
    }
    // The style sheet and the language belong to the whole application and would otherwise reach
    // the tests that run later in this process.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
