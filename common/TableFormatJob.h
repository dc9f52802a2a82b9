#pragma once

// Building the CSV and tab-separated texts of a cell list on the program's pool, and the two
// time thresholds of long work.

#include "app/IActionCreator.h"
#include "app/records/ExportRecords.h"
#include "app/records/MeasRecords.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>

class QTimer;

namespace CommonUtil {

// Progress is reported at every this many cells.
inline constexpr int FormatProgressInterval = 50000;

using CellList = QList<std::shared_ptr<App::TableCellData>>;
using App::CollatedCells;

// The running export jobs of one owner: at most one of each kind. Set a cancel flag to stop the
// running job of that kind at its next cell; a stopped job sends no completion.
class AsyncTask {
public:
    explicit AsyncTask(std::shared_ptr<IActionCreator> actionCreator);
    ~AsyncTask(); // waits for running jobs
    AsyncTask(const AsyncTask&) = delete;
    AsyncTask& operator=(const AsyncTask&) = delete;

    void StopCsvJob() { csvCancelRequested = true; }
    void StopTabSeparatedJob() { tabSeparatedCancelRequested = true; }

    QFuture<void> csvFuture;
    QFuture<void> tabSeparatedFuture;
    std::atomic<bool> csvCancelRequested{false};
    std::atomic<bool> tabSeparatedCancelRequested{false};
    const std::shared_ptr<IActionCreator> actionCreator;
};

// Start the CSV (RunExportJob) or tab-separated (RunExportJob2) job after the previous one of the
// same kind finished. byColumn makes each line one column instead of one row.
//
// With a stream the CSV text is not held: it is written to the stream as it is made (in UTF-8,
// after the byte-order mark the stream begins with). Its reports then carry no text but the bytes
// streamed up to the reported cell, its completion an empty text; the stream is finished when the
// job ends, however it ends.
void RunExportJob(AsyncTask& task, CollatedCells cells, bool byColumn,
                  std::shared_ptr<App::TextFileStream> stream = nullptr);
void RunExportJob2(AsyncTask& task, CollatedCells cells, bool byColumn);

// The job bodies, run on the calling thread; they report through the task's action creator.
void FormatCellsAsCsv(CollatedCells cells, bool byColumn, AsyncTask& task,
                      std::shared_ptr<App::TextFileStream> stream = nullptr);
void FormatCellsAsTabSeparated(CollatedCells cells, bool byColumn, AsyncTask& task);

} // namespace CommonUtil

// Sends the message-dialog (2800 ms) and progress-dialog (9800 ms) threshold actions after Start,
// each at most once, unless Stop comes first. Lives on and fires on its creating thread.
class ProcessTimerUtil : public QObject {
    Q_OBJECT

public:
    static constexpr int MessageThresholdMs = 2800;
    static constexpr int ProgressThresholdMs = 9800;

    ProcessTimerUtil(QObject* parent, std::shared_ptr<IActionCreator> actionCreator);

    void Start();
    void Stop();

private:
    const std::shared_ptr<IActionCreator> actionCreator;
    QTimer* messageTimer;
    QTimer* progressTimer;
};
