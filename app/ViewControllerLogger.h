#pragma once

#include "app/DebugLogger.h"
#include "app/DefaultPerfMeasurer.h"

// Logging base of every view controller and tab controller, after QObject. Constructing it sets up
// the debug log; controllers log through Logger::Log.
template <typename Logger = DebugLogger, typename PerfMeasurer = DefaultPerfMeasurer>
class ViewControllerLogger : public Logger {
public:
    virtual ~ViewControllerLogger() = default;
};
