// Colour calculations on several threads at once: the process-wide user table and the
// dominant-wavelength hue table.

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "chromalyx/Chromalyx.h"
#include "chromalyx/Colorimetry.h"
#include "support/BoundedWait.h"

namespace {

using namespace chromalyx;

// Runs colour calculations on several threads at once and looks for results that mix data
// belonging to different calls. The first test compares each threaded result with one worked out
// beforehand on the test thread; the second lets one thread swap the user table while two others
// integrate over it. The worker threads only count bad results in atomics. The test thread joins
// them all before it reads a count.
constexpr int kRounds = 2000;

TEST(ChromalyxThreads, DominantWavelengthsAgainstDifferentWhitePointsDoNotMix)
{
    struct Case {
        double x, y, xw, yw;
    };
    // Each thread keeps to one white point; a hue table built for the other one gives other numbers.
    const Case cases[] = {{0.45, 0.45, 1.0 / 3, 1.0 / 3}, {0.64, 0.33, 0.3127, 0.3290}};
    DominantWavelength expected[2];
    for (int i = 0; i < 2; ++i)
        ASSERT_TRUE(ColorimetryUtil::CalcDominantWavelength(cases[i].x, cases[i].y, cases[i].xw, cases[i].yw,
                                                            OBSERVER_CODE_2DEG, expected[i]));
    std::atomic<int> mismatches{0};
    std::vector<BoundedWait::Thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is captured by value because the loop goes on changing it; the rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            const Case& c = cases[t % 2];
            for (int round = 0; round < kRounds; ++round) {
                DominantWavelength out;
                const bool ok = ColorimetryUtil::CalcDominantWavelength(c.x, c.y, c.xw, c.yw, OBSERVER_CODE_2DEG, out);
                // The comparison is exact: equal input must give equal bits, whichever thread
                // asks. A refused calculation counts as a mismatch too.
                if (!ok || out.lambda != expected[t % 2].lambda || out.purity != expected[t % 2].purity)
                    ++mismatches;
            }
        });
    }
    for (auto& thread : threads)
        thread.Join("a calculating thread to end its rounds");
    EXPECT_EQ(mismatches.load(), 0);
}

TEST(ChromalyxThreads, AUserTableGivenWhileOthersCalculateIsSeenWholeOrNotAtAll)
{
    // Two tables whose every value is 1 or 2: a sum over a torn table lies strictly between.
    tagVQColorMatchingData one = {};
    tagVQColorMatchingData two = {};
    for (int i = 0; i < CHROMALYX_SPECTRUM_POINTS; ++i) {
        one.xBar[i] = one.yBar[i] = one.zBar[i] = 1;
        two.xBar[i] = two.yBar[i] = two.zBar[i] = 2;
    }
    one.km = two.km = 1;
    // With a spectrum of ones and km of 1, each tristimulus sum is the number of points times the
    // table's value, and the sums are exact in a double.
    const std::vector<double> spectrum(CHROMALYX_SPECTRUM_POINTS, 1.0);
    const double sumOne = CHROMALYX_SPECTRUM_POINTS;
    const double sumTwo = 2.0 * CHROMALYX_SPECTRUM_POINTS;

    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    BoundedWait::Thread writer([&] {
        Chromalyx c;
        for (int round = 0; round < kRounds; ++round)
            c.SetColorMatchingUserTable(round % 2 ? &two : &one);
        done = true;
    });
    std::vector<BoundedWait::Thread> readers;
    for (int t = 0; t < 2; ++t) {
        readers.emplace_back([&] {
            Chromalyx c;
            c.SetColorMatchingObservationField(CMF_USER);
            c.SetMeasurementData(&spectrum, DATA_TYPE_SPECTRAL_RADIANCE);
            while (!done) {
                std::vector<double> xyz;
                // A failed or incomplete reading has no sums to judge, so the reader tries again
                // until the writer is done.
                if (c.GetXYZ(&xyz) != 0 || xyz.size() != 3)
                    continue;
                for (double v : xyz)
                    if (v != 0 && v != sumOne && v != sumTwo)
                        ++torn;
            }
        });
    }
    writer.Join("the table writer to end its rounds");
    for (auto& reader : readers)
        reader.Join("a reader to stop after the writer");
    EXPECT_EQ(torn.load(), 0);
}

} // namespace
