// Colour values of one measured spectrum.

#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "chromalyx/Chromalyx.h"

namespace {

// A warm white with a little structure, 380 .. 780 nm.
std::vector<double> MeasuredSpectrum()
{
    std::vector<double> s(CHROMALYX_SPECTRUM_POINTS);
    for (int i = 0; i < CHROMALYX_SPECTRUM_POINTS; ++i) {
        const double lambda = (380 + i) * 1e-9;
        const double planck = std::pow(lambda, -5.0) / std::expm1(1.4388e-2 / (lambda * 3200));
        s[static_cast<size_t>(i)] = 1e-14 * planck * (1 + 0.05 * std::sin(i * 0.1));
    }
    return s;
}

// GetAll on an object that holds the spectrum.
void BM_ChromalyxGetAll(benchmark::State& state)
{
    const std::vector<double> spectrum = MeasuredSpectrum();
    Chromalyx c;
    c.SetColorMatchingObservationField(static_cast<tagColorMatchingObservationField>(state.range(0)));
    c.SetWhitePointType(WHITE_POINT_D65_2DEG);
    c.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE);
    tagVQMultipleOutputData out;
    for (auto _ : state) {
        benchmark::DoNotOptimize(c.GetAll(&out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ChromalyxGetAll)->Arg(CMF_CIE1931_2DEG)->Arg(CMF_CIE1964_10DEG)->Arg(CMF_CIE170_2_2DEG);

// One whole calculation as the program makes it: a fresh object, the settings, the data, GetAll.
void BM_ChromalyxCalculation(benchmark::State& state)
{
    const std::vector<double> spectrum = MeasuredSpectrum();
    tagVQMultipleOutputData out;
    for (auto _ : state) {
        Chromalyx c;
        c.SetColorMatchingObservationField(CMF_CIE1931_2DEG);
        c.SetWhitePointType(WHITE_POINT_D65_2DEG);
        c.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE);
        benchmark::DoNotOptimize(c.GetAll(&out));
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_ChromalyxCalculation);

}  // namespace
