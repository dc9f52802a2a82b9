#include "operations/OP_RemoveDataItem.h"

#include <utility>

OP_RemoveDataItem::OP_RemoveDataItem(std::shared_ptr<App::ApplicationData> applicationData,
                                     std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::RemoveDataItem, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_RemoveDataItem::~OP_RemoveDataItem() = default;

void OP_RemoveDataItem::process(const std::shared_ptr<flux_qt::Action>&)
{
}
