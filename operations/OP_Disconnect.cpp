#include "operations/OP_Disconnect.h"

#include <utility>

OP_Disconnect::OP_Disconnect(std::shared_ptr<App::ApplicationData> applicationData,
                             std::shared_ptr<IActionCreator> actionCreator,
                             std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                             std::shared_ptr<IMeasurementService> measurementService)
    : BaseState(UseCaseType::Disconnect, actionCreator)
    , applicationData(std::move(applicationData))
    , measConditionsConfig(std::move(measConditionsConfig))
    , measurementService(std::move(measurementService))
{
}

OP_Disconnect::~OP_Disconnect() = default;

void OP_Disconnect::process(const std::shared_ptr<flux_qt::Action>&)
{
}
