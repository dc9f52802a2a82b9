#pragma once

#include "app/DebugLogger.h"

// Logging bases of the measurement service's classes: each only makes sure the debug log is set up.
template <typename Logger = DebugLogger>
class BaseService : public Logger {
};

template <typename Logger = DebugLogger>
class BaseServiceImpl : public Logger {
};

template <typename Logger = DebugLogger>
class BaseWorker : public Logger {
};

template <typename Logger = DebugLogger>
class BaseUtil : public Logger {
};
