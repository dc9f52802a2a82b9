#include "common/TableFormatJob.h"

#include "common/TableTextUtil.h"

#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace CommonUtil {
namespace {

QFuture<void> FinishedFuture()
{
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    future.cancel();
    promise.finish();
    return future;
}

enum class FormatKind { Csv, TabSeparated };

// Cell indexes in output order: by (row, column), or with byColumn by (column, row); equal
// positions keep their input order.
std::vector<std::pair<std::uint64_t, int>> OutputOrder(const CellList& cells, bool byColumn)
{
    std::vector<std::pair<std::uint64_t, int>> order;
    order.reserve(static_cast<std::size_t>(cells.size()));
    for (int i = 0; i < cells.size(); ++i) {
        if (!cells[i])
            continue; // a missing cell has no place in the text
        const auto& cell = *cells[i];
        const auto major = static_cast<std::uint32_t>(byColumn ? cell.column : cell.row) ^ 0x80000000u;
        const auto minor = static_cast<std::uint32_t>(byColumn ? cell.row : cell.column) ^ 0x80000000u;
        order.emplace_back((std::uint64_t{major} << 32) | minor, i);
    }
    std::sort(order.begin(), order.end());
    return order;
}

void FormatCells(FormatKind kind, const CellList& cells, bool byColumn, AsyncTask& task)
{
    const bool csv = kind == FormatKind::Csv;
    const std::atomic<bool>& cancel = csv ? task.csvCancelRequested : task.tabSeparatedCancelRequested;
    const auto order = OutputOrder(cells, byColumn);
    const int total = static_cast<int>(order.size());

    qsizetype length = 0;
    for (const auto& entry : order)
        length += cells[entry.second]->text.size() + 1;
    QString text;
    text.reserve(length + length / 16);

    for (int i = 0; i < total; ++i) {
        if (cancel.load(std::memory_order_relaxed))
            return;
        const auto& cell = *cells[order[static_cast<std::size_t>(i)].second];
        if (csv) {
            AppendCsvField(text, cell.text);
        } else if (cell.text.contains(QLatin1Char('\n'))) {
            text.append(ReplaceLineBreaks(cell.text));
        } else {
            text.append(cell.text);
        }
        const bool more = i + 1 < total;
        if (more) {
            const bool sameGroup = (order[static_cast<std::size_t>(i)].first >> 32)
                                   == (order[static_cast<std::size_t>(i) + 1].first >> 32);
            text.append(sameGroup ? QLatin1Char(csv ? ',' : '\t') : QLatin1Char('\n'));
        }
        if (i % FormatProgressInterval == 0 && (more || !csv)) {
            auto status = std::make_shared<App::FormatProgressStatus>();
            status->processedCount = i;
            status->totalCount = total;
            status->text = text;
            if (csv)
                task.actionCreator->SystemUpdateStatusCsvFormat(std::move(status));
            else
                task.actionCreator->SystemUpdateStatusTabSeparatedFormat(std::move(status));
        }
    }
    if (csv)
        task.actionCreator->SystemCompletedCsvFormat(std::move(text));
    else
        task.actionCreator->SystemCompletedTabSeparatedFormat(std::move(text));
}

void Start(QFuture<void>& future, std::atomic<bool>& cancel, void (*body)(CellList, bool, AsyncTask&),
           AsyncTask& task, CellList cells, bool byColumn)
{
    future.waitForFinished();
    cancel.store(false);
    future = QtConcurrent::run(QThreadPool::globalInstance(),
                               [body, &task, cells = std::move(cells), byColumn]() mutable {
                                   body(std::move(cells), byColumn, task);
                               });
}

} // namespace

AsyncTask::AsyncTask(std::shared_ptr<IActionCreator> actionCreator)
    : csvFuture(FinishedFuture()), tabSeparatedFuture(FinishedFuture()), actionCreator(std::move(actionCreator))
{
}

AsyncTask::~AsyncTask()
{
    csvCancelRequested = true;
    tabSeparatedCancelRequested = true;
    csvFuture.waitForFinished();
    tabSeparatedFuture.waitForFinished();
}

void RunExportJob(AsyncTask& task, CellList cells, bool byColumn)
{
    Start(task.csvFuture, task.csvCancelRequested, &FormatCellsAsCsv, task, std::move(cells), byColumn);
}

void RunExportJob2(AsyncTask& task, CellList cells, bool byColumn)
{
    Start(task.tabSeparatedFuture, task.tabSeparatedCancelRequested, &FormatCellsAsTabSeparated, task,
          std::move(cells), byColumn);
}

void FormatCellsAsCsv(CellList cells, bool byColumn, AsyncTask& task)
{
    FormatCells(FormatKind::Csv, cells, byColumn, task);
}

void FormatCellsAsTabSeparated(CellList cells, bool byColumn, AsyncTask& task)
{
    FormatCells(FormatKind::TabSeparated, cells, byColumn, task);
}

} // namespace CommonUtil

ProcessTimerUtil::ProcessTimerUtil(QObject* parent, std::shared_ptr<IActionCreator> actionCreator)
    : QObject(parent), actionCreator(std::move(actionCreator)), messageTimer(new QTimer(this)),
      progressTimer(new QTimer(this))
{
    messageTimer->setSingleShot(true);
    messageTimer->setInterval(MessageThresholdMs);
    progressTimer->setSingleShot(true);
    progressTimer->setInterval(ProgressThresholdMs);
    connect(messageTimer, &QTimer::timeout, this,
            [this] { this->actionCreator->SystemMessageDialogTimeThresholdReached(); }, Qt::QueuedConnection);
    connect(progressTimer, &QTimer::timeout, this,
            [this] { this->actionCreator->SystemProgressDialogTimeThresholdReached(); }, Qt::QueuedConnection);
}

void ProcessTimerUtil::Start()
{
    messageTimer->start();
    progressTimer->start();
}

void ProcessTimerUtil::Stop()
{
    messageTimer->stop();
    progressTimer->stop();
}
