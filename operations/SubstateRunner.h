#pragma once

// The substate machine every user operation runs in `process`. An operation keeps a table of its
// substates, each a log name and a handler; a handler returns true to run the (new) current
// substate at once with the action it now holds, false to wait for the next action.

#include "app/ActionType.h"
#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "app/flux/Action.h"

#include <QString>

#include <memory>
#include <span>

namespace SubstateRunner {

using ActionPtr = std::shared_ptr<flux_qt::Action>;

template <typename Operation>
struct Substate {
    const char* logName;
    bool (Operation::*handler)(ActionPtr& action);
};

// A new SYSTEM_CONTINUE_CURRENT_USE_CASE with an empty payload.
inline ActionPtr Continue()
{
    return flux_qt::Action::Create(ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE);
}

inline bool Is(const ActionPtr& action, ActionType type)
{
    return action && action->type == type;
}

// USER_INSTRUMENT_PRESSED_ESC_BUTTON or SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT: the actions that
// unwind the measuring and instrument operations in any substate.
inline bool IsUnwinding(const ActionPtr& action)
{
    return Is(action, ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON)
        || Is(action, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
}

// The start of `process` in the measuring operations: false for a null action, and for an
// unwinding one once `unwind` has handled it; SYSTEM_START_CURRENT_USE_CASE sets the substate to 0.
template <typename Unwind>
bool Enter(const ActionPtr& action, int& substate, Unwind&& unwind)
{
    if (!action)
        return false;
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = 0;
    if (IsUnwinding(action)) {
        unwind();
        return false;
    }
    return true;
}

// A handler's "continue": `next` becomes the substate and runs at once with a new
// SYSTEM_CONTINUE_CURRENT_USE_CASE.
inline bool ContinueAt(int& substate, int next, ActionPtr& action)
{
    substate = next;
    action = Continue();
    return true;
}

// "<substate>: unhandled action: <ActionType::NAME>" (category 8); `format` may spell it
// otherwise, with %1 and %2 in the same roles.
inline void LogUnhandled(const char* logName, const ActionPtr& action,
                         const char* format = "%1: unhandled action: %2")
{
    const QString name = action ? ActionTypeName(action->type) : QStringLiteral("(none)");
    DebugLogger::Log(QString::fromLatin1(format).arg(QString::fromLatin1(logName), name),
                     LogCategory::WarningLog);
}

// True for SYSTEM_CONTINUE_CURRENT_USE_CASE; any other action is logged as unhandled.
inline bool OnlyContinue(const char* logName, const ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        return true;
    LogUnhandled(logName, action);
    return false;
}

// The first step of a use case: true, with `action` turned into a new
// SYSTEM_CONTINUE_CURRENT_USE_CASE, when it is SYSTEM_START_CURRENT_USE_CASE; otherwise logs it as
// unhandled and gives false.
inline bool Begin(const char* logName, ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE)) {
        LogUnhandled(logName, action);
        return false;
    }
    action = Continue();
    return true;
}

// Runs handlers from the current substate until one waits. A substate outside the table logs
// "<processName>: unknown substate!" (category 8) and ends the call.
template <typename Operation>
void Run(Operation& operation, std::span<const Substate<Operation>> table, int& substate, ActionPtr action,
         const char* processName)
{
    for (;;) {
        if (substate < 0 || substate >= static_cast<int>(table.size())) {
            DebugLogger::Log(QStringLiteral("%1: unknown substate!").arg(QString::fromLatin1(processName)),
                             LogCategory::WarningLog);
            return;
        }
        if (!(operation.*(table[static_cast<std::size_t>(substate)].handler))(action))
            return;
    }
}

} // namespace SubstateRunner
