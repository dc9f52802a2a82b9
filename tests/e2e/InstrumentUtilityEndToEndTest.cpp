// The whole program in this process against a simulated VQ-7700 found through its device tree:
// the instrument utility is opened, two set-up items are changed and applied, and the dialog is
// closed. The simulator's command log and state show what reached the instrument, and when.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "common/CommonUtil.h"
#include "ProgramRunFolders.h"
#include "RunWithRoad.h"
#include "RepeatedPress.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// The limit applies to each step, not to the whole run: Tick restarts the clock after every step.
// With five steps and the wait for the exit, a run can take up to six such spans, 180 s, before it
// is given up.
constexpr int kStepTimeoutMs = 30000;
constexpr int kTimedOutExitCode = 99;

// The positions are sizes of the simulator's log at the moment a step ran, so each is the index of
// the next command to arrive. Two of them mark a half-open range in commands, which is copied only
// after the run. A step that was never reached leaves its position at 0, so the ranges mean
// something only when stuck is empty.
struct Observed {
    int exitCode = -1;
    QString stuck; // the step that timed out
    QStringList questions; // boxes with buttons (the connection's notices have none)
    std::vector<vqsim::LogEntry> commands;
    std::size_t utilityAt = 0;       // first command after the Instrument Utility button
    std::size_t applyAt = 0;         // first command after Apply
    std::size_t appliedAt = 0;       // first command after the Apply was done
    std::size_t closeAt = 0;         // first command after the dialog's Close
    std::size_t closedAt = 0;        // first command after the dialog was closed
    vqsim::InstrumentState closedState; // the instrument when the dialog had closed
};

// Drives the program from the GUI thread: each step waits for its condition, then acts.
class UtilityRoad : public QObject {
public:
    struct Step {
        QString name;
        std::function<bool()> reached;
        std::function<void()> then;
    };

    UtilityRoad(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator,
                vqsim::Simulator& sim, Observed& seen)
        : creator(std::move(creator)), sim(sim), seen(seen)
    {
        auto* signals_ = static_cast<StoreSignals*>(store.get());
        // Queued connections deliver the signals from the event loop of this object's thread, so
        // the counters change between ticks and not inside the program's emit. In the slots
        // this->seen is needed because the constructor's parameter of the same name hides the
        // member.
        connect(signals_, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message, const QString&, const QString&, const QString&, App::UserDialogType,
                       App::UserDialogResponseConfig buttons) {
                    if (buttons != App::UserDialogResponseConfig::NoButtons)
                        this->seen.questions << message;
                },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++connected; },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_OpenInstrumentUtility, this, [this] { ++opened; },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_CloseInstrumentUtility, this, [this] { ++closed; },
                Qt::QueuedConnection);
        connect(signals_, &StoreSignals::broadcast_UpdatedInstUtilApplyStatusEnable, this,
                [this](bool enabled) { lastApplyStatus = enabled; }, Qt::QueuedConnection);
        // Only enabling broadcasts are counted. A count, unlike a flag, lets a later step ask for
        // one more than there was at Apply.
        connect(signals_, &StoreSignals::broadcast_EnableInstrumentUtilitySettingUi, this,
                [this](bool enabled) { enabledCount += enabled ? 1 : 0; }, Qt::QueuedConnection);
        connect(&ticker, &QTimer::timeout, this, &UtilityRoad::Tick);
        // The steps and the clock are in place before the ticker starts, because Tick uses both.
        steps = Steps();
        clock.start();
        ticker.start(20);
    }

private:
    std::size_t Commands() const { return sim.ReceivedCommands().size(); }

    std::vector<Step> Steps()
    {
        std::vector<Step> road;
        // The position is taken here, before the next step's first press, so everything the
        // opening sends falls after it.
        road.push_back({QStringLiteral("connected"), [this] { return connected >= 1; },
                        [this] { seen.utilityAt = Commands(); }});
        // Until is called on every tick with the condition so far, and its answer decides whether
        // the step is reached. The two edits follow in this order, and the test expects their
        // commands in the same order.
        road.push_back({QStringLiteral("utility opened"), [this] { return openUtility.Until(opened >= 1); }, [this] {
                            creator->UserInstUtilityDialogSelectedDataFormat(App::DisplayNumberFormat::Exponent);
                            creator->UserInstUtilityDialogSelectedRsPowerSupply(App::RsPowerSupply::On);
                        }});
        // The position and the count are taken before the press, so nothing that Apply causes can
        // fall before them. Setting the status to -1 means that only a broadcast delivered from
        // here on can bring the 0 the next step waits for.
        road.push_back({QStringLiteral("edits counted"), [this] { return lastApplyStatus == 1; }, [this] {
                            seen.applyAt = Commands();
                            enabledAtApply = enabledCount;
                            lastApplyStatus = -1;
                            creator->UserInstUtilityDialogPressedApply();
                        }});
        // Both signs are needed: the status has gone to 0 and the settings were enabled once more.
        // If enabledCount was 2 at Apply, it must reach 3.
        road.push_back({QStringLiteral("applied"), [this] { return lastApplyStatus == 0 && enabledCount > enabledAtApply; },
                        [this] {
                            seen.appliedAt = Commands();
                            // No step lies between the end of Apply and the press of Close, so the
                            // two ranges adjoin and a command sent after Apply counts as part of
                            // the closing.
                            seen.closeAt = Commands();
                            creator->UserDialogPressedClose();
                        }});
        road.push_back({QStringLiteral("utility closed"), [this] { return closed >= 1; }, [this] {
                            seen.closedAt = Commands();
                            // The state is copied before the main window is closed, so whatever
                            // the program's own shutdown sends cannot change what the test
                            // compares.
                            seen.closedState = sim.State();
                            creator->UserMainWindowPressedCloseButton();
                        }});
        return road;
    }

    // At most one step is taken per tick, so the next condition is looked at one timer interval
    // later at the earliest, after the event loop has had a chance to deliver queued signals.
    void Tick()
    {
        // After the last step the ticker runs on as a watchdog: if closing the main window does
        // not end the program within the limit, the run is ended from here.
        if (next >= steps.size()) {
            if (clock.elapsed() > kStepTimeoutMs) {
                seen.stuck = QStringLiteral("the program's own exit");
                Stop();
            }
            return;
        }
        // The condition is tested before the time, so a step that is reached late, but before a
        // tick has given it up, still counts.
        if (steps[next].reached()) {
            steps[next].then();
            ++next;
            clock.restart();
        } else if (clock.elapsed() > kStepTimeoutMs) {
            seen.stuck = steps[next].name;
            Stop();
        }
    }

    void Stop()
    {
        // Stopping the ticker first keeps a further tick from running while the event loop winds
        // down.
        ticker.stop();
        QCoreApplication::exit(kTimedOutExitCode);
    }

    std::shared_ptr<IActionCreator> creator;
    // The simulator and the record are held by reference and belong to RunUtilityRoad, so they
    // must outlive this object.
    vqsim::Simulator& sim;
    Observed& seen;
    std::vector<Step> steps;
    std::size_t next = 0;
    QTimer ticker;
    QElapsedTimer clock;
    RepeatedPress openUtility{[this] { creator->UserMainWindowPressedInstrumentUtilityButton(); }};
    int connected = 0;
    int opened = 0;
    int closed = 0;
    // -1 stands for no broadcast yet, or none since Apply was pressed; 0 and 1 are the last value
    // received.
    int lastApplyStatus = -1;
    int enabledCount = 0;
    int enabledAtApply = 0;
};

// Set-up failures are recorded with ADD_FAILURE, because the ASSERT macros need a function
// returning void. An early return leaves exitCode at -1 and stuck empty, so the test's check of
// the exit code fails as well.
Observed RunUtilityRoad()
{
    Observed seen;
    const ProgramRunFolders folders(QStringLiteral("e2e_utility_tests"));
    if (!folders.Ok()) {
        ADD_FAILURE() << folders.error.toStdString();
        return seen;
    }
    const QString& root = folders.root;

    vqsim::SimulatorOptions options;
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
    // The variable is set just for this run and removed afterwards, so later tests in the same
    // process do not inherit a folder that belonged to this one.
    qputenv("VQX_SYSROOT", QFile::encodeName(root));

    seen.exitCode = RunLumivoWithRoad<UtilityRoad>("e2e_utility_tests", sim, seen);
    // This is the log the recorded positions index, copied once the program has ended.
    seen.commands = sim.ReceivedCommands();
    sim.Stop();
    qunsetenv("VQX_SYSROOT");
    return seen;
}

// Requests from `from` up to `to`, in order.
std::vector<std::string> RequestsBetween(const Observed& seen, std::size_t from, std::size_t to)
{
    std::vector<std::string> requests;
    // The end is cut to the log's size: from 12 to 15 with 14 entries gives entries 12 and 13. A
    // start at or past the end gives an empty list.
    for (std::size_t i = from; i < std::min(to, seen.commands.size()); ++i)
        requests.push_back(seen.commands[i].request);
    return requests;
}

std::string Listing(const std::vector<std::string>& requests)
{
    std::string text;
    for (const std::string& request : requests)
        text += request + "\n";
    return text;
}

// Searching backwards from position 0 can match only at the start, so this tests for a prefix. The
// result is the first match, or -1 for none; the signed type lets callers compare it directly.
std::ptrdiff_t IndexOf(const std::vector<std::string>& requests, const std::string& prefix)
{
    const auto found = std::find_if(requests.begin(), requests.end(),
                                    [&](const std::string& r) { return r.rfind(prefix, 0) == 0; });
    return found == requests.end() ? -1 : found - requests.begin();
}

TEST(InstrumentUtilityEndToEnd, ApplyWritesTheChangedSetupAndClosingHandsTheInstrumentBack)
{
    const Observed seen = RunUtilityRoad();
    // A fatal check, because the positions of steps not reached are still 0 and the ranges below
    // would be misleading.
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_TRUE(seen.questions.isEmpty()) << seen.questions.join(u'\n').toStdString();

    // Opening: a volatile-memory instrument goes into remote mode 1.
    const auto opening = RequestsBetween(seen, seen.utilityAt, seen.applyAt);
    EXPECT_GE(IndexOf(opening, "RMTS,1"), 0) << Listing(opening);

    // Apply: the two changed items, each once, and no other setting.
    const auto apply = RequestsBetween(seen, seen.applyAt, seen.appliedAt);
    EXPECT_EQ(std::count(apply.begin(), apply.end(), "DFMS,1"), 1) << Listing(apply);
    EXPECT_EQ(std::count(apply.begin(), apply.end(), "RPSS,1"), 1) << Listing(apply);
    // The counts above have to hold for this to mean anything: a missing DFMS would give -1, which
    // is also less than the index of RPSS.
    EXPECT_LT(IndexOf(apply, "DFMS"), IndexOf(apply, "RPSS"));
    for (const std::string& request : apply) {
        // A fourth letter S marks a setter, as in DFMS, while DFMR is passed over; the size check
        // keeps the index in range. RMTS matches too, so a change of remote mode during Apply
        // would fail the test.
        const bool setter = request.size() >= 4 && request[3] == 'S';
        if (setter) {
            EXPECT_TRUE(request.rfind("DFMS", 0) == 0 || request.rfind("RPSS", 0) == 0) << request;
        }
    }

    // Closing: remote mode 2, then the application's conditions, before the dialog has closed.
    const auto closing = RequestsBetween(seen, seen.closeAt, seen.closedAt);
    const std::ptrdiff_t remote = IndexOf(closing, "RMTS,2");
    ASSERT_GE(remote, 0) << Listing(closing);
    for (const char* condition : {"SCMS", "SPMS", "VSNS"}) {
        const std::ptrdiff_t at = IndexOf(closing, condition);
        // A condition that was not sent gives -1 and fails too, since remote is at least 0. As
        // IndexOf finds the first occurrence, even the earliest one must come after the mode
        // change.
        EXPECT_GT(at, remote) << condition << " not after remote mode 2:\n" << Listing(closing);
    }

    // The instrument keeps the new values.
    EXPECT_EQ(vqsim::SettingOr(seen.closedState, "DFMR"), 1);
    EXPECT_EQ(vqsim::SettingOr(seen.closedState, "RPSR"), 1);
    EXPECT_EQ(seen.closedState.remoteMode, 2);
}

} // namespace
