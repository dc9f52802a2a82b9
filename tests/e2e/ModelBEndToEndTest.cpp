// The whole program in this process, with both plug-ins loaded from its folder, against a
// simulated VQ-5500 that the model-B device search finds through its VQX_SYSROOT tree: start-up
// and connection, polling, and the exit through the main window's close button. Model B lacks
// many of model A's interfaces; none of that may reach the user as an error.
#include "app/AppMain.h"
#include "app/DebugLogger.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "common/CommonUtil.h"
#include "ProgramRunFolders.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Limit for one step, not for the whole run, because Tick restarts the clock whenever a step is
// done. With three steps and the wait for the exit, a run can take up to about 4 x 30 s before it
// is given up.
constexpr int kStepTimeoutMs = 30000;
// Differs from both 0, the expected result, and -1, which stays when the program was never run, so
// a failed exit code check tells the cases apart.
constexpr int kTimedOutExitCode = 99;

// Matched by exact equality, so it must follow the program's wording to the letter; with any other
// text the driver does not answer the question.
const QString kQuitErasesData =
    QStringLiteral("If you quit the application, all measurement data will be erased. Continue?");

struct Box {
    QString message;
    int buttons = 0;
};

// Filled while the program runs and read by the tests afterwards. The two positions are indexes
// into commands, taken as the size of the simulator's list at that moment.
struct Observed {
    int exitCode = -1;
    QString stuck;  // the step that timed out; empty when the run got to its end
    std::vector<Box> boxes;
    std::vector<vqsim::LogEntry> commands;
    std::size_t connectedAt = 0;  // first command after the connection was official
    std::size_t exitAt = 0;       // first command after the close button
    QString log;
};

// A file that cannot be opened reads as empty, so waiting for a log line works even before the log
// exists.
QString ReadAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

std::string Requests(const std::vector<vqsim::LogEntry>& commands, std::size_t from)
{
    std::string text;
    for (std::size_t i = from; i < commands.size(); ++i)
        text += commands[i].request + " -> " + commands[i].reply + "\n";
    return text;
}

// Drives the run: each step waits for its condition, then acts.
class Driver : public QObject {
public:
    // reached is asked again on every tick until it holds, so it must not change anything. then
    // runs once and may be empty for a step that only waits.
    struct Step {
        QString name;
        std::function<bool()> reached;
        std::function<void()> then;
    };

    Driver(std::shared_ptr<MainApplication> store_, std::shared_ptr<IActionCreator> creator_, Observed& seen_)
        : store(std::move(store_)), creator(std::move(creator_)), seen(seen_)
    {
        auto* signals_ = static_cast<StoreSignals*>(store.get());
        // Queued, so the answer is given from the event loop after the broadcast has returned, not
        // in the middle of the store's own call.
        connect(signals_, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message, const QString&, const QString&, const QString&, App::UserDialogType,
                       App::UserDialogResponseConfig buttons) {
                    seen.boxes.push_back({message, int(buttons)});
                    if (message == kQuitErasesData)
                        creator->UserMessageDialogPressedYes();
                },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++connected; },
                Qt::QueuedConnection);
        connect(&ticker, &QTimer::timeout, this, &Driver::Tick);
    }

    void Drive(std::vector<Step> road)
    {
        // The first step's time counts from here, but ticks arrive only once the program's event
        // loop runs.
        steps = std::move(road);
        clock.start();
        ticker.start(20);
    }

    std::shared_ptr<MainApplication> store;
    std::shared_ptr<IActionCreator> creator;
    int connected = 0;

private:
    void Tick()
    {
        // Checked before the condition, so a step that comes true too late still counts as timed
        // out. After the last step the ticker keeps going, which puts the program's exit under the
        // same limit.
        if (clock.elapsed() > kStepTimeoutMs) {
            seen.stuck = next < steps.size() ? steps[next].name : QStringLiteral("the program's own exit");
            ticker.stop();
            QCoreApplication::exit(kTimedOutExitCode);
            return;
        }
        // At most one step is taken per tick, so an action's effects have a turn of the event loop
        // before the next condition is asked.
        if (next >= steps.size() || !steps[next].reached())
            return;
        if (steps[next].then)
            steps[next].then();
        ++next;
        clock.restart();
    }

    Observed& seen;
    std::vector<Step> steps;
    std::size_t next = 0;
    QTimer ticker;
    QElapsedTimer clock;
};

Observed RunModelB()
{
    Observed seen;
    const ProgramRunFolders folders(QStringLiteral("e2e_model_b_tests"), true);
    if (!folders.Ok()) {
        ADD_FAILURE() << folders.error.toStdString();
        return seen;
    }
    const QString& root = folders.root;

    vqsim::SimulatorOptions options;
    // Must come before the simulator is built and before the device tree is laid out, since both
    // take their data from options.
    vqsim::ApplyModel("VQ-5500", options);
    options.timeFactor = 0.05;
    vqsim::Simulator sim(options);
    std::string error;
    if (!sim.Start(&error)) {
        ADD_FAILURE() << "simulator: " << error;
        return seen;
    }
    vqsim::SysrootLayout layout;
    if (!layout.Create(root.toStdString(), options.identity, sim.SlavePath(), vqsim::LayoutOptions{}, error)) {
        ADD_FAILURE() << "device tree: " << error;
        return seen;
    }
    // Set before the program starts, so that its device search finds the tree, and removed at the
    // end so later tests in this process do not inherit it.
    qputenv("VQX_SYSROOT", QFile::encodeName(root));

    const auto logHas = [](const QString& text) { return ReadAll(DebugLogger::CurrentLogFilePath()).contains(text); };
    // Counts the requests that begin with BALR from a position on. The position is clamped to the
    // list's size, so the start never passes the end.
    const auto pollsSince = [&sim](std::size_t from) {
        const auto commands = sim.ReceivedCommands();
        return std::count_if(commands.begin() + std::ptrdiff_t(std::min(from, commands.size())), commands.end(),
                             [](const vqsim::LogEntry& e) { return e.request.rfind("BALR", 0) == 0; });
    };
    // Declared outside the callback because it has to live on after the callback returns, for as
    // long as the program runs.
    std::unique_ptr<Driver> driver;
    const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                 const std::shared_ptr<IActionCreator>& creator) {
        driver = std::make_unique<Driver>(store, creator, seen);
        Driver* d = driver.get();
        // The steps capture d by value, as it is local to the callback, while the rest are locals
        // of RunModelB that outlive the driver. The first step goes by the log, so connectedAt is
        // taken on the tick that sees the line, and commands sent in between fall before it.
        d->Drive({
            {QStringLiteral("connection made official"), [&] { return logHas(QStringLiteral("Device Connected")); },
             [&] { seen.connectedAt = sim.ReceivedCommands().size(); }},
            {QStringLiteral("connection use case ended"), [d] { return d->connected >= 1; }, {}},
            {QStringLiteral("instrument polled three times"), [&] { return pollsSince(seen.connectedAt) >= 3; },
             [&, d] {
                 // Taken before the press, so every command the closing causes lies at or after
                 // this position.
                 seen.exitAt = sim.ReceivedCommands().size();
                 d->creator->UserMainWindowPressedCloseButton();
             }},
        });
    };

    std::string program = LUMIVO_BIN_DIR "/e2e_model_b_tests";
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    seen.exitCode = RunLumivo(argc, argv, watch);

    // Releases the driver's hold on the store and creator before the commands are read, so that
    // anything sent on their destruction is still in the list.
    driver.reset();
    seen.commands = sim.ReceivedCommands();
    seen.log = ReadAll(DebugLogger::CurrentLogFilePath());
    sim.Stop();
    qunsetenv("VQX_SYSROOT");
    return seen;
}

class ModelBEndToEnd : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The program runs once and both tests look at the same result, so they pass in any order
        // or alone. A run that failed early is kept too and is not repeated.
        if (!run)
            run = std::make_unique<Observed>(RunModelB());
    }
    static inline std::unique_ptr<Observed> run;
};

TEST_F(ModelBEndToEnd, ConnectsPollsAndReturnsTheInstrumentToLocalModeAtTheExit)
{
    const Observed& r = *run;
    EXPECT_TRUE(r.stuck.isEmpty()) << "stopped waiting for: " << r.stuck.toStdString() << "\n"
                                   << Requests(r.commands, 0);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(r.log.contains(QStringLiteral("Device Connected \nProduct Name: VQ-5500"))) << r.log.toStdString();

    // Model B has no key detection: the poll reads its backlight.
    std::size_t polls = 0;
    // With connectedAt 40 and exitAt 55, entries 40 to 54 are checked. If the close button was
    // never reached, exitAt is 0, the loop does nothing and the poll count below fails.
    for (std::size_t i = r.connectedAt; i < std::min(r.exitAt, r.commands.size()); ++i) {
        EXPECT_NE(r.commands[i].request, "MKPR");
        polls += r.commands[i].request.rfind("BALR", 0) == 0 ? 1 : 0;
    }
    EXPECT_GE(polls, 3u) << Requests(r.commands, r.connectedAt);
    // Covers the whole run, including start-up and exit, not just the polling.
    for (const vqsim::LogEntry& entry : r.commands)
        EXPECT_FALSE(entry.foreign) << "sent a command that the VQ-5500 does not have: " << entry.request;

    // Local mode is the last thing the instrument hears.
    ASSERT_GT(r.exitAt, 0u);
    // back() on an empty list is undefined, so the test stops here when nothing was received.
    ASSERT_FALSE(r.commands.empty());
    // Also fails if a poll or any other command follows the switch to local mode.
    EXPECT_EQ(r.commands.back().request, "RMTS,0") << Requests(r.commands, r.exitAt);
    EXPECT_EQ(r.commands.back().reply.rfind("OK", 0), 0u) << r.commands.back().reply;
}

TEST_F(ModelBEndToEnd, NoMissingInterfaceReachesTheUserAsAnError)
{
    const Observed& r = *run;
    // The only boxes are the connecting notice, which has no button, and the question on quitting.
    ASSERT_FALSE(r.boxes.empty());
    EXPECT_EQ(r.boxes.front().message.toStdString(), "Connecting to instrument...");
    for (const Box& box : r.boxes)
        EXPECT_TRUE(box.buttons == 5 || box.message == kQuitErasesData) << box.message.toStdString();
    EXPECT_FALSE(r.log.contains(QStringLiteral("failed to parse data profile")));
    EXPECT_FALSE(r.log.contains(QStringLiteral("failed to get data profile")));
}

} // namespace
