#include "operations/OP_SoftwareInformation.h"

#include <utility>

OP_SoftwareInformation::OP_SoftwareInformation(std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SoftwareInformation, actionCreator)
{
}

OP_SoftwareInformation::~OP_SoftwareInformation() = default;

void OP_SoftwareInformation::process(const std::shared_ptr<flux_qt::Action>&)
{
}
