// SIGTERM sent to the whole program, running in this process against a simulated VQ-7700, at
// each stretch of its use: while it connects, idle, with a question box open, with a dialog open,
// while it measures, during an interval series. Each time the program must end by itself within
// 5 s, with code 0, the instrument back in local mode and the settings written anew.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "SimulatedInstrumentRun.h"
#include "RepeatedPress.h"
#include "StepDriver.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QWidget>

#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr qint64 kTerminationBoundMs = 5000;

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
        : StepDriver(seen.stuck), creator(std::move(creator)), seen(seen)
    {
        auto* s = static_cast<StoreSignals*>(store.get());
        const auto queued = Qt::QueuedConnection;
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++this->seen.connected; },
                queued);
        connect(s, &StoreSignals::broadcast_WaitingForUserResponse, this, [this] { ++this->seen.boxes; }, queued);
        connect(s, &StoreSignals::broadcast_SingleMeasurementFinished, this, [this] { ++this->seen.measured; },
                queued);
    }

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
    std::unique_ptr<RepeatedPress> press;
    std::size_t seriesFrom = 0;
};

// The steps that bring the program to the stretch where the signal is sent.
using Approach = std::function<std::vector<Step>(TermContext&)>;

struct TermCase {
    const char* name;
    Approach approach;
};

Step Connected(TermContext& c)
{
    return {QStringLiteral("connected"), [&c] { return c.seen.connected >= 1; }, [&c] { c.seen.boxes = 0; }};
}

// Presses until the program takes it: the connection's last steps run after the window shows it.
Step PressedUntil(TermContext& c, const QString& name, std::function<void()> press, std::function<bool()> taken)
{
    c.press = std::make_unique<RepeatedPress>(std::move(press));
    return {name, [&c, taken = std::move(taken)] { return c.press->Until(taken()); }, {}};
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
         std::vector<Step> steps{Connected(c)};
         steps.push_back(PressedUntil(
             c, QStringLiteral("measured"), [&c] { c.driver->creator->UserMainWindowPressedMeasureButton(); },
             [&c] { return c.seen.measured >= 1; }));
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
         std::vector<Step> steps{Connected(c)};
         steps.push_back(PressedUntil(
             c, QStringLiteral("measure-setting dialog shown"),
             [&c] { c.driver->creator->UserMainWindowPressedMeasureSettingButton(); },
             [] { return WindowShown("MeasureSettingView"); }));
         return steps;
     }},
    {"InstrumentUtilityDialogOpen",
     [](TermContext& c) {
         std::vector<Step> steps{Connected(c)};
         steps.push_back(PressedUntil(
             c, QStringLiteral("instrument-utility dialog shown"),
             [&c] { c.driver->creator->UserMainWindowPressedInstrumentUtilityButton(); },
             [] { return WindowShown("InstrumentUtilityView"); }));
         return steps;
     }},
    {"Measuring",
     [](TermContext& c) {
         std::vector<Step> steps{Connected(c)};
         steps.push_back(PressedUntil(
             c, QStringLiteral("measurement started"),
             [&c] { c.driver->creator->UserMainWindowPressedMeasureButton(); },
             [&c] { return AnyCommand(c.sim, "MEAS"); }));
         return steps;
     }},
    {"IntervalSeries",
     [](TermContext& c) {
         std::vector<Step> steps{Connected(c)};
         steps.push_back(PressedUntil(
             c, QStringLiteral("series confirmation shown"),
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
};

class TerminationEndToEnd : public ::testing::TestWithParam<TermCase> {};

TEST_P(TerminationEndToEnd, EndsWithinFiveSecondsInLocalModeWithTheSettingsWritten)
{
    SimulatedInstrumentRun run(QStringLiteral("e2e_termination_tests"));
    ASSERT_TRUE(run.Ok()) << run.error;
    const QString settings = run.folders.perUser + QStringLiteral("AppSetupInfo.json");

    TermSeen seen;
    QElapsedTimer clock;
    clock.start();
    std::unique_ptr<TermDriver> driver;
    std::unique_ptr<TermContext> context;
    const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                 const std::shared_ptr<IActionCreator>& creator) {
        driver = std::make_unique<TermDriver>(store, creator, seen);
        context = std::make_unique<TermContext>(TermContext{driver.get(), run.sim, seen, nullptr, 0});
        std::vector<Step> steps = GetParam().approach(*context);
        steps.push_back({QStringLiteral("SIGTERM sent"), [] { return true; },
                         [&] {
                             // Whatever the program saved so far goes: the file must come from the exit.
                             QFile::remove(settings);
                             seen.signalledAtMs = clock.elapsed();
                             ::kill(::getpid(), SIGTERM);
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
    EXPECT_LE(seen.endedAtMs - seen.signalledAtMs, kTerminationBoundMs) << "ms from SIGTERM to the end";
    std::string lastRemote;
    for (const vqsim::LogEntry& entry : commands) {
        if (entry.request.rfind("RMTS,", 0) == 0)
            lastRemote = entry.request;
    }
    EXPECT_EQ(lastRemote, "RMTS,0") << "the instrument's last remote-mode command";
    EXPECT_TRUE(QFile::exists(settings)) << "no settings written at the exit";
    EXPECT_FALSE(QFile::exists(settings + QStringLiteral(".tmp")));
}

INSTANTIATE_TEST_SUITE_P(EveryStretch, TerminationEndToEnd, ::testing::ValuesIn(kTermCases),
                         [](const ::testing::TestParamInfo<TermCase>& info) { return std::string(info.param.name); });

} // namespace
