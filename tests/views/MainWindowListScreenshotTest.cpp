// The main window with a connected instrument, its three status rows and a list laid out and
// filled through the list slots, in English, Japanese and Chinese with the application's style
// sheet, under the build tree or into LUMIVO_SCREENSHOT_DIR (the run on Xvfb).
#include "graphs/ChromaGraph.h"
#include "graphs/ChromaMarkerReference.h"
#include "graphs/TrendGraph.h"
#include "support/BoundedWidgetWait.h"
#include "support/NullActionCreator.h"
#include "views/DialogTestSupport.h"
#include "views/support/MainWindowRowsSupport.h"

#include <QApplication>
#include <QFontMetrics>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// The label's text fits its width, line by line.
bool Fits(const QLabel* label)
{
    const QStringList lines = label->text().split(u'\n');
    return std::all_of(lines.begin(), lines.end(), [label](const QString& line) {
        return DialogTest::FitsWidth(label->font(), line, label->contentsRect().width());
    });
}

TEST(MainWindowListScreenshots, StatusRowsAndAUserLayoutInThreeLanguages)
{
    const QString folder = DialogTest::ScreenshotFolder("main-window-list");
    for (const auto& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto view = std::make_shared<MainWindowView>(nullptr, nullptr);
        auto controller =
            std::make_shared<MainWindowViewController>(view, nullptr, std::make_shared<NullActionCreator>(), nullptr);
        Ui::MainWindowView* ui = view->ui;
        view->resize(1600, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

        auto device = std::make_shared<App::DeviceInfo>();
        device->description.productName = "VQ-7700";
        device->description.serialNumber = "10000001";
        controller->receive_UpdateDeviceLabelInMainWindow(device);
        controller->receive_UpdateUiForDeviceConnected();
        App::MeasConditions& c = MainWindowTestAccess::Conditions(*controller);
        c.inNdFilter = {true, 2};
        c.angle = {true, 0};
        c.speedMode = {true, 0};
        c.darklessMode = {true, 1};
        c.userCalCh = {true, 3};
        c.syncMode = {true, 1};
        c.frequency = {true, 59.94};
        c.intgMode = {true, 0};
        c.closeUpLens = {true, 1};
        controller->UpdateStatusRow1();
        controller->UpdateStatusRow2();
        controller->UpdateStatusRow3();

        // All columns, then the user's layout: date, time, Lv, x, y and three wavelengths.
        controller->receive_UpdateListHeaders(MainWindowTest::AllColumns());
        TableHeaderList layout = MainWindowTest::AllColumns();
        layout.ApplyColumnSettings({{434, {0, 0}}, {435, {1, 0}}, {3, {2, 0}}, {4, {3, 0}}, {5, {4, 0}},
                                    {188, {5, 0}}, {17, {6, 0}}, {417, {7, 0}}, {8, {8, 0}}});
        controller->receive_UpdateListHeaders(layout);
        App::MainWindowUIData data;
        for (int i = 0; i < 3; ++i)
            data.results.push_back(MainWindowTest::MeasuredResult(i));
        data.results.push_back(MainWindowTest::FailedResult());
        data.spectrumGraphData.values.assign(401, 0.01);
        controller->receive_MeasurementDataUpdated(data);
        controller->receive_DisplayIntervalAverageMeasTime(250.0);
        BoundedWait::ChromaRenderEnd(*ui->m_chromaGraph);
        BoundedWait::Painted(*view, "a paint of the main window with the status rows");

        const QString path = folder + QStringLiteral("/%1_list_status.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view->grab().save(path)) << path.toStdString();
        for (const QLabel* label : {ui->m_lblStatusRow1, ui->m_lblStatusRow2, ui->m_lblStatusRow3})
            EXPECT_TRUE(Fits(label)) << l.name << ' ' << label->objectName().toStdString() << ": "
                                     << label->text().toStdString();
        // The time field: 31 cells at cell 33, or one blank after wider fields before it.
        const QString row3 = ui->m_lblStatusRow3->text();
        const qsizetype time = row3.lastIndexOf(QLatin1Char('['), row3.indexOf(QStringLiteral("250")));
        ASSERT_GT(time, 0) << l.name;
        EXPECT_EQ(row3[time - 1], QLatin1Char(' ')) << l.name;
        EXPECT_GE(MainWindowViewController::StatusColumns(row3.left(time)), 33) << l.name;
        EXPECT_EQ(MainWindowViewController::StatusColumns(row3.mid(time)), 31) << l.name;
    }
    ASSERT_TRUE(DialogTest::UseShotLanguage(App::English));
}

// A full list takes batches as an empty one does: the markers of the rows that go are moved to the
// new rows, and the trend graph on its hidden page draws only once it is shown, with every batch.
TEST(MainWindowListScreenshots, AFullListsBatchesInThreeLanguages)
{
    constexpr int Limit = 60;
    const QString folder = DialogTest::ScreenshotFolder("main-window-full-list");
    for (const auto& l : DialogTest::shotLanguages) {
        ASSERT_TRUE(DialogTest::UseShotLanguage(l.language));
        auto view = std::make_shared<MainWindowView>(nullptr, nullptr);
        auto controller =
            std::make_shared<MainWindowViewController>(view, nullptr, std::make_shared<NullActionCreator>(), nullptr);
        Ui::MainWindowView* ui = view->ui;
        controller->SetUiState(MainWindowViewController::StateReady);
        controller->receive_UpdateListHeaders(MainWindowTest::AllColumns());
        MainWindowTestAccess::SetMaxListRows(*controller, Limit);
        view->resize(1600, 900);
        view->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));

        std::vector<std::shared_ptr<App::MeasurementResult>> all;
        for (int batch = 0; batch < 5; ++batch) {
            App::MainWindowUIData data;
            for (int i = 0; i < 20; ++i) {
                auto result = MainWindowTest::MeasuredResult(static_cast<double>(all.size()));
                // Points spread over the diagram, one a measurement that did not complete.
                result->colorValues[5] = {0.2 + 0.004 * static_cast<double>(all.size() % 100), true};
                result->colorValues[6] = {0.25 + 0.003 * static_cast<double>(all.size() % 97), true};
                result->completed = all.size() != 70;
                all.push_back(result);
                data.results.push_back(result);
            }
            data.spectrumGraphData.values.assign(401, 0.01);
            controller->receive_MeasurementDataUpdated(data);
            QApplication::processEvents();
        }
        ASSERT_EQ(ui->m_tblMeasList->rowCount(), Limit);
        ASSERT_EQ(ui->m_chromaGraph->EntryCount(), Limit);
        ASSERT_EQ(ui->m_trendGraph->Count(), Limit);
        // Entry i is the point of row i: the newest 60 results, the invalid one empty.
        for (int i = 0; i < Limit; ++i) {
            const App::MeasurementResult& shown = *all[all.size() - Limit + static_cast<std::size_t>(i)];
            const App::ChromaPoint* point = ui->m_chromaGraph->PointAt(i);
            if (!shown.completed) {
                EXPECT_EQ(point, nullptr) << i;
                continue;
            }
            ASSERT_NE(point, nullptr) << i;
            EXPECT_DOUBLE_EQ(point->Data().x, shown.colorValues[5].value) << i;
            EXPECT_EQ(point->IsHighlighted(), i == Limit - 1) << i;
        }
        // The graph shows those points and no others (the removed first rows' are gone).
        EXPECT_EQ(DifferentPixels(ui->m_chromaGraph->grab().toImage(), GrabWithMarkersOneByOne(*ui->m_chromaGraph)), 0);
        const QString listShot = folder + QStringLiteral("/%1_full_list.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view->grab().save(listShot)) << listShot.toStdString();

        // The trend graph was on a hidden page: its picture is made as it is shown.
        ASSERT_FALSE(ui->m_trendGraph->isVisible());
        const qint64 before = ui->m_trendGraph->Pixmap().cacheKey();
        controller->receive_ShowListTrend();
        QApplication::processEvents();
        ASSERT_TRUE(ui->m_trendGraph->isVisible());
        EXPECT_NE(ui->m_trendGraph->Pixmap().cacheKey(), before);
        const QString trendShot = folder + QStringLiteral("/%1_full_list_trend.png").arg(QLatin1String(l.name));
        EXPECT_TRUE(view->grab().save(trendShot)) << trendShot.toStdString();
    }
}

} // namespace
