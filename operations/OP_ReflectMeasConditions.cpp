#include "operations/OP_ReflectMeasConditions.h"

#include <utility>

OP_ReflectMeasConditions::OP_ReflectMeasConditions(std::shared_ptr<App::ApplicationData> applicationData,
                                                   std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::ReflectMeasConditions, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_ReflectMeasConditions::~OP_ReflectMeasConditions() = default;

void OP_ReflectMeasConditions::process(const std::shared_ptr<flux_qt::Action>&)
{
}
