#include "common/TableFormatJob.h"

#include "common/LargePages.h"
#include "common/TableCellOrder.h"
#include "common/ParallelWork.h"
#include "common/ProgramPool.h"
#include "common/TableTextUtil.h"

#include <QStringDecoder>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace CommonUtil {
namespace {

using namespace TableFormat;
using ParallelWork::ChunkCounter;
using ParallelWork::Helpers;
using ParallelWork::RunOnThreads;

QFuture<void> FinishedFuture()
{
    QPromise<void> promise;
    QFuture<void> future = promise.future();
    promise.start();
    future.cancel();
    promise.finish();
    return future;
}

// The text being built, written through a pointer into the string's own storage.
class TextBuffer {
public:
    explicit TextBuffer(qsizetype capacity)
    {
        text.reserve(capacity);
        LargePages::Advise(text.data(), static_cast<std::size_t>(text.capacity()) * sizeof(char16_t));
        Open(0);
    }

    void Append(const char16_t* from, qsizetype length)
    {
        // An empty text may have no storage at all: memcpy takes no null source, even for nothing.
        if (length == 0)
            return;
        if (end - out < length) {
            const qsizetype written = out - begin;
            text.resize(written);
            text.reserve(std::max(written + length, 2 * text.capacity()));
            Open(written);
        }
        std::memcpy(out, from, static_cast<std::size_t>(length) * sizeof(char16_t));
        out += length;
    }

    // Touches the storage's first `length` characters on several threads, so that the pages are
    // made (and zeroed by the system) in parallel rather than while the text is appended.
    void Prepare(qsizetype length, int threads)
    {
        constexpr qsizetype Step = 4096 / sizeof(char16_t);
        const qsizetype last = std::min(length, static_cast<qsizetype>(end - begin));
        ParallelWork::ForEachChunk(threads, last, 256 * Step, [&](qsizetype first, qsizetype stop) {
            for (qsizetype i = first; i < stop; i += Step)
                begin[i] = u'\0';
        });
    }

    // The text so far, sharing the storage: the job only writes beyond it, so the report costs
    // no copy however long it is kept. Its end is marked only once nothing follows.
    QString Snapshot()
    {
        QString sofar = text;
        sofar.data_ptr().size = out - begin;
        return sofar;
    }

    // Once nothing more is written: the end of the text gets its terminating zero.
    void Close()
    {
        if (out < end)
            *out = u'\0';
    }

    QString Take()
    {
        Close();
        text.data_ptr().size = out - begin;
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

char* WriteWithoutLineBreaks(char* out, std::string_view text)
{
    const std::size_t length = text.size();
    for (std::size_t i = 0; i < length; ++i)
        out[i] = text[i] == '\n' ? ' ' : text[i];
    return out + length;
}

// The text of a run of cells in UTF-8, each followed by its separator (none after the very last);
// for a held text also in UTF-16, made on the writing thread.
struct ChunkText {
    struct Report {
        qsizetype index;  // the reported cell
        qsizetype bytes;  // the chunk's UTF-8 text up to and including what follows it
        qsizetype length; // the same in UTF-16, when held
    };
    App::Utf8Text bytes;
    std::vector<Report> reports; // in order
    std::unique_ptr<char16_t[]> data; // held: the text in UTF-16
    qsizetype capacity = 0;
    qsizetype length = 0;

    // Room for `more` UTF-16 characters after the held text's `length`.
    char16_t* Room(qsizetype more)
    {
        if (capacity - length < more) {
            const qsizetype larger = std::max(length + more, 2 * capacity);
            auto grown = std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(larger));
            if (length > 0)
                std::memcpy(grown.get(), data.get(), static_cast<std::size_t>(length) * sizeof(char16_t));
            data = std::move(grown);
            capacity = larger;
        }
        return data.get() + length;
    }

    void Decode()
    {
        const qsizetype size = bytes.size();
        if (capacity < size) {
            data = std::make_unique_for_overwrite<char16_t[]>(static_cast<std::size_t>(size));
            capacity = size;
        }
        char16_t* out = data.get();
        qsizetype from = 0;
        const auto decode = [&](qsizetype to) {
            const char* in = bytes.data();
            qsizetype i = from;
            for (; i < to && static_cast<unsigned char>(in[i]) < 0x80; ++i)
                *out++ = static_cast<char16_t>(in[i]);
            if (i < to) {
                QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
                out = reinterpret_cast<char16_t*>(decoder.appendToBuffer(reinterpret_cast<QChar*>(out),
                                                                         QByteArrayView(in + i, to - i)));
            }
            from = to;
        };
        for (Report& report : reports) {
            decode(report.bytes);
            report.length = out - data.get();
        }
        decode(size);
        length = out - data.get();
    }
};

// The same in UTF-16, for a held text made of cells that hold UTF-16 texts.
char16_t* WriteWithoutLineBreaks(char16_t* out, QStringView text)
{
    const qsizetype length = text.size();
    const char16_t* in = text.utf16();
    for (qsizetype i = 0; i < length; ++i)
        out[i] = in[i] == u'\n' ? u' ' : in[i];
    return out + length;
}

// Writes one cell and what follows it; notes the report of cell i when it is due.
class CellWriter {
public:
    CellWriter(const FormatContext& context, ChunkText& chunk)
        : csv(context.kind == FormatKind::Csv), separator(csv ? ',' : '\t'), chunk(chunk)
    {
        chunk.reports.clear();
        chunk.bytes.clear();
    }

    // `follows`: 0 nothing (the last cell), 1 the separator, 2 a line end.
    void Put(qsizetype i, std::string_view view, int follows)
    {
        App::Utf8Text& out = chunk.bytes;
        const auto size = static_cast<qsizetype>(view.size());
        char* at = out.Room((csv ? CsvFieldMaxLength(size) : size) + 1);
        at = csv ? WriteCsvField(at, view) : WriteWithoutLineBreaks(at, view);
        if (follows != 0)
            *at++ = follows == 1 ? separator : '\n';
        out.SetEnd(at);
        if (i % FormatProgressInterval == 0 && (follows != 0 || !csv))
            chunk.reports.push_back({i, out.size(), 0});
    }
    void End() {}

private:
    const bool csv;
    const char separator;
    ChunkText& chunk;
};

// The cells of a list in order, each with what follows it (0 nothing, 1 the separator, 2 a line
// end); false when cancelled.
template <typename Put>
bool VisitListCells(const CellOrder& order, qsizetype first, qsizetype last, const FormatContext& context,
                    const Put& put)
{
    const qsizetype total = order.size();
    for (qsizetype i = first; i < last; ++i) {
        if (context.Cancelled())
            return false;
        // Each cell is two scattered reads: the cell, then its text.
        if (i + 2 * PrefetchAhead < last)
            Prefetch(order[i + 2 * PrefetchAhead]);
        if (i + PrefetchAhead < last)
            Prefetch(order[i + PrefetchAhead]->text.constData());

        const Cell& cell = *order[i];
        int follows = 0;
        if (i + 1 < total)
            follows = LineOf(*order[i + 1], context.byColumn) == LineOf(cell, context.byColumn) ? 1 : 2;
        put(i, cell, follows);
    }
    return true;
}

// The cells' UTF-8 text, for a stream; false when cancelled.
bool WriteChunk(const CellOrder& order, qsizetype first, qsizetype last, const FormatContext& context,
                ChunkText& chunk)
{
    CellWriter writer(context, chunk);
    App::Utf8Text text;
    const bool complete = VisitListCells(order, first, last, context, [&](qsizetype i, const Cell& cell, int follows) {
        text.clear();
        text.Append(QStringView(cell.text));
        writer.Put(i, text.View(), follows);
    });
    writer.End();
    return complete;
}

// The cells' text in UTF-16 as they hold it, for a held text: no encoding and decoding on the way.
// False when cancelled.
bool WriteHeldChunk(const CellOrder& order, qsizetype first, qsizetype last, const FormatContext& context,
                    ChunkText& chunk)
{
    const bool csv = context.kind == FormatKind::Csv;
    const char16_t separator = csv ? u',' : u'\t';
    chunk.reports.clear();
    chunk.bytes.clear();
    chunk.length = 0;
    const bool complete = VisitListCells(order, first, last, context, [&](qsizetype i, const Cell& cell, int follows) {
        const QStringView text(cell.text);
        char16_t* at = chunk.Room((csv ? CsvFieldMaxLength(text.size()) : text.size()) + 1);
        at = csv ? WriteCsvField(at, text) : WriteWithoutLineBreaks(at, text);
        if (follows != 0)
            *at++ = follows == 1 ? separator : u'\n';
        chunk.length = at - chunk.data.get();
        if (i % FormatProgressInterval == 0 && (follows != 0 || !csv))
            chunk.reports.push_back({i, 0, chunk.length});
    });
    return complete;
}

// The runs of a cell source gathered into chunks of about TextChunkCells cells.
struct SourceChunks {
    using Run = App::CellSource::Run;
    std::vector<Run> runs;
    std::vector<std::size_t> firstRun; // by chunk, and the end
    std::vector<qsizetype> firstCell;  // by chunk, and the total

    SourceChunks(const App::CellSource& source, bool byColumn)
        : runs(source.Runs(byColumn, TextChunkCells / 4))
    {
        qsizetype cells = 0;
        qsizetype inChunk = 0;
        for (std::size_t r = 0; r < runs.size(); ++r) {
            if (r == 0 || inChunk >= TextChunkCells) {
                firstRun.push_back(r);
                firstCell.push_back(cells);
                inChunk = 0;
            }
            inChunk += runs[r].count;
            cells += runs[r].count;
        }
        firstRun.push_back(runs.size());
        firstCell.push_back(cells);
    }
    qsizetype ChunkCount() const { return static_cast<qsizetype>(firstRun.size()) - 1; }
    qsizetype Total() const { return firstCell.back(); }
};

// False when cancelled.
bool WriteSourceChunk(const App::CellSource& source, const SourceChunks& chunks, qsizetype k,
                      const FormatContext& context, ChunkText& chunk)
{
    CellWriter writer(context, chunk);
    App::Utf8Text text;
    std::vector<qsizetype> ends;
    qsizetype i = chunks.firstCell[static_cast<std::size_t>(k)];
    const std::size_t end = chunks.firstRun[static_cast<std::size_t>(k) + 1];
    for (std::size_t r = chunks.firstRun[static_cast<std::size_t>(k)]; r < end; ++r) {
        if (context.Cancelled())
            return false;
        const SourceChunks::Run& run = chunks.runs[r];
        // What follows the run's last cell: the next run's line decides.
        int last = 0;
        if (r + 1 < chunks.runs.size())
            last = chunks.runs[r + 1].line == run.line ? 1 : 2;
        text.clear();
        ends.clear();
        source.AppendCellTexts(run, context.byColumn, text, ends);
        qsizetype from = 0;
        const std::size_t count = ends.size();
        for (std::size_t c = 0; c < count; ++c, ++i) {
            writer.Put(i, std::string_view(text.data() + from, static_cast<std::size_t>(ends[c] - from)),
                       c + 1 < count ? 1 : last);
            from = ends[c];
        }
    }
    writer.End();
    return true;
}

// Writes chunk k into the buffer; false when cancelled.
using ChunkMaker = std::function<bool(qsizetype k, ChunkText& chunk)>;

// Chunks written by helper threads, taken in order by the job's thread. A chunk's buffer is
// reused once the job's thread has taken the chunk that last used it.
class ChunkQueue {
public:
    ChunkQueue(qsizetype chunkCount, int writers)
        : chunkCount(chunkCount), buffers(static_cast<std::size_t>(writers + 2)),
          ready(buffers.size(), -1)
    {
    }

    // A helper thread: writes chunks until none is left or the work stopped.
    void Write(const ChunkMaker& make)
    {
        try {
            WriteChunks(make);
        } catch (...) {
            Stop();
            throw;
        }
    }

    // The job's thread: chunk k once written; null when the work stopped.
    ChunkText* Take(qsizetype k)
    {
        std::unique_lock lock(mutex);
        takerWaiting = true;
        filled.wait(lock, [&] { return stopped || ready[BufferOf(k)] == k; });
        takerWaiting = false;
        return stopped ? nullptr : &buffers[BufferOf(k)];
    }
    void Release(qsizetype k)
    {
        std::lock_guard lock(mutex);
        taken = k + 1;
        if (writersWaiting > 0)
            freed.notify_all();
    }
    void Stop()
    {
        {
            std::lock_guard lock(mutex);
            stopped = true;
        }
        freed.notify_all();
        filled.notify_all();
    }

private:
    void WriteChunks(const ChunkMaker& make)
    {
        for (;;) {
            const qsizetype k = next.fetch_add(1, std::memory_order_relaxed);
            if (k >= chunkCount)
                return;
            const std::size_t buffer = BufferOf(k);
            {
                std::unique_lock lock(mutex);
                ++writersWaiting;
                freed.wait(lock, [&] { return stopped || taken + Size() > k; });
                --writersWaiting;
                if (stopped)
                    return;
            }
            const bool written = make(k, buffers[buffer]);
            std::lock_guard lock(mutex);
            if (written)
                ready[buffer] = k;
            else
                stopped = true;
            if (takerWaiting)
                filled.notify_one();
            if (!written)
                return;
        }
    }

    qsizetype Size() const { return static_cast<qsizetype>(buffers.size()); }
    std::size_t BufferOf(qsizetype k) const { return static_cast<std::size_t>(k % Size()); }

    const qsizetype chunkCount;
    std::vector<ChunkText> buffers;
    std::atomic<qsizetype> next{0};
    std::mutex mutex;
    std::condition_variable freed;
    std::condition_variable filled;
    std::vector<qsizetype> ready; // the chunk each buffer holds, written
    qsizetype taken = 0;          // chunks the job's thread is done with
    bool stopped = false;
    int writersWaiting = 0;
    bool takerWaiting = false;
};

// Where the written chunks go, in order, with the reports on the way: the text held in memory, or
// the stream. Reports are made as the job's thread takes the chunks.
class TextOutput {
public:
    TextOutput(FormatKind kind, qsizetype total, int threads, AsyncTask& task,
               std::shared_ptr<App::TextFileStream> stream)
        : csv(kind == FormatKind::Csv), total(total), threads(threads), task(task), stream(std::move(stream))
    {
    }

    bool Streamed() const { return stream != nullptr; }
    // The text's length is known ahead (a held list): storage for all of it at once.
    void Reserve(qsizetype capacity, qsizetype least, int threads)
    {
        text.emplace(capacity);
        text->Prepare(least, threads);
    }

    // False when cancelled.
    bool Append(const ChunkText& chunk, qsizetype chunksLeft, const std::atomic<bool>& cancel)
    {
        if (Streamed())
            return AppendBytes(chunk, cancel);
        if (!text) {
            // Made while formatted: storage as the first chunk suggests, with room to spare; pages
            // never written cost nothing.
            const qsizetype expected = chunk.length * (chunksLeft + 1);
            text.emplace(expected + expected / 2 + 4096);
            // The pages the text will surely fill are made on all threads at once, not one by one
            // as the chunks are appended here (the system zeroes each; that is most of the copy).
            text->Prepare(expected - expected / 8, threads);
        }
        qsizetype from = 0;
        for (const ChunkText::Report& report : chunk.reports) {
            text->Append(chunk.data.get() + from, report.length - from);
            Report(report.index, 0);
            if (cancel.load(std::memory_order_relaxed))
                return false;
            from = report.length;
        }
        text->Append(chunk.data.get() + from, chunk.length - from);
        return true;
    }

    void Complete()
    {
        if (Streamed()) {
            stream->Finish();
            task.actionCreator->SystemCompletedCsvFormat(QString());
            return;
        }
        QString whole = text ? text->Take() : QString();
        if (csv)
            task.actionCreator->SystemCompletedCsvFormat(std::move(whole));
        else
            task.actionCreator->SystemCompletedTabSeparatedFormat(std::move(whole));
    }

private:
    bool AppendBytes(const ChunkText& chunk, const std::atomic<bool>& cancel)
    {
        qsizetype from = 0;
        for (const ChunkText::Report& report : chunk.reports) {
            Write(chunk.bytes.data() + from, report.bytes - from);
            Report(report.index, streamed);
            if (cancel.load(std::memory_order_relaxed))
                return false;
            from = report.bytes;
        }
        Write(chunk.bytes.data() + from, chunk.bytes.size() - from);
        return true;
    }
    void Write(const char* bytes, qsizetype length)
    {
        stream->Write(bytes, length);
        streamed += length;
    }

    void Report(qsizetype index, qint64 bytes)
    {
        auto status = std::make_shared<App::FormatProgressStatus>();
        status->processedCount = static_cast<int>(index);
        status->totalCount = static_cast<int>(total);
        if (Streamed()) {
            status->streamedBytes = bytes;
        } else {
            if (index + 1 == total)
                text->Close();
            status->text = text->Snapshot();
        }
        if (csv)
            task.actionCreator->SystemUpdateStatusCsvFormat(std::move(status));
        else
            task.actionCreator->SystemUpdateStatusTabSeparatedFormat(std::move(status));
    }

    const bool csv;
    const qsizetype total;
    const int threads;
    AsyncTask& task;
    const std::shared_ptr<App::TextFileStream> stream;
    qint64 streamed = 3; // the byte-order mark
    std::optional<TextBuffer> text;
};

// Writes the chunks, on helper threads when there are several, and hands them to the output in
// order; false when cancelled. Each of the `threads` CPUs gets a writer: the job's thread mostly
// waits for the next chunk and takes little of its own.
bool WriteChunks(qsizetype chunkCount, int threads, const ChunkMaker& make, TextOutput& output,
                 const std::atomic<bool>& cancel)
{
    const int writers = threads < 2 ? 0 : static_cast<int>(std::min<qsizetype>(threads, chunkCount - 1));
    const auto writeAlone = [&] {
        ChunkText chunk;
        for (qsizetype k = 0; k < chunkCount; ++k) {
            if (!make(k, chunk) || !output.Append(chunk, chunkCount - 1 - k, cancel))
                return false;
        }
        return true;
    };
    if (writers < 1)
        return writeAlone();
    ChunkQueue queue(chunkCount, writers);
    const auto write = [&] { queue.Write(make); };
    Helpers helpers(writers, write);
    bool complete = true;
    if (helpers.Started() == 0) {
        complete = writeAlone();
    } else {
        struct StopOnExit {
            ChunkQueue& queue;
            ~StopOnExit() { queue.Stop(); }
        } stopOnExit{queue};
        for (qsizetype k = 0; complete && k < chunkCount; ++k) {
            const ChunkText* chunk = queue.Take(k);
            complete = chunk && !cancel.load(std::memory_order_relaxed) && output.Append(*chunk, chunkCount - 1 - k, cancel);
            queue.Release(k);
        }
    }
    helpers.Join();
    return complete;
}

// The writer of a stream ends with the job, however it ends.
struct FinishStream {
    App::TextFileStream* stream;
    ~FinishStream()
    {
        if (stream)
            stream->Finish();
    }
};

void FormatList(FormatKind kind, const CellList& cells, bool byColumn, AsyncTask& task,
                const std::shared_ptr<App::TextFileStream>& stream)
{
    const bool csv = kind == FormatKind::Csv;
    const FormatContext context{kind, byColumn, csv ? task.csvCancelRequested : task.tabSeparatedCancelRequested,
                                ThreadsFor(cells.size())};
    Survey survey;
    if (!SurveyCells(cells, context, survey))
        return;
    CellOrder order;
    switch (OrderBySlots(cells, context, survey, order)) {
    case Placed::Done:
        break;
    case Placed::NotDense:
        order.Adopt(OrderBySort(cells, byColumn, survey));
        break;
    case Placed::Cancelled:
        return;
    }
    const qsizetype total = order.size();
    TextOutput output(kind, total, context.threads, task, stream);
    if (!output.Streamed()) {
        // Enough for every field and separator (a CSV field at most doubles and gains two quotes);
        // pages that are never written cost nothing.
        output.Reserve(csv ? 2 * survey.textLength + 3 * survey.present : survey.textLength + survey.present,
                       survey.textLength + survey.present, context.threads); // the text's least length
    }
    const ChunkMaker make = [&](qsizetype k, ChunkText& chunk) {
        const qsizetype first = k * TextChunkCells;
        const qsizetype last = std::min(first + TextChunkCells, total);
        return output.Streamed() ? WriteChunk(order, first, last, context, chunk)
                                 : WriteHeldChunk(order, first, last, context, chunk);
    };
    if (WriteChunks((total + TextChunkCells - 1) / TextChunkCells, context.threads, make, output, context.cancel))
        output.Complete();
}

void FormatSource(FormatKind kind, const App::CellSource& source, bool byColumn, AsyncTask& task,
                  const std::shared_ptr<App::TextFileStream>& stream)
{
    const bool csv = kind == FormatKind::Csv;
    const SourceChunks chunks(source, byColumn);
    const FormatContext context{kind, byColumn, csv ? task.csvCancelRequested : task.tabSeparatedCancelRequested,
                                ThreadsFor(chunks.Total())};
    TextOutput output(kind, chunks.Total(), context.threads, task, stream);
    const ChunkMaker make = [&](qsizetype k, ChunkText& chunk) {
        if (!WriteSourceChunk(source, chunks, k, context, chunk))
            return false;
        if (!output.Streamed())
            chunk.Decode();
        return true;
    };
    if (WriteChunks(chunks.ChunkCount(), context.threads, make, output, context.cancel))
        output.Complete();
}

void FormatCells(FormatKind kind, const App::CollatedCells& cells, bool byColumn, AsyncTask& task,
                 const std::shared_ptr<App::TextFileStream>& stream)
{
    const FinishStream finish{stream.get()};
    if (cells.Source())
        FormatSource(kind, *cells.Source(), byColumn, task, stream);
    else
        FormatList(kind, cells.List(), byColumn, task, stream);
}

template <typename Body> void Start(QFuture<void>& future, std::atomic<bool>& cancel, Body body)
{
    future.waitForFinished();
    cancel.store(false);
    future = ProgramPool::Run(std::move(body));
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

void RunExportJob(AsyncTask& task, CollatedCells cells, bool byColumn, std::shared_ptr<App::TextFileStream> stream)
{
    Start(task.csvFuture, task.csvCancelRequested,
          [&task, cells = std::move(cells), byColumn, stream = std::move(stream)]() mutable {
              FormatCellsAsCsv(std::move(cells), byColumn, task, std::move(stream));
          });
}

void RunExportJob2(AsyncTask& task, CollatedCells cells, bool byColumn)
{
    Start(task.tabSeparatedFuture, task.tabSeparatedCancelRequested,
          [&task, cells = std::move(cells), byColumn]() mutable {
              FormatCellsAsTabSeparated(std::move(cells), byColumn, task);
          });
}

void FormatCellsAsCsv(CollatedCells cells, bool byColumn, AsyncTask& task, std::shared_ptr<App::TextFileStream> stream)
{
    FormatCells(FormatKind::Csv, cells, byColumn, task, stream);
}

void FormatCellsAsTabSeparated(CollatedCells cells, bool byColumn, AsyncTask& task)
{
    FormatCells(FormatKind::TabSeparated, cells, byColumn, task, nullptr);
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
