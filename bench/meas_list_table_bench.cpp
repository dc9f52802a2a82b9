// The full measurement list, 40,000 rows x 443 columns (17,760,444 cells with the header row and
// the row numbers): collating every cell from the table, snapshot included, and formatting those
// cells as CSV and tab-separated text, with the progress reports dropped or kept.
#include "app/records/ListItemCatalog.h"
#include "common/LocalizationUtil.h"
#include "common/TableFormatJob.h"
#include "common/TableTextUtil.h"
#include "views/CustomQTableWidget.h"

#include "bench/TextSink.h"

#include "bench/ProcStatus.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int ListRows = 40000;


// Starts a new peak of the resident set (Linux).
void ResetPeak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

std::shared_ptr<App::MeasurementResult> Result(int seed)
{
    auto r = std::make_shared<App::MeasurementResult>();
    r->instrumentName = QStringLiteral("VQ-7700");
    r->serialNumber = QStringLiteral("10001234");
    r->fwVersion = QStringLiteral("1.02");
    r->statusText = QStringLiteral("OK00");
    r->timeStamp = App::TimeStamp(std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(
        17'000'000'000'000'000 + seed * 10'000'000LL));
    for (std::size_t i = 0; i < r->colorValues.size(); ++i)
        r->colorValues[i] = {123.456789 * (1.0 + 0.01 * seed) / (1.0 + static_cast<double>(i)), true};
    r->spectrum.resize(401);
    for (std::size_t i = 0; i < 401; ++i)
        r->spectrum[i] = 0.0125 * (1.0 + std::sin(0.01 * static_cast<double>(i) + seed));
    r->info.cmfName = QStringLiteral("CIE1931");
    r->info.speedModeText = QStringLiteral("NORMAL");
    r->info.syncModeText = QStringLiteral("NO SYNC");
    r->info.averagingCount = 1;
    r->info.integrationTimeUsec = 100000;
    r->measTimeUsec = 1500000 + seed;
    r->completed = true;
    return r;
}

// The full table, made once: every row a result row of all 443 columns.
CustomQTableWidget& FullTable()
{
    static CustomQTableWidget* table = [] {
        LoadLocalizationResource(qApp, App::English);
        auto* t = new CustomQTableWidget;
        TableHeaderList headers;
        headers.ResetColumns();
        t->setColumnCount(headers.size());
        t->setHorizontalHeaderLabels(headers.GetSortedNames());
        MeasListCellSource source;
        source.rawText = [](const App::MeasurementResult& result, bool, int column) {
            return CommonUtil::FormatExportValue(result,
                                                 column, true, false, QStringLiteral("yyyy/MM/dd"));
        };
        t->Model()->SetCellSource(source);
        const auto marks = std::make_shared<std::vector<bool>>(ListItemCatalog::ColumnCount, true);
        std::vector<std::shared_ptr<App::MeasurementResult>> results;
        for (int i = 0; i < 64; ++i)
            results.push_back(Result(i));
        for (int row = 0; row < ListRows; ++row)
            t->Model()->AppendResultRow(results[static_cast<std::size_t>(row % 64)], false, QColor(192, 192, 192), marks);
        return t;
    }();
    return *table;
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
