// The full list (40,000 rows x 443 columns) saved as CSV and copied to the clipboard through the
// operations and the real main window, from the window's request to the written file (the set
// clipboard): the window collates its table on the pool and writes the file and sets the clipboard
// on this (GUI) thread. Each stage is timed, and the peak resident memory is set against the size
// of the file.
#include "common/TableTextUtil.h"
#include "operations/OP_CopyTableBufferToClipboard.h"
#include "operations/OP_SaveTableBufferToCsv.h"

#include "bench/FullList.h"
#include "tests/support/RecordingActionCreator.h"
#include "views/MainWindowViewController.h"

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

// Runs one export to its pop, feeding the operation the actions its jobs and the "window" sent.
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

template <typename Op> void BM_ExportFullList(benchmark::State& state)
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

        state.PauseTiming();
        peakKb = std::max(peakKb, FullList::StatusKb("VmHWM") - before);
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
    // Extra memory per byte the user gets (the file, or the clipboard text in UTF-8).
    state.counters["peak_per_file"] = written > 0 ? static_cast<double>(peakKb) * 1024.0 / static_cast<double>(written) : 0;
    state.counters["total_ms"] = (collate + format + deliver) / n;
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * written);
}

BENCHMARK_TEMPLATE(BM_ExportFullList, OP_SaveTableBufferToCsv)
    ->Name("ListExport/SaveCsv_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK_TEMPLATE(BM_ExportFullList, OP_CopyTableBufferToClipboard)
    ->Name("ListExport/CopyToClipboard_40000x443")->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);

} // namespace
