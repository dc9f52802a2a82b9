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
        CustomQTableWidget::CellList cells =
            CustomQTableWidget::BuildCollatedCells(table.TakeCollationSnapshot(TableCollationSnapshot::Scope::AllCells));
        count = cells.size();
        state.PauseTiming(); // freed later by the export's owner
        cells.clear();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(count);
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * count);
}


template <bool Csv, bool Keep> void BM_FormatFullList(benchmark::State& state)
{
    const CustomQTableWidget::CellList& cells = FullCells();
    auto sink = std::make_shared<TextSink>(Keep);
    CommonUtil::AsyncTask task(sink);
    long peakKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const long before = StatusKb("VmRSS");
        ResetPeak();
        state.ResumeTiming();
        if constexpr (Csv)
            CommonUtil::FormatCellsAsCsv(cells, false, task);
        else
            CommonUtil::FormatCellsAsTabSeparated(cells, false, task);
        state.PauseTiming();
        peakKb = std::max(peakKb, StatusKb("VmHWM") - before);
        sink->Release();
        state.ResumeTiming();
    }
    // ASCII texts: one byte a character in the written file; two in memory.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * sink->size);
    state.counters["textMB"] = 2.0 * static_cast<double>(sink->size) / 1e6;
    state.counters["peakMB"] = static_cast<double>(peakKb) * 1024.0 / 1e6;
}

BENCHMARK(BM_CollateAllCells)->Name("MeasListTable/CollateAll_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_FormatFullList, true, false)
    ->Name("MeasListTable/Csv_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_FormatFullList, true, true)
    ->Name("MeasListTable/Csv_40000x443_progressHeld")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_FormatFullList, false, false)
    ->Name("MeasListTable/TabSeparated_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_FormatFullList, false, true)
    ->Name("MeasListTable/TabSeparated_40000x443_progressHeld")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
