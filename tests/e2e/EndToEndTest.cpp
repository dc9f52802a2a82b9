// The whole program in this process, with no fake in between, against a simulated VQ-7700 that
// the real device search finds through its VQX_SYSROOT tree. Every case drives one run of the
// same road: start-up and connection, polling, a measurement and an averaged one, the
// instrument's escape key, the instrument's answer box, a re-plug, and the exit through the main
// window's close button. Each case checks
// one stretch of it from the store's signals, the debug log, the per-user folder and the
// simulator's command log. Message boxes are answered with the action that their button sends.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "app/records/MeasRecords.h"
#include "chromalyx/Chromalyx.h"
#include "common/CommonUtil.h"
#include "InstrumentReadouts.h"
#include "ProgramRunFolders.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTimer>

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// The boxes reach the store's signal translated; the run's language is English.
const QString kConnecting = QStringLiteral("Connecting to instrument...");
const QString kNoResponse = QStringLiteral("No response from instrument");
const QString kQuitErasesData =
    QStringLiteral("If you quit the application, all measurement data will be erased. Continue?");

constexpr int kStepTimeoutMs = 30000;
constexpr int kTimedOutExitCode = 99;

// File events in one folder, in the order they happened (inotify keeps short-lived files that a
// listing would miss).
class FolderEvents {
public:
    explicit FolderEvents(const QString& folder)
    {
        fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        if (fd >= 0)
            inotify_add_watch(fd, QFile::encodeName(folder).constData(),
                              IN_CREATE | IN_CLOSE_WRITE | IN_DELETE | IN_MOVED_TO | IN_MOVED_FROM);
    }
    ~FolderEvents()
    {
        if (fd >= 0)
            close(fd);
    }
    FolderEvents(const FolderEvents&) = delete;
    FolderEvents& operator=(const FolderEvents&) = delete;

    // "create X", "write X", "delete X", "move-to X", "move-from X".
    QStringList Read() const
    {
        QStringList events;
        alignas(inotify_event) char buffer[8192];
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                return events;
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                const QString name = event->len ? QString::fromLocal8Bit(event->name) : QString();
                if (event->mask & IN_CREATE)
                    events << QStringLiteral("create ") + name;
                if (event->mask & IN_CLOSE_WRITE)
                    events << QStringLiteral("write ") + name;
                if (event->mask & IN_DELETE)
                    events << QStringLiteral("delete ") + name;
                if (event->mask & IN_MOVED_TO)
                    events << QStringLiteral("move-to ") + name;
                if (event->mask & IN_MOVED_FROM)
                    events << QStringLiteral("move-from ") + name;
                at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
            }
        }
    }

private:
    int fd = -1;
};

struct Box {
    QString message;
    QString title;
    int buttons = 0;
};

// What one run showed. Indexes into `commands` mark where each stretch began.
struct Observed {
    int exitCode = -1;
    QString stuck;                // the step that timed out; empty when the road was driven to its end
    QStringList timeline;         // "box KEY", "connected", "disconnected", "hidden", "step NAME"
    std::vector<Box> boxes;
    std::vector<vqsim::LogEntry> commands;
    std::size_t connectedAt = 0;  // first command after the first connection was official
    std::size_t measureAt = 0;    // first command after the Measure button
    std::size_t averageAt = 0;    // first command after the Measure button with averaging 3
    std::size_t utilityAt = 0;    // first command after the Instrument Utility button
    std::size_t utilityClosedAt = 0; // first command after the utility dialog closed
    std::size_t escapeAt = 0;     // first command after the escape key
    std::vector<App::MainWindowUIData> measured; // what the main window was handed, in order
    std::size_t replugAt = 0;     // first command after the instrument came back
    std::size_t exitAt = 0;       // first command after the close button
    QString log;                  // the whole debug log
    QStringList folderEvents;     // of the per-user folder
    QString settingsFile;         // "AppSetupInfo.json" with its path
    std::vector<vqsim::LogEntry> againCommands; // of an instrument started anew on the same node
    qint64 lossNoticedMs = -1;    // from the line's loss to the no-response box
    std::size_t measureSettingAt = 0;        // first command after the measure-setting Apply
    std::size_t measureSettingAppliedAt = 0; // first command after the Apply was done
    QByteArray measConditionsFile;           // the application's conditions file after the Apply
};

// A step of the road: what it waits for, then what it does.
struct Step {
    QString name;
    std::function<bool()> reached;
    std::function<void()> then;
};

class Road : public QObject {
public:
    Road(std::shared_ptr<MainApplication> store, std::shared_ptr<IActionCreator> creator, Observed& observed)
        : store(std::move(store)), creator(std::move(creator)), seen(observed)
    {
        auto* signals_ = static_cast<StoreSignals*>(this->store.get());
        connect(signals_, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message, const QString&, const QString&, const QString& title, App::UserDialogType,
                       App::UserDialogResponseConfig buttons) {
                    seen.boxes.push_back({message, title, int(buttons)});
                    seen.timeline << QStringLiteral("box ") + message;
                }, Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this,
                [this] { ++connected; seen.timeline << QStringLiteral("connected"); }, Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_UpdateUiForDeviceDisconnected, this,
                [this] { ++disconnected; seen.timeline << QStringLiteral("disconnected"); }, Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_HideMessageBox, this,
                [this] { seen.timeline << QStringLiteral("hidden"); }, Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_MeasurementDataUpdated, this,
                [this](const App::MainWindowUIData& data) {
                    seen.measured.push_back(data);
                    seen.timeline << QStringLiteral("measured");
                }, Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_SingleMeasurementFinished, this,
                [this] { ++measurementsFinished; }, Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_OpenInstrumentUtility, this,
                [this] { ++utilityOpened; seen.timeline << QStringLiteral("utility opened"); }, Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_CloseInstrumentUtility, this,
                [this] { ++utilityClosed; seen.timeline << QStringLiteral("utility closed"); }, Qt::QueuedConnection);
        connect(&ticker, &QTimer::timeout, this, &Road::Tick);
    }

    void Drive(std::vector<Step> road)
    {
        steps = std::move(road);
        clock.start();
        ticker.start(20);
    }

    int connected = 0;
    int disconnected = 0;
    int measurementsFinished = 0;
    int utilityOpened = 0;
    int utilityClosed = 0;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<IActionCreator> creator;

    qint64 StepElapsed() const { return clock.elapsed(); }

private:
    void Tick()
    {
        if (next >= steps.size()) {
            // The road ends with the exit; the program leaves its event loop by itself.
            if (clock.elapsed() > kStepTimeoutMs) {
                seen.stuck = QStringLiteral("the program's own exit");
                Stop();
            }
            return;
        }
        Step& step = steps[next];
        if (step.reached()) {
            seen.timeline << QStringLiteral("step ") + step.name;
            if (step.then)
                step.then();
            ++next;
            clock.restart();
        } else if (clock.elapsed() > kStepTimeoutMs) {
            seen.stuck = step.name;
            Stop();
        }
    }

    void Stop()
    {
        ticker.stop();
        QCoreApplication::exit(kTimedOutExitCode);
    }

    Observed& seen;
    std::vector<Step> steps;
    std::size_t next = 0;
    QTimer ticker;
    QElapsedTimer clock;
};

QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::size_t CountFrom(const std::vector<vqsim::LogEntry>& commands, std::size_t from, const std::string& prefix)
{
    return std::size_t(std::count_if(commands.begin() + std::ptrdiff_t(std::min(from, commands.size())), commands.end(),
                                     [&prefix](const vqsim::LogEntry& e) { return e.request.rfind(prefix, 0) == 0; }));
}

// Where `request` first appears at or after `from`; commands.size() when it does not.
std::size_t Find(const std::vector<vqsim::LogEntry>& commands, std::size_t from, const std::string& request)
{
    for (std::size_t i = from; i < commands.size(); ++i)
        if (commands[i].request == request)
            return i;
    return commands.size();
}

std::string Requests(const std::vector<vqsim::LogEntry>& commands, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < std::min(to, commands.size()); ++i)
        text += commands[i].request + " -> " + commands[i].reply + "\n";
    return text;
}

// The poll of a connected instrument: its measure key, or its backlight where it has no key
// detection.
bool IsPoll(const vqsim::LogEntry& entry)
{
    return entry.request == "MKPR" || entry.request.rfind("BALR", 0) == 0;
}

// What the steps of a road reach: the run's record, its instrument and its device tree.
struct RoadContext {
    Observed& seen;
    vqsim::Simulator& sim;
    vqsim::SysrootLayout& layout;
    std::string root;
    vqsim::Identity identity;
    vqsim::LayoutOptions where;
    std::unique_ptr<vqsim::Simulator> again; // the instrument started anew, when a road does

    qint64 LogHas(const QString& text) const { return ReadAll(DebugLogger::CurrentLogFilePath()).count(text); }
    std::size_t CommandCount() const { return sim.ReceivedCommands().size(); }
    std::size_t PollsSince(std::size_t from) const { return CountPolls(sim.ReceivedCommands(), from); }
    // The same on the instrument in use: the one started anew, when a road started one.
    std::size_t LivePollsSince(std::size_t from) const
    {
        return CountPolls(again ? again->ReceivedCommands() : sim.ReceivedCommands(), from);
    }
    static std::size_t CountPolls(const std::vector<vqsim::LogEntry>& commands, std::size_t from)
    {
        return std::size_t(std::count_if(commands.begin() + std::ptrdiff_t(std::min(from, commands.size())),
                                         commands.end(), IsPoll));
    }
    // Lays the device tree out again, its node leading to `slavePath`.
    void Relayout(const std::string& slavePath) const
    {
        std::string again;
        if (!layout.Create(root, identity, slavePath, where, again))
            ADD_FAILURE() << "device tree again: " << again;
    }
};

using RoadBuilder = std::function<std::vector<Step>(RoadContext&, Road*)>;

// One run of a road. Everything the program writes goes to folders of this run.
Observed RunTheRoad(const RoadBuilder& build)
{
    Observed seen;
    const ProgramRunFolders folders(QStringLiteral("e2e_tests"), true);
    if (!folders.Ok()) {
        ADD_FAILURE() << folders.error.toStdString();
        return seen;
    }
    const QString& root = folders.root;
    const QString& perUser = folders.perUser;
    seen.settingsFile = perUser + QStringLiteral("AppSetupInfo.json");
    FolderEvents folder(perUser);

    vqsim::SimulatorOptions options;
    options.timeFactor = 0.05;
    vqsim::Simulator sim(options);
    std::string error;
    if (!sim.Start(&error)) {
        ADD_FAILURE() << "simulator: " << error;
        return seen;
    }
    vqsim::SysrootLayout layout;
    const vqsim::LayoutOptions where;
    const vqsim::Identity identity = options.identity;
    if (!layout.Create(root.toStdString(), identity, sim.SlavePath(), where, error)) {
        ADD_FAILURE() << "device tree: " << error;
        return seen;
    }
    qputenv("VQX_SYSROOT", QFile::encodeName(root));

    std::unique_ptr<Road> road;
    RoadContext context{seen, sim, layout, root.toStdString(), identity, where, nullptr};
    const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                 const std::shared_ptr<IActionCreator>& creator) {
        road = std::make_unique<Road>(store, creator, seen);
        road->Drive(build(context, road.get()));
    };

    std::string program = LUMIVO_BIN_DIR "/e2e_tests";
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    seen.exitCode = RunLumivo(argc, argv, watch);

    road.reset();
    if (context.again) {
        seen.againCommands = context.again->ReceivedCommands();
        context.again->Stop();
    }
    seen.commands = sim.ReceivedCommands();
    seen.log = ReadAll(DebugLogger::CurrentLogFilePath());
    seen.folderEvents = folder.Read();
    sim.Stop();
    qunsetenv("VQX_SYSROOT");
    return seen;
}

bool NoResponseShown(const Observed& seen)
{
    return std::any_of(seen.boxes.begin(), seen.boxes.end(), [](const Box& b) { return b.message == kNoResponse; });
}

// The start of every road: the first connection, and three polls; then `lose` loses the instrument.
std::vector<Step> ConnectAndPoll(RoadContext& c, Road* r, std::function<void()> lose)
{
    std::vector<Step> steps;
    steps.push_back({QStringLiteral("first connection made official"),
                     [&c] { return c.LogHas(QStringLiteral("Device Connected")) >= 1; },
                     [&c] { c.seen.connectedAt = c.CommandCount(); }});
    steps.push_back({QStringLiteral("connection use case ended"), [r] { return r->connected >= 1; }, {}});
    steps.push_back({QStringLiteral("instrument polled three times"),
                     [&c] { return c.PollsSince(c.seen.connectedAt) >= 3; },
                     [&c, lose = std::move(lose)] {
                         c.seen.escapeAt = c.CommandCount();
                         lose();
                     }});
    return steps;
}

// The escape-key road: connection, polling, the escape key, the no-response box, a re-plug, the exit.
std::vector<Step> EscapeRoad(RoadContext& c, Road* r)
{
    std::vector<Step> steps = ConnectAndPoll(c, r, [&c, r] {
        c.seen.measureAt = c.CommandCount();
        r->creator->UserMainWindowPressedMeasureButton();
    });
    steps.push_back({QStringLiteral("measured once"), [r] { return r->measurementsFinished >= 1; },
                     [&c, r] {
                         c.seen.averageAt = c.CommandCount();
                         r->creator->UserMainWindowUpdatedAveragingTimes(3);
                         r->creator->UserMainWindowPressedMeasureButton();
                     }});
    steps.push_back({QStringLiteral("measured with averaging"), [r] { return r->measurementsFinished >= 2; },
                     [&c, r] {
                         c.seen.utilityAt = c.CommandCount();
                         r->creator->UserMainWindowPressedInstrumentUtilityButton();
                     }});
    steps.push_back({QStringLiteral("instrument utility opened"), [r] { return r->utilityOpened >= 1; },
                     [r] { r->creator->UserDialogPressedClose(); }});
    steps.push_back({QStringLiteral("instrument utility closed"), [r] { return r->utilityClosed >= 1; },
                     [&c] {
                         c.seen.utilityClosedAt = c.CommandCount();
                         c.seen.escapeAt = c.CommandCount();
                         c.sim.PressEscape();
                     }});
    steps.push_back({QStringLiteral("no-response box shown"), [&c] { return NoResponseShown(c.seen); },
                     [r] { r->creator->UserMessageDialogPressedOk(); }});  // its only button
    steps.push_back({QStringLiteral("box answered"), [r] { return r->disconnected >= 2; },
                     [&c, r] {
                         c.layout.Remove();
                         r->creator->UserUsbPortRemovedInstrument(App::USBDeviceAddRemovePayload{});
                     }});
    // The removal is pooled for a second before the store sees it.
    steps.push_back({QStringLiteral("removal handled"),
                     [r] { return r->StepElapsed() > 1500; },
                     [&c, r] {
                         c.Relayout(c.sim.SlavePath());
                         c.seen.replugAt = c.CommandCount();
                         r->creator->UserUsbPortInsertedInstrument(App::USBDeviceAddRemovePayload{});
                     }});
    steps.push_back({QStringLiteral("reconnected"),
                     [&c, r] { return r->connected >= 2 && c.LogHas(QStringLiteral("Device Connected")) >= 2; }, {}});
    // Polling waits for the window to be ready again (the Measure button enabled).
    steps.push_back({QStringLiteral("polled after the reconnection"),
                     [&c] { return c.LivePollsSince(c.seen.replugAt) >= 1; },
                     [&c, r] {
                         c.seen.exitAt = c.CommandCount();
                         r->creator->UserMainWindowPressedCloseButton();
                     }});
    // The list holds the measurements, so quitting asks first.
    steps.push_back({QStringLiteral("quitting confirmed"),
                     [&c] {
                         return std::any_of(c.seen.boxes.begin(), c.seen.boxes.end(),
                                            [](const Box& b) { return b.message == kQuitErasesData; });
                     },
                     [r] { r->creator->UserMessageDialogPressedYes(); }});
    return steps;
}

// How the instrument is lost on the lost-instrument roads.
enum class Loss {
    HangUp,   // its end of the line goes away (its process died; the node stays)
    Silence,  // it stops answering (its process is stopped)
};

// The lost-instrument road: connection, polling, the loss, the no-response box, the instrument
// (started anew on the same node after a hang-up) found again and connected to without a restart,
// the exit.
std::vector<Step> LostInstrumentRoad(RoadContext& c, Road* r, Loss loss)
{
    auto lostClock = std::make_shared<QElapsedTimer>();
    std::vector<Step> steps = ConnectAndPoll(c, r, [&c, lostClock, loss] {
        if (loss == Loss::HangUp) {
            c.sim.Stop();
        } else {
            for (const char* poll : {"MKPR", "BALR"})
                c.sim.InjectFault(poll, vqsim::Fault::Silence().Times(-1));
        }
        lostClock->start();
    });
    steps.push_back({QStringLiteral("no-response box shown"), [&c] { return NoResponseShown(c.seen); },
                     [&c, r, lostClock] {
                         c.seen.lossNoticedMs = lostClock->elapsed();
                         r->creator->UserMessageDialogPressedOk();
                     }});
    steps.push_back({QStringLiteral("box answered"), [r] { return r->disconnected >= 2; },
                     [&c, r, loss] {
                         if (loss == Loss::HangUp) {
                             vqsim::SimulatorOptions options;
                             options.timeFactor = 0.05;
                             c.again = std::make_unique<vqsim::Simulator>(options);
                             std::string error;
                             if (!c.again->Start(&error))
                                 ADD_FAILURE() << "simulator again: " << error;
                             c.Relayout(c.again->SlavePath());
                         } else {
                             c.seen.replugAt = c.CommandCount();
                             c.sim.ClearFaults();  // it answers again
                         }
                         r->creator->UserUsbPortInsertedInstrument(App::USBDeviceAddRemovePayload{});
                     }});
    steps.push_back({QStringLiteral("reconnected"),
                     [&c, r] { return r->connected >= 2 && c.LogHas(QStringLiteral("Device Connected")) >= 2; }, {}});
    // Polling waits for the window to be ready again; a new instrument counts from its start.
    steps.push_back({QStringLiteral("polled after the reconnection"),
                     [&c] { return c.LivePollsSince(c.again ? 0 : c.seen.replugAt) >= 1; },
                     [r] { r->creator->UserMainWindowPressedCloseButton(); }});
    return steps;
}

// The measure-setting road: connection, the dialog, INT SYNC at 59.94 Hz and MANUAL at 50 ms
// applied, the dialog closed, the exit.
std::vector<Step> MeasureSettingRoad(RoadContext& c, Road* r)
{
    auto opened = std::make_shared<int>(0);
    auto applied = std::make_shared<int>(0);
    auto closed = std::make_shared<int>(0);
    auto* signals_ = static_cast<StoreSignals*>(r->store.get());
    QObject::connect(signals_, &StoreSignals::broadcast_OpenMeasureSetting, r, [opened] { ++*opened; },
                     Qt::QueuedConnection);
    QObject::connect(signals_, &StoreSignals::broadcast_MeasureSettingApplyDone, r, [applied] { ++*applied; },
                     Qt::QueuedConnection);
    QObject::connect(signals_, &StoreSignals::broadcast_CloseMeasureSetting, r, [closed] { ++*closed; },
                     Qt::QueuedConnection);
    std::vector<Step> steps = ConnectAndPoll(c, r, [r] { r->creator->UserMainWindowPressedMeasureSettingButton(); });
    steps.push_back({QStringLiteral("measure setting opened"), [opened] { return *opened >= 1; },
                     [&c, r] {
                         c.seen.measureSettingAt = c.CommandCount();
                         r->creator->UserMeasureSettingDialogSelectedSyncMode(
                             App::SyncSettingsPayload{App::SyncMode::InternalSync, QStringLiteral("59.94")});
                         r->creator->UserMeasureSettingDialogSelectedSpeedMode(App::SpeedMode::Manual);
                         r->creator->UserMeasureSettingDialogEditedIntegTime(QStringLiteral("50"));
                         r->creator->UserMeasureSettingDialogPressedApplyButton();
                     }});
    steps.push_back({QStringLiteral("measure setting applied"), [applied] { return *applied >= 1; },
                     [&c, r] {
                         c.seen.measureSettingAppliedAt = c.CommandCount();
                         const QDir perUser(CommonUtil::GetAppDataPath());
                         for (const QString& name : perUser.entryList({QStringLiteral("VQ-7700_FW*.json")}))
                             if (!name.contains(QStringLiteral("_inst")))
                                 c.seen.measConditionsFile = ReadAll(perUser.filePath(name)).toUtf8();
                         r->creator->UserDialogPressedClose();
                     }});
    steps.push_back({QStringLiteral("measure setting closed"), [closed] { return *closed >= 1; },
                     [r] { r->creator->UserMainWindowPressedCloseButton(); }});
    return steps;
}

// The road got past the step; says where it stopped otherwise.
void ExpectDrivenTo(const Observed& run, const QString& stepName)
{
    if (run.stuck.isEmpty())
        return;
    const int reached = int(run.timeline.indexOf(QStringLiteral("step ") + stepName));
    EXPECT_GE(reached, 0) << "the road stopped waiting for: " << run.stuck.toStdString() << "\ntimeline:\n"
                          << run.timeline.join(u'\n').toStdString() << "\ncommands:\n"
                          << Requests(run.commands, 0, run.commands.size());
}

class EndToEnd : public ::testing::Test {
protected:
    // The road is driven once per process, by the first case that runs (a failure while driving
    // it then belongs to a case, not to a suite set-up that CTest would report as skipped).
    void SetUp() override
    {
        if (!run)
            run = std::make_unique<Observed>(RunTheRoad(EscapeRoad));
    }

    static void ExpectDrivenTo(const QString& stepName) { ::ExpectDrivenTo(*run, stepName); }

    static std::unique_ptr<Observed> run;
};

std::unique_ptr<Observed> EndToEnd::run;

TEST_F(EndToEnd, FindsConnectsAppliesTheConditionsAndPolls)
{
    const Observed& r = *run;
    ASSERT_FALSE(r.commands.empty()) << "the instrument never heard from the program; the road stopped waiting for: "
                                     << r.stuck.toStdString() << "\ntimeline:\n"
                                     << r.timeline.join(u'\n').toStdString();
    EXPECT_FALSE(r.log.contains(QStringLiteral("No valid plugins were found."))) << "libVQ7700Plugin.so not loaded";

    // Connection: remote mode first, then the identity and the conditions of the data profile.
    const std::size_t remote = Find(r.commands, 0, "RMTS,1");
    ASSERT_LT(remote, r.commands.size()) << Requests(r.commands, 0, r.commands.size());
    EXPECT_TRUE(r.commands[remote].reply.rfind("OK", 0) == 0) << r.commands[remote].reply;
    ExpectDrivenTo(QStringLiteral("first connection made official"));
    EXPECT_TRUE(r.log.contains(QStringLiteral("Device Connected \nProduct Name: VQ-7700")));
    EXPECT_FALSE(r.log.contains(QStringLiteral("failed to parse data profile")));
    EXPECT_FALSE(r.log.contains(QStringLiteral("failed to get data profile")));

    // The application's conditions go to the instrument one setting at a time, in this order.
    // Remote mode 2 (volatile memory), angle, sync, speed, integration mode, darkless mode, user
    // calibration channel, display in remote mode, colour-matching function.
    const std::vector<std::string> order = {"RMTS,2", "STSS,", "SCMS,", "SPMS,", "VSNS,", "SLMS,",
                                            "UCCS,", "RMDS,", "CMFS,"};
    std::size_t at = remote;
    for (const std::string& prefix : order) {
        std::size_t i = at;
        while (i < r.connectedAt && r.commands[i].request.rfind(prefix, 0) != 0)
            ++i;
        EXPECT_LT(i, r.connectedAt) << prefix << " not sent after the previous setting:\n"
                                     << Requests(r.commands, remote, r.connectedAt);
        if (i < r.connectedAt)
            at = i;
    }

    // The only box of a first start is the connecting notice, which has no button.
    ASSERT_FALSE(r.boxes.empty());
    EXPECT_EQ(r.boxes.front().message.toStdString(), kConnecting.toStdString());
    EXPECT_EQ(r.boxes.front().buttons, 5);

    // Polling: a poll about every 250 ms once the connection stands.
    ExpectDrivenTo(QStringLiteral("instrument polled three times"));
    std::vector<vqsim::Clock::time_point> polls;
    for (std::size_t i = r.connectedAt; i < r.escapeAt; ++i)
        if (IsPoll(r.commands[i]) && (i < r.utilityAt || i >= r.utilityClosedAt)) // the utility reads BALR too
            polls.push_back(r.commands[i].at);
    ASSERT_GE(polls.size(), 3u) << Requests(r.commands, r.connectedAt, r.escapeAt);
    for (std::size_t i = 1; i < polls.size(); ++i)
        EXPECT_GE(polls[i] - polls[i - 1], 200ms) << "poll " << i;
}

TEST_F(EndToEnd, MeasuringAddsTheInstrumentsSpectrumWithItsColourValues)
{
    const Observed& r = *run;
    ExpectDrivenTo(QStringLiteral("measured with averaging"));
    ASSERT_EQ(r.measured.size(), 2u) << r.timeline.join(u'\n').toStdString();

    // One measurement: one result, its spectrum as the instrument sent it.
    const std::vector<std::vector<double>> single = SpectraSent(r.commands, r.measureAt, r.averageAt);
    ASSERT_EQ(single.size(), 1u) << Requests(r.commands, r.measureAt, r.averageAt);
    ASSERT_EQ(r.measured[0].results.size(), 1u);
    const App::MeasurementResult& first = *r.measured[0].results.front();
    EXPECT_TRUE(first.completed);
    EXPECT_FALSE(first.failed);
    EXPECT_EQ(first.info.averagingCount, 1);
    EXPECT_EQ(first.serialNumber.toStdString(), vqsim::SimulatorOptions{}.identity.serialNumber);
    ASSERT_EQ(first.spectrum.size(), 401u);
    EXPECT_EQ(first.spectrum, single[0]);
    EXPECT_EQ(first.startWavelength, 380.0);
    EXPECT_EQ(first.endWavelength, 780.0);
    EXPECT_EQ(r.measured[0].spectrumGraphData.values.size(), 401u);
    const std::vector<double> expected = LvxyOf(single[0]);
    ASSERT_EQ(expected.size(), 3u);
    EXPECT_GT(expected[0], 0.0);
    const std::size_t lv = std::size_t(App::ColorValueIndex::Lv), x = std::size_t(App::ColorValueIndex::SmallX),
                      y = std::size_t(App::ColorValueIndex::SmallY);
    EXPECT_TRUE(first.colorValues[lv].valid && first.colorValues[x].valid && first.colorValues[y].valid);
    EXPECT_DOUBLE_EQ(first.colorValues[lv].value, expected[0]);
    EXPECT_DOUBLE_EQ(first.colorValues[x].value, expected[1]);
    EXPECT_DOUBLE_EQ(first.colorValues[y].value, expected[2]);
    const std::vector<long long> singleIntegration = IntegrationTimesSent(r.commands, r.measureAt, r.averageAt);
    ASSERT_EQ(singleIntegration.size(), 1u);
    EXPECT_EQ(first.info.integrationTimeUsec, singleIntegration[0]);

    // Averaging 3: three measurements on the instrument, one averaged result in the list.
    EXPECT_EQ(CountFrom(r.commands, r.averageAt, "MEAS,1") - CountFrom(r.commands, r.escapeAt, "MEAS,1"), 3u)
        << Requests(r.commands, r.averageAt, r.escapeAt);
    const std::vector<std::vector<double>> rounds = SpectraSent(r.commands, r.averageAt, r.escapeAt);
    ASSERT_EQ(rounds.size(), 3u);
    ASSERT_EQ(r.measured[1].results.size(), 1u);
    const App::MeasurementResult& averaged = *r.measured[1].results.front();
    EXPECT_FALSE(averaged.failed);
    EXPECT_EQ(averaged.info.averagingCount, 3);
    ASSERT_EQ(averaged.spectrum.size(), 401u);
    std::vector<double> mean(401, 0.0);
    for (std::size_t i = 0; i < mean.size(); ++i)
        mean[i] = (rounds[0][i] + rounds[1][i] + rounds[2][i]) / 3.0;
    for (std::size_t i = 0; i < mean.size(); ++i)
        EXPECT_DOUBLE_EQ(averaged.spectrum[i], mean[i]) << "at " << 380 + i << " nm";
    EXPECT_DOUBLE_EQ(averaged.colorValues[lv].value, LvxyOf(mean)[0]);
    // Its integration time is the rounded mean of the rounds' integration times, not of their
    // measuring times (the measuring time is their sum).
    const std::vector<long long> integration = IntegrationTimesSent(r.commands, r.averageAt, r.escapeAt);
    ASSERT_EQ(integration.size(), 3u);
    EXPECT_EQ(averaged.info.integrationTimeUsec, (1 + integration[0] + integration[1] + integration[2]) / 3);
    EXPECT_EQ(r.log.count(QStringLiteral("OP_SingleMeasure::do_SubState_07_FinalizeSingleMeasurement: Measured successfully!")), 2);
}

TEST_F(EndToEnd, InstrumentUtilityReadsTheInstrumentsOwnSettingsAndClosesWithoutAQuestion)
{
    const Observed& r = *run;
    ExpectDrivenTo(QStringLiteral("instrument utility closed"));
    // A volatile-memory instrument: remote mode 1, then its own settings and its set-up.
    const std::size_t remote = Find(r.commands, r.utilityAt, "RMTS,1");
    ASSERT_LT(remote, r.utilityClosedAt) << Requests(r.commands, r.utilityAt, r.utilityClosedAt);
    for (const char* read : {"SCMR", "SPMR", "BPSR", "CSMR"})
        EXPECT_GE(CountFrom(r.commands, remote, read) - CountFrom(r.commands, r.utilityClosedAt, read), 1u)
            << read << " not read:\n" << Requests(r.commands, r.utilityAt, r.utilityClosedAt);
    // The accessory channels hold no calibration: their identity reads answer "no data" (ER20).
    const auto identityRead = [](const std::string& request) {
        return request.rfind("NFCR,4,", 0) == 0 || request == "ALFR,4" || request.rfind("ACCR,2,", 0) == 0;
    };
    for (std::size_t i = r.utilityAt; i < r.utilityClosedAt; ++i)
        EXPECT_TRUE(r.commands[i].reply.rfind("ER", 0) == std::string::npos
                    || (identityRead(r.commands[i].request) && r.commands[i].reply == "ER20"))
            << r.commands[i].request << " -> " << r.commands[i].reply;
    // Nothing was changed, so closing asks nothing.
    const int opened = int(r.timeline.indexOf(QStringLiteral("utility opened")));
    const int closed = int(r.timeline.indexOf(QStringLiteral("utility closed")));
    ASSERT_GE(opened, 0);
    ASSERT_GT(closed, opened);
    for (int i = opened; i < closed; ++i)
        EXPECT_FALSE(r.timeline[i].startsWith(QStringLiteral("box "))) << r.timeline[i].toStdString();
}

TEST_F(EndToEnd, EscapeKeyGivesTheNoResponseBoxAndAReplugReconnects)
{
    const Observed& r = *run;
    ExpectDrivenTo(QStringLiteral("reconnected"));
    ASSERT_GT(r.escapeAt, 0u) << "the escape key was never pressed";

    // The instrument answers ER00 after its escape key; the poll ends and the loss is reported.
    ASSERT_LT(r.escapeAt, r.commands.size());
    EXPECT_EQ(r.commands[r.escapeAt].reply, "ER00") << Requests(r.commands, r.escapeAt, r.commands.size());
    const int lost = int(r.timeline.indexOf(QStringLiteral("box ") + kNoResponse));
    ASSERT_GE(lost, 0) << r.timeline.join(u'\n').toStdString();
    EXPECT_EQ(r.timeline.count(QStringLiteral("box ") + kNoResponse), 1);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Disconnected current device")));
    // No poll reaches the instrument after the loss until the re-plug.
    std::size_t polls = 0;
    for (std::size_t i = r.escapeAt; i < r.replugAt; ++i)
        polls += IsPoll(r.commands[i]) ? 1 : 0;
    EXPECT_LE(polls, 3u) << Requests(r.commands, r.escapeAt, r.replugAt);

    // The re-plug: remote mode again, a second official connection, no question on the way.
    ASSERT_GT(r.replugAt, 0u);
    const std::size_t remote = Find(r.commands, r.replugAt, "RMTS,1");
    ASSERT_LT(remote, r.commands.size()) << Requests(r.commands, r.replugAt, r.commands.size());
    EXPECT_TRUE(r.commands[remote].reply.rfind("OK", 0) == 0) << r.commands[remote].reply;
    EXPECT_EQ(r.timeline.count(QStringLiteral("connected")), 2) << r.timeline.join(u'\n').toStdString();
    for (const Box& box : r.boxes)
        EXPECT_TRUE(box.buttons == 5 || box.message == kNoResponse || box.message == kQuitErasesData)
            << "unexpected question: " << box.message.toStdString();
    EXPECT_EQ(std::count_if(r.boxes.begin(), r.boxes.end(), [](const Box& b) { return b.message == kQuitErasesData; }),
              1);
    EXPECT_GE(CountFrom(r.commands, remote, "MKPR") + CountFrom(r.commands, remote, "BALR"), 1u)
        << "no polling after the reconnection";
}

TEST_F(EndToEnd, ExitReturnsTheInstrumentToLocalModeAndSavesTheSettingsThroughATemporaryFile)
{
    const Observed& r = *run;
    ExpectDrivenTo(QStringLiteral("reconnected"));
    EXPECT_TRUE(r.stuck.isEmpty()) << "stopped waiting for: " << r.stuck.toStdString();
    EXPECT_EQ(r.exitCode, 0);
    ASSERT_GT(r.exitAt, 0u);

    // Local mode is the last thing the instrument hears.
    const std::size_t local = Find(r.commands, r.exitAt, "RMTS,0");
    ASSERT_LT(local, r.commands.size()) << Requests(r.commands, r.exitAt, r.commands.size());
    EXPECT_EQ(local, r.commands.size() - 1) << Requests(r.commands, r.exitAt, r.commands.size());
    EXPECT_TRUE(r.commands[local].reply.rfind("OK", 0) == 0) << r.commands[local].reply;

    // Settings: written to "AppSetupInfo.json.tmp", then over "AppSetupInfo.json"; no ".tmp" left.
    const QStringList& events = r.folderEvents;
    const auto firstAt = [&events](const QString& event) { return events.indexOf(event); };
    const int tmpWritten = int(firstAt(QStringLiteral("write AppSetupInfo.json.tmp")));
    // The file is replaced whole: it appears by name (link or rename) or is written in place.
    const int fileWritten = int(std::max({events.lastIndexOf(QStringLiteral("write AppSetupInfo.json")),
                                          events.lastIndexOf(QStringLiteral("create AppSetupInfo.json")),
                                          events.lastIndexOf(QStringLiteral("move-to AppSetupInfo.json"))}));
    const int tmpDeleted = int(events.lastIndexOf(QStringLiteral("delete AppSetupInfo.json.tmp")));
    EXPECT_GE(tmpWritten, 0) << events.join(u'\n').toStdString();
    EXPECT_GT(fileWritten, tmpWritten) << events.join(u'\n').toStdString();
    EXPECT_GT(tmpDeleted, fileWritten) << events.join(u'\n').toStdString();
    EXPECT_FALSE(QFile::exists(r.settingsFile + QStringLiteral(".tmp")));
    QFile settings(r.settingsFile);
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << r.settingsFile.toStdString();
    EXPECT_TRUE(QJsonDocument::fromJson(settings.readAll()).isObject());

    // The event loop ended with code 0, logged last.
    const QStringList lines = r.log.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("App exited with code: 0"))) << lines.last().toStdString();
}

// A separate process drives each lost-instrument road (each CTest entry is one process).
template <Loss loss>
class LostInstrument : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!run)
            run = std::make_unique<Observed>(
                RunTheRoad([](RoadContext& c, Road* r) { return LostInstrumentRoad(c, r, loss); }));
    }
    static inline std::unique_ptr<Observed> run;
};

using LostLine = LostInstrument<Loss::HangUp>;
using SilentInstrument = LostInstrument<Loss::Silence>;

TEST_F(LostLine, AHungUpLineIsNoticedWithinAPollAndTheInstrumentStartedAnewConnectsAgain)
{
    const Observed& r = *run;
    ExpectDrivenTo(r, QStringLiteral("reconnected"));
    EXPECT_TRUE(r.stuck.isEmpty()) << "stopped waiting for: " << r.stuck.toStdString();

    // The loss is the no-response box, once, noticed by the next poll rather than a reply time-out.
    ASSERT_GE(r.lossNoticedMs, 0) << r.timeline.join(u'\n').toStdString();
    EXPECT_LT(r.lossNoticedMs, 5000) << "the program waited for a reply on a dead line";
    EXPECT_EQ(r.timeline.count(QStringLiteral("box ") + kNoResponse), 1) << r.timeline.join(u'\n').toStdString();
    EXPECT_TRUE(r.log.contains(QStringLiteral("Disconnected current device")));

    // The instrument started anew on the same node is connected to and polled, without a restart.
    const std::size_t remote = Find(r.againCommands, 0, "RMTS,1");
    ASSERT_LT(remote, r.againCommands.size()) << Requests(r.againCommands, 0, r.againCommands.size());
    EXPECT_TRUE(r.againCommands[remote].reply.rfind("OK", 0) == 0) << r.againCommands[remote].reply;
    EXPECT_EQ(r.timeline.count(QStringLiteral("connected")), 2) << r.timeline.join(u'\n').toStdString();
    EXPECT_GE(CountFrom(r.againCommands, remote, "MKPR") + CountFrom(r.againCommands, remote, "BALR"), 1u)
        << "no polling after the reconnection";
    EXPECT_EQ(r.exitCode, 0);
}

TEST_F(SilentInstrument, AnInstrumentThatStopsAnsweringIsNoticedAfterOneReplyTimeoutAndReconnects)
{
    const Observed& r = *run;
    ExpectDrivenTo(r, QStringLiteral("reconnected"));
    EXPECT_TRUE(r.stuck.isEmpty()) << "stopped waiting for: " << r.stuck.toStdString();

    // One unanswered poll (its reply time-out) and at most one more cycle, not polls for ever.
    ASSERT_GE(r.lossNoticedMs, 0) << r.timeline.join(u'\n').toStdString();
    EXPECT_EQ(r.timeline.count(QStringLiteral("box ") + kNoResponse), 1) << r.timeline.join(u'\n').toStdString();
    std::size_t unanswered = 0;
    for (std::size_t i = r.escapeAt; i < std::min(r.replugAt, r.commands.size()); ++i)
        unanswered += IsPoll(r.commands[i]) ? 1 : 0;
    EXPECT_EQ(unanswered, 1u) << Requests(r.commands, r.escapeAt, r.replugAt);

    // Answering again, it is connected to and polled without a restart.
    const std::size_t remote = Find(r.commands, r.replugAt, "RMTS,1");
    ASSERT_LT(remote, r.commands.size()) << Requests(r.commands, r.replugAt, r.commands.size());
    EXPECT_EQ(r.timeline.count(QStringLiteral("connected")), 2) << r.timeline.join(u'\n').toStdString();
    EXPECT_GE(CountFrom(r.commands, remote, "MKPR") + CountFrom(r.commands, remote, "BALR"), 1u);
    EXPECT_EQ(r.exitCode, 0);
}

class MeasureSettingApply : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!run)
            run = std::make_unique<Observed>(RunTheRoad(MeasureSettingRoad));
    }
    static inline std::unique_ptr<Observed> run;
};

TEST_F(MeasureSettingApply, SetsOnlyTheChangedSyncAndSpeedOnTheInstrumentAndKeepsThemInTheConditionsFile)
{
    const Observed& r = *run;
    ExpectDrivenTo(r, QStringLiteral("measure setting closed"));
    EXPECT_TRUE(r.stuck.isEmpty()) << "stopped waiting for: " << r.stuck.toStdString();
    ASSERT_GT(r.measureSettingAppliedAt, r.measureSettingAt);

    // Setting commands ("XXXS,...") between the Apply and its end: the sync and the speed only.
    std::vector<std::string> settings;
    for (std::size_t i = r.measureSettingAt; i < r.measureSettingAppliedAt; ++i) {
        const std::string& request = r.commands[i].request;
        if (request.size() > 4 && request[3] == 'S' && request[4] == ',' && request.rfind("RMTS", 0) != 0) {
            settings.push_back(request.substr(0, 4));
            EXPECT_TRUE(r.commands[i].reply.rfind("OK", 0) == 0) << request << " -> " << r.commands[i].reply;
        }
    }
    EXPECT_EQ(settings, (std::vector<std::string>{"SCMS", "SPMS"}))
        << Requests(r.commands, r.measureSettingAt, r.measureSettingAppliedAt);

    const QJsonObject conditions = QJsonDocument::fromJson(r.measConditionsFile).object();
    ASSERT_FALSE(conditions.isEmpty()) << r.measConditionsFile.toStdString();
    const QJsonObject meas = conditions.value(QStringLiteral("measSettings")).toObject();
    EXPECT_EQ(meas.value(QStringLiteral("syncMode")).toInt(-1), 1);
    EXPECT_DOUBLE_EQ(meas.value(QStringLiteral("frequency")).toDouble(), 59.94);
    EXPECT_EQ(meas.value(QStringLiteral("speedMode")).toInt(-1), 3);
    EXPECT_EQ(meas.value(QStringLiteral("integrationTimeUsec")).toInt(-1), 50000);
    EXPECT_EQ(r.exitCode, 0);
}

} // namespace
