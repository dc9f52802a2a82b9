#include "common/TableFormatJob.h"

#include "common/TableTextUtil.h"

#include <QThreadPool>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cstdint>
#include <limits>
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

// How many cells ahead memory is asked for, so that the scattered reads of the cells overlap.
constexpr qsizetype PrefetchAhead = 8;

inline void Prefetch(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The line of a cell in the text (its row, or its column with byColumn) and its place in the line.
inline int LineOf(const App::TableCellData& cell, bool byColumn) { return byColumn ? cell.column : cell.row; }
inline int PlaceOf(const App::TableCellData& cell, bool byColumn) { return byColumn ? cell.row : cell.column; }

struct Extent {
    std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    void Add(int value)
    {
        lowest = std::min<std::int64_t>(lowest, value);
        highest = std::max<std::int64_t>(highest, value);
    }
    std::int64_t Size() const { return highest < lowest ? 0 : highest - lowest + 1; } // 0 when empty
};

struct Survey {
    Extent lines;
    Extent places;
    qsizetype present = 0;    // cells that are not null
    qsizetype textLength = 0; // of their texts
};

// Calls visit(cell) for each cell that is not null, in list order, until it returns false; false
// then. The cells lie scattered in memory, so each is asked for ahead of its turn.
template <typename Visit> bool VisitCells(const CellList& cells, Visit visit)
{
    const std::shared_ptr<App::TableCellData>* list = cells.constData();
    const qsizetype count = cells.size();
    for (qsizetype i = 0; i < count; ++i) {
        if (i + PrefetchAhead < count)
            Prefetch(list[i + PrefetchAhead].get());
        const App::TableCellData* cell = list[i].get();
        if (cell && !visit(*cell)) // a missing cell has no place in the text
            return false;
    }
    return true;
}

Survey SurveyCells(const CellList& cells, bool byColumn)
{
    Survey survey;
    VisitCells(cells, [&](const App::TableCellData& cell) {
        survey.lines.Add(LineOf(cell, byColumn));
        survey.places.Add(PlaceOf(cell, byColumn));
        ++survey.present;
        survey.textLength += cell.text.size();
        return true;
    });
    return survey;
}

// The usual table: positions dense and each taken once. Every cell drops into the slot of its
// position; the taken slots, read in order, are the output order. False (order untouched) when the
// positions are sparse or one is taken twice.
bool OrderBySlots(const CellList& cells, bool byColumn, const Survey& survey,
                  std::vector<const App::TableCellData*>& order)
{
    const std::int64_t limit = 2 * std::int64_t{survey.present} + 4096;
    const std::int64_t width = survey.places.Size();
    if (survey.lines.Size() > limit || width > limit || survey.lines.Size() * width > limit)
        return false;
    std::vector<const App::TableCellData*> slotted(static_cast<std::size_t>(survey.lines.Size() * width), nullptr);
    const bool unique = VisitCells(cells, [&](const App::TableCellData& cell) {
        const auto slot = static_cast<std::size_t>((LineOf(cell, byColumn) - survey.lines.lowest) * width
                                                   + (PlaceOf(cell, byColumn) - survey.places.lowest));
        if (slotted[slot])
            return false;
        slotted[slot] = &cell;
        return true;
    });
    if (!unique)
        return false;
    std::size_t filled = 0;
    for (const App::TableCellData* cell : slotted) {
        if (cell)
            slotted[filled++] = cell;
    }
    slotted.resize(filled);
    order = std::move(slotted);
    return true;
}

// Any positions: a general sort by (line, place, index in the list).
std::vector<const App::TableCellData*> OrderBySort(const CellList& cells, bool byColumn, const Survey& survey)
{
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
    keyed.reserve(static_cast<std::size_t>(survey.present));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (!cells[i])
            continue;
        const auto line = static_cast<std::uint32_t>(LineOf(*cells[i], byColumn)) ^ 0x80000000u;
        const auto place = static_cast<std::uint32_t>(PlaceOf(*cells[i], byColumn)) ^ 0x80000000u;
        keyed.emplace_back((std::uint64_t{line} << 32) | place, static_cast<std::uint32_t>(i));
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<const App::TableCellData*> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed)
        order.push_back(cells[entry.second].get());
    return order;
}

// The text being built, written through a pointer into the string's own storage.
class TextBuffer {
public:
    explicit TextBuffer(qsizetype capacity)
    {
        text.reserve(capacity);
        Open(0);
    }

    // Room for `length` more characters at the returned position.
    char16_t* Room(qsizetype length)
    {
        if (end - out < length) {
            const qsizetype written = out - begin;
            text.resize(written);
            text.reserve(std::max(written + length, 2 * text.capacity()));
            Open(written);
        }
        return out;
    }
    void Advance(char16_t* to) { out = to; }

    // The text so far. It shares the storage until the next write, which then writes a copy of
    // its own if the snapshot is still held.
    QString Snapshot()
    {
        text.resize(out - begin);
        return text;
    }
    void Reopen() { Open(text.size()); }

    QString Take()
    {
        text.resize(out - begin);
        return std::move(text);
    }

private:
    void Open(qsizetype written)
    {
        text.resize(std::max(text.capacity(), written));
        begin = reinterpret_cast<char16_t*>(text.data());
        out = begin + written;
        end = begin + text.size();
    }

    QString text;
    char16_t* begin = nullptr;
    char16_t* out = nullptr;
    char16_t* end = nullptr;
};

char16_t* WriteWithoutLineBreaks(char16_t* out, QStringView text)
{
    const char16_t* in = text.utf16();
    const qsizetype length = text.size();
    for (qsizetype i = 0; i < length; ++i)
        out[i] = in[i] == u'\n' ? u' ' : in[i];
    return out + length;
}

void FormatCells(FormatKind kind, const CellList& cells, bool byColumn, AsyncTask& task)
{
    const bool csv = kind == FormatKind::Csv;
    const std::atomic<bool>& cancel = csv ? task.csvCancelRequested : task.tabSeparatedCancelRequested;
    const Survey survey = SurveyCells(cells, byColumn);
    std::vector<const App::TableCellData*> order;
    if (!OrderBySlots(cells, byColumn, survey, order))
        order = OrderBySort(cells, byColumn, survey);
    const int total = static_cast<int>(order.size());
    const char16_t separator = csv ? u',' : u'\t';

    // Enough for every field and separator (a CSV field at most doubles and gains two quotes);
    // pages that are never written cost nothing.
    TextBuffer buffer(csv ? 2 * survey.textLength + 3 * survey.present : survey.textLength + survey.present);

    const auto cellAt = [&](int i) { return order[static_cast<std::size_t>(i)]; };
    const App::TableCellData* cell = total > 0 ? cellAt(0) : nullptr;
    for (int i = 0; i < total; ++i) {
        if (cancel.load(std::memory_order_relaxed))
            return;
        // Each cell is two scattered reads: the cell, then its text.
        if (i + 2 * PrefetchAhead < total)
            Prefetch(cellAt(i + 2 * PrefetchAhead));
        if (i + PrefetchAhead < total)
            Prefetch(cellAt(i + PrefetchAhead)->text.constData());

        const qsizetype length = cell->text.size();
        char16_t* out = buffer.Room((csv ? CsvFieldMaxLength(length) : length) + 1);
        out = csv ? WriteCsvField(out, cell->text) : WriteWithoutLineBreaks(out, cell->text);
        const bool more = i + 1 < total;
        const App::TableCellData* next = more ? cellAt(i + 1) : nullptr;
        if (more)
            *out++ = LineOf(*next, byColumn) == LineOf(*cell, byColumn) ? separator : u'\n';
        buffer.Advance(out);
        if (i % FormatProgressInterval == 0 && (more || !csv)) {
            auto status = std::make_shared<App::FormatProgressStatus>();
            status->processedCount = i;
            status->totalCount = total;
            status->text = buffer.Snapshot();
            if (csv)
                task.actionCreator->SystemUpdateStatusCsvFormat(std::move(status));
            else
                task.actionCreator->SystemUpdateStatusTabSeparatedFormat(std::move(status));
            buffer.Reopen();
        }
        cell = next;
    }
    if (csv)
        task.actionCreator->SystemCompletedCsvFormat(buffer.Take());
    else
        task.actionCreator->SystemCompletedTabSeparatedFormat(buffer.Take());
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
