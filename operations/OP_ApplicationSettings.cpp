#include "operations/OP_ApplicationSettings.h"

#include <utility>

OP_ApplicationSettings::OP_ApplicationSettings(std::shared_ptr<App::ApplicationData> applicationData,
                                               std::shared_ptr<ActionCreator> actionCreator,
                                               std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                                               std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig)
    : BaseState(UseCaseType::ApplicationSettings, actionCreator)
    , applicationData(std::move(applicationData))
    , creator(std::move(actionCreator))
    , measConditionsConfig(std::move(measConditionsConfig))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
{
}

OP_ApplicationSettings::~OP_ApplicationSettings() = default;

void OP_ApplicationSettings::process(const std::shared_ptr<flux_qt::Action>&)
{
}
