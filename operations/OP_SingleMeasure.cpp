#include "operations/OP_SingleMeasure.h"

#include <utility>

OP_SingleMeasure::OP_SingleMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                                   std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SingleMeasure, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_SingleMeasure::~OP_SingleMeasure() = default;

void OP_SingleMeasure::process(const std::shared_ptr<flux_qt::Action>&)
{
}
