#include "operations/OP_SubSingleMeasure.h"

#include <utility>

OP_SubSingleMeasure::OP_SubSingleMeasure(std::shared_ptr<IMeasurementService> measurementService,
                                         std::shared_ptr<App::ApplicationData> applicationData,
                                         std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SubSingleMeasure, actionCreator)
    , measurementService(std::move(measurementService))
    , applicationData(std::move(applicationData))
{
}

OP_SubSingleMeasure::~OP_SubSingleMeasure() = default;

void OP_SubSingleMeasure::process(const std::shared_ptr<flux_qt::Action>&)
{
}
