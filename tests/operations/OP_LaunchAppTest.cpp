/*
 * Starts the launch operation against a fake instrument discovery and a settings file kept by the
 * harness, and follows it to its request for the next operation. The path runs from the
 * single-instance guard through the settings and the setting up of the main window to the search
 * for instruments; a box can stop it on the way until an answer is sent. The selection and the
 * connection it pushes are played by filling in the shared data and resuming. Environment
 * variables belong to the whole process, so the fixture points them at folders of its own before
 * it makes the operation.
 */
#include "operations/OP_LaunchApp.h"

#include "common/UiTexts.h"
#include "operations/support/OperationHarness.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QDir>
#include <QSharedMemory>
#include <QSystemSemaphore>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <thread>
#include <tuple>

namespace {

const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString GlobalAppInfo = QStringLiteral("broadcast_UpdatedGlobalAppInfo");
const QString ShowMainWindow = QStringLiteral("broadcast_ShowMainWindow");
const QString InitGui[] = {QStringLiteral("broadcast_DisplayLanguageChanged"),
                           QStringLiteral("broadcast_InitializeDefaultColorSpace"),
                           QStringLiteral("broadcast_InitializeCMF")};

// Sets an environment variable to a folder of its own for the scope.
class OwnFolderIn {
public:
    // Members are initialised in the order of their declaration, so the folder is made and the old
    // value saved before the variable changes. A folder for TMPDIR is therefore made inside the
    // outer temporary folder.
    explicit OwnFolderIn(const char* variable) : variable(variable), saved(qgetenv(variable))
    {
        qputenv(variable, folder.path().toLocal8Bit());
    }
    // Puts back the value found at the start, so nested objects have to end in reverse order, as
    // scopes do by themselves. The folder is removed after this body, when the variable no longer
    // names it.
    ~OwnFolderIn() { qputenv(variable, saved); }
    QString Path() const { return folder.path(); }

private:
    QTemporaryDir folder;
    const char* variable;
    QByteArray saved;
};

class LaunchAppTest : public ::testing::Test {
protected:
    // One instrument is the plain case, chosen without asking. Tests that need none or several
    // change the list before the start.
    LaunchAppTest() { h.discovery->devices = {OperationHarness::MakeDevice("A1")}; }

    std::unique_ptr<OP_LaunchApp> MakeOperation()
    {
        // The operation shares these objects with the harness, so a test sees in h what the
        // operation does to them.
        return std::make_unique<OP_LaunchApp>(h.discovery, h.data, h.creator, h.appSetupConfig);
    }
    App::AppSetupInfo Defaults()
    {
        App::AppSetupInfo defaults;
        h.appSetupConfig->GetDefaultAppSetupInfo(defaults);
        return defaults;
    }
    void WriteSettings(const std::function<void(App::AppSetupInfo&)>& change)
    {
        // Begins with valid defaults, so that the change alone decides whether the file is
        // accepted.
        App::AppSetupInfo info = Defaults();
        change(info);
        h.WriteAppSetupFile(QJsonDocument(AppSetupInfoConfig::ToJson(info)).toJson());
        // Made after the file is written, with the configuration as it is now. The recorder
        // listens to one operation and has to be replaced with it, so call this before h.Start():
        // what was recorded earlier is gone.
        op = MakeOperation();
        recorder = std::make_unique<SignalRecorder>(op.get());
    }
    void ExpectBox(const QString& message, const QString& title, App::UserDialogType type,
                   App::UserDialogResponseConfig buttons)
    {
        const auto box = recorder->Last(AskUser);
        // Without a box there are no arguments to read, so the helper stops here. The ASSERT
        // leaves this function alone; the test that called it goes on.
        ASSERT_EQ(box.name, AskUser);
        EXPECT_EQ(box.Arg<QString>(0), message);
        EXPECT_EQ(box.Arg<QString>(1), "");
        EXPECT_EQ(box.Arg<QString>(2), "");
        EXPECT_EQ(box.Arg<QString>(3), title);
        EXPECT_EQ(box.Arg<App::UserDialogType>(4), type);
        EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), buttons);
    }

    // Every test has a runtime folder of its own, where the single-instance guard lives, so tests
    // running at the same time do not see each other's guard; and a temporary folder of its own.
    OwnFolderIn runtime{"XDG_RUNTIME_DIR"};
    OwnFolderIn temp{"TMPDIR"};
    // Declared after the folders and before the operation, so that on the way out the recorder and
    // the operation go first and the folders last.
    OperationHarness h;
    std::unique_ptr<OP_LaunchApp> op = MakeOperation();
    std::unique_ptr<SignalRecorder> recorder = std::make_unique<SignalRecorder>(op.get());
};

TEST_F(LaunchAppTest, SecondStartSaysAlreadyRunningAndLeavesTheSettingsFileAlone)
{
    WriteSettings([](App::AppSetupInfo& info) { info.averagingTimes = 7; });
    const QByteArray before = h.ReadUserFile("AppSetupInfo.json");
    h.Start(*op); // the first copy holds the segment

    OperationHarness second;
    second.discovery->devices = h.discovery->devices;
    // The second copy has data and discovery of its own but the first one's settings, so anything
    // it wrote would show in the file compared below.
    OP_LaunchApp copy(second.discovery, second.data, second.creator, h.appSetupConfig);
    SignalRecorder copySignals(&copy);
    second.Start(copy);

    EXPECT_EQ(copySignals.Names(), (QStringList{AskUser}));
    const auto box = copySignals.Last(AskUser);
    EXPECT_EQ(box.Arg<QString>(0), "Lumivo is already running.");
    EXPECT_EQ(box.Arg<QString>(3), "Information");
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Information);
    EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::Ok);
    EXPECT_EQ(second.discovery->refreshCount, 0);

    second.Send(copy, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(second.RequestTexts(), (QStringList{"switch 27"}));
    // Both copies use one settings file: saving from the refused copy would overwrite what the
    // running one keeps there.
    EXPECT_FALSE(second.data->saveSettingsOnExit);
    EXPECT_EQ(h.ReadUserFile("AppSetupInfo.json"), before);
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json.tmp"));
}

TEST_F(LaunchAppTest, AGuardThatCannotBeTakenForAnotherReasonIsLoggedAndTheStartGoesOn)
{
    // A folder where the lock file should be: no guard can be taken, yet no other copy runs.
    ASSERT_TRUE(QDir().mkpath(runtime.Path() + QStringLiteral("/Lumivo.lock")));
    h.Start(*op);

    EXPECT_EQ(recorder->Count(AskUser), 0);
    EXPECT_EQ(recorder->Names().value(0), GlobalAppInfo);
    const QStringList lines = h.LogLinesWith("single-instance lock");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines[0].startsWith("ErrorLog: OP_LaunchApp::do_SubState_01_StartUp: single-instance lock: "))
        << lines[0].toStdString();
}

TEST_F(LaunchAppTest, TheGuardOfACrashedCopyDoesNotBlockTheStart)
{
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        auto* guard = new SingleInstanceUtil::InstanceLock; // never released, like a crash
        // _exit() runs no destructors or exit handlers, so the guard is not given back and the
        // child does not go on with the test program. Status 0 says that it did hold the guard;
        // otherwise the test would prove nothing.
        _exit(guard->Take() == SingleInstanceUtil::InstanceLock::Result::Taken ? 0 : 1);
    }
    int status = 0;
    // The child must be gone before the start, or its guard would rightly count as held.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    h.Start(*op);
    EXPECT_EQ(recorder->Count(AskUser), 0);
    EXPECT_EQ(recorder->Names().value(0), GlobalAppInfo);
}

TEST_F(LaunchAppTest, ASecondCopyOfTheUserIsRefusedWhateverItsTemporaryFolder)
{
    h.Start(*op); // the first copy holds the guard
    // From here the second copy sees another temporary folder but the same XDG_RUNTIME_DIR, and it
    // is the latter that leads to the guard.
    OwnFolderIn otherTemp{"TMPDIR"};
    OperationHarness second;
    second.discovery->devices = h.discovery->devices;
    OP_LaunchApp copy(second.discovery, second.data, second.creator, h.appSetupConfig);
    SignalRecorder copySignals(&copy);
    second.Start(copy);
    EXPECT_EQ(copySignals.Last(AskUser).Arg<QString>(0), "Lumivo is already running.");
    EXPECT_EQ(second.discovery->refreshCount, 0);
}

// What another user leaves in the shared temporary folder (played by a child that becomes uid
// 65534 under root): a System V semaphore at 0 under the key the old guard used would block the
// start for ever, a segment of theirs would refuse it. Neither is looked at.
TEST_F(LaunchAppTest, WhatAnotherUserLeftInTheTemporaryFolderNeitherBlocksNorRefusesTheStart)
{
    ::chmod(QFile::encodeName(temp.Path()).constData(), 01777);
    const QString oldKey = QStringLiteral("VARENTO Lumivo");
    // The mode 01777 set above is that of a shared temporary folder. It lets the child create
    // files there under its other uid, while QTemporaryDir gives access to the owner only.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group goes first: after setuid() the process may no longer change it. Without root
        // the child keeps the uid of the test, and the leftovers then belong to the same user.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(2);
        // Allocated and not deleted, because the destructors would clear away what is to be left
        // behind.
        auto* segment = new QSharedMemory(oldKey);
        const bool made = segment->create(1); // takes and gives back the segment's semaphore
        auto* semaphore = new QSystemSemaphore(oldKey, 0, QSystemSemaphore::Create); // now at 0
        _exit(semaphore->error() == QSystemSemaphore::NoError && made ? 0 : 1); // both left behind
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    std::atomic<bool> started{false};
    // A start blocked on the semaphore cannot be interrupted from here, so the thread ends the
    // whole process after 30 s. It looks at the flag every 10 ms, so a normal start is hardly held
    // up.
    std::thread watchdog([&] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!started && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        if (!started) {
            std::fprintf(stderr, "the start still waited on the other user's semaphore after 30 s\n");
            std::_Exit(1);
        }
    });
    h.Start(*op);
    // Set before the join, or the watchdog would run on to its deadline and end the process.
    started = true;
    watchdog.join();
    EXPECT_EQ(recorder->Count(AskUser), 0);
    EXPECT_EQ(recorder->Names().value(0), GlobalAppInfo);
    // The leftovers go with their creator's key: the semaphore by taking it over, the segment by
    // removing it.
    QSystemSemaphore owner(oldKey, 1, QSystemSemaphore::Create);
    QSharedMemory segment(oldKey);
    if (segment.attach())
        segment.detach();
}

TEST_F(LaunchAppTest, WithoutSettingsFileStartsOnDefaultsWithoutAsking)
{
    h.Start(*op);
    ASSERT_EQ(recorder->Names().value(0), GlobalAppInfo);
    EXPECT_EQ(recorder->Count(AskUser), 0);
    const auto sent = recorder->Last(GlobalAppInfo).Arg<App::AppSetupInfo>(0);
    const App::AppSetupInfo defaults = Defaults();
    // Compared as JSON, which covers in one step what the settings file would hold.
    EXPECT_EQ(AppSetupInfoConfig::ToJson(sent), AppSetupInfoConfig::ToJson(defaults));
    EXPECT_FALSE(h.data->selectedDevice == nullptr); // one instrument: chosen by itself
}

TEST_F(LaunchAppTest, ValidSettingsFileIsTakenAndSent)
{
    WriteSettings([](App::AppSetupInfo& info) {
        // The highest averaging count accepted; 101 is among the refused cases below.
        info.averagingTimes = 100;
        info.language = App::Language::Japanese;
    });
    h.Start(*op);
    EXPECT_EQ(recorder->Count(AskUser), 0);
    EXPECT_EQ(recorder->Last(GlobalAppInfo).Arg<App::AppSetupInfo>(0).averagingTimes, 100);
    EXPECT_EQ(h.data->appSetupInfo.averagingTimes, 100);
    EXPECT_EQ(recorder->Last(InitGui[0]).Arg<App::Language>(0), App::Language::Japanese);
    EXPECT_EQ(h.data->languageAtStartup, static_cast<int>(App::Language::Japanese));
}

// One way to spoil otherwise valid settings. The name becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct BadSettings {
    const char* name;
    std::function<void(App::AppSetupInfo&)> change;
};

class LaunchAppBadSettingsTest : public LaunchAppTest, public ::testing::WithParamInterface<BadSettings> {};

TEST_P(LaunchAppBadSettingsTest, AsksAndYesGoesOnWithDefaultsWithoutSendingThem)
{
    WriteSettings(GetParam().change);
    h.Start(*op);
    EXPECT_EQ(recorder->Names(), (QStringList{AskUser}));
    ExpectBox("Unable to restore the application settings. Start with default settings?", "Confirmation",
              App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);

    h.Send(*op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // Unlike a start without a file, which sends the defaults, this one does not announce them.
    EXPECT_EQ(recorder->Count(GlobalAppInfo), 0);
    // Name 0 is the question; the three signals that set up the window follow the answer.
    EXPECT_EQ(recorder->Names().mid(1, 3), (QStringList{InitGui[0], InitGui[1], InitGui[2]}));
    EXPECT_EQ(AppSetupInfoConfig::ToJson(h.data->appSetupInfo), AppSetupInfoConfig::ToJson(Defaults()));
}

// Values just outside their range, one in each case, so a case that gets through points to a
// single check.
INSTANTIATE_TEST_SUITE_P(
    Cases, LaunchAppBadSettingsTest,
    ::testing::Values(BadSettings{"AveragingZero", [](App::AppSetupInfo& i) { i.averagingTimes = 0; }},
                      BadSettings{"Averaging101", [](App::AppSetupInfo& i) { i.averagingTimes = 101; }},
                      BadSettings{"MeasurementTimes40001",
                                  [](App::AppSetupInfo& i) { i.intervalMeasConditions.measurementTimes = 40001; }}),
    [](const auto& info) { return std::string(info.param.name); });

// A user colour-matching function whose sums times Km overflow (as one registered before the
// reader checked them) costs itself only: it is removed with a note, every other setting is kept
// and the selection stays on the entry it designated.
TEST_F(LaunchAppTest, AnUnusableUserCmfIsDroppedWithANoteAndTheRestIsKept)
{
    const struct {
        const char* name;
        int selected;          // in the file
        int expectedSelected;  // after the entry is dropped
        QString expectedName;
    } cases[] = {
        {"the user function selected", 4, 0, QStringLiteral("CIE1931 2\u00B0")},
        {"a standard before it selected", 1, 1, QStringLiteral("CIE1964 10\u00B0")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        h.data->appSetupInfo = {}; // as at a start: the read appends to the lists
        WriteSettings([&](App::AppSetupInfo& info) {
            info.averagingTimes = 77;
            // The sum of 401 values of 1e308 overflows: two of them already make 2e308, beyond the
            // largest double of about 1.8e308.
            App::CmfEntry user{App::CmfStandard::User, QStringLiteral("Huge"), std::vector<double>(401, 1e308),
                               std::vector<double>(401, 1.0), std::vector<double>(401, 1.0), 683.0};
            // Appended behind the standards, where it has index 4. Once it is dropped, a selection
            // of 1 still holds, while 4 would point past the end and goes back to 0.
            info.calcSettings.cmfList.push_back(user);
            info.calcSettings.selectedCmfIndex = c.selected;
        });
        const std::size_t standards = Defaults().calcSettings.cmfList.size();
        h.Start(*op);
        ASSERT_EQ(recorder->Count(AskUser), 1);
        const auto box = recorder->Last(AskUser);
        EXPECT_TRUE(box.Arg<QString>(0).contains(QStringLiteral("\"Huge\""))) << box.Arg<QString>(0).toStdString();
        EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Warning);
        EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::Ok);
        const App::AppSetupInfo& kept = h.data->appSetupInfo;
        EXPECT_EQ(kept.averagingTimes, 77);
        EXPECT_EQ(kept.calcSettings.cmfList.size(), standards);
        // Checked before the cast below, which would turn -1 into a huge index.
        ASSERT_GE(kept.calcSettings.selectedCmfIndex, 0);
        EXPECT_EQ(kept.calcSettings.cmfList[static_cast<std::size_t>(kept.calcSettings.selectedCmfIndex)].name,
                  c.expectedName);
        EXPECT_EQ(kept.calcSettings.selectedCmfIndex, c.expectedSelected);
        // The settings have already gone out when the note is shown; setting up the window waits
        // for the OK.
        EXPECT_EQ(recorder->Count(GlobalAppInfo), 1);
        EXPECT_EQ(recorder->Count(InitGui[0]), 0) << "the start goes on after the note";
        h.Send(*op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(recorder->Count(InitGui[0]), 1);
        // The file still holds the dropped entry, so the settings have to be saved on exit to get
        // rid of it.
        EXPECT_TRUE(h.data->saveSettingsOnExit);
    }
}

// A settings file that is a link leading nowhere (dangling, or to itself) reads as no file: the
// start says so, with the reason, and goes on with the defaults.
TEST_F(LaunchAppTest, ASettingsLinkThatLeadsNowhereIsNamedAtTheStart)
{
    const QString file = h.UserFolder() + QStringLiteral("AppSetupInfo.json");
    const struct {
        const char* name;
        QString target;
        const char* reason;
    } cases[] = {
        {"dangling", h.UserFolder() + QStringLiteral("gone/AppSetupInfo.json"), "No such file or directory"},
        {"to itself", file, "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the link itself and not its target. QFile::link() does not replace an existing
        // name, so the second case would fail without this.
        QFile::remove(file);
        ASSERT_TRUE(QFile::link(c.target, file));
        // The link was made past the harness, so the configuration is loaded again and the
        // operation made anew with it.
        h.ReloadAppSetupConfig();
        op = MakeOperation();
        recorder = std::make_unique<SignalRecorder>(op.get());
        h.Start(*op);
        ASSERT_EQ(recorder->Count(AskUser), 1);
        const QString message = recorder->Last(AskUser).Arg<QString>(0);
        // The path tells which file is meant, and the system's error text tells the two kinds of
        // link apart: a target that is missing and a loop.
        EXPECT_TRUE(message.contains(file) && message.contains(QLatin1StringView(c.reason))) << message.toStdString();
        EXPECT_EQ(AppSetupInfoConfig::ToJson(h.data->appSetupInfo), AppSetupInfoConfig::ToJson(Defaults()));
        h.Send(*op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(recorder->Count(InitGui[0]), 1);
    }
}

TEST_F(LaunchAppTest, DamagedSettingsFileAsksAndNoExitsWithoutSaving)
{
    // Cut off after the colon, so it is not even valid JSON, while the cases above can be parsed
    // and hold a bad value.
    h.WriteAppSetupFile("{ \"averagingTimes\": ");
    op = MakeOperation();
    recorder = std::make_unique<SignalRecorder>(op.get());
    h.Start(*op);
    EXPECT_EQ(recorder->Names(), (QStringList{AskUser}));

    h.Send(*op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"switch 27"}));
    EXPECT_FALSE(h.data->saveSettingsOnExit);
    // No to the defaults also means no to replacing the file: it stays byte for byte as it was.
    EXPECT_EQ(h.ReadUserFile("AppSetupInfo.json"), "{ \"averagingTimes\": ");
}

TEST_F(LaunchAppTest, InitialisesTheMainWindow)
{
    h.Start(*op);
    const QStringList names = recorder->Names();
    ASSERT_GE(names.size(), 4);
    EXPECT_EQ(names.mid(1, 3), (QStringList{InitGui[0], InitGui[1], InitGui[2]}));
    EXPECT_EQ(recorder->Last(InitGui[0]).Arg<App::Language>(0), App::Language::English);
    EXPECT_EQ(recorder->Last(InitGui[1]).Arg<App::ColorSpace>(0), App::ColorSpace::LvXy);
    EXPECT_EQ(recorder->Last(InitGui[2]).Arg<App::CmfStandard>(0), App::CmfStandard::Cie1931_2);
}

// Settings without a file whose defaults select the colour-matching entry given.
class DefaultsSelectingCmf final : public IAppSetupInfoConfig {
public:
    explicit DefaultsSelectingCmf(int index) : index(index) {}
    bool ReadFromAppSetupInfoFile(App::AppSetupInfo&) override { return false; }
    bool WriteToAppSetupInfoTempFile(App::AppSetupInfo) override { return false; }
    bool CreateAppSetupInfoTempFile() override { return false; }
    bool OverWriteAppSetupInfoFile() override { return false; }
    bool DeleteAppSetupInfoTempFile() override { return false; }
    // Saying no here sends the operation to GetDefaultAppSetupInfo(), and that is how the index
    // under test gets in.
    bool IsAppSetupInfoFileFound() override { return false; }
    void GetDefaultAppSetupInfo(App::AppSetupInfo& info) override
    {
        info = {};
        // Two entries make 0 and 1 the valid indexes. The first keeps its default standard, which
        // the test expects as the fallback.
        info.calcSettings.cmfList.resize(2);
        info.calcSettings.cmfList[1].standard = App::CmfStandard::Cie170_2_10;
        info.calcSettings.selectedCmfIndex = index;
    }

private:
    int index;
};

TEST_F(LaunchAppTest, CmfSelectionIsResolvedOrFallsBackToTheFirstStandard)
{
    struct Case {
        int index;
        App::CmfStandard sent;
        bool logged;
    };
    // 1 is the last valid index, 2 the first beyond the end and -1 lies below the start.
    for (const Case c : {Case{1, App::CmfStandard::Cie170_2_10, false}, Case{2, App::CmfStandard::Cie1931_2, true},
                         Case{-1, App::CmfStandard::Cie1931_2, true}}) {
        // Declared before the launch, so the folder outlives the operation that uses it.
        OwnFolderIn ownRuntime{"XDG_RUNTIME_DIR"};
        OperationHarness run;
        run.discovery->devices = h.discovery->devices;
        OP_LaunchApp launch(run.discovery, run.data, run.creator, std::make_shared<DefaultsSelectingCmf>(c.index));
        SignalRecorder launchSignals(&launch);
        run.Start(launch);
        EXPECT_EQ(launchSignals.Last(InitGui[2]).Arg<App::CmfStandard>(0), c.sent) << c.index;
        const QStringList lines = run.LogLinesWith("initializing CMF");
        if (c.logged)
            EXPECT_EQ(lines.value(0),
                      "InfoLog: OP_LaunchApp::do_SubState_04_InitializeGui: initializing CMF to default value");
        else
            EXPECT_TRUE(lines.isEmpty()) << c.index;
    }
}

TEST_F(LaunchAppTest, OneInstrumentIsConnectedWithoutSelection)
{
    QElapsedTimer timer;
    timer.start();
    h.Start(*op);
    // Only a lower bound is checked, so a slow machine does not fail the test.
    EXPECT_GE(timer.elapsed(), 190);
    EXPECT_EQ(recorder->Names().last(), ShowMainWindow);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 2"}));
    ASSERT_TRUE(h.data->selectedDevice);
    EXPECT_EQ(h.data->selectedDevice->description.serialNumber, "A1");
    ASSERT_EQ(h.data->deviceList.size(), 1u);

    // Plays the outcome of the pushed connection. The operation tells success by this pointer and
    // then switches to 19; if it is empty, it goes to the exit.
    h.data->connectedDevice = h.data->selectedDevice;
    h.Resume(*op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 2", "switch 19"}));
}

// The main window takes input as soon as the connection tells it so, which can be before the
// switch to the idle state has come through: a field changed then reaches the idle state all the
// same (sent again behind the switch); a press is dropped as any press while the program is busy.
TEST_F(LaunchAppTest, FieldsChangedWhileTheIdleStateIsOnItsWayAreSentAgainBehindTheSwitch)
{
    const App::IntervalMeasConditions series{true, 3000, 0};
    // Two changed fields and a press in one go, so that each call shows both treatments side by
    // side.
    const auto sendInput = [&] {
        h.Send(*op, ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION, QVariant::fromValue(series));
        h.Send(*op, ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES, 7);
        h.Send(*op, ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON);
    };
    h.Start(*op);
    h.data->connectedDevice = h.data->selectedDevice;
    sendInput(); // still connecting: no switch asked for yet
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 2"}));

    h.Resume(*op);
    // Drops the push and the switch, so that Actions() holds just what is sent in answer to the
    // input.
    h.ClearActions();
    sendInput();
    const auto sent = h.Actions();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0].type, ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION);
    const auto again = sent[0].payload.value<App::IntervalMeasConditions>();
    EXPECT_EQ(std::tuple(again.isEnabled, again.measurementTimes, again.intervalSec), std::tuple(true, 3000, 0));
    EXPECT_EQ(sent[1].type, ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES);
    EXPECT_EQ(sent[1].payload.toInt(), 7);
    // One press was ignored while connecting and one after the switch was requested, which makes
    // two lines.
    EXPECT_EQ(h.LogLinesWith("unhandled action: ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON").size(), 2);

    // On the way to the exit nothing is handed on.
    op = MakeOperation();
    h.Start(*op);
    // Without a connected instrument the resume leads to the exit, where no idle state follows
    // that could take the fields.
    h.data->connectedDevice.reset();
    h.Resume(*op);
    h.ClearActions();
    sendInput();
    EXPECT_TRUE(h.Actions().empty());
}

TEST_F(LaunchAppTest, ConnectionThatEndedWithoutInstrumentExits)
{
    h.Start(*op);
    // One instrument is selected but none connected, and the connected one decides: the operation
    // switches to 27 and does not go on to the main window's idle state.
    h.Resume(*op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 2", "switch 27"}));
    EXPECT_TRUE(h.data->saveSettingsOnExit);
}

TEST_F(LaunchAppTest, SeveralInstrumentsOpenTheSelection)
{
    // With two instruments the choice is not made by the operation. It asks for it with push 1,
    // and the main window stays hidden until the answer is there.
    h.discovery->devices.push_back(OperationHarness::MakeDevice("B2"));
    h.Start(*op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 1"}));
    EXPECT_EQ(recorder->Count(ShowMainWindow), 0);
    EXPECT_FALSE(h.data->selectedDevice);
    EXPECT_EQ(h.data->deviceList.size(), 2u);

    h.data->selectedDevice = std::make_shared<App::DeviceInfo>(h.data->deviceList[1]);
    h.Resume(*op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 1", "push 2"}));
    EXPECT_EQ(recorder->Names().last(), ShowMainWindow);
}

TEST_F(LaunchAppTest, CancelledSelectionExits)
{
    h.discovery->devices.push_back(OperationHarness::MakeDevice("B2"));
    h.Start(*op);
    // Resumed with no device selected, which is how a cancelled selection looks from here.
    h.Resume(*op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 1", "switch 27"}));
}

TEST_F(LaunchAppTest, NoInstrumentOrNoPluginShowsTheErrorThenExitsSavingSettings)
{
    // Two different results of the search, both without a device, have to end in the same box and
    // the same exit.
    for (const VQX::RetCode result : {VQX::RetCode{0, 0}, VQX::RetCode{9000, 0}}) {
        OperationHarness run;
        run.discovery->refreshResult = result;
        OP_LaunchApp launch(run.discovery, run.data, run.creator, run.appSetupConfig);
        SignalRecorder launchSignals(&launch);
        run.Start(launch);
        const auto box = launchSignals.Last(AskUser);
        EXPECT_EQ(box.Arg<QString>(0), "No connected instrument. Application will close.");
        EXPECT_EQ(box.Arg<QString>(3), "Application Error");
        EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Error);
        EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::Ok);
        EXPECT_EQ(run.LogLinesWith("No device connected").value(0),
                  "ErrorLog: OP_LaunchApp::do_SubState_06_CancelStartUp: No device connected");
        run.Send(launch, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(run.RequestTexts(), (QStringList{"switch 27"}));
        EXPECT_TRUE(run.data->saveSettingsOnExit);
    }
}

// The plug-ins that would have found an instrument were refused: the box says so, the details say
// which and why, and OK exits as for no instrument.
TEST_F(LaunchAppTest, RefusedPlugInsAreNamedInsteadOfNoInstrument)
{
    OperationHarness run;
    // The same search result as in one of the cases above; the refusals in the shared data alone
    // make the box a different one.
    run.discovery->refreshResult = VQX::RetCode{9000, 0};
    run.data->pluginRefusals = QStringLiteral("plug-in folder /opt/x is not loaded: owned by uid 1001");
    OP_LaunchApp launch(run.discovery, run.data, run.creator, run.appSetupConfig);
    SignalRecorder launchSignals(&launch);
    run.Start(launch);
    const auto box = launchSignals.Last(AskUser);
    EXPECT_TRUE(box.Arg<QString>(0).startsWith("No instrument plug-in was loaded: the plug-in folder or files belong "
                                               "to another user"))
        << box.Arg<QString>(0).toStdString();
    // Argument 2 carries the details, which ExpectBox() requires to be empty in the plain boxes.
    EXPECT_EQ(box.Arg<QString>(2), run.data->pluginRefusals);
    EXPECT_EQ(box.Arg<QString>(3), "Application Error");
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Error);
    EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::Ok);
    EXPECT_TRUE(run.LogLinesWith("No device connected").isEmpty());
    run.Send(launch, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(run.RequestTexts(), (QStringList{"switch 27"}));
}

// Without a runtime folder of the session, the temporary folder's name was another user's: the box
// names it and the folder used instead, and OK goes on with the start.
TEST_F(LaunchAppTest, APlantedRuntimeFolderIsNamedInABoxAndTheStartGoesOn)
{
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("XDG_RUNTIME_DIR");
    // The fallback folder is made under this one, so the test does not touch the real cache folder
    // of whoever runs it.
    OwnFolderIn cache{"XDG_CACHE_HOME"};
    const QString planted = temp.Path() + QStringLiteral("/lumivo-") + QString::number(::geteuid());
    // A plain file under the name the runtime folder would get, ending in the effective uid. It
    // plays the entry of another user: neither can serve as the folder.
    QFile file(planted);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    h.Start(*op);
    // Put back right after the start, before a failing ASSERT could leave the test.
    qputenv("XDG_RUNTIME_DIR", savedRuntime);

    ASSERT_EQ(recorder->Count(AskUser), 1);
    const QString message = recorder->Last(AskUser).Arg<QString>(0);
    EXPECT_TRUE(message.contains(planted)) << message.toStdString();
    EXPECT_TRUE(message.contains(cache.Path() + QStringLiteral("/lumivo-runtime"))) << message.toStdString();
    EXPECT_EQ(recorder->Last(AskUser).Arg<App::UserDialogType>(4), App::UserDialogType::Warning);
    EXPECT_EQ(recorder->Count(GlobalAppInfo), 0) << "the settings come after the box";
    h.Send(*op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(recorder->Count(GlobalAppInfo), 1);
}

TEST_F(LaunchAppTest, OnlyInstrumentsWithTooOldFirmwareAreNotSupported)
{
    // An instrument with old firmware is counted by the discovery and not listed, so here the list
    // is empty and the count is 1.
    h.discovery->devices.clear();
    h.discovery->oldFirmwareCount = 1;
    h.Start(*op);
    ExpectBox(MESSAGE_MSG_INSTRUMENT_NOT_SUPPORTED, "Application Error", App::UserDialogType::Error,
              App::UserDialogResponseConfig::Ok);
    EXPECT_TRUE(MESSAGE_MSG_INSTRUMENT_NOT_SUPPORTED.startsWith("The instrument is not supported."));
    h.Send(*op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"switch 27"}));
    // The exit for no instrument at all saves the settings; this one does not.
    EXPECT_FALSE(h.data->saveSettingsOnExit);
}

TEST_F(LaunchAppTest, OldFirmwareBesideASupportedInstrumentIsIgnored)
{
    h.discovery->oldFirmwareCount = 1;
    h.Start(*op);
    EXPECT_EQ(recorder->Count(AskUser), 0);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 2"}));
}

TEST_F(LaunchAppTest, StartActionRestartsFromTheBeginningInAnySubstate)
{
    // An averaging count of 0 is refused, which holds the operation at the settings question. The
    // restart then shows as a second box.
    WriteSettings([](App::AppSetupInfo& info) { info.averagingTimes = 0; });
    h.Start(*op); // waits at the settings question
    EXPECT_EQ(recorder->Names(), (QStringList{AskUser}));
    h.Start(*op); // the same copy again: its own segment does not count as another copy
    EXPECT_EQ(recorder->Names(), (QStringList{AskUser, AskUser}));
    ExpectBox("Unable to restore the application settings. Start with default settings?", "Confirmation",
              App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
}

TEST_F(LaunchAppTest, UnexpectedActionIsLoggedAndIgnored)
{
    WriteSettings([](App::AppSetupInfo& info) { info.averagingTimes = 0; });
    h.Start(*op);
    // OK is no answer to a Yes/No question, so the operation must stay where it is: no request
    // goes out, and the warning names the substate that still waits.
    h.Send(*op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_EQ(h.LogLinesWith("unhandled").value(0),
              "WarningLog: OP_LaunchApp::do_SubState_03_ShowErrorFailedToReadAppSettingsFile: unhandled action: "
              "ActionType::USER_MESSAGE_DIALOG_PRESSED_OK");
}

} // namespace
