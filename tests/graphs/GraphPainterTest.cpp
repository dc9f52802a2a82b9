// Axis scaling of the line graphs and the spectrum graph's data.

#include "graphs/GraphPainter.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>
#include <vector>

namespace {

// The step changes at 4 and 8 times each power of ten, so the pairs of rows test the last value
// below a boundary and the first one on it: 39 still gives 10, 40 gives 20, 80 gives 100. Zero and
// negative input give 1. From 8000000 on, the step stays at 10000000 up to the largest int.
TEST(CalcTickStep, StepAtEachBoundary)
{
    const struct
    {
        int a;
        int step;
    } cases[] = {
        {-5, 1},
        {0, 1},
        {3, 1},
        {4, 2},
        {7, 2},
        {8, 10},
        {39, 10},
        {40, 20},
        {79, 20},
        {80, 100},
        {399, 100},
        {400, 200},
        {799, 200},
        {800, 1000},
        {3999, 1000},
        {4000, 2000},
        {7999, 2000},
        {8000, 10000},
        {39999, 10000},
        {40000, 20000},
        {79999, 20000},
        {80000, 100000},
        {399999, 100000},
        {400000, 200000},
        {799999, 200000},
        {800000, 1000000},
        {3999999, 1000000},
        {4000000, 2000000},
        {7999999, 2000000},
        {8000000, 10000000},
        {2147483647, 10000000},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_EQ(GraphPainter::CalcTickStep(c.a), c.step);
    }
}

// The expected ranges follow the step of the larger bound, not of the span. For 2650 .. 6504,
// CalcTickStep(6504) is 2000, which gives 2000 .. 8000; the span of 3854 would give step 1000 and
// end at 7000.
TEST(RoundRanges, OutwardToTickStepAndToPrecision)
{
    const struct
    {
        double min, max;
        double expectedMin, expectedMax;
    } tickCases[] = {
        {12.0, 87.0, 0.0, 100.0},                               // step 100
        {-1.0, -1.0, -1.0, -1.0},                               // an empty series
        {2650.0, 6504.0, 2000.0, 8000.0}, {0.5, 3.5, 0.0, 4.0}, // step 1
        {-35.0, 35.0, -40.0, 40.0},                             // step 10
        {0.0, 1e300, 0.0, 1e300},                               // no overflow for values beyond int
    };
    for (const auto& c : tickCases) {
        SCOPED_TRACE(c.max);
        // The rounding functions change their arguments in place, so each row is copied first.
        double min = c.min;
        double max = c.max;
        GraphPainter::RoundRangeToTickStep(min, max);
        EXPECT_EQ(min, c.expectedMin);
        EXPECT_DOUBLE_EQ(max, c.expectedMax);
    }

    double min = 0.31;
    double max = 0.35;
    // The last argument is the number of steps per unit: 0.31 * 10 = 3.1 goes down to 3 and 0.35 *
    // 10 = 3.5 goes up to 4, which gives 0.3 and 0.4.
    GraphPainter::RoundRangeToPrecision(min, max, 10);
    EXPECT_DOUBLE_EQ(min, 0.3);
    EXPECT_DOUBLE_EQ(max, 0.4);
}

App::MeasurementResult ResultWithSpectrum(std::vector<double> spectrum)
{
    App::MeasurementResult result;
    result.spectrum = std::move(spectrum);
    result.startWavelength = 380.0;
    // The end follows from the number of values at 1 nm each: 401 values end at 780. The size
    // becomes a double before the subtraction, so an empty spectrum cannot wrap around.
    result.endWavelength = 380.0 + double(result.spectrum.size()) - 1.0;
    result.wavelengthStep = 1.0;
    result.peakWavelength = 555.0;
    return result;
}

TEST(SpectrumGraphData, AxisEndsAtATickAboveTheLargestValue)
{
    std::vector<double> spectrum(401, 0.001);
    // Index 175 is 380 + 175 = 555 nm, the peak wavelength that the helper sets.
    spectrum[175] = 0.0123;
    const App::SpectrumGraphData data = GraphPainter::MakeSpectrumGraphData(ResultWithSpectrum(spectrum));
    EXPECT_EQ(data.values.size(), 401u);
    EXPECT_DOUBLE_EQ(data.axisMax, 0.02); // 1230 scaled -> step 1000 -> 2000
    EXPECT_GT(data.axisMax, 0.0123);
    EXPECT_DOUBLE_EQ(data.axisMin, 0.0);
    EXPECT_DOUBLE_EQ(data.axisSpan, 0.02);
    EXPECT_EQ(data.startWavelength, 380.0);
    EXPECT_EQ(data.endWavelength, 780.0);
    EXPECT_EQ(data.wavelengthStep, 1.0);
    EXPECT_EQ(data.peakWavelength, 555.0);
}

// The limit is the float range: 1e39 is a finite double but too large for a float, so it becomes
// 0, while FLT_MAX itself is kept. Negative values also become 0.
TEST(SpectrumGraphData, ValuesThatCannotBeDrawnBecomeZero)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const App::SpectrumGraphData data = GraphPainter::MakeSpectrumGraphData(
        ResultWithSpectrum({0.5, -0.25, nan, inf, -inf, 1e39, double(FLT_MAX), 2.0}));
    // Comparing whole vectors works only because no NaN is left, as NaN is unequal even to itself.
    EXPECT_EQ(data.values, (std::vector<double>{0.5, 0.0, 0.0, 0.0, 0.0, 0.0, double(FLT_MAX), 2.0}));
    EXPECT_TRUE(std::isfinite(data.axisMax));
    EXPECT_GE(data.axisMax, double(FLT_MAX));
    EXPECT_EQ(data.axisMin, 0.0);
}

TEST(SpectrumGraphData, EmptySpectrumGivesAZeroAxis)
{
    App::MeasurementResult result;
    const App::SpectrumGraphData data = GraphPainter::MakeSpectrumGraphData(result);
    EXPECT_TRUE(data.values.empty());
    EXPECT_EQ(data.axisMin, 0.0);
    EXPECT_EQ(data.axisMax, 0.0);
    EXPECT_EQ(data.axisSpan, 0.0);
}

// Values are scaled by 100000 before the step is chosen, so that small spectra get a usable
// integer step: 0.5 becomes 50000, step 20000 rounds it up to 60000, and the axis ends at 0.6.
TEST(SpectrumGraphData, AxisRoundsOutwardForSeveralMaxima)
{
    const struct
    {
        double max;
        double axisMax;
    } cases[] = {
        {0.000025, 0.00003}, // 2.5 scaled, step 1
        {0.000055, 0.00006}, // 5.5 scaled, step 2
        {0.5, 0.6},          // 50000 scaled, step 20000
        {1.0, 1.0},          // 100000 scaled, step 100000: already on a tick
        {12.0, 20.0},        // 1.2e6 scaled, step 1e6
        {1000.0, 1000.0},    // 1e8 scaled, step 1e7
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.max);
        const App::SpectrumGraphData data =
            GraphPainter::MakeSpectrumGraphData(ResultWithSpectrum({0.0, c.max}));
        // Scaling up and back can leave a rounding error, hence the tolerance. The next check has
        // none: an axis even slightly below the maximum would cut off the curve.
        EXPECT_NEAR(data.axisMax, c.axisMax, 1e-12);
        EXPECT_GE(data.axisMax, c.max);
    }
}

} // namespace
