// The instrument utility's user calibration (User Calib tab: channel, target, measurement,
// registration, file) and its channel-management dialog, against a fake instrument whose channels
// hold data only while they have an ID.

#include "operations/OP_InstrumentUtility.h"

#include "common/UiTexts.h"
#include "config/DataFileTestSupport.h"
#include "config/DataFileUtilUserCal.h"
#include "operations/support/ConnectFakes.h"
#include "operations/support/OperationHarness.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using FakeVqx::FakeSensor;
using Strings = std::vector<std::string>;
using ChannelIds = std::map<int, QString>;

// Test access to the operation's state and estimates. The getters return references, so a test can
// preset a value as well as read it, without sending an action. The struct has to stay outside the
// unnamed namespace: a type declared in there would be a different one from any friend that a
// header names.
struct OP_InstrumentUtilityProbe {
    static App::InstrumentUtilityUserCalib& UserCalib(OP_InstrumentUtility& op) { return op.userCalibInfo; }
    static App::InstUtilitySupportedUserCalibSettings& Supported(OP_InstrumentUtility& op)
    {
        return op.supportedUserCalibSettings;
    }
    // Loading a target or a full set turns this flag and the next one on together. Registering
    // clears only the unregistered flag, while confirming a channel change clears both.
    static bool& Loaded(OP_InstrumentUtility& op) { return op.isUserCalibDataLoaded; }
    static bool& Unregistered(OP_InstrumentUtility& op) { return op.hasUnregisteredUserCalibData; }
    static double RegisterEstimate(OP_InstrumentUtility& op) { return op.EstimateUserCalibRegisterSec(); }
    // Counts the pending edits first and estimates from that count. An empty optional means that
    // no estimate is given and the busy cursor is used; 0.0 is a real value and comes from a
    // volatile instrument.
    static std::optional<double> ApplyEstimate(OP_InstrumentUtility& op)
    {
        return op.EstimateChannelChangesSec(op.CountChannelChanges());
    }
    // An empty result means that no second file is wanted, because the chosen path is already the
    // decimal one.
    static QString DecimalCopy(const QString& path) { return OP_InstrumentUtility::DecimalCopyPath(path); }
    static App::MeasConditions& EditedMeas(OP_InstrumentUtility& op) { return op.measSettingInfo; }
    static void ShowSave(OP_InstrumentUtility& op, const QString& prefix) { op.ShowSaveUserCalibFileDialog(prefix); }
};

namespace {

using Probe = OP_InstrumentUtilityProbe;
using Op = OP_InstrumentUtility;

// These names are compared as text with what the recorder saw. The two enable signals carry a
// bool, false while a message or file dialog is open and true once the user may go on, so a test
// on the name alone does not tell which of them was sent.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString EnableUi = QStringLiteral("broadcast_EnableInstrumentUtilitySettingUi");
const QString EnableManagement = QStringLiteral("broadcast_EnableChDataManagementUi");
const QString FileDialog = QStringLiteral("broadcast_ShowFileSelectDialog");

using CalibSensor =
    FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeInstrumentInfoPart, FakeVqx::FakeRemoteModePart,
               FakeVqx::FakeComCommandPart, FakeVqx::FakeSyncModePart, FakeVqx::FakeSpeedPart,
               FakeVqx::FakeUserCalChannelPart, FakeVqx::FakeUserCalibrationPart, FakeVqx::FakeSpectralDataPart,
               FakeVqx::FakeDisplayFormatPart, FakeVqx::FakeDisplayOnRemotePart>;

App::DataProfile CalibProfile()
{
    App::DataProfile p = FullProfile();
    p.supportedFeatures.measurementAngleControlling = false;
    App::UserCalibrationChannelInfo& info = p.channelInfo.userCalibrationChannel;
    info.channelMin = 0;
    info.channelMax = 10;
    // The evaluation cases are built on these limits: 8.0 / 2.0 = 4.0 is still accepted and 8.2 /
    // 2.0 = 4.1 is not.
    info.level = DataFileTest::Range(0.2, 4.0);
    // These are offsets from the nominal wavelength, not wavelengths: the rows of FullData carry
    // 380 to 780 here and load, since each equals its own nominal value.
    info.wave = DataFileTest::Range(-3.0, 3.0);
    return p;
}

// A complete data set as a valid file holds it: target 0.5 + i/1000, measured 1, Level = target.
App::UserCalData FullData(const QString& id)
{
    App::UserCalData data;
    data.title = QStringLiteral("Lab white");
    data.availableTo = {QStringLiteral("VQ-7700")};
    data.associatedInstSerialNo = {QStringLiteral("S42")};
    data.calibratedDate = QStringLiteral("2026/01/02");
    data.calibratedBy = QStringLiteral("Lab");
    data.profileStart = 380.0;
    data.profileEnd = 780.0;
    data.profileStep = 1.0;
    data.id = id;
    // Marks the set as registrable. A file holding a target alone loads with this flag off.
    data.hasCoefficients = true;
    // One row per nanometre from start to end: (780 - 380) / 1 + 1 = 401. Row 0 has target and
    // Level 0.5 and row 400 has 0.9, so each Level lies inside the 0.2 to 4.0 of CalibProfile.
    for (int i = 0; i < 401; ++i) {
        const double target = 0.5 + i / 1000.0;
        data.rows.push_back({380.0 + i, target, 1.0, target, 380.0 + i});
    }
    return data;
}

// Keeps the calls that change the instrument, in the order they were made, and drops the reads.
// Expectations built on it hold however often the operation reads in between. rfind with position
// 0 is a starts-with test.
Strings Writes(const Strings& calls)
{
    Strings found;
    for (const std::string& call : calls)
        if (call.rfind("Set", 0) == 0 || call.rfind("Delete", 0) == 0)
            found.push_back(call);
    return found;
}

// The opening parenthesis belongs to the prefix: without it SetUserCalibChannelId would match as
// well.
Strings ChannelWrites(const Strings& calls)
{
    Strings found;
    for (const std::string& call : calls)
        if (call.rfind("SetUserCalibChannel(", 0) == 0)
            found.push_back(call);
    return found;
}

// Each test gets a fresh fixture with channels 2 and 5 filled, channel 0 as OFF and the operation
// not yet started. Tests change the profile, the conditions or the sensor first and then call
// Start(); the helpers below send the same actions as the dialogs and mostly check the substate
// reached.
class UserCalibTest : public ::testing::Test {
public:
    UserCalibTest()
    {
        sensor->listedChannelsOnly = true;
        // The IDs the fake instrument answers with. They have to agree with the list set on the
        // device below, which has the additional OFF entry; a test that changes one changes the
        // other too.
        sensor->channelIds = {{2, "LAB2"}, {5, "LAB5"}};
        device = h.ConnectDevice("S42", sensor);
        device->dataProfile = CalibProfile();
        device->userCalChannels = {{0, QStringLiteral("OFF")}, {2, QStringLiteral("LAB2")}, {5, QStringLiteral("LAB5")}};
        h.measConditionsConfig->SetDeviceInfo(device);
        App::MeasConditions& c = h.data->deviceMeasConditions;
        for (App::ValidPair<int>* item : {&c.userCalCh, &c.syncMode, &c.speedMode})
            item->valid = true;
        // Copied after the flags are set, so the instrument's and the application's conditions
        // start out equal. Tests in which the two must differ overwrite the channels before
        // Start().
        h.data->appMeasConditions.measSettings = c;
    }
    // Brings the operation to idle and drops what the start itself recorded. Some tests call it
    // several times to restart the same operation after changing the surroundings. A failed ASSERT
    // leaves only this helper, not the test that called it.
    void Start()
    {
        h.Start(op);
        ASSERT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        Forget();
    }
    // Empties the four records: signals, requested actions, log and sensor calls. The operation's
    // state stays, and so do results queued with Script, which is why tests may queue a failure
    // first and call this afterwards.
    void Forget()
    {
        recorder.Clear();
        h.ClearActions();
        h.log.Clear();
        sensor->ClearCalls();
    }
    void Send(ActionType type, QVariant payload = {}) { h.Send(op, type, std::move(payload)); }
    // Answers an open file dialog. The request code tells the operation which dialog is meant, so
    // a code that does not fit the current step is not acted on. The folder of the path becomes
    // the one remembered for the next dialog.
    void Accept(const QString& path, App::FileSelectRequestCode code)
    {
        Send(ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON,
             QVariant::fromValue(App::FileSelectOutputPayLoad{path, QFileInfo(path).absolutePath(), code}));
    }
    void Cancel() { Send(ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON); }
    // Reads the latest message box on record, whether or not it has been answered. Without a
    // Forget() in between, an old box can still satisfy a check.
    OperationHarness::Box Box() const { return OperationHarness::LastBox(recorder); }
    // Creates the input with the production writer, hexadecimal unless decimal is set, and returns
    // its path. Tests that need a malformed file write the text through folder.Write instead.
    QString Write(const QString& name, const App::UserCalData& data, bool decimal = false)
    {
        return folder.Write(name, DataFileUtil::WriteUserCalibFile(data, decimal));
    }
    // Channel chosen and a target loaded from the file.
    void LoadTarget(int channel, const QString& path)
    {
        Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, channel);
        // Only a channel that holds data stops here; an empty or already selected one goes
        // straight on. The question about dropping a loaded target is not answered, so call this
        // with no target loaded or with its channel still selected.
        if (op.CurrentSubstate() == Op::S32_01_ConfirmingUserCalibOverwrite)
            Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_FILE);
        Accept(path, App::FileSelectRequestCode::OpenUserCalibFile);
        // A refused file would leave the operation in its message substate. The failures from the
        // log are printed so that the reason can be seen in the test output.
        ASSERT_EQ(op.CurrentSubstate(), Op::S08_IdleState) << DataFileTest::Failures(h.log).join(u'\n').toStdString();
    }
    // A measurement pushed and answered by use case 18 with the spectrum given.
    void Measure(std::vector<double> spectrum, bool finished = true, bool cancelled = false)
    {
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_MEASURE);
        ASSERT_EQ(op.CurrentSubstate(), Op::S37_01_WaitingForUserCalibMeasurementResult);
        // The answer travels through the shared data, not through an action, so it has to be in
        // place before Resume. A failed measurement is finished = false, a cancelled one is
        // finished = true with cancelled = true.
        h.data->userCalMeasFinished = finished;
        h.data->userCalMeasCancelled = cancelled;
        h.data->userCalMeasuredSpectrum = std::move(spectrum);
        // The profile stays at 401 points even when the spectrum passed in is shorter; the test
        // with 400 values needs that.
        h.data->userCalMeasuredProfile = {380.0, 780.0, 1.0};
        h.Resume(op);
    }
    App::UserCalData Results() const
    {
        // Takes the data as the signal carried it, not the operation's present state, which may
        // have changed since.
        return recorder.Last("broadcast_UserCalibMeasureResults").Arg<App::UserCalData>(0);
    }
    // Works only while there is no unregistered data. Otherwise the operation asks first and the
    // check below fails.
    void OpenManagement()
    {
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_OPEN_CH_DATA_MANAGEMENT);
        ASSERT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);
    }
    // Serves both dialogs: the ID typed for the selected channel before registering, and the ID
    // edited for a listed channel in the management dialog.
    void EditId(int channel, const QString& id)
    {
        Send(ActionType::USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID, QVariant::fromValue(App::UserCalChInfo{channel, id}));
    }
    // Leaves a mark only. The instrument is not written until Apply, and closing can still discard
    // the mark.
    void MarkDeleted(int channel)
    {
        Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH, channel);
        Send(ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_DELETE_FROM_INSTRUMENT);
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    }
    // On success the operation is back in the management dialog with the set pending for the
    // channel. Its file ID becomes the channel's edited ID until EditId replaces it.
    void LoadIntoChannel(int channel, const QString& path)
    {
        Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH, channel);
        Send(ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_LOAD_FROM_FILE);
        Accept(path, App::FileSelectRequestCode::OpenUserCalibFile);
    }

    // The order of the members matters: the operation is built from the harness and the recorder
    // attaches to the operation. Destruction runs the other way, so the recorder goes first and
    // the harness outlives both.
    OperationHarness h;
    DataFileTest::FileFolder folder;
    // Shared with the connected device, so a test can script answers and inspect calls while the
    // operation is using it.
    std::shared_ptr<CalibSensor> sensor = std::make_shared<CalibSensor>();
    std::shared_ptr<App::DeviceInfo> device;
    OP_InstrumentUtility op{h.data, h.creator, h.measConditionsConfig};
    SignalRecorder recorder{&op};
};

// One equal value for each of the 401 wavelengths, which matches the row count of a complete
// target.
std::vector<double> Flat(double value)
{
    return std::vector<double>(401, value);
}

// --- choosing a channel --------------------------------------------------------------------------

TEST_F(UserCalibTest, ChoosingAChannelInformsWhenItHoldsDataAndAsksFirstWithATargetLoaded)
{
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, 0); // already selected
    EXPECT_TRUE(recorder.Names().isEmpty());
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);

    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, 1); // empty: taken at once
    // Without data on the channel there is no message box in the sequence, only the enabling and
    // the new selection.
    EXPECT_EQ(recorder.Names(), (QStringList{EnableUi, "broadcast_UpdatedUserCalibSelectedChannel"}));
    EXPECT_EQ(Probe::UserCalib(op).selectedChannel, 1);

    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, 2); // holds data: notice, then taken
    EXPECT_EQ(Box().message, MESSAGE_MSG_CONFIRM_USER_CALIB_OVERWRITE);
    EXPECT_EQ(Box().title, MESSAGE_TITLE_INFORMATION);
    EXPECT_EQ(Box().buttons, static_cast<int>(App::UserDialogResponseConfig::Ok));
    // The channel is taken before OK is pressed: the box has a single button and informs, it does
    // not ask. The signal to the dialog follows with the OK.
    EXPECT_EQ(Probe::UserCalib(op).selectedChannel, 2);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(recorder.Last("broadcast_UpdatedUserCalibSelectedChannel").Arg<int>(0), 2);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);

    // Channel 2 is already selected, so the helper meets no notice and only loads the file.
    LoadTarget(2, folder.Write("white.lrv", DataFileTest::Join(DataFileTest::RegularLrvLines())));
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, 3);
    EXPECT_EQ(Box().message, MESSAGE_MSG_CONFIRM_USER_CALIB_CHANGE);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // The dialog already shows channel 3 in its list, so it needs this signal to go back to 2. The
    // loaded target survives the refusal.
    EXPECT_TRUE((recorder.Count("broadcast_CancelUpdateUserCalibSelectedChannel") > 0));
    EXPECT_EQ(Probe::UserCalib(op).selectedChannel, 2);
    EXPECT_EQ(Probe::UserCalib(op).userCalData.rows.size(), 401u);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);

    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, 3);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); // channel 3 is empty: no notice
    EXPECT_EQ(Probe::UserCalib(op).selectedChannel, 3);
    // YES drops the target together with both flags, so nothing is left that a later step could
    // ask about.
    EXPECT_TRUE(Probe::UserCalib(op).userCalData.rows.empty());
    EXPECT_FALSE(Probe::Loaded(op));
    EXPECT_FALSE(Probe::Unregistered(op));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

// --- loading the target --------------------------------------------------------------------------

TEST_F(UserCalibTest, TargetsFromFilesAndTheInstrument)
{
    Start();
    const QString lrv = folder.Write("white.lrv", DataFileTest::Join(DataFileTest::RegularLrvLines()));
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_FILE);
    const auto dialog = recorder.Last(FileDialog);
    EXPECT_EQ(dialog.Arg<App::FileSelectType>(0), App::FileSelectType::Open);
    EXPECT_EQ(dialog.Arg<QString>(2), QStringLiteral("Open User Calibration"));
    // Both kinds of file are offered here, targets and complete sets. The management dialog offers
    // complete sets only.
    EXPECT_EQ(dialog.Arg<QString>(3),
              FILE_DIALOG_USER_CALIB_REFERENCE_FILE_FILTER + ";;" + FILE_DIALOG_USER_CALIB_FILE_FILTER);
    Accept(lrv, App::FileSelectRequestCode::OpenUserCalibFile);
    App::UserCalData loaded = recorder.Last("broadcast_LoadedUserCalib").Arg<App::UserCalData>(0);
    EXPECT_FALSE(loaded.hasCoefficients); // a target alone is not registrable
    EXPECT_EQ(loaded.rows.size(), 401u);
    // A loaded target counts as unregistered at once, even though it cannot be registered before a
    // measurement.
    EXPECT_TRUE(Probe::Loaded(op) && Probe::Unregistered(op));
    EXPECT_EQ(h.data->appSetupInfo.lastFileSelectPath, QFileInfo(lrv).absolutePath());

    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_FILE);
    // The second file replaces the first without a question, although the first was never
    // registered. Only changing the channel or opening the management dialog asks.
    Accept(Write("set.ucfh", FullData("SET1")), App::FileSelectRequestCode::OpenUserCalibFile);
    loaded = recorder.Last("broadcast_LoadedUserCalib").Arg<App::UserCalData>(0);
    EXPECT_TRUE(loaded.hasCoefficients);
    EXPECT_EQ(loaded.id, QStringLiteral("SET1"));

    // A rejected file: the message, and the data held before.
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_FILE);
    // The text has a title but no end mark. The box gets the file name and the reason in its
    // details, and the operation waits in the message substate until OK.
    Accept(folder.Write("broken.ucfh", QStringLiteral("#Title,\nx\n")), App::FileSelectRequestCode::OpenUserCalibFile);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_FILE_FORMAT_INVALID);
    EXPECT_EQ(Box().details, QStringLiteral("broken.ucfh: Missing #EOF"));
    EXPECT_EQ(op.CurrentSubstate(), Op::S34_01_ShowingUserCalibFileValidationFailed);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // A target file names its line and reason too.
    const struct {
        const char* name;
        QString text;
        QString details;
    } refused[] = {
        {"no title", QStringLiteral("Title,\nWhite,\n#DataValue,\nWaveLength,TargetSpectrum\n#EOF,\n"),
         QStringLiteral("no title.lrv, line 1: Line header #Title is not at the expected location")},
        {"no number", QStringLiteral("#Title,\nWhite,\n#DataValue,\nWaveLength,TargetSpectrum\n380,0.5\n381,x\n#EOF,\n"),
         QStringLiteral("no number.lrv, line 6: Value x found at the 381nm expected location is not a valid number")},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_FILE);
        Accept(folder.Write(QString::fromLatin1(c.name) + QStringLiteral(".lrv"), c.text),
               App::FileSelectRequestCode::OpenUserCalibFile);
        EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_FILE_FORMAT_INVALID);
        EXPECT_EQ(Box().details, c.details);
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    }
    // Three refusals later the set loaded before them is still held, because a file replaces the
    // data only once it has been read as valid.
    EXPECT_EQ(Probe::UserCalib(op).userCalData.id, QStringLiteral("SET1"));
    EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), true);

    // Cancel and a foreign request code end in idle with the dialog enabled.
    for (const bool cancel : {true, false}) {
        Forget();
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_FILE);
        if (cancel)
            Cancel();
        else
            Accept(lrv, App::FileSelectRequestCode::SaveUserCalibFile);
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), true);
        // The log is emptied at the start of each round, so the count belongs to this round alone.
        // Cancelling is a normal end and logs nothing; the code that does not belong to this
        // dialog is logged by its number.
        EXPECT_EQ(h.LogLinesWith(QStringLiteral("unhandled file request code: 5")).size(), cancel ? 0 : 1);
    }

    // From the instrument: the progress window while the spectra are read.
    sensor->levelCalibration = std::vector<double>(401, 1.25);
    sensor->wavelengthCalibration = std::vector<double>(401, 500.0);
    sensor->measuredSpectrum = Flat(2.0);
    sensor->targetSpectrum = Flat(2.5);
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, 5);
    // Two boxes follow each other here: the question, because a target is loaded, then the notice,
    // because channel 5 holds data. An empty channel would end after the first.
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_INST);
    // The window opens before the communication and closes before the data is handed over, so the
    // dialog is enabled again when the loaded set arrives.
    EXPECT_EQ(recorder.Names(), (QStringList{EnableUi, "broadcast_DisplayProgressDialog",
                                             "broadcast_CommunicationToInstrumentOngoing", "broadcast_UnsetCursor",
                                             "broadcast_CloseProgressDialog", EnableUi, "broadcast_LoadedUserCalib"}));
    loaded = recorder.Last("broadcast_LoadedUserCalib").Arg<App::UserCalData>(0);
    EXPECT_EQ(loaded.id, QStringLiteral("LAB5"));
    // Model and serial number come from the connected device, the ID from the channel.
    EXPECT_EQ(loaded.availableTo, std::vector<QString>{QStringLiteral("VQ-7700")});
    EXPECT_EQ(loaded.associatedInstSerialNo, std::vector<QString>{QStringLiteral("S42")});

    // A failed read offers the retry; YES reads again.
    sensor->Script("GetUserLevelCalibration", {{1001, 0}});
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_INST);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_COMM_ERR_RETRY);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    // Only one failure was queued, so the first read fails and the one after YES succeeds: two
    // calls in all.
    EXPECT_EQ(sensor->CallCount("GetUserLevelCalibration"), 2);
}

// --- measuring -----------------------------------------------------------------------------------

TEST_F(UserCalibTest, EvaluationOfTheMeasuredSpectrum)
{
    // Level is target / measured: 3 / 2 = 1.5. A negative target, or a measured value of zero or
    // below, gives no usable ratio and Level becomes 1. A result under the minimum is raised to
    // it: 0.1 / 2 = 0.05 becomes 0.2, and the substitute 1 becomes 1.5 when the minimum is 1.5.
    // Above the maximum nothing is cut: 4.1 is kept and the set is not registrable.
    struct Case {
        const char* name;
        double levelMin;
        double target;
        double measured;
        double level;
        bool registrable;
    };
    const Case cases[] = {
        {"ratio", 0.2, 3.0, 2.0, 1.5, true},
        {"negative target", 0.2, -1.0, 2.0, 1.0, true},
        {"measured zero", 0.2, 3.0, 0.0, 1.0, true},
        {"measured negative, minimum above 1", 1.5, 3.0, -2.0, 1.5, true},
        {"ratio below the minimum", 0.2, 0.1, 2.0, 0.2, true},
        {"ratio equal to the maximum", 0.2, 8.0, 2.0, 4.0, true},
        {"ratio above the maximum", 0.2, 8.2, 2.0, 4.1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before Start(), and set again in each round, so the case with minimum 1.5 does not
        // carry over into the next.
        device->dataProfile.channelInfo.userCalibrationChannel.level.min = c.levelMin;
        Start();
        QStringList lines{"#Title,", "t,", "#DataValue,", "WaveLength,TargetSpectrum"};
        // Only row 7, which is 387nm, carries the case. The other rows are 1 / 1 = 1, or 1.5 after
        // raising, and stay in range, so the verdict depends on that row alone.
        for (int i = 0; i < 401; ++i)
            lines << QStringLiteral("%1,%2").arg(380 + i).arg(i == 7 ? c.target : 1.0);
        lines << QStringLiteral("#EOF,");
        LoadTarget(1, folder.Write("t.lrv", DataFileTest::Join(lines)));
        std::vector<double> spectrum = Flat(1.0);
        spectrum[7] = c.measured;
        // Loading has sent signals of its own. They are dropped so that the order checked further
        // down covers the measurement only.
        Forget();
        Measure(spectrum);
        const App::UserCalData data = Results();
        ASSERT_EQ(data.rows.size(), 401u);
        EXPECT_DOUBLE_EQ(data.rows[7].level, c.level);
        EXPECT_DOUBLE_EQ(data.rows[7].measuredSpectrum, c.measured);
        EXPECT_EQ(data.rows[7].wave, 387.0); // no Wave in a target: the nominal wavelength
        EXPECT_EQ(data.hasCoefficients, c.registrable);
        // A target file names neither model nor date, so both must have been filled in by the
        // evaluation.
        EXPECT_EQ(data.availableTo, std::vector<QString>{QStringLiteral("VQ-7700")});
        EXPECT_FALSE(data.calibratedDate.isEmpty());
        if (c.registrable) {
            EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        } else {
            // The results first, then the message.
            const QStringList names = recorder.Names();
            // A signal that was not sent would have index -1 and pass this comparison, but the 401
            // rows checked above already prove that the results arrived.
            EXPECT_LT(names.indexOf("broadcast_UserCalibMeasureResults"), names.lastIndexOf(AskUser));
            EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_USER_CALIB_OUT_OF_RANGE);
            // The details name the target and its first row at fault, the target values being what to check.
            EXPECT_EQ(Box().details, QStringLiteral("Target t.lrv, 387nm: the target value 8.2 is 4.1 times the "
                                                    "measured value 2, above the largest calibration value 4. "
                                                    "Check the target values."));
            Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
            EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
            // Confirming the message does not make the set registrable; the target or the
            // measurement has to change first.
            EXPECT_FALSE(Probe::UserCalib(op).userCalData.hasCoefficients);
        }
    }
}

TEST_F(UserCalibTest, MeasurementWithoutAFullTargetOrResultLeavesTheDataAlone)
{
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, 1);
    // No target at all: nothing to evaluate, and nothing becomes registrable.
    Measure(Flat(1.0));
    // The measurement itself succeeded, so results are sent even without rows. The evaluation
    // needs as many rows as measured values and otherwise logs both counts.
    EXPECT_FALSE(Results().hasCoefficients);
    EXPECT_TRUE(Results().rows.empty());
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("cannot evaluate 0 rows against 401 measured values")).size(), 1);

    // A full set and a short spectrum.
    LoadTarget(1, Write("set.ucfh", FullData("SET1")));
    Forget();
    Measure(std::vector<double>(400, 1.0));
    EXPECT_FALSE(Results().hasCoefficients);
    // Row 0 keeps the 0.5 from the file. With 401 rows against 400 values no Level is computed,
    // not even for the rows that have a value, but the set loses its registrable state although
    // the file had it.
    EXPECT_DOUBLE_EQ(Results().rows[0].level, 0.5);
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("cannot evaluate 401 rows against 400 measured values")).size(), 1);

    // A failed or cancelled measurement: no results at all.
    LoadTarget(1, Write("set.ucfh", FullData("SET1")));
    // The set was loaded again just before, because the short spectrum had taken away its
    // registrable state. Both rounds must leave it as loaded.
    for (const bool cancelled : {false, true}) {
        Forget();
        Measure(Flat(2.0), cancelled, cancelled); // failed: not finished; cancelled: finished, cancelled
        EXPECT_FALSE((recorder.Count("broadcast_UserCalibMeasureResults") > 0));
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        EXPECT_TRUE(Probe::UserCalib(op).userCalData.hasCoefficients);
        // The failed round supplies 2.0 as measured values; finding the file's 1.0 here shows that
        // they were not taken over.
        EXPECT_DOUBLE_EQ(Probe::UserCalib(op).userCalData.rows[0].measuredSpectrum, 1.0);
    }
}

// On an instrument without volatile memory the instrument's own channel (here 4, the
// application's being 2) is taken out of use for the measurement and put back afterwards.
TEST_F(UserCalibTest, TheChannelIsTakenOutOfUseForTheMeasurementAndPutBack)
{
    // The two channels differ on purpose: putting back 2 instead of 4 would show that the
    // application's settings were used.
    h.data->appMeasConditions.measSettings.userCalCh = {true, 2};
    h.data->deviceMeasConditions.userCalCh = {true, 4};
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_MEASURE);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 18"}));
    // Without volatile memory the channel is the only setting written; 0 is the OFF entry.
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetUserCalibChannel(7,0)"}));
    EXPECT_EQ(recorder.Last("broadcast_ColorWindowUpdateCloseButtonEnabled").Arg<bool>(0), false);
    sensor->ClearCalls();
    // The measurement ends as failed, which shows that the channel is put back whatever the
    // outcome. The close button is released again as well.
    h.data->userCalMeasFinished = false;
    h.Resume(op);
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetUserCalibChannel(7,4)"})) << "the instrument's own channel";
    EXPECT_EQ(recorder.Last("broadcast_ColorWindowUpdateCloseButtonEnabled").Arg<bool>(0), true);

    // A failure putting it back offers the retry, which repeats it.
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_MEASURE);
    // Queued after the button press, when channel 0 has already been written, so the failure hits
    // the step that puts channel 4 back.
    sensor->Script("SetUserCalibChannel", {{1001, 0}});
    h.Resume(op);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_COMM_ERR_RETRY);
    EXPECT_EQ(h.LogLinesWith(QStringLiteral(
                  "do_SubState_37_01_WaitingForUserCalibMeasurementResult: Failed to set user calibration channel settings!"))
                  .size(),
              1);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // Failed calls are recorded too: taking out of use, the failed attempt to put back, and its
    // repetition after YES. The measurement is not started again.
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetUserCalibChannel(7,0)", "SetUserCalibChannel(7,4)",
                                                "SetUserCalibChannel(7,4)"}));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);

    // ESC on the instrument during the measurement: the dialog closes, 184 goes down; nothing put back.
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_MEASURE);
    // Drops the pushed request and the write of channel 0, so that what follows shows only the
    // effect of ESC.
    h.ClearActions();
    sensor->ClearCalls();
    Send(ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON);
    EXPECT_TRUE((recorder.Count("broadcast_CloseInstrumentUtility") > 0));
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop 184"}));
    EXPECT_TRUE(sensor->Calls().empty());
}

TEST_F(UserCalibTest, AVolatileInstrumentGetsWholeConditionsAroundTheMeasurement)
{
    device->volatileMemory = true;
    h.data->appMeasConditions.measSettings.userCalCh = {true, 2};
    // The operation reads this into its picture of the instrument when it starts, so it must be
    // set before Start().
    sensor->userCalChannel = 5; // the instrument's own, read at the start
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_MEASURE);
    // Whole conditions bring many other Set calls with them, so only the channel writes are
    // compared here.
    EXPECT_EQ(ChannelWrites(sensor->Calls()), (Strings{"SetUserCalibChannel(7,0)"}));
    EXPECT_GT(sensor->CallCount("SetMeasurementSpeed"), 0); // the whole conditions
    EXPECT_GT(recorder.Count("broadcast_SetBusyCursor"), 0);
    sensor->ClearCalls();
    h.Resume(op);
    // Channel 5 comes back, as read from the instrument at the start, not the application's 2.
    EXPECT_EQ(ChannelWrites(sensor->Calls()), (Strings{"SetUserCalibChannel(7,5)"}));
}

// --- registering and saving ----------------------------------------------------------------------

TEST_F(UserCalibTest, RegisterEstimates)
{
    Start();
    // Set directly, without an action, so neither notice nor signal comes between; the estimate
    // depends only on the channel and the instrument.
    Probe::UserCalib(op).selectedChannel = 1;
    EXPECT_DOUBLE_EQ(Probe::RegisterEstimate(op), 9.0);
    Probe::UserCalib(op).selectedChannel = 2; // holds data
    // Deleting the old data costs 4 on top of the 9 for registering: 4 + 9 = 13. With volatile
    // memory the estimate is 0.
    EXPECT_DOUBLE_EQ(Probe::RegisterEstimate(op), 13.0);
    device->volatileMemory = true;
    EXPECT_DOUBLE_EQ(Probe::RegisterEstimate(op), 0.0);
}

TEST_F(UserCalibTest, RegisterAsDecimalWritesBothFilesAsTheWriterLaysThemOut)
{
    Start();
    // The file brings no ID, so the one entered next is what reaches the instrument and the
    // proposed file name.
    LoadTarget(3, Write("set.ucfh", FullData(QString())));
    EditId(3, QStringLiteral("NEW3"));
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER_AS_DECIMAL);
    // The channel is cleared first, even when it is empty, and gets its ID before the data, since
    // a channel holds data only while it has an ID.
    EXPECT_EQ(Writes(sensor->Calls()),
              (Strings{"DeleteUserCalibData(7,3)", "SetUserCalibChannelId(7,3,NEW3)",
                       "SetUserCalibrationSpectralData(7,3,401)", "SetUserWavelengthCalibration(7,3,401)"}));
    // Two lists have to follow a registration: the one on the device, used beyond this dialog, and
    // the operation's own, which is sent to the dialog.
    const auto listed = std::find_if(device->userCalChannels.begin(), device->userCalChannels.end(),
                                     [](const App::UserCalChInfo& c) { return c.channelNo == 3; });
    ASSERT_NE(listed, device->userCalChannels.end());
    EXPECT_EQ(listed->id, QStringLiteral("NEW3"));
    EXPECT_EQ(Probe::UserCalib(op).channelIds.at(3), QStringLiteral("NEW3"));
    EXPECT_FALSE(Probe::Unregistered(op));
    EXPECT_EQ(recorder.Last("broadcast_UpdatedUserCalibChannelList").Arg<ChannelIds>(0).at(3),
              QStringLiteral("NEW3"));
    const auto dialog = recorder.Last(FileDialog);
    EXPECT_EQ(dialog.Arg<App::FileSelectType>(0), App::FileSelectType::Save);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^NEW3_S42_\\d{14}$")).match(dialog.Arg<QString>(1)).hasMatch())
        << dialog.Arg<QString>(1).toStdString();
    EXPECT_EQ(dialog.Arg<QString>(2), FILE_DIALOG_USER_CALIB_SAVE_DIALOG_TITLE);
    EXPECT_EQ(dialog.Arg<QString>(3), FILE_DIALOG_USER_CALIB_SAVE_FILE_FILTER);
    // The dialog hands this code back with the chosen path, so the answer finds its way to the
    // saving step.
    EXPECT_EQ(dialog.Arg<App::FileSelectRequestCode>(4), App::FileSelectRequestCode::SaveUserCalibFile);

    const QString hex = folder.Path(QStringLiteral("a.ucfh"));
    Accept(hex, App::FileSelectRequestCode::SaveUserCalibFile);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    // Copied from the operation and not rebuilt from FullData, because it includes the edited ID
    // and what registering filled in. Both files must equal the writer's output for exactly this
    // data.
    const App::UserCalData filled = Probe::UserCalib(op).userCalData;
    QFile hexFile(hex);
    QFile decimalFile(folder.Path(QStringLiteral("a.ucfd")));
    ASSERT_TRUE(hexFile.open(QIODevice::ReadOnly) && decimalFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(hexFile.readAll(), DataFileUtil::WriteUserCalibFile(filled, false).toUtf8());
    EXPECT_EQ(decimalFile.readAll(), DataFileUtil::WriteUserCalibFile(filled, true).toUtf8());
    // The file is written under a temporary name beside the target; none may remain after a
    // success.
    EXPECT_FALSE(QFile::exists(hex + QStringLiteral(".tmp")));
}

// Only the last letter of a ".ucfh" ending changes, in its own case: "a.UcfH" gives "a.UcfD". A
// name that already ends in ".ucfd" gives an empty path. Any other ending is kept and extended, so
// "a.txt" and "a.ucfh" cannot be mistaken for each other's copies.
TEST_F(UserCalibTest, DecimalCopyNames)
{
    EXPECT_EQ(Probe::DecimalCopy("/d/a.ucfh"), "/d/a.ucfd");
    EXPECT_EQ(Probe::DecimalCopy("/d/A.UCFH"), "/d/A.UCFD");
    EXPECT_EQ(Probe::DecimalCopy("/d/a.UcfH"), "/d/a.UcfD");
    EXPECT_EQ(Probe::DecimalCopy("/d/a.ucfd"), "");
    EXPECT_EQ(Probe::DecimalCopy("/d/A.UCFD"), "");
    EXPECT_EQ(Probe::DecimalCopy("/d/a.txt"), "/d/a.txt.ucfd");
    EXPECT_EQ(Probe::DecimalCopy("/d/a"), "/d/a.ucfd");
}

TEST_F(UserCalibTest, SavedFilesFollowTheirNamesAndACancelKeepsTheRegistration)
{
    Start();
    LoadTarget(1, Write("set.ucfh", FullData(QStringLiteral("ID1"))));
    for (const char* name : {"b.UCFD", "c.dat"}) {
        SCOPED_TRACE(name);
        // Registering the same data a second time is allowed, so each round can begin with the
        // button and needs no new load.
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER_AS_DECIMAL);
        Accept(folder.Path(QString::fromLatin1(name)), App::FileSelectRequestCode::SaveUserCalibFile);
    }
    const QStringList files = QDir(QFileInfo(folder.Path("x")).absolutePath()).entryList({"b*", "c*"}, QDir::Files, QDir::Name);
    // "b.UCFD" is already the decimal file and gets no companion. "c.dat" is written as chosen,
    // with the decimal copy beside it under the extended name.
    EXPECT_EQ(files, (QStringList{"b.UCFD", "c.dat", "c.dat.ucfd"}));
    QFile decimalOnly(folder.Path("b.UCFD"));
    ASSERT_TRUE(decimalOnly.open(QIODevice::ReadOnly));
    EXPECT_TRUE(decimalOnly.readAll().contains("#DataValueDecimal"));

    // Plain Register to a.ucfh: hexadecimal only. Cancel: registered, no file.
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER);
    Accept(folder.Path("plain.ucfh"), App::FileSelectRequestCode::SaveUserCalibFile);
    EXPECT_TRUE(QFile::exists(folder.Path("plain.ucfh")));
    EXPECT_FALSE(QFile::exists(folder.Path("plain.ucfd")));
    // A changed ID alone is enough for another registration. The instrument is written before the
    // file dialog opens, so cancelling that dialog gives up only the file.
    EditId(1, QStringLiteral("ID2"));
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER);
    Cancel();
    EXPECT_EQ(sensor->channelIds.at(1), "ID2");
    EXPECT_FALSE(Probe::Unregistered(op));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

TEST_F(UserCalibTest, AFileThatCannotBeWrittenIsReportedAndThePreviousOneStays)
{
    Start();
    LoadTarget(1, Write("set.ucfh", FullData(QStringLiteral("ID1"))));
    const QString existing = folder.Write("old.ucfh", QByteArrayLiteral("previous contents\n"));
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER_AS_DECIMAL);
    // Its ".tmp" sibling cannot be made (a folder of that name is in the way).
    ASSERT_TRUE(QDir().mkpath(existing + QStringLiteral(".tmp")));
    // Writing goes through the temporary sibling, so the failure comes before the existing file is
    // touched.
    Accept(existing, App::FileSelectRequestCode::SaveUserCalibFile);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_FAILED_TO_OPEN_FILE);
    // Write failures are reported in the error field, with the bare file name; refused input files
    // use the details field.
    EXPECT_EQ(Box().error, "old.ucfh: not a regular file");
    EXPECT_EQ(Box().title, MESSAGE_TITLE_APPLICATION_ERROR);
    EXPECT_EQ(Box().buttons, static_cast<int>(App::UserDialogResponseConfig::Ok));
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("OP_InstrumentUtility::SaveUserCalibFile")).size(), 1);
    EXPECT_TRUE(h.LogLinesWith(QStringLiteral("OP_InstrumentUtility::SaveUserCalibFile")).front().startsWith("ErrorLog"));
    // The operation stays in the saving substate while the message is shown and reaches idle only
    // with OK.
    EXPECT_EQ(op.CurrentSubstate(), Op::S38_01_SavingUserCalibFile);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    QFile old(existing);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArrayLiteral("previous contents\n"));
    // The decimal copy comes after the chosen file, so a failure of the first leaves no copy
    // behind.
    EXPECT_FALSE(QFile::exists(folder.Path("old.ucfd")));
}

TEST_F(UserCalibTest, ProposedNamesWithoutAnInstrumentOrAnId)
{
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL, 1);
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER); // an empty ID
    const QRegularExpression empty(QStringLiteral("^_S42_\\d{14}$"));
    // With an empty ID the name simply starts with the separator; the dialog is offered all the
    // same.
    EXPECT_TRUE(empty.match(recorder.Last(FileDialog).Arg<QString>(1)).hasMatch());
    Cancel();
    h.data->connectedDevice.reset();
    // Opened directly, because the register action would go to the instrument first and there is
    // none now. The serial number is replaced by a fixed word so the name keeps its three parts.
    Probe::ShowSave(op, QStringLiteral("ID"));
    const QRegularExpression noSerial(QStringLiteral("^ID_noserial_\\d{14}$"));
    EXPECT_TRUE(noSerial.match(recorder.Last(FileDialog).Arg<QString>(1)).hasMatch());
}

// --- channel management --------------------------------------------------------------------------

TEST_F(UserCalibTest, OpeningTheManagementDialogAsksAboutUnregisteredData)
{
    Start();
    LoadTarget(1, Write("set.ucfh", FullData(QStringLiteral("ID1"))));
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_OPEN_CH_DATA_MANAGEMENT);
    EXPECT_EQ(Box().message, MESSAGE_MSG_INF_CLOSE_WITHOUT_APPLYING_CHANGE);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    // NO leaves the loaded set as it was, so the same question comes again on the next attempt.
    EXPECT_EQ(Probe::UserCalib(op).userCalData.id, QStringLiteral("ID1"));
    EXPECT_FALSE((recorder.Count("broadcast_OpenChDataManagement") > 0));

    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_OPEN_CH_DATA_MANAGEMENT);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);
    // YES discards the set and falls back to channel 0. The utility dialog is told so, since it
    // stays open, though disabled, behind the management dialog.
    EXPECT_EQ(Probe::UserCalib(op).selectedChannel, 0);
    EXPECT_TRUE(Probe::UserCalib(op).userCalData.rows.empty());
    EXPECT_EQ(recorder.Last("broadcast_UpdatedUserCalibSelectedChannel").Arg<int>(0), 0);
    EXPECT_EQ(recorder.Last("broadcast_OpenChDataManagement").Arg<ChannelIds>(0),
              (std::map<int, QString>{{0, "OFF"}, {2, "LAB2"}, {5, "LAB5"}}));
    EXPECT_EQ(recorder.Last(EnableUi).Arg<bool>(0), false);

    // The action dialog fits the channel: filled or empty, also after a load into it.
    for (const auto& [channel, empty] : std::vector<std::pair<int, bool>>{{2, false}, {3, true}}) {
        Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH, channel);
        // True stands for an empty channel. While the action dialog is open the management dialog
        // is disabled, and cancelling enables it again.
        EXPECT_EQ(recorder.Last("broadcast_OpenEditUserCalibration").Arg<bool>(0), empty);
        EXPECT_EQ(recorder.Last(EnableManagement).Arg<bool>(0), false);
        Send(ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_CANCEL);
        EXPECT_EQ(recorder.Last(EnableManagement).Arg<bool>(0), true);
    }
    LoadIntoChannel(3, Write("ch3.ucfh", FullData(QStringLiteral("FILE3"))));
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH, 3);
    // Still reported as empty after the load: what counts is what the instrument holds, not the
    // set waiting for Apply.
    EXPECT_TRUE(recorder.Last("broadcast_OpenEditUserCalibration").Arg<bool>(0));
}

TEST_F(UserCalibTest, ApplyWritesLoadsDeletionsAndIdsInChannelOrder)
{
    Start();
    OpenManagement();
    const QString ch3 = Write("ch3.ucfh", FullData(QStringLiteral("FILE3")));
    LoadIntoChannel(3, ch3);
    auto shown = recorder.Last("broadcast_UpdateChDataManagementDisplayedSettings").Arg<App::InstrumentUtilityUserCalib>(0);
    EXPECT_EQ(shown.editedChannelIds.at(3), QStringLiteral("FILE3"));
    EditId(3, QStringLiteral("EDIT3")); // the loaded set carries the edited ID
    MarkDeleted(2);
    EditId(5, QStringLiteral("REN5"));
    EXPECT_EQ(sensor->channelIds.size(), 2u); // nothing written before Apply
    // Channel 2 is a deletion at 4, channel 3 a registration at 9 and channel 5 an ID change at 4,
    // together 17.
    EXPECT_DOUBLE_EQ(Probe::ApplyEstimate(op).value_or(-1), 4.0 + 9.0 + 4.0);
    Forget();
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_APPLY);
    // The edits were made in the order 3, 2, 5 but are written by ascending channel. A
    // registration clears its channel first, while an ID change writes the ID alone and leaves the
    // data in place.
    EXPECT_EQ(Writes(sensor->Calls()),
              (Strings{"DeleteUserCalibData(7,2)", "DeleteUserCalibData(7,3)", "SetUserCalibChannelId(7,3,EDIT3)",
                       "SetUserCalibrationSpectralData(7,3,401)", "SetUserWavelengthCalibration(7,3,401)",
                       "SetUserCalibChannelId(7,5,REN5)"}));
    EXPECT_EQ(sensor->channelIds, (std::map<int, std::string>{{3, "EDIT3"}, {5, "REN5"}}));
    EXPECT_EQ(recorder.Last("broadcast_ChDataManagementApplyFinished").Arg<ChannelIds>(0),
              (std::map<int, QString>{{0, "OFF"}, {3, "EDIT3"}, {5, "REN5"}}));
    EXPECT_EQ(recorder.Last(EnableManagement).Arg<bool>(0), true);
    EXPECT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);
    // The pending sets are emptied after success, so a second Apply would not write them again and
    // closing has nothing to ask about.
    EXPECT_TRUE(Probe::UserCalib(op).channelData.empty());

    // Close after a successful Apply asks nothing.
    Forget();
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_CloseChDataManagement", EnableUi}));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

TEST_F(UserCalibTest, ApplyEstimatesAndTheBusyCursor)
{
    const QString file = Write("f.ucfh", FullData(QStringLiteral("F")));
    // An estimate is given for a registration or for two changes or more: 4 + 4 = 8 for a deletion
    // with an ID change, 9 for one registration into an empty channel. A single deletion or ID
    // change, or none at all, has no estimate.
    struct Case {
        const char* name;
        std::function<void(UserCalibTest&)> edit;
        std::optional<double> estimate;
    };
    const Case cases[] = {
        {"nothing", [](UserCalibTest&) {}, std::nullopt},
        {"one deletion", [](UserCalibTest& t) { t.MarkDeleted(2); }, std::nullopt},
        {"one ID change", [](UserCalibTest& t) { t.EditId(5, "R5"); }, std::nullopt},
        {"deletion and ID change", [](UserCalibTest& t) { t.MarkDeleted(2); t.EditId(5, "R5"); }, 8.0},
        {"two deletions", [](UserCalibTest& t) { t.MarkDeleted(2); t.MarkDeleted(5); }, 8.0},
        {"one registration", [&](UserCalibTest& t) { t.LoadIntoChannel(1, file); }, 9.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        OpenManagement();
        c.edit(*this);
        EXPECT_EQ(Probe::ApplyEstimate(op), c.estimate);
        Forget();
        Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_APPLY);
        // The busy cursor appears exactly when there is no estimate; with one, the progress window
        // takes its place.
        EXPECT_EQ((recorder.Count("broadcast_SetBusyCursor") > 0), !c.estimate.has_value());
        // Every Apply re-reads the channel list, also with nothing to write.
        EXPECT_EQ(sensor->CallCount("GetUserCalibChannelId"), 10);
        EXPECT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);
        Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_CLOSE);
        // The edits have really changed the fake instrument, so its IDs and the device's list are
        // both put back before the next case.
        sensor->channelIds = {{2, "LAB2"}, {5, "LAB5"}};
        device->userCalChannels = {{0, "OFF"}, {2, "LAB2"}, {5, "LAB5"}};
    }
    // A volatile instrument: neither progress nor busy cursor where the progress would show.
    device->volatileMemory = true;
    Start();
    OpenManagement();
    MarkDeleted(2);
    MarkDeleted(5);
    // Two deletions would be 8 elsewhere. Here the estimate is 0, not missing, and that is why
    // neither the progress window nor the busy cursor shows up.
    EXPECT_EQ(Probe::ApplyEstimate(op), 0.0);
    Forget();
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_APPLY);
    EXPECT_FALSE((recorder.Count("broadcast_SetBusyCursor") > 0));
    EXPECT_FALSE((recorder.Count("broadcast_DisplayProgressDialog") > 0));
}

TEST_F(UserCalibTest, AFailureAtChannelThreeKeepsOneAndTwoAndTheRetryStartsAtOne)
{
    sensor->channelIds = {{1, "A"}, {2, "B"}, {3, "C"}};
    device->userCalChannels = {{0, "OFF"}, {1, "A"}, {2, "B"}, {3, "C"}};
    Start();
    OpenManagement();
    EditId(1, "A1");
    EditId(2, "B1");
    EditId(3, "C1");
    // One entry per call: the first two succeed and the third, for channel 3, fails.
    sensor->Script("SetUserCalibChannelId", {{0, 0}, {0, 0}, {1001, 0}});
    Forget();
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_APPLY);
    EXPECT_EQ(op.CurrentSubstate(), Op::S91_ShowingCommunicationError);
    // There is no rollback: channels 1 and 2 keep their new IDs and only 3 still has its old one.
    EXPECT_EQ(sensor->channelIds, (std::map<int, std::string>{{1, "A1"}, {2, "B1"}, {3, "C"}}));
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("Failed to set user calibration channel ID!")).size(), 1);
    EXPECT_FALSE((recorder.Count("broadcast_ChDataManagementApplyFinished") > 0));
    EXPECT_EQ(recorder.Last(EnableManagement).Arg<bool>(0), false);
    sensor->ClearCalls();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // The marks are removed only when the whole Apply has succeeded, so the retry goes through all
    // three again and writes the first two a second time with the same IDs.
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetUserCalibChannelId(7,1,A1)", "SetUserCalibChannelId(7,2,B1)",
                                                "SetUserCalibChannelId(7,3,C1)"}));
    EXPECT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);
}

TEST_F(UserCalibTest, CloseDiscardsMarksAndDeletingTheInstrumentsChannelWritesItsFile)
{
    Start();
    OpenManagement();
    MarkDeleted(5);
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(Box().message, MESSAGE_MSG_INF_CLOSE_WITHOUT_APPLYING_CHANGE);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_CLOSE);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    EXPECT_TRUE(Writes(sensor->Calls()).empty());
    // Discarding sets the edited IDs back to those of the instrument, so a reopened dialog shows
    // no trace of the mark.
    EXPECT_EQ(Probe::UserCalib(op).editedChannelIds, Probe::UserCalib(op).channelIds);

    // The instrument's own settings and the application's use channel 5: deleting it resets both.
    h.data->deviceMeasConditions.userCalCh = {true, 5};
    h.data->appMeasConditions.measSettings.userCalCh = {true, 5};
    // Started again so that the operation takes up channel 5 from both conditions; this also
    // empties the records.
    Start();
    OpenManagement();
    MarkDeleted(5);
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_APPLY);
    // Three places can name the deleted channel: the instrument's conditions, the application's
    // and the copy being edited in the utility dialog. All must leave it, since it no longer holds
    // data.
    EXPECT_EQ(h.data->deviceMeasConditions.userCalCh.value, 0);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.userCalCh.value, 0);
    EXPECT_EQ(Probe::EditedMeas(op).userCalCh.value, 0);
    EXPECT_EQ(recorder.Last("broadcast_UpdatedAppMeasSettingUserCalChannel").Arg<int>(0), 0);
    EXPECT_EQ(recorder.Last("broadcast_UpdateInstUtilMeasSettingUserCalCmb").Arg<int>(1), 0);
    const auto cmb = recorder.Last("broadcast_UpdateInstUtilMeasSettingUserCalCmb").Arg<std::vector<App::UserCalChInfo>>(0);
    // Channel 5 has gone from the list offered in the measurement settings; OFF and channel 2
    // remain.
    EXPECT_EQ(cmb.size(), 2u);
    const QDir userFolder(h.UserFolder());
    // The application's conditions file is saved at once; the instrument's own at closing.
    EXPECT_EQ(userFolder.entryList({"*_FW*.json"}, QDir::Files), (QStringList{"VQ-7700_FW1.00.0000.json"}));
    Forget();
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(userFolder.entryList({"*_inst.json"}, QDir::Files), (QStringList{"VQ-7700_FW1.00.0000_inst.json"}));
    // The last two signals come from saving the instrument's conditions. A close with nothing to
    // save sends only the first two, as checked at the end.
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_CloseChDataManagement", EnableUi,
                                             "broadcast_UpdatedApplyStatusEnable", EnableUi}));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    // Consumed: the next close writes nothing more.
    OpenManagement();
    Forget();
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_CLOSE);
    EXPECT_EQ(recorder.Names(), (QStringList{"broadcast_CloseChDataManagement", EnableUi}));
}

TEST_F(UserCalibTest, ManagementFilesAndMessages)
{
    Start();
    OpenManagement();
    // A rejected file changes nothing and shows the message; OK returns to the dialog.
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH, 4);
    Send(ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_LOAD_FROM_FILE);
    EXPECT_EQ(recorder.Last(FileDialog).Arg<QString>(3), FILE_DIALOG_USER_CALIB_FILE_FILTER); // no ".lrv"
    // The file is read before anything is marked, so a refusal leaves channel 4 with neither
    // pending data nor an edited ID.
    Accept(folder.Write("bad.ucfh", QStringLiteral("nothing\n")), App::FileSelectRequestCode::OpenUserCalibFile);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_FILE_FORMAT_INVALID);
    EXPECT_EQ(op.CurrentSubstate(), Op::S39_01_UserCalibManageLoadFromFile);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);
    EXPECT_TRUE(Probe::UserCalib(op).channelData.empty());
    EXPECT_EQ(Probe::UserCalib(op).editedChannelIds.count(4), 0u);

    // Another request code enables the management dialog, as the other branches do.
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH, 4);
    Send(ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_LOAD_FROM_FILE);
    // Opening the file dialog has sent signals as well; they are dropped so that only the reaction
    // to the unexpected code is compared.
    Forget();
    Accept(folder.Write("x.ucfh", QStringLiteral("x")), App::FileSelectRequestCode::SaveUserCalibFile);
    EXPECT_EQ(recorder.Names(), (QStringList{EnableManagement}));
    EXPECT_EQ(recorder.Last(EnableManagement).Arg<bool>(0), true);
    EXPECT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);

    // An invalid ID: the utility dialog, not the management dialog, is disabled meanwhile.
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_INPUT_INVALID_USER_CALIB_ID);
    EXPECT_EQ(Box().message, MESSAGE_ERR_INPUT_10_ALPHANUMERIC_CHARACTERS);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(recorder.Names(), (QStringList{EnableUi, AskUser, EnableUi}));
    EXPECT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);

    // A backup reads the channel and writes the chosen file at once, hexadecimal unless ".ucfd".
    sensor->levelCalibration = std::vector<double>(401, 1.5);
    sensor->wavelengthCalibration = std::vector<double>(401, 600.0);
    sensor->measuredSpectrum = Flat(2.0);
    sensor->targetSpectrum = Flat(3.0);
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH, 2);
    Send(ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_BACKUP_TO_PC);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^LAB2_S42_\\d{14}$")).match(recorder.Last(FileDialog).Arg<QString>(1)).hasMatch());
    // The ending in capitals selects the decimal format too, and a backup writes just this one
    // file.
    const QString backup = folder.Path("backup.UCFD");
    Accept(backup, App::FileSelectRequestCode::SaveUserCalibFile);
    App::UserCalData read;
    // The wide wavelength range is needed because the fake answers 600nm on each row: at 380nm
    // that is 220 off, at 780nm 180, both inside 300 but far outside the profile's 3.
    ASSERT_TRUE(DataFileUtil::ParseFromFile(backup, "VQ-7700", DataFileTest::Range(0.2, 4.0),
                                            DataFileTest::Range(-300.0, 300.0), read));
    EXPECT_EQ(read.id, QStringLiteral("LAB2"));
    EXPECT_EQ(read.title, QStringLiteral("UserCalibration"));
    EXPECT_EQ(read.calibratedBy, QStringLiteral("VARENTO INC."));
    EXPECT_DOUBLE_EQ(read.rows[0].targetSpectrum, 3.0);
    // The data read for the backup must not stay among the pending sets, or Apply would write it
    // back to the channel.
    EXPECT_TRUE(Probe::UserCalib(op).channelData.empty());
    EXPECT_EQ(recorder.Last(EnableManagement).Arg<bool>(0), true);

    // A backup that cannot be written: the message, then back to the dialog.
    Send(ActionType::USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH, 2);
    Send(ActionType::USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_BACKUP_TO_PC);
    Accept(folder.Path("missing/folder/x.ucfh"), App::FileSelectRequestCode::SaveUserCalibFile);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_FAILED_TO_OPEN_FILE);
    // Only the file name is given, not its folder. The reason is the system's own text for a
    // missing folder, so it is built the same way here rather than spelled out.
    EXPECT_EQ(Box().error, "x.ucfh: " + QString::fromLocal8Bit(std::strerror(ENOENT)));
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(op.CurrentSubstate(), Op::S39_ShowingUserCalibManageDialog);
    EXPECT_TRUE(Probe::UserCalib(op).channelData.empty());
}

} // namespace
