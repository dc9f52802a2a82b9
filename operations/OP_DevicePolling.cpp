#include "operations/OP_DevicePolling.h"

#include <utility>

OP_DevicePolling::OP_DevicePolling(std::shared_ptr<App::ApplicationData> applicationData,
                                   std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::DevicePolling, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_DevicePolling::~OP_DevicePolling() = default;

void OP_DevicePolling::process(const std::shared_ptr<flux_qt::Action>&)
{
}
