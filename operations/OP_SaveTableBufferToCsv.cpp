#include "operations/OP_SaveTableBufferToCsv.h"

#include <utility>

OP_SaveTableBufferToCsv::OP_SaveTableBufferToCsv(std::shared_ptr<App::ApplicationData> applicationData,
                                                 std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SaveTableBufferToCsv, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_SaveTableBufferToCsv::~OP_SaveTableBufferToCsv() = default;

void OP_SaveTableBufferToCsv::process(const std::shared_ptr<flux_qt::Action>&)
{
}
