// The whole program in this process against a simulated VQ-7700 found through its device tree: the
// main window shows the connected instrument on its device button, and a click on Measure adds one
// row to the list whose values are those the instrument's spectrum gives. The window is grabbed to
// a PNG for a look by eye ($LUMIVO_SCREENSHOT_DIR, or build/screenshots/e2e-main-window-list).
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "app/records/ListItemCatalog.h"
#include "common/FormatUtil.h"
#include "InstrumentReadouts.h"
#include "ProgramRunFolders.h"
#include "RunWithRoad.h"
#include "SimulatedInstrumentRun.h"
#include "StepDriver.h"
#include "TheMainWindow.h"
#include "RepeatedPress.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"
#include "ui_MainWindowView.h"
#include "views/DialogTestSupport.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QItemSelectionModel>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

const QString kQuitErasesData =
    QStringLiteral("If you quit the application, all measurement data will be erased. Continue?");

struct Observed {
    int exitCode = -1;
    QString stuck;
    QString deviceButton;          // when the connection was shown
    std::size_t measureAt = 0;     // first command after the click on Measure
    std::size_t measuredAt = 0;    // first command after the row was shown
    std::vector<vqsim::LogEntry> commands;
    std::vector<App::MainWindowUIData> measured; // what the main window was handed
    std::vector<double> measTimesMsec;            // the single-measurement times shown
    int rows = -1;
    QList<int> selectedRows;
    QColor rowColor;
    QStringList cells;             // Lv, x, y of the row
    QStringList current;           // the three current-data values
    int spectralCellsFilled = 0;
    QString timeField;             // characters 33 to 63 of status row 3
    QString screenshot;            // the PNG's path
};


class ListRoad : public QObject {
public:
    ListRoad(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator,
             vqsim::Simulator& sim, Observed& seen)
        : creator(std::move(creator)), sim(sim), seen(seen), driver(seen.stuck), store(store)
    {
        auto* signals_ = static_cast<StoreSignals*>(store.get());
        connect(signals_, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++connected; },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_MeasurementDataUpdated, this,
                [this](const App::MainWindowUIData& data) { this->seen.measured.push_back(data); },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_DisplaySingleMeasTime, this,
                [this](double msec) { this->seen.measTimesMsec.push_back(msec); }, Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_SingleMeasurementFinished, this, [this] { ++finished; },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message, const QString&, const QString&, const QString&, App::UserDialogType,
                       App::UserDialogResponseConfig) {
                    if (message == kQuitErasesData)
                        this->creator->UserMessageDialogPressedYes();
                },
                Qt::QueuedConnection);
        driver.Drive(Steps());
    }

private:
    Ui::MainWindowView* Form() const
    {
        MainWindowView* window = TheMainWindow();
        return window ? window->ui : nullptr;
    }
    std::size_t Commands() const { return sim.ReceivedCommands().size(); }

    std::vector<Step> Steps()
    {
        std::vector<Step> road;
        road.push_back({QStringLiteral("connected"), [this] { return connected >= 1 && Form(); }, [this] {
                            seen.deviceButton = Form()->m_btnSelectDevice->text();
                            seen.measureAt = Commands();
                            // A program whose list operation does not lay out the columns yet gets
                            // the first start's layout (every column) as that operation sends it.
                            if (Form()->m_tblMeasList->columnCount() == 0) {
                                TableHeaderList headers;
                                headers.ResetColumns();
                                emit store->broadcast_UpdateListHeaders(headers);
                            }
                        }});
        road.push_back({QStringLiteral("one row listed"),
                        [this] {
                            return measure.Until(finished >= 1 && Form()->m_tblMeasList->rowCount() >= 1
                                                 && !seen.measTimesMsec.empty());
                        },
                        [this] {
                            seen.measuredAt = Commands();
                            Observe();
                            creator->UserMainWindowPressedCloseButton();
                        }});
        return road;
    }

    void Observe()
    {
        Ui::MainWindowView* ui = Form();
        CustomQTableWidget* table = ui->m_tblMeasList;
        seen.rows = table->rowCount();
        for (const QModelIndex& index : table->selectionModel()->selectedRows())
            seen.selectedRows << index.row();
        const auto cellOf = [table](int id) { return table->item(0, id); }; // the default columns: id = column
        seen.rowColor = cellOf(3).foreground().color();
        for (const int id : {3, 4, 5})
            seen.cells << cellOf(id).text();
        seen.current = {ui->m_lblCurrentDataValue1->text(), ui->m_lblCurrentDataValue2->text(),
                        ui->m_lblCurrentDataValue3->text()};
        for (int id = ListItemCatalog::FirstSpectralId; id <= ListItemCatalog::LastSpectralId; ++id) {
            const CustomQTableWidgetItem cell = cellOf(id);
            if (cell && !cell.text().isEmpty() && cell.text() != QLatin1String("----"))
                ++seen.spectralCellsFilled;
        }
        seen.timeField = ui->m_lblStatusRow3->text().mid(33, 31);
        MainWindowView* window = TheMainWindow();
        window->resize(1600, 900);
        QApplication::processEvents();
        seen.screenshot = DialogTest::ScreenshotFolder("e2e-main-window-list") + QStringLiteral("/en_measured.png");
        if (!window->grab().save(seen.screenshot))
            seen.screenshot.clear();
    }

    std::shared_ptr<IActionCreator> creator;
    vqsim::Simulator& sim;
    Observed& seen;
    StepDriver driver;
    std::shared_ptr<MainApplication> store;
    int connected = 0;
    int finished = 0;
    // The click a person makes; ignored while the connection is still finishing.
    RepeatedPress measure{[this] {
        if (Ui::MainWindowView* ui = Form(); ui && ui->m_btnMainMeasure->isEnabled())
            QTest::mouseClick(ui->m_btnMainMeasure, Qt::LeftButton);
    }};
};

Observed RunListRoad()
{
    Observed seen;
    SimulatedInstrumentRun run(QStringLiteral("e2e_main_window_list_tests"));
    if (!run.Ok()) {
        ADD_FAILURE() << "simulated instrument: " << run.error;
        return seen;
    }
    vqsim::Simulator& sim = run.sim;

    seen.exitCode = RunLumivoWithRoad<ListRoad>("e2e_main_window_list_tests", sim, seen);
    seen.commands = sim.ReceivedCommands();
    return seen;
}

TEST(MainWindowListEndToEnd, AMeasureClickListsOneSelectedRowWithTheInstrumentsValues)
{
    const Observed seen = RunListRoad();
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString();
    EXPECT_EQ(seen.exitCode, 0);

    const vqsim::Identity identity = vqsim::SimulatorOptions{}.identity;
    EXPECT_EQ(seen.deviceButton.toStdString(),
              identity.product + "\n[" + QString::fromStdString(identity.serialNumber).leftJustified(10).toStdString()
                  + "]");

    ASSERT_EQ(seen.measured.size(), 1u);
    ASSERT_EQ(seen.measured[0].results.size(), 1u);
    const App::MeasurementResult& result = *seen.measured[0].results.front();
    EXPECT_EQ(seen.rows, 1);
    EXPECT_EQ(seen.selectedRows, QList<int>{0});
    EXPECT_EQ(seen.rowColor, QColor(192, 192, 192));

    // The row's Lv, x and y are the current data and what the instrument's spectrum gives.
    const std::vector<std::vector<double>> spectra = SpectraSent(seen.commands, seen.measureAt, seen.measuredAt);
    ASSERT_EQ(spectra.size(), 1u);
    EXPECT_EQ(result.spectrum, spectra[0]);
    const std::vector<double> lvxy = LvxyOf(spectra[0]);
    ASSERT_EQ(lvxy.size(), 3u);
    const QStringList expected = {FormatUtil::FormatLargeValueText({lvxy[0], true}, 0),
                                  FormatUtil::FormatValueText({lvxy[1], true}, 1),
                                  FormatUtil::FormatValueText({lvxy[2], true}, 1)};
    EXPECT_EQ(seen.cells, expected);
    EXPECT_EQ(seen.current, expected);
    EXPECT_EQ(seen.spectralCellsFilled, 401);

    // The time field shows the measurement's time.
    ASSERT_EQ(seen.measTimesMsec.size(), 1u);
    const double msec = seen.measTimesMsec[0];
    EXPECT_EQ(msec, result.measTimeUsec / 1000.0);
    EXPECT_EQ(seen.timeField, QStringLiteral("[%1]").arg(MainWindowViewController::SingleMeasTimeText(msec)).leftJustified(31))
        << seen.timeField.toStdString();
    EXPECT_TRUE(seen.timeField.startsWith(QStringLiteral("[Time:")));
    EXPECT_FALSE(seen.screenshot.isEmpty());
}

} // namespace
