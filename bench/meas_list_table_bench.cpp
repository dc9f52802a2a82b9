// The full measurement list, 40,000 rows x 443 columns (17,760,444 cells with the header row and
// the row numbers): collating every cell from the table, snapshot included, and formatting those
// cells as CSV and tab-separated text, with the progress reports dropped or kept.
#include "app/records/ListItemCatalog.h"
#include "common/LocalizationUtil.h"
#include "common/TableFormatJob.h"
#include "common/TableTextUtil.h"
#include "views/CustomQTableWidget.h"

#include "bench/FullList.h"
#include "bench/TextSink.h"


#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using FullList::ResetPeak;
using FullList::StatusKb;

CustomQTableWidget& FullTable()
{
    return FullList::Table();
}

// Collated on the first call and held until the process ends, so the benchmarks that share these
// cells time the formatting alone.
const CustomQTableWidget::CellList& FullCells()
{
    static const CustomQTableWidget::CellList cells = CustomQTableWidget::BuildCollatedCells(
        FullTable().TakeCollationSnapshot(TableCollationSnapshot::Scope::AllCells));
    return cells;
}

void BM_CollateAllCells(benchmark::State& state)
{
    CustomQTableWidget& table = FullTable();
    qsizetype count = 0;
    for (auto _ : state) {
        // The snapshot and the building of the cells are both inside the timed part.
        CustomQTableWidget::CellList cells =
            CustomQTableWidget::BuildCollatedCells(table.TakeCollationSnapshot(TableCollationSnapshot::Scope::AllCells));
        // Read before clear() empties the list, as the counters below need it.
        count = cells.size();
        state.PauseTiming(); // freed later by the export's owner
        cells.clear();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(count);
    // Items are cells: 40,001 rows by 444 columns, headers included, make 17,760,444 a run.
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}


// Csv picks the formatter and Keep is handed to the sink; the cells are the same shared ones in
// all four combinations.
template <bool Csv, bool Keep> void BM_FormatFullList(benchmark::State& state)
{
    // Fetched before the loop, so a first call's collation stays out of the timing.
    const CustomQTableWidget::CellList& cells = FullCells();
    auto sink = std::make_shared<TextSink>(Keep);
    CommonUtil::AsyncTask task(sink);
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // The resident size before formatting is the base for the peak: VmHWM is the process's
        // high-water mark and would otherwise count the table and cells already held.
        const long before = StatusKb("VmRSS");
        ResetPeak();
        state.ResumeTiming();
        if constexpr (Csv)
            CommonUtil::FormatCellsAsCsv(cells, false, task);
        else
            CommonUtil::FormatCellsAsTabSeparated(cells, false, task);
        state.PauseTiming();
        // The largest growth of all runs, read before the sink releases its text. The sink's size
        // is still used after the loop, so Release must leave it in place.
        peakKb = std::max(peakKb, StatusKb("VmHWM") - before);
        sink->Release();
        state.ResumeTiming();
    }
    // ASCII texts: one byte a character in the written file; two in memory.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * sink->size);
    state.counters["textMB"] = 2.0 * static_cast<double>(sink->size) / 1e6;
    // The figures from the system are in units of 1024 bytes: 500,000 of them are reported as 512
    // MB.
    state.counters["peakMB"] = static_cast<double>(peakKb) * 1024.0 / 1e6;
}

// What the exports do now: the snapshot, then every cell made from it while it is formatted (the
// CSV text streamed to a file, the tab-separated text held).
template <bool Csv> void BM_FormatFromTable(benchmark::State& state)
{
    // The table is made before the loop, so filling it is not timed.
    CustomQTableWidget& table = FullTable();
    auto sink = std::make_shared<TextSink>(false);
    CommonUtil::AsyncTask task(sink);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.csv"));
    long peakKb = 0;
    qint64 bytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Each run writes a new file; removing the last one is untimed.
        QFile::remove(path);
        const long before = StatusKb("VmRSS");
        ResetPeak();
        state.ResumeTiming();
        // Unlike the shared list above, these cells are made anew in every run, so the snapshot is
        // timed and counts toward the peak.
        const App::CollatedCells cells =
            CustomQTableWidget::CollatedCellsOf(table.TakeCollationSnapshot(TableCollationSnapshot::Scope::AllCells));
        if constexpr (Csv) {
            auto stream = std::make_shared<App::TextFileStream>(path);
            CommonUtil::FormatCellsAsCsv(cells, false, task, stream);
            // The commit is part of the timed export and comes before the file's size is read
            // below.
            stream->Commit(stream->Written());
        } else {
            CommonUtil::FormatCellsAsTabSeparated(cells, false, task);
        }
        state.PauseTiming();
        peakKb = std::max(peakKb, StatusKb("VmHWM") - before);
        // The CSV text goes to the stream, so its length is taken from the file; the tab-separated
        // text is measured by the sink.
        bytes = Csv ? QFileInfo(path).size() : sink->size;
        sink->Release();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * bytes);
    state.counters["peakMB"] = static_cast<double>(peakKb) * 1024.0 / 1e6;
    // Peak growth per byte of text: 500,000 units of 1024 bytes over a 256,000,000-byte text give
    // 2.0. An empty text gives 0 instead of a division by zero.
    state.counters["peak_per_text"] = bytes > 0 ? static_cast<double>(peakKb) * 1024.0 / static_cast<double>(bytes) : 0;
}

// Benchmarks run in the order registered by default, so these two come before the first call of
// FullCells and run without its cell list in memory.
BENCHMARK_TEMPLATE(BM_FormatFromTable, true)
    ->Name("MeasListTable/CsvStreamedFromTable_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_FormatFromTable, false)
    ->Name("MeasListTable/TabSeparatedFromTable_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(BM_CollateAllCells)->Name("MeasListTable/CollateAll_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
// The template arguments are Csv, then Keep. The fixed count of two runs stops the library from
// choosing its own, and real time also covers waiting and work on other threads.
BENCHMARK_TEMPLATE(BM_FormatFullList, true, false)
    ->Name("MeasListTable/Csv_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_FormatFullList, true, true)
    ->Name("MeasListTable/Csv_40000x443_progressHeld")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_FormatFullList, false, false)
    ->Name("MeasListTable/TabSeparated_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_FormatFullList, false, true)
    ->Name("MeasListTable/TabSeparated_40000x443_progressHeld")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
