// One line-graph picture at the main window's size: the trend frame with titles and legend, then
// a 401-point series drawn with antialiasing on it.
#include "graphs/GraphConstants.h"
#include "graphs/GraphPainter.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cmath>
#include <memory>
#include <vector>

namespace {

// Text drawing needs a GUI application; the benchmarks share one, off screen.
void EnsureGuiApplication()
{
    static std::unique_ptr<QGuiApplication> application;
    // Any application object that already exists is kept, since Qt allows one per process; later
    // calls return here too.
    if (QCoreApplication::instance() != nullptr)
        return;
    // The platform plugin is chosen while QGuiApplication is constructed, so the variable must be
    // set before that; a value from the environment wins.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they are static to outlive this call.
    static int argc = 1;
    static char name[] = "lumivo_bench";
    static char* argv[] = {name, nullptr};
    application = std::make_unique<QGuiApplication>(argc, argv);
}

GraphPainter::TrendFrame MainWindowFrame()
{
    GraphPainter::TrendFrame frame;
    frame.width = 1000;
    frame.height = 400;
    frame.count = 40;
    frame.withNumbers = true;
    // The 1000 and 400 repeat width and height above and must change with them; the last two
    // arguments come to 877 and 368 - PlotBottomReserve.
    frame.area = PlotArea(105, 30, 1000 - 123, 400 - 32 - GraphConstants::PlotBottomReserve);
    frame.background = GraphConstants::DefaultGraphBackground;
    frame.plotAreaColor = GraphConstants::DarkPlotAreaColor;
    frame.withTitlesAndLegend = true;
    return frame;
}

void BM_TrendFrame(benchmark::State& state)
{
    EnsureGuiApplication();
    const GraphPainter::TrendFrame frame = MainWindowFrame();
    for (auto _ : state)
        benchmark::DoNotOptimize(GraphPainter::DrawTrendFrame(frame));
}
BENCHMARK(BM_TrendFrame)->Unit(benchmark::kMillisecond);

void BM_FrameAndSpectrumSeries(benchmark::State& state)
{
    EnsureGuiApplication();
    const GraphPainter::TrendFrame frame = MainWindowFrame();
    std::vector<double> values(401);
    // The sine keeps values within 0 to 1, the range given to DrawSeries; i runs to 400, so the
    // angle reaches 10 radians, about 1.6 waves.
    for (size_t i = 0; i < values.size(); ++i)
        values[i] = 0.5 + 0.5 * std::sin(static_cast<double>(i) / 40.0);
    const QPen pen = GraphConstants::MakeSeriesPen(Qt::white);
    for (auto _ : state) {
        // A fresh frame each pass keeps series from piling up, so the time includes what
        // BM_TrendFrame measures.
        QPixmap picture = GraphPainter::DrawTrendFrame(frame);
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::Antialiasing, true);
        GraphPainter::DrawSeries(painter, pen, frame.area, values, 0.0, 1.0);
        // Ends painting on the pixmap before it is handed on as the result.
        painter.end();
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_FrameAndSpectrumSeries)->Unit(benchmark::kMillisecond);

} // namespace
