/*
 * Empties the measurement list as a three-step state machine around a ListDeletionBatches object.
 * The process method takes out a lost instrument and the batches' threshold actions, then gives
 * the rest to the runner. After the start, control alternates between sending a batch and waiting
 * for the main window's report until no rows are left.
 */
#include "operations/OP_ClearList.h"

#include "operations/ListDeletionBatches.h"

#include <array>
#include <utility>

using SubstateRunner::Is;

namespace {

// These values index the table in Substates, so both must keep the same order.
enum : int { Start = 0, DeleteMeasurements = 1, WaitForDeleting = 2 };

} // namespace

// Both pointers are copied first and moved only for batches, which is initialized last; moving
// them earlier would pass it null.
OP_ClearList::OP_ClearList(std::shared_ptr<App::ApplicationData> applicationData,
                           std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::ClearList, actionCreator)
    , applicationData(applicationData)
    , batches(new ListDeletionBatches(this, std::move(applicationData), std::move(actionCreator), false))
{
    ForwardListDeletionReports(batches, this);
}

OP_ClearList::~OP_ClearList() = default;

std::span<const OP_ClearList::Substate> OP_ClearList::Substates()
{
    static constexpr std::array<Substate, 3> table{{
        {"OP_ClearList::do_Substate_00_StartState", &OP_ClearList::do_Substate_00_StartState},
        {"OP_ClearList::do_Substate_01_DeleteMeasurements", &OP_ClearList::do_Substate_01_DeleteMeasurements},
        {"OP_ClearList::do_Substate_02_WaitForDeletingMeasurements",
         &OP_ClearList::do_Substate_02_WaitForDeletingMeasurements},
    }};
    return table;
}

void OP_ClearList::LogUnhandled(int index, const ActionPtr& action) const
{
    SubstateRunner::LogUnhandled(Substates()[static_cast<std::size_t>(index)].logName, action,
                                 "%1: unhandled Action: %2");
}

void OP_ClearList::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    // A start resets the run from whichever substate it was in, and still reaches the runner
    // because the first substate waits for it.
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE)) {
        substate = Start;
    } else if (Is(action, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)) {
        batches->MarkInstrumentLost(); // the clearing goes on
        return;
    } else if (batches->TakeThreshold(*action)) {
        return;
    }
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_ClearList::process");
}

bool OP_ClearList::do_Substate_00_StartState(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE)) {
        LogUnhandled(Start, action);
        return false;
    }
    batches->BeginWholeList();
    return SubstateRunner::ContinueAt(substate, DeleteMeasurements, action);
}

bool OP_ClearList::do_Substate_01_DeleteMeasurements(ActionPtr& action)
{
    // Any result other than the two tested below keeps this substate and waits without logging.
    const ListDeletionBatches::Step step = batches->TakeDeletionStep(action->type);
    if (step == ListDeletionBatches::Step::BatchSent)
        substate = WaitForDeleting;
    else if (step == ListDeletionBatches::Step::NotTaken)
        LogUnhandled(DeleteMeasurements, action);
    return false;
}

bool OP_ClearList::do_Substate_02_WaitForDeletingMeasurements(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA)) {
        LogUnhandled(WaitForDeleting, action);
        return false;
    }
    // The next batch starts only after this report: three batches pass through substates 1, 2, 1,
    // 2, 1, 2.
    if (batches->RowsLeft())
        return SubstateRunner::ContinueAt(substate, DeleteMeasurements, action);
    // The run's state is cleared before the pop gives up control.
    batches->EndRun();
    batches->ResetCounts();
    substate = Start;
    PopUseCase(batches->TakeFollowUp());
    return false;
}
