/*
 * Broadcasts a request for the manual in the language stored in the application's setup info, then
 * pops the use case. A start action resets the substate to 0; the first step swaps that action for
 * a continue action and moves to the second, which does the work and accepts nothing else.
 */
#include "operations/OP_OpenManual.h"

#include <array>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

OP_OpenManual::OP_OpenManual(std::shared_ptr<App::ApplicationData> applicationData,
                             std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::OpenManual, std::move(actionCreator))
    , applicationData(std::move(applicationData))
{
}

OP_OpenManual::~OP_OpenManual() = default;

std::span<const OP_OpenManual::Substate> OP_OpenManual::Substates()
{
    static constexpr std::array<Substate, 2> table{{
        {"OP_OpenManual::do_SubState_00_Start", &OP_OpenManual::do_SubState_00_Start},
        {"OP_OpenManual::do_SubState_01_ManualOpened", &OP_OpenManual::do_SubState_01_ManualOpened},
    }};
    return table;
}

void OP_OpenManual::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    if (Is(incoming, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = 0;
    SubstateRunner::Run(*this, Substates(), substate, incoming, "OP_OpenManual::process");
}

bool OP_OpenManual::do_SubState_00_Start(ActionPtr& action)
{
    substate = 1;
    action = Continue();
    return true;
}

bool OP_OpenManual::do_SubState_01_ManualOpened(ActionPtr& action)
{
    // Any other action is logged and leaves the substate at 1, so a later continue action can
    // still finish the job.
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(Substates()[1].logName, action);
        return false;
    }
    emit broadcast_OpenManual(applicationData->appSetupInfo.language);
    PopUseCase();
    substate = 0;
    return false;
}
