#include "operations/OP_List.h"

#include "app/ActionType.h"

#include <utility>

OP_List::OP_List(std::shared_ptr<App::ApplicationData> applicationData,
                 std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::List, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_List::~OP_List() = default;

void OP_List::process(const std::shared_ptr<flux_qt::Action>& action)
{
    if (action && action->type == ActionType::SYSTEM_START_CURRENT_USE_CASE)
        PopUseCase();
}
