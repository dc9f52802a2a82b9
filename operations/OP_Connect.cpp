#include "operations/OP_Connect.h"

#include <utility>

OP_Connect::OP_Connect(std::shared_ptr<App::ApplicationData> applicationData,
                       std::shared_ptr<IActionCreator> actionCreator,
                       std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                       std::shared_ptr<IDataProfileUtil> dataProfileUtil,
                       std::shared_ptr<IMeasurementService> measurementService)
    : BaseState(UseCaseType::Connect, actionCreator)
    , applicationData(std::move(applicationData))
    , measConditionsConfig(std::move(measConditionsConfig))
    , dataProfileUtil(std::move(dataProfileUtil))
    , measurementService(std::move(measurementService))
{
}

OP_Connect::~OP_Connect() = default;

void OP_Connect::process(const std::shared_ptr<flux_qt::Action>&)
{
}
