#include "operations/OP_AbnormalDisconnect.h"

#include <utility>

OP_AbnormalDisconnect::OP_AbnormalDisconnect(std::shared_ptr<App::ApplicationData> applicationData,
                                             std::shared_ptr<IActionCreator> actionCreator,
                                             std::shared_ptr<MeasConditionsConfig> measConditionsConfig)
    : BaseState(UseCaseType::AbnormalDisconnect, actionCreator)
    , applicationData(std::move(applicationData))
    , measConditionsConfig(std::move(measConditionsConfig))
{
}

OP_AbnormalDisconnect::~OP_AbnormalDisconnect() = default;

void OP_AbnormalDisconnect::process(const std::shared_ptr<flux_qt::Action>&)
{
}
