// Grabs the states the user-calibration operation leaves the views in: the channel manager with a
// file loaded into an empty channel, a filled channel marked for deletion and another renamed, then
// after the Apply; the User Calib tab after a measurement with a Level out of range (Register
// disabled) and after a registration, whose ID the instrument reports. English, Japanese and Chinese
// with the application's style sheet, under build/screenshots/user-calib-states.
#include "app/StoreSignals.h"
#include "app/records/MetaTypes.h"
#include "common/LocalizationUtil.h"
#include "support/RecordingActionCreator.h"
#include "ui_InstrumentUtilityView.h"
#include "views/ChDataManagementView.h"
#include "views/ChDataManagementViewController.h"
#include "views/DialogTestSupport.h"
#include "views/InstrumentUtilityView.h"
#include "views/UserCalibTabController.h"

#include <QApplication>
#include <QLineEdit>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Each pass of the language loop builds a fresh store, action creator and parent window, then
// takes four pictures. The manager is driven by store signals while its dialog is open; the tab
// has no store connection here, so its slots are called directly in the order the operation would
// reach them. Checks of the buttons' state stand before the pictures that depend on them. Language
// and style sheet belong to the whole application, so they are set back after the loop.
App::UserCalData Measured(bool inRange)
{
    App::UserCalData data;
    data.id = QStringLiteral("PANEL7");
    data.hasCoefficients = inRange;
    for (int i = 0; i <= 400; ++i) {
        App::UserCalRow row;
        row.waveLength = 380 + i;
        // The two spectra repeat with different periods, 61 and 53, so the columns do not run in
        // step: at i = 60 the target is 0.610 and the measured value 0.088.
        row.targetSpectrum = 0.010 * (1 + i % 61);
        row.measuredSpectrum = 0.011 * (1 + i % 53);
        // In range, Level runs from 0.8 to 1.098. Otherwise it is 1.1 everywhere but at i = 120,
        // that is 500 nm, where it is 1200.
        row.level = inRange ? 0.8 + 0.002 * (i % 150) : (i == 120 ? 1200.0 : 1.1);
        row.wave = 380 + i;
        data.rows.push_back(row);
    }
    return data;
}

void Save(QWidget* view, const QString& folder, const char* language, const char* file)
{
    // The markers are filled before the folder is joined on, so a percent sign in the folder's
    // path is left alone.
    const QString path = folder + QStringLiteral("/%1_%2.png").arg(QLatin1String(language), QLatin1String(file));
    EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
}

QLineEdit* ChannelEdit(QWidget* view, int channel)
{
    for (QLineEdit* edit : view->findChildren<QLineEdit*>())
        if (edit->objectName().endsWith(QStringLiteral("Ch%1").arg(channel)))
            return edit;
    return nullptr;
}

TEST(UserCalibStatesScreenshots, ManagerAndTabInThreeLanguages)
{
    App::RegisterMetaTypes();
    const QString folder = DialogTest::ScreenshotFolder("user-calib-states");
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto store = std::make_shared<StoreSignals>();
        auto creator = std::make_shared<RecordingActionCreator>();
        // Declared before both views, which are its children but are owned by shared pointers.
        // Locals are destroyed in reverse order, so the views leave their parent before its
        // destructor could delete them a second time.
        QWidget mainWindow;
        auto manager = std::make_shared<ChDataManagementView>(&mainWindow);
        ChDataManagementViewController managerController(manager, store, creator);

        // As the operation holds them: a null ID marks channel 2 for deletion, channel 1 has a
        // pending data set, channel 5 is renamed.
        const std::map<int, QString> onInstrument{{0, "OFF"}, {2, "LAB2"}, {5, "LAB5"}};
        App::InstrumentUtilityUserCalib pending;
        pending.channelIds = onInstrument;
        pending.editedChannelIds = {{0, "OFF"}, {1, "FILE1"}, {2, QString()}, {5, "REN5"}};
        pending.channelData[1].id = QStringLiteral("FILE1");
        // The outcome of the pending edits: channel 1 is new, channel 2 is gone and channel 5 has
        // its new ID.
        const std::map<int, QString> applied{{0, "OFF"}, {1, "FILE1"}, {5, "REN5"}};
        EXPECT_TRUE(DialogTest::WhileModal(
            manager.get(), [&] { emit store->broadcast_OpenChDataManagement(onInstrument); },
            [&] { emit store->broadcast_CloseChDataManagement(); },
            [&] {
                emit store->broadcast_UpdateChDataManagementDisplayedSettings(pending);
                // The update has to reach the dialog before its button is checked and its picture
                // taken.
                DialogTest::Deliver();
                EXPECT_TRUE(manager->ApplyButton()->isEnabled());
                if (QLineEdit* deleted = ChannelEdit(manager.get(), 2)) {
                    EXPECT_FALSE(deleted->isEnabled());
                }
                Save(manager.get(), folder, l.name, "manager_pending");
                emit store->broadcast_ChDataManagementApplyFinished(applied);
                emit store->broadcast_EnableChDataManagementUi(true);
                DialogTest::Deliver();
                // Enabling the dialog again does not enable Apply, as no edit is pending any more.
                EXPECT_FALSE(manager->ApplyButton()->isEnabled());
                Save(manager.get(), folder, l.name, "manager_applied");
            }));

        auto utility = std::make_shared<InstrumentUtilityView>(&mainWindow);
        UserCalibTabController tab(utility, creator);
        tab.ConnectUi();
        utility->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(utility.get()));
        utility->ui->tabWidget->setCurrentIndex(2);
        App::InstUtilitySupportedUserCalibSettings supported;
        for (int channel = 1; channel <= 10; ++channel)
            supported.channels[channel] = QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
        // Channel 3, selected below, is not among these IDs, so it starts out empty.
        App::InstrumentUtilityUserCalib info;
        info.channelIds = onInstrument;
        tab.receive_UpdatedSupportedSettings(supported);
        tab.receive_UpdatedInfo(info);
        // The channel comes before the data, because a channel change clears the data columns.
        tab.receive_UpdatedSelectedChannel(3);
        tab.receive_LoadedUserCalib(Measured(true));
        tab.receive_UserCalibMeasureResults(Measured(false));
        QCoreApplication::sendPostedEvents();
        EXPECT_FALSE(utility->ui->m_btnUserCalibRegister->isEnabled());
        Save(utility.get(), folder, l.name, "tab_out_of_range");
        tab.receive_UserCalibMeasureResults(Measured(true));
        // Channel 3 now appears in the list with the registered ID, and the next call shows that
        // ID in the edit.
        tab.receive_UpdatedChannelList({{0, "OFF"}, {2, "LAB2"}, {3, "PANEL7"}, {5, "LAB5"}});
        tab.receive_UpdatedSelectedChannelID(QStringLiteral("PANEL7"));
        QCoreApplication::sendPostedEvents();
        EXPECT_TRUE(utility->ui->m_btnUserCalibRegister->isEnabled());
        Save(utility.get(), folder, l.name, "tab_registered");
        utility->hide();
    }
    // Undone here so that tests run later in the same process start in English without the style
    // sheet.
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
