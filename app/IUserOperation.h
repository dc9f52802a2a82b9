#pragma once

#include "app/DebugLogger.h"
#include "app/DefaultPerfMeasurer.h"
#include "app/flux/StoreDelegate.h"

// The interface of every user operation. The store calls `process` with each action while the
// operation is on top of its use-case stack, always in the store's thread.
template <typename Logger = DebugLogger, typename PerfMeasurer = DefaultPerfMeasurer>
class IUserOperation : public flux_qt::StoreDelegate, public Logger {
public:
    ~IUserOperation() override = default;
};
