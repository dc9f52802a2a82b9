/*
 * Tests leaving the application: confirming the loss of results, disconnecting an instrument
 * first, saving the settings and then stopping. Most fixture tests use the harness's real settings
 * config and look at the file it leaves, while the save-chain tests swap in a config with scripted
 * failures to reach each retry box. A finished exit shows as stopPolling being set with no pop
 * requested; a cancelled one pops and leaves the flag clear. Tests that exit twice therefore have
 * to clear requests or the flag in between.
 */
#include "operations/OP_ExitApp.h"

#include "operations/support/OperationHarness.h"
#include "support/FileFaults.h"
#include "support/LargeSettings.h"

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");

// The four save steps with scripted results (true once the script has run out); records the calls.
class ScriptedSetupConfig final : public IAppSetupInfoConfig {
public:
    bool ReadFromAppSetupInfoFile(App::AppSetupInfo&) override { return Step("Read"); }
    bool WriteToAppSetupInfoTempFile(App::AppSetupInfo info) override
    {
        // Stored before the scripted result is looked up, so the settings are kept even when the
        // write is made to fail.
        written = info;
        return Step("Write");
    }
    bool CreateAppSetupInfoTempFile() override { return Step("Create"); }
    bool OverWriteAppSetupInfoFile() override { return Step("Overwrite"); }
    bool DeleteAppSetupInfoTempFile() override { return Step("Delete"); }
    // This query and the defaults below are not steps of the save, so they leave no entry in
    // calls.
    bool IsAppSetupInfoFileFound() override { return true; }
    void GetDefaultAppSetupInfo(App::AppSetupInfo&) override {}

    // Keyed by the names passed to Step. A misspelt key is not noticed: its results stay unused
    // and the real step succeeds.
    std::map<std::string, std::deque<bool>> results;
    Strings calls;
    App::AppSetupInfo written;

private:
    // Records the call first, so failed attempts count too. Looking up an unscripted name creates
    // an empty queue, which means success. With {false, false} for Write, the first two writes
    // fail and a third would succeed.
    bool Step(const std::string& name)
    {
        calls.push_back(name);
        auto& script = results[name];
        if (script.empty())
            return true;
        const bool result = script.front();
        script.pop_front();
        return result;
    }
};

class ExitTest : public ::testing::Test {
protected:
    // Gives the device no scripted sensor: the exit only requests the disconnection, and these
    // tests do not run it.
    std::shared_ptr<App::DeviceInfo> Connected()
    {
        auto device = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("E1"));
        h.data->connectedDevice = device;
        return device;
    }

    OperationHarness h;
    // Must follow h, whose data, creator and config it takes, and precede the recorder that
    // attaches to it.
    OP_ExitApp op{h.data, h.creator, h.appSetupConfig};
    SignalRecorder recorder{&op};
};

TEST_F(ExitTest, EmptyListAndNoInstrumentExitAtOnceWithTheSettingsWritten)
{
    h.data->appSetupInfo.averagingTimes = 17;
    h.data->appSetupInfo.matrixConversion = true;
    h.Start(op);
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_TRUE(h.RequestTexts().isEmpty()) << "the use case stays while the program ends";
    EXPECT_TRUE(h.data->stopPolling.load());
    ASSERT_TRUE(h.UserFileExists("AppSetupInfo.json"));
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json.tmp"));
    // Reads back through a reloaded config, so the values have to come from the file.
    h.ReloadAppSetupConfig();
    App::AppSetupInfo saved;
    ASSERT_TRUE(h.appSetupConfig->ReadFromAppSetupInfoFile(saved));
    EXPECT_EQ(saved.averagingTimes, 17);
    EXPECT_TRUE(saved.matrixConversion);
}

TEST_F(ExitTest, StartUpFailureThatForbadeSavingLeavesTheSettingsFileAlone)
{
    h.data->saveSettingsOnExit = false;
    h.Start(op);
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json"));
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json.tmp"));
    // Saving is skipped, but the exit itself still goes through.
    EXPECT_TRUE(h.data->stopPolling.load());
}

TEST_F(ExitTest, ResultsInTheListAreOnlyLostAfterConfirmation)
{
    h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    h.Start(op);
    ASSERT_EQ(recorder.Names(), QStringList{AskUser});
    const auto box = recorder.Last(AskUser);
    EXPECT_EQ(box.Arg<QString>(0), "If you quit the application, all measurement data will be erased. Continue?");
    EXPECT_EQ(box.Arg<QString>(3), "Confirmation");
    EXPECT_EQ(box.Arg<App::UserDialogType>(4), App::UserDialogType::Warning);
    EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(h.RequestTexts(), QStringList{"pop"});
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json"));
    // The refusal must leave everything as it was: no file, polling still running and the result
    // still in the list.
    EXPECT_FALSE(h.data->stopPolling.load());
    EXPECT_EQ(h.data->measurementList.size(), 1u);

    // Drops the pop of the refused exit, so that the empty list below speaks for the second run
    // alone.
    h.ClearActions();
    h.Start(op);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_TRUE(h.UserFileExists("AppSetupInfo.json"));
}

TEST_F(ExitTest, ConnectedInstrumentIsDisconnectedFirstAndAKeptConnectionCancels)
{
    Connected();
    h.Start(op);
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 3"});
    // The device is still set when the operation resumes, and that is how it tells a declined
    // disconnection from a completed one.
    h.Resume(op); // the disconnection was declined
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 3", "pop"}));
    EXPECT_FALSE(h.UserFileExists("AppSetupInfo.json"));

    h.ClearActions();
    h.data->saveSettingsOnExit = false; // not consulted after a disconnection
    h.Start(op);
    // Stands in for the pushed disconnection having succeeded.
    h.data->connectedDevice = nullptr;
    h.Resume(op);
    EXPECT_EQ(h.RequestTexts(), QStringList{"push 3"});
    EXPECT_TRUE(h.UserFileExists("AppSetupInfo.json"));
    EXPECT_TRUE(h.data->stopPolling.load());
}

// Settings with more user functions than a settings file can hold: the write is refused, and the
// box says why in its details, at every retry; No exits with the previous settings file kept.
TEST_F(ExitTest, SettingsTooLargeToSaveAreRefusedAndTheBoxSaysWhy)
{
    h.Start(op); // a settings file to keep
    ASSERT_TRUE(h.UserFileExists("AppSetupInfo.json"));
    const QString file = h.UserFolder() + QStringLiteral("/AppSetupInfo.json");
    const QByteArray previous = ReadFileBytes(file);
    // The first exit set this flag. Left set, it would fail the "still waiting" check and make the
    // final one meaningless.
    h.data->stopPolling = false;

    App::AppSetupInfo defaults;
    h.appSetupConfig->GetDefaultAppSetupInfo(defaults);
    // One function more than the largest count that fits, so the size limit itself is tested.
    h.data->appSetupInfo = WithLargeUserCmfs(defaults, LargeUserCmfsThatFit(defaults) + 1);
    OP_ExitApp exit{h.data, h.creator, h.appSetupConfig};
    SignalRecorder boxes{&exit};
    h.Start(exit);
    // The first pass answers Yes, which tries again and must bring up the same box; the second
    // answers No, which exits. The recorder is cleared before each answer, so a pass can only find
    // a box opened since the last one.
    for (const ActionType answer : {ActionType::USER_MESSAGE_DIALOG_PRESSED_YES, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO}) {
        const auto box = OperationHarness::LastBox(boxes);
        EXPECT_EQ(box.message, QStringLiteral("Failed to save application settings. Retry?"));
        EXPECT_TRUE(box.details.startsWith(QStringLiteral("AppSetupInfo.json: the settings would take ")))
            << box.details.toStdString();
        EXPECT_TRUE(box.details.contains(QStringLiteral("8388608"))) << box.details.toStdString();
        EXPECT_FALSE(h.data->stopPolling.load()) << "still waiting for an answer";
        boxes.Clear();
        h.Send(exit, answer);
    }
    EXPECT_TRUE(h.data->stopPolling.load());
    EXPECT_EQ(ReadFileBytes(file), previous);
}

TEST(ExitSaveChain, EachFailedStepIsRetriedOnYesAndSkippedOnNo)
{
    using Answer = ActionType;
    const Answer yes = ActionType::USER_MESSAGE_DIALOG_PRESSED_YES;
    const Answer no = ActionType::USER_MESSAGE_DIALOG_PRESSED_NO;
    struct Case {
        const char* name;
        std::map<std::string, std::deque<bool>> results;
        std::vector<Answer> answers;
        Strings calls;
        QStringList boxes;
    };
    // Three texts serve four steps: the first belongs to Create, the second to both Write and
    // Overwrite, the third to Delete.
    const QString open = "Failed to open the file.";
    const QString save = "Failed to save application settings. Retry?";
    const QString remove = "Failed to delete the file.";
    // What No skips depends on the step. Giving up Create or Write ends the saving there, since
    // there is no complete temporary file to copy. Giving up Overwrite still runs Delete, so that
    // the temporary file does not stay behind. Yes repeats just the failed step.
    const std::vector<Case> cases = {
        {"all succeed", {}, {}, {"Create", "Write", "Overwrite", "Delete"}, {}},
        {"create retried", {{"Create", {false}}}, {yes}, {"Create", "Create", "Write", "Overwrite", "Delete"}, {open}},
        {"create given up", {{"Create", {false}}}, {no}, {"Create"}, {open}},
        {"write fails twice", {{"Write", {false, false}}}, {yes, no}, {"Create", "Write", "Write"}, {save, save}},
        {"replace given up", {{"Overwrite", {false}}}, {no}, {"Create", "Write", "Overwrite", "Delete"}, {save}},
        {"replace retried", {{"Overwrite", {false}}}, {yes}, {"Create", "Write", "Overwrite", "Overwrite", "Delete"},
         {save}},
        {"delete given up", {{"Delete", {false}}}, {no}, {"Create", "Write", "Overwrite", "Delete"}, {remove}},
        {"delete retried", {{"Delete", {false}}}, {yes}, {"Create", "Write", "Overwrite", "Delete", "Delete"}, {remove}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OperationHarness h;
        auto config = std::make_shared<ScriptedSetupConfig>();
        config->results = c.results;
        h.data->appSetupInfo.averagingTimes = 9;
        OP_ExitApp op(h.data, h.creator, config);
        SignalRecorder recorder(&op);
        h.Start(op);
        // Each row has as many answers as boxes. Checking the flag before every answer shows that
        // the exit waits for each of them.
        for (const Answer answer : c.answers) {
            EXPECT_FALSE(h.data->stopPolling.load()) << "still waiting for an answer";
            h.Send(op, answer);
        }
        EXPECT_EQ(config->calls, c.calls);
        QStringList boxes;
        for (const auto& emission : recorder.Emissions()) {
            boxes << emission.Arg<QString>(0);
            EXPECT_EQ(emission.Arg<QString>(3), "Application Error");
            EXPECT_EQ(emission.Arg<App::UserDialogResponseConfig>(5), App::UserDialogResponseConfig::YesNo);
        }
        EXPECT_EQ(boxes, c.boxes);
        EXPECT_EQ(h.log.Texts().filter("ErrorLog: OP_ExitApp::").size(), c.boxes.size());
        // A row with a single call gave up at Create and never wrote, so the value stays 0; every
        // longer row reached Write and passed on the 9.
        EXPECT_EQ(config->written.averagingTimes, c.calls.size() > 1 ? 9 : 0);
        EXPECT_TRUE(h.data->stopPolling.load());
        // Even with a step given up, the program ends from here, so no pop is requested.
        EXPECT_TRUE(h.RequestTexts().isEmpty());
    }
}

TEST(ExitSaveChain, InstrumentEventWhileABoxWaitsCancelsTheExitAndIsHandedDown)
{
    for (const ActionType event :
         {ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT,
          ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT}) {
        OperationHarness h;
        auto config = std::make_shared<ScriptedSetupConfig>();
        // A single failure is enough to leave the operation waiting at the save box.
        config->results["Write"] = {false};
        OP_ExitApp op(h.data, h.creator, config);
        h.Start(op);
        h.Send(op, event);
        EXPECT_EQ(h.RequestTexts(), QStringList{QStringLiteral("pop %1").arg(static_cast<int>(event))});
        // The event ends the chain at the failed write: no retry, no Overwrite and no Delete
        // follow, and polling goes on because the program stays open.
        EXPECT_EQ(config->calls, (Strings{"Create", "Write"}));
        EXPECT_FALSE(h.data->stopPolling.load());
    }
}

} // namespace
