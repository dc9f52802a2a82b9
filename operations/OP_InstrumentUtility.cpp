#include "operations/OP_InstrumentUtility.h"

#include <utility>

OP_InstrumentUtility::OP_InstrumentUtility(std::shared_ptr<App::ApplicationData> applicationData,
                                           std::shared_ptr<ActionCreator> actionCreator,
                                           std::shared_ptr<IMeasConditionsConfig> measConditionsConfig)
    : BaseState(UseCaseType::InstrumentUtility, actionCreator)
    , applicationData(std::move(applicationData))
    , creator(std::move(actionCreator))
    , measConditionsConfig(std::move(measConditionsConfig))
{
}

OP_InstrumentUtility::~OP_InstrumentUtility() = default;

void OP_InstrumentUtility::process(const std::shared_ptr<flux_qt::Action>&)
{
}
