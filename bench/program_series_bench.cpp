// An interval series as the user meets it: the whole program (store, dispatcher, operations, the
// shown main window and progress window) against the in-process simulated VQ-7700 answering at
// once, from the press of Measure with interval measurement on to the last row shown. During the
// series a click is posted on a list tab every 100 ms (alternately the spectrum and the trend tab),
// as the window system posts one, and timed until the graph it asks for is shown.
//
// Arguments: the series' length, 1 with the debug log on, and the count at which Stop is clicked
// (0: never). Reported, besides the series' time:
//   connected_ms   from the program's start to the main window painted connected to the instrument;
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
//
// ProgramRoad/SeriesSoak takes a series of 40,000 the same way and then, on the same program and
// window, the full list's Save to CSV (the file dialog answered by typing the name), Copy to
// Clipboard and Clear (its question answered Yes), each timed from the user's last click to its
// end in wall time and CPU-seconds of the process (save_*, copy_*, clear_*), with a tab clicked every
// 100 ms meanwhile, timed until the window has taken the click (export_tab_ms_max / _mean /
// export_tabs; the program leaves its tabs as they are then), and the longest the GUI thread ran
// none of the road's ticks, every 5 ms, during Save and Copy (export_gap_ms_max) and up to the end
// of Clear (clear_gap_ms_max); rss_*_MB are the
// resident set at the confirmation, once the series is shown, after the exports and after Clear
// (the clipboard still holding the copied text).
#include "app/StoreSignals.h"
#include "bench/road/ListExportSteps.h"
#include "tests/e2e/FastSeriesRoad.h"

#include <QFile>
#include <QFileInfo>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using fast_series::SeriesFigures;
using fast_series::SeriesRoad;

// The longest and the mean of the clicks' answers, as counters "<prefix>tab_ms_max" and so on.
void ReportTabs(benchmark::State& state, const std::string& prefix, const std::vector<double>& tabMs)
{
    double tabMax = 0;
    double tabSum = 0;
    for (const double ms : tabMs) {
        tabMax = std::max(tabMax, ms);
        tabSum += ms;
    }
    state.counters[prefix + "tabs"] = static_cast<double>(tabMs.size());
    state.counters[prefix + "tab_ms_max"] = tabMax;
    state.counters[prefix + "tab_ms_mean"] = tabMs.empty() ? 0.0 : tabSum / static_cast<double>(tabMs.size());
}

// The series' own figures as counters.
void ReportSeries(benchmark::State& state, const SeriesFigures& figures)
{
    state.counters["connected_ms"] = figures.connectedMs;
    state.counters["rows"] = figures.rows;
    state.counters["rows_per_s"] = figures.rowsPerSecond;
    state.counters["lag_ms_max"] = figures.lagMsMax;
    state.counters["lag_rows_max"] = figures.lagRowsMax;
    state.counters["end_ms"] = figures.endMs;
    state.counters["batch_max"] = figures.batchMax;
    state.counters["queue_ahead_max"] = figures.queueAheadMax;
    ReportTabs(state, "", figures.tabMs);
    state.counters["progress_lag_max"] = figures.progressLagMax;
    state.counters["rss_per_row_bytes"] = figures.rssPerRow;
}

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
    ReportSeries(state, figures);
    if (stopAt > 0)
        state.counters["stop_ms"] = figures.stopMs;
}

// The full list's Save, Copy and Clear after the series, on the same program.
class ListSoak : public QObject {
public:
    // `figures`: the series road's, whose longest GUI stretch so far is taken once the exports are done.
    ListSoak(const QString& csvPath, const SeriesFigures& figures) : exports(csvPath), csvPath(csvPath), figures(figures) {}

    std::vector<Step> Steps(const std::shared_ptr<MainApplication>& store, const std::shared_ptr<IActionCreator>& creator,
                            int rows)
    {
        connect(static_cast<StoreSignals*>(store.get()), &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this] { ++questions; }, Qt::QueuedConnection);
        using list_exports::Form;
        std::vector<Step> road;
        road.push_back({QStringLiteral("series shown"), [] { return true; },
                        [this] { rssSeries = fast_series::ResidentBytes(); }});
        exports.Append(road, rows);
        road.push_back({QStringLiteral("exports done"), [] { return true; }, [this] {
                            exportGapMs = figures.afterGapMsMax;
                            exports.save.bytes = QFileInfo(csvPath).size();
                            QFile::remove(csvPath);
                            rssExports = fast_series::ResidentBytes();
                            asked = questions;
                            Form()->m_btnClearList->click();
                        }});
        road.push_back({QStringLiteral("clear question"), [this] { return questions > asked; }, [this, creator] {
                            exports.timed.Begin(clear, [] { return Form()->m_tblMeasList->rowCount() == 0; });
                            creator->UserMessageDialogPressedYes();
                        }});
        road.push_back({QStringLiteral("list cleared"), [this] { return !exports.timed.Running(); },
                        [this] { rssCleared = fast_series::ResidentBytes(); }, 120000});
        return road;
    }

    list_exports::ExportSteps exports;
    list_exports::Figures clear;
    double rssSeries = 0, rssExports = 0, rssCleared = 0;
    double exportGapMs = 0; // the longest GUI stretch during Save and Copy

private:
    const QString csvPath;
    const SeriesFigures& figures;
    int questions = 0;
    int asked = 0;
};

void BM_ProgramSeriesSoak(benchmark::State& state)
{
    const int length = static_cast<int>(state.range(0));
    const QString binary = QStringLiteral("program_series_soak");
    const QString csvPath = QStringLiteral(LUMIVO_BINARY_DIR "/testhome/") + binary + QStringLiteral("/list.csv");
    SeriesFigures figures;
    std::unique_ptr<ListSoak> soak;
    for (auto _ : state) {
        soak = std::make_unique<ListSoak>(csvPath, figures);
        const fast_series::AfterSeries after = [&](const std::shared_ptr<MainApplication>& store,
                                                   const std::shared_ptr<IActionCreator>& creator) {
            return soak->Steps(store, creator, length);
        };
        std::string error;
        if (!fast_series::RunFastSeries(binary, length, false, figures, error, 0, after)) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(figures.seriesMs / 1000.0);
    }
    ReportSeries(state, figures);
    const auto& e = soak->exports;
    state.counters["save_ms"] = e.save.ms;
    state.counters["save_cpu_s"] = e.save.cpu;
    state.counters["fileMB"] = static_cast<double>(e.save.bytes) / 1e6;
    state.counters["copy_ms"] = e.copy.ms;
    state.counters["copy_cpu_s"] = e.copy.cpu;
    state.counters["clear_ms"] = soak->clear.ms;
    state.counters["clear_cpu_s"] = soak->clear.cpu;
    ReportTabs(state, "export_", figures.afterTabMs);
    state.counters["export_gap_ms_max"] = soak->exportGapMs;
    state.counters["clear_gap_ms_max"] = figures.afterGapMsMax; // Save, Copy and Clear
    state.counters["rss_start_MB"] = figures.rssBefore / 1e6;
    state.counters["rss_series_MB"] = soak->rssSeries / 1e6;
    state.counters["rss_exports_MB"] = soak->rssExports / 1e6;
    state.counters["rss_cleared_MB"] = soak->rssCleared / 1e6;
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

BENCHMARK(BM_ProgramSeriesSoak)
    ->Name("ProgramRoad/SeriesSoak")
    ->ArgNames({"rows"})
    ->Arg(3000)
    ->Arg(40000)
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
