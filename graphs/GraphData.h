#pragma once

// The data behind the trend graph: one series per colour value, in list order and sorted, and the
// scaled axis range of each series.

#include "app/records/MeasRecords.h"

#include <array>
#include <set>
#include <vector>

namespace App {

struct GraphSeries
{
    GraphSeries() = default;
    explicit GraphSeries(int kind) : kind(kind) {}

    // Appends the value; a value outside the displayable range of the kind, a negative value and
    // NaN are stored as 0.
    void AddValue(double value);
    // Removes the entry at the index and one equal value from the sorted values; false, with
    // nothing changed, for an index that is not an entry's.
    bool RemoveAt(int index);
    // Removes the first `count` entries (as many as there are) and their sorted values.
    void RemoveFirst(int count);

    std::vector<double> values;       // oldest first
    std::multiset<double> sortedValues; // the same values
    int kind = 0;                     // ColorValueKind
    double axisMin = 0.0;
    double axisMax = 0.0;
    double axisSpan = 0.0;
};

struct GraphData
{
    static constexpr int SeriesCount = 16;

    // Takes the value of colour values 0 to 15 of the result, whatever their valid flags.
    void AddResult(const MeasurementResult& result);
    // Removes the entry at the index from every series; false, with nothing changed, for an index
    // that is not an entry's.
    bool RemoveAt(int index);
    // Removes the first `count` entries (as many as there are) from every series; returns how many.
    int RemoveFirst(int count);
    // The axis range of every series; series that share an axis get the same range.
    void ComputeRanges();
    void Clear();

    // Series i holds colour value i of MeasurementResult (Lv twice: 3 and, in the other unit, 4).
    std::array<GraphSeries, SeriesCount> series{
        GraphSeries(0), GraphSeries(1), GraphSeries(2),  GraphSeries(3),  GraphSeries(3),  GraphSeries(4),
        GraphSeries(5), GraphSeries(6), GraphSeries(7),  GraphSeries(8),  GraphSeries(9),  GraphSeries(10),
        GraphSeries(11), GraphSeries(12), GraphSeries(13), GraphSeries(14)};
    int entryCount = 0; // kept by the trend graph
};

} // namespace App
