#pragma once

#include "app/ActionType.h"

#include <QVariant>

#include <memory>

namespace flux_qt {

// One event of the program: its type and the data that goes with it. Always held by shared
// pointer; nobody changes an action once it has been handed on.
struct Action {
    ActionType type = ActionType::SYSTEM_SWITCH_TO_USE_CASE;
    QVariant payload;   // empty when the action carries no data
    bool flag = false;  // false in every action the program makes; nobody reads it

    // An action of the type with an empty payload, made in one allocation, for delivery without
    // the dispatcher.
    static std::shared_ptr<Action> Create(ActionType type);
};

} // namespace flux_qt
