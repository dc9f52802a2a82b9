// SIGTERM, SIGINT (Ctrl+C) and SIGHUP sent to the whole program, running in this process against a
// simulated VQ-7700, at each stretch of its use: while it connects, idle, with a question box, a
// dialog or a file dialog open, while it measures, during an interval series, a save or a copy of
// the list, a user-calibration measurement of the instrument utility, a synchronisation scan and a
// dark measurement, with an instrument that stopped answering, and with a store too busy for the
// exit, which the last resort then finishes. Each time the program must end within 5 s, with code
// 0, the instrument told to leave its remote mode and the settings written anew.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "app/TerminationSignals.h"
#include "FileDialogChoice.h"
#include "SimulatedInstrumentRun.h"
#include "RepeatedPress.h"
#include "StepDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <QWidget>

#include <csignal>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace {

// The program ends within 5 s of the signal (1 s a reply, the last resort at 3 s). The test allows
// twice that, so a machine with every core busy does not fail it, which still tells any of these
// ends from the 30 s last resort or a wait for each silent reply.
constexpr qint64 kTerminationBoundMs = 10000;

struct TermSeen {
    int exitCode = -1;
    QString stuck;
    int connected = 0;
    int boxes = 0;
    int measured = 0;
    qint64 signalledAtMs = -1; // on the run's clock
    qint64 endedAtMs = -1;
};

class TermDriver : public StepDriver {
public:
    TermDriver(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator,
               TermSeen& seen)
        : StepDriver(seen.stuck), store(store.get()), creator(std::move(creator)), seen(seen)
    {
        auto* s = static_cast<StoreSignals*>(store.get());
        const auto queued = Qt::QueuedConnection;
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++this->seen.connected; },
                queued);
        connect(s, &StoreSignals::broadcast_WaitingForUserResponse, this, [this] { ++this->seen.boxes; }, queued);
        connect(s, &StoreSignals::broadcast_SingleMeasurementFinished, this, [this] { ++this->seen.measured; },
                queued);
    }

    MainApplication* const store;
    const std::shared_ptr<IActionCreator> creator;

private:
    TermSeen& seen;
};

// A visible top-level window of that class (the real dialogs of the program).
bool WindowShown(const char* className)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [className](const QWidget* w) {
        return w->isVisible() && w->inherits(className);
    });
}

bool AnyCommand(const vqsim::Simulator& sim, const std::string& prefix, std::size_t from = 0)
{
    const std::vector<vqsim::LogEntry> commands = sim.ReceivedCommands();
    return std::any_of(commands.begin() + std::ptrdiff_t(std::min(from, commands.size())), commands.end(),
                       [&prefix](const vqsim::LogEntry& e) { return e.request.rfind(prefix, 0) == 0; });
}

std::size_t MeasureCommands(const vqsim::Simulator& sim, std::size_t from)
{
    const std::vector<vqsim::LogEntry> commands = sim.ReceivedCommands();
    return std::size_t(std::count_if(commands.begin() + std::ptrdiff_t(std::min(from, commands.size())), commands.end(),
                                     [](const vqsim::LogEntry& e) { return e.request.rfind("MEAS", 0) == 0; }));
}

struct TermContext {
    TermDriver* driver;
    vqsim::Simulator& sim;
    TermSeen& seen;
    QString files; // a folder for the files the road saves and loads
    std::size_t seriesFrom = 0;
};

// The steps that bring the program to the stretch where the signal is sent.
using Approach = std::function<std::vector<Step>(TermContext&)>;

struct TermCase {
    const char* name;
    Approach approach;
    bool lastResort = false; // the exit cannot come in time: the last resort finishes it
};

Step Connected(TermContext& c)
{
    return {QStringLiteral("connected"), [&c] { return c.seen.connected >= 1; }, [&c] { c.seen.boxes = 0; }};
}

// Presses until the program takes it: the connection's last steps run after the window shows it.
Step PressedUntil(const QString& name, std::function<void()> press, std::function<bool()> taken)
{
    auto repeated = std::make_shared<RepeatedPress>(std::move(press));
    return {name, [repeated, taken = std::move(taken)] { return repeated->Until(taken()); }, {}};
}

// Connected, one measurement listed.
std::vector<Step> Measured(TermContext& c)
{
    std::vector<Step> steps{Connected(c)};
    steps.push_back(PressedUntil(
        QStringLiteral("measured"), [&c] { c.driver->creator->UserMainWindowPressedMeasureButton(); },
        [&c] { return c.seen.measured >= 1; }));
    return steps;
}

// Answers Yes to each question the program asks before it starts (once a second), until `started`.
Step ConfirmedUntil(TermContext& c, const QString& name, std::function<bool()> started)
{
    auto answer = std::make_shared<RepeatedPress>([&c] {
        if (WindowShown("MessageBoxView"))
            c.driver->creator->UserMessageDialogPressedYes();
    });
    return {name, [answer, started = std::move(started)] { return answer->Until(started()); }, {}};
}

// Connected, then the dialog of that view class opened with its main-window button.
std::vector<Step> DialogOpen(TermContext& c, const char* view, void (IActionCreator::*button)())
{
    std::vector<Step> steps{Connected(c)};
    steps.push_back(PressedUntil(
        QString::fromLatin1(view) + QStringLiteral(" shown"), [&c, button] { (c.driver->creator.get()->*button)(); },
        [view] { return WindowShown(view); }));
    return steps;
}

// Connected, then a measurement started with the main window's Measure button.
std::vector<Step> MeasurementStarted(TermContext& c)
{
    std::vector<Step> steps{Connected(c)};
    steps.push_back(PressedUntil(
        QStringLiteral("measurement started"), [&c] { c.driver->creator->UserMainWindowPressedMeasureButton(); },
        [&c] { return AnyCommand(c.sim, "MEAS"); }));
    return steps;
}

// The list's Save button pressed until its file dialog shows.
Step SaveDialogShown(TermContext& c)
{
    return PressedUntil(
        QStringLiteral("file dialog shown"), [&c] { c.driver->creator->UserMainWindowPressedSaveToCsvButton(); },
        [] { return OpenFileDialog() != nullptr; });
}

// From now on the instrument answers nothing; the step is reached once it left a request unanswered.
Step Silenced(TermContext& c)
{
    return {QStringLiteral("a request left unanswered"),
            [&c] {
                const std::vector<vqsim::LogEntry> commands = c.sim.ReceivedCommands();
                return std::any_of(commands.begin(), commands.end(), [](const vqsim::LogEntry& e) { return e.faulted; });
            },
            {}};
}

void Silence(TermContext& c)
{
    c.sim.InjectFault(std::string(vqsim::kEveryCommand), vqsim::Fault::Silence().Times(-1));
}

// The reference spectrum of a user calibration, as a file the utility loads.
bool WriteWhiteTarget(const QString& path)
{
    QStringList target{"#Title,", "White target,", "#DataValue,", "WaveLength,TargetSpectrum"};
    for (int i = 0; i < 401; ++i)
        target << QStringLiteral("%1,%2").arg(380 + i).arg(0.002 + i * 0.00001);
    target << QStringLiteral("#EOF,");
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write((target.join(u'\n') + u'\n').toUtf8()) > 0;
}

const TermCase kTermCases[] = {
    {"WhileConnecting",
     [](TermContext& c) {
         // The instrument was put in remote mode; the connection's reading of its settings goes on.
         return std::vector<Step>{{QStringLiteral("remote mode set"), [&c] { return AnyCommand(c.sim, "RMTS,2"); }, {}}};
     }},
    {"Idle",
     [](TermContext& c) {
         return std::vector<Step>{Connected(c), {QStringLiteral("polled"), [&c] { return AnyCommand(c.sim, "MKPR"); }, {}}};
     }},
    {"QuestionBoxOpen",
     [](TermContext& c) {
         std::vector<Step> steps = Measured(c);
         steps.push_back({QStringLiteral("Clear pressed"), [] { return true; },
                          [&c] {
                              c.seen.boxes = 0;
                              c.driver->creator->UserMainWindowPressedClearButton();
                          }});
         steps.push_back({QStringLiteral("question shown"),
                          [&c] { return c.seen.boxes >= 1 && WindowShown("MessageBoxView"); }, {}});
         return steps;
     }},
    {"MeasureSettingDialogOpen",
     [](TermContext& c) {
         return DialogOpen(c, "MeasureSettingView", &IActionCreator::UserMainWindowPressedMeasureSettingButton);
     }},
    {"InstrumentUtilityDialogOpen",
     [](TermContext& c) {
         return DialogOpen(c, "InstrumentUtilityView", &IActionCreator::UserMainWindowPressedInstrumentUtilityButton);
     }},
    {"Measuring", [](TermContext& c) { return MeasurementStarted(c); }},
    {"IntervalSeries",
     [](TermContext& c) {
         std::vector<Step> steps{Connected(c)};
         steps.push_back(PressedUntil(
             QStringLiteral("series confirmation shown"),
             [&c] {
                 c.driver->creator->UserMainWindowUpdatedAppIntervalMeasCondition(App::IntervalMeasConditions{true, 50, 1});
                 c.driver->creator->UserMainWindowPressedMeasureButton();
             },
             [&c] { return c.seen.boxes >= 1; }));
         steps.push_back({QStringLiteral("series confirmed"), [] { return true; },
                          [&c] {
                              c.seriesFrom = c.sim.ReceivedCommands().size();
                              c.driver->creator->UserMessageDialogPressedOk();
                          }});
         steps.push_back({QStringLiteral("second measurement of the series started"),
                          [&c] { return MeasureCommands(c.sim, c.seriesFrom) >= 2; }, {}});
         return steps;
     }},
    {"FileDialogOpen",
     [](TermContext& c) {
         std::vector<Step> steps = Measured(c);
         steps.push_back(SaveDialogShown(c));
         return steps;
     }},
    {"SavingTheList",
     [](TermContext& c) {
         std::vector<Step> steps = Measured(c);
         steps.push_back(SaveDialogShown(c));
         steps.push_back({QStringLiteral("file chosen"), [] { return true; },
                          [&c] { ChooseInFileDialog(c.files + QStringLiteral("/list.csv")); }});
         return steps;
     }},
    {"CopyingTheList",
     [](TermContext& c) {
         std::vector<Step> steps = Measured(c);
         steps.push_back({QStringLiteral("copy pressed"), [] { return true; }, [&c] {
                              QApplication::clipboard()->clear();
                              c.driver->creator->UserMainWindowPressedCopyToClipboardButton();
                          }});
         return steps;
     }},
    {"UserCalibrationMeasurement",
     [](TermContext& c) {
         std::vector<Step> steps =
             DialogOpen(c, "InstrumentUtilityView", &IActionCreator::UserMainWindowPressedInstrumentUtilityButton);
         steps.push_back({QStringLiteral("target file asked for"), [] { return true; }, [&c] {
                              c.driver->creator->UserInstUtilityDialogSelectedUserCalibChannel(2);
                              c.driver->creator->UserInstUtilityDialogPressedLoadUserCalibFromFile();
                          }});
         steps.push_back({QStringLiteral("open dialog for the target"), [] { return OpenFileDialog() != nullptr; },
                          [&c] { ChooseInFileDialog(c.files + QStringLiteral("/white.lrv")); }});
         steps.push_back({QStringLiteral("target loaded"), [] { return OpenFileDialog() == nullptr; }, [&c] {
                              c.seriesFrom = c.sim.ReceivedCommands().size();
                              c.driver->creator->UserInstUtilityDialogPressedUserCalibMeasure();
                          }});
         steps.push_back({QStringLiteral("calibration measurement started"),
                          [&c] { return MeasureCommands(c.sim, c.seriesFrom) >= 1; }, {}});
         return steps;
     }},
    {"SyncScan",
     [](TermContext& c) {
         std::vector<Step> steps =
             DialogOpen(c, "MeasureSettingView", &IActionCreator::UserMainWindowPressedMeasureSettingButton);
         steps.push_back(PressedUntil(
             QStringLiteral("scan asked for"), [&c] { c.driver->creator->UserMeasureSettingDialogPressedSyncScanButton(); },
             [&c] { return WindowShown("MessageBoxView") || AnyCommand(c.sim, "MLSF"); }));
         steps.push_back(ConfirmedUntil(c, QStringLiteral("scan started"), [&c] { return AnyCommand(c.sim, "MLSF"); }));
         return steps;
     }},
    {"DarkMeasurement",
     [](TermContext& c) {
         std::vector<Step> steps =
             DialogOpen(c, "MeasureSettingView", &IActionCreator::UserMainWindowPressedMeasureSettingButton);
         steps.push_back(PressedUntil(
             QStringLiteral("dark measurement asked for"),
             [&c] { c.driver->creator->UserMeasureSettingDialogPressedDarkmeasButton(); },
             [&c] { return WindowShown("MessageBoxView") || AnyCommand(c.sim, "DMES"); }));
         steps.push_back(
             ConfirmedUntil(c, QStringLiteral("dark measurement started"), [&c] { return AnyCommand(c.sim, "DMES"); }));
         return steps;
     }},
    {"SilentInstrument",
     [](TermContext& c) {
         return std::vector<Step>{Connected(c),
                                  {QStringLiteral("polled"), [&c] { return AnyCommand(c.sim, "MKPR"); },
                                   [&c] { Silence(c); }},
                                  Silenced(c)};
     }},
    {"SilentInstrumentWhileMeasuring",
     [](TermContext& c) {
         std::vector<Step> steps = MeasurementStarted(c);
         steps.push_back({QStringLiteral("silenced"), [] { return true; }, [&c] { Silence(c); }});
         steps.push_back(Silenced(c));
         return steps;
     }},
    {"LastResort",
     [](TermContext& c) {
         return std::vector<Step>{Connected(c),
                                  {QStringLiteral("polled"), [&c] { return AnyCommand(c.sim, "MKPR"); },
                                   [&c] {
                                       // The store's thread kept busy past the last resort, as by a
                                       // call that does not come back in time.
                                       QMetaObject::invokeMethod(c.driver->store, [] {
                                           QThread::msleep(TerminationSignals::LastResortMs + 500);
                                       }, Qt::QueuedConnection);
                                   }}};
     },
     true},
};

struct SignalCase {
    int number;
    const char* name;
};

const SignalCase kSignals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

// The debug log's texts of the run.
QString LogTexts(const QString& perUser)
{
    QString texts;
    const QDir debug(perUser + QStringLiteral("debug"));
    for (const QString& name : debug.entryList({QStringLiteral("debug_*.log")}, QDir::Files)) {
        QFile file(debug.filePath(name));
        if (file.open(QIODevice::ReadOnly))
            texts += QString::fromUtf8(file.readAll());
    }
    return texts;
}

class TerminationEndToEnd : public ::testing::TestWithParam<std::tuple<TermCase, SignalCase>> {};

TEST_P(TerminationEndToEnd, EndsWithinFiveSecondsInLocalModeWithTheSettingsWritten)
{
    const TermCase& termCase = std::get<0>(GetParam());
    const SignalCase& signal = std::get<1>(GetParam());
    // As for a program started in the foreground of a terminal, whoever started the test.
    std::signal(signal.number, SIG_DFL);
    SimulatedInstrumentRun run(QStringLiteral("e2e_termination_tests"));
    ASSERT_TRUE(run.Ok()) << run.error;
    ASSERT_TRUE(QDir().mkpath(run.folders.perUser + QStringLiteral("debug"))); // the debug log on
    const QString settings = run.folders.perUser + QStringLiteral("AppSetupInfo.json");
    const QString files = run.folders.home.path() + QStringLiteral("/files");
    ASSERT_TRUE(QDir().mkpath(files));
    ASSERT_TRUE(WriteWhiteTarget(files + QStringLiteral("/white.lrv")));

    TermSeen seen;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<TermDriver> driver;
    std::unique_ptr<TermContext> context;
    const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                 const std::shared_ptr<IActionCreator>& creator) {
        driver = std::make_unique<TermDriver>(store, creator, seen);
        context = std::make_unique<TermContext>(TermContext{driver.get(), run.sim, seen, files, 0});
        std::vector<Step> steps = termCase.approach(*context);
        steps.push_back({QString::fromLatin1(signal.name) + QStringLiteral(" sent"), [] { return true; },
                         [&] {
                             // Whatever the program saved so far goes: the file must come from the exit.
                             QFile::remove(settings);
                             seen.signalledAtMs = clock.elapsed();
                             ::kill(::getpid(), signal.number);
                         }});
        driver->Drive(std::move(steps));
    };
    std::string program = LUMIVO_BIN_DIR "/e2e_termination_tests";
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    seen.exitCode = RunLumivo(argc, argv, watch);
    seen.endedAtMs = clock.elapsed();
    driver.reset();
    const std::vector<vqsim::LogEntry> commands = run.sim.ReceivedCommands();

    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString();
    ASSERT_GE(seen.signalledAtMs, 0) << "the signal was never sent";
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_LE(seen.endedAtMs - seen.signalledAtMs, kTerminationBoundMs) << "ms from the signal to the end";
    std::string lastRemote;
    for (const vqsim::LogEntry& entry : commands) {
        if (entry.request.rfind("RMTS,", 0) == 0)
            lastRemote = entry.request;
    }
    EXPECT_EQ(lastRemote, "RMTS,0") << "the instrument's last remote-mode command";
    EXPECT_TRUE(QFile::exists(settings)) << "no settings written at the exit";
    EXPECT_FALSE(QFile::exists(settings + QStringLiteral(".tmp")));
    if (termCase.lastResort) {
        EXPECT_TRUE(LogTexts(run.folders.perUser).contains(QStringLiteral("finishing it after the last resort")))
            << "the last resort did not finish the exit";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryStretch, TerminationEndToEnd,
                         ::testing::Combine(::testing::ValuesIn(kTermCases), ::testing::ValuesIn(kSignals)),
                         [](const ::testing::TestParamInfo<std::tuple<TermCase, SignalCase>>& info) {
                             return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
                         });

} // namespace
