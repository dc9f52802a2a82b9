#include "operations/OP_LaunchApp.h"

#include <utility>

OP_LaunchApp::OP_LaunchApp(std::shared_ptr<IDiscoveryUtil> discoveryUtil,
                           std::shared_ptr<App::ApplicationData> applicationData,
                           std::shared_ptr<IActionCreator> actionCreator,
                           std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig)
    : BaseState(UseCaseType::LaunchApp, actionCreator)
    , discoveryUtil(std::move(discoveryUtil))
    , applicationData(std::move(applicationData))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
{
}

OP_LaunchApp::~OP_LaunchApp() = default;

void OP_LaunchApp::process(const std::shared_ptr<flux_qt::Action>&)
{
}
