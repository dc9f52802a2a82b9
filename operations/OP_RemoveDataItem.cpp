/*
 * Asks for confirmation, turns the selection into a list of distinct valid rows and then
 * alternates between sending a deletion batch and waiting for the main window to report it done.
 * The row bookkeeping, progress thresholds and pending follow-up action live in `batches`, while
 * this class decides which substate comes next. A run goes Start, Confirm, then DeleteSelected and
 * WaitForDeleting in turn until no rows are left, then Finish. Answering No jumps from Confirm
 * straight to Finish, so both answers leave through the same pop.
 */
#include "operations/OP_RemoveDataItem.h"

#include "app/LogCategory.h"
#include "common/UiTexts.h"
#include "operations/ListDeletionBatches.h"

#include <algorithm>
#include <array>
#include <utility>

using SubstateRunner::Is;

namespace {

// These values index the table in Substates() and are also passed to LogName(), so a new substate
// needs its number and its table position changed together.
enum : int { Start = 0, Confirm = 1, DeleteSelected = 2, WaitForDeleting = 3, Finish = 4 };

} // namespace

// Both shared pointers are copied on first use and moved only into `batches`, which is initialised
// last. Moving either one earlier would hand `batches` an empty pointer. `batches` is created with
// this object as its parent, which deletes it, so the destructor has nothing to release.
OP_RemoveDataItem::OP_RemoveDataItem(std::shared_ptr<App::ApplicationData> applicationData,
                                     std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::RemoveDataItem, actionCreator)
    , applicationData(applicationData)
    , batches(new ListDeletionBatches(this, std::move(applicationData), std::move(actionCreator), true))
{
    // The code here emits only the confirmation question itself; signals such as
    // `broadcast_DeleteDataItemInUi` depend on this connection to `batches`.
    ForwardListDeletionReports(batches, this);
}

OP_RemoveDataItem::~OP_RemoveDataItem() = default;

std::span<const OP_RemoveDataItem::Substate> OP_RemoveDataItem::Substates()
{
    static constexpr std::array<Substate, 5> table{{
        {"OP_RemoveDataItem::do_Substate_00_StartState", &OP_RemoveDataItem::do_Substate_00_StartState},
        {"OP_RemoveDataItem::do_Substate_01_ConfirmSelectedMeasurementDeletion",
         &OP_RemoveDataItem::do_Substate_01_ConfirmSelectedMeasurementDeletion},
        {"OP_RemoveDataItem::do_Substate_02_DeleteSelectedMeasurements",
         &OP_RemoveDataItem::do_Substate_02_DeleteSelectedMeasurements},
        {"OP_RemoveDataItem::do_Substate_03_WaitForDeletingMeasurements",
         &OP_RemoveDataItem::do_Substate_03_WaitForDeletingMeasurements},
        {"OP_RemoveDataItem::do_Substate_04_FinishDeletion", &OP_RemoveDataItem::do_Substate_04_FinishDeletion},
    }};
    return table;
}

const char* OP_RemoveDataItem::LogName(int index)
{
    // The index is not range checked, so callers must pass one of the enum values.
    return Substates()[static_cast<std::size_t>(index)].logName;
}

// With listSize 6 and selected rows 5, 2, 2, 9, sorting gives 2, 2, 5, 9; the second 2 is dropped
// as a repeat, 9 is logged and skipped, and the result is 2, 5.
std::vector<int> OP_RemoveDataItem::DistinctRows(QList<QModelIndex>& selection, int listSize, const char* logName)
{
    // Model indexes order by row first, so several selected cells of one row become neighbours and
    // comparing with the previous entry is enough to find repeats.
    std::sort(selection.begin(), selection.end());
    std::vector<int> rows;
    for (qsizetype i = 0; i < selection.size(); ++i) {
        const int row = selection[i].row();
        // The comparison uses the sorted selection and not `rows`, and it comes before the range
        // check, so an invalid row selected in several columns is logged just once.
        if (i > 0 && row == selection[i - 1].row())
            continue;
        // An invalid QModelIndex has row -1 and is caught here too.
        if (row < 0 || row >= listSize) {
            DebugLogger::Log(QStringLiteral("%1: selected row %2 is not in the list of %3 results; skipped")
                                 .arg(QString::fromLatin1(logName))
                                 .arg(row)
                                 .arg(listSize),
                             LogCategory::WarningLog);
            continue;
        }
        rows.push_back(row);
    }
    return rows;
}

void OP_RemoveDataItem::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    switch (action->type) {
    case ActionType::SYSTEM_START_CURRENT_USE_CASE:
        substate = Start;
        break;
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        // While the question is open nothing has been deleted yet, so the use case can stop at
        // once and pass the action on. In the other substates a loss is only noted in `batches`,
        // and a reconnection has no effect.
        if (substate == Confirm) {
            substate = Start;
            PopUseCase(action);
        } else if (action->type == ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT) {
            batches->MarkInstrumentLost(); // the deletion goes on
        }
        return;
    default:
        // Progress thresholds may arrive in whichever substate is current, so they are offered to
        // `batches` first; one that it takes never reaches a handler, where it would be logged as
        // unhandled.
        if (batches->TakeThreshold(*action))
            return;
        break;
    }
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_RemoveDataItem::process");
}

bool OP_RemoveDataItem::do_Substate_00_StartState(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    return SubstateRunner::ContinueAt(substate, Confirm, action);
}

bool OP_RemoveDataItem::do_Substate_01_ConfirmSelectedMeasurementDeletion(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_CLEAR_DATA_ASK, QString(), QString(),
                                              MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                                              App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The rows are worked out when Yes arrives, not when the question is shown, so they are
        // checked against the list size at that moment. This also leaves `selectedRows` sorted.
        batches->BeginRows(DistinctRows(applicationData->selectedRows,
                                        static_cast<int>(applicationData->measurementList.size()), LogName(Confirm)));
        return SubstateRunner::ContinueAt(substate, DeleteSelected, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return SubstateRunner::ContinueAt(substate, Finish, action);
    default:
        SubstateRunner::LogUnhandled(LogName(Confirm), action);
        return false;
    }
}

bool OP_RemoveDataItem::do_Substate_02_DeleteSelectedMeasurements(ActionPtr& action)
{
    // Only a sent batch moves the substate on. Other step results stay here for a later action,
    // and only NotTaken is logged.
    const ListDeletionBatches::Step step = batches->TakeDeletionStep(action->type);
    if (step == ListDeletionBatches::Step::BatchSent)
        substate = WaitForDeleting;
    else if (step == ListDeletionBatches::Step::NotTaken)
        SubstateRunner::LogUnhandled(LogName(DeleteSelected), action);
    return false;
}

bool OP_RemoveDataItem::do_Substate_03_WaitForDeletingMeasurements(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA)) {
        SubstateRunner::LogUnhandled(LogName(WaitForDeleting), action);
        return false;
    }
    // The next batch starts only after the main window has confirmed the previous one. The run is
    // closed once, after the confirmation that leaves no rows.
    if (batches->RowsLeft())
        return SubstateRunner::ContinueAt(substate, DeleteSelected, action);
    batches->EndRun();
    return SubstateRunner::ContinueAt(substate, Finish, action);
}

bool OP_RemoveDataItem::do_Substate_04_FinishDeletion(ActionPtr&)
{
    // The state is reset before the pop, so the operation is back at its start when control passes
    // on. The follow-up taken from `batches` is what the pop hands over.
    substate = Start;
    batches->ResetCounts();
    PopUseCase(batches->TakeFollowUp());
    return false;
}
