// An interval series as the user meets it: the whole program (store, dispatcher, operations, the
// shown main window and progress window) against the in-process simulated VQ-7700 answering at
// once, from the press of Measure with interval measurement on to the last row shown. During the
// series a click is posted on a list tab every 100 ms (alternately the spectrum and the trend tab),
// as the window system posts one, and timed until the graph it asks for is shown.
//
// Arguments: the series' length, 1 with the debug log on, and the count at which Stop is clicked
// (0: never). Reported, besides the series' time:
//   rows_per_s     rows the window took per second, first measurement to last row shown;
//   lag_ms_max     the longest a measured result waited to be shown in the list;
//   lag_rows_max   the most results measured but not yet in the list;
//   batch_max      the most rows the list took at once;
//   end_ms         from the last measurement to the last row shown;
//   tab_ms_max / tab_ms_mean / tabs   the clicks' answers;
//   queue_ahead_max the most queued calls the GUI thread ran between posting a click and its press;
//   progress_lag_max  the most measurements the progress window's count trailed the measured count;
//   rss_per_row_bytes the resident memory the series added per row;
//   stop_ms        from the click on Stop to the button's answer (turning itself off).
#include "tests/e2e/FastSeriesRoad.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

namespace {

using fast_series::SeriesFigures;
using fast_series::SeriesRoad;

void BM_ProgramIntervalSeries(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    const bool debugLog = state.range(1) != 0;
    const int stopAt = static_cast<int>(state.range(2));
    SeriesFigures figures;
    for (auto _ : state) {
        std::string error;
        if (!fast_series::RunFastSeries(QStringLiteral("program_series_bench"), length, debugLog, figures, error, stopAt)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(figures.seriesMs / 1000.0);
    }
    double tabMax = 0;
    double tabSum = 0;
    for (const double ms : figures.tabMs) {
        tabMax = std::max(tabMax, ms);
        tabSum += ms;
    }
    state.counters["rows"] = figures.rows;
    state.counters["rows_per_s"] = figures.rowsPerSecond;
    state.counters["lag_ms_max"] = figures.lagMsMax;
    state.counters["lag_rows_max"] = figures.lagRowsMax;
    state.counters["end_ms"] = figures.endMs;
    state.counters["batch_max"] = figures.batchMax;
    state.counters["queue_ahead_max"] = figures.queueAheadMax;
    state.counters["tabs"] = static_cast<double>(figures.tabMs.size());
    state.counters["tab_ms_max"] = tabMax;
    state.counters["tab_ms_mean"] = figures.tabMs.empty() ? 0.0 : tabSum / static_cast<double>(figures.tabMs.size());
    state.counters["progress_lag_max"] = figures.progressLagMax;
    state.counters["rss_per_row_bytes"] = figures.rssPerRow;
    if (stopAt > 0)
        state.counters["stop_ms"] = figures.stopMs;
}

} // namespace

BENCHMARK(BM_ProgramIntervalSeries)
    ->ArgNames({"rows", "debuglog", "stopat"})
    ->Args({3000, 0, 0})
    ->Args({3000, 1, 0})
    ->Args({3000, 0, 1500})
    ->Args({40000, 0, 0})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
