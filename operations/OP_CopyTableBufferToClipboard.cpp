#include "operations/OP_CopyTableBufferToClipboard.h"

#include <utility>

OP_CopyTableBufferToClipboard::OP_CopyTableBufferToClipboard(std::shared_ptr<App::ApplicationData> applicationData,
                                                             std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::CopyTableBufferToClipboard, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_CopyTableBufferToClipboard::~OP_CopyTableBufferToClipboard() = default;

void OP_CopyTableBufferToClipboard::process(const std::shared_ptr<flux_qt::Action>&)
{
}
