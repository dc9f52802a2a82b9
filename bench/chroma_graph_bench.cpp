// The chromaticity graph with many markers: adding them, a batch of a fast series with its repaint,
// one zoom step (the preview placement), an export at 500 %, and the caches' memory after zooming
// through every magnification.
// Run the export with QT_SCALE_FACTOR=2 for its figure at device pixel ratio 2.
#include "app/records/ChromaRecords.h"
#include "graphs/ChromaGraph.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCoreApplication>
#include <QWheelEvent>

#include <cmath>

namespace {

App::ChromaPointData Sample(int i)
{
    App::ChromaPointData d;
    d.x = 0.2 + 0.4 * std::fmod(i * 0.618, 1.0);
    d.y = 0.2 + 0.4 * std::fmod(i * 0.382, 1.0);
    d.uPrime = 0.1 + 0.4 * std::fmod(i * 0.618, 1.0);
    d.vPrime = 0.2 + 0.4 * std::fmod(i * 0.382, 1.0);
    d.aStar = -90 + 180 * std::fmod(i * 0.618, 1.0);
    d.bStar = -90 + 180 * std::fmod(i * 0.382, 1.0);
    return d;
}

void Wheel(App::ChromaGraph& graph, int delta)
{
    QWidget* viewport = graph.View()->viewport();
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(viewport, &event);
}

void Settle(App::ChromaGraph& graph)
{
    graph.WaitForRender();
    QCoreApplication::processEvents();
}

void Prepare(App::ChromaGraph& graph, int points)
{
    graph.resize(400, 400);
    graph.View()->setAttribute(Qt::WA_UnderMouse);
    graph.View()->SetMinIntervalMs(0);
    for (int i = 0; i < points; ++i)
        graph.AddPoint(Sample(i), nullptr);
    Settle(graph);
}

void BM_AddPoints(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto graph = std::make_unique<App::ChromaGraph>();
        state.ResumeTiming();
        for (int i = 0; i < count; ++i)
            graph->AddPoint(Sample(i), nullptr);
        state.PauseTiming();
        graph.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddPoints)->Name("ChromaGraph/AddPoints")->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

// One batch of a fast interval series as the main window takes it: 100 points added, the newest
// highlighted, as many of the oldest removed when the graph already holds its count (a full list),
// and the shown graph repainted. With no points held, the batch is taken away again untimed.
void BM_AddBatchWithRepaint(benchmark::State& state)
{
    constexpr int Batch = 100;
    const int held = static_cast<int>(state.range(0));
    App::ChromaGraph graph;
    Prepare(graph, held);
    graph.HighlightLastPoint();
    graph.show();
    QApplication::processEvents();
    int next = held;
    for (auto _ : state) {
        if (held > 0)
            graph.RemoveFirstPoints(Batch);
        for (int i = 0; i < Batch; ++i)
            graph.AddPoint(Sample(next++), nullptr);
        graph.HighlightLastPoint();
        QApplication::processEvents();
        graph.View()->viewport()->repaint();
        if (held == 0) {
            state.PauseTiming();
            graph.RemoveFirstPoints(Batch);
            QApplication::processEvents();
            state.ResumeTiming();
        }
    }
}
BENCHMARK(BM_AddBatchWithRepaint)
    ->Name("ChromaGraph/AddBatch100_withRepaint")
    ->ArgName("held")
    ->Arg(0)
    ->Arg(10000)
    ->Arg(40000)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One wheel step with the markers moved onto the preview; the sharp render runs afterwards on the
// pool and is awaited outside the timing.
void BM_ZoomStep(benchmark::State& state)
{
    App::ChromaGraph graph;
    Prepare(graph, static_cast<int>(state.range(0)));
    graph.SetColorSpace(static_cast<int>(state.range(1)));
    Settle(graph);
    int delta = 120;
    for (auto _ : state) {
        Wheel(graph, delta);
        state.PauseTiming();
        Settle(graph);
        delta = -delta;
        state.ResumeTiming();
    }
}
BENCHMARK(BM_ZoomStep)
    ->Name("ChromaGraph/ZoomStep")
    ->ArgNames({"points", "kind"})
    ->Args({10000, 0})
    ->Args({10000, 2})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_Export500(benchmark::State& state)
{
    App::ChromaGraph graph;
    Prepare(graph, 1000);
    while (graph.Magnification() < 500) {
        Wheel(graph, 120);
        Settle(graph);
    }
    const QColor colour = state.range(0) != 0 ? QColor(Qt::white) : QColor(Qt::black);
    for (auto _ : state) {
        QImage image = graph.RenderToPixmap(colour);
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_Export500)->Name("ChromaGraph/Export500")->ArgName("white")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// Zooms through all ten magnifications on the x,y and u',v' diagrams and the a*b* chart; the
// counter is the caches' image memory.
void BM_CacheMemory(benchmark::State& state)
{
    qint64 bytes = 0;
    for (auto _ : state) {
        App::ChromaGraph graph;
        Prepare(graph, 20);
        for (const int kind : {0, 1, 2}) {
            graph.SetColorSpace(kind);
            Settle(graph);
            for (int step = 0; step < 9; ++step) {
                Wheel(graph, 120);
                Settle(graph);
            }
            for (int step = 0; step < 9; ++step) {
                Wheel(graph, -120);
                Settle(graph);
            }
        }
        bytes = graph.CacheBytes();
    }
    state.counters["cacheMiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
}
BENCHMARK(BM_CacheMemory)->Name("ChromaGraph/CacheMemory")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

} // namespace
