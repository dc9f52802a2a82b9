#include "operations/OP_DarkMeas.h"

#include <utility>

OP_DarkMeas::OP_DarkMeas(std::shared_ptr<IMeasurementService> measurementService,
                         std::shared_ptr<App::ApplicationData> applicationData,
                         std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::DarkMeas, actionCreator)
    , measurementService(std::move(measurementService))
    , applicationData(std::move(applicationData))
{
}

OP_DarkMeas::~OP_DarkMeas() = default;

void OP_DarkMeas::process(const std::shared_ptr<flux_qt::Action>&)
{
}
