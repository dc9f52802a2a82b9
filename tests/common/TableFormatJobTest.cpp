// CSV and tab-separated texts built on the thread pool, and the threshold timers.
#include "common/TableFormatJob.h"

#include "tests/support/NullActionCreator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <climits>

#include <condition_variable>
#include <mutex>
#include <vector>

namespace {

using CommonUtil::CellList;

// Records the export and threshold actions, from any thread.
class Recorder : public NullActionCreator {
public:
    struct Progress {
        int index;
        int total;
        QString text;
    };

    void SystemUpdateStatusCsvFormat(std::shared_ptr<App::FormatProgressStatus> s) override { Report(csvProgress, s); }
    void SystemUpdateStatusTabSeparatedFormat(std::shared_ptr<App::FormatProgressStatus> s) override
    {
        Report(tabProgress, s);
    }
    void SystemCompletedCsvFormat(QString text) override { Complete(csvDone, text); }
    void SystemCompletedTabSeparatedFormat(QString text) override { Complete(tabDone, text); }
    void SystemMessageDialogTimeThresholdReached() override { ++messageThreshold; }
    void SystemProgressDialogTimeThresholdReached() override { ++progressThreshold; }

    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Progress> csvProgress, tabProgress;
    std::vector<std::shared_ptr<App::FormatProgressStatus>> records;
    std::vector<QString> csvDone, tabDone;
    std::atomic<bool> blockTab{false}; // holds the tab-separated job in its first report
    int messageThreshold = 0;
    int progressThreshold = 0;

private:
    void Report(std::vector<Progress>& into, const std::shared_ptr<App::FormatProgressStatus>& s)
    {
        {
            std::lock_guard lock(mutex);
            into.push_back({s->processedCount, s->totalCount, s->text});
            records.push_back(s);
        }
        changed.notify_all();
        while (&into == &tabProgress && blockTab.load())
            std::this_thread::yield();
    }
    void Complete(std::vector<QString>& into, const QString& text)
    {
        {
            std::lock_guard lock(mutex);
            into.push_back(text);
        }
        changed.notify_all();
    }
};

// Waits for a job. Taking the recorder's lock afterwards orders what the job recorded before the
// reads that follow (the future's own wait is invisible to the thread checker).
void WaitFor(QFuture<void>& future, Recorder& recorder)
{
    future.waitForFinished();
    const std::lock_guard lock(recorder.mutex);
}

CellList Cells(std::initializer_list<App::TableCellData> cells)
{
    CellList list;
    for (const auto& cell : cells)
        list.append(std::make_shared<App::TableCellData>(cell));
    return list;
}

CellList Grid(int count)
{
    CellList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(std::make_shared<App::TableCellData>(App::TableCellData{i / 10, i % 10, QStringLiteral("v")}));
    return list;
}

const CellList FourCells = Cells({{1, 1, "d"}, {0, 1, "b"}, {1, 0, "c"}, {0, 0, "a"}});

TEST(TableFormatBody, CellsAreSortedIntoLines)
{
    struct Case {
        bool csv;
        bool byColumn;
        CellList cells;
        const char* text;
    };
    const Case cases[] = {
        {false, false, FourCells, "a\tb\nc\td"},
        {false, true, FourCells, "a\tc\nb\td"},
        {true, false, FourCells, "a,b\nc,d"},
        {true, true, FourCells, "a,c\nb,d"},
        {true, false, Cells({{0, 1, "1,5"}, {0, 0, "x\ny"}}), "x y,\"1,5\""},
        {false, false, Cells({{0, 1, "1,5"}, {0, 0, "x\ny"}}), "x y\t1,5"},
        {false, false, Cells({{-1, 0, "neg"}, {0, 0, "pos"}}), "neg\npos"},
        {true, false, {}, ""},
    };
    for (const Case& c : cases) {
        auto recorder = std::make_shared<Recorder>();
        CommonUtil::AsyncTask task(recorder);
        if (c.csv)
            CommonUtil::FormatCellsAsCsv(c.cells, c.byColumn, task);
        else
            CommonUtil::FormatCellsAsTabSeparated(c.cells, c.byColumn, task);
        const auto& done = c.csv ? recorder->csvDone : recorder->tabDone;
        ASSERT_EQ(done.size(), 1u) << c.text;
        EXPECT_EQ(done.front(), QString::fromUtf8(c.text));
    }
}

// Positions taken twice keep the list order; far-apart and extreme positions still sort.
TEST(TableFormatBody, RepeatedAndScatteredPositions)
{
    struct Case {
        CellList cells;
        const char* text;
    };
    const Case cases[] = {
        {Cells({{0, 1, "second"}, {0, 0, "x"}, {0, 1, "third"}}), "x\tsecond\tthird"},
        {Cells({{1000000000, 0, "far"}, {0, 5, "near"}}), "near\nfar"},
        {Cells({{INT_MAX, INT_MAX, "max"}, {INT_MIN, INT_MIN, "min"}, {0, 0, "zero"}}), "min\nzero\nmax"},
        {Cells({{2, 0, "c"}, {0, 0, "a"}}), "a\nc"}, // an empty row in between leaves no empty line
    };
    for (const Case& c : cases) {
        auto recorder = std::make_shared<Recorder>();
        CommonUtil::AsyncTask task(recorder);
        CellList withGap = c.cells;
        withGap.insert(1, nullptr);
        CommonUtil::FormatCellsAsTabSeparated(withGap, false, task);
        ASSERT_EQ(recorder->tabDone.size(), 1u) << c.text;
        EXPECT_EQ(recorder->tabDone.front(), QString::fromUtf8(c.text));
    }
}

TEST(TableFormatBody, ProgressEveryFiftyThousandCells)
{
    struct Case {
        int cells;
        std::vector<int> tab;
        std::vector<int> csv;
    };
    const Case cases[] = {
        {0, {}, {}},
        {1, {0}, {}},
        {2, {0}, {0}},
        {100001, {0, 50000, 100000}, {0, 50000}},
    };
    for (const Case& c : cases) {
        auto recorder = std::make_shared<Recorder>();
        CommonUtil::AsyncTask task(recorder);
        const CellList cells = Grid(c.cells);
        CommonUtil::FormatCellsAsTabSeparated(cells, false, task);
        CommonUtil::FormatCellsAsCsv(cells, false, task);
        std::vector<int> tab, csv;
        for (const auto& p : recorder->tabProgress) {
            tab.push_back(p.index);
            EXPECT_EQ(p.total, c.cells);
        }
        for (const auto& p : recorder->csvProgress)
            csv.push_back(p.index);
        EXPECT_EQ(tab, c.tab) << c.cells;
        EXPECT_EQ(csv, c.csv) << c.cells;
        ASSERT_EQ(recorder->tabDone.size(), 1u);
        ASSERT_EQ(recorder->csvDone.size(), 1u);
    }
}

TEST(TableFormatBody, EachReportKeepsItsOwnText)
{
    auto recorder = std::make_shared<Recorder>();
    CommonUtil::AsyncTask task(recorder);
    CommonUtil::FormatCellsAsTabSeparated(Grid(100001), false, task);
    ASSERT_EQ(recorder->records.size(), 3u);
    EXPECT_EQ(recorder->records[0]->processedCount, 0);
    EXPECT_EQ(recorder->records[0]->text, "v\t");
    EXPECT_EQ(recorder->records[1]->processedCount, 50000);
    EXPECT_LT(recorder->records[1]->text.size(), recorder->records[2]->text.size());
    EXPECT_EQ(recorder->records[2]->text, recorder->tabDone.front());
}

TEST(TableFormatJob, JobsRunOnThePoolAndComplete)
{
    auto recorder = std::make_shared<Recorder>();
    CommonUtil::AsyncTask task(recorder);
    EXPECT_TRUE(task.csvFuture.isFinished());
    CommonUtil::RunExportJob(task, FourCells, false);
    CommonUtil::RunExportJob2(task, FourCells, true);
    // A second job of a kind waits for the first.
    CommonUtil::RunExportJob(task, Cells({{0, 0, "next"}}), false);
    WaitFor(task.csvFuture, *recorder);
    WaitFor(task.tabSeparatedFuture, *recorder);
    ASSERT_EQ(recorder->csvDone.size(), 2u);
    EXPECT_EQ(recorder->csvDone[0], "a,b\nc,d");
    EXPECT_EQ(recorder->csvDone[1], "next");
    ASSERT_EQ(recorder->tabDone.size(), 1u);
    EXPECT_EQ(recorder->tabDone[0], "a\tc\nb\td");
}

TEST(TableFormatJob, CancellingOneKindLeavesTheOtherRunning)
{
    auto recorder = std::make_shared<Recorder>();
    CommonUtil::AsyncTask task(recorder);
    recorder->blockTab = true;
    CommonUtil::RunExportJob2(task, Grid(40000), false);
    {
        std::unique_lock lock(recorder->mutex);
        recorder->changed.wait(lock, [&] { return !recorder->tabProgress.empty(); });
    }
    task.csvCancelRequested = true; // the other kind
    recorder->blockTab = false;
    WaitFor(task.tabSeparatedFuture, *recorder);
    ASSERT_EQ(recorder->tabDone.size(), 1u);

    recorder->blockTab = true;
    CommonUtil::RunExportJob2(task, Grid(40000), false);
    {
        std::unique_lock lock(recorder->mutex);
        recorder->changed.wait(lock, [&] { return recorder->tabProgress.size() == 2; });
    }
    task.tabSeparatedCancelRequested = true;
    recorder->blockTab = false;
    WaitFor(task.tabSeparatedFuture, *recorder);
    EXPECT_EQ(recorder->tabDone.size(), 1u); // no completion from the cancelled job

    // A new job clears the flag.
    CommonUtil::RunExportJob2(task, FourCells, false);
    WaitFor(task.tabSeparatedFuture, *recorder);
    EXPECT_EQ(recorder->tabDone.size(), 2u);
}

TEST(ProcessTimer, ThresholdsFireOnceUnlessStopped)
{
    auto recorder = std::make_shared<Recorder>();
    ProcessTimerUtil timers(nullptr, recorder);
    const auto children = timers.findChildren<QTimer*>();
    ASSERT_EQ(children.size(), 2);
    std::vector<int> intervals;
    for (const QTimer* timer : children) {
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_FALSE(timer->isActive());
        intervals.push_back(timer->interval());
    }
    std::sort(intervals.begin(), intervals.end());
    EXPECT_EQ(intervals, (std::vector<int>{2800, 9800}));

    timers.Start();
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    timers.Stop();
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->messageThreshold, 1);
    EXPECT_EQ(recorder->progressThreshold, 0);
    for (const QTimer* timer : children)
        EXPECT_FALSE(timer->isActive());

    // Stopped before the message threshold: nothing comes; a new start times again.
    timers.Start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    timers.Stop();
    EXPECT_EQ(recorder->messageThreshold, 1);
    timers.Start();
    for (const QTimer* timer : children)
        EXPECT_TRUE(timer->isActive());
    timers.Stop();
}

} // namespace
