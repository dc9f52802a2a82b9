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
#include "tests/e2e/FileDialogChoice.h"
#include "tests/e2e/SimulatedInstrumentRun.h"
#include "tests/e2e/StepDriver.h"
#include "tests/e2e/TheMainWindow.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"

#include <QApplication>
#include <QClipboard>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QPushButton>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <memory>
#include <string>

namespace {

constexpr int ListRows = 40000;
constexpr const char* QuitQuestion = "If you quit the application, all measurement data will be erased. Continue?";

double CpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

using Clock = std::chrono::steady_clock;

Ui::MainWindowView* Form()
{
    MainWindowView* window = TheMainWindow();
    return window ? window->ui : nullptr;
}

struct Figures {
    double ms = 0;
    double cpu = 0;
    QByteArray sha256;
    qint64 bytes = 0;
};

class ExportRoad : public QObject {
public:
    ExportRoad(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, QString csvPath,
               QString& stuck)
        : store(store), creator(std::move(creator)), csvPath(std::move(csvPath)), driver(stuck)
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
        // The end of each export is watched every millisecond, not at the driver's ticks.
        watch.setTimerType(Qt::PreciseTimer);
        connect(&watch, &QTimer::timeout, this, &ExportRoad::Watch);
        driver.Drive(Steps());
    }

    Figures save, copy;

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
        road.push_back({QStringLiteral("list filled"),
                        [] { return Form()->m_tblMeasList->rowCount() == ListRows && Form()->m_btnSaveToCsv->isEnabled(); },
                        [this] {
                            QFile::remove(csvPath);
                            Form()->m_btnSaveToCsv->click();
                        }});
        road.push_back({QStringLiteral("file dialog"), [] { return OpenFileDialog() != nullptr; }, [this] {
                            Begin(Export::Save);
                            ChooseInFileDialog(csvPath);
                        }});
        road.push_back({QStringLiteral("file saved"), [this] { return state == Export::None; },
                        [this] {
                            QApplication::clipboard()->clear();
                            Begin(Export::Copy);
                            Form()->m_btnCopyToCb->click();
                        }, 120000});
        road.push_back({QStringLiteral("clipboard set"), [this] { return state == Export::None; },
                        [this] {
                            Digest();
                            creator->UserMainWindowPressedCloseButton();
                        }, 120000});
        return road;
    }

    enum class Export { None, Save, Copy };

    void Begin(Export which)
    {
        state = which;
        started = Clock::now();
        startedCpu = CpuSeconds();
        watch.start(1);
    }

    void Watch()
    {
        bool done = false;
        if (state == Export::Save) {
            done = QFileInfo::exists(csvPath) && !QFileInfo::exists(csvPath + QStringLiteral(".tmp"))
                   && Form()->m_btnSaveToCsv->isEnabled();
        } else if (state == Export::Copy) {
            const QMimeData* data = QApplication::clipboard()->mimeData();
            done = data && !data->formats().isEmpty() && Form()->m_btnCopyToCb->isEnabled();
        }
        if (!done)
            return;
        Figures& f = state == Export::Save ? save : copy;
        f.ms = std::chrono::duration<double, std::milli>(Clock::now() - started).count();
        f.cpu = CpuSeconds() - startedCpu;
        state = Export::None;
        watch.stop();
    }

    void Digest()
    {
        QFile file(csvPath);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            save.bytes = bytes.size();
            save.sha256 = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
        }
        QFile::remove(csvPath);
        const QByteArray text = QApplication::clipboard()->text().toUtf8();
        copy.bytes = text.size();
        copy.sha256 = QCryptographicHash::hash(text, QCryptographicHash::Sha256).toHex();
        QApplication::clipboard()->clear();
    }

    std::shared_ptr<MainApplication> store;
    std::shared_ptr<IActionCreator> creator;
    const QString csvPath;
    StepDriver driver;
    QTimer watch;
    Export state = Export::None;
    Clock::time_point started;
    double startedCpu = 0;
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
    for (const auto& [name, f] : {std::pair{"save", &road->save}, std::pair{"copy", &road->copy}}) {
        std::printf("%s_ms=%.1f\n%s_cpu_s=%.3f\n%s_bytes=%lld\n%s_sha256=%s\n", name, f->ms, name, f->cpu, name,
                    static_cast<long long>(f->bytes), name, f->sha256.constData());
    }
    return exitCode;
}
