#include "operations/OP_ListItemSelect.h"

#include <utility>

OP_ListItemSelect::OP_ListItemSelect(std::shared_ptr<App::ApplicationData> applicationData,
                                     std::shared_ptr<ActionCreator> actionCreator,
                                     std::shared_ptr<IMeasConditionsConfig> measConditionsConfig)
    : BaseState(UseCaseType::ListItemSelect, actionCreator)
    , applicationData(std::move(applicationData))
    , creator(std::move(actionCreator))
    , measConditionsConfig(std::move(measConditionsConfig))
{
}

OP_ListItemSelect::~OP_ListItemSelect() = default;

void OP_ListItemSelect::process(const std::shared_ptr<flux_qt::Action>&)
{
}
