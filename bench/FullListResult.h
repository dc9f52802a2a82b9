/*
 * Makes a filled measurement result from a seed alone, so equal seeds give equal values in
 * separate objects.
 */
#pragma once

// The results of the benchmarks' full list: 64 kinds, told apart by their seed.
#include "app/records/MeasRecords.h"

#include <chrono>
#include <cmath>
#include <memory>

namespace FullList {

inline std::shared_ptr<App::MeasurementResult> Result(int seed)
{
    auto r = std::make_shared<App::MeasurementResult>();
    r->instrumentName = QStringLiteral("VQ-7700");
    r->serialNumber = QStringLiteral("10001234");
    r->fwVersion = QStringLiteral("1.02");
    r->statusText = QStringLiteral("OK00");
    // A tick is 100 ns, so the 10,000,000 ticks per seed make one second: seed 3 lies three
    // seconds after seed 0.
    r->timeStamp = App::TimeStamp(std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>(
        17'000'000'000'000'000 + seed * 10'000'000LL));
    // At seed 0 the first value is 123.456789 and the second is half of that; seed 10 raises both
    // by 10 %.
    for (std::size_t i = 0; i < r->colorValues.size(); ++i)
        r->colorValues[i] = {123.456789 * (1.0 + 0.01 * seed) / (1.0 + static_cast<double>(i)), true};
    r->spectrum.resize(401);
    // The seed shifts the sine's phase in radians, and adding 1 keeps the values between 0 and
    // 0.025.
    for (std::size_t i = 0; i < 401; ++i)
        r->spectrum[i] = 0.0125 * (1.0 + std::sin(0.01 * static_cast<double>(i) + seed));
    r->info.cmfName = QStringLiteral("CIE1931");
    r->info.speedModeText = QStringLiteral("NORMAL");
    r->info.syncModeText = QStringLiteral("NO SYNC");
    r->info.averagingCount = 1;
    r->info.integrationTimeUsec = 100000;
    r->measTimeUsec = 1500000 + seed;
    r->completed = true;
    return r;
}

} // namespace FullList
