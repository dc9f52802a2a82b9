// The main window's list slots with results of 401 spectral values and all 443 columns shown, the
// window on screen (offscreen): a batch of 100 results appended to a short list and at the
// 40,000-row limit (the slot alone, and with the repaint that follows), the resident memory of the
// full list, re-formatting the full list after a number-format change, the Lv rewrite of the full
// list, and a frame of scrolling and repainting the full list.
#include "tests/support/NullActionCreator.h"
#include "tests/views/support/MainWindowRowsSupport.h"
#include "common/LocalizationUtil.h"
#include "graphs/ChromaGraph.h"
#include "graphs/TrendGraph.h"

#include "bench/FullList.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHeaderView>
#include <QScrollBar>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int FullList = 40000;
constexpr int Batch = 100;


struct Window {
    Window()
    {
        LoadLocalizationResource(qApp, App::English);
        view = std::make_shared<MainWindowView>(nullptr, nullptr);
        controller = std::make_shared<MainWindowViewController>(view, nullptr, std::make_shared<NullActionCreator>(),
                                                                nullptr);
        controller->SetUiState(MainWindowViewController::StateReady);
        controller->receive_UpdateListHeaders(MainWindowTest::AllColumns());
        view->resize(1600, 900);
        view->show();
        QApplication::processEvents();
    }
    CustomQTableWidget* Table() const { return view->ui->m_tblMeasList; }
    // `count` new results (each its own, as measured), oldest first.
    App::MainWindowUIData NextBatch(int count)
    {
        App::MainWindowUIData data;
        for (int i = 0; i < count; ++i)
            data.results.push_back(MainWindowTest::MeasuredResult(static_cast<double>(made++ % 1000)));
        data.spectrumGraphData.values.assign(401, 0.01);
        data.spectrumGraphData.startWavelength = 380.0;
        data.spectrumGraphData.endWavelength = 780.0;
        data.spectrumGraphData.wavelengthStep = 1.0;
        data.spectrumGraphData.axisMax = 0.02;
        data.spectrumGraphData.axisSpan = 0.02;
        return data;
    }
    void Fill(int rows)
    {
        while (Table()->rowCount() < rows) {
            App::MainWindowUIData data = NextBatch(std::min(1000, rows - Table()->rowCount()));
            all.insert(all.end(), data.results.begin(), data.results.end());
            controller->receive_MeasurementDataUpdated(std::move(data));
        }
        QApplication::processEvents();
    }
    void Empty()
    {
        Table()->setRowCount(0);
        view->ui->m_chromaGraph->RemoveFirstPoints(FullList);
        view->ui->m_trendGraph->RemoveFirstValues(FullList);
    }

    std::shared_ptr<MainWindowView> view;
    std::shared_ptr<MainWindowViewController> controller;
    MainWindowViewController::ResultList all;
    int made = 0;
};

// Kept to the end of the process: the window must not outlive the application at exit.
Window& SharedWindow()
{
    static Window* window = new Window;
    return *window;
}

// A batch of 100 into a list of `range(0)` rows (kept there untimed), optionally with the events
// and repaint that follow it.
template <bool Repaint> void BM_AppendBatch(benchmark::State& state)
{
    Window& w = SharedWindow();
    const int start = static_cast<int>(state.range(0));
    w.Empty();
    w.Fill(start);
    for (auto _ : state) {
        state.PauseTiming();
        if (start < FullList) {
            w.Empty();
            w.Fill(start);
        }
        App::MainWindowUIData data = w.NextBatch(Batch);
        state.ResumeTiming();
        w.controller->receive_MeasurementDataUpdated(std::move(data));
        if (Repaint) {
            w.Table()->scrollToBottom();
            QApplication::processEvents();
        }
    }
    state.counters["rows"] = w.Table()->rowCount();
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * Batch);
}

BENCHMARK_TEMPLATE(BM_AppendBatch, false)->Name("MainWindowList/AppendBatch100")->Arg(0)->Arg(FullList)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);
BENCHMARK_TEMPLATE(BM_AppendBatch, true)->Name("MainWindowList/AppendBatch100_withRepaint")->Arg(0)->Arg(FullList)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(20);

// The same batch, with its repaint or without, into an empty list and at the 40,000-row limit, in
// one run: the batch at the limit per batch into an empty list.
template <bool Repaint> void BM_AppendBatchRatio(benchmark::State& state)
{
    constexpr int Batches = 20;
    Window& w = SharedWindow();
    const auto timeBatch = [&] {
        App::MainWindowUIData data = w.NextBatch(Batch);
        QElapsedTimer timer;
        timer.start();
        w.controller->receive_MeasurementDataUpdated(std::move(data));
        if (Repaint) {
            w.Table()->scrollToBottom();
            QApplication::processEvents();
        }
        return static_cast<double>(timer.nsecsElapsed()) / 1e6;
    };
    double empty = 0;
    double limit = 0;
    for (auto _ : state) {
        empty = 0;
        limit = 0;
        for (int i = 0; i < Batches; ++i) {
            w.Empty();
            QApplication::processEvents();
            empty += timeBatch();
        }
        w.Fill(FullList);
        for (int i = 0; i < Batches; ++i)
            limit += timeBatch();
    }
    state.counters["empty_ms"] = empty / Batches;
    state.counters["limit_ms"] = limit / Batches;
    state.counters["limit_per_empty"] = empty > 0 ? limit / empty : 0;
}

BENCHMARK_TEMPLATE(BM_AppendBatchRatio, false)->Name("MainWindowList/AppendBatch100_limitPerEmpty")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK_TEMPLATE(BM_AppendBatchRatio, true)->Name("MainWindowList/AppendBatch100_withRepaint_limitPerEmpty")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The growth of the resident set from an empty window to the full list (rows, points, trend
// values and the results they hold), per cell of 40,000 x 443, and the whole process.
void BM_FullListMemory(benchmark::State& state)
{
    long before = 0;
    long after = 0;
    for (auto _ : state) {
        state.PauseTiming();
        {
            Window fresh;
            QApplication::processEvents();
            before = FullList::StatusKb("VmRSS");
            state.ResumeTiming();
            fresh.Fill(FullList);
            state.PauseTiming();
            after = FullList::StatusKb("VmRSS");
        }
        QApplication::processEvents();
        state.ResumeTiming();
    }
    const double cells = static_cast<double>(FullList) * 443.0;
    state.counters["listMB"] = static_cast<double>(after - before) * 1024.0 / 1e6;
    state.counters["bytesPerCell"] = static_cast<double>(after - before) * 1024.0 / cells;
    state.counters["processMB"] = static_cast<double>(after) * 1024.0 / 1e6;
}

BENCHMARK(BM_FullListMemory)->Name("MainWindowList/FullListMemory_40000x443")->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(1);

// The number format switched between fixed point and exponent on the full list, with the repaint
// of the visible cells.
void BM_Reformat(benchmark::State& state)
{
    Window& w = SharedWindow();
    w.Fill(FullList);
    bool exponent = false;
    for (auto _ : state) {
        state.PauseTiming();
        MainWindowViewController::ResultList list = w.all;
        list.resize(static_cast<std::size_t>(w.Table()->rowCount()));
        exponent = !exponent;
        state.ResumeTiming();
        w.controller->receive_UpdateListDataAndDateFormat(
            std::move(list), exponent ? App::DisplayNumberFormat::Exponent : App::DisplayNumberFormat::FixedPoint,
            static_cast<App::DateFormat>(exponent ? 1 : 0));
        QApplication::processEvents();
    }
    state.counters["rows"] = w.Table()->rowCount();
}

BENCHMARK(BM_Reformat)->Name("MainWindowList/Reformat_40000rows")->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(10);

// The Lv column re-written in the other unit on the full list, with the repaint.
void BM_LvRewrite(benchmark::State& state)
{
    Window& w = SharedWindow();
    w.Fill(FullList);
    bool other = false;
    for (auto _ : state) {
        state.PauseTiming();
        MainWindowViewController::ResultList list = w.all;
        list.resize(static_cast<std::size_t>(w.Table()->rowCount()));
        other = !other;
        MainWindowTestAccess::SetLuminanceUnitFlag(*w.controller, !other);
        state.ResumeTiming();
        w.controller->receive_UpdatedListLvValues(std::move(list));
        QApplication::processEvents();
    }
    state.counters["rows"] = w.Table()->rowCount();
}

BENCHMARK(BM_LvRewrite)->Name("MainWindowList/LvRewrite_40000rows")->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(10);

// One frame: the full list scrolled by a page (down, or right across the columns) and repainted.
template <bool Horizontal> void BM_ScrollFrame(benchmark::State& state)
{
    Window& w = SharedWindow();
    w.Fill(FullList);
    QScrollBar* bar = Horizontal ? w.Table()->horizontalScrollBar() : w.Table()->verticalScrollBar();
    bar->setValue(0);
    for (auto _ : state) {
        const int next = bar->value() + bar->pageStep();
        bar->setValue(next > bar->maximum() ? 0 : next);
        w.Table()->viewport()->repaint();
        if (Horizontal)
            w.Table()->horizontalHeader()->viewport()->repaint();
        else
            w.Table()->verticalHeader()->viewport()->repaint();
    }
    state.counters["rows"] = w.Table()->rowCount();
}

BENCHMARK_TEMPLATE(BM_ScrollFrame, false)->Name("MainWindowList/ScrollFrame_vertical")->Unit(benchmark::kMillisecond)
    ->UseRealTime()->Iterations(200);
BENCHMARK_TEMPLATE(BM_ScrollFrame, true)->Name("MainWindowList/ScrollFrame_horizontal")
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(200);

} // namespace
