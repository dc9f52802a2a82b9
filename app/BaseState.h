#pragma once

#include "app/IActionCreator.h"
#include "app/UseCaseType.h"
#include "app/flux/Action.h"

#include <memory>

// The use-case requests of an operation. Each request is queued as an action behind those already
// waiting and carried out by the store when it comes out of the dispatcher.
class BaseState {
public:
    BaseState(UseCaseType id, std::shared_ptr<IActionCreator> actionCreator);

    // Replaces this use case by the target on the target's stack.
    void SwitchUseCase(UseCaseType target);
    // Puts the target on top of its stack; it starts with the follow-up action when there is one.
    void PushUseCase(UseCaseType target);
    void PushUseCase(UseCaseType target, std::shared_ptr<flux_qt::Action> followUpAction);
    // Ends this use case; the one below continues with the follow-up action when there is one.
    void PopUseCase();
    void PopUseCase(std::shared_ptr<flux_qt::Action> followUpAction);

protected:
    const UseCaseType id;
    const std::shared_ptr<IActionCreator> actionCreator;
};
