#include "operations/OP_ClearList.h"

#include <utility>

OP_ClearList::OP_ClearList(std::shared_ptr<App::ApplicationData> applicationData,
                           std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::ClearList, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_ClearList::~OP_ClearList() = default;

void OP_ClearList::process(const std::shared_ptr<flux_qt::Action>&)
{
}
