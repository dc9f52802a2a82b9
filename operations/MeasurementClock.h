#pragma once

// The two clocks of a measurement: a monotonic one for progress and time-outs, the system clock
// for a result's time stamp. Operations read both through this interface so that tests can set
// the time.

#include "app/records/MeasRecords.h"

#include <cstdint>
#include <memory>

class IMeasurementClock {
public:
    virtual ~IMeasurementClock() = default;
    // Nanoseconds of a monotonic clock.
    virtual std::int64_t SteadyNowNs() const = 0;
    // 100 ns ticks since 1970-01-01 00:00 UTC.
    virtual App::TimeStamp SystemNow() const = 0;
};

// std::chrono::steady_clock and std::chrono::system_clock.
std::shared_ptr<IMeasurementClock> SystemMeasurementClock();
