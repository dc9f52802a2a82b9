#pragma once

// A measurement service for operation tests: records what it is asked and answers as scripted.
// It dispatches nothing; a test sends the service's actions (SYSTEM_PREMEAS_COMPLETED ...) itself.
// With it, a clock whose time the test sets.

#include "device/IMeasurementService.h"
#include "operations/MeasurementClock.h"

#include <atomic>
#include <cstdint>

#include <deque>
#include <memory>
#include <vector>

class FakeMeasurementService final : public IMeasurementService {
public:
    void SetSensor(std::shared_ptr<App::DeviceInfo> device) override { sensors.push_back(std::move(device)); }
    void Stop() override { ++stops; }
    bool StartMeasurement(App::MeasurementType type) override
    {
        starts.push_back(type);
        return Next(startAnswers, acceptStart);
    }
    bool CancelMeasurement() override
    {
        ++cancels;
        return Next(cancelAnswers, acceptCancel);
    }

    // Answers of the next calls, in order; then the default.
    std::deque<bool> startAnswers;
    std::deque<bool> cancelAnswers;
    bool acceptStart = true;
    bool acceptCancel = true;

    std::vector<std::shared_ptr<App::DeviceInfo>> sensors;
    std::vector<App::MeasurementType> starts;
    int cancels = 0;
    int stops = 0;

private:
    static bool Next(std::deque<bool>& answers, bool fallback)
    {
        if (answers.empty())
            return fallback;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// Both clocks stand still until the test moves them; the system clock keeps its distance to the
// monotonic one.
class FakeMeasurementClock final : public IMeasurementClock {
public:
    std::int64_t SteadyNowNs() const override { return steadyNs; }
    App::TimeStamp SystemNow() const override
    {
        return systemStart + App::TimeStamp::duration(steadyNs.load() / 100);
    }

    void SetSeconds(double seconds) { steadyNs = static_cast<std::int64_t>(seconds * 1e9); }
    void Advance(std::int64_t ns) { steadyNs += ns; }

    std::atomic<std::int64_t> steadyNs{0};
    App::TimeStamp systemStart{App::TimeStamp::duration(17000000000000000)}; // 2023-11-14
};
