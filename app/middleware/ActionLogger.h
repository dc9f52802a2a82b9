#pragma once

#include "app/DebugLogger.h"
#include "app/flux/Middleware.h"

#include <QObject>

// Logging base of the action logger.
template <typename Logger = DebugLogger>
class BaseActionLogger : public Logger {
};

// First link of the dispatcher's chain: one line in the action log for every action but the
// timer ticks. Never swallows or replaces an action.
class ActionLogger : public QObject, public BaseActionLogger<DebugLogger>, public flux_qt::Middleware {
    Q_OBJECT

public:
    ActionLogger();

    std::shared_ptr<flux_qt::Action> process(const std::shared_ptr<flux_qt::Action>& action) override;
};
