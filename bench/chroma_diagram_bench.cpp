// The chromaticity diagram's background image, x,y and u',v', at the sizes and ratios the graph uses,
// and the wavelength texts a view of the graph places and draws at each repaint.
#include "graphs/ChromaDiagram.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QLocale>
#include <QPainter>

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

// The texts of one repaint: the whole unzoomed diagram in view (size 400, every text placed, some
// moved inward), or a 420-pixel view of the 500 % diagram (size 2000) along the locus from 550 nm.
void BM_DrawWavelengthTexts(benchmark::State& state)
{
    const int size = static_cast<int>(state.range(0));
    const bool uv = state.range(1) != 0;
    const Chroma::DiagramMapping m = Chroma::MappingForSide(size, uv, 1.0);
    const QRect plot(QPoint(m.left + 2, m.top + 2), QPoint(m.right - 3, m.bottom - 3));
    const QRect view = size <= 400 ? plot : QRect(700, 280, 420, 420);
    QImage image(1, 1, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.translate(-view.topLeft());
    for (auto _ : state) {
        std::vector<QRect> labels =
            Chroma::DrawWavelengthTexts(painter, 0, size, uv, Qt::white, QStringLiteral("DejaVu Sans"), view);
        benchmark::DoNotOptimize(labels);
    }
}

BENCHMARK(BM_DrawWavelengthTexts)
    ->Name("Chroma/DrawWavelengthTexts")
    ->ArgNames({"size", "uv"})
    ->ArgsProduct({{400, 2000}, {0, 1}})
    ->Unit(benchmark::kMicrosecond)
    ->UseRealTime();

} // namespace
