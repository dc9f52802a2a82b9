#include "operations/OP_ReflectMeasConditions.h"

#include "app/ActionType.h"

#include <utility>

OP_ReflectMeasConditions::OP_ReflectMeasConditions(std::shared_ptr<App::ApplicationData> applicationData,
                                                   std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::ReflectMeasConditions, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_ReflectMeasConditions::~OP_ReflectMeasConditions() = default;

void OP_ReflectMeasConditions::process(const std::shared_ptr<flux_qt::Action>& action)
{
    if (action && action->type == ActionType::SYSTEM_START_CURRENT_USE_CASE)
        SwitchUseCase(UseCaseType::List);
}
