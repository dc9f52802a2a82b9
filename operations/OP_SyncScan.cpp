#include "operations/OP_SyncScan.h"

#include <utility>

OP_SyncScan::OP_SyncScan(std::shared_ptr<App::ApplicationData> applicationData,
                         std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SyncScan, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_SyncScan::~OP_SyncScan() = default;

void OP_SyncScan::process(const std::shared_ptr<flux_qt::Action>&)
{
}
