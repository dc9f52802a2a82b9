/*
 * Shows the About dialog through three handlers picked by `substate`: the first turns the start
 * into a continue action, the second opens the dialog and waits for Close, the third closes it and
 * pops. Loss or return of the instrument is caught in `process` before a handler runs, so it works
 * in whichever substate is current.
 */
#include "operations/OP_SoftwareInformation.h"

#include <array>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

OP_SoftwareInformation::OP_SoftwareInformation(std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SoftwareInformation, std::move(actionCreator))
{
}

OP_SoftwareInformation::~OP_SoftwareInformation() = default;

std::span<const OP_SoftwareInformation::Substate> OP_SoftwareInformation::Substates()
{
    static constexpr std::array<Substate, 3> table{{
        {"OP_SoftwareInformation::do_Substate_00_Start", &OP_SoftwareInformation::do_Substate_00_Start},
        {"OP_SoftwareInformation::do_Substate_01_AboutOpen", &OP_SoftwareInformation::do_Substate_01_AboutOpen},
        {"OP_SoftwareInformation::do_Substate_02_AboutClosed", &OP_SoftwareInformation::do_Substate_02_AboutClosed},
    }};
    return table;
}

void OP_SoftwareInformation::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    if (Is(incoming, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)
        || Is(incoming, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT)) {
        // The dialog must go before the pop, since no handler runs afterwards to close it.
        emit broadcast_CloseAbout();
        PopUseCase(incoming);
        return;
    }
    // A finished run leaves `substate` at 2, so a new start has to rewind it.
    if (Is(incoming, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = 0;
    SubstateRunner::Run(*this, Substates(), substate, incoming, "OP_SoftwareInformation::process");
}

bool OP_SoftwareInformation::do_Substate_00_Start(ActionPtr& action)
{
    substate = 1;
    // The next handler opens the dialog on a continue action; the start action would end up in its
    // default branch.
    action = Continue();
    return true;
}

bool OP_SoftwareInformation::do_Substate_01_AboutOpen(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_OpenAbout();
        return false;
    case ActionType::USER_DIALOG_PRESSED_CLOSE:
        // `substate` remains 1 while the dialog is open, which is what brings the Close press
        // here.
        substate = 2;
        action = Continue();
        return true;
    default:
        SubstateRunner::LogUnhandled(Substates()[1].logName, action);
        return false;
    }
}

bool OP_SoftwareInformation::do_Substate_02_AboutClosed(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(Substates()[2].logName, action);
        return false;
    }
    emit broadcast_CloseAbout();
    PopUseCase();
    return false;
}
