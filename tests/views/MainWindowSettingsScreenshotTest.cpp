// The connected main window after a language change through its controller, in English, Japanese
// and Chinese: the instrument on the device button, the status rows with their conditions and the
// last measurement time, the application settings in the bottom bar. Saved under the build tree
// or into LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "common/CommonUtilLook.h"
#include "common/UiTexts.h"
#include "ui_MainWindowView.h"
#include "support/RecordingActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

App::ApplicationMeasConditions Conditions()
{
    App::ApplicationMeasConditions conditions;
    App::MeasConditions& c = conditions.measSettings;
    c.userCalCh = {true, 7};
    c.syncMode = {true, 1};
    c.frequency = {true, 60.0};
    c.angle = {true, 1};
    c.speedMode = {true, 2};
    c.inNdFilter = {true, 2};
    c.darklessMode = {true, 2};
    c.intgMode = {true, 1};
    c.optionalAttachment = {true, 1};
    return conditions;
}

TEST(MainWindowSettingsScreenshots, ConnectedWindowAfterALanguageChange)
{
    const QString folder = DialogTest::ScreenshotFolder("main-window-settings");
    const std::shared_ptr<QApplication> application(qApp, [](QApplication*) {});
    // The program's own fonts, registered as at the program's start.
    CommonUtil::RegisterAppFont();
    for (const auto& l : DialogTest::shotLanguages) {
        SCOPED_TRACE(l.name);
        auto view = std::make_shared<MainWindowView>(nullptr, nullptr);
        MainWindowViewController controller(view, nullptr, std::make_shared<RecordingActionCreator>(), application);
        controller.receive_ShowMainWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
        controller.receive_DisplayLanguageChanged(l.language);

        App::AppSetupInfo info;
        info.intervalMeasConditions = {true, 20, 5};
        info.averagingTimes = 3;
        info.colorWindowRgb = {255, 160, 0};
        controller.receive_UpdatedGlobalAppInfo(info);
        auto device = std::make_shared<App::DeviceInfo>();
        device->description.productName = "VQ-7700";
        device->description.serialNumber = "21503917";
        controller.receive_UpdateDeviceLabelInMainWindow(device);
        controller.receive_InitializeStatusDisplay(Conditions(), false);
        controller.receive_UpdateUiForDeviceConnected();
        controller.receive_UpdateGUIBasedOnDeviceSettings(App::LuminanceUnit::CandelaPerSquareMetre, true);
        controller.receive_DisplayIntervalAverageMeasTime(250.0);
        // A second change re-renders the time text in the new language.
        controller.receive_DisplayLanguageChanged(l.language);
        QCoreApplication::processEvents();

        const QString path = folder + QStringLiteral("/%1_connected.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view->grab().save(path)) << path.toStdString();

        Ui::MainWindowView* ui = view->ui;
        EXPECT_EQ(ui->m_btnMainMeasure->text(), MAIN_BTN_MEASURE);
        // The rows are fields of a fixed number of cells, a full-width character filling two. In
        // English they are equally wide, so aligned; full-width glyphs are drawn narrower than two
        // cells of the fixed-pitch face, so in every language the rows fit their labels.
        const QFontMetrics metrics(ui->m_lblStatusRow1->font());
        EXPECT_TRUE(QFontInfo(ui->m_lblStatusRow1->font()).fixedPitch());
        EXPECT_EQ(QFontInfo(ui->m_lblStatusRow1->font()).family(), QStringLiteral("Lumivo Mono"));
        const int width = metrics.horizontalAdvance(QString(64, QLatin1Char('M')));
        for (const QLabel* row : {ui->m_lblStatusRow1, ui->m_lblStatusRow2, ui->m_lblStatusRow3}) {
            SCOPED_TRACE(row->objectName().toStdString());
            EXPECT_TRUE(row->isVisible());
            EXPECT_EQ(MainWindowViewController::StatusColumns(row->text()), 64) << row->text().toStdString();
            const int rowWidth = QFontMetrics(row->font()).horizontalAdvance(row->text());
            if (l.language == App::English) {
                EXPECT_EQ(rowWidth, width) << row->text().toStdString();
            }
            EXPECT_LE(rowWidth, width) << row->text().toStdString();
            EXPECT_LE(rowWidth, row->contentsRect().width()) << row->text().toStdString();
        }
        // Nothing is pushed out of the window.
        const QPoint measureRight = ui->m_btnMainMeasure->mapTo(view.get(), QPoint(ui->m_btnMainMeasure->width(), 0));
        EXPECT_LE(measureRight.x(), view->width());
        EXPECT_TRUE(ui->m_lblStatusRow3->text().contains(
            MAIN_LBL_MEASUREMENT_RECEIVE_INTERVAL_FORMAT_MSEC.arg(QStringLiteral("250.00"), QStringLiteral("04.0"))))
            << ui->m_lblStatusRow3->text().toStdString();

        // A series of more than 1000 measurements a second: the time text stays whole, with its
        // unit, in its field, and the row within its label and the window.
        controller.receive_DisplayIntervalAverageMeasTime(0.9);
        QCoreApplication::processEvents();
        const QString fastPath = folder + QStringLiteral("/%1_connected_fast.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view->grab().save(fastPath)) << fastPath.toStdString();
        const QLabel* row3 = ui->m_lblStatusRow3;
        const QString& format = MAIN_LBL_MEASUREMENT_RECEIVE_INTERVAL_FORMAT_MSEC;
        const QString fast = MainWindowViewController::IntervalMeasTimeText(0.9);
        EXPECT_TRUE(fast.contains(QStringLiteral("1111.1")) && fast.endsWith(format.mid(format.indexOf(u"%02") + 3)))
            << fast.toStdString();
        EXPECT_TRUE(row3->text().contains(u'[' + fast + u']')) << row3->text().toStdString();
        EXPECT_EQ(MainWindowViewController::StatusColumns(row3->text()), 64) << row3->text().toStdString();
        EXPECT_LE(QFontMetrics(row3->font()).horizontalAdvance(row3->text()), row3->contentsRect().width())
            << row3->text().toStdString();
        const QPoint rowRight = row3->mapTo(view.get(), QPoint(row3->width(), 0));
        EXPECT_LE(rowRight.x(), view->width());
    }
    QApplication::setQuitOnLastWindowClosed(false);
    qApp->setStyleSheet(QString());
    LoadLocalizationResource(qApp, App::English);
}

} // namespace
