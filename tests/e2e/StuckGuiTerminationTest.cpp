// SIGTERM, SIGHUP and SIGINT sent to the real program, a process of its own against a simulated
// VQ-7700 in this one, while its GUI thread is held as a large paint holds it when Qt's global
// pool is full of work that never ends (the input plug-in in gui_hold/, which Qt loads by name):
// the program must end all the same within 5 s, as killed by the signal, having told the
// instrument to leave its remote mode and written the settings. Idle, with a measurement under
// way, and with an instrument that stopped answering.
#include "SimulatedInstrumentRun.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// The program ends within 5 s of the signal; the test allows twice that, as a machine with every
// core busy may be slow, which still tells the end from a program that no signal ends.
constexpr milliseconds kTerminationBound{10000};
constexpr milliseconds kStepBound{60000};

// Polls `done` every 20 ms until it holds; false once `bound` has passed.
bool PollUntil(const std::function<bool()>& done, milliseconds bound)
{
    const Clock::time_point deadline = Clock::now() + bound;
    while (!done()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(milliseconds(20));
    }
    return true;
}

bool AnyCommand(const vqsim::Simulator& sim, const std::string& prefix)
{
    const std::vector<vqsim::LogEntry> commands = sim.ReceivedCommands();
    return std::any_of(commands.begin(), commands.end(),
                       [&prefix](const vqsim::LogEntry& e) { return e.request.rfind(prefix, 0) == 0; });
}

QString FileText(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// The program as a child process; killed at the end if still running.
class Program {
public:
    Program(const std::vector<std::string>& extraEnvironment, const QString& output)
    {
        std::vector<std::string> env;
        for (char** e = environ; *e != nullptr; ++e) {
            const std::string entry(*e);
            const std::string name = entry.substr(0, entry.find('='));
            const bool replaced = std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                                              [&name](const std::string& x) { return x.rfind(name + '=', 0) == 0; });
            if (!replaced)
                env.push_back(entry);
        }
        env.insert(env.end(), extraEnvironment.begin(), extraEnvironment.end());
        std::vector<char*> envp;
        for (std::string& entry : env)
            envp.push_back(entry.data());
        envp.push_back(nullptr);
        std::string path = LUMIVO_BIN_DIR "/Lumivo";
        char* argv[] = {path.data(), nullptr};
        const QByteArray out = QFile::encodeName(output);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, out.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        // Whoever started the test may have left a signal ignored (a script's background job).
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        sigset_t defaults;
        sigemptyset(&defaults);
        for (const int signalNumber : {SIGTERM, SIGHUP, SIGINT})
            sigaddset(&defaults, signalNumber);
        posix_spawnattr_setsigdefault(&attributes, &defaults);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
        if (posix_spawn(&pid, path.c_str(), &actions, &attributes, argv, envp.data()) != 0)
            pid = -1;
        posix_spawnattr_destroy(&attributes);
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Program()
    {
        if (pid > 0 && !ended) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return pid > 0; }
    bool Running()
    {
        if (ended)
            return false;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            ended = true;
        return !ended;
    }

    pid_t pid = -1;
    int status = 0;
    bool ended = false;
};

struct StuckCase {
    const char* name;
    int signal;
    // After the hold, before the signal: what the instrument and the program are doing.
    std::function<bool(vqsim::Simulator&)> meanwhile;
    // What the watchdog does, as the debug log says: "ends the program" once the store has done
    // the exit without the GUI thread, "finishes the exit" when the store did not come to it in
    // time; either for "".
    const char* watchdog;
};

bool Idle(vqsim::Simulator&)
{
    return true;
}

// The instrument's measure key: the program starts a measurement, whose end the instrument keeps.
bool MeasuringFromTheKey(vqsim::Simulator& sim)
{
    sim.InjectFault("MEAS", vqsim::Fault::Delay(milliseconds(60000)).At(vqsim::FaultStage::Completion));
    sim.PressMeasureButton();
    return PollUntil([&sim] { return AnyCommand(sim, "MEAS"); }, kStepBound);
}

// From now on the instrument answers nothing, and has left a request unanswered.
bool Silent(vqsim::Simulator& sim)
{
    sim.InjectFault(std::string(vqsim::kEveryCommand), vqsim::Fault::Silence().Times(-1));
    return PollUntil([&sim] {
        const std::vector<vqsim::LogEntry> commands = sim.ReceivedCommands();
        return std::any_of(commands.begin(), commands.end(), [](const vqsim::LogEntry& e) { return e.faulted; });
    }, kStepBound);
}

const StuckCase kStuckCases[] = {
    {"Idle_SIGTERM", SIGTERM, Idle, "ends the program"},
    {"Idle_SIGHUP", SIGHUP, Idle, "ends the program"},
    {"Idle_SIGINT", SIGINT, Idle, "ends the program"},
    // The exit waits for the measurement's end, which does not come.
    {"Measuring_SIGTERM", SIGTERM, MeasuringFromTheKey, "finishes the exit"},
    {"SilentInstrument_SIGTERM", SIGTERM, Silent, ""},
};

class StuckGuiTermination : public ::testing::TestWithParam<StuckCase> {};

TEST_P(StuckGuiTermination, EndsWithinFiveSecondsInLocalModeWithTheSettingsWritten)
{
    const StuckCase& c = GetParam();
    SimulatedInstrumentRun run(QStringLiteral("e2e_stuck_gui_termination_tests"), 0.05, true);
    ASSERT_TRUE(run.Ok()) << run.error;
    const QString control = run.folders.home.path() + QStringLiteral("/control");
    ASSERT_TRUE(QDir().mkpath(control));
    const QString output = run.folders.home.path() + QStringLiteral("/lumivo.out");
    const QString settings = run.folders.perUser + QStringLiteral("AppSetupInfo.json");
    const QString debugLog = run.folders.perUser + QStringLiteral("debug");

    Program program({"QT_QPA_PLATFORM=offscreen", "QT_PLUGIN_PATH=" GUI_HOLD_PLUGIN_DIR,
                     "QT_QPA_GENERIC_PLUGINS=lumivoguihold:" + control.toStdString()},
                    output);
    ASSERT_TRUE(program.Started());
    const auto said = [&] { return "the program said:\n" + FileText(output).toStdString(); };

    // Connected and idle: the program polls the measure key once the window has enabled Measure.
    ASSERT_TRUE(PollUntil([&] { return !program.Running() || AnyCommand(run.sim, "MKPR"); }, kStepBound))
        << "no polling of the instrument; " << said();
    ASSERT_TRUE(program.Running()) << said();
    QFile(control + QStringLiteral("/hold")).open(QIODevice::WriteOnly);
    ASSERT_TRUE(PollUntil([&] { return QFileInfo::exists(control + QStringLiteral("/held")); }, kStepBound))
        << "the GUI thread was not held; " << said();
    ASSERT_TRUE(c.meanwhile(run.sim)) << said();
    // Whatever the program saved so far goes: the file must come from the exit.
    QFile::remove(settings);

    const Clock::time_point signalledAt = Clock::now();
    ASSERT_EQ(::kill(program.pid, c.signal), 0);
    const bool ended = PollUntil([&] { return !program.Running(); }, kTerminationBound);
    const auto tookMs = std::chrono::duration_cast<milliseconds>(Clock::now() - signalledAt).count();

    ASSERT_TRUE(ended) << "still running " << kTerminationBound.count() << " ms after the signal; " << said();
    std::printf("ended %lld ms after %s\n", static_cast<long long>(tookMs), strsignal(c.signal));
    EXPECT_TRUE(WIFSIGNALED(program.status) && WTERMSIG(program.status) == c.signal)
        << "ended with status " << program.status << "; " << said();
    std::string lastRemote;
    Clock::time_point localAt{};
    for (const vqsim::LogEntry& entry : run.sim.ReceivedCommands()) {
        if (entry.request.rfind("RMTS,", 0) == 0) {
            lastRemote = entry.request;
            localAt = entry.at;
        }
    }
    EXPECT_EQ(lastRemote, "RMTS,0") << "the instrument's last remote-mode command";
    EXPECT_GE(localAt, signalledAt) << "RMTS,0 before the signal";
    EXPECT_TRUE(QFile::exists(settings)) << "no settings written at the exit";
    EXPECT_FALSE(QFile::exists(settings + QStringLiteral(".tmp")));
    QString log;
    for (const QFileInfo& file : QDir(debugLog).entryInfoList({QStringLiteral("debug_*.log")}, QDir::Files))
        log += FileText(file.filePath());
    EXPECT_TRUE(log.contains(QStringLiteral("the watchdog ") + QLatin1StringView(c.watchdog)))
        << "the debug log:\n" << log.right(4000).toStdString();
}

INSTANTIATE_TEST_SUITE_P(HeldGuiThread, StuckGuiTermination, ::testing::ValuesIn(kStuckCases),
                         [](const ::testing::TestParamInfo<StuckCase>& info) { return std::string(info.param.name); });

} // namespace
