// The list's CSV and tab-separated texts: 40,000 rows x 30 columns of number texts.
#include "common/TableFormatJob.h"

#include "bench/TextSink.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {


CommonUtil::CellList ListCells()
{
    constexpr int rows = 40000;
    constexpr int columns = 30;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> value(0.0, 1000.0);
    CommonUtil::CellList cells;
    cells.reserve(rows * columns);
    for (int row = 0; row < rows; ++row) {
        for (int column = 0; column < columns; ++column) {
            QString text = QString::number(value(random), 'e', 8);
            if (column == 29)
                text = QStringLiteral("EXT SYNC:059.94[Hz], 1°"); // quoted in CSV
            cells.append(std::make_shared<App::TableCellData>(App::TableCellData{row, column, text}));
        }
    }
    // Cells come in any order.
    std::shuffle(cells.begin(), cells.end(), random);
    return cells;
}

template <bool Csv, bool KeepProgress> void BM_FormatList(benchmark::State& state)
{
    const CommonUtil::CellList cells = ListCells();
    auto sink = std::make_shared<TextSink>(KeepProgress);
    CommonUtil::AsyncTask task(sink);
    for (auto _ : state) {
        if constexpr (Csv)
            CommonUtil::FormatCellsAsCsv(cells, false, task);
        else
            CommonUtil::FormatCellsAsTabSeparated(cells, false, task);
        if constexpr (KeepProgress) {
            state.PauseTiming(); // the receiver frees them later, on its own thread
            sink->Release();
            state.ResumeTiming();
        }
    }
    // ASCII text: one byte a character in the written UTF-8 file.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * sink->size);
}

// The floor under both: writing a text of the CSV's length into new memory, one character at a
// time, with no formatting. On machines where first touching memory is slow this dominates.
void BM_WriteNewText(benchmark::State& state)
{
    constexpr qsizetype length = 17'600'000;
    for (auto _ : state) {
        QString text(length, Qt::Uninitialized);
        char16_t* out = reinterpret_cast<char16_t*>(text.data());
        for (qsizetype i = 0; i < length; ++i)
            out[i] = static_cast<char16_t>(u'0' + (i & 7));
        benchmark::DoNotOptimize(text.constData());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * length);
}

// Wall time: the work may be spread over several threads.
BENCHMARK_TEMPLATE(BM_FormatList, true, false)
    ->Name("TableFormat/Csv_40000x30")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_FormatList, true, true)
    ->Name("TableFormat/Csv_40000x30_progressHeld")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_FormatList, false, false)
    ->Name("TableFormat/TabSeparated_40000x30")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK_TEMPLATE(BM_FormatList, false, true)
    ->Name("TableFormat/TabSeparated_40000x30_progressHeld")
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_WriteNewText)->Name("TableFormat/WriteNewText_floor")->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
