// The spectrum and trend graphs at the main window's size (1000 x 300): a full redraw, and the
// trend graph's list update at the list limit. The ratio counter is the screen's device pixel
// ratio; run with QT_SCALE_FACTOR=2 for ratio 2.
#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "graphs/GraphPainter.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TrendGraph.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <cmath>

namespace {

// The axis texts come from the English UI texts.
void EnsureEnglishTexts()
{
    // A function-local static runs the load once per process, however often the benchmark library
    // calls the benchmark functions, and later calls only pass the initialised flag.
    static const bool loaded = LoadLocalizationResource(QCoreApplication::instance(), App::English);
    (void)loaded;
}

// The values follow a sine of the index with a period of about 314 measurements (2π x 50), so a
// long list swings up and down within fixed bounds. For i = 0 the wave is 0 and the first value is
// 95; it never leaves 90 to 100.
App::MeasurementResult TrendMeasurement(int i)
{
    App::MeasurementResult result;
    const double wave = std::sin(i / 50.0);
    const double values[16] = {95 + 5 * wave, 100 + 5 * wave, 75 + 5 * wave, 50 + 10 * wave, 14.6 + 3 * wave,
                               0.45 + 0.01 * wave, 0.41 - 0.01 * wave, 0.25, 0.52, 2900 + 50 * wave, 0.01 * wave,
                               585, 90, 95, 20 * wave, 30 * wave};
    for (int k = 0; k < 16; ++k)
        result.colorValues[static_cast<std::size_t>(k)] = {values[k], true};
    return result;
}

void FillTrend(App::TrendGraph& graph, int count)
{
    for (int i = 0; i < count; ++i)
        graph.AddValue(TrendMeasurement(i));
    // Called once after the whole fill, not once per added value.
    graph.RefreshRanges();
}

void BM_TrendRedraw(benchmark::State& state)
{
    EnsureEnglishTexts();
    App::TrendGraph graph(nullptr);
    graph.resize(1000, 300);
    graph.show();
    // The fill comes before the timed loop, so only Redraw is measured. The count is the
    // benchmark's argument, 10000 or 40000.
    FillTrend(graph, static_cast<int>(state.range(0)));
    for (auto _ : state)
        graph.Redraw();
    state.counters["ratio"] = FormatUtil::GetDevicePixelRatio();
}
BENCHMARK(BM_TrendRedraw)->Arg(10000)->Arg(40000)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_TrendAddAndRemoveFirst(benchmark::State& state)
{
    EnsureEnglishTexts();
    App::TrendGraph graph(nullptr);
    graph.resize(1000, 300);
    graph.show();
    FillTrend(graph, static_cast<int>(state.range(0)));
    int i = 0;
    for (auto _ : state) {
        // One value in and the oldest out leaves the count at 40,000 after each pass, so every
        // iteration meets a list of the same length. Making the measurement is part of the
        // measured time.
        graph.AddValue(TrendMeasurement(++i));
        graph.RemoveValueAt(0);
    }
}
BENCHMARK(BM_TrendAddAndRemoveFirst)->Arg(40000)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_SpectrumRedraw(benchmark::State& state)
{
    EnsureEnglishTexts();
    App::SpectrumGraph graph(nullptr);
    graph.resize(1000, 300);
    graph.show();
    App::MeasurementResult result;
    result.startWavelength = 380;
    result.endWavelength = 780;
    result.wavelengthStep = 1;
    result.peakWavelength = 600;
    // Both ends are included, which gives 401 points to match the start, end and step set above.
    // The bell is highest at 600 nm (0.01), the peak wavelength given above, and falls to about
    // 0.0037 at 540 and 660 nm.
    for (int nm = 380; nm <= 780; ++nm)
        result.spectrum.push_back(0.01 * std::exp(-std::pow((nm - 600) / 60.0, 2)));
    graph.SetSpectrum(GraphPainter::MakeSpectrumGraphData(result));
    for (auto _ : state)
        graph.Redraw();
    state.counters["ratio"] = FormatUtil::GetDevicePixelRatio();
}
BENCHMARK(BM_SpectrumRedraw)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
