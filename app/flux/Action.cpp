/*
 * Makes payload-free actions that shared pointers own from the start.
 */
#include "app/flux/Action.h"

namespace flux_qt {

std::shared_ptr<Action> Action::Create(ActionType type)
{
    return std::make_shared<Action>(Action{type, QVariant(), false});
}

} // namespace flux_qt
