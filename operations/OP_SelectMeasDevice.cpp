#include "operations/OP_SelectMeasDevice.h"

#include <utility>

OP_SelectMeasDevice::OP_SelectMeasDevice(std::shared_ptr<IDiscoveryUtil> discoveryUtil,
                                         std::shared_ptr<App::ApplicationData> applicationData,
                                         std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SelectMeasDevice, actionCreator)
    , discoveryUtil(std::move(discoveryUtil))
    , applicationData(std::move(applicationData))
{
}

OP_SelectMeasDevice::~OP_SelectMeasDevice() = default;

void OP_SelectMeasDevice::process(const std::shared_ptr<flux_qt::Action>&)
{
}
