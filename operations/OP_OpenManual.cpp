#include "operations/OP_OpenManual.h"

#include <utility>

OP_OpenManual::OP_OpenManual(std::shared_ptr<App::ApplicationData> applicationData,
                             std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::OpenManual, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_OpenManual::~OP_OpenManual() = default;

void OP_OpenManual::process(const std::shared_ptr<flux_qt::Action>&)
{
}
