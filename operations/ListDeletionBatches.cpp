/*
 * A run is a loop driven from outside: each continue action arms one tick, and the tick's action
 * cuts one batch from the shared list and reports the same indices to the window. Going from the
 * highest index down keeps the indices still to come valid on both sides. The progress display is
 * a separate state that the threshold actions move forward and EndRun takes back to nothing. A
 * Begin call has to come before the first step, since it sets the rows, the counts and the batch
 * size.
 */
#include "operations/ListDeletionBatches.h"

#include "common/TableFormatJob.h"
#include "graphs/GraphPainter.h"

#include <QTimer>

#include <algorithm>
#include <iterator>
#include <utility>

ListDeletionBatches::ListDeletionBatches(QObject* owner, std::shared_ptr<App::ApplicationData> applicationData,
                                         std::shared_ptr<IActionCreator> actionCreator, bool barWithWindow)
    : QObject(owner)
    , applicationData(std::move(applicationData))
    , actionCreator(actionCreator)
    , barWithWindow(barWithWindow)
    , processTimer(new ProcessTimerUtil(this, actionCreator))
    , tickTimer(new QTimer(this))
{
    // One tick per continue action, so no further batch goes before the owner asks for it.
    tickTimer->setSingleShot(true);
    tickTimer->setInterval(TickMs);
    tickTimer->setTimerType(Qt::PreciseTimer); // a coarse timer may add 5 % to each of the many ticks
    // The `this->` is needed: the plain name would mean the constructor's parameter, which the
    // lambda does not capture.
    connect(tickTimer, &QTimer::timeout, this, [this] { this->actionCreator->SystemTimerFired(); });
}

ListDeletionBatches::~ListDeletionBatches() = default;

// Stores no rows: each tick works from the list's size at that moment, so results added during the
// run are removed too.
void ListDeletionBatches::BeginWholeList()
{
    wholeList = true;
    rows.clear();
    Begin(static_cast<int>(applicationData->measurementList.size()));
}

void ListDeletionBatches::BeginRows(std::vector<int> selectedRows)
{
    wholeList = false;
    rows = std::move(selectedRows);
    Begin(static_cast<int>(rows.size()));
}

void ListDeletionBatches::Begin(int rowCount)
{
    ResetCounts();
    // Set after ResetCounts, which overwrites the whole pair with {0, -1}.
    progressData.jobProgress.total = rowCount;
    emit broadcast_DisableUiForClearData();
    ChangeProgress(BusyCursor);
    processTimer->Start();
    firstBatch = true;
    instrumentLost = false;
}

ListDeletionBatches::Step ListDeletionBatches::TakeDeletionStep(ActionType type)
{
    switch (type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        tickTimer->start();
        return Step::Ticking;
    case ActionType::SYSTEM_TIMER_FIRED:
        DeleteBatch();
        return Step::BatchSent;
    default:
        return Step::NotTaken;
    }
}

bool ListDeletionBatches::RowsLeft() const
{
    return wholeList ? !applicationData->measurementList.empty() : !rows.empty();
}

std::vector<int> ListDeletionBatches::TakeBatchRows()
{
    // A run over 1200 rows goes as 100, 500, 500 and 100.
    const std::size_t size = firstBatch ? FirstBatchSize : BatchSize;
    firstBatch = false;
    std::vector<int> batch;
    if (wholeList) {
        const int count = static_cast<int>(applicationData->measurementList.size());
        const int n = std::min(static_cast<int>(size), count);
        // With 250 results the first batch holds 249 down to 150, the second 149 down to 0.
        for (int i = 1; i <= n; ++i)
            batch.push_back(count - i);
    } else {
        const std::size_t n = std::min(size, rows.size());
        // Reading the ascending rows backwards gives the descending order EraseDescending needs:
        // {2, 5, 9} becomes {9, 5, 2}.
        batch.assign(rows.rbegin(), rows.rbegin() + static_cast<std::ptrdiff_t>(n));
        rows.resize(rows.size() - n);
    }
    return batch;
}

void ListDeletionBatches::EraseDescending(App::MeasurementResultList& list, const std::vector<int>& descending)
{
    // Reach the first row from the nearer end, then step down from row to row.
    auto it = list.end();
    // Stays -1 until the iterator has been placed on a first valid row.
    int at = -1;
    for (const int row : descending) {
        const int size = static_cast<int>(list.size());
        if (row < 0 || row >= size)
            continue;
        // In a list of 1000, row 990 is reached by 10 steps back from the end.
        if (at < 0)
            it = row <= size / 2 ? std::next(list.begin(), row) : std::prev(list.end(), size - row);
        else
            std::advance(it, row - at);
        at = row;
        // After row 9 is removed the iterator stands at index 9 again, so row 5 is 4 steps back. A
        // row given twice would remove the result behind it as well, which is why rows must be
        // distinct.
        it = list.erase(it); // now the result after the removed one, at the same index
    }
}

void ListDeletionBatches::DeleteBatch()
{
    tickTimer->stop();
    App::DeleteItemInUIData report;
    report.deletedIndices = TakeBatchRows();
    App::MeasurementResultList& list = applicationData->measurementList;
    EraseDescending(list, report.deletedIndices);
    // Counted in every progress step, so the first batch after the bar appears reports all rows
    // deleted so far.
    deletedCount += static_cast<int>(report.deletedIndices.size());
    if (progress == WindowWithBar) {
        progressData.jobProgress.current = deletedCount;
        emit broadcast_UpdateProgressBar(progressData);
    }
    // True when the run has no rows left, not when the list is empty. After a selection run
    // results may remain, and the graph data of the last one goes along.
    report.isListEmpty = !RowsLeft();
    if (report.isListEmpty && !list.empty())
        report.spectrumGraphData = GraphPainter::MakeSpectrumGraphData(*list.back());
    emit broadcast_DeleteDataItemInUi(report);
}

// Leaves the instrument-lost mark alone, so TakeFollowUp still works after it.
void ListDeletionBatches::EndRun()
{
    processTimer->Stop();
    tickTimer->stop();
    ChangeProgress(Nothing);
    rows.clear();
    emit broadcast_EnableUiForClearData();
}

void ListDeletionBatches::ResetCounts()
{
    deletedCount = 0;
    // The bar starts at nothing deleted; it never shows the record's "no data" value.
    progressData.jobProgress = App::ProgressPair{0, -1};
}

std::shared_ptr<flux_qt::Action> ListDeletionBatches::TakeFollowUp()
{
    if (!std::exchange(instrumentLost, false))
        return nullptr;
    return flux_qt::Action::Create(ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
}

// A threshold that arrives after EndRun finds the progress at Nothing: it is still taken, but
// opens no window.
bool ListDeletionBatches::TakeThreshold(const flux_qt::Action& action)
{
    switch (action.type) {
    case ActionType::SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED:
        if (progress == BusyCursor)
            ChangeProgress(Window);
        return true;
    case ActionType::SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED:
        if (progress == Window)
            ChangeProgress(WindowWithBar);
        return true;
    default:
        return false;
    }
}

// Takes the old display away before showing the new one, so going from the plain window to the one
// with the bar closes the first and opens another. An unchanged target sends no signal.
void ListDeletionBatches::ChangeProgress(int target)
{
    if (progress == target)
        return;
    if (progress == BusyCursor)
        emit broadcast_UnsetCursor();
    else if (progress == Window || progress == WindowWithBar)
        emit broadcast_CloseProgressDialog();
    switch (target) {
    case BusyCursor:
        emit broadcast_SetBusyCursor();
        break;
    case Window:
    case WindowWithBar:
        emit broadcast_DisplayProgressDialog(target == Window ? App::ProgressBarType::ListDeletion
                                                              : App::ProgressBarType::ListDeletionProgress);
        // Sent after the window is asked for, so the bar data finds it open.
        if (target == WindowWithBar || barWithWindow)
            emit broadcast_UpdateProgressBar(progressData);
        emit broadcast_ClearDataOngoing();
        break;
    default:
        break;
    }
    progress = target;
}
