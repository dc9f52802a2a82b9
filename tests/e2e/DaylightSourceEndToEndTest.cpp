// The whole program in this process measuring the simulated VQ-7700 pointed at a CIE daylight
// illuminant without noise: the list shows the standard chromaticity of that illuminant, to the
// digits it displays. The expected values are the published ones, not computed here.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "app/records/ListItemCatalog.h"
#include "ProgramRunFolders.h"
#include "RunWithRoad.h"
#include "RepeatedPress.h"
#include "SimulatedInstrumentRun.h"
#include "StepDriver.h"
#include "TheMainWindow.h"
#include "simulator/VqSim.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <memory>
#include <string>
#include <vector>

namespace {

// Each test runs the program from connection to exit and compares two cells of the measurement
// list as text. MeasureDaylight sets the simulator's light source before the program starts, then
// MeasureOnceRoad waits for the connection, presses Measure, copies the cells into Listed and
// closes the main window. The question about erasing data is recognised by this exact English
// text, so a changed wording would leave it unanswered and the program running.
const QString kQuitErasesData =
    QStringLiteral("If you quit the application, all measurement data will be erased. Continue?");

struct Listed {
    int exitCode = -1;
    QString stuck;
    QString x;
    QString y;
};

// Connects, presses Measure once, reads x and y of the listed row and quits.
class MeasureOnceRoad : public QObject {
public:
    MeasureOnceRoad(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator,
                    Listed& seen)
        : creator(std::move(creator)), seen(seen), driver(seen.stuck), store(store)
    {
        auto* signals_ = static_cast<StoreSignals*>(store.get());
        connect(signals_, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++connected; },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_SingleMeasurementFinished, this, [this] { ++finished; },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message, const QString&, const QString&, const QString&, App::UserDialogType,
                       App::UserDialogResponseConfig) {
                    // Other boxes, such as the connecting notice, are passed over. The member is
                    // named through this because the constructor's parameter of the same name has
                    // been moved from.
                    if (message == kQuitErasesData)
                        this->creator->UserMessageDialogPressedYes();
                },
                Qt::QueuedConnection);
        driver.Drive({
            {QStringLiteral("connected"), [this] { return connected >= 1 && Form(); },
             [this] {
                 // The cells are read later by fixed column numbers, so a table still without
                 // columns is given the default headers first.
                 if (Form()->m_tblMeasList->columnCount() == 0) {
                     TableHeaderList headers;
                     headers.ResetColumns();
                     emit this->store->broadcast_UpdateListHeaders(headers);
                 }
             }},
            {QStringLiteral("one row listed"),
             [this] { return measure.Until(finished >= 1 && Form()->m_tblMeasList->rowCount() >= 1); },
             [this] {
                 CustomQTableWidget* table = Form()->m_tblMeasList;
                 // The default columns: Lv, x, y are the columns 3, 4 and 5.
                 this->seen.x = table->item(0, 4).text();
                 this->seen.y = table->item(0, 5).text();
                 // The list now holds a row, so closing brings up the question that the slot above
                 // answers; no further step is needed.
                 this->creator->UserMainWindowPressedCloseButton();
             }},
        });
    }

private:
    // Null until the main window exists. The first step waits for it, which is why the later ones
    // use the result unchecked.
    Ui::MainWindowView* Form() const
    {
        MainWindowView* window = TheMainWindow();
        return window ? window->ui : nullptr;
    }

    std::shared_ptr<IActionCreator> creator;
    Listed& seen;
    StepDriver driver;
    std::shared_ptr<MainApplication> store;
    int connected = 0;
    int finished = 0;
    // Does nothing while the window is missing or the button is disabled, so it can be called at
    // any moment of the wait.
    RepeatedPress measure{[this] {
        if (Ui::MainWindowView* ui = Form(); ui && ui->m_btnMainMeasure->isEnabled())
            QTest::mouseClick(ui->m_btnMainMeasure, Qt::LeftButton);
    }};
};

Listed MeasureDaylight(double kelvin)
{
    Listed seen;
    SimulatedInstrumentRun run(QStringLiteral("e2e_daylight_source_tests"));
    if (!run.Ok()) {
        // ASSERT_TRUE cannot be used in a function that returns a value. The caller goes on with
        // exit code -1 and empty texts, which fail its checks.
        ADD_FAILURE() << "simulated instrument: " << run.error;
        return seen;
    }
    run.sim.UpdateState([kelvin](vqsim::InstrumentState& state) {
        state.source.shape = vqsim::SpectrumShape::Daylight;
        state.source.temperatureK = kelvin;
        // The level does not affect x and y, which are ratios; without noise a single measurement
        // is enough for four digits.
        state.source.luminance = 100.0;
        state.source.relativeNoise = 0.0;
    });
    seen.exitCode = RunLumivoWithRoad<MeasureOnceRoad>("e2e_daylight_source_tests", seen);
    return seen;
}

// The nominal 6500 K becomes 6504 K with the present radiation constant: 6500 × 1.4388 / 1.4380 =
// 6503.6.
TEST(DaylightSourceEndToEnd, At6504KTheListShowsD65)
{
    const Listed seen = MeasureDaylight(6504.0);
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(seen.x, QStringLiteral("0.3127"));
    EXPECT_EQ(seen.y, QStringLiteral("0.3290"));
}

// The same scaling for D50: 5000 × 1.4388 / 1.4380 = 5002.8, rounded to 5003.
TEST(DaylightSourceEndToEnd, At5003KTheListShowsD50)
{
    const Listed seen = MeasureDaylight(5003.0);
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(seen.x, QStringLiteral("0.3457"));
    EXPECT_EQ(seen.y, QStringLiteral("0.3585"));
}

} // namespace
