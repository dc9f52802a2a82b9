/*
 * Writes the type names of passing actions to the action log.
 */
#include "app/middleware/ActionLogger.h"

#include "app/LogCategory.h"

ActionLogger::ActionLogger()
    : QObject(nullptr)
{
}

std::shared_ptr<flux_qt::Action> ActionLogger::process(const std::shared_ptr<flux_qt::Action>& action)
{
    // Null is tested first because the type is read through the pointer.
    if (!action || action->type == ActionType::SYSTEM_TIMER_FIRED)
        return action;
    LogDeferred(LogCategory::ActionLog, [&action] {
        return QStringLiteral("ActionLogger::process ") + ActionTypeName(action->type);
    });
    return action;
}
