// The full list (40,000 rows x 443 columns) saved as CSV and copied to the clipboard through the
// operations and the real main window, from the window's request to the written file (the set
// clipboard): the window collates its table on the pool and writes the file and sets the clipboard
// on this (GUI) thread. Each stage is timed, and the peak resident memory is set against the size
// of the file. The "_shownWindow" runs do the same with the window on screen (1600 x 900) and the
// operation's other window signals (the disabled window, the busy cursor, the progress window and
// its bar) taken by the window and a real progress window through the event loop, as the program
// delivers them.
#include "common/TableTextUtil.h"
#include "operations/OP_CopyTableBufferToClipboard.h"
#include "operations/OP_SaveTableBufferToCsv.h"

#include "bench/FullList.h"
#include "tests/support/RecordingActionCreator.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"
#include "views/ProgressBarWindowView.h"
#include "views/ProgressBarWindowViewController.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Stages {
    Clock::time_point start, collated, formatted, delivered;
};

// Runs one export to its pop, feeding the operation the actions its jobs and the "window" sent
// (the GUI thread's events are delivered while it waits).
template <typename Op>
void RunToPop(Op& op, RecordingActionCreator& creator, Stages& stages, const std::shared_ptr<flux_qt::Action>& answer)
{
    creator.Clear();
    std::size_t delivered = 0;
    stages.start = Clock::now();
    op.process(flux_qt::Action::Create(ActionType::SYSTEM_START_CURRENT_USE_CASE));
    if (answer)
        op.process(answer);
    for (;;) {
        creator.WaitForCount(delivered + 1, 600000);
        const auto records = creator.Records();
        for (; delivered < records.size(); ++delivered) {
            const auto& record = records[delivered];
            switch (record.type) {
            case ActionType::SYSTEM_POP_USE_CASE:
                creator.Clear(); // the store lets the actions go
                return;
            case ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA:
                stages.collated = Clock::now();
                break;
            case ActionType::SYSTEM_COMPLETED_CSV_FORMAT:
            case ActionType::SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT:
                stages.formatted = Clock::now();
                break;
            default:
                break;
            }
            auto action = flux_qt::Action::Create(record.type);
            action->payload = record.payload;
            op.process(action);
        }
    }
}

// The window's signals of an export other than the request and the delivery, queued as from the
// store, with a progress window of its own.
template <typename Op> void ConnectWindow(Op& op, MainWindowViewController& controller, ProgressBarWindowViewController& progress)
{
    using C = MainWindowViewController;
    using P = ProgressBarWindowViewController;
    const auto queued = Qt::QueuedConnection;
    QObject::connect(&op, &Op::broadcast_DisableUiForCellDataCollate, &controller, &C::receive_DisableUiForCellDataCollate, queued);
    QObject::connect(&op, &Op::broadcast_EnableUiForCellDataCollate, &controller, &C::receive_EnableUiForCellDataCollate, queued);
    QObject::connect(&op, &Op::broadcast_SetBusyCursor, &controller, &C::receive_SetBusyCursor, queued);
    QObject::connect(&op, &Op::broadcast_UnsetCursor, &controller, &C::receive_UnsetCursor, queued);
    QObject::connect(&op, &Op::broadcast_DisplayProgressDialog, &progress, &P::receive_DisplayProgressDialog, queued);
    QObject::connect(&op, &Op::broadcast_CloseProgressDialog, &progress, &P::receive_CloseProgressDialog, queued);
    QObject::connect(&op, &Op::broadcast_UpdateProgressBar, &progress, &P::receive_UpdateProgressBar, queued);
    if constexpr (std::is_same_v<Op, OP_SaveTableBufferToCsv>) {
        QObject::connect(&op, &Op::broadcast_DisableUiForSaving, &controller, &C::receive_DisableUiForSaving, queued);
        QObject::connect(&op, &Op::broadcast_EnableUiForSaving, &controller, &C::receive_EnableUiForSaving, queued);
        QObject::connect(&op, &Op::broadcast_DisableUiForSaveDialog, &controller, &C::receive_DisableUiForSaveDialog, queued);
        QObject::connect(&op, &Op::broadcast_EnableUiForSaveDialog, &controller, &C::receive_EnableUiForSaveDialog, queued);
        QObject::connect(&op, &Op::broadcast_SaveToCsvOngoing, &progress, &P::receive_SaveToCsvOngoing, queued);
        QObject::connect(&op, &Op::broadcast_ShowSaveProgressBarInDialog, &progress, &P::receive_ShowSaveProgressBarInDialog, queued);
    } else {
        QObject::connect(&op, &Op::broadcast_DisableUiForCopying, &controller, &C::receive_DisableUiForCopying, queued);
        QObject::connect(&op, &Op::broadcast_EnableUiForCopying, &controller, &C::receive_EnableUiForCopying, queued);
        QObject::connect(&op, &Op::broadcast_CopyToClipboardOngoing, &progress, &P::receive_CopyToClipboardOngoing, queued);
        QObject::connect(&op, &Op::broadcast_ShowCopyProgressBarInDialog, &progress, &P::receive_ShowCopyProgressBarInDialog, queued);
    }
}

template <typename Op, bool Shown> void BM_ExportFullList(benchmark::State& state)
{
    constexpr bool Csv = std::is_same_v<Op, OP_SaveTableBufferToCsv>;
    FullList::MainWindowList& window = FullList::Window();
    MainWindowViewController& controller = *window.controller;
    const std::shared_ptr<RecordingActionCreator> creator = window.actions;
    auto data = std::make_shared<App::ApplicationData>();
    Op op(data, creator);
    const QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("list.csv"));

    QObject::connect(&op, &Op::broadcast_RequestTableCell, &controller,
                     &MainWindowViewController::receive_RequestTableCell);
    std::shared_ptr<ProgressBarWindowView> progressView;
    std::shared_ptr<ProgressBarWindowViewController> progress;
    if constexpr (Shown) {
        window.view->resize(1600, 900);
        window.view->show();
        QApplication::processEvents();
        progressView = std::make_shared<ProgressBarWindowView>(window.view.get(), 1);
        progress = std::make_shared<ProgressBarWindowViewController>(progressView, nullptr, creator);
        ConnectWindow(op, controller, *progress);
    }
    Stages stages;
    qint64 written = 0;
    if constexpr (Csv) {
        QObject::connect(&op, &Op::broadcast_RequestSaveStringToCsv, &controller,
                         &MainWindowViewController::receive_SaveStringToCsv);
        QObject::connect(&op, &Op::broadcast_RequestSaveStringToCsv, &op, [&] { stages.delivered = Clock::now(); });
    } else {
        QObject::connect(&op, &Op::broadcast_RequestForCopyStringToClipboard, &controller,
                         &MainWindowViewController::receive_CopyStringToClipboard);
        QObject::connect(&op, &Op::broadcast_RequestForCopyStringToClipboard, &op,
                         [&] { stages.delivered = Clock::now(); });
    }
    // The request as the window states it.
    creator->Clear();
    if constexpr (Csv)
        controller.receive_saveAllCells();
    else
        controller.receive_copyAllCells();
    data->tableDataRequest =
        std::make_shared<App::MeasListTableData>(creator->Records().front().payload.value<App::MeasListTableData>());

    double collate = 0, format = 0, deliver = 0;
    long peakKb = 0;
    long heldKb = 0;
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(path);
        QGuiApplication::clipboard()->clear();
        const long before = FullList::StatusKb("VmRSS");
        FullList::ResetPeak();
        std::shared_ptr<flux_qt::Action> answer;
        if constexpr (Csv) {
            App::FileSelectOutputPayLoad chosen{path, folder.path(), App::FileSelectRequestCode::SaveListCsv};
            answer = flux_qt::Action::Create(ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON);
            answer->payload = QVariant::fromValue(chosen);
        }
        state.ResumeTiming();

        RunToPop(op, *creator, stages, answer);
        if constexpr (Shown) {
            // The window and the progress window take what the operation sent last.
            QApplication::processEvents();
            stages.delivered = std::max(stages.delivered, Clock::now());
        }

        state.PauseTiming();
        peakKb = std::max(peakKb, FullList::StatusKb("VmHWM") - before);
        heldKb = FullList::StatusKb("VmRSS") - before;
        collate += Ms(stages.start, stages.collated);
        format += Ms(stages.collated, stages.formatted);
        deliver += Ms(stages.formatted, stages.delivered);
        written = Csv ? QFileInfo(path).size() : QGuiApplication::clipboard()->text().toUtf8().size();
        state.ResumeTiming();
    }
    // The bytes the user gets, to compare builds: the file, or the clipboard text in UTF-8.
    QByteArray bytes;
    if constexpr (Csv) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
    } else {
        bytes = QGuiApplication::clipboard()->text().toUtf8();
    }
    std::fprintf(stderr, "%s: %lld bytes, sha256 %s\n", Csv ? "saved file" : "clipboard text",
                 static_cast<long long>(bytes.size()),
                 QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().constData());
    const double n = static_cast<double>(state.iterations());
    state.counters["collate_ms"] = collate / n;
    state.counters["format_ms"] = format / n;
    state.counters[Csv ? "write_ms" : "clipboard_ms"] = deliver / n;
    state.counters["fileMB"] = static_cast<double>(written) / 1e6;
    state.counters["peakMB"] = static_cast<double>(peakKb) * 1024.0 / 1e6;
    // What stays once the export has ended: for the copy, what the clipboard holds.
    state.counters["heldMB"] = static_cast<double>(heldKb) * 1024.0 / 1e6;
    // Extra memory per byte the user gets (the file, or the clipboard text in UTF-8).
    state.counters["peak_per_file"] = written > 0 ? static_cast<double>(peakKb) * 1024.0 / static_cast<double>(written) : 0;
    state.counters["total_ms"] = (collate + format + deliver) / n;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * written);
}

BENCHMARK_TEMPLATE(BM_ExportFullList, OP_SaveTableBufferToCsv, false)
    ->Name("ListExport/SaveCsv_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_ExportFullList, OP_CopyTableBufferToClipboard, false)
    ->Name("ListExport/CopyToClipboard_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_ExportFullList, OP_SaveTableBufferToCsv, true)
    ->Name("ListExport/SaveCsv_40000x443_shownWindow")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_ExportFullList, OP_CopyTableBufferToClipboard, true)
    ->Name("ListExport/CopyToClipboard_40000x443_shownWindow")->Unit(benchmark::kMillisecond)->UseRealTime()
    ->Iterations(2);

} // namespace
