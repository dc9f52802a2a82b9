/*
 * Drives the connection operation against a fake sensor, profile reader and measurement service.
 * Start runs it up to a box or a pushed operation; Send answers the box, and Resume stands for the
 * pushed operation having popped. On the full path it has an earlier instrument disconnected,
 * connects, reads the profile and the instrument's conditions, applies either these or the saved
 * ones in a fixed order, reads values back and makes selectedDevice the connectedDevice. Two
 * follow-up operations and a final pop end it. The tests check the order of calls and signals, and
 * what remains connected or on disk after a failure.
 */
#include "operations/OP_Connect.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "config/MeasConditionsConfig.h"
#include "operations/support/ConnectFakes.h"
#include "operations/support/OperationHarness.h"

#include <QDir>
#include <QElapsedTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using Strings = std::vector<std::string>;

// Each list column as "id:pos:width", for comparisons.
Strings Columns(const std::map<int, App::ListColumnSetting>& list)
{
    Strings columns;
    // The map runs in id order, so equal settings give equal vectors. A column with id 1, position
    // 0 and width 80 becomes "1:0:80".
    for (const auto& [id, column] : list)
        columns.push_back(std::to_string(id) + ':' + std::to_string(column.pos) + ':' + std::to_string(column.widthPt));
    return columns;
}

const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString Connecting = QStringLiteral("broadcast_UpdateUiForDeviceConnecting");
const QString Connected = QStringLiteral("broadcast_UpdateUiForDeviceConnected");
const QString Disconnected = QStringLiteral("broadcast_UpdateUiForDeviceDisconnected");
const QString StatusDisplay = QStringLiteral("broadcast_InitializeStatusDisplay");
const QString DeviceLabel = QStringLiteral("broadcast_UpdateDeviceLabelInMainWindow");
const QString HideBox = QStringLiteral("broadcast_HideMessageBox");
// The first file holds the application's conditions and the second the instrument's own. Both
// names are made from the product name and the firmware version.
const QString AppFile = QStringLiteral("VQ-7700_FW1.00.0000.json");
const QString InstrumentFile = QStringLiteral("VQ-7700_FW1.00.0000_inst.json");

class ConnectTest : public ::testing::Test {
protected:
    ConnectTest()
    {
        // Set before the test body runs, so that a test can alter single entries of the profile
        // before it starts the operation.
        reader->profile = FullProfile();
        // The instrument's own settings, unlike the application's defaults.
        sensor->angle = 1;
        sensor->syncMode = 1;
        sensor->syncFrequency = 60.0;
        sensor->speedMode = 3;
        sensor->speedValue = 20000;
        sensor->frameMode = 0;
        sensor->darklessMode = 0;
        sensor->negativeValueMode = 1;
        // The target is declared last in the class, but member initialisers have finished before
        // this body runs, so it exists here.
        h.data->selectedDevice = target;
        // Ties the recorded signals to the sensor's calls, so that Timeline can put both into one
        // order.
        OperationHarness::MarkWithCalls(recorder, *sensor);
    }

    // From the start to the end of the connection with the follow-up use cases popping at once.
    void ConnectFully()
    {
        // The two Resumes below fit one path only, the one that has reached push 5, so another
        // outcome stops here. On an empty request list value() gives an empty string, and the
        // comparison fails without reading out of range.
        h.Start(op);
        ASSERT_EQ(h.RequestTexts().value(h.RequestTexts().size() - 1), "push 5");
        h.Resume(op);
        h.Resume(op);
    }
    // The calls of the fake whose method starts with the prefix.
    Strings CallsStartingWith(const std::string& prefix) const
    {
        Strings found;
        for (const std::string& call : sensor->Calls())
            if (call.rfind(prefix, 0) == 0)
                found.push_back(call);
        return found;
    }
    Strings CallsSince(std::size_t from) const
    {
        // Limiting the start to the size keeps the iterator inside the vector. With five calls, 3
        // gives the last two and 9 gives none.
        const Strings all = sensor->Calls();
        return Strings(all.begin() + static_cast<std::ptrdiff_t>(std::min(from, all.size())), all.end());
    }
    App::ApplicationMeasConditions AppConditionsForFile()
    {
        // Starts from the defaults and takes over which items the profile supports, so a test's
        // file differs from a valid one just by the test's own change. The profile therefore has
        // to be set up before this is called.
        MeasConditionsConfig config(h.UserFolder());
        config.SetDeviceInfo(ProfiledTarget());
        App::ApplicationMeasConditions c;
        config.GetDefaultAppMeasConditions(c);
        config.GetMeasConditionsFromDeviceInfo(c.measSettings);
        c.showDataOnInstrument.valid = reader->profile.displayDataInRemoteMode.supported;
        return c;
    }
    void WriteAppFile(const std::function<void(App::ApplicationMeasConditions&)>& change)
    {
        App::ApplicationMeasConditions c = AppConditionsForFile();
        change(c);
        MeasConditionsConfig config(h.UserFolder());
        config.SetDeviceInfo(ProfiledTarget());
        // Temporary file, overwrite, delete: the test's file goes through the same config class
        // that the operation reads it with. The assertions leave just this function when they
        // fail.
        ASSERT_TRUE(config.WriteToAppMeasConditionsTempFile(c));
        ASSERT_TRUE(config.OverWriteAppMeasConditionsFile());
        ASSERT_TRUE(config.DeleteAppMeasConditionsTempFile());
    }
    App::ApplicationMeasConditions ReadAppFile()
    {
        // A config of its own reads from the disk, so values held only by the operation's config
        // cannot pass as saved.
        MeasConditionsConfig config(h.UserFolder());
        config.SetDeviceInfo(ProfiledTarget());
        App::ApplicationMeasConditions c;
        config.GetDefaultAppMeasConditions(c);
        EXPECT_TRUE(config.ReadFromAppMeasConditionsFile(c, true));
        return c;
    }
    std::shared_ptr<App::DeviceInfo> ProfiledTarget() const
    {
        // Works on a copy, so the target itself goes into the connection without a profile and has
        // to get it from the operation.
        auto device = std::make_shared<App::DeviceInfo>(*target);
        device->dataProfile = reader->profile;
        return device;
    }
    App::WhitePointEntry WhitePoint(App::WhitePointType type)
    {
        App::WhitePointEntry entry;
        entry.type = type;
        return entry;
    }
    void ExpectBox(const QString& message, const QString& title, App::UserDialogType type,
                   App::UserDialogResponseConfig buttons)
    {
        const auto box = recorder.Last(AskUser);
        // Stops the helper when no box was shown, before arguments are read from a record that is
        // not a box.
        ASSERT_EQ(box.name, AskUser);
        EXPECT_EQ(box.Arg<QString>(0), message);
        EXPECT_EQ(box.Arg<QString>(3), title);
        EXPECT_EQ(box.Arg<App::UserDialogType>(4), type);
        EXPECT_EQ(box.Arg<App::UserDialogResponseConfig>(5), buttons);
    }
    QString LastBoxText() const { return recorder.Last(AskUser).Arg<QString>(0); }

    OperationHarness h;
    std::shared_ptr<ConnectableSensor> sensor = std::make_shared<ConnectableSensor>();
    std::shared_ptr<FakeProfileReader> reader = std::make_shared<FakeProfileReader>();
    std::shared_ptr<FakeMeasurementService> service = std::make_shared<FakeMeasurementService>();
    OP_Connect op{h.data, h.creator, h.measConditionsConfig, reader, service};
    SignalRecorder recorder{&op};
    // Needs the sensor, which is declared further up and so is already constructed.
    std::shared_ptr<App::DeviceInfo> target =
        std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("A1", sensor));
};

const Strings AppliedDefaults = {"SetMeasurementAngle(7,0)", "SetSyncMode(7,0,59.94)",
                                 "SetMeasurementSpeed(7,3,5000,0)", "SetFrameMode(7,1)", "SetDarklessMode(7,1)",
                                 "SetUserCalibChannel(7,0)"};

TEST_F(ConnectTest, FirstConnectionOfARunNeedsNoDisconnectionNorListClearing)
{
    QElapsedTimer timer;
    h.Start(op);
    h.Resume(op); // use case 5 has ended
    ASSERT_EQ(h.RequestTexts(), (QStringList{"push 5", "push 24"}));
    // Started after the first follow-up, so that it measures the last step alone. That step lasts
    // about half a second before the pop, and the bound of 490 ms leaves some room for the clock.
    timer.start();
    h.Resume(op); // polling has started: the last step
    EXPECT_GE(timer.elapsed(), 490);

    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 5", "push 24", "pop"}));
    EXPECT_EQ(recorder.Names(), (QStringList{Connecting, AskUser, StatusDisplay, DeviceLabel, Connected}));
    ExpectBox("Connecting to instrument...", "Information", App::UserDialogType::Information,
              App::UserDialogResponseConfig::NoButtons);
    ASSERT_EQ(h.data->connectedDevice, target);
    // The target moves from selectedDevice to connectedDevice, so a further attempt needs a new
    // selection. The tests that connect repeatedly set it again for this reason.
    EXPECT_FALSE(h.data->selectedDevice);
    EXPECT_FALSE(h.data->lastConnectedDevice);
    ASSERT_EQ(service->sensors.size(), 1u);
    EXPECT_EQ(service->sensors[0], target);
    EXPECT_EQ(recorder.Last(DeviceLabel).Arg<std::shared_ptr<App::DeviceInfo>>(0), target);
    // The connecting box is up before the instrument is called; the main window hears of the
    // conditions only after the last instrument call.
    const QStringList timeline = OperationHarness::Timeline(recorder, *sensor);
    EXPECT_EQ(timeline.mid(0, 3), (QStringList{"signal " + Connecting, "signal " + AskUser, "call Connect(A1,1)"}));
    EXPECT_EQ(timeline.mid(timeline.size() - 3),
              (QStringList{"signal " + StatusDisplay, "signal " + DeviceLabel, "signal " + Connected}));
    EXPECT_TRUE(timeline[timeline.size() - 4].startsWith("call "));
    EXPECT_EQ(CallsStartingWith("Disconnect"), Strings{});
    const QStringList lines = h.LogLinesWith("Device Connected");
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0], "DeviceConnectionLog: OP_Connect::do_Substate_09_OfficializeConnectionToTargetDevice: "
                        "Device Connected \nProduct Name: VQ-7700 \nFW Version: 1.00.0000 \nSerial Number: A1 "
                        "\nVariationCode: 0");
}

TEST_F(ConnectTest, FirstSeenModelAdoptsTheInstrumentsConditionsAndWritesItsFile)
{
    ConnectFully();
    // The instrument's conditions go back to it unchanged, in the fixed order.
    EXPECT_EQ(CallsStartingWith("Set"),
              (Strings{"SetMeasurementAngle(7,1)", "SetSyncMode(7,1,60)", "SetMeasurementSpeed(7,3,20000,0)",
                       "SetFrameMode(7,0)", "SetDarklessMode(7,0)", "SetUserCalibChannel(7,0)"}))
        << "display-in-remote-mode is absent, so no colour-matching function either";
    EXPECT_TRUE(h.UserFileExists(AppFile));
    EXPECT_TRUE(h.UserFileExists(InstrumentFile));
    EXPECT_FALSE(h.UserFileExists(AppFile + ".tmp"));
    EXPECT_FALSE(h.UserFileExists(InstrumentFile + ".tmp"));
    const App::ApplicationMeasConditions saved = ReadAppFile();
    EXPECT_EQ(saved.measSettings.speedMode.value, 3);
    EXPECT_EQ(saved.measSettings.integrationTimeUsec.value, 20000);
    EXPECT_EQ(saved.measSettings.syncMode.value, 1);
    // The instrument has no list columns to offer, so these come from the defaults even when its
    // conditions are adopted.
    EXPECT_EQ(Columns(saved.listSettings), Columns(MeasConditionsConfig::MakeDefaultListSettings()));
    EXPECT_EQ(h.data->deviceMeasConditions.speedMode.value, 3);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.intgMode.value, 0);
}

TEST_F(ConnectTest, SavedConditionsAreAppliedInTheFixedOrderAndTheFileIsKept)
{
    WriteAppFile([](App::ApplicationMeasConditions& c) {
        c.measSettings.angle.value = 2;
        c.measSettings.syncMode.value = 1;
        c.measSettings.frequency.value = 50.0;
        c.measSettings.speedMode.value = 4;                   // seconds on the instrument
        // Kept in microseconds, but speed mode 4 sends whole seconds: 2500000 divided by 1000000
        // gives 2, and the half second is dropped in the call expected below.
        c.measSettings.integrationTimeUsec.value = 2500000;
        c.measSettings.intgMode.value = 1;
        c.measSettings.darklessMode.value = 2;
        c.measSettings.userCalCh.value = 1;
    });
    const QByteArray before = h.ReadUserFile(AppFile);
    ConnectFully();
    EXPECT_EQ(CallsStartingWith("Set"),
              (Strings{"SetMeasurementAngle(7,2)", "SetSyncMode(7,1,50)", "SetMeasurementSpeed(7,4,2,0)",
                       "SetFrameMode(7,1)", "SetDarklessMode(7,2)", "SetUserCalibChannel(7,1)"}));
    // Compared byte by byte: the 2500000 must not come back from the instrument as 2000000 and
    // replace the user's value.
    EXPECT_EQ(h.ReadUserFile(AppFile), before);
    EXPECT_EQ(h.data->appMeasConditions.measSettings.speedMode.value, 4);
}

TEST_F(ConnectTest, ApplyingFollowsReadingAndPrecedesTheReadBacks)
{
    // Both option ids are needed for the calls checked at the end. Without this entry the
    // operation sends neither the display setting nor the colour-matching function.
    reader->profile.displayDataInRemoteMode = {true, {{QStringLiteral("OFF"), 0}, {QStringLiteral("ON"), 1}}};
    h.data->appSetupInfo.calcSettings.cmfList.resize(1);
    ConnectFully();
    Strings calls = sensor->Calls();
    // Gives the position of a call. One that was not made gets calls.size(), the highest value, so
    // it fails as the earlier of two calls.
    const auto at = [&](const std::string& call) {
        return std::find(calls.begin(), calls.end(), call) - calls.begin();
    };
    // Identity and channels first, then the instrument's conditions, then the application's.
    EXPECT_LT(at("GetDataProfile(7)"), at("GetOptionalAccessory(7)"));
    EXPECT_LT(at("GetOptionalAccessory(7)"), at("GetUserCalibChannelId(7,1)"));
    EXPECT_LT(at("GetUserCalibChannelId(7,2)"), at("GetSyncMode(7)"));
    EXPECT_LT(at("GetSyncMode(7)"), at("SetMeasurementAngle(7,1)"));
    // Begins with the last of the applied settings, so the vector shows that nothing but the
    // listed calls follows it.
    const Strings tail(calls.begin() + at("SetUserCalibChannel(7,0)"), calls.end());
    EXPECT_EQ(tail, (Strings{"SetUserCalibChannel(7,0)", "GetBrightnessUnit(7)",
                             "SetMeasuredValueDisplayOnRemoteMode(7,0)", "GetExternalNdFilter(7)",
                             "GetCloseUpLens(7)", "GetOptionalAccessory(7)", "GetNegativeValueMode(7)",
                             "SetIsoColorFunction(7,0)", "SetObserverMode(7,0)"}));
    EXPECT_EQ(target->userCalChannels.size(), 3u);
}

TEST_F(ConnectTest, BadListOrderAsksEvenWithValidSettingsAndYesAdoptsTheInstrument)
{
    // The measurement settings stay valid; two columns at position 0 alone must be enough to bring
    // up the question.
    WriteAppFile([](App::ApplicationMeasConditions& c) { c.listSettings[1].pos = 0; }); // two columns at 0
    h.Start(op);
    ExpectBox("Unable to restore application settings. Use the settings of the connected instrument?",
              "Application Error", App::UserDialogType::Error, App::UserDialogResponseConfig::YesNo);
    // The instrument must keep its own conditions until the user has chosen which ones to use.
    EXPECT_EQ(CallsStartingWith("Set"), Strings{});
    EXPECT_EQ(h.LogLinesWith("Unable to restore").value(0),
              "ErrorLog: OP_Connect::do_Substate_08_ShowErrorFailedToReadAppProgMeasCondLogFile: Unable to "
              "restore application settings");

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    h.Resume(op);
    h.Resume(op);
    h.Resume(op);
    // Yes takes the 20000 of the instrument instead of the value in the file.
    EXPECT_EQ(CallsStartingWith("SetMeasurementSpeed"), Strings{"SetMeasurementSpeed(7,3,20000,0)"});
    EXPECT_EQ(Columns(ReadAppFile().listSettings), Columns(MeasConditionsConfig::MakeDefaultListSettings())); // rewritten
    EXPECT_TRUE(h.data->connectedDevice);
}

TEST_F(ConnectTest, NoToTheRestoreQuestionGivesUp)
{
    WriteAppFile([](App::ApplicationMeasConditions& c) { c.listSettings[1].pos = 0; });
    h.Start(op);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    EXPECT_EQ(recorder.Names().last(), Disconnected);
    // The question comes after the instrument has been opened, so giving up has to close it again.
    EXPECT_EQ(CallsStartingWith("Disconnect"), Strings{"Disconnect(7)"});
    EXPECT_FALSE(h.data->connectedDevice);
    EXPECT_FALSE(h.UserFileExists(InstrumentFile + ".tmp")); // provisional file dropped
    EXPECT_FALSE(h.UserFileExists(InstrumentFile));
}

TEST_F(ConnectTest, InstrumentWithoutAngleControlKeepsItsAngle)
{
    reader->profile.supportedFeatures.measurementAngleControlling = false;
    WriteAppFile([](App::ApplicationMeasConditions& c) { c.measSettings.angle.value = 2; });
    ConnectFully();
    EXPECT_EQ(CallsStartingWith("SetMeasurementAngle"), Strings{});
    // The file asks for 2, but the angle cannot be set on this instrument. Memory takes over its
    // real angle 1, which stays valid, so the application does not show one that is not in use.
    EXPECT_EQ(h.data->appMeasConditions.measSettings.angle.value, 1);
    EXPECT_TRUE(h.data->appMeasConditions.measSettings.angle.valid);
}

TEST_F(ConnectTest, ChannelWithoutCalibrationDataIsSwitchedOffOnceAndSaved)
{
    WriteAppFile([](App::ApplicationMeasConditions& c) { c.measSettings.userCalCh.value = 2; });
    // One refusal is scripted: channel 2 fails, and the second call with channel 0 goes through.
    sensor->Script("SetUserCalibChannel", {{1005, 0}});
    h.Start(op);
    EXPECT_EQ(recorder.Count(AskUser), 2); // connecting, then this one
    ExpectBox("User calibration channel data cannot be restored. User calibration will be set to OFF.",
              "Application Error", App::UserDialogType::Error, App::UserDialogResponseConfig::Ok);

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // After OK the channel is set to 0 directly. Channel 2 is not tried again, as its missing data
    // would refuse it again.
    EXPECT_EQ(CallsStartingWith("SetUserCalibChannel"), (Strings{"SetUserCalibChannel(7,2)", "SetUserCalibChannel(7,0)"}));
    h.Resume(op);
    h.Resume(op);
    EXPECT_EQ(recorder.Count(AskUser), 2);
    // The 0 goes into the file as well; with the old 2 left there, the same box would come back at
    // the next connection.
    EXPECT_EQ(ReadAppFile().measSettings.userCalCh.value, 0);
    EXPECT_TRUE(h.data->connectedDevice);
}

TEST_F(ConnectTest, VolatileMemoryGetsRemoteModeTwoFirstAndNoInstrumentFile)
{
    reader->profile.supportedFeatures.volatileMemory = true;
    ConnectFully();
    const Strings sets = CallsStartingWith("Set");
    ASSERT_GE(sets.size(), 2u);
    // The remote mode has to be set before the first condition is sent, so it is checked by its
    // place and not just by its presence.
    EXPECT_EQ(sets[0], "SetRemoteMode(7,2)");
    EXPECT_EQ(sets[1], "SetMeasurementAngle(7,1)");
    EXPECT_TRUE(target->volatileMemory);
    // An instrument with volatile memory gets no file for its own conditions, neither a
    // provisional nor a final one, while the application's file is written as usual.
    EXPECT_FALSE(h.UserFileExists(InstrumentFile));
    EXPECT_FALSE(h.UserFileExists(InstrumentFile + ".tmp"));
    EXPECT_TRUE(h.UserFileExists(AppFile));
}

// The cases hold one rule: the units are hidden for a Japanese start with the switch off, unless
// the instrument reports unit 0. An instrument without the item counts as not reporting it.
// English shows them whatever the unit.
struct UnitsCase {
    const char* name;
    App::Language startup;
    bool usSwitch;
    bool unitSupported;
    int unit;
    bool shown;
};

class ConnectUnitsTest : public ConnectTest, public ::testing::WithParamInterface<UnitsCase> {
protected:
    // The switch is global to the process. Resetting it in the destructor also covers a failed
    // test, so later tests do not inherit it.
    ~ConnectUnitsTest() override { CommonUtil::SetUsUnitSwitch(false); }
};

TEST_P(ConnectUnitsTest, UsBrightnessUnitsOfferedAsTheLanguagesSwitchAndInstrumentSay)
{
    const UnitsCase& c = GetParam();
    CommonUtil::SetUsUnitSwitch(c.usSwitch);
    h.data->languageAtStartup = static_cast<int>(c.startup);
    reader->profile.brightnessUnit.supported = c.unitSupported;
    sensor->brightnessUnit = c.unit;
    ConnectFully();
    EXPECT_EQ(h.data->showUSBrightnessUnits, c.shown);
    // The unit is taken over only if the profile lists the item; without it, the sensor's value
    // says nothing about the target.
    if (c.unitSupported) {
        EXPECT_EQ(target->luminanceUnit, c.unit);
    }
}

// The case name becomes part of the test name, where letters and digits are accepted but spaces
// are not.
INSTANTIATE_TEST_SUITE_P(Cases, ConnectUnitsTest,
                         ::testing::Values(UnitsCase{"JapaneseNoSwitch", App::Language::Japanese, false, true, 1, false},
                                           UnitsCase{"JapaneseWithSwitch", App::Language::Japanese, true, true, 1, true},
                                           UnitsCase{"JapaneseUnitZero", App::Language::Japanese, false, true, 0, true},
                                           UnitsCase{"EnglishUnitOne", App::Language::English, false, true, 1, true},
                                           UnitsCase{"JapaneseNoUnitItem", App::Language::Japanese, false, false, 1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConnectTest, BrightnessUnitInterfaceMissingOffersUsUnits)
{
    // A sensor without the brightness-unit interface although the profile lists the item.
    using WithoutUnit = FakeVqx::FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeInstrumentInfoPart,
                                            FakeVqx::FakeComCommandPart, FakeVqx::FakeAnglePart,
                                            FakeVqx::FakeSyncModePart, FakeVqx::FakeSpeedPart>;
    // Has its own device because the fixture's sensor offers the interface. Japanese is set to
    // show that a missing interface leads to the units being offered, whereas a profile without
    // the item hides them.
    auto bare = std::make_shared<WithoutUnit>();
    h.data->selectedDevice = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("B2", bare));
    h.data->languageAtStartup = static_cast<int>(App::Language::Japanese);
    h.Start(op);
    h.Resume(op);
    h.Resume(op);
    EXPECT_TRUE(h.data->showUSBrightnessUnits);
    EXPECT_TRUE(h.data->connectedDevice);
}

TEST_F(ConnectTest, ColourMatchingFunctionGoesToAnInstrumentThatShowsValues)
{
    reader->profile.displayDataInRemoteMode = {true, {{QStringLiteral("OFF"), 0}, {QStringLiteral("ON"), 1}}};
    h.data->appSetupInfo.calcSettings.cmfList.resize(5);
    // Gives entry i the standard with the value i, so the selected index is also the standard
    // under test.
    for (int i = 0; i < 5; ++i)
        h.data->appSetupInfo.calcSettings.cmfList[i].standard = static_cast<App::CmfStandard>(i);
    struct Case {
        int selected;
        Strings sent;
    };
    // Index 3 has a counterpart on the instrument and is sent as 1 and 1. Index 4 has none, and
    // index 9 lies outside the five entries; in both cases nothing is sent.
    for (const Case& c : {Case{3, {"SetIsoColorFunction(7,1)", "SetObserverMode(7,1)"}}, Case{4, {}}, Case{9, {}}}) {
        sensor->ClearCalls();
        h.ClearActions();
        // The previous pass ended with the target connected and the selection empty. Left so, the
        // next Start would ask for a disconnection first.
        h.data->connectedDevice = nullptr;
        h.data->selectedDevice = target;
        h.data->appSetupInfo.calcSettings.selectedCmfIndex = c.selected;
        // Start is enough here, as the colour-matching calls come before the first follow-up is
        // pushed.
        h.Start(op);
        Strings cmfCalls = CallsStartingWith("SetIsoColorFunction");
        const Strings observer = CallsStartingWith("SetObserverMode");
        cmfCalls.insert(cmfCalls.end(), observer.begin(), observer.end());
        EXPECT_EQ(cmfCalls, c.sent) << c.selected;
    }
}

TEST_F(ConnectTest, RefusedSpeedStopsTheApplyingAndYesRunsItAgainFromTheStart)
{
    // A single refusal: the first speed call fails and the one after Yes succeeds.
    sensor->Script("SetMeasurementSpeed", {{1011, 0}});
    h.Start(op);
    // The frame mode, the darkless mode and the channel are missing from the list: applying stops
    // at the first refusal.
    EXPECT_EQ(CallsStartingWith("Set"),
              (Strings{"SetMeasurementAngle(7,1)", "SetSyncMode(7,1,60)", "SetMeasurementSpeed(7,3,20000,0)"}));
    ExpectBox("Communication error with instrument. Retry?", "Communication Error", App::UserDialogType::Error,
              App::UserDialogResponseConfig::YesNo);
    const auto box = recorder.Last(AskUser);
    EXPECT_EQ(box.Arg<QString>(1), CommonUtil::GetRetCodeMessage(1011));
    EXPECT_EQ(box.Arg<QString>(2), "Send command: SetMeasurementSpeed(7,3,20000,0)\nReceive command: OK00\n");
    EXPECT_EQ(h.LogLinesWith("Failed to set measurement speed").value(0),
              "ErrorLog: OP_Connect::ApplyAppMeasConditionsToDevice: Failed to set measurement speed settings!");

    // The count before the answer separates the repeated calls from those of the first run.
    const std::size_t before = sensor->Calls().size();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    const Strings again = CallsSince(before);
    ASSERT_GE(again.size(), 3u);
    // The repetition starts with the angle, not with the refused speed, so the whole fixed order
    // is sent again.
    EXPECT_EQ(again[0], "SetMeasurementAngle(7,1)");
    EXPECT_EQ(again[2], "SetMeasurementSpeed(7,3,20000,0)");
    EXPECT_EQ(again[3], "SetFrameMode(7,0)");
}

TEST_F(ConnectTest, YesAfterAFailedReadRepeatsExactlyThatRead)
{
    struct Case {
        const char* method;
        // Results are used up call by call. {ok, refused} lets the first call pass and fails the
        // second, which for the unit and the negative-value mode is the read after the conditions
        // have been applied.
        std::vector<VQX::RetCode> results; // the unit and the negative-value mode are read twice
        const char* failed;
        // A retry repeats a step, and a step can hold several calls. If GetCloseUpLens is refused,
        // the step begins again with GetExternalNdFilter; if channel 2 is refused, it begins again
        // with channel 1.
        const char* repeated; // the first call of the failed step
    };
    const VQX::RetCode ok{0, 0};
    const VQX::RetCode refused{1003, 0};
    for (const Case& c :
         {Case{"GetBrightnessUnit", {ok, refused}, "GetBrightnessUnit(7)", "GetBrightnessUnit(7)"},
          Case{"GetCloseUpLens", {refused}, "GetCloseUpLens(7)", "GetExternalNdFilter(7)"}, // the accessory step
          Case{"GetNegativeValueMode", {ok, refused}, "GetNegativeValueMode(7)", "GetNegativeValueMode(7)"},
          Case{"GetUserCalibChannelId", {ok, refused}, "GetUserCalibChannelId(7,2)", "GetUserCalibChannelId(7,1)"},
          Case{"SetMeasuredValueDisplayOnRemoteMode", {refused}, "SetMeasuredValueDisplayOnRemoteMode(7,0)",
               "SetMeasuredValueDisplayOnRemoteMode(7,0)"}}) {
        SCOPED_TRACE(c.method);
        reader->profile.displayDataInRemoteMode = {true, {{QStringLiteral("OFF"), 0}, {QStringLiteral("ON"), 1}}};
        sensor->ClearCalls();
        h.ClearActions();
        h.data->connectedDevice = nullptr;
        h.data->selectedDevice = target;
        sensor->Script(c.method, c.results);
        h.Start(op);
        EXPECT_EQ(LastBoxText(), "Communication error with instrument. Retry?");
        // Nothing may be called after the refusal, so the last call recorded while the box is open
        // is the refused one.
        const std::string failed = sensor->Calls().back();
        const std::size_t before = sensor->Calls().size();
        h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        const Strings after = CallsSince(before);
        ASSERT_FALSE(after.empty());
        EXPECT_EQ(failed, c.failed);
        EXPECT_EQ(after.front(), c.repeated);
        EXPECT_EQ(h.RequestTexts().value(0), "push 5"); // and the connection goes on
    }
}

TEST_F(ConnectTest, NoResponseOffersOnlyOkAndEndsTheAttempt)
{
    // Code 1000 ends the attempt, so the box has OK alone; codes such as 1003 and 1011 lead to the
    // retry question instead.
    sensor->Script("GetMeasurementSpeed", {{1000, 0}});
    h.Start(op);
    ExpectBox("No response from instrument", "Application Error", App::UserDialogType::Error,
              App::UserDialogResponseConfig::Ok);
    EXPECT_EQ(recorder.Last(AskUser).Arg<QString>(1), "");
    EXPECT_EQ(h.LogLinesWith("No Response").value(0),
              "ErrorLog: OP_Connect::do_Substate_05_ShowErrorOccurredDeviceCommunication: No Response From Instrument");

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    // The instrument is closed even though it did not respond, because Connect had succeeded
    // before.
    EXPECT_EQ(CallsStartingWith("Disconnect"), Strings{"Disconnect(7)"});
    EXPECT_EQ(recorder.Names().last(), Disconnected);
    EXPECT_FALSE(h.data->connectedDevice);
}

TEST_F(ConnectTest, NoToACommunicationErrorGivesUp)
{
    sensor->Script("SetFrameMode", {{1003, 0}});
    h.Start(op);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    EXPECT_EQ(CallsStartingWith("Disconnect"), Strings{"Disconnect(7)"});
    EXPECT_FALSE(h.data->connectedDevice);
    // The provisional file with the instrument's conditions exists by now and must go when the
    // attempt is given up.
    EXPECT_FALSE(h.UserFileExists(InstrumentFile + ".tmp"));
}

TEST_F(ConnectTest, FailedConnectAsksToRetryAndNoLeavesNothingConnected)
{
    // One refusal for the first try and one for the retry, so that both end in the same question.
    sensor->Script("Connect", {{1003, 0}, {1003, 0}});
    h.Start(op);
    ExpectBox("Cannot connect to instrument. Retry?", "Confirmation", App::UserDialogType::Warning,
              App::UserDialogResponseConfig::YesNo);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(CallsStartingWith("Connect"), (Strings{"Connect(A1,1)", "Connect(A1,1)"}));
    EXPECT_EQ(LastBoxText(), "Cannot connect to instrument. Retry?");
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);

    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    EXPECT_FALSE(h.data->connectedDevice);
    // Connect did not succeed, so there is nothing to disconnect. The two Connect calls are the
    // whole traffic.
    EXPECT_EQ(CallsStartingWith("Disconnect"), Strings{});
    EXPECT_EQ(sensor->Calls().size(), 2u);
}

TEST_F(ConnectTest, MissingOrUnreadableProfileDisconnectsAndEnds)
{
    struct Case {
        bool getFails;
        const char* line;
    };
    for (const Case& c : {Case{true, "WarningLog: OP_Connect::do_Substate_02_RequestConnectionToTargetDevice: "
                                     "failed to get data profile!"},
                          Case{false, "WarningLog: OP_Connect::do_Substate_02_RequestConnectionToTargetDevice: "
                                      "failed to parse data profile!"}}) {
        sensor->ClearCalls();
        h.ClearActions();
        h.log.Clear();
        if (c.getFails)
            sensor->Script("GetDataProfile", {{1003, 0}});
        // In the first case the parser would accept, so the failure can come only from the
        // sensor's call. In the second the call succeeds and the parser refuses.
        reader->accept = c.getFails;
        // The target is not selected again for the second case, so the failed attempt must leave
        // it selected. Neither case asks the user anything.
        h.Start(op);
        EXPECT_EQ(h.LogLinesWith("data profile!").value(0), c.line);
        EXPECT_EQ(CallsStartingWith("Disconnect"), Strings{"Disconnect(7)"});
        EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
        EXPECT_FALSE(h.data->connectedDevice);
    }
}

TEST_F(ConnectTest, PreviousInstrumentIsDisconnectedFirst)
{
    auto previous = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("OLD", sensor));
    h.data->connectedDevice = previous;
    h.Start(op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 3"}));
    // The new instrument is not touched until the old one is gone.
    EXPECT_TRUE(sensor->Calls().empty());

    h.data->connectedDevice = nullptr; // use case 3 disconnected it
    h.Resume(op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 3", "push 5"}));
    // The target is already the connected device when the first follow-up is requested, so that
    // operation can work with it.
    EXPECT_EQ(h.data->connectedDevice, target);
}

TEST_F(ConnectTest, PreviousInstrumentThatStaysConnectedEndsTheAttempt)
{
    auto previous = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("OLD", sensor));
    h.data->connectedDevice = previous;
    h.Start(op);
    // connectedDevice is left set, as if the disconnection had failed. The operation looks at it
    // again after the Resume and gives up instead of replacing a device that is still open.
    h.Resume(op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 3", "pop"}));
    EXPECT_EQ(h.data->connectedDevice, previous);
    EXPECT_TRUE(sensor->Calls().empty());
}

// A kind is made up of the variation code and the illuminance mode, which for the new instrument
// follows from its reported attachment.
struct KindCase {
    const char* name;
    int previousVariation;
    bool previousIlluminance;
    int newVariation;
    int newAttachment; // what the instrument reports
    bool withResults;
    bool clears;
};

class ConnectKindTest : public ConnectTest, public ::testing::WithParamInterface<KindCase> {};

TEST_P(ConnectKindTest, ListIsClearedWithoutAQuestionOnlyForAnotherKind)
{
    const KindCase& c = GetParam();
    auto previous = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("OLD", sensor, "VQ-7700", c.previousVariation));
    previous->isIlluminanceMode = c.previousIlluminance;
    h.data->connectedDevice = previous;
    // An empty result carries enough weight here, since what counts is whether the list has an
    // entry.
    if (c.withResults)
        h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    target->description.variationCode = c.newVariation;
    sensor->optionalAccessory = c.newAttachment;
    h.Start(op);
    h.data->connectedDevice = nullptr;
    h.Resume(op); // after use case 3
    // The list is cleared without a question on this path; the tests of a reconnection show the
    // one where the user is asked.
    EXPECT_EQ(recorder.Count(AskUser), 1); // only the connecting box
    // The attachment is known once the instrument is connected, so clearing comes after the
    // disconnection and before the first follow-up. In SameKind, variation 3 matches 3 and
    // attachment 1 matches the earlier illuminance mode, so the results stay.
    EXPECT_EQ(h.RequestTexts(), c.clears ? (QStringList{"push 3", "push 14"}) : (QStringList{"push 3", "push 5"}));
    if (c.clears) {
        h.Resume(op); // the list is cleared
        EXPECT_EQ(h.RequestTexts().last(), "push 5");
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConnectKindTest,
    ::testing::Values(KindCase{"OtherVariation", 0, false, 1, 0, true, true},
                      KindCase{"OtherAttachment", 0, false, 0, 1, true, true},
                      KindCase{"SameKind", 3, true, 3, 1, true, false},
                      KindCase{"OtherVariationEmptyList", 0, false, 1, 0, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

class ReconnectTest : public ConnectTest {
protected:
    // The instrument of another kind than the last one connected comes back while results are
    // listed.
    void StartReconnection()
    {
        // Variation 5 differs from the target's 0, which makes the target another kind.
        auto old = std::make_shared<App::DeviceInfo>(OperationHarness::MakeDevice("OLD", sensor, "VQ-7700", 5));
        h.data->selectedDevice = old;
        // A full connection is needed first, because the operation compares the returning
        // instrument with the one last connected.
        ConnectFully();
        ASSERT_EQ(h.data->connectedDevice, old);
        h.data->connectedDevice = nullptr; // lost
        h.data->selectedDevice = target;
        h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
        // The check on unplugging looks for the target in this list, so it has to be there for the
        // question to stay open.
        h.data->deviceList = {*target};
        // Drops the traces of the first connection, so the tests see the reconnection alone.
        h.ClearActions();
        recorder.Clear();
        sensor->ClearCalls();
        h.Send(op, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT);
    }
};

TEST_F(ReconnectTest, AnotherKindAsksFirstAndNoEndsWithoutConnection)
{
    StartReconnection();
    ExpectBox("If you change the instrument, the existing measurement data will be erased. Continue?",
              "Confirmation", App::UserDialogType::Warning, App::UserDialogResponseConfig::YesNo);
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    // The question is asked with the target already opened, since its attachment had to be read;
    // No therefore has to close it.
    EXPECT_EQ(CallsStartingWith("Disconnect"), Strings{"Disconnect(7)"});
    EXPECT_FALSE(h.data->connectedDevice);
}

TEST_F(ReconnectTest, YesClearsTheListAndConnects)
{
    StartReconnection();
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // The list is cleared first and the connection goes on after that, so old results do not stand
    // beside the new instrument.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 14"}));
    h.Resume(op);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 14", "push 5"}));
    EXPECT_EQ(h.data->connectedDevice, target);
}

TEST_F(ReconnectTest, UnpluggingDuringTheQuestionHidesItAndEnds)
{
    StartReconnection();
    h.Send(op, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT); // still listed: the question stays
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_EQ(recorder.Count(HideBox), 0);

    // The removal action does not say which instrument left. The device list decides, and with the
    // target gone there is nothing left to ask about.
    h.data->deviceList.clear();
    h.Send(op, ActionType::USER_USB_PORT_REMOVED_INSTRUMENT);
    EXPECT_EQ(recorder.Count(HideBox), 1);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    EXPECT_FALSE(h.data->connectedDevice);
    EXPECT_EQ(h.LogLinesWith("during reconnection").value(0),
              "DeviceConnectionLog: OP_Connect::do_Substate_07_08_ShowAutoReconnectConfirmation: Device was "
              "disconnected during reconnection confirmation.");
}

TEST_F(ConnectTest, ValuesMayDifferOnceWhenTheInstrumentShowsItsOwnValues)
{
    const App::ProfileOptionList showData{true, {{QStringLiteral("OFF"), 0}, {QStringLiteral("ON"), 1}}};
    auto& calc = h.data->appSetupInfo.calcSettings;
    calc.cmfList.resize(5);
    for (int i = 0; i < 5; ++i)
        calc.cmfList[i].standard = static_cast<App::CmfStandard>(i);
    calc.whitePointList = {WhitePoint(App::WhitePointType::EqualEnergy), WhitePoint(App::WhitePointType::D65_2)};
    struct Case {
        const char* name;
        bool profileHasEntry;
        int show;
        int cmf;
        int whitePoint;
        bool asked;
    };
    // The box needs the profile entry, the display switched on, and either the user's own
    // colour-matching function or another white point. InstrumentShowsNothing and NoEntry each
    // lack one of the first two, so their unusual settings do not matter.
    for (const Case& c : {Case{"UserCmf", true, 1, 4, 0, true}, Case{"OtherWhitePoint", true, 1, 0, 1, true},
                          Case{"Defaults", true, 1, 0, 0, false}, Case{"InstrumentShowsNothing", true, 0, 4, 1, false},
                          Case{"NoEntry", false, 1, 4, 1, false}}) {
        SCOPED_TRACE(c.name);
        OperationHarness::Resume(op); // nothing pending: ignored
        sensor->ClearCalls();
        h.ClearActions();
        recorder.Clear();
        // The file of the previous pass would otherwise be read again, above all in NoEntry, which
        // writes none of its own.
        QDir(h.UserFolder()).remove(AppFile);
        h.data->connectedDevice = nullptr;
        h.data->selectedDevice = target;
        reader->profile.displayDataInRemoteMode = c.profileHasEntry ? showData : App::ProfileOptionList{};
        if (c.profileHasEntry)
            WriteAppFile([&](App::ApplicationMeasConditions& a) { a.showDataOnInstrument = {true, c.show}; });
        calc.selectedCmfIndex = c.cmf;
        calc.selectedWhitePointIndex = c.whitePoint;
        ConnectFully();
        // One box is the connecting message; the second is the warning, if there is one.
        EXPECT_EQ(recorder.Count(AskUser), c.asked ? 2 : 1);
        if (c.asked) {
            ExpectBox("The measured values displayed by the application and the instrument may be different.",
                      "Information", App::UserDialogType::Information, App::UserDialogResponseConfig::Ok);
            // The main window is told of the connection after the user has closed the warning, not
            // while it is open.
            EXPECT_EQ(recorder.Count(Connected), 0);
            h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        }
        EXPECT_EQ(recorder.Count(Connected), 1);
        EXPECT_EQ(h.RequestTexts().last(), "pop");
    }
}

TEST_F(ConnectTest, NoTargetIsAProgramStateErrorThatEndsTheUseCase)
{
    // Without a target the operation has nothing to open, so it logs the state and pops instead of
    // waiting.
    h.data->selectedDevice = nullptr;
    h.Start(op);
    EXPECT_EQ(h.LogLinesWith("no target").value(0),
              "WarningLog: OP_Connect::do_Substate_01_01_CheckExistingConnectedDevice: invalid program state: no "
              "target device set!");
    EXPECT_EQ(h.RequestTexts(), (QStringList{"pop"}));
    EXPECT_TRUE(sensor->Calls().empty());
}

TEST_F(ConnectTest, ProvisionalFileThatCannotBeWrittenAsksAndYesTriesAgain)
{
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(InstrumentFile + ".tmp")); // a folder where the file goes
    h.Start(op);
    ExpectBox(MESSAGE_MSG_ERR_SAVE_SYSTEM_FILE_RETRY,
              "Application Error", App::UserDialogType::Error, App::UserDialogResponseConfig::YesNo);
    // The instrument's own conditions are to be saved before they are overwritten, so nothing is
    // set while the file is still missing.
    EXPECT_EQ(CallsStartingWith("Set"), Strings{});

    ASSERT_TRUE(QDir(h.UserFolder()).rmdir(InstrumentFile + ".tmp"));
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    h.Resume(op);
    h.Resume(op);
    // The provisional file becomes the final one when the connection is complete.
    EXPECT_TRUE(h.UserFileExists(InstrumentFile));
    EXPECT_TRUE(h.data->connectedDevice);
}

TEST_F(ConnectTest, ProvisionalFileDeclinedConnectsWithoutIt)
{
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(InstrumentFile + ".tmp"));
    h.Start(op);
    // Declining costs the file with the instrument's conditions but not the connection, which goes
    // on as usual.
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    h.Resume(op);
    h.Resume(op);
    EXPECT_TRUE(h.data->connectedDevice);
    EXPECT_FALSE(h.UserFileExists(InstrumentFile));
}

TEST_F(ConnectTest, ApplicationFileThatCannotBeWrittenAsksAndTheConnectionStands)
{
    ASSERT_TRUE(QDir(h.UserFolder()).mkdir(AppFile + ".tmp"));
    h.Start(op);
    // The application's file is written after the device has become the connected one, so a
    // failure here no longer ends the attempt.
    EXPECT_EQ(h.data->connectedDevice, target); // official already
    EXPECT_EQ(LastBoxText(), MESSAGE_MSG_ERR_SAVE_SYSTEM_FILE_RETRY);
    EXPECT_TRUE(LastBoxText().startsWith("Failed to save system file. Retry?"));
    EXPECT_TRUE(h.RequestTexts().isEmpty());

    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); // still failing
    // Three boxes: the connecting message, the first failure and the failed retry.
    EXPECT_EQ(recorder.Count(AskUser), 3);
    h.Send(op, ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    // After No the follow-up operations still run, and the conditions stay in memory without a
    // file.
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 5"}));
    EXPECT_FALSE(h.UserFileExists(AppFile));
}

TEST_F(ConnectTest, UnexpectedActionsAreLoggedAndIgnored)
{
    sensor->Script("SetFrameMode", {{1003, 0}});
    h.Start(op);
    // The error box is waiting for an answer. A foreign action is logged with the name of the step
    // and must neither count as a Yes or No nor move the operation on.
    h.Send(op, ActionType::SYSTEM_TIMER_FIRED);
    EXPECT_EQ(h.LogLinesWith("unhandled").value(0),
              "WarningLog: OP_Connect::do_Substate_05_ShowErrorOccurredDeviceCommunication: unhandled action: "
              "ActionType::SYSTEM_TIMER_FIRED");
    EXPECT_TRUE(h.RequestTexts().isEmpty());
}

} // namespace
