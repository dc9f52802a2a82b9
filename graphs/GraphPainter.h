#pragma once

// Axis scaling of the line graphs and the spectrum graph's data.

#include "app/records/MeasRecords.h"

namespace GraphPainter {

// Tick step for an axis whose largest value is `a`.
int CalcTickStep(int a);

// Rounds min down and max up to multiples of the tick step of max, both truncated to integers.
void RoundRangeToTickStep(double& min, double& max);

// min becomes floor(k * min) / k, max becomes ceil(k * max) / k.
void RoundRangeToPrecision(double& min, double& max, int k);

// The spectrum graph's data for one result: invalid and negative values become 0, and the value
// axis is rounded outward to the tick step of the largest value scaled by 100000.
App::SpectrumGraphData MakeSpectrumGraphData(const App::MeasurementResult& result);

} // namespace GraphPainter
