#include "operations/OP_ExitApp.h"

#include <utility>

OP_ExitApp::OP_ExitApp(std::shared_ptr<App::ApplicationData> applicationData,
                       std::shared_ptr<IActionCreator> actionCreator,
                       std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig)
    : BaseState(UseCaseType::ExitApp, actionCreator)
    , applicationData(std::move(applicationData))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
{
}

OP_ExitApp::~OP_ExitApp() = default;

void OP_ExitApp::process(const std::shared_ptr<flux_qt::Action>&)
{
}
