// The trend graph's series: stored values, removal, and the axis ranges.
#include "graphs/GraphData.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

// Feeds results of sixteen colour values into App::GraphData and checks that the stored values,
// their sorted copy and the axis limits stay in step. Result and DataWith build the input, and
// ExpectRange compares a series' axis with a Range. The axis fields are filled by ComputeRanges,
// so a test calls it after adding or removing entries and before reading them.
struct Range {
    double min;
    double max;
};

void ExpectRange(const App::GraphSeries& s, Range expected)
{
    EXPECT_DOUBLE_EQ(s.axisMin, expected.min);
    EXPECT_DOUBLE_EQ(s.axisMax, expected.max);
    // The span is stored beside the limits and must agree with them: 2500 to 7000 gives 4500, and
    // -1 to -1 gives 0.
    EXPECT_DOUBLE_EQ(s.axisSpan, expected.max - expected.min);
}

// A result whose colour values 0 to 15 are the given ones; the valid flags stay false.
App::MeasurementResult Result(const std::array<double, 16>& values)
{
    App::MeasurementResult r;
    // The tests below find these numbers in the series although the flag is false, so storing does
    // not depend on it.
    for (std::size_t i = 0; i < values.size(); ++i)
        r.colorValues[i] = {values[i], false};
    return r;
}

// Each series' value i holds the i-th value given for it (others 0).
App::GraphData DataWith(int series, const std::vector<double>& values)
{
    App::GraphData data;
    // One result per value: a single call lengthens all sixteen series by one entry, which keeps
    // an index pointing at the same entry in each.
    for (double v : values) {
        std::array<double, 16> all{};
        all[static_cast<std::size_t>(series)] = v;
        data.AddResult(Result(all));
    }
    return data;
}

TEST(GraphData, EmptySetRanges)
{
    App::GraphData data;
    data.ComputeRanges();
    struct Case {
        int series;
        Range range;
    };
    // With no values, fourteen series get -1 to -1. The other two differ: -1 rounded outward to
    // multiples of 500 gives -500 and 0, and duv ends at 0.02.
    const Case cases[] = {
        {0, {-1, -1}}, {1, {-1, -1}}, {2, {-1, -1}}, {3, {-1, -1}}, {4, {-1, -1}},
        {5, {-1, -1}}, {6, {-1, -1}}, {7, {-1, -1}}, {8, {-1, -1}},
        {9, {-500, 0}},   // Tcp
        {10, {-1, 0.02}}, // duv
        {11, {-1, -1}}, {12, {-1, -1}}, {13, {-1, -1}}, {14, {-1, -1}}, {15, {-1, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.series);
        ExpectRange(data.series[static_cast<std::size_t>(c.series)], c.range);
    }
    // Rounding a small negative number up can give -0.0, which compares equal to 0.0 above, so the
    // sign is checked separately.
    EXPECT_FALSE(std::signbit(data.series[9].axisMax));
}

TEST(GraphData, RangesBySeries)
{
    struct Case {
        const char* name;
        int series;
        std::vector<double> values;
        Range range;
    };
    // Limits are widened outward to round steps: 2650 and 6504 become 2500 and 7000 in steps of
    // 500, 5 and 7.5 become 4 and 8, 33.3 and 78 become 20 and 80. A value already on a step
    // stays, as 3000 does.
    const Case cases[] = {
        {"Tcp 2650..6504", 9, {2650, 6504, 4000}, {2500, 7000}},
        {"Tcp out of range stored as 0", 9, {3000, 120000}, {0, 3000}},
        {"duv all zero stays 0..0", 10, {0, 0}, {0, 0}},
        {"duv small positive", 10, {0.001, 0.015}, {-0.02, 0.02}},
        {"duv above 0.02 to tenths", 10, {0.03}, {-0.02, 0.1}},
        {"duv negative plotted as 0", 10, {-0.05, 0.01}, {-0.02, 0.02}},
        {"Lv tick step", 3, {120, 350}, {100, 400}},
        {"Lv other unit own axis", 4, {5, 7.5}, {4, 8}},
        {"dominant wavelength", 11, {480, 575}, {400, 600}},
        {"complementary wavelength plotted as 0", 11, {-500, 575}, {0, 600}},
        {"purity: lowest not rounded", 12, {12.5, 57.0}, {12.5, 60}},
        {"L* tick step", 13, {33.3, 78}, {20, 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App::GraphData data = DataWith(c.series, c.values);
        data.ComputeRanges();
        ExpectRange(data.series[static_cast<std::size_t>(c.series)], c.range);
    }
}

TEST(GraphData, SharedAxes)
{
    App::GraphData data;
    // x from 0.31 to 0.33, y from 0.32 to 0.35; X, Y, Z and a*, b* with different extents.
    data.AddResult(Result({10, 20, 30, 0, 0, 0.31, 0.35, 0.18, 0.45, 0, 0, 0, 0, 0, 5, 12}));
    // The 380 stands in Z alone, yet X and Y must reach 400 as well, because the three share one
    // axis.
    data.AddResult(Result({15, 25, 380, 0, 0, 0.33, 0.32, 0.21, 0.52, 0, 0, 0, 0, 0, 33, 7}));
    data.ComputeRanges();
    struct Case {
        const char* name;
        std::vector<int> series;
        Range range;
    };
    // Each range covers the extremes of its whole group: x and y run from 0.31 to 0.35 together,
    // which widens to 0.3 to 0.4.
    const Case cases[] = {
        {"X Y Z", {0, 1, 2}, {0, 400}},
        {"x y", {5, 6}, {0.3, 0.4}},
        {"u' v'", {7, 8}, {0.1, 0.6}},
        {"a* b*", {14, 15}, {0, 40}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int s : c.series)
            ExpectRange(data.series[static_cast<std::size_t>(s)], c.range);
    }
}

TEST(GraphData, ValuesThatCannotBeShownAreStoredAsZero)
{
    App::GraphData data;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    data.AddResult(Result({-99999990000.0, -3, nan, 1e12, 7, 0.3, 0.3, 0.2, 0.4, 120000, -0.01, 580, 121, 1000, -5, 3}));
    // Nine of the sixteen inputs become 0, among them the NaN, the negative numbers and the
    // oversized ones. The entry is kept as a 0 and not dropped, so the series remain equally long.
    const double expected[16] = {0, 0, 0, 0, 7, 0.3, 0.3, 0.2, 0.4, 0, 0, 580, 0, 0, 0, 3};
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(data.series[i].values.size(), 1u);
        EXPECT_EQ(data.series[i].values[0], expected[i]);
        // The sorted copy must get the replaced value too; a NaN inside would break the ordering
        // it relies on.
        EXPECT_EQ(*data.series[i].sortedValues.begin(), expected[i]);
    }
}

TEST(GraphData, RemovingKeepsEverySeriesConsistent)
{
    App::GraphData data;
    for (double v : {3000.0, 5000.0, 3000.0, 4000.0}) {
        std::array<double, 16> all{};
        // Four equal values in the other fifteen series: removing one entry must take out a single
        // copy, not all that compare equal.
        all.fill(0.5);
        all[9] = v;
        data.AddResult(Result(all));
    }
    ASSERT_TRUE(data.RemoveAt(0));
    for (const App::GraphSeries& s : data.series) {
        EXPECT_EQ(s.values.size(), 3u);
        EXPECT_EQ(s.sortedValues.size(), 3u);
    }
    EXPECT_EQ(data.series[9].values, (std::vector<double>{5000, 3000, 4000}));
    EXPECT_EQ(data.series[9].sortedValues.count(3000.0), 1u); // the other 3000 stays
    // Index 1 is now the second 3000, since the first removal moved the later entries down.
    ASSERT_TRUE(data.RemoveAt(1));
    EXPECT_EQ(data.series[9].values, (std::vector<double>{5000, 4000}));
    EXPECT_EQ(data.series[9].sortedValues.count(3000.0), 0u);
    data.ComputeRanges();
    ExpectRange(data.series[9], {4000, 5000});

    // An index that is not an entry's changes nothing.
    for (int bad : {-1, 2, 100}) {
        // Two entries are left, so 2 is the first index past the end.
        EXPECT_FALSE(data.RemoveAt(bad));
        EXPECT_EQ(data.series[9].values.size(), 2u);
        EXPECT_EQ(data.series[0].sortedValues.size(), 2u);
    }
}

TEST(GraphData, RemovingTheFirstEntriesAtOnceEqualsRemovingThemOneByOne)
{
    const std::vector<double> tcp{3000, 5000, 3000, 4000, 6000};
    // Covers none, some, exactly all five, and more than there are; for 9 the return value is 5.
    for (const int count : {0, 1, 3, 5, 9}) {
        App::GraphData once = DataWith(9, tcp);
        App::GraphData single = DataWith(9, tcp);
        EXPECT_EQ(once.RemoveFirst(count), std::min(count, 5)) << count;
        // For a count of 9 the last four calls meet an empty set and change nothing.
        for (int i = 0; i < count; ++i)
            single.RemoveAt(0);
        for (std::size_t i = 0; i < once.series.size(); ++i) {
            EXPECT_EQ(once.series[i].values, single.series[i].values) << count;
            EXPECT_EQ(once.series[i].sortedValues, single.series[i].sortedValues) << count;
        }
    }
}

TEST(GraphData, ClearEmptiesSeriesAndAxes)
{
    App::GraphData data = DataWith(9, {3000, 4000});
    data.entryCount = 2;
    data.ComputeRanges();
    data.Clear();
    EXPECT_EQ(data.entryCount, 0);
    for (const App::GraphSeries& s : data.series) {
        EXPECT_TRUE(s.values.empty());
        EXPECT_TRUE(s.sortedValues.empty());
        // Clear leaves zeros, unlike ComputeRanges on an empty set, which gives -1 to -1 for most
        // series.
        EXPECT_EQ(s.axisMin, 0.0);
        EXPECT_EQ(s.axisMax, 0.0);
        EXPECT_EQ(s.axisSpan, 0.0);
    }
    // The kind is a fixed property of a series and survives Clear. It is not the index: series 4
    // has kind 3 and series 15 has kind 14.
    EXPECT_EQ(data.series[4].kind, 3);
    EXPECT_EQ(data.series[15].kind, 14);
}

} // namespace
