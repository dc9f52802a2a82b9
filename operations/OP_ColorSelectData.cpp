#include "operations/OP_ColorSelectData.h"

#include <utility>

OP_ColorSelectData::OP_ColorSelectData(std::shared_ptr<App::ApplicationData> applicationData,
                                       std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::ColorSelectData, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_ColorSelectData::~OP_ColorSelectData() = default;

void OP_ColorSelectData::process(const std::shared_ptr<flux_qt::Action>&)
{
}
