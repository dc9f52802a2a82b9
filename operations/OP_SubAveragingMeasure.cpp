#include "operations/OP_SubAveragingMeasure.h"

#include <utility>

OP_SubAveragingMeasure::OP_SubAveragingMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                                               std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SubAveragingMeasure, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_SubAveragingMeasure::~OP_SubAveragingMeasure() = default;

void OP_SubAveragingMeasure::process(const std::shared_ptr<flux_qt::Action>&)
{
}
