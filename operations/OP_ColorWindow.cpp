#include "operations/OP_ColorWindow.h"

#include <utility>

OP_ColorWindow::OP_ColorWindow(std::shared_ptr<App::ApplicationData> applicationData,
                               std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::ColorWindow, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_ColorWindow::~OP_ColorWindow() = default;

void OP_ColorWindow::process(const std::shared_ptr<flux_qt::Action>&)
{
}
