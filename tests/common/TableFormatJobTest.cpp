// CSV and tab-separated texts built on the thread pool, and the threshold timers.
#include "common/TableFormatJob.h"

#include "common/ParallelWork.h"
#include "common/ProgramPool.h"
#include "common/TableTextUtil.h"

#include "support/NullActionCreator.h"
#include "support/BoundedQtWait.h"
#include "support/PoolGate.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <climits>

#include <algorithm>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <random>
#include <vector>

namespace {

using CommonUtil::CellList;

// Records the export and threshold actions, from any thread.
class Recorder : public NullActionCreator {
public:
    // The values as they stood when the report came, so a status that changes afterwards cannot
    // alter what was recorded.
    struct Progress {
        int index;
        int total;
        QString text;
    };

    void SystemUpdateStatusCsvFormat(std::shared_ptr<App::FormatProgressStatus> s) override
    {
        // Recorded before the callback runs, so the report at which a test cancels still counts:
        // cancelling at 50000 leaves the list {0, 50000}. The callback runs on the reporting
        // thread with the lock released.
        Report(csvProgress, s);
        if (onCsvProgress)
            onCsvProgress(s->processedCount);
    }
    void SystemUpdateStatusTabSeparatedFormat(std::shared_ptr<App::FormatProgressStatus> s) override
    {
        Report(tabProgress, s);
    }
    void SystemCompletedCsvFormat(QString text) override { Complete(csvDone, text); }
    void SystemCompletedTabSeparatedFormat(QString text) override { Complete(tabDone, text); }
    void SystemMessageDialogTimeThresholdReached() override { ++messageThreshold; }
    void SystemProgressDialogTimeThresholdReached() override { ++progressThreshold; }

    // Guards the vectors below, which jobs fill from pool threads. Tests that call the formatting
    // functions directly read them without it, since those calls have returned by then; tests that
    // start jobs take the lock or go through WaitFor first.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Progress> csvProgress, tabProgress;
    // Holds each status to the end of the test, so an early report can be looked at again once the
    // whole text is built.
    std::vector<std::shared_ptr<App::FormatProgressStatus>> records;
    std::vector<QString> csvDone, tabDone;
    std::atomic<bool> blockTab{false}; // holds the tab-separated job in its first report
    // Set before the job starts, because it is read without the lock.
    std::function<void(int index)> onCsvProgress;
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
        // The address of the target list tells the two kinds apart, so a CSV report is never held.
        // The wait comes after the lock is released: the test must be able to take the mutex and
        // look at tabProgress while the job stands here. With blockTab unset the wait has nothing
        // to wait for.
        if (&into == &tabProgress && !BoundedWait::Until([&] { return !blockTab.load(); }))
            BoundedWait::Fail("the test to release the held tab-separated job", BoundedWait::DefaultMs);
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
    BoundedWait::FutureEnd(future, "the format job's end");
    const std::lock_guard lock(recorder.mutex);
}

// Each cell becomes an object of its own, in the order written; the tests on repeated positions
// depend on that order.
CellList Cells(std::initializer_list<App::TableCellData> cells)
{
    CellList list;
    for (const auto& cell : cells)
        list.append(std::make_shared<App::TableCellData>(cell));
    return list;
}

// Fills rows of ten columns in sorted order: cell 25 is row 2, column 5. Each text is one
// character, so a cell with its separator takes two, and count cells give 2 * count - 1 characters
// in all. The length checks further down rest on this.
CellList Grid(int count)
{
    CellList list;
    list.reserve(count);
    for (int i = 0; i < count; ++i)
        list.append(std::make_shared<App::TableCellData>(App::TableCellData{i / 10, i % 10, QStringLiteral("v")}));
    return list;
}

// Row, column, text, listed out of order so that an unsorted result shows. Several tests share
// these cell objects, so a test must not change them.
const CellList FourCells = Cells({{1, 1, "d"}, {0, 1, "b"}, {1, 0, "c"}, {0, 0, "a"}});

TEST(TableFormatBody, CellsAreSortedIntoLines)
{
    struct Case {
        bool csv;
        bool byColumn;
        CellList cells;
        const char* text;
    };
    // By column, the column number picks the line and the row number the place in it, so the same
    // four cells come out transposed. A comma leads to quotes in CSV but not in tab-separated
    // text, while a line break becomes a space in both. An empty list still completes, with an
    // empty text. The row -1 sorts after row 0 because it counts as the largest unsigned number.
    const Case cases[] = {
        {false, false, FourCells, "a\tb\nc\td"},
        {false, true, FourCells, "a\tc\nb\td"},
        {true, false, FourCells, "a,b\nc,d"},
        {true, true, FourCells, "a,c\nb,d"},
        {true, false, Cells({{0, 1, "1,5"}, {0, 0, "x\ny"}}), "x y,\"1,5\""},
        {false, false, Cells({{0, 1, "1,5"}, {0, 0, "x\ny"}}), "x y\t1,5"},
        {false, false, Cells({{-1, 0, "neg"}, {0, 0, "pos"}}), "pos\nneg"}, // numbers order unsigned
        {true, false, {}, ""},
    };
    for (const Case& c : cases) {
        // A new recorder and task for each case start the counts at zero. The functions are called
        // directly, not through the pool, so the result is there when they return.
        auto recorder = std::make_shared<Recorder>();
        CommonUtil::AsyncTask task(recorder);
        if (c.csv)
            CommonUtil::FormatCellsAsCsv(c.cells, c.byColumn, task);
        else
            CommonUtil::FormatCellsAsTabSeparated(c.cells, c.byColumn, task);
        const auto& done = c.csv ? recorder->csvDone : recorder->tabDone;
        // Stops the test here if no completion came, because front() on an empty vector is
        // undefined.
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
    // "second" and "third" share row 0, column 1 and must keep their list order behind "x". As
    // unsigned numbers INT_MAX is 2147483647 and INT_MIN is 2147483648, so "min" comes right after
    // "max" and both come after "zero".
    const Case cases[] = {
        {Cells({{0, 1, "second"}, {0, 0, "x"}, {0, 1, "third"}}), "x\tsecond\tthird"},
        {Cells({{1000000000, 0, "far"}, {0, 5, "near"}}), "near\nfar"},
        {Cells({{INT_MAX, INT_MAX, "max"}, {INT_MIN, INT_MIN, "min"}, {0, 0, "zero"}}), "zero\nmax\nmin"},
        {Cells({{2, 0, "c"}, {0, 0, "a"}}), "a\nc"}, // an empty row in between leaves no empty line
    };
    for (const Case& c : cases) {
        auto recorder = std::make_shared<Recorder>();
        CommonUtil::AsyncTask task(recorder);
        CellList withGap = c.cells;
        // A null entry behind the first cell must be skipped without leaving a separator or an
        // empty line: the expected texts are those of the list without it. The insertion needs a
        // copy, as the cases are const.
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
    // Both kinds report at cell 0 and at each further multiple of 50000, but CSV makes no report
    // for the last cell. With 100001 cells the last index is 100000: the tab-separated text
    // reports it, CSV stops at 50000. For the same reason a single cell gives one tab report and
    // no CSV report.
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
        // Both kinds run one after the other on the same task and list; neither may leave
        // something behind that changes the other's reports.
        CommonUtil::FormatCellsAsTabSeparated(cells, false, task);
        CommonUtil::FormatCellsAsCsv(cells, false, task);
        std::vector<int> tab, csv;
        for (const auto& p : recorder->tabProgress) {
            tab.push_back(p.index);
            // The total is the full cell count from the first report on, not the number done so
            // far.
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
    // Cells 0, 50000 and 100000 report. The records are indexed below, so a wrong count has to end
    // the test here.
    ASSERT_EQ(recorder->records.size(), 3u);
    EXPECT_EQ(recorder->records[0]->processedCount, 0);
    // A report's text already holds the separator that follows its cell. If all reports shared one
    // growing string, this first one would by now show the whole text.
    EXPECT_EQ(recorder->records[0]->text, "v\t");
    EXPECT_EQ(recorder->records[1]->processedCount, 50000);
    EXPECT_LT(recorder->records[1]->text.size(), recorder->records[2]->text.size());
    // Cell 100000 is the last and has no separator after it, so its report equals the finished
    // text.
    EXPECT_EQ(recorder->records[2]->text, recorder->tabDone.front());
}

// A table of rows x columns with texts that CSV must quote or change, in shuffled order.
CellList ShuffledTable(int rows, int columns, unsigned seed)
{
    // Between them these hold a comma, quotes with a comma, a line break, an empty text and two
    // that CSV leaves as they are.
    static const QString samples[] = {"1.25e+02", "1,5", "say \"hi\", then", "two\nlines", "", "x"};
    CellList list;
    list.reserve(rows * columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            // The factor 7 moves one sample on with each row, and the factor 3 switches between
            // two samples within a row. Row 1 takes (7 + 0) % 6 = 1, "1,5", in column 0 and (7 +
            // 3) % 6 = 4, the empty text, in column 1.
            const QString& text = samples[(row * 7 + column * 3) % std::size(samples)];
            list.append(std::make_shared<App::TableCellData>(
                App::TableCellData{row, column, text + QString::number(row * columns + column)}));
        }
    }
    // A fixed seed repeats the same order on each run, so a failure can be reproduced.
    std::mt19937 random(seed);
    std::shuffle(list.begin(), list.end(), random);
    return list;
}

// The expected text, built the plain way, and its length after each cell with its separator.
struct Expected {
    QString text;
    // Indexed by the cell's place in sorted order, which is also the index a report carries. Its
    // size is the number of cells that are not null.
    std::vector<qsizetype> endOf;
};

Expected ExpectedText(const CellList& cells, bool csv, bool byColumn)
{
    // The first key is the line, the second the place in it, so comparing pairs gives the output
    // order. The pointers borrow from the list, which outlives them here. The keys compare as
    // signed numbers, which agrees with the formatter's unsigned order only for positions of zero
    // or more, as the tables passed here have.
    std::vector<std::pair<std::pair<int, int>, const App::TableCellData*>> sorted;
    for (const auto& cell : cells) {
        if (cell)
            sorted.push_back({byColumn ? std::pair{cell->column, cell->row} : std::pair{cell->row, cell->column},
                              cell.get()});
    }
    // Stable, because cells with equal positions must stay in list order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    Expected expected;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const QString& text = sorted[i].second->text;
        expected.text += csv ? CommonUtil::EscapeCsvField(text) : QString(text).replace(u'\n', u' ');
        // The next cell decides the separator: the same line gives a comma or tab, another line
        // gives one line break however many empty lines lie between. Rows 0 and 2 are thus joined
        // by a single break. The last cell gets none.
        if (i + 1 < sorted.size())
            expected.text += sorted[i + 1].first.first == sorted[i].first.first ? (csv ? u',' : u'\t') : u'\n';
        expected.endOf.push_back(expected.text.size());
    }
    return expected;
}

// Lists large enough to be shared out over several threads, and one just below that size: the
// same text and the same reports, each report kept until the end.
TEST(TableFormatBody, LargeListsGiveTheSameTextAndReports)
{
    struct Case {
        const char* name;
        CellList cells;
    };
    // 72,000 cells, to which 500 more are added at positions the table already holds. Coming last
    // in the list, each "again" must stand behind the table's own text for that position.
    CellList repeated = ShuffledTable(2400, 30, 2);
    for (int i = 0; i < 500; ++i) // positions taken twice: the general order
        repeated.append(std::make_shared<App::TableCellData>(App::TableCellData{i * 3, 7, QStringLiteral("again")}));
    CellList gaps = ShuffledTable(4000, 21, 3);
    // The first condition takes out whole rows (4, 13, 22 and so on), the second scatters holes
    // over the rest. Close to 60,000 cells remain, enough for the report at 50000.
    gaps.removeIf([](const auto& cell) { return cell->row % 9 == 4 || (cell->column + cell->row) % 5 == 0; });
    // The size is read anew on each round because every insertion lengthens the list. The first
    // null lands at index 0, so the list also starts with one.
    for (int i = 0; i < gaps.size(); i += 1000)
        gaps.insert(i, nullptr);
    // Row 2380 of the 21-column table starts at cell 49980, so cell 50000 is its column 20, the
    // last one, and that report's text ends with a line break instead of a comma or tab. The "one
    // thread" table has 19,990 cells.
    const Case cases[] = {
        {"dense", ShuffledTable(3000, 30, 1)},
        {"report at a line end", ShuffledTable(2500, 21, 4)}, // cell 50000 ends row 2380
        {"repeated positions", repeated},
        {"missing cells, empty rows, null entries", gaps},
        {"one thread", ShuffledTable(1999, 10, 5)},
    };
    for (const Case& c : cases) {
        for (const bool csv : {true, false}) {
            for (const bool byColumn : {false, true}) {
                SCOPED_TRACE(testing::Message() << c.name << (csv ? " csv" : " tab") << (byColumn ? " by column" : ""));
                const Expected expected = ExpectedText(c.cells, csv, byColumn);
                // Null entries are left out of this count, and the reports must leave them out as
                // well.
                const auto total = static_cast<int>(expected.endOf.size());
                auto recorder = std::make_shared<Recorder>();
                CommonUtil::AsyncTask task(recorder);
                if (csv)
                    CommonUtil::FormatCellsAsCsv(c.cells, byColumn, task);
                else
                    CommonUtil::FormatCellsAsTabSeparated(c.cells, byColumn, task);
                const auto& done = csv ? recorder->csvDone : recorder->tabDone;
                ASSERT_EQ(done.size(), 1u);
                // Compared inside EXPECT_TRUE so that a failure does not print two texts of
                // several hundred thousand characters.
                EXPECT_TRUE(done.front() == expected.text);
                const auto& progress = csv ? recorder->csvProgress : recorder->tabProgress;
                std::vector<int> indexes;
                for (const auto& p : progress) {
                    indexes.push_back(p.index);
                    EXPECT_EQ(p.total, total);
                    // Each report must hold exactly the text up to and including its own cell and
                    // separator, also when several threads built the pieces.
                    EXPECT_TRUE(p.text == expected.text.first(expected.endOf[static_cast<std::size_t>(p.index)]))
                        << p.index;
                }
                std::vector<int> wanted;
                // CSV ends one cell sooner because it makes no report for the last cell.
                for (int i = 0; i < total - (csv ? 1 : 0); i += CommonUtil::FormatProgressInterval)
                    wanted.push_back(i);
                EXPECT_EQ(indexes, wanted);
            }
        }
    }
}

// A receiver that keeps every report: each keeps its own text and the job still ends.
TEST(TableFormatBody, KeptReportsDoNotMakeTheTextGrow)
{
    auto recorder = std::make_shared<Recorder>();
    CommonUtil::AsyncTask task(recorder);
    // The extra cell puts the last index on a multiple of the interval, so the final cell reports
    // too: 30 intervals give 31 reports.
    constexpr int count = 30 * CommonUtil::FormatProgressInterval + 1;
    CommonUtil::FormatCellsAsTabSeparated(Grid(count), false, task);
    ASSERT_EQ(recorder->tabDone.size(), 1u);
    EXPECT_EQ(recorder->tabDone.front().size(), 2 * count - 1);
    ASSERT_EQ(recorder->records.size(), 31u);
    const QString& done = recorder->tabDone.front();
    for (const auto& record : recorder->records) {
        // The report of cell i covers i + 1 cells of two characters each, so cell 0 has 2. The
        // last cell has no separator, which takes one character off; qMin accounts for that.
        EXPECT_EQ(record->text.size(), qMin(2 * record->processedCount + 2, 2 * count - 1)) << record->processedCount;
        EXPECT_TRUE(done.startsWith(record->text)) << record->processedCount;
        // The reports and the finished text must share one buffer. With an interval of 50000, 31
        // separate copies would add up to about 46 million characters, or 93 MB.
        EXPECT_EQ(record->text.constData(), done.constData()) << "a kept report is a copy";
    }
    // A kept report is a string of its own: changing it leaves the text alone.
    QString first = recorder->records.front()->text;
    // The first report ends after two characters of the shared buffer. Appending in place would
    // overwrite the third character of the finished text with "x", so the append has to move to a
    // buffer of its own.
    first.append(QStringLiteral("x"));
    EXPECT_EQ(first, "v\tx");
    EXPECT_TRUE(done.startsWith("v\tv\t"));
    // Code that takes utf16() as a terminated string relies on the zero behind the last character.
    EXPECT_EQ(done.utf16()[done.size()], 0);
}

// A cancel before the start, or at a report, ends a large job there: no more reports, no completion.
TEST(TableFormatBody, CancelStopsALargeJob)
{
    struct Case {
        int cancelAt; // index of the report that cancels; -1: cancelled before the start
        std::vector<int> reports;
    };
    // The list has 150,000 cells, so without a cancel the reports would be 0, 50000 and 100000.
    const Case cases[] = {{-1, {}}, {0, {0}}, {50000, {0, 50000}}};
    const CellList cells = ShuffledTable(5000, 30, 6);
    for (const Case& c : cases) {
        auto recorder = std::make_shared<Recorder>();
        CommonUtil::AsyncTask task(recorder);
        // Sets the flag from inside the report, while the job waits for the call to return, so the
        // job must notice it before the next report.
        recorder->onCsvProgress = [&](int index) {
            if (index == c.cancelAt)
                task.csvCancelRequested = true;
        };
        // The formatting function itself does not clear the flag, so one set before the call is
        // honoured. Starting a job through the pool does clear it, as
        // CancellingOneKindLeavesTheOtherRunning checks for the tab kind.
        task.csvCancelRequested = c.cancelAt < 0;
        CommonUtil::FormatCellsAsCsv(cells, false, task);
        std::vector<int> reports;
        for (const auto& p : recorder->csvProgress)
            reports.push_back(p.index);
        EXPECT_EQ(reports, c.reports) << c.cancelAt;
        EXPECT_TRUE(recorder->csvDone.empty()) << c.cancelAt;
    }
}

// A job on a thread pinned to a few CPUs (taskset, a container's CPU set) shares its work among
// those, not among the machine's cores; small jobs and the cap stay as they were.
TEST(TableFormatJob, ThreadsAreTheCpusTheJobMayRunOn)
{
    cpu_set_t own;
    CPU_ZERO(&own);
    // Kept so that the mask can be put back: the pinning outlives this test if it is not undone.
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof(own), &own), 0);
    cpu_set_t two;
    CPU_ZERO(&two);
    // Takes the first two CPUs this thread may use, which need not be numbers 0 and 1. Where just
    // one is allowed, the mask holds one and pinned is 1.
    for (int cpu = 0, taken = 0; cpu < CPU_SETSIZE && taken < 2; ++cpu) {
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &two);
            ++taken;
        }
    }
    const int pinned = CPU_COUNT(&two);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof(two), &two), 0);
    // The results are stored here and compared after the mask is restored, so a wrong count cannot
    // leave the later tests pinned. A million items are plenty for eight threads, so the two CPUs
    // limit the first call and the cap of 1 the second; 19,999 items against 20,000 stay on one
    // thread.
    const int large = ParallelWork::ThreadsFor(1'000'000, 20000, 8);
    const int capped = ParallelWork::ThreadsFor(1'000'000, 20000, 1);
    const int small = ParallelWork::ThreadsFor(19999, 20000, 8);
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof(own), &own), 0);
    EXPECT_EQ(large, pinned);
    EXPECT_EQ(capped, 1);
    EXPECT_EQ(small, 1);
    // Unpinned again: as many as the CPUs left to it, up to the cap.
    EXPECT_EQ(ParallelWork::ThreadsFor(1'000'000, 20000, 8), std::min(CPU_COUNT(&own), 8));
}

TEST(TableFormatJob, JobsRunOnThePoolAndComplete)
{
    auto recorder = std::make_shared<Recorder>();
    CommonUtil::AsyncTask task(recorder);
    // Before the first job the future already counts as finished, so waiting on it cannot hang.
    EXPECT_TRUE(task.csvFuture.isFinished());
    CommonUtil::RunExportJob(task, FourCells, false);
    CommonUtil::RunExportJob2(task, FourCells, true);
    // A second job of a kind waits for the first.
    CommonUtil::RunExportJob(task, Cells({{0, 0, "next"}}), false);
    // csvFuture now stands for the second CSV job. That one runs after the first, so its end
    // covers both texts, in the order they were started.
    WaitFor(task.csvFuture, *recorder);
    WaitFor(task.tabSeparatedFuture, *recorder);
    ASSERT_EQ(recorder->csvDone.size(), 2u);
    EXPECT_EQ(recorder->csvDone[0], "a,b\nc,d");
    EXPECT_EQ(recorder->csvDone[1], "next");
    ASSERT_EQ(recorder->tabDone.size(), 1u);
    EXPECT_EQ(recorder->tabDone[0], "a\tc\nb\td");
}

// Qt's painting waits on Qt's global pool (a large fill is cut into pieces run there): the jobs run
// on the program's pool, and end while every thread of Qt's is taken.
TEST(TableFormatJob, JobsEndWhileEveryThreadOfQtsPoolIsTaken)
{
    PoolGate qtPool(QThreadPool::globalInstance());
    ASSERT_TRUE(qtPool.Held()) << "waited 30 s for Qt's pool's threads";
    auto recorder = std::make_shared<Recorder>();
    CommonUtil::AsyncTask task(recorder);
    CommonUtil::RunExportJob(task, FourCells, false);
    CommonUtil::RunExportJob2(task, Grid(40000), false);
    // Both waits come before the gate opens. A job that needed a thread of Qt's pool could not end
    // here and would run into the limit of the wait.
    WaitFor(task.csvFuture, *recorder);
    WaitFor(task.tabSeparatedFuture, *recorder);
    qtPool.Open();
    ASSERT_EQ(recorder->csvDone.size(), 1u);
    EXPECT_EQ(recorder->csvDone[0], "a,b\nc,d");
    EXPECT_EQ(recorder->tabDone.size(), 1u);
}

// The program's pool is sized for its jobs, not for the CPUs: as many jobs as it may run, each
// waiting until all of them run, started from a thread pinned to one CPU (the threads it makes
// inherit that), end together.
TEST(ProgramPool, ItsJobsRunSideBySideOnOneCpuAndKeepOffQtsPool)
{
    cpu_set_t own;
    CPU_ZERO(&own);
    ASSERT_EQ(pthread_getaffinity_np(pthread_self(), sizeof(own), &own), 0);
    cpu_set_t one;
    CPU_ZERO(&one);
    // One allowed CPU is enough; the loop stops at the first it finds.
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
        if (CPU_ISSET(cpu, &own)) {
            CPU_SET(cpu, &one);
            break;
        }
    }
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof(one), &one), 0);
    // Read while pinned, where Qt counts one CPU. A pool sized by this number would run one job at
    // a time, and the jobs below would wait for each other in vain.
    const int ideal = QThread::idealThreadCount();
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
    int onQtsPool = 0;
    std::vector<QFuture<bool>> jobs;
    for (int i = 0; i < ProgramPool::MaxThreads; ++i) {
        jobs.push_back(ProgramPool::Run([&] {
            // The lock guards both counters. wait_for releases it while a job waits, which lets
            // the next job in to count itself.
            std::unique_lock lock(mutex);
            if (QThreadPool::globalInstance()->contains(QThread::currentThread()))
                ++onQtsPool;
            ++running;
            changed.notify_all();
            // The count never goes down, so a job that wakes late still finds the condition true.
            // After 30 s the result is false, which fails the test instead of hanging it.
            return changed.wait_for(lock, std::chrono::seconds(30), [&] { return running == ProgramPool::MaxThreads; });
        }));
    }
    ASSERT_EQ(pthread_setaffinity_np(pthread_self(), sizeof(own), &own), 0);
    EXPECT_EQ(ideal, 1);
    // The limit of 60 s is longer than the 30 s a job waits by itself, so a job that is stuck ends
    // with false and is reported as such below.
    for (QFuture<bool>& job : jobs)
        BoundedWait::FutureEnd(job, "a job of the program's pool", 60000);
    for (QFuture<bool>& job : jobs)
        EXPECT_TRUE(job.result()) << "a job waited for a thread behind the others";
    EXPECT_EQ(onQtsPool, 0);
    EXPECT_LE(ProgramPool::Instance()->maxThreadCount(), ProgramPool::MaxThreads);
}

TEST(TableFormatJob, CancellingOneKindLeavesTheOtherRunning)
{
    auto recorder = std::make_shared<Recorder>();
    CommonUtil::AsyncTask task(recorder);
    // Set before the start, so the job cannot slip past its first report. 40,000 cells give one
    // report, at cell 0, so once released the job runs on to its end.
    recorder->blockTab = true;
    CommonUtil::RunExportJob2(task, Grid(40000), false);
    {
        std::unique_lock lock(recorder->mutex);
        // Now the job is known to be in the middle of its work. The inner block gives the mutex
        // back before the flags are changed.
        BoundedWait::Condition(recorder->changed, lock, [&] { return !recorder->tabProgress.empty(); },
                               "the first progress of the tab job");
    }
    // Set before the job is let go, so it is in place for all the work that remains.
    task.csvCancelRequested = true; // the other kind
    recorder->blockTab = false;
    WaitFor(task.tabSeparatedFuture, *recorder);
    ASSERT_EQ(recorder->tabDone.size(), 1u);

    recorder->blockTab = true;
    CommonUtil::RunExportJob2(task, Grid(40000), false);
    {
        std::unique_lock lock(recorder->mutex);
        // The first job left one entry in the list, so the second job's report is the one that
        // makes two.
        BoundedWait::Condition(recorder->changed, lock, [&] { return recorder->tabProgress.size() == 2; },
                               "the second progress of the tab job");
    }
    // This has to wait until the job has reported: starting a job clears the flag, so a cancel set
    // earlier could be lost. It also has to come before the release, or the job might complete
    // first.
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
    // The timers are reached as child objects, as ProcessTimerUtil hands out none itself here.
    const auto children = timers.findChildren<QTimer*>();
    ASSERT_EQ(children.size(), 2);
    std::vector<int> intervals;
    for (const QTimer* timer : children) {
        EXPECT_TRUE(timer->isSingleShot());
        EXPECT_FALSE(timer->isActive());
        intervals.push_back(timer->interval());
    }
    // Sorted so that the check does not depend on the order in which the children are found.
    std::sort(intervals.begin(), intervals.end());
    EXPECT_EQ(intervals, (std::vector<int>{2800, 9800}));

    timers.Start();
    // Started after the timers, so 3000 ms on this clock are at least 3000 ms for them: past the
    // threshold at 2800 and far from the one at 9800.
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    timers.Stop();
    // Lets an event that was still queued arrive, so a shot that came in spite of Stop would be
    // counted below.
    QCoreApplication::processEvents();
    EXPECT_EQ(recorder->messageThreshold, 1);
    EXPECT_EQ(recorder->progressThreshold, 0);
    for (const QTimer* timer : children)
        EXPECT_FALSE(timer->isActive());

    // Stopped before the message threshold: nothing comes; a new start times again.
    timers.Start();
    QCoreApplication::processEvents(QEventLoop::AllEvents, 100);
    timers.Stop();
    // Still the one from the first run; the second was stopped long before 2800 ms.
    EXPECT_EQ(recorder->messageThreshold, 1);
    timers.Start();
    for (const QTimer* timer : children)
        EXPECT_TRUE(timer->isActive());
    timers.Stop();
}

} // namespace
