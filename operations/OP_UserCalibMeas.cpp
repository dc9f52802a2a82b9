#include "operations/OP_UserCalibMeas.h"

#include <utility>

OP_UserCalibMeas::OP_UserCalibMeas(std::shared_ptr<IMeasurementService> measurementService,
                                   std::shared_ptr<App::ApplicationData> applicationData,
                                   std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::UserCalibMeas, actionCreator)
    , measurementService(std::move(measurementService))
    , applicationData(std::move(applicationData))
{
}

OP_UserCalibMeas::~OP_UserCalibMeas() = default;

void OP_UserCalibMeas::process(const std::shared_ptr<flux_qt::Action>&)
{
}
