/*
 * Turns value ranges into axis limits that fall on round numbers and prepares a measurement's
 * spectrum for plotting. The tick step comes from a table keyed on the largest value, and the
 * range is then widened outward to multiples of that step. The functions share no state; the two
 * rounding functions rewrite the caller's min and max in place.
 */
#include "graphs/GraphPainter.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <utility>

namespace GraphPainter {

namespace {

// Converts to int by truncation, saturating instead of overflowing.
int TruncateToInt(double value)
{
    // The negated comparison is also true for NaN, which therefore ends up as INT_MIN instead of
    // reaching the cast, where it would be undefined behaviour.
    if (!(value > static_cast<double>(INT_MIN)))
        return INT_MIN;
    if (!(value < static_cast<double>(INT_MAX)))
        return INT_MAX;
    return static_cast<int>(value);
}

// Spectral values outside the displayable range of a spectrum value (the largest finite float
// bounds it), negative values and non-numbers are drawn as 0.
double SpectrumDisplayValue(double value)
{
    return std::isfinite(value) && value >= 0.0 && value <= static_cast<double>(FLT_MAX) ? value : 0.0;
}

constexpr double SpectrumAxisScale = 100000.0;

} // namespace

// Limits are exclusive: 399 gives 100, 400 gives 200. Anything below 4, negatives included, gives
// 1, so callers can divide by the step.
int CalcTickStep(int a)
{
    // {exclusive upper limit, step}
    static constexpr std::array<std::pair<int, int>, 14> steps{{
        {4, 1},
        {8, 2},
        {40, 10},
        {80, 20},
        {400, 100},
        {800, 200},
        {4000, 1000},
        {8000, 2000},
        {40000, 10000},
        {80000, 20000},
        {400000, 100000},
        {800000, 200000},
        {4000000, 1000000},
        {8000000, 2000000},
    }};
    for (const auto& [limit, step] : steps) {
        if (a < limit)
            return step;
    }
    return 10000000;
}

void RoundRangeToTickStep(double& min, double& max)
{
    // The step depends on max alone: 130 .. 390 gets step 100 and becomes 100 .. 400.
    const double step = CalcTickStep(TruncateToInt(max));
    min = std::trunc(std::floor(min / step) * step);
    max = std::trunc(std::ceil(max / step) * step);
}

void RoundRangeToPrecision(double& min, double& max, int k)
{
    // With k = 100, 0.123 .. 0.127 becomes 0.12 .. 0.13.
    min = std::floor(k * min) / k;
    max = std::ceil(k * max) / k;
}

App::SpectrumGraphData MakeSpectrumGraphData(const App::MeasurementResult& result)
{
    App::SpectrumGraphData data;
    data.values.reserve(result.spectrum.size());
    for (double value : result.spectrum)
        data.values.push_back(SpectrumDisplayValue(value));
    data.startWavelength = result.startWavelength;
    data.endWavelength = result.endWavelength;
    data.wavelengthStep = result.wavelengthStep;
    data.peakWavelength = result.peakWavelength;

    double max = 0.0;
    double min = 0.0;
    if (!data.values.empty()) {
        const auto [lowest, highest] = std::minmax_element(data.values.begin(), data.values.end());
        min = *lowest;
        max = *highest;
    }
    // Scaling lets the integer step table serve small fractions: 0.0123 becomes 1230, gets step
    // 1000, rounds up to 2000 and returns as 0.02.
    const double scaledMax = max * SpectrumAxisScale;
    const double scaledMin = min * SpectrumAxisScale;
    const double step = CalcTickStep(TruncateToInt(scaledMax));
    data.axisMax = std::round(std::ceil(scaledMax / step) * step) / SpectrumAxisScale;
    data.axisMin = std::round(std::floor(scaledMin / step) * step) / SpectrumAxisScale;
    data.axisSpan = data.axisMax - data.axisMin;
    return data;
}

} // namespace GraphPainter
