// The instrument's stored data as a table: the cells of 100 stored measurements (443 columns, the
// colour values computed once per record), and the CSV and tab-separated texts of those cells.
#include "common/LocalizationUtil.h"
#include "common/TableFormatJob.h"
#include "config/AppSetupInfoConfig.h"
#include "operations/StoredDataTable.h"

#include "bench/TextSink.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>

namespace {

constexpr int RecordCount = 100;

// Everything is derived from the slot number, with no random source, so each call gives equal
// records and the runs stay comparable.
StoredDataTable::StoredDataList Records()
{
    StoredDataTable::StoredDataList records;
    for (int slot = 0; slot < RecordCount; ++slot) {
        auto record = std::make_shared<StoredDataTable::DeviceStoredData>();
        record->memoryIndex = slot;
        VQX::MeasurementResult& r = record->measurementResult;
        // Slots 0, 10, ... 90 get the other response code, ten records of the hundred.
        r.startResponseCode = slot % 10 == 0 ? "OK21" : "OK00";
        // A lamp-like spectrum whose peak moves from record to record.
        const double peak = 450.0 + 2.0 * slot;
        for (int i = 0; i < 401; ++i) {
            // Index 0 stands for 380 nm and index 400 for 780 nm. The peak runs from 450 nm in
            // slot 0 to 648 nm in slot 99, so it stays inside the range; the value there is 0.052,
            // over a floor of 0.002.
            const double d = (380.0 + i - peak) / 60.0;
            r.spectralData.values.push_back(0.002 + 0.05 * std::exp(-d * d));
        }
        // Two entries vary so that the records differ: number 7 cycles through 0 to 3, and number
        // 8 is 1 in every seventh slot (0, 7, ... 98).
        r.conditions = {{0, 0}, {1, 1}, {2, 12000}, {3, 0}, {4, 0}, {5, 0}, {6, 0},
                        {7, slot % 4}, {8, slot % 7 == 0 ? 1 : 0}, {9, 0}, {10, 0}, {11, 5994}, {12, 1}};
        // The remainder keeps the fifth value within 0 to 59; slots 60 to 99 repeat the values of
        // slots 0 to 39.
        r.extendedConditions = {2024, 5, 7, 12, slot % 60, 9};
        // The first flag is set in every third slot and the last in every fifth, so slots 0, 15,
        // 30 and so on carry both, and slot 1 carries none.
        record->warnings = {{QStringLiteral("warm-up"), slot % 3 == 0},
                            {QStringLiteral("timeElapsed"), false},
                            {QStringLiteral("temperature"), slot % 5 == 0}};
        records.push_back(std::move(record));
    }
    return records;
}

// Also loads the English texts, once per process. Both benchmarks call this before they make the
// columns and cells, and that order should be kept.
StoredDataTable::RowContext Context()
{
    static const bool loaded = LoadLocalizationResource(QCoreApplication::instance(), App::English);
    (void)loaded;
    StoredDataTable::RowContext context;
    App::AppSetupInfo setup;
    AppSetupInfoConfig().GetDefaultAppSetupInfo(setup);
    context.calcSettings = setup.calcSettings;
    context.productName = QStringLiteral("VQ-7700");
    context.serialNumber = QStringLiteral("10001234");
    context.firmwareVersion = QStringLiteral("1.20.0000");
    return context;
}

void BM_MakeStoredDataCells(benchmark::State& state)
{
    const auto context = Context();
    const auto columns = StoredDataTable::MakeColumns();
    const auto records = Records();
    for (auto _ : state) {
        // The list is built and destroyed within each pass, so freeing the cells counts in the
        // time as well. Columns, records and context are made once beforehand.
        CommonUtil::CellList cells = StoredDataTable::MakeCells(columns, records, context);
        benchmark::DoNotOptimize(cells.data());
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * RecordCount);
}

// Csv picks the formatter at compile time. The cells are made once before the loop, so only the
// formatting is measured, and the same sink and task serve every iteration.
template <bool Csv> void BM_FormatStoredDataCells(benchmark::State& state)
{
    const auto context = Context();
    const CommonUtil::CellList cells = StoredDataTable::MakeCells(StoredDataTable::MakeColumns(), Records(), context);
    auto sink = std::make_shared<TextSink>(false);
    CommonUtil::AsyncTask task(sink);
    for (auto _ : state) {
        if constexpr (Csv)
            CommonUtil::FormatCellsAsCsv(cells, false, task);
        else
            CommonUtil::FormatCellsAsTabSeparated(cells, false, task);
    }
    // The sink's size is taken as the length of one formatted text and multiplied by the number of
    // iterations.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * sink->size);
}

} // namespace

BENCHMARK(BM_MakeStoredDataCells)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatStoredDataCells<true>)->Name("BM_FormatStoredDataCellsAsCsv")->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FormatStoredDataCells<false>)
    ->Name("BM_FormatStoredDataCellsAsTabSeparated")
    ->Unit(benchmark::kMillisecond);
