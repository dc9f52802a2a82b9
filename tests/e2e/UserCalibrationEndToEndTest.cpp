// The whole program in this process against a simulated VQ-7700 found through its device tree: on
// the User Calib tab a reference target is loaded, measured, evaluated, registered to channel 2
// and saved as hexadecimal and decimal files; in the channel-management dialog a file is loaded
// into channel 1 and applied, channel 1 is backed up to a file, channel 2 is deleted and applied.
// The files are chosen in the program's own file dialog; the simulator shows what it holds.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "config/DataFileUtilUserCal.h"
#include "FileDialogChoice.h"
#include "ProgramRunFolders.h"
#include "RepeatedPress.h"
#include "StepDriver.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Record of one program run: the Driver's slots fill it while the program runs, the steps'
// conditions read it to decide when to go on, and the test checks it afterwards. The counters only
// grow, so a step that waits for a repeated event compares with a running total, such as the third
// opening of the editor with 3.
struct Seen {
    // Starts at -1 so that a run that never returned cannot pass the check for exit code 0.
    int exitCode = -1;
    // StepDriver gets this by reference; the test takes a non-empty text as the name of the step
    // that was still waiting.
    QString stuck;
    int connected = 0;
    int utilityOpened = 0;
    int utilityClosed = 0;
    int results = 0;
    App::UserCalData measured;
    QString registeredId;
    int managementOpened = 0;
    int managementClosed = 0;
    int editorOpened = 0;
    int displayed = 0;
    // One entry per finished Apply, in order; the keys of each map are channel numbers.
    std::vector<std::map<int, QString>> applied;
    QStringList boxes;
    vqsim::InstrumentState atEnd;
};

// Turns the store's signals into counts and values in Seen. It is also the context object of every
// connection, so destroying it ends them all.
class Driver : public StepDriver {
public:
    // The constructor's parameters hide the members of the same names, hence `this->seen` in the
    // slots: a plain `seen` there would mean the parameter, which the lambdas do not capture.
    Driver(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, Seen& seen)
        : StepDriver(seen.stuck), creator(std::move(creator)), seen(seen)
    {
        auto* s = static_cast<StoreSignals*>(store.get());
        // Queued slots run from the event loop and not inside the emitting call, so no count
        // changes in the middle of the code that emits. Arguments are copied into the queued
        // event.
        const auto queued = Qt::QueuedConnection;
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++this->seen.connected; }, queued);
        connect(s, &StoreSignals::broadcast_OpenInstrumentUtility, this, [this] { ++this->seen.utilityOpened; }, queued);
        connect(s, &StoreSignals::broadcast_CloseInstrumentUtility, this, [this] { ++this->seen.utilityClosed; }, queued);
        connect(s, &StoreSignals::broadcast_UserCalibMeasureResults, this,
                [this](const App::UserCalData& data) {
                    this->seen.measured = data;
                    ++this->seen.results;
                }, queued);
        // A later signal overwrites the earlier ID; only the last one is kept.
        connect(s, &StoreSignals::broadcast_UpdatedSelectedChannelID, this,
                [this](const QString& id) { this->seen.registeredId = id; }, queued);
        connect(s, &StoreSignals::broadcast_OpenChDataManagement, this, [this] { ++this->seen.managementOpened; }, queued);
        connect(s, &StoreSignals::broadcast_CloseChDataManagement, this, [this] { ++this->seen.managementClosed; },
                queued);
        connect(s, &StoreSignals::broadcast_OpenEditUserCalibration, this, [this] { ++this->seen.editorOpened; }, queued);
        connect(s, &StoreSignals::broadcast_UpdateChDataManagementDisplayedSettings, this,
                [this] { ++this->seen.displayed; }, queued);
        connect(s, &StoreSignals::broadcast_ChDataManagementApplyFinished, this,
                [this](const std::map<int, QString>& ids) { this->seen.applied.push_back(ids); }, queued);
        // Every message is appended in order, because the steps wait on the length of this list
        // and the test compares entries by position.
        connect(s, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message) { this->seen.boxes << message; }, queued);
    }

    // Public because the steps press the program's buttons through it.
    const std::shared_ptr<IActionCreator> creator;

private:
    Seen& seen;
};

// A complete decimal data set for channel 1 of the management dialog.
App::UserCalData ChannelOneData()
{
    App::UserCalData data;
    data.title = QStringLiteral("Channel one");
    data.availableTo = {QStringLiteral("VQ-7700")};
    data.associatedInstSerialNo = {QStringLiteral("00000001")};
    data.calibratedDate = QStringLiteral("2026/01/02");
    data.calibratedBy = QStringLiteral("Lab");
    data.profileStart = 380.0;
    data.profileEnd = 780.0;
    // Start, end and step have to agree with the rows below: (780 - 380) / 1 + 1 = 401.
    data.profileStep = 1.0;
    // The test looks for this ID in the backup file and in the simulator's final state, so a
    // change here has to be made there too.
    data.id = QStringLiteral("FILE1");
    data.hasCoefficients = true;
    // All rows carry the same 0.8, so the level check on the backup would hold for whichever row
    // it picked.
    for (int i = 0; i < 401; ++i)
        data.rows.push_back({380.0 + i, 0.8, 1.0, 0.8, 380.0 + i});
    return data;
}

bool WriteText(const QString& path, const QString& text)
{
    QFile file(path);
    // QFile::write gives -1 on failure, and an empty text gives 0, which counts as success. The
    // file is closed by its destructor.
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0;
}

bool ReadSet(const QString& path, App::UserCalData& data)
{
    // Reading back through the program's own parser lets the checks compare values rather than
    // text. The model is the one that ChannelOneData names in availableTo.
    return DataFileUtil::ParseFromFile(path, QStringLiteral("VQ-7700"), App::IntervalRange{0.0, 1000.0, 0.0, true, true},
                                       App::IntervalRange{-2.0, 2.0, 0.0, true, true}, data);
}

// The program runs once for the whole suite, in SetUpTestSuite; the tests only inspect what that
// run left in the static members.
class UserCalibrationEndToEnd : public ::testing::Test {
protected:
    // Prepares the files, starts the simulator, lays out the device tree, runs the program to its
    // end and then collects the results. The order matters: the layout needs the simulator's port
    // path, and the program needs the environment variable and the input files.
    static void SetUpTestSuite()
    {
        const ProgramRunFolders folders(QStringLiteral("e2e_user_calib_tests"));
        ASSERT_TRUE(folders.Ok()) << folders.error.toStdString();
        const QString& root = folders.root;
        // QTemporaryDir replaces the XXXXXX with random characters, so runs do not share a folder.
        files = std::make_unique<QTemporaryDir>(QStringLiteral(LUMIVO_BINARY_DIR "/testhome/e2e_user_calib_tests/files-XXXXXX"));
        ASSERT_TRUE(files->isValid());
        // The trailing slash is needed because file names are simply appended to `dir`.
        dir = files->path() + QStringLiteral("/");
        QStringList target{"#Title,", "White target,", "#DataValue,", "WaveLength,TargetSpectrum"};
        // 401 points from 380 to 780, rising evenly: 0.002 at 380, 0.004 at 580 (i = 200) and
        // 0.006 at 780 (i = 400).
        for (int i = 0; i < 401; ++i)
            target << QStringLiteral("%1,%2").arg(380 + i).arg(0.002 + i * 0.00001);
        target << QStringLiteral("#EOF,");
        ASSERT_TRUE(WriteText(dir + "white.lrv", target.join(u'\n') + u'\n'));
        ASSERT_TRUE(WriteText(dir + "one.ucfd", DataFileUtil::WriteUserCalibFile(ChannelOneData(), true)));

        vqsim::SimulatorOptions options;
        options.timeFactor = 0.05;
        // Has to outlive the program's run, and the log and the state are read from it before
        // Stop.
        vqsim::Simulator sim(options);
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        vqsim::SysrootLayout layout;
        ASSERT_TRUE(layout.Create(root.toStdString(), options.identity, sim.SlavePath(), {}, error)) << error;
        qputenv("VQX_SYSROOT", QFile::encodeName(root));

        // Declared outside the callback so that the driver lives on after `watch` returns, for as
        // long as the program runs.
        std::unique_ptr<Driver> driver;
        // Captures by reference, which holds because the callback is used only within RunLumivo,
        // while this function's locals still exist.
        const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                     const std::shared_ptr<IActionCreator>& creator) {
            driver = std::make_unique<Driver>(store, creator, seen);
            // The steps keep this plain pointer by value; it stays valid until driver.reset()
            // after the run.
            Driver* d = driver.get();
            // Builds a condition that holds once at least `count` boxes have been shown since the
            // start of the run, not since the previous step.
            const auto boxes = [](int count) { return [count] { return seen.boxes.size() >= count; }; };
            // Offset for the later totals: the measurement's box is awaited as number 1 + 1 = 2,
            // the deletion's question as number 1 + 2 = 3. Another box on connecting would shift
            // both.
            const int connectBoxes = 1; // "Connecting to instrument..."
            // Each step is a name, a condition to wait for and an action to take once it holds.
            // Steps depend on those before them: the editor opens for the load (1), the backup (2)
            // and the deletion (3), so inserting another opening means raising the later totals.
            // The tab's save chooses tab.ucfh but the next step waits for tab.ucfd, since one save
            // yields both files.
            driver->Drive({
                {QStringLiteral("connected"), [] { return seen.connected >= 1; }, {}},
                // The tab: channel 2, a reference target from a file.
                {QStringLiteral("utility opened"),
                 [press = std::make_shared<RepeatedPress>(
                      [d] { d->creator->UserMainWindowPressedInstrumentUtilityButton(); })] {
                     // The shared pointer is made once, in the capture, so each evaluation of this
                     // condition, also from a copy of the lambda, works on the same RepeatedPress.
                     return press->Until(seen.utilityOpened >= 1);
                 },
                 [d] {
                     // The channel comes first, as the later registration goes to the selected
                     // one; the test then expects channel 2 in the first Apply.
                     d->creator->UserInstUtilityDialogSelectedUserCalibChannel(2);
                     d->creator->UserInstUtilityDialogPressedLoadUserCalibFromFile();
                 }},
                {QStringLiteral("open dialog for the target"), [] { return OpenFileDialog() != nullptr; },
                 [] { ChooseInFileDialog(dir + "white.lrv"); }},
                {QStringLiteral("target loaded"), [] { return OpenFileDialog() == nullptr; },
                 [d] { d->creator->UserInstUtilityDialogPressedUserCalibMeasure(); }},
                {QStringLiteral("measurement's success box"), boxes(connectBoxes + 1),
                 [d] { d->creator->UserMessageDialogPressedOk(); }},
                {QStringLiteral("results"), [] { return seen.results >= 1; },
                 [d] { d->creator->UserInstUtilityDialogPressedUserCalibRegisterAsDecimal(); }},
                {QStringLiteral("save dialog after the registration"), [] { return OpenFileDialog() != nullptr; },
                 [] { ChooseInFileDialog(dir + "tab.ucfh"); }},
                // The channel-management dialog: load a file into channel 1, Apply.
                {QStringLiteral("files saved"), [] { return QFile::exists(dir + "tab.ucfd"); },
                 [d] { d->creator->UserInstUtilityDialogPressedOpenChDataManagement(); }},
                {QStringLiteral("management opened"), [] { return seen.managementOpened >= 1; },
                 [d] { d->creator->UserChDataManagerDialogPressedEditCh(1); }},
                {QStringLiteral("editor for channel 1"), [] { return seen.editorOpened >= 1; },
                 [d] { d->creator->UserChDataManagerEditDialogPressedLoadFromFile(); }},
                {QStringLiteral("open dialog for channel 1"), [] { return OpenFileDialog() != nullptr; },
                 [] { ChooseInFileDialog(dir + "one.ucfd"); }},
                {QStringLiteral("channel 1 pending"), [] { return seen.displayed >= 1; },
                 [d] { d->creator->UserChDataManagerDialogPressedApply(); }},
                // Back up channel 1, then delete channel 2 and Apply.
                {QStringLiteral("first Apply"), [] { return seen.applied.size() >= 1; },
                 [d] { d->creator->UserChDataManagerDialogPressedEditCh(1); }},
                {QStringLiteral("editor for the backup"), [] { return seen.editorOpened >= 2; },
                 [d] { d->creator->UserChDataManagerEditDialogPressedBackupToPc(); }},
                {QStringLiteral("save dialog for the backup"), [] { return OpenFileDialog() != nullptr; },
                 [] { ChooseInFileDialog(dir + "backup.ucfh"); }},
                {QStringLiteral("backup written"), [] { return QFile::exists(dir + "backup.ucfh"); },
                 [d] { d->creator->UserChDataManagerDialogPressedEditCh(2); }},
                {QStringLiteral("editor for the deletion"), [] { return seen.editorOpened >= 3; },
                 [d] { d->creator->UserChDataManagerEditDialogPressedDeleteFromInstrument(); }},
                {QStringLiteral("deletion question"), boxes(connectBoxes + 2),
                 [d] { d->creator->UserMessageDialogPressedYes(); }},
                {QStringLiteral("channel 2 marked"), [] { return seen.displayed >= 2; },
                 [d] { d->creator->UserChDataManagerDialogPressedApply(); }},
                {QStringLiteral("second Apply"), [] { return seen.applied.size() >= 2; },
                 [d] { d->creator->UserChDataManagerDialogPressedClose(); }},
                {QStringLiteral("management closed"), [] { return seen.managementClosed >= 1; },
                 [d] { d->creator->UserDialogPressedClose(); }},
                {QStringLiteral("utility closed"), [] { return seen.utilityClosed >= 1; },
                 [d] { d->creator->UserMainWindowPressedCloseButton(); }},
            });
        };
        // A std::string gives the writable characters that argv needs; a string literal would be
        // const.
        std::string program = LUMIVO_BIN_DIR "/e2e_user_calib_tests";
        char* argv[] = {program.data(), nullptr};
        int argc = 1;
        // Blocks until the program ends, which the last step brings about by pressing the main
        // window's close button.
        seen.exitCode = RunLumivo(argc, argv, watch);
        // Releases the driver's share of the action creator as soon as the run is over.
        driver.reset();
        commands = sim.ReceivedCommands();
        seen.atEnd = sim.State();
        sim.Stop();
        // Keeps the setting from reaching code that runs later in this process.
        qunsetenv("VQX_SYSROOT");
    }

    // Destroying the QTemporaryDir deletes the folder, so this has to wait until the test has read
    // the saved files.
    static void TearDownTestSuite() { files.reset(); }

    // Static because googletest makes a new fixture object for each test, while SetUpTestSuite
    // runs without one.
    static Seen seen;
    static std::unique_ptr<QTemporaryDir> files; // the user's files, kept for the checks
    static QString dir;
    static std::vector<vqsim::LogEntry> commands;
};

Seen UserCalibrationEndToEnd::seen;
std::unique_ptr<QTemporaryDir> UserCalibrationEndToEnd::files;
QString UserCalibrationEndToEnd::dir;
std::vector<vqsim::LogEntry> UserCalibrationEndToEnd::commands;

TEST_F(UserCalibrationEndToEnd, TheTabAndTheManagementDialogReachTheInstrumentAndTheFiles)
{
    // Checked first: after a stuck step the later checks would only report consequences. The boxes
    // shown so far are printed to help tell where the run went astray.
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString() << "\nboxes: "
                                      << seen.boxes.join(u'|').toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    // No user-calibration command was refused, but the ID reads of empty channels.
    for (const vqsim::LogEntry& entry : commands) {
        // rfind with position 0 is a prefix test: it gives 0 on a match and npos otherwise. So
        // "UCCS,0" is checked, while a request beginning "UCPR,2," is passed over.
        if (entry.request.rfind("UC", 0) == 0 && entry.request.rfind("UCPR,2,", 0) != 0) {
            EXPECT_NE(entry.reply.rfind("ER", 0), 0u) << entry.request << " -> " << entry.reply;
        }
    }

    // The measured spectrum gave registrable coefficients: Level = target / measured.
    ASSERT_EQ(seen.results, 1);
    // An assertion, not an expectation, because the loop below indexes up to 400.
    ASSERT_EQ(seen.measured.rows.size(), 401u);
    EXPECT_TRUE(seen.measured.hasCoefficients);
    // First, middle and last row: 380, 580 and 780.
    for (int i : {0, 200, 400}) {
        const App::UserCalRow& row = seen.measured.rows[static_cast<std::size_t>(i)];
        // Guards the division in the next check.
        ASSERT_GT(row.measuredSpectrum, 0.0);
        EXPECT_DOUBLE_EQ(row.level, std::max(row.targetSpectrum / row.measuredSpectrum, 0.0));
        // Exact comparison is fine here, as whole numbers of this size have exact double values.
        EXPECT_EQ(row.wave, 380.0 + i);
    }

    // Both saved files hold the registered set, the decimal one besides the hexadecimal one.
    App::UserCalData hex;
    App::UserCalData decimal;
    ASSERT_TRUE(ReadSet(dir + "tab.ucfh", hex));
    ASSERT_TRUE(ReadSet(dir + "tab.ucfd", decimal));
    EXPECT_EQ(hex.rows.size(), 401u);
    EXPECT_EQ(decimal.rows.size(), 401u);
    // The run changed only timeFactor in its options, so a default SimulatorOptions has the same
    // serial number as the simulator that was used.
    EXPECT_EQ(hex.associatedInstSerialNo,
              std::vector<QString>{QString::fromStdString(vqsim::SimulatorOptions{}.identity.serialNumber)});
    // The margin is relative, one millionth of the level, to allow for the rounding of decimal
    // text.
    EXPECT_NEAR(decimal.rows[200].level, seen.measured.rows[200].level, 1e-6 * seen.measured.rows[200].level);

    // The backup of channel 1 holds what the management dialog loaded into it.
    App::UserCalData backup;
    ASSERT_TRUE(ReadSet(dir + "backup.ucfh", backup));
    EXPECT_EQ(backup.id, QStringLiteral("FILE1"));
    // Row 100 is wavelength 480. The margin allows for rounding on the way through a file, the
    // instrument and a second file.
    EXPECT_NEAR(backup.rows[100].level, 0.8, 1e-6);

    // The Applies: channel 1 written, then channel 2 deleted.
    ASSERT_EQ(seen.applied.size(), 2u);
    EXPECT_EQ(seen.applied[0].count(1), 1u);
    // Channel 2 is present here because the tab registered it before the dialog was opened.
    EXPECT_EQ(seen.applied[0].count(2), 1u);
    EXPECT_EQ(seen.applied[1].count(1), 1u);
    EXPECT_EQ(seen.applied[1].count(2), 0u);
    const auto& store = seen.atEnd.userCalibration.committed;
    ASSERT_EQ(store.count(1), 1u);
    // value_or makes a missing ID fail the comparison instead of throwing.
    EXPECT_EQ(store.at(1).id.value_or(""), "FILE1");
    EXPECT_EQ(store.count(2), 0u);
    // The channel was taken out of use for the measurement.
    bool channelOff = false;
    for (const vqsim::LogEntry& entry : commands)
        channelOff = channelOff || entry.request == "UCCS,0";
    EXPECT_TRUE(channelOff);
    // Only the connection's notice, the measurement's success and the deletion's question were shown.
    EXPECT_EQ(seen.boxes.mid(1, 2), (QStringList{MESSAGE_MSG_MEASUREMENT_SUCCESSFUL, MESSAGE_MSG_CONFIRM_USER_CALIB_DELETE}));
}

} // namespace
