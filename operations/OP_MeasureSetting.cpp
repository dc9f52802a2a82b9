#include "operations/OP_MeasureSetting.h"

#include <utility>

OP_MeasureSetting::OP_MeasureSetting(std::shared_ptr<App::ApplicationData> applicationData,
                                     std::shared_ptr<ActionCreator> actionCreator,
                                     std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                                     std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig)
    : BaseState(UseCaseType::MeasureSetting, actionCreator)
    , applicationData(std::move(applicationData))
    , creator(std::move(actionCreator))
    , measConditionsConfig(std::move(measConditionsConfig))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
{
}

OP_MeasureSetting::~OP_MeasureSetting() = default;

void OP_MeasureSetting::process(const std::shared_ptr<flux_qt::Action>&)
{
}
