/*
 * Keeps every measured value twice, in arrival order for drawing and in a sorted multiset for
 * finding the lowest and highest at once, and derives the axis ranges from the sorted copies.
 * Results enter through AddResult and leave through the remove methods, which treat all series
 * alike so that one index means the same measurement everywhere. Ranges do not follow these
 * changes by themselves: ComputeRanges has to run after them.
 */
#include "graphs/GraphData.h"

#include "common/FormatUtil.h"
#include "graphs/GraphPainter.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace App {

namespace {

// The lowest and highest value of the series together; -1 and -1 for empty series.
std::pair<double, double> Extent(const GraphData& data, std::initializer_list<int> indices)
{
    // The first series sets both ends, whatever it holds; without this flag the starting -1 would
    // always win as the minimum.
    bool any = false;
    double lowest = -1.0;
    double highest = -1.0;
    for (int i : indices) {
        const auto& sorted = data.series[static_cast<std::size_t>(i)].sortedValues;
        const double low = sorted.empty() ? -1.0 : *sorted.begin();
        const double high = sorted.empty() ? -1.0 : *sorted.rbegin();
        lowest = any ? std::min(lowest, low) : low;
        highest = any ? std::max(highest, high) : high;
        any = true;
    }
    return {lowest, highest};
}

void SetAxis(GraphData& data, std::initializer_list<int> indices, double min, double max)
{
    for (int i : indices) {
        GraphSeries& s = data.series[static_cast<std::size_t>(i)];
        s.axisMin = min;
        s.axisMax = max;
        s.axisSpan = max - min;
    }
}

using Rounding = void (*)(double& min, double& max);

void Scale(GraphData& data, std::initializer_list<int> indices, Rounding round)
{
    // The pair is a local copy that the rounding function changes in place; the data changes only
    // in SetAxis.
    auto [min, max] = Extent(data, indices);
    round(min, max);
    SetAxis(data, indices, min, max);
}

void ToTickStep(double& min, double& max)
{
    GraphPainter::RoundRangeToTickStep(min, max);
}

void ToTenths(double& min, double& max)
{
    GraphPainter::RoundRangeToPrecision(min, max, 10);
}

void TcpRange(double& min, double& max)
{
    // Widens both ends to multiples of 500: 4820 to 6510 becomes 4500 to 7000.
    max = std::ceil(max / 500.0) * 500.0 + 0.0; // + 0.0: no negative zero
    if (max < 0.0)
        max = 1.0;
    min = std::floor(min / 500.0) * 500.0;
}

void DuvRange(double& min, double& max)
{
    if (min == 0.0 && max == 0.0)
        return;
    // The range spans at least -0.02 to 0.02; beyond that an end moves outwards to the next tenth.
    // A maximum of 0.013 gives 0.02, and 0.034 gives 0.1.
    max = max < 0.02 ? 0.02 : std::ceil(10.0 * max) / 10.0;
    min = min > -0.02 ? -0.02 : std::floor(10.0 * min) / 10.0;
}

// Only the highest value is rounded to the tick step.
void PurityRange(double& min, double& max)
{
    double ignored = min;
    GraphPainter::RoundRangeToTickStep(ignored, max);
}

} // namespace

void GraphSeries::AddValue(double value)
{
    // The negated comparison also catches NaN, which compares false with everything and would
    // break the ordering of the multiset.
    if (FormatUtil::IsOutOfItemRange(value, kind) || !(value >= 0.0))
        value = 0.0;
    values.push_back(value);
    sortedValues.insert(value);
}

bool GraphSeries::RemoveAt(int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= values.size())
        return false;
    const auto position = values.begin() + index;
    // Erasing through the iterator removes one entry; erasing by value would drop all equal ones,
    // so 5, 5, 7 would lose both fives.
    const auto sorted = sortedValues.find(*position);
    if (sorted != sortedValues.end())
        sortedValues.erase(sorted);
    values.erase(position);
    return true;
}

void GraphSeries::RemoveFirst(int count)
{
    const auto n = static_cast<std::size_t>(std::clamp(count, 0, static_cast<int>(values.size())));
    if (n == values.size()) {
        values.clear();
        sortedValues.clear();
        return;
    }
    for (std::size_t i = 0; i < n; ++i) {
        // The sorted copies go first, while values still holds the numbers to look up.
        const auto sorted = sortedValues.find(values[i]);
        if (sorted != sortedValues.end())
            sortedValues.erase(sorted);
    }
    values.erase(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(n));
}

void GraphData::AddResult(const MeasurementResult& result)
{
    for (std::size_t i = 0; i < series.size(); ++i)
        series[i].AddValue(result.colorValues[i].value);
}

bool GraphData::RemoveAt(int index)
{
    // The first series stands for all, since they are filled and shortened together.
    if (index < 0 || static_cast<std::size_t>(index) >= series.front().values.size())
        return false;
    for (GraphSeries& s : series)
        s.RemoveAt(index);
    return true;
}

int GraphData::RemoveFirst(int count)
{
    const int removed = std::clamp(count, 0, static_cast<int>(series.front().values.size()));
    for (GraphSeries& s : series)
        s.RemoveFirst(removed);
    return removed;
}

void GraphData::ComputeRanges()
{
    // The numbers are series positions, not kinds: from position 4 on, a series' kind is one
    // lower. Positions 5 and 6 are thus kinds 4 and 5, which share a right axis.
    Scale(*this, {0, 1, 2}, &ToTickStep);
    Scale(*this, {3}, &ToTickStep);
    Scale(*this, {4}, &ToTickStep);
    Scale(*this, {5, 6}, &ToTenths);
    Scale(*this, {7, 8}, &ToTenths);
    Scale(*this, {9}, &TcpRange);
    Scale(*this, {10}, &DuvRange);
    Scale(*this, {11}, &ToTickStep);
    Scale(*this, {12}, &PurityRange);
    Scale(*this, {13}, &ToTickStep);
    Scale(*this, {14, 15}, &ToTickStep);
}

void GraphData::Clear()
{
    for (GraphSeries& s : series) {
        s.values.clear();
        s.sortedValues.clear();
        s.axisMin = s.axisMax = s.axisSpan = 0.0;
    }
    entryCount = 0;
}

} // namespace App
