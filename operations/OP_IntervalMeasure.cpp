#include "operations/OP_IntervalMeasure.h"

#include <utility>

OP_IntervalMeasure::OP_IntervalMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                                       std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::IntervalMeasure, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_IntervalMeasure::~OP_IntervalMeasure() = default;

void OP_IntervalMeasure::process(const std::shared_ptr<flux_qt::Action>&)
{
}
