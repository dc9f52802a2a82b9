// The whole program in this process against a simulated VQ-7700 that answers at once, with the
// real main window and progress window (offscreen): a series of 3,000 measurements with no
// interval, while a click is posted on a list tab every 100 ms. The window keeps up: a click never
// stands behind more than a few queued calls (one per window and frame, not one per result), the
// list takes the results in batches that stay small, and the progress window counts every
// measurement.
#include "FastSeriesRoad.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr int SeriesLength = 3000;

TEST(FastIntervalSeriesEndToEnd, TheWindowKeepsUpWithASeriesAtTheInstrumentsFastestRate)
{
    fast_series::SeriesFigures seen;
    std::string error;
    // FAST_SERIES_LOG=1 keeps the run's debug log in the per-user folder, for a run that fails.
    const bool debugLog = qEnvironmentVariableIsSet("FAST_SERIES_LOG");
    ASSERT_TRUE(fast_series::RunFastSeries(QStringLiteral("e2e_fast_series_tests"), SeriesLength, debugLog, seen, error))
        << error;
    EXPECT_EQ(seen.rows, SeriesLength);
    EXPECT_EQ(seen.finalProgressCount, SeriesLength);
    // A click is answered while the series runs, and it waits only for the calls queued ahead of
    // it, which the windows keep to a few whatever the rate of results (under 20 on a quiet
    // machine; a window that takes a posted call for each result had 1,100 and more). The bounds
    // leave room for a machine whose every core is busy, where a frame can take far longer.
    EXPECT_GE(seen.tabMs.size(), 1u);
    EXPECT_LE(seen.queueAheadMax, 200) << "tab clicks answered: " << seen.tabMs.size();
    // Each batch holds what came during one frame of the window (or what the delivery's size rule
    // gathers, 100 at most for a list of this size): batches that grow would mean it falls behind
    // (under 300 on a quiet machine; 1,400 and more when the window fell behind).
    EXPECT_LE(seen.batchMax, 1000) << "largest lag: " << seen.lagRowsMax << " rows";
}

} // namespace
