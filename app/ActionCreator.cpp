/*
 * Two macros turn the shared method list into one definition per action. Each packs its argument,
 * or an empty QVariant, and ends in Dispatch, the single place that allocates an action.
 */
#include "app/ActionCreator.h"

#include <utility>

ActionCreator::ActionCreator(std::shared_ptr<flux_qt::Dispatcher> dispatcher)
    : QObject(nullptr)
    , dispatcher(std::move(dispatcher))
{
}

ActionCreator::~ActionCreator() = default;

void ActionCreator::Dispatch(ActionType type, QVariant payload)
{
    // Without a dispatcher the call does nothing and the payload is dropped.
    if (!dispatcher)
        return;
    // The dispatcher takes ownership; should building the action fail, nothing is queued.
    auto action = std::make_unique<flux_qt::Action>(flux_qt::Action{type, std::move(payload), false});
    dispatcher->dispatch(action.release());
}

#define LUMIVO_DEFINE_NONE(method, type) \
    void ActionCreator::method() { Dispatch(ActionType::type, QVariant()); }
#define LUMIVO_DEFINE_WITH(method, payload, type) \
    void ActionCreator::method(payload value) \
    { \
        Dispatch(ActionType::type, QVariant::fromValue(std::move(value))); \
    }
// The header expands this same list into the declarations, so both stay in step.
LUMIVO_ACTION_CREATOR_METHODS(LUMIVO_DEFINE_NONE, LUMIVO_DEFINE_WITH)
#undef LUMIVO_DEFINE_NONE
#undef LUMIVO_DEFINE_WITH
