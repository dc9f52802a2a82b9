// The whole program in this process against a simulated VQ-7700 whose memory holds two
// measurements: the instrument utility copies them to the clipboard as tab-separated text, read
// through the real plug-in. The text is taken from the store's signal (the main window fills the
// clipboard), and the clipboard status is answered with the action the main window sends.
#include "app/AppMain.h"
#include "app/IActionCreator.h"
#include "app/MainApplication.h"
#include "app/StoreSignals.h"
#include "common/CommonUtil.h"
#include "FileDialogChoice.h"
#include "InstrumentReadouts.h"
#include "ProgramRunFolders.h"
#include "RepeatedPress.h"
#include "StepDriver.h"
#include "simulator/SysrootLayout.h"
#include "simulator/VqSim.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// What one run of the program left behind, kept so that the test can judge it after the program
// has gone. The driver's slots fill the texts and counters, the step driver fills `stuck`, and the
// suite's set-up stores the exit code, which stays -1 unless the run came to its end.
struct Seen {
    int exitCode = -1;
    QString stuck;
    QString copied;           // the text handed to the main window for the clipboard
    int copies = 0;
    QString saved;            // the CSV text handed to the main window for the file
    QString savedPath;
    int saves = 0;
    int utilityOpened = 0;
    int utilityClosed = 0;
    int connected = 0;
    QStringList boxes;
};

// Adds listening to the step driver: each store signal becomes a counter or a text in `Seen`, and
// the road's conditions poll those instead of reacting to the signals themselves.
class Driver : public StepDriver {
public:
    Driver(const std::shared_ptr<MainApplication>& store, std::shared_ptr<IActionCreator> creator, Seen& seen)
        : StepDriver(seen.stuck), creator(std::move(creator)), seen(seen)
    {
        // The slots write `this->seen` because plain `seen` would name the constructor's
        // parameter, which the lambdas do not capture. Queued delivery runs each slot from the
        // event loop, after the emitting code has moved on, so a counter rises slightly later than
        // its signal.
        auto* s = static_cast<StoreSignals*>(store.get());
        const auto queued = Qt::QueuedConnection;
        connect(s, &StoreSignals::broadcast_UpdateUiForDeviceConnected, this, [this] { ++this->seen.connected; }, queued);
        connect(s, &StoreSignals::broadcast_OpenInstrumentUtility, this, [this] { ++this->seen.utilityOpened; }, queued);
        connect(s, &StoreSignals::broadcast_CloseInstrumentUtility, this, [this] { ++this->seen.utilityClosed; }, queued);
        // A later copy would overwrite the text, so the count is kept beside it to show that there
        // was just one.
        connect(s, &StoreSignals::broadcast_RequestForCopyStringToClipboard, this,
                [this](const QString& text) {
                    this->seen.copied = text;
                    ++this->seen.copies;
                }, queued);
        connect(s, &StoreSignals::broadcast_RequestSaveStringToCsv, this,
                [this](const App::ExportText& text, const QString& path) {
                    this->seen.saved = text.Text(); // the stored data's text is held, never streamed
                    this->seen.savedPath = path;
                    ++this->seen.saves;
                }, queued);
        // Messages are appended in the order they were emitted; the test compares the whole list,
        // so an extra, missing or reordered box fails it.
        connect(s, &StoreSignals::broadcast_WaitingForUserResponse, this,
                [this](const QString& message) { this->seen.boxes << message; }, queued);
    }

    const std::shared_ptr<IActionCreator> creator;

private:
    Seen& seen;
};

class StoredDataEndToEnd : public ::testing::Test {
protected:
    // Runs the program once for the suite. The order matters: folders, simulator, stored data,
    // device tree and environment variable must all be ready before RunLumivo, which blocks until
    // the program exits. A failed ASSERT leaves this function at once, before the program is
    // started.
    static void SetUpTestSuite()
    {
        const ProgramRunFolders folders(QStringLiteral("e2e_stored_data_tests"));
        ASSERT_TRUE(folders.Ok()) << folders.error.toStdString();
        const QString& root = folders.root;

        vqsim::SimulatorOptions options;
        options.timeFactor = 0.05;
        vqsim::Simulator sim(options);
        std::string error;
        ASSERT_TRUE(sim.Start(&error)) << error;
        sim.UpdateState([](vqsim::InstrumentState& state) {
            state.stored[2] = StoredMeasurementOf(1.0f, 3);
            state.stored[7] = StoredMeasurementOf(2.0f, 4);
        });
        // Expected spectra in row order: index 0 is slot 2, index 1 is slot 7. The arguments must
        // match those given to the simulator above.
        simulated = {StoredMeasurementOf(1.0f, 3).spectrum, StoredMeasurementOf(2.0f, 4).spectrum};
        vqsim::SysrootLayout layout;
        ASSERT_TRUE(layout.Create(root.toStdString(), options.identity, sim.SlavePath(), {}, error)) << error;
        qputenv("VQX_SYSROOT", QFile::encodeName(root));

        const QString csvPath = folders.home.path() + QStringLiteral("/stored.csv");
        // Declared outside the watcher so that the driver outlives that callback and keeps ticking
        // while the program runs.
        std::unique_ptr<Driver> driver;
        const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                     const std::shared_ptr<IActionCreator>& creator) {
            driver = std::make_unique<Driver>(store, creator, seen);
            Driver* d = driver.get();
            // Static, so that the step's condition can use it without a capture. It holds the bare
            // driver pointer, which is valid whenever a step is polled because the driver's own
            // timer does the polling.
            openUtility = std::make_unique<RepeatedPress>([d] { d->creator->UserMainWindowPressedInstrumentUtilityButton(); });
            driver->Drive({
                {QStringLiteral("connected"), [] { return seen.connected >= 1; }, {}},
                {QStringLiteral("utility opened"), [] { return openUtility->Until(seen.utilityOpened >= 1); },
                 [d] { d->creator->UserInstUtilityDialogPressedCopyToClipboard(); }},
                {QStringLiteral("text for the clipboard"), [] { return seen.copies >= 1; },
                 [d] {
                     // The copy is reported as done before the save is requested, so the two
                     // exports follow one another.
                     d->creator->SystemMainWindowUpdatedCopyToClipboardStatus(true);
                     d->creator->UserInstUtilityDialogPressedSaveToCsv();
                 }},
                {QStringLiteral("file dialog shown"), [] { return OpenFileDialog() != nullptr; },
                 [csvPath] {
                     ChooseInFileDialog(csvPath);
                 }},
                {QStringLiteral("CSV text for the file"), [] { return seen.saves >= 1; },
                 [d] { d->creator->UserDialogPressedClose(); }},
                {QStringLiteral("utility closed"), [] { return seen.utilityClosed >= 1; },
                 [d] { d->creator->UserMainWindowPressedCloseButton(); }},
            });
        };
        // A named string gives argv writable characters that last for the whole run.
        std::string program = LUMIVO_BIN_DIR "/e2e_stored_data_tests";
        char* argv[] = {program.data(), nullptr};
        int argc = 1;
        seen.exitCode = RunLumivo(argc, argv, watch);
        driver.reset();
        openUtility.reset();
        // Taken while the simulator still exists, into a static the test can read later.
        commands = sim.ReceivedCommands();
        sim.Stop();
        qunsetenv("VQX_SYSROOT");
    }

    static Seen seen;
    static std::unique_ptr<RepeatedPress> openUtility;
    static std::vector<std::vector<float>> simulated;
    static std::vector<vqsim::LogEntry> commands;
};

Seen StoredDataEndToEnd::seen;
std::unique_ptr<RepeatedPress> StoredDataEndToEnd::openUtility;
std::vector<std::vector<float>> StoredDataEndToEnd::simulated;
std::vector<vqsim::LogEntry> StoredDataEndToEnd::commands;

TEST_F(StoredDataEndToEnd, TheCopiedTextHoldsOneLinePerStoredSlotWithTheInstrumentsSpectrum)
{
    // Checked first, since a road that stopped early would make the later checks fail without
    // naming the step.
    ASSERT_TRUE(seen.stuck.isEmpty()) << "stopped waiting for: " << seen.stuck.toStdString();
    EXPECT_EQ(seen.exitCode, 0);
    EXPECT_EQ(seen.copies, 1);
    const QStringList lines = seen.copied.split(u'\n');
    // One header and two slots; a trailing newline would give a fourth, empty element and fail
    // here.
    ASSERT_EQ(lines.size(), 3) << seen.copied.left(300).toStdString();
    const QStringList header = lines[0].split(u'\t');
    // 18 leading columns, 401 wavelengths and 24 trailing ones make 443. Wavelength i sits in
    // column 18 + i, so i = 400 is column 418, for 780 nm.
    ASSERT_EQ(header.size(), 443);
    EXPECT_EQ(header[18], QStringLiteral("380nm"));
    for (int row = 0; row < 2; ++row) {
        SCOPED_TRACE(row);
        const QStringList cells = lines[row + 1].split(u'\t');
        ASSERT_EQ(cells.size(), 443);
        EXPECT_EQ(cells[0], row == 0 ? QStringLiteral("2") : QStringLiteral("7"));
        for (int i = 0; i < 401; ++i) {
            const double expected = simulated[static_cast<std::size_t>(row)][static_cast<std::size_t>(i)];
            const double shown = cells[18 + i].toDouble();
            // The tolerance is relative: an expected 0.5 allows a difference of 0.00000005, and an
            // expected 0 allows none.
            ASSERT_NEAR(shown, expected, std::abs(expected) * 1e-7) << "at " << 380 + i << " nm";
        }
        EXPECT_EQ(cells[434], QStringLiteral("2024/05/07"));
        EXPECT_EQ(cells[435], row == 0 ? QStringLiteral("12:03:09") : QStringLiteral("12:04:09"));
        EXPECT_EQ(cells[436], QStringLiteral("OK00"));
        // Default options carry the same identity as the run's, because the set-up changes only
        // the time factor.
        EXPECT_EQ(cells[441], QString::fromStdString(vqsim::SimulatorOptions{}.identity.serialNumber));
    }
    // The CSV text: the same table, comma-separated, for the path chosen in the file dialog.
    EXPECT_TRUE(seen.savedPath.endsWith(QStringLiteral("/stored.csv"))) << seen.savedPath.toStdString();
    const QStringList csvLines = seen.saved.split(u'\n');
    ASSERT_EQ(csvLines.size(), 3);
    for (int row = 0; row < 3; ++row) {
        SCOPED_TRACE(row);
        // Comparing split lists checks the number of cells as well as their text, the header row
        // included.
        EXPECT_EQ(csvLines[row].split(u','), lines[row].split(u'\t'));
    }

    // Every slot was read (once for the copy, twice for the save); nothing was deleted.
    int spectrumReads = 0;
    // A request counts as a spectrum read if it begins with STDR, and contains the given flags;
    // rfind with position 0 matches only at the start.
    for (const vqsim::LogEntry& entry : commands) {
        if (entry.request.rfind("STDR,", 0) == 0 && entry.request.find(",1,1,0") != std::string::npos)
            ++spectrumReads;
        EXPECT_NE(entry.request, "STAD");
    }
    // The total of 203 is exact, so one read more or fewer fails.
    EXPECT_EQ(spectrumReads, 100 + 3 + 100);
    // Only the connection's own progress boxes were shown.
    EXPECT_EQ(seen.boxes, (QStringList{"Connecting to instrument...", "Disconnecting to instrument..."}));
}

} // namespace
