#include "operations/OP_PreMeas.h"

#include <utility>

OP_PreMeas::OP_PreMeas(std::shared_ptr<App::ApplicationData> applicationData,
                       std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::PreMeas, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_PreMeas::~OP_PreMeas() = default;

void OP_PreMeas::process(const std::shared_ptr<flux_qt::Action>&)
{
}
