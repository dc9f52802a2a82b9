#include "operations/OP_Idle.h"

#include <utility>

OP_Idle::OP_Idle(std::shared_ptr<App::ApplicationData> applicationData,
                 std::shared_ptr<IActionCreator> actionCreator,
                 std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig)
    : BaseState(UseCaseType::Idle, actionCreator)
    , applicationData(std::move(applicationData))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
{
}

OP_Idle::~OP_Idle() = default;

void OP_Idle::process(const std::shared_ptr<flux_qt::Action>&)
{
}
