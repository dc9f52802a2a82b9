// The whole program in this process against a simulated VQ-7700, as the user meets the list's two
// exports: the list filled with 40,000 results of 443 columns through the store's signal, then a
// click on "Save to CSV" answered in the file dialog, and a click on "Copy to Clipboard". Each is
// timed from the user's last click (the dialog's Save, the Copy button) to the file complete (the
// file in place and the window ready again) or the clipboard set, in wall time and in CPU time of
// the whole process. Run by the benchmark ProgramRoad/* of lumivo_bench, which reads the figures
// from standard output ("key=value" lines); the window is shown on the offscreen platform.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "app/records/ListItemCatalog.h"
#include "bench/FullListResult.h"
#include "bench/road/ListExportSteps.h"
#include "tests/e2e/SimulatedInstrumentRun.h"

#include <QApplication>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr int ListRows = 40000;
constexpr const char* QuitQuestion = "If you quit the application, all measurement data will be erased. Continue?";

using list_exports::Form;

class ExportRoad : public QObject {
public:
    ExportRoad(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, QString csvPath,
               QString& stuck)
        : exports(std::move(csvPath)), store(store), creator(std::move(creator)), driver(stuck)
    {
        auto* s = static_cast<StoreSignals*>(store.get());
        const auto queued = Qt::QueuedConnection;
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++connected; }, queued);
        connect(s, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message, const QString&, const QString&, const QString&, App::UserDialogType,
                       App::UserDialogResponseConfig) {
                    if (message == QLatin1String(QuitQuestion))
                        this->creator->UserMessageDialogPressedYes();
                },
                queued);
        driver.Drive(Steps());
    }

    list_exports::ExportSteps exports;

private:
    std::vector<Step> Steps()
    {
        std::vector<Step> road;
        road.push_back({QStringLiteral("connected"), [this] { return connected >= 1 && Form(); }, [this] {
                            if (Form()->m_tblMeasList->columnCount() == 0) {
                                TableHeaderList headers;
                                headers.ResetColumns();
                                emit store->broadcast_UpdateListHeaders(headers);
                            }
                            TheMainWindow()->resize(1600, 900);
                        }});
        road.push_back({QStringLiteral("list laid out"),
                        [] { return Form()->m_tblMeasList->columnCount() == ListItemCatalog::ColumnCount; }, [this] {
                            App::MainWindowUIData batch;
                            std::vector<std::shared_ptr<App::MeasurementResult>> results;
                            for (int i = 0; i < 64; ++i)
                                results.push_back(FullList::Result(i));
                            for (int row = 0; row < ListRows; ++row)
                                batch.results.push_back(results[static_cast<std::size_t>(row % 64)]);
                            emit store->broadcast_MeasurementDataUpdated(batch);
                        }});
        exports.Append(road, ListRows);
        road.push_back({QStringLiteral("exports digested"), [] { return true; }, [this] {
                            exports.Digest();
                            creator->UserMainWindowPressedCloseButton();
                        }});
        return road;
    }

    std::shared_ptr<MainApplication> store;
    std::shared_ptr<IActionCreator> creator;
    StepDriver driver;
    int connected = 0;
};

} // namespace

int main(int argc, char** argv)
{
    SimulatedInstrumentRun run(QStringLiteral("lumivo_export_road"));
    if (!run.Ok()) {
        std::fprintf(stderr, "no simulated instrument: %s\n", run.error.c_str());
        return 2;
    }
    QString stuck;
    std::unique_ptr<ExportRoad> road;
    const QString csvPath = run.folders.home.path() + QStringLiteral("/list.csv");
    const RunWatcher watcher = [&](const std::shared_ptr<MainApplication>& store,
                                   const std::shared_ptr<IActionCreator>& creator) {
        road = std::make_unique<ExportRoad>(store, creator, csvPath, stuck);
    };
    const int exitCode = RunLumivo(argc, argv, watcher);
    if (!stuck.isEmpty() || !road) {
        std::fprintf(stderr, "the road stopped at \"%s\" (exit %d)\n", stuck.toLocal8Bit().constData(), exitCode);
        return 3;
    }
    for (const auto& [name, f] : {std::pair{"save", &road->exports.save}, std::pair{"copy", &road->exports.copy}}) {
        std::printf("%s_ms=%.1f\n%s_cpu_s=%.3f\n%s_bytes=%lld\n%s_sha256=%s\n", name, f->ms, name, f->cpu, name,
                    static_cast<long long>(f->bytes), name, f->sha256.constData());
    }
    return exitCode;
}
