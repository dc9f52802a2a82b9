// The whole program in this process against a simulated VQ-7700 found through its device tree,
// with the real main window (offscreen): an interval series of 3 measurements at 1 s fills three
// rows of the list; a second series of 5 at 3 s is stopped with the progress window's Stop after
// its second row and keeps the two rows measured. Boxes are answered with the actions their
// buttons send; the rows are read from the main window's list table.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "common/UiTexts.h"
#include "ProgramRunFolders.h"
#include "SimulatedInstrumentRun.h"
#include "RepeatedPress.h"
#include "StepDriver.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"
#include "views/CustomQTableWidget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QTime>

#include <memory>
#include <string>
#include <vector>

namespace {

// Compared with the whole text of a box, so a change of wording in the program makes the last step
// time out.
const QString kQuitErasesData =
    QStringLiteral("If you quit the application, all measurement data will be erased. Continue?");

// Confirmation(3, 1) ends its lines with "3" and "1 sec". The boxes seen are never cleared during
// the run, so the two series need different numbers: otherwise the first series' box would already
// satisfy the wait for the second's.
QString Confirmation(int times, int seconds)
{
    return QStringLiteral("Interval Measurement\nNo. of measurements : %1\nMeasurement interval : %2 sec")
        .arg(times)
        .arg(seconds);
}

// The main window's list.
CustomQTableWidget* ListTable()
{
    // The table is looked up by object name on every call, so no pointer is kept that could
    // outlive the window. The result is null while no top-level window holds such a table.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* table = widget->findChild<CustomQTableWidget*>(QStringLiteral("m_tblMeasList")))
            return table;
    }
    return nullptr;
}

int ListRows()
{
    const CustomQTableWidget* table = ListTable();
    // -1 tells a missing table from an empty list, and it never satisfies a wait for a number of
    // rows.
    return table ? table->rowCount() : -1;
}

// The TIME cells of the list, top to bottom.
QStringList TimeCells()
{
    QStringList cells;
    const CustomQTableWidget* table = ListTable();
    if (!table)
        return cells;
    const QAbstractItemModel* model = table->model();
    int column = -1;
    // The column is found by its title, so its place in the list does not matter. The search ends
    // at the first match; with none, column stays -1 and the loop below adds nothing.
    for (int c = 0; c < model->columnCount() && column < 0; ++c) {
        if (model->headerData(c, Qt::Horizontal).toString() == MAIN_LBL_MODEL_TIME)
            column = c;
    }
    for (int row = 0; column >= 0 && row < model->rowCount(); ++row)
        cells << model->index(row, column).data().toString();
    return cells;
}

// The main window as it is, for review: build/screenshots/interval/<name>.png.
void SaveMainWindow(const QString& name)
{
    const CustomQTableWidget* table = ListTable();
    if (!table)
        return;
    const QString folder = QStringLiteral(LUMIVO_BINARY_DIR "/screenshots/interval");
    QDir().mkpath(folder);
    // The whole window is drawn into the picture by the widget itself, so no visible screen is
    // needed.
    const QPixmap shot = table->window()->grab();
    if (!shot.save(folder + u'/' + name + QStringLiteral(".png")))
        ADD_FAILURE() << "screenshot not saved: " << shot.width() << "x" << shot.height();
}

// The row counts start at -1, so a step that never ran cannot pass for an empty list. The results
// pile up over both series: the first three belong to the first one.
struct Seen {
    int exitCode = -1;
    QString stuck;
    int connected = 0;
    int seriesEnded = 0;
    QStringList boxes;
    std::vector<std::shared_ptr<App::MeasurementResult>> results; // as handed to the main window
    int firstSeriesRows = -1;
    QStringList firstSeriesTimes;
    int rowsAtStop = -1;
    int secondSeriesRows = -1;
};

// Its slots only record into Seen, and the steps handed to Drive read that record to decide when
// to act. StepDriver is given seen.stuck, so the Seen object must outlive the driver.
class Driver : public StepDriver {
public:
    Driver(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, Seen& seen)
        : StepDriver(seen.stuck), creator(std::move(creator)), seen(seen)
    {
        auto* s = static_cast<StoreSignals*>(store.get());
        const auto queued = Qt::QueuedConnection;
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++this->seen.connected; }, queued);
        // Counted rather than flagged, so the steps can tell the end of the first series (1) from
        // the end of the second (2).
        connect(s, &StoreSignals::broadcast_EnableUiForIntervalMeasurement, this, [this] { ++this->seen.seriesEnded; },
                queued);
        // The slot takes only the first of the signal's arguments, which Qt allows. Boxes without
        // buttons are recorded too, so the steps look for an exact text and not for a number of
        // boxes.
        connect(s, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message) { this->seen.boxes << message; }, queued);
        connect(s, &StoreSignals::broadcast_MeasurementDataUpdated, this,
                [this](const App::MainWindowUIData& data) {
                    // Each update is appended, not put in place of the last, so a result handed
                    // over twice would show as a sixth entry in the second test.
                    this->seen.results.insert(this->seen.results.end(), data.results.begin(), data.results.end());
                },
                queued);
    }

    // Sets the series and presses Measure.
    void MeasureSeries(int times, int seconds)
    {
        // The conditions are sent before the press, and again with every repeated press, so each
        // press follows its own series' numbers.
        creator->UserMainWindowUpdatedAppIntervalMeasCondition(
            App::IntervalMeasConditions{true, times, seconds});
        creator->UserMainWindowPressedMeasureButton();
    }

    const std::shared_ptr<IActionCreator> creator;

private:
    Seen& seen;
};

// The program runs once, in SetUpTestSuite, and the tests only read what that run left in the
// static members. They therefore do not depend on each other's order.
class IntervalMeasureEndToEnd : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        SimulatedInstrumentRun run(QStringLiteral("e2e_interval_tests"));
        ASSERT_TRUE(run.Ok()) << run.error;

        // These are filled inside the watcher, where the store and the action creator are first
        // available, but are declared out here because the steps use them long after the watcher
        // has returned.
        std::unique_ptr<Driver> driver;
        std::unique_ptr<RepeatedPress> first;
        std::unique_ptr<RepeatedPress> second;
        const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                     const std::shared_ptr<IActionCreator>& creator) {
            driver = std::make_unique<Driver>(store, creator, seen);
            Driver* d = driver.get();
            first = std::make_unique<RepeatedPress>([d] { d->MeasureSeries(3, 1); });
            second = std::make_unique<RepeatedPress>([d] { d->MeasureSeries(5, 3); });
            // The steps capture these raw pointers by value, since the local variables are gone
            // once the watcher returns; the objects stay alive in the unique pointers outside.
            RepeatedPress* p1 = first.get();
            RepeatedPress* p2 = second.get();
            driver->Drive({
                // The list's columns, as the list layout operation sets them, which does not yet.
                {QStringLiteral("connected"), [] { return seen.connected >= 1; },
                 [store] {
                     TableHeaderList headers;
                     headers.ResetColumns();
                     emit store->broadcast_UpdateListHeaders(headers);
                 }},
                {QStringLiteral("first series confirmation"), [p1] { return p1->Until(seen.boxes.contains(Confirmation(3, 1))); },
                 [d] { d->creator->UserMessageDialogPressedOk(); }},
                {QStringLiteral("first series ended"), [] { return seen.seriesEnded >= 1; },
                 [] {
                     // Count and times are read before the second series is asked for, so its rows
                     // cannot mix with these.
                     seen.firstSeriesRows = ListRows();
                     seen.firstSeriesTimes = TimeCells();
                     SaveMainWindow(QStringLiteral("after_first_series"));
                 }},
                {QStringLiteral("second series confirmation"), [p2] { return p2->Until(seen.boxes.contains(Confirmation(5, 3))); },
                 [d] { d->creator->UserMessageDialogPressedOk(); }},
                {QStringLiteral("second row of the second series"), [] { return ListRows() >= 5; },
                 [d] {
                     seen.rowsAtStop = ListRows();
                     d->creator->UserProgressDialogPressedStop();
                 }},
                {QStringLiteral("second series ended"), [] { return seen.seriesEnded >= 2; },
                 [d] {
                     // The rows are read before the close button is pressed, since quitting erases
                     // the data.
                     seen.secondSeriesRows = ListRows();
                     d->creator->UserMainWindowPressedCloseButton();
                 }},
                {QStringLiteral("quitting confirmed"), [] { return seen.boxes.contains(kQuitErasesData); },
                 [d] { d->creator->UserMessageDialogPressedYes(); }},
            });
        };
        std::string program = LUMIVO_BIN_DIR "/e2e_interval_tests";
        // The arguments need a writable buffer that lives as long as the run, hence the named
        // string, and end with a null pointer as those of main do.
        char* argv[] = {program.data(), nullptr};
        int argc = 1;
        seen.exitCode = RunLumivo(argc, argv, watch);
        // The driver's steps hold raw pointers to the two presses. Left to the end of the scope it
        // would be destroyed after them, so it goes first here.
        driver.reset();
        commands = run.sim.ReceivedCommands();
    }

    static Seen seen;
    static std::vector<vqsim::LogEntry> commands;
};

Seen IntervalMeasureEndToEnd::seen;
std::vector<vqsim::LogEntry> IntervalMeasureEndToEnd::commands;

// Counts the requests that start with "MEAS,", comma included, so a longer command name with the
// same beginning is not counted.
std::size_t Measurements(const std::vector<vqsim::LogEntry>& commands)
{
    std::size_t n = 0;
    for (const vqsim::LogEntry& entry : commands)
        n += entry.request.rfind("MEAS,", 0) == 0 ? 1 : 0;
    return n;
}

TEST_F(IntervalMeasureEndToEnd, ThreeMeasurementsAtOneSecondAddThreeRowsOneSecondApart)
{
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString() << "\nboxes: "
                                      << seen.boxes.join(u'|').toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(seen.firstSeriesRows, 3);
    // These two fatal checks guard the indexing below. Results of both series are in the list,
    // hence at least 3, while the times were read after the first series alone and must be exactly
    // 3.
    ASSERT_GE(seen.results.size(), 3u);
    ASSERT_EQ(seen.firstSeriesTimes.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const App::MeasurementResult& r = *seen.results[std::size_t(i)];
        EXPECT_TRUE(r.completed) << i;
        EXPECT_EQ(r.spectrum.size(), 401u);
        if (i == 0)
            continue;
        // Request to request: the interval, give or take the 10 ms ticks of the wait.
        const double apart = std::chrono::duration<double>(r.timeStamp - seen.results[std::size_t(i) - 1]->timeStamp).count();
        EXPECT_GE(apart, 1.0) << i;
        EXPECT_LT(apart, 1.5) << i;
        // Whole seconds: one apart, or two where the fractions of the seconds straddle one.
        const QTime before = QTime::fromString(seen.firstSeriesTimes[i - 1], QStringLiteral("hh:mm:ss"));
        const QTime now = QTime::fromString(seen.firstSeriesTimes[i], QStringLiteral("hh:mm:ss"));
        ASSERT_TRUE(before.isValid() && now.isValid()) << seen.firstSeriesTimes.join(u' ').toStdString();
        // Adding a day and taking the remainder carries the difference over midnight: from
        // 23:59:59 to 00:00:00 secsTo gives -86399, which becomes 1. An ordinary difference of 1
        // becomes 86401 and then 1 again.
        const int seconds = (before.secsTo(now) + 86400) % 86400;
        EXPECT_GE(seconds, 1) << seen.firstSeriesTimes.join(u' ').toStdString();
        // Measurements 1.2 s apart, at 10.9 s and 12.1 s, show as 10 and 12, so 2 is correct
        // although the true distance is below 1.5 s.
        EXPECT_LE(seconds, 2) << seen.firstSeriesTimes.join(u' ').toStdString();
    }
}

TEST_F(IntervalMeasureEndToEnd, StopAfterTheSecondMeasurementKeepsTheTwoRowsMeasured)
{
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString();
    // The step waits for at least 5 rows, so this also checks that no further row slipped in
    // before Stop; the 3 s interval leaves room for that.
    EXPECT_EQ(seen.rowsAtStop, 5);
    EXPECT_EQ(seen.secondSeriesRows, 5);
    EXPECT_EQ(seen.results.size(), 5u); // every result was handed over once
    // The instrument measured no more than the rows show (a third one, had it begun, is cancelled).
    EXPECT_GE(Measurements(commands), 5u);
    // Three measurements of the first series and two of the second make 5; one more may have begun
    // before Stop took effect.
    EXPECT_LE(Measurements(commands), 6u);
}

} // namespace
