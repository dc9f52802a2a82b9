/*
 * Turns an operation's requests into StateChangePayload values that carry its own id as the
 * source, and sends them through the action creator. The short push and pop overloads pass a null
 * follow-up action to the long ones.
 */
#include "app/BaseState.h"

#include <utility>

BaseState::BaseState(UseCaseType id, std::shared_ptr<IActionCreator> actionCreator)
    : id(id)
    , actionCreator(std::move(actionCreator))
{
}

void BaseState::SwitchUseCase(UseCaseType target)
{
    // With a null action creator the request is silently dropped.
    if (actionCreator)
        actionCreator->SystemSwitchToUseCase(StateChangePayload{id, target, nullptr});
}

void BaseState::PushUseCase(UseCaseType target)
{
    PushUseCase(target, nullptr);
}

void BaseState::PushUseCase(UseCaseType target, std::shared_ptr<flux_qt::Action> followUpAction)
{
    if (actionCreator)
        actionCreator->SystemPushUseCase(StateChangePayload{id, target, std::move(followUpAction)});
}

void BaseState::PopUseCase()
{
    PopUseCase(nullptr);
}

void BaseState::PopUseCase(std::shared_ptr<flux_qt::Action> followUpAction)
{
    // A pop names no target, so None fills that field.
    if (actionCreator)
        actionCreator->SystemPopUseCase(StateChangePayload{id, UseCaseType::None, std::move(followUpAction)});
}
