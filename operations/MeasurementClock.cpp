/*
 * Reads the steady and system clocks of std::chrono through one stateless object that all callers
 * share.
 */
#include "operations/MeasurementClock.h"

#include <chrono>

namespace {

class SystemClock final : public IMeasurementClock {
public:
    std::int64_t SteadyNowNs() const override
    {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(
                   std::chrono::steady_clock::now().time_since_epoch())
            .count();
    }

    App::TimeStamp SystemNow() const override
    {
        return std::chrono::time_point_cast<App::TimeStamp::duration>(std::chrono::system_clock::now());
    }
};

} // namespace

std::shared_ptr<IMeasurementClock> SystemMeasurementClock()
{
    // Built on the first call; C++ initialises a function-local static once even when threads
    // arrive together.
    static const auto clock = std::make_shared<SystemClock>();
    return clock;
}
