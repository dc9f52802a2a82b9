// The chromaticity diagram's background image, x,y and u',v', at the sizes and ratios the graph uses.
#include "graphs/ChromaDiagram.h"

#include <benchmark/benchmark.h>

#include <QLocale>

namespace {

void BM_RenderDiagramPixmap(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const double ratio = static_cast<double>(state.range(1));
    const bool uv = state.range(2) != 0;
    for (auto _ : state) {
        QPixmap pixmap = Chroma::RenderDiagramPixmap(0, Qt::black, size, ratio, QStringLiteral("DejaVu Sans"),
                                                     QLocale::c(), true, true, uv);
        benchmark::DoNotOptimize(pixmap);
    }
}

BENCHMARK(BM_RenderDiagramPixmap)
    ->Name("Chroma/RenderDiagramPixmap")
    ->ArgNames({"size", "ratio", "uv"})
    ->ArgsProduct({{400, 2000}, {1, 2}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
