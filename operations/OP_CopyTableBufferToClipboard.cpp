/*
 * Runs the clipboard copy as a chain of substates, most of whose work is done by the shared
 * TableBufferExport member. Cells are collected into work.cells, formatted into work.text, and the
 * text is sent out by signal; the main window's answer comes back as an action and is kept in
 * copyStatus for the next substate. The current position lives in work.substate, so the chain can
 * stop at a question or a wait and go on when the next action reaches process. The exit substate
 * resets the state and pops the use case.
 */
#include "operations/OP_CopyTableBufferToClipboard.h"

#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"

#include <array>
#include <utility>

using SubstateRunner::ContinueAt;
using SubstateRunner::Is;

namespace {

// These numbers are positions in the table that Substates returns, for example 4 for the copying
// handler. Moving a table row without changing its number here would run the wrong handler and log
// the wrong name.
enum : int {
    GetCellDataSubstate = 2,
    FormatSubstate = 3,
    CopySubstate = 4,
    CheckStatusSubstate = 5,
};

} // namespace

// Only the steps special to this use case are given to work: the text format, the substates for
// formatting and copying, and the messages. LogName can be called this early because it is static
// and reads a static table, not a member. The object passes itself as the receiver of the reports.
OP_CopyTableBufferToClipboard::OP_CopyTableBufferToClipboard(std::shared_ptr<App::ApplicationData> applicationData,
                                                             std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::CopyTableBufferToClipboard, actionCreator),
      work({TableBufferExport::Format::TabSeparated, LogName(TableBufferExport::StartSubstate), FormatSubstate,
            CopySubstate, true, false, &MESSAGE_MSG_COPY_ABORT_CONFIRM, &MESSAGE_MSG_COPY_PARTIAL_CONFIRM,
            &MESSAGE_MSG_INFO_NO_DATA_TO_COPY},
           std::move(applicationData), actionCreator, *this, this)
{
}

OP_CopyTableBufferToClipboard::~OP_CopyTableBufferToClipboard() = default;

std::span<const OP_CopyTableBufferToClipboard::Substate> OP_CopyTableBufferToClipboard::Substates()
{
    using Op = OP_CopyTableBufferToClipboard;
    // The row order is the substate number, not the number in the handler's name: the handler
    // named 05 is row 3 and the one named 99 is row 9.
    static constexpr std::array<Substate, 10> table{{
        {"OP_CopyTableBufferToClipboard::do_Substate_00_StartState", &Op::do_Substate_00_StartState},
        {"OP_CopyTableBufferToClipboard::do_Substate_01_CheckTableHasData", &Op::do_Substate_01_CheckTableHasData},
        {"OP_CopyTableBufferToClipboard::do_Substate_02_GetCellData", &Op::do_Substate_02_GetCellData},
        {"OP_CopyTableBufferToClipboard::do_Substate_05_FormatTableDataToTabSeparatedValue",
         &Op::do_Substate_05_FormatTableDataToTabSeparatedValue},
        {"OP_CopyTableBufferToClipboard::do_Substate_06_CopyingDataStringToClipboard",
         &Op::do_Substate_06_CopyingDataStringToClipboard},
        {"OP_CopyTableBufferToClipboard::do_Substate_07_CheckCopyClipboardStatus",
         &Op::do_Substate_07_CheckCopyClipboardStatus},
        {"OP_CopyTableBufferToClipboard::do_Substate_90_01_ConfirmStopCopying",
         &Op::do_Substate_90_01_ConfirmStopCopying},
        {"OP_CopyTableBufferToClipboard::do_Substate_90_02_ConfirmCopyPartialResults",
         &Op::do_Substate_90_02_ConfirmCopyPartialResults},
        {"OP_CopyTableBufferToClipboard::do_Substate_91_InformUserNoDataToCopy",
         &Op::do_Substate_91_InformUserNoDataToCopy},
        {"OP_CopyTableBufferToClipboard::do_Substate_99_ExitUseCase", &Op::do_Substate_99_ExitUseCase},
    }};
    // The span only points at the table, which stays valid after the return because the array is
    // static.
    return table;
}

// The index is not checked against the table, so it must lie between 0 and 9.
const char* OP_CopyTableBufferToClipboard::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_CopyTableBufferToClipboard::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    ActionPtr action = incoming;
    // PreFilter sees the action before any handler does, and false ends the processing here. It
    // works on the local pointer, so the caller's own pointer is left alone if the action is
    // exchanged.
    if (!work.PreFilter(action))
        return;
    SubstateRunner::Run(*this, Substates(), work.substate, std::move(action),
                        "OP_CopyTableBufferToClipboard::process");
}

void OP_CopyTableBufferToClipboard::ReportUserQuestion(const QString& message, const QString& title,
                                                       App::UserDialogType type, App::UserDialogResponseConfig buttons)
{
    emit broadcast_WaitingForUserResponse(message, QString(), QString(), title, type, buttons);
}

bool OP_CopyTableBufferToClipboard::do_Substate_00_StartState(ActionPtr& action)
{
    return work.Start(action, LogName(TableBufferExport::StartSubstate));
}

bool OP_CopyTableBufferToClipboard::do_Substate_01_CheckTableHasData(ActionPtr& action)
{
    return work.CheckTableHasData(action, LogName(TableBufferExport::CheckTableHasDataSubstate), GetCellDataSubstate);
}

bool OP_CopyTableBufferToClipboard::do_Substate_02_GetCellData(ActionPtr& action)
{
    return work.CollateCells(action, LogName(GetCellDataSubstate));
}

bool OP_CopyTableBufferToClipboard::do_Substate_05_FormatTableDataToTabSeparatedValue(ActionPtr& action)
{
    return work.FormatCells(action, LogName(FormatSubstate));
}

// Works in two visits. The continue action sends the text out and returns false, so this substate
// waits; the status action then brings the result. The text is kept until that answer has arrived.
bool OP_CopyTableBufferToClipboard::do_Substate_06_CopyingDataStringToClipboard(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_RequestForCopyStringToClipboard(work.text.Text());
        return false;
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS:
        // The answer is stored before the clean-up, and the clean-up is the same for both answers.
        // The next substate therefore finds the progress display ended, the buffers empty and the
        // timers stopped, and needs only this flag.
        copyStatus = action->payload.toBool();
        work.EndProgressDisplay();
        work.cells.clear();
        work.text.clear();
        work.StopTimers();
        emit broadcast_EnableUiForCellDataCollate();
        return ContinueAt(work.substate, CheckStatusSubstate, action);
    default:
        SubstateRunner::LogUnhandled(LogName(CopySubstate), action);
        return false;
    }
}

bool OP_CopyTableBufferToClipboard::do_Substate_07_CheckCopyClipboardStatus(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Success leaves without a message. Otherwise the box is shown and the substate waits for
        // OK, which leads to the same exit.
        if (copyStatus) {
            work.substate = TableBufferExport::ExitSubstate;
            return true;
        }
        ReportUserQuestion(LocalizationUtil::UiText(MESSAGE_MSG_WARN_COPY_TO_CLIPBOARD_FAILED),
                           LocalizationUtil::UiText(MESSAGE_TITLE_INFORMATION), App::UserDialogType::Information,
                           App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        emit broadcast_HideMessageBox();
        return ContinueAt(work.substate, TableBufferExport::ExitSubstate, action);
    default:
        SubstateRunner::LogUnhandled(LogName(CheckStatusSubstate), action);
        return false;
    }
}

bool OP_CopyTableBufferToClipboard::do_Substate_90_01_ConfirmStopCopying(ActionPtr& action)
{
    if (Is(action, ActionType::SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS)) {
        // Stop came after the text was handed over: the clipboard has answered, the question is
        // moot, and the answer must not be lost (the copy step would wait for it for ever).
        emit broadcast_HideMessageBox();
        // The action is deliberately left as it is: returning true runs the copying handler with
        // this same status action, so it takes the branch that stores the answer.
        work.substate = CopySubstate;
        return true;
    }
    return work.ConfirmStop(action, LogName(TableBufferExport::ConfirmStopSubstate));
}

bool OP_CopyTableBufferToClipboard::do_Substate_90_02_ConfirmCopyPartialResults(ActionPtr& action)
{
    return work.ConfirmPartial(action, LogName(TableBufferExport::ConfirmPartialSubstate));
}

bool OP_CopyTableBufferToClipboard::do_Substate_91_InformUserNoDataToCopy(ActionPtr& action)
{
    return work.InformNoData(action, LogName(TableBufferExport::InformNoDataSubstate));
}

bool OP_CopyTableBufferToClipboard::do_Substate_99_ExitUseCase(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(TableBufferExport::ExitSubstate), action))
        return false;
    // Cleared so that the next run cannot start with the answer of this one. Popping the use case
    // comes last, after the message box is hidden and the copying controls are enabled again.
    copyStatus = false;
    emit broadcast_HideMessageBox();
    emit broadcast_EnableUiForCopying();
    work.FinishAndPop(*this);
    return false;
}
