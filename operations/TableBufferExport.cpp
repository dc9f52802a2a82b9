/*
 * Turns the requested table into CSV or tab-separated text while the user can watch progress and
 * stop. PreFilter takes the events that may arrive in any substate, such as start, stop, timers
 * and progress reports, and lets the rest through to the substate handlers, which check, collate
 * and format in that order. A handler moves on by setting `substate` and replacing the action with
 * a new continue, the entry step of the next handler. `cells`, `text` and `stream` are shared, so
 * work goes on behind an open stop question; FinishAndPop clears them.
 */
#include "operations/TableBufferExport.h"

#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "operations/SubstateRunner.h"

#include <utility>

using SubstateRunner::ContinueAt;
using SubstateRunner::Is;

// `exportTask` copies actionCreator before `progressTimers` moves it away. Members are initialised
// in the order the class declares them, so declaring the timers first would leave the task with a
// null pointer. `reports` is held by reference and must outlive this object.
TableBufferExport::TableBufferExport(const Setup& setup, std::shared_ptr<App::ApplicationData> applicationData,
                                     std::shared_ptr<IActionCreator> actionCreator, Reports& reports,
                                     QObject* timerParent)
    : setup(setup), applicationData(std::move(applicationData)), reports(reports), exportTask(actionCreator),
      progressTimers(new ProcessTimerUtil(timerParent, std::move(actionCreator)))
{
}

ActionType TableBufferExport::CompletedAction() const
{
    return setup.format == Format::Csv ? ActionType::SYSTEM_COMPLETED_CSV_FORMAT
                                       : ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT;
}

// The parameters run total first, while the pair sent runs done first: UpdateProgressBar(120, 30)
// reports {30, 120}.
void TableBufferExport::UpdateProgressBar(int total, int done)
{
    App::ProgressBarData data;
    data.jobProgress = {done, total};
    reports.ReportUpdateProgressBar(data);
}

bool TableBufferExport::PreFilter(ActionPtr& action)
{
    if (!action)
        return false;
    // Returning false ends the handling of the action here, and returning true hands `action`,
    // perhaps replaced, to the current substate.
    switch (action->type) {
    case ActionType::SYSTEM_START_CURRENT_USE_CASE:
        substate = StartSubstate;
        return Start(action, setup.startLogName);
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        // The loss is only noted: the export goes on, and FinishAndPop passes the disconnection to
        // the next use case.
        disconnected = true;
        return false;
    case ActionType::USER_PROGRESS_DIALOG_PRESSED_STOP:
        // The stop press becomes a continue, so ConfirmStop runs at once and asks its question.
        // The interrupted substate is kept for the answer NO.
        action = SubstateRunner::Continue();
        resumeSubstate = substate;
        substate = ConfirmStopSubstate;
        return true;
    case ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED:
        // The display moves one step at a time, 1 to 2 here and 2 to 3 below. A threshold that
        // arrives after EndProgressDisplay finds 0 and opens nothing.
        if (progressDisplay == 1) {
            reports.ReportUnsetCursor();
            reports.ReportDisplayProgressDialog();
            UpdateProgressBar(progressCounter ? progressCounter->total : 0, progressCounter ? progressCounter->done : 0);
            reports.ReportOngoing();
            progressDisplay = 2;
        }
        return false;
    case ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED:
        if (progressDisplay == 2) {
            reports.ReportShowProgressBarInDialog();
            progressDisplay = 3;
        }
        return false;
    case ActionType::SYSTEM_UPDATE_STATUS_CSV_FORMAT:
    case ActionType::SYSTEM_UPDATE_STATUS_TAB_SEPARATED_FORMAT: {
        // True when both sides agree: a CSV report in a tab-separated export gives true == false,
        // so it is not taken as this operation's own.
        const bool own = (action->type == ActionType::SYSTEM_UPDATE_STATUS_CSV_FORMAT) == (setup.format == Format::Csv);
        if (!own)
            return true; // the other export's report: not this operation's
        const auto status = action->payload.value<std::shared_ptr<App::FormatProgressStatus>>();
        if (!status)
            return false;
        if (setup.reportsMoveCounter)
            progressCounter = std::make_shared<ProgressCounter>(ProgressCounter{status->processedCount,
                                                                                status->totalCount});
        // The latest report is kept as the partial text, which ConfirmStop offers if the user
        // stops before completion.
        text = TextOf(status->text, status->streamedBytes);
        if (progressDisplay == 2 || progressDisplay == 3)
            UpdateProgressBar(status->totalCount, status->processedCount);
        return false;
    }
    default:
        return true;
    }
}

bool TableBufferExport::Start(ActionPtr& action, const char* logName)
{
    if (!SubstateRunner::Begin(logName, action))
        return false;
    // A loss noted in an earlier run must not be handed on at the end of this one.
    disconnected = false;
    const auto& stored = applicationData->tableDataRequest;
    // A copy is taken, so this run keeps its own request and can put its tag into it. With no
    // stored request the default one is used.
    request = stored ? *stored : App::MeasListTableData{};
    progressCounter = std::make_shared<ProgressCounter>(ProgressCounter{0, request.expectedCellCount});
    substate = CheckTableHasDataSubstate;
    return true;
}

bool TableBufferExport::CheckTableHasData(ActionPtr& action, const char* logName, int next)
{
    if (!SubstateRunner::OnlyContinue(logName, action))
        return false;
    // Both conditions are needed: rows with all items hidden end in the information box, just as
    // an empty list does.
    return ContinueAt(substate, request.hasRows && request.itemsShown ? next : InformNoDataSubstate, action);
}

bool TableBufferExport::CollateCells(ActionPtr& action, const char* logName)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        reports.ReportDisableUiForCellDataCollate();
        // A dialog left open by earlier work is closed first, so that each collation begins again
        // at the busy cursor and the timers can raise the display from there.
        if (progressDisplay != 1) {
            if (progressDisplay == 2 || progressDisplay == 3)
                reports.ReportCloseProgressDialog();
            reports.ReportSetBusyCursor();
            progressDisplay = 1;
        }
        progressTimers->Start();
        // The tag identifies this request. It stays in `awaitedCells` until the cells arrive, so
        // that FinishAndPop can abandon a collation still under way.
        request.requestTag = applicationData->collationTags.Issue();
        awaitedCells = request.requestTag;
        reports.ReportRequestTableCell(request);
        return false;
    case ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA:
        cells = action->payload.value<CommonUtil::CollatedCells>();
        awaitedCells = 0;
        return ContinueAt(substate, setup.formatSubstate, action);
    default:
        SubstateRunner::LogUnhandled(logName, action);
        return false;
    }
}

void TableBufferExport::StartFormatting()
{
    // The job keeps the only copy of the cells: a long list is freed on the pool as the job ends,
    // not here, and not only after the text has been delivered.
    if (setup.format == Format::Csv) {
        // Streamed: the ".tmp" sibling is written as the text is made, and the file replaced by
        // it only when the text is saved.
        // The sibling is opened only once the previous job, which may still write its own, ended.
        stream.reset();
        // The target is read through its pointer at each start, so the path that counts is the one
        // held when formatting begins.
        if (setup.streamTarget) {
            exportTask.csvFuture.waitForFinished();
            stream = std::make_shared<App::TextFileStream>(*setup.streamTarget);
        }
        CommonUtil::RunExportJob(exportTask, std::move(cells), request.matrixConversion, stream);
    } else
        CommonUtil::RunExportJob2(exportTask, std::move(cells), request.matrixConversion);
    // A moved-from container has no promised content, so it is emptied explicitly.
    cells.clear();
}

// With a stream and an empty `held`, a report of 4096 bytes becomes a text that refers to the
// stream and that count. Without a stream, `held` itself is the text, even when empty.
App::ExportText TableBufferExport::TextOf(const QString& held, qint64 streamedBytes) const
{
    // A streamed job's reports and completion carry no text: they stand for the stream's bytes.
    if (stream && held.isEmpty())
        return App::ExportText(stream, streamedBytes);
    return held;
}

void TableBufferExport::StopFormatting()
{
    if (setup.format == Format::Csv)
        exportTask.StopCsvJob();
    else
        exportTask.StopTabSeparatedJob();
}

// The continue starts the job and returns at once; the handler then waits for the completion
// action of its own format. That action is chosen at run time, so it is compared with Is and
// cannot be a case label.
bool TableBufferExport::FormatCells(ActionPtr& action, const char* logName)
{
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        StartFormatting();
        return false;
    }
    if (Is(action, CompletedAction())) {
        reports.ReportHideMessageBox();
        // At completion the stream's whole written count replaces the count from the last progress
        // report.
        text = TextOf(action->payload.toString(), stream ? stream->Written() : 0);
        return ContinueAt(substate, setup.deliverSubstate, action);
    }
    SubstateRunner::LogUnhandled(logName, action);
    return false;
}

bool TableBufferExport::ConfirmStop(ActionPtr& action, const char* logName)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        reports.ReportUserQuestion(LocalizationUtil::UiText(*setup.stopQuestion),
                                   LocalizationUtil::UiText(MESSAGE_TITLE_CONFIRMATION), App::UserDialogType::Warning,
                                   App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA:
        // The collation ended while the question is open: format now, and resume there.
        resumeSubstate = setup.formatSubstate;
        // The cells must be taken here, because the collate substate is not current while the
        // question is open and would not receive them.
        cells = action->payload.value<CommonUtil::CollatedCells>();
        awaitedCells = 0;
        StartFormatting();
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // The job is told to stop before the display and timers end. What remains in `text` is
        // what the last progress report brought; if nothing was formatted, there is nothing to
        // offer and the export exits.
        StopFormatting();
        EndProgressDisplay();
        StopTimers();
        return ContinueAt(substate, text.IsEmpty() ? ExitSubstate : ConfirmPartialSubstate, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        reports.ReportOngoing();
        reports.ReportDisableUiForWork();
        // Returning false leaves the resumed substate waiting for its next event. Running it with
        // a continue would request the cells or start the formatting a second time.
        substate = resumeSubstate;
        action = SubstateRunner::Continue();
        return false;
    default:
        if (Is(action, CompletedAction())) {
            // The formatting ended while the question is open: the whole text goes on.
            text = TextOf(action->payload.toString(), stream ? stream->Written() : 0);
            reports.ReportHideMessageBox();
            return ContinueAt(substate, setup.deliverSubstate, action);
        }
        SubstateRunner::LogUnhandled(logName, action);
        return false;
    }
}

bool TableBufferExport::ConfirmPartial(ActionPtr& action, const char* logName)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        reports.ReportUserQuestion(LocalizationUtil::UiText(*setup.partialQuestion),
                                   LocalizationUtil::UiText(MESSAGE_TITLE_CONFIRMATION), App::UserDialogType::Warning,
                                   App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // ContinueAt's result is dropped so that the UI is disabled after the move but before the
        // deliver substate runs, which the final true brings about.
        ContinueAt(substate, setup.deliverSubstate, action);
        reports.ReportDisableUiForWork();
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        // When the flag is off, the question stays open here and closing it is left to the exit.
        if (setup.hideOnPartialDeclined)
            reports.ReportHideMessageBox();
        return ContinueAt(substate, ExitSubstate, action);
    default:
        SubstateRunner::LogUnhandled(logName, action);
        return false;
    }
}

bool TableBufferExport::InformNoData(ActionPtr& action, const char* logName)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // Rows with every list item hidden are numbers only: the box says where the values went.
        reports.ReportUserQuestion(LocalizationUtil::UiText(request.hasRows ? MESSAGE_MSG_INFO_NO_LIST_ITEM_SHOWN
                                                                            : *setup.noDataMessage),
                                   LocalizationUtil::UiText(MESSAGE_TITLE_INFORMATION),
                                   App::UserDialogType::Information, App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        reports.ReportHideMessageBox();
        return ContinueAt(substate, ExitSubstate, action);
    default:
        SubstateRunner::LogUnhandled(logName, action);
        return false;
    }
}

// Undoes whichever step is showing and resets it to 0, so a second call reports nothing.
void TableBufferExport::EndProgressDisplay()
{
    if (progressDisplay == 1)
        reports.ReportUnsetCursor();
    else if (progressDisplay == 2 || progressDisplay == 3)
        reports.ReportCloseProgressDialog();
    progressDisplay = 0;
}

void TableBufferExport::StopTimers()
{
    progressTimers->Stop();
}

// Leaves the progress display and timers alone; EndProgressDisplay and StopTimers end those.
void TableBufferExport::FinishAndPop(BaseState& state)
{
    substate = StartSubstate;
    cells.clear();
    text.clear();
    // The job and any text handed on may hold the stream too, so this gives up only this object's
    // share.
    stream.reset(); // an unsaved ".tmp" sibling goes with the last holder
    // Cells still being collated come after this use case: they are dropped, not handed on.
    applicationData->collationTags.Abandon(std::exchange(awaitedCells, 0));
    if (disconnected)
        state.PopUseCase(flux_qt::Action::Create(ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT));
    else
        state.PopUseCase();
}
