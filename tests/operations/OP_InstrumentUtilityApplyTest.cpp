// The instrument utility's accessories (reading, tab actions, write-back), Apply and the Meas
// Setting tab's actions, against a fake instrument.

#include "operations/OP_InstrumentUtility.h"

#include "common/UiTexts.h"
#include "config/DataFileTestSupport.h"
#include "operations/support/ConnectFakes.h"
#include "operations/support/OperationHarness.h"
#include "support/FileFaults.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using FakeVqx::FakeSensor;
using Strings = std::vector<std::string>;

// Drives the operation by sending it the actions a user would cause, then checks three records:
// the calls that reached the fake sensor, the signals the recorder caught and the requests the
// harness collected. The probe opens the edited settings, the copy that mirrors the instrument,
// and a few inner steps where actions and signals are not enough. A test typically sets up the
// sensor, calls Start() to open the utility and read it, edits, calls Forget() to drop the records
// so far, and acts. Values set on the sensor or the device profile count from the next Start(),
// which is why several tests open the same operation more than once.
struct OP_InstrumentUtilityProbe {
    static App::InstrumentUtilityACCSetting& Edited(OP_InstrumentUtility& op) { return op.accSettingInfo; }
    static App::InstrumentUtilityACCSetting& Device(OP_InstrumentUtility& op) { return op.deviceAccSettingInfo; }
    static App::MeasConditions& EditedMeas(OP_InstrumentUtility& op) { return op.measSettingInfo; }
    static App::MeasureSupportedSettings& Supported(OP_InstrumentUtility& op) { return op.measSupportedSettings; }
    // Runs the accessory write-back by itself, without Apply's questions. It returns false when an
    // instrument call fails, and a second call then continues with what is still unwritten.
    static bool WriteAccessories(OP_InstrumentUtility& op) { return op.SetInstrumentACCSettingInfoToDevice(); }
    static QString ChannelId(OP_InstrumentUtility& op, const QString& id, const QString& serial)
    {
        return op.MakeAccessoryChannelId(id, serial);
    }
    // Feeds the count of changed calibrations straight into the estimate, so a test that edits a
    // slot through Edited() sees the result without going through Apply.
    static double Estimate(OP_InstrumentUtility& op) { return op.EstimateApplySeconds(op.CountChangedAccessoryCalibrations()); }
    // Tells whether the edited accessory settings still differ from the instrument's copy. It
    // turns false after a complete write-back, since that records what was written.
    static bool Changed(OP_InstrumentUtility& op) { return op.IsACCSettingChanged(); }
};

namespace {

using Probe = OP_InstrumentUtilityProbe;
using Op = OP_InstrumentUtility;
using App::Accessory;

// The signal that brings up a message box. Counting it proves that nothing was asked, or that a
// question came exactly once.
const QString AskUser = QStringLiteral("broadcast_WaitingForUserResponse");
const QString EnableUi = QStringLiteral("broadcast_EnableInstrumentUtilitySettingUi");
// Its first argument is true while edits wait to be applied and false again once an Apply has
// finished.
const QString ApplyStatus = QStringLiteral("broadcast_UpdatedApplyStatusEnable");
const QString Unapplied = QStringLiteral("broadcast_UpdatedUnappliedACCCalibrationData");

using FullSensor =
    FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeInstrumentInfoPart, FakeVqx::FakeRemoteModePart,
               FakeVqx::FakeComCommandPart, FakeVqx::FakeAnglePart, FakeVqx::FakeSyncModePart, FakeVqx::FakeSpeedPart,
               FakeVqx::FakeFrameModePart, FakeVqx::FakeDarklessPart, FakeVqx::FakeUserCalChannelPart,
               FakeVqx::FakeBrightnessUnitPart, FakeVqx::FakeNegativeValuePart, FakeVqx::FakeIsoColorPart,
               FakeVqx::FakeObserverPart, FakeVqx::FakeDisplayFormatPart, FakeVqx::FakeRsPowerSupplyPart,
               FakeVqx::FakeNdFilterPart, FakeVqx::FakeCloseupLensPart, FakeVqx::FakeOptionalAccessoryPart,
               FakeVqx::FakeNdChannelIdPart, FakeVqx::FakeCloseupChannelIdPart, FakeVqx::FakeOptionalChannelIdPart,
               FakeVqx::FakeAccessoryDeletePart, FakeVqx::FakeNdCalibrationPart, FakeVqx::FakeCloseupCalibrationPart,
               FakeVqx::FakeDisplayOnRemotePart>;

// Accessories without channel identities; the calibration probes answer.
using ProbedSensor =
    FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeComCommandPart, FakeVqx::FakeNdFilterPart,
               FakeVqx::FakeCloseupLensPart, FakeVqx::FakeOptionalAccessoryPart, FakeVqx::FakeNdWavelengthPart,
               FakeVqx::FakeCloseupWavelengthPart>;

// Accessories without identities and without calibration data.
using BareAccessorySensor = FakeSensor<FakeVqx::FakeConnectionPart, FakeVqx::FakeComCommandPart,
                                       FakeVqx::FakeNdFilterPart, FakeVqx::FakeCloseupLensPart>;

// Starts from the full profile and sets what these tests depend on. The display format and the RS
// power supply both offer 0 and 1, so a test can switch either to 1 and expect exactly one write
// for it.
App::DataProfile AccessoryProfile()
{
    App::DataProfile p = FullProfile();
    p.supportedFeatures.measurementAngleControlling = false;
    p.channelInfo.ndFilter.coefficientRange = {0.5, 2.0, -1.0, true, true};
    p.channelInfo.closeUp.coefficientRange = {0.5, 2.0, -1.0, true, true};
    p.displayNumberFormat = ProfileOptions({0, 1});
    p.rsPowerSupply = ProfileOptions({0, 1});
    return p;
}

// Turns a value and its valid flag into a std::pair, so one EXPECT_EQ checks both and prints both
// on failure. Give the expected literal the type of the value, such as 200.0 for a frequency.
template <typename T>
std::pair<bool, T> P(const App::ValidPair<T>& pair)
{
    return {pair.valid, pair.value};
}

// rfind with start position 0 can match only at the beginning, so this is a prefix test. A short
// prefix also catches longer names: "SetExternalNdFilter" would match
// "SetExternalNdFilterChannelId(...)" too.
Strings CallsWith(const Strings& calls, const std::string& prefix)
{
    Strings found;
    for (const std::string& call : calls)
        if (call.rfind(prefix, 0) == 0)
            found.push_back(call);
    return found;
}

// The calls that change the instrument, without the reads.
Strings Writes(const Strings& calls)
{
    // Picks calls by name and keeps their order, so comparing the result also checks the sequence.
    // A changing command whose name begins with neither Set nor Delete would slip past the tests
    // that expect no writes.
    Strings found;
    for (const std::string& call : calls)
        if (call.rfind("Set", 0) == 0 || call.rfind("Delete", 0) == 0)
            found.push_back(call);
    return found;
}

// Builds a slot as if a calibration had been loaded: one row per nanometre from 380 to 780
// inclusive, which makes 401 rows keyed by wavelength. That is the 401 seen in the expected
// calibration calls. All three columns of a row hold the same level and the same wavelength.
App::AccessorySettingsPayload LoadedSlot(Accessory kind, const QString& id, const QString& serial, double level)
{
    App::AccessorySettingsPayload slot;
    slot.accessory = kind;
    slot.data.id = id;
    slot.data.serialNo = serial;
    for (int nm = 380; nm <= 780; ++nm) {
        App::AccessoryCalibRow row;
        row.levels = {level, level, level};
        row.waves = {double(nm), double(nm), double(nm)};
        slot.data.data[nm] = row;
    }
    return slot;
}

// Connects one kind of fake sensor and opens the operation on it. The Sensor type decides which
// commands the instrument has, so a test picks its capabilities by picking the fixture alias.
template <typename Sensor>
class UtilityFixture : public ::testing::Test {
public:
    UtilityFixture()
    {
        device = h.ConnectDevice("S42", sensor);
        device->dataProfile = AccessoryProfile();
        device->userCalChannels = {{0, QStringLiteral("OFF")}};
        // The condition file's name depends on this device. Replacing it with null later is how a
        // test makes the file write fail.
        h.measConditionsConfig->SetDeviceInfo(device);
        App::MeasConditions& c = h.data->deviceMeasConditions;
        // Marks these conditions as known on the instrument.
        for (App::ValidPair<int>* item : {&c.userCalCh, &c.syncMode, &c.speedMode, &c.intgMode, &c.inNdFilter,
                                          &c.darklessMode, &c.cmf, &c.luminanceUnit})
            item->valid = true;
        c.negativeValue.valid = true;
    }
    // Opens the utility and expects it to settle in the idle state. It may be called again on the
    // same operation to model another opening. A failed ASSERT leaves only this function, so the
    // test body goes on after it.
    void Start()
    {
        h.Start(op);
        ASSERT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    }
    // Clears the records but not the sensor's state or its scripted results. Tests rely on this:
    // they change a sensor value or script a failure first and call Forget() afterwards.
    void Forget()
    {
        recorder.Clear();
        h.ClearActions();
        h.log.Clear();
        sensor->ClearCalls();
    }
    void Send(ActionType type, QVariant payload = {}) { h.Send(op, type, std::move(payload)); }
    OperationHarness::Box Box() const { return OperationHarness::LastBox(recorder); }
    // Takes the settings from the latest broadcast, so it shows what the dialog was told rather
    // than the operation's inner copy.
    App::InstrumentUtilityACCSetting ReadState() const
    {
        return recorder.Last("broadcast_UpdatedACCSettingInfo").template Arg<App::InstrumentUtilityACCSetting>(0);
    }

    // Member order matters. The operation is built from the harness, so h must come before op, and
    // the recorder listens to op, so it is declared last and destroyed first.
    OperationHarness h;
    std::shared_ptr<Sensor> sensor = std::make_shared<Sensor>();
    std::shared_ptr<App::DeviceInfo> device;
    OP_InstrumentUtility op{h.data, h.creator, h.measConditionsConfig};
    SignalRecorder recorder{&op};
};

using AccessoryTest = UtilityFixture<FullSensor>;

// --- reading -----------------------------------------------------------------------------------

TEST_F(AccessoryTest, ReadingFindsTheAccessoryInUseAndSplitsChannelIdsUntrimmed)
{
    sensor->ndChannelIds[1] = "1234567ND10-ABCDE    "; // 7 + 14, the ID keeps its blanks
    // Shorter than the seven characters of the serial number: all of it becomes the serial and the
    // ID stays empty.
    sensor->ndChannelIds[2] = "12345";
    // The sensor has one number for all optional accessories, and the apertures lie three above
    // their own value: 7 reads as aperture 4 here, and aperture 6 is written as 9 in the switching
    // test.
    sensor->optionalAccessory = 7;
    // A default result applies to every call of this name, unlike Script(), which supplies results
    // for the next calls only. No optional accessory can therefore report its identity.
    sensor->SetDefaultResult("GetOptionalAccessoryChannelId", {2001, 0});
    Start();
    App::InstrumentUtilityACCSetting read = ReadState();
    EXPECT_EQ(read.selectedAccessory, Accessory::PupilAperture);
    EXPECT_TRUE(read.pupilApertureValid);
    EXPECT_EQ(static_cast<int>(read.pupilAperture), 4);
    // Slots are fixed by position: 0 is the ND 10 filter, 1 the ND 100 filter, 2 the close-up lens
    // and 3 the illuminance attachment.
    EXPECT_EQ(read.accessories[0].data.serialNo, QStringLiteral("1234567"));
    EXPECT_EQ(read.accessories[0].data.id, QStringLiteral("ND10-ABCDE    "));
    EXPECT_EQ(read.accessories[1].data.serialNo, QStringLiteral("12345"));
    EXPECT_EQ(read.accessories[1].data.id, QString());
    EXPECT_EQ(read.accessories[1].accessory, Accessory::ExternalNd100);
    EXPECT_EQ(read.accessories[3].accessory, Accessory::None); // its identity could not be read
    // One failed read does not stop the reading: the failure is logged thirteen times and the
    // opening still reaches idle.
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("Failed to get optional attachment channel ID!")).size(), 13);
    // Both measurement-condition records follow the instrument.
    EXPECT_EQ(P(h.data->deviceMeasConditions.optionalAttachment), std::make_pair(true, 7));
    EXPECT_EQ(P(h.data->appMeasConditions.measSettings.optionalAttachment), std::make_pair(true, 7));

    const auto supported =
        recorder.Last("broadcast_UpdatedSupportedACCSettings").Arg<App::InstUtilitySupportedACCSettings>(0);
    // The options are keyed, not counted from zero: five entries, and one of them sits under key
    // 5.
    EXPECT_EQ(supported.accessoryOptions.size(), 5u);
    EXPECT_EQ(supported.accessoryOptions.at(5), INSTRUMENT_UTILITY_LBL_SETTING_52);
    EXPECT_EQ(supported.pupilApertureOptions, (std::map<int, QString>{{0, INSTRUMENT_UTILITY_LBL_SETTING_53}}));
    EXPECT_TRUE(supported.ndFilterCalibIdSupported && supported.closeupLensCalibIdSupported
                && supported.ndFilterCalibDeleteSupported && supported.closeupLensCalibDeleteSupported);

    // ND state 2 decides alone: neither the close-up lens nor the attachment is asked.
    sensor->externalNdFilter = 2;
    // Without this the calls of the first opening, which did ask for the attachment, would be
    // counted in the checks for zero below.
    Forget();
    Start();
    EXPECT_EQ(ReadState().selectedAccessory, Accessory::ExternalNd100);
    EXPECT_EQ(sensor->CallCount("GetCloseUpLens"), 0);
    EXPECT_EQ(sensor->CallCount("GetOptionalAccessory"), 0);

    // Nothing in use, and no optional-accessory list: no labels at all.
    sensor->externalNdFilter = 0;
    sensor->optionalAccessory = 0;
    // Start() looks at the profile again, so changing the shared device is enough to take the list
    // away for the next opening.
    device->dataProfile.optionalAccessories = {};
    Forget();
    Start();
    EXPECT_EQ(ReadState().selectedAccessory, Accessory::None);
    const auto none =
        recorder.Last("broadcast_UpdatedSupportedACCSettings").Arg<App::InstUtilitySupportedACCSettings>(0);
    EXPECT_TRUE(none.accessoryOptions.empty());
    EXPECT_TRUE(none.pupilApertureOptions.empty());
}

using ProbedTest = UtilityFixture<ProbedSensor>;
using BareAccessoryTest = UtilityFixture<BareAccessorySensor>;

// This sensor has no channel ID commands, so the reading falls back on asking for calibration
// data. An answer proves that an entry exists, and it is filled with a single blank for ID and
// serial instead of an empty text. The support flags for calibration IDs stay false, because there
// is no identity to write.
TEST_F(ProbedTest, WithoutIdentitiesACalibrationProbeLoadsBlankEntries)
{
    Start();
    const App::InstrumentUtilityACCSetting read = ReadState();
    for (const int slot : {0, 1, 2}) {
        EXPECT_EQ(read.accessories[slot].data.id, QStringLiteral(" "));
        EXPECT_EQ(read.accessories[slot].data.serialNo, QStringLiteral(" "));
        EXPECT_NE(read.accessories[slot].accessory, Accessory::None);
    }
    const auto supported =
        recorder.Last("broadcast_UpdatedSupportedACCSettings").Arg<App::InstUtilitySupportedACCSettings>(0);
    EXPECT_FALSE(supported.ndFilterCalibIdSupported || supported.closeupLensCalibIdSupported);
}

// With neither identities nor calibration commands there is no evidence of an entry, so the slots
// stay None and opening still succeeds. The log line comes twice, once for each of the two ND
// filters. The close-up lens is not part of that count.
TEST_F(BareAccessoryTest, WithoutIdentitiesOrCalibrationDataNothingIsLoaded)
{
    Start();
    const App::InstrumentUtilityACCSetting read = ReadState();
    for (const int slot : {0, 1, 2, 3})
        EXPECT_EQ(read.accessories[slot].accessory, Accessory::None);
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("Failed to get ND filter calibration data!")).size(), 2);
}

// --- write-back --------------------------------------------------------------------------------

TEST_F(AccessoryTest, ChannelIdTextAndWhichIdChangesAreWritten)
{
    // The serial is padded with blanks to seven characters and the ID is cut to thirteen, twenty
    // in all. "XYZ" gains four blanks, and the fifteen letters lose N and O.
    EXPECT_EQ(Probe::ChannelId(op, QStringLiteral("ABCDEFGHIJKLMNO"), QStringLiteral("XYZ")),
              QStringLiteral("XYZ    ABCDEFGHIJKLM"));
    Start();
    Probe::Edited(op).accessories[0].data.serialNo = QStringLiteral("7654321"); // EXT-ND 10
    // Changed in the same way as slot 0, yet it must cause no write: the list expected below holds
    // the ND filter's call alone.
    Probe::Edited(op).accessories[3].data.serialNo = QStringLiteral("7654321"); // illuminance attachment
    Forget();
    ASSERT_TRUE(Probe::WriteAccessories(op));
    // The ID part is thirteen blanks, because slot 0 has a serial but no ID. The 1 before the text
    // is the ND 10 filter.
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetExternalNdFilterChannelId(7,1,'7654321             ')"}));
    Forget();
    ASSERT_TRUE(Probe::WriteAccessories(op));
    EXPECT_TRUE(Writes(sensor->Calls()).empty()); // written once, recorded as written
}

// Changing from a filter to an optional accessory takes two commands, and their order is checked:
// the filter is released with 0 before the aperture is selected. Once both succeed, the
// measurement condition records and the instrument's copy must agree with the new state, or the
// next write-back would send the same commands again.
TEST_F(AccessoryTest, SwitchingFromNd10ToPupilFourReleasesTheFilterThenSelectsTheAperture)
{
    sensor->externalNdFilter = 1;
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY, QVariant::fromValue(Accessory::PupilAperture));
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_PUPIL_APERTURE, QVariant::fromValue(App::PupilAperture(4)));
    Forget();
    ASSERT_TRUE(Probe::WriteAccessories(op));
    // Aperture 4 goes out as optional accessory 7.
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetExternalNdFilter(7,0)", "SetOptionalAccessory(7,7)"}));
    for (const App::MeasConditions* c : {&h.data->deviceMeasConditions, &h.data->appMeasConditions.measSettings}) {
        EXPECT_EQ(P(c->optionalAttachment), std::make_pair(true, 7));
        // Filter and lens become invalid rather than 0 while an optional accessory is in use.
        EXPECT_FALSE(c->externalNdFilter.valid);
        EXPECT_FALSE(c->closeUpLens.valid);
    }
    EXPECT_FALSE(Probe::Changed(op));

    // Another aperture while the pupil aperture stays selected: one selection, no release.
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_PUPIL_APERTURE, QVariant::fromValue(App::PupilAperture(6)));
    Forget();
    ASSERT_TRUE(Probe::WriteAccessories(op));
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetOptionalAccessory(7,9)"}));
}

// A slot is written as its channel ID followed by three calibration calls. The ID counts as done
// as soon as it is written, while the calibration counts as done only when all three calls have
// succeeded.
TEST_F(AccessoryTest, AFailedCalibrationWriteIsResumedWithoutRewritingTheIds)
{
    Start();
    Probe::Edited(op).accessories[0] = LoadedSlot(Accessory::ExternalNd10, QStringLiteral("NEW-ID"),
                                                  QStringLiteral("1234567"), 1.0);
    // The estimate for one changed calibration. The progress test below gets 28.0 for two of them
    // together with a newly selected accessory.
    EXPECT_DOUBLE_EQ(Probe::Estimate(op), 13.0);
    // The first of the three calibration calls succeeds and the second fails. Calls after the
    // scripted results succeed again, so the retry can finish.
    sensor->Script("SetExternalNdFilterLevelCalibration", {{0, 0}, {2001, 0}});
    Forget();
    EXPECT_FALSE(Probe::WriteAccessories(op));
    EXPECT_EQ(CallsWith(sensor->Calls(), "SetExternalNdFilterChannelId").size(), 1u);
    Forget();
    ASSERT_TRUE(Probe::WriteAccessories(op));
    // The retry begins the calibration again at 0, not at the failed call 1, so a half-written
    // calibration is replaced as a whole. No channel ID call appears.
    EXPECT_EQ(Writes(sensor->Calls()),
              (Strings{"SetExternalNdFilterLevelCalibration(7,0,1,401)", "SetExternalNdFilterLevelCalibration(7,1,1,401)",
                       "SetExternalNdFilterLevelCalibration(7,2,1,401)"}));
    EXPECT_FALSE(Probe::Changed(op));
}

// Apply writes in a fixed order: measurement settings, accessories, display format, RS power
// supply. Two scripted failures, one at the start and one at the end of that order, show where
// each retry picks up.
TEST_F(AccessoryTest, ApplyRetryAfterAFailedWriteRewritesTheSettingsAndResumesTheRest)
{
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_FRAME_MODE, QVariant::fromValue(App::FrameMode(1)));
    // Confirming the deletion changes the edited settings only. The instrument's data is deleted
    // during Apply, as the second group of writes below shows.
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_DELETE, QVariant::fromValue(Accessory::ExternalNd100));
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_DATA_FORMAT, QVariant::fromValue(App::DisplayNumberFormat(1)));
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_RS_POWER_SUPPLY, QVariant::fromValue(App::RsPowerSupply::On));
    // Each script holds one failure, so the same call succeeds when it is repeated.
    sensor->Script("SetFrameMode", {{2001, 0}});
    sensor->Script("SetPowerSupplyFromRsTerminal", {{2001, 0}});
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY);
    EXPECT_EQ(Box().message, MESSAGE_MSG_CONFIRM_WRITE_SETTINGS_TO_INSTRUMENT);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_COMM_ERR_RETRY);
    // The first failure stops the Apply at once: deletion, display format and power supply have
    // not been tried.
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetFrameMode(7,1)"}));
    Forget();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(Box().message, MESSAGE_MSG_ERR_COMM_ERR_RETRY);
    // The failed frame mode is sent again, then the rest follows until the power supply fails.
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetFrameMode(7,1)", "DeleteExternalNdFilterCalibrationData(7,2)",
                                                "SetDisplayFormat(7,1)", "SetPowerSupplyFromRsTerminal(7,1)"}));
    Forget();
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // What succeeded in the second attempt is recorded as written, so only the power supply is
    // left.
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetPowerSupplyFromRsTerminal(7,1)"}));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    EXPECT_FALSE(recorder.Last(ApplyStatus).Arg<bool>(0));
    EXPECT_TRUE(recorder.Last(EnableUi).Arg<bool>(0));
    // No volatile memory, changed settings: the instrument's condition file was written.
    EXPECT_TRUE(QFile::exists(h.UserFolder() + QStringLiteral("VQ-7700_FW1.00.0000_inst.json")));
}

// --- ACC Setting tab ---------------------------------------------------------------------------

TEST_F(AccessoryTest, LoadingACalibrationFileFillsOnlyItsAccessory)
{
    const QString good = h.UserFolder() + QStringLiteral("nd100.ncf");
    const QString bad = h.UserFolder() + QStringLiteral("bad.ncf");
    ASSERT_TRUE(WriteFileBytes(good, DataFileTest::Join(DataFileTest::AccessoryFile{}.Lines()).toUtf8()));
    ASSERT_TRUE(WriteFileBytes(bad, QByteArray("#Title\nnot an accessory file\n")));
    Start();
    // A copy, not a reference, because the edited settings change later in the test.
    const App::InstrumentUtilityACCSetting before = Probe::Edited(op);
    // The request code is passed separately from the path, so that an answer meant for another
    // dialog can be imitated. The folder is given separately too, and it is what gets remembered
    // for the next file dialog, even though the file itself lies elsewhere.
    const auto accept = [&](const QString& path, App::FileSelectRequestCode code) {
        Send(ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON,
             QVariant::fromValue(App::FileSelectOutputPayLoad{path, QStringLiteral("/lab/files"), code}));
    };
    struct Case {
        const char* name;
        QString path;
        QString message; // empty: loaded
    };
    for (const Case& c : {Case{"wrong format", bad, MESSAGE_MSG_ERR_FILE_FORMAT_INVALID},
                          Case{"missing file", h.UserFolder() + QStringLiteral("none.ncf"),
                               MESSAGE_MSG_ERR_FAILED_TO_OPEN_FILE}}) {
        SCOPED_TRACE(c.name);
        Forget();
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_LOAD, QVariant::fromValue(Accessory::ExternalNd100));
        accept(c.path, App::FileSelectRequestCode::OpenAccessory2CalibFile);
        const OperationHarness::Box box = Box();
        EXPECT_EQ(box.message, c.message);
        EXPECT_EQ(box.title, MESSAGE_TITLE_APPLICATION_ERROR);
        EXPECT_EQ(box.type, static_cast<int>(App::UserDialogType::Error));
        EXPECT_EQ(box.buttons, static_cast<int>(App::UserDialogResponseConfig::Ok));
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        EXPECT_TRUE(recorder.Last(EnableUi).Arg<bool>(0));
        // A failed load must leave the rows that were there, neither cleared nor partly filled.
        EXPECT_EQ(Probe::Edited(op).accessories[1].data.data.size(), before.accessories[1].data.data.size());
    }

    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_LOAD, QVariant::fromValue(Accessory::ExternalNd100));
    const auto dialog = recorder.Last("broadcast_ShowFileSelectDialog");
    EXPECT_EQ(dialog.Arg<App::FileSelectType>(0), App::FileSelectType::Open);
    EXPECT_EQ(dialog.Arg<QString>(2), QStringLiteral("Load Accessory Calibration"));
    EXPECT_EQ(dialog.Arg<QString>(3), FILE_DIALOG_ND_FILE_FILTER);
    EXPECT_EQ(dialog.Arg<App::FileSelectRequestCode>(4), App::FileSelectRequestCode::OpenAccessory2CalibFile);
    accept(good, App::FileSelectRequestCode::OpenAccessory2CalibFile);
    EXPECT_EQ(h.data->appSetupInfo.lastFileSelectPath, QStringLiteral("/lab/files"));
    // A reference into the operation, so the checks below see the settings as they are after the
    // load.
    const App::InstrumentUtilityACCSetting& edited = Probe::Edited(op);
    EXPECT_EQ(edited.accessories[1].accessory, Accessory::ExternalNd100);
    EXPECT_EQ(edited.accessories[1].data.data.size(), 401u);
    EXPECT_EQ(edited.accessories[1].data.id, QStringLiteral("LENS-01"));
    EXPECT_TRUE(edited.accessories[0].data.data.empty());
    EXPECT_TRUE(edited.accessories[2].data.data.empty());
    const auto row = recorder.Last(Unapplied);
    EXPECT_EQ(row.Arg<Accessory>(0), Accessory::ExternalNd100);
    EXPECT_EQ(row.Arg<QString>(1), QStringLiteral("LENS-01"));
    EXPECT_EQ(row.Arg<QString>(2), QStringLiteral("1234567"));
    // Both flags are true after a load. After a deletion the last one is false, as the deletion
    // test checks.
    EXPECT_TRUE(row.Arg<bool>(3));
    EXPECT_TRUE(row.Arg<bool>(4));
    EXPECT_TRUE(recorder.Last(ApplyStatus).Arg<bool>(0));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);

    // The close-up lens asks with its own filter and code; a cancel and a foreign code change nothing.
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_LOAD, QVariant::fromValue(Accessory::CloseUpLens));
    EXPECT_EQ(recorder.Last("broadcast_ShowFileSelectDialog").Arg<QString>(3), FILE_DIALOG_CLOSE_UP_LENS_FILE_FILTER);
    EXPECT_EQ(recorder.Last("broadcast_ShowFileSelectDialog").Arg<App::FileSelectRequestCode>(4),
              App::FileSelectRequestCode::OpenAccessory3CalibFile);
    Send(ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_LOAD, QVariant::fromValue(Accessory::CloseUpLens));
    // The file is valid, so only the code can be the reason that nothing is loaded.
    accept(good, App::FileSelectRequestCode::OpenUserCalibFile);
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("do_SubState_42_GettingAccessoryCalibFile: unhandled file request code: 4"))
                  .size(),
              1);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    EXPECT_TRUE(Probe::Edited(op).accessories[2].data.data.empty());
    // One dialog for the cancelled request and one for the foreign code: neither outcome opens the
    // dialog again.
    EXPECT_EQ(recorder.Count("broadcast_ShowFileSelectDialog"), 2);

    // An accessory without calibration files opens no dialog.
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_LOAD, QVariant::fromValue(Accessory::Illuminance));
    EXPECT_EQ(recorder.Count("broadcast_ShowFileSelectDialog"), 0);
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("unsupported accessory type: 4")).size(), 1);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

// Deleting has to keep the selection consistent: an accessory whose data is gone cannot stay
// selected, while deleting another accessory's data leaves the selection alone. A refusal changes
// nothing. Both deletions stay pending until Apply.
TEST_F(AccessoryTest, DeletingTheSelectedAccessorysDataSelectsNone)
{
    // Splits into the serial "1111111" and the ID "ND10". After the deletion the serial is still
    // shown and the ID is empty.
    sensor->ndChannelIds[1] = "1111111ND10";
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY, QVariant::fromValue(Accessory::ExternalNd10));
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_DELETE, QVariant::fromValue(Accessory::ExternalNd100));
    EXPECT_EQ(Box().message, MESSAGE_MSG_CONFIRM_ACCESSORY_DELETE);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(Probe::Edited(op).selectedAccessory, Accessory::ExternalNd10); // another accessory's data
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_DELETE, QVariant::fromValue(Accessory::ExternalNd10));
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_NE(Probe::Edited(op).accessories[0].accessory, Accessory::None);
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_DELETE, QVariant::fromValue(Accessory::ExternalNd10));
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    EXPECT_EQ(Probe::Edited(op).selectedAccessory, Accessory::None);
    // The change to None is not announced through this signal, so code that follows the selection
    // must not count on it here.
    EXPECT_EQ(recorder.Count("broadcast_UpdatedSelectedAccessory"), 0);
    const auto row = recorder.Last(Unapplied);
    EXPECT_EQ(row.Arg<Accessory>(0), Accessory::ExternalNd10);
    EXPECT_EQ(row.Arg<QString>(1), QString());
    EXPECT_EQ(row.Arg<QString>(2), QStringLiteral("1111111"));
    EXPECT_TRUE(row.Arg<bool>(3));
    EXPECT_FALSE(row.Arg<bool>(4));
    EXPECT_TRUE(recorder.Last(EnableUi).Arg<bool>(0));

    // The instrument loses the data at Apply, once.
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY);
    // The calls follow the slot order, ND 10 before ND 100, although ND 100 was deleted first. No
    // question is answered in between, so pending deletions alone do not make Apply ask for
    // confirmation.
    EXPECT_EQ(CallsWith(sensor->Calls(), "DeleteExternalNdFilterCalibrationData"),
              (Strings{"DeleteExternalNdFilterCalibrationData(7,1)", "DeleteExternalNdFilterCalibrationData(7,2)"}));
}

// The notice belongs to the illuminance attachment, which is optional accessory 1, and is shown at
// the first visit to the tab. Opening the utility again makes it due again, which the two rounds
// prove. The settings are disabled while it is shown.
TEST_F(AccessoryTest, FocusNoticeComesOncePerOpeningAndOnlyWithTheAttachmentInUse)
{
    sensor->optionalAccessory = 1;
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening);
        Start();
        Forget();
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB);
        EXPECT_EQ(Box().message, MESSAGE_MSG_INFO_SET_FOCUS_INFINITY);
        EXPECT_EQ(Box().type, static_cast<int>(App::UserDialogType::Information));
        EXPECT_FALSE(recorder.Last(EnableUi).Arg<bool>(0));
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB);
        // Still 1, because the records were not cleared after the first press: the second press
        // added nothing.
        EXPECT_EQ(recorder.Count(AskUser), 1);
    }
    sensor->optionalAccessory = 0;
    Start();
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

// --- Apply -------------------------------------------------------------------------------------

TEST_F(AccessoryTest, ApplyWithOnlySetupChangesAsksNothingAndWritesOnlyThem)
{
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_DATA_FORMAT, QVariant::fromValue(App::DisplayNumberFormat(1)));
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY);
    EXPECT_EQ(recorder.Count(AskUser), 0);
    EXPECT_EQ(Writes(sensor->Calls()), (Strings{"SetDisplayFormat(7,1)"}));
    // No request at all: a change of display format neither clears the measurement list nor has
    // the conditions reflected.
    EXPECT_TRUE(h.RequestTexts().isEmpty());
    EXPECT_FALSE(recorder.Last(ApplyStatus).Arg<bool>(0));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

// Some changes make the measured rows incomparable, so Apply must ask before it clears the list.
// The table pairs a change with the question expected for it. After a yes the control leaves the
// operation twice, first to clear the list and then to have the conditions reflected, and
// h.Resume() stands for the return from each.
TEST_F(AccessoryTest, ListEraseConfirmationByChangeAndList)
{
    struct Case {
        const char* name;
        bool listHasRows;
        std::function<void(AccessoryTest&)> edit;
        QString question; // empty: the list is kept
        // True where the change ends with the illuminance attachment in use, so that the focus
        // notice follows the reflection.
        bool focusNotice = false;
    };
    const auto unit = [](AccessoryTest& t) {
        t.Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_LUMINANCE_UNIT, QVariant::fromValue(App::LuminanceUnit(0)));
    };
    const std::vector<Case> cases{
        {"unit, empty list", false, unit, {}},
        {"unit and negative value, rows", true,
         [&](AccessoryTest& t) {
             // Both changes would call for clearing the list, but only one question is shown, and
             // the unit's takes precedence.
             unit(t);
             t.Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_NEGATIVE_VALUE_MODE,
                    QVariant::fromValue(App::NegativeValue(1)));
         },
         MESSAGE_MSG_CONFIRM_LUMINANCE_UNIT_CHANGE},
        {"negative value, rows", true,
         [](AccessoryTest& t) {
             t.Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_NEGATIVE_VALUE_MODE,
                    QVariant::fromValue(App::NegativeValue(1)));
         },
         MESSAGE_MSG_CONFIRM_NEGATIVE_VALUE_CHANGE},
        {"NONE to ILLUMINANCE, rows", true,
         [](AccessoryTest& t) {
             t.Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY, QVariant::fromValue(Accessory::Illuminance));
         },
         MESSAGE_MSG_CONFIRM_ACCESSORY_CHANGE, true},
        {"NONE to CLOSE-UP, rows", true,
         [](AccessoryTest& t) {
             // A change to the close-up lens keeps the rows, unlike one to the illuminance
             // attachment, so no question and no request follow.
             t.Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY, QVariant::fromValue(Accessory::CloseUpLens));
         },
         {}},
    };
    const App::MeasConditions instrument = h.data->deviceMeasConditions;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        h.data->deviceMeasConditions = instrument; // as connected, before the last case's Apply
        // The accessory in use is read from the sensor at Start(), so restoring the condition
        // record alone would leave the accessory of the last case selected.
        sensor->externalNdFilter = sensor->closeUpLens = sensor->optionalAccessory = 0;
        h.data->measurementList.clear();
        // The list only has to be non-empty. The content of the row plays no part.
        if (c.listHasRows)
            h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
        Start();
        c.edit(*this);
        Forget();
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY);
        // Which cases also bring up the write confirmation is not what the table is about, so it
        // is answered when it appears. Forget() above ensures that the box belongs to this Apply.
        if (Box().message == MESSAGE_MSG_CONFIRM_WRITE_SETTINGS_TO_INSTRUMENT)
            Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        // True when the conditions have to be reflected, with or without rows to clear. The
        // shortcut fits this table because its only case with an empty list is a unit change. A
        // new empty-list case that changes something harmless would need its own flag.
        const bool erase = !c.question.isEmpty() || !c.listHasRows;
        if (!c.question.isEmpty()) {
            EXPECT_EQ(Box().message, c.question);
            EXPECT_TRUE(Writes(sensor->Calls()).empty()); // nothing before the answer
            Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
            EXPECT_EQ(h.RequestTexts(), (QStringList{"push 14"}));
            // The device label must wait until the list is cleared.
            EXPECT_EQ(recorder.Count("broadcast_UpdateDeviceLabelInMainWindow"), 0);
            h.Resume(op); // the list has been cleared
        }
        if (!erase) {
            EXPECT_TRUE(h.RequestTexts().isEmpty());
            EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
            continue;
        }
        EXPECT_EQ(h.RequestTexts().last(), QStringLiteral("push 5"));
        // With an empty list the clearing step is left out, and Apply goes straight to the
        // reflection.
        EXPECT_EQ(h.RequestTexts().contains(QStringLiteral("push 14")), c.listHasRows);
        const auto label = recorder.Last("broadcast_UpdateDeviceLabelInMainWindow");
        const auto shown = label.Arg<std::shared_ptr<App::DeviceInfo>>(0);
        EXPECT_EQ(shown->isIlluminanceMode, c.focusNotice);
        // The label has to carry the new unit, not the one from before the Apply.
        EXPECT_EQ(shown->luminanceUnit, h.data->deviceMeasConditions.luminanceUnit.value);
        EXPECT_EQ(op.CurrentSubstate(), Op::S09_07_WaitingForReflectingMeasCondition);
        h.Resume(op); // the conditions are reflected
        if (c.focusNotice) {
            EXPECT_EQ(Box().message, MESSAGE_MSG_INFO_SET_FOCUS_INFINITY);
            Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
        }
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        EXPECT_TRUE(recorder.Last(EnableUi).Arg<bool>(0));
        EXPECT_FALSE(recorder.Last(ApplyStatus).Arg<bool>(0));
    }
    h.data->measurementList.clear();
}

// Two questions stand before the first write: the write confirmation, then the one about the list.
// Refusing either must leave the instrument untouched and return to the settings.
TEST_F(AccessoryTest, NoToAConfirmationWritesNothingAndKeepsTheEdits)
{
    h.data->measurementList.push_back(std::make_shared<App::MeasurementResult>());
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_LUMINANCE_UNIT, QVariant::fromValue(App::LuminanceUnit(0)));
    for (const int refusedAt : {0, 1}) {
        SCOPED_TRACE(refusedAt);
        Forget();
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY);
        // A yes to the first question leads to the second, which is then refused.
        if (refusedAt == 1)
            Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
        Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
        EXPECT_TRUE(Writes(sensor->Calls()).empty());
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
        EXPECT_TRUE(recorder.Last(EnableUi).Arg<bool>(0));
        // The edit survives the first refusal, so the second round can press Apply without making
        // it again.
        EXPECT_EQ(Probe::EditedMeas(op).luminanceUnit.value, 0);
    }
}

// On an instrument with volatile memory the estimate is 0 and neither busy cursor nor progress
// dialog appears, yet the calibrations are written in full. The other kind is checked for its
// estimate only, which is why the loop skips its Apply.
TEST_F(AccessoryTest, ProgressEstimateAndNoneOfItOnAVolatileInstrument)
{
    for (const bool isVolatile : {false, true}) {
        SCOPED_TRACE(isVolatile ? "volatile memory" : "no volatile memory");
        device->volatileMemory = isVolatile;
        Start();
        Probe::Edited(op).accessories[0] = LoadedSlot(Accessory::ExternalNd10, "A", "1", 1.0);
        Probe::Edited(op).accessories[1] = LoadedSlot(Accessory::ExternalNd100, "B", "2", 1.0);
        Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY, QVariant::fromValue(Accessory::ExternalNd10));
        EXPECT_DOUBLE_EQ(Probe::Estimate(op), isVolatile ? 0.0 : 28.0);
        if (!isVolatile)
            continue;
        Forget();
        Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY);
        EXPECT_EQ(recorder.Count("broadcast_SetBusyCursor"), 0);
        EXPECT_EQ(recorder.Count("broadcast_DisplayProgressDialog"), 0);
        // Two accessories with three calibration calls each.
        EXPECT_EQ(CallsWith(sensor->Calls(), "SetExternalNdFilterLevelCalibration").size(), 6u);
        EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    }
}

// The condition file is written after the instrument, so its failure does not undo the settings
// already sent. The user can retry or give up. Giving up still ends the Apply as complete, with
// nothing left to apply.
TEST_F(AccessoryTest, FailedConditionFileWriteAnsweredNoEndsTheApplyNormally)
{
    Start();
    Send(ActionType::USER_INST_UTILITY_DIALOG_SELECTED_FRAME_MODE, QVariant::fromValue(App::FrameMode(1)));
    h.measConditionsConfig->SetDeviceInfo(nullptr); // no file can be named
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_APPLY);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    const OperationHarness::Box box = Box();
    EXPECT_EQ(box.message, MESSAGE_MSG_ERR_SAVE_SYSTEM_FILE_RETRY);
    EXPECT_EQ(box.title, MESSAGE_TITLE_APPLICATION_ERROR);
    EXPECT_EQ(box.buttons, static_cast<int>(App::UserDialogResponseConfig::YesNo));
    EXPECT_EQ(h.LogLinesWith(QStringLiteral("Failed to write Meas setting file")).size(), 1);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES); // still no name: asked again
    // The write confirmation, the first retry question and the one after the failed retry.
    EXPECT_EQ(recorder.Count(AskUser), 3);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_NO);
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
    EXPECT_TRUE(recorder.Last(EnableUi).Arg<bool>(0));
    EXPECT_FALSE(recorder.Last(ApplyStatus).Arg<bool>(0));
    EXPECT_EQ(sensor->frameMode, 1);
}

// At closing, an instrument with volatile memory gets the application's measurement conditions
// again, while the other kind receives no write. Both end with the same two requests. The
// hand-back must be finished before the close signal goes out.
TEST_F(AccessoryTest, ClosingHandsOnlyAVolatileInstrumentBackBeforeTheDialogCloses)
{
    App::MeasConditions& app = h.data->appMeasConditions.measSettings;
    // The frequency travels with the sync mode: mode 1 and 50.0 become SetSyncMode(7,1,50) below.
    app.syncMode = {true, 1};
    app.frequency = {true, 50.0};
    app.intgMode = {true, 1};
    h.data->appMeasConditions.showDataOnInstrument = {true, 1};
    for (const bool isVolatile : {true, false}) {
        SCOPED_TRACE(isVolatile ? "volatile memory" : "no volatile memory");
        device->volatileMemory = isVolatile;
        Start();
        Forget();
        // Links signals with sensor calls, so that Timeline() can later merge both into one order.
        // It has to run before the action whose order is of interest.
        OperationHarness::MarkWithCalls(recorder, *sensor);
        Send(ActionType::USER_DIALOG_PRESSED_CLOSE);
        const QStringList timeline = OperationHarness::Timeline(recorder, *sensor);
        if (!isVolatile) {
            EXPECT_TRUE(Writes(sensor->Calls()).empty());
        } else {
            EXPECT_EQ(Writes(sensor->Calls()),
                      (Strings{"SetRemoteMode(7,2)", "SetSyncMode(7,1,50)", "SetFrameMode(7,1)",
                               "SetMeasuredValueDisplayOnRemoteMode(7,1)"}));
            const auto close = timeline.indexOf(QStringLiteral("signal broadcast_CloseInstrumentUtility"));
            const auto last = timeline.indexOf(QStringLiteral("call SetMeasuredValueDisplayOnRemoteMode(7,1)"));
            // indexOf gives -1 for a missing entry. A missing close signal must fail here. A
            // missing call would pass the comparison below, but the list of writes above already
            // catches it.
            ASSERT_GE(close, 0);
            EXPECT_LT(last, close);
        }
        EXPECT_EQ(h.RequestTexts(), (QStringList{"pop", "action 92"}));
    }
}

// --- Meas Setting tab --------------------------------------------------------------------------

TEST_F(AccessoryTest, ScanResultIsShownAsFoundAndTheSettingTakesTheValueTheScanHeldToTheRange)
{
    Start();
    // The upper limit of 200 is what the 500 Hz used below has to be held to.
    Probe::Supported(op).frequencyRange = {20.0, 200.0, QStringLiteral("Hz")};
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SYNC_SCAN_BUTTON);
    EXPECT_EQ(h.RequestTexts(), (QStringList{"push 15"}));
    EXPECT_FALSE(recorder.Last(EnableUi).Arg<bool>(0));
    // The test plays the part of the scan, which leaves its result in the shared data before
    // control returns. It found 500 and applied 200, so the two values can be told apart.
    h.data->syncScanSucceeded = true;
    h.data->syncScanFrequency = 500.0;
    h.data->syncScanAppliedFrequency = 200.0;
    h.Resume(op);
    EXPECT_EQ(P(Probe::EditedMeas(op).frequency), std::make_pair(true, 200.0));
    EXPECT_DOUBLE_EQ(recorder.Last("broadcast_UpdatedScanResult").Arg<double>(0), 500.0);
    EXPECT_TRUE(recorder.Last(EnableUi).Arg<bool>(0));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);

    // A scan without result shows the settings again.
    h.data->syncScanSucceeded = false;
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_SYNC_SCAN_BUTTON);
    h.Resume(op);
    // The full sequence: settings disabled, settings shown, settings enabled. No scan result is
    // broadcast.
    EXPECT_EQ(recorder.Names(), (QStringList{EnableUi, "broadcast_UpdatedMeasSettingInfo", EnableUi}));
    EXPECT_EQ(Probe::EditedMeas(op).frequency.value, 200.0);

    App::MeasConditions& app = h.data->appMeasConditions.measSettings;
    app.syncMode = {true, 1};
    // Outside the supported range on purpose. No scan is involved this time, so reading from the
    // application must itself bring 500 down to 200.
    app.frequency = {true, 500.0};
    app.speedMode = {true, 3};
    app.integrationTimeUsec = {true, 40000};
    app.luminanceUnit = {true, 0};
    App::CalcSettings& calc = h.data->appSetupInfo.calcSettings;
    calc.cmfList = {App::CmfEntry{}, App::CmfEntry{}};
    calc.cmfList[1].standard = App::CmfStandard::Cie1964_10;
    calc.selectedCmfIndex = 1;
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_READ_BUTTON);
    EXPECT_EQ(Box().message, MESSAGE_MSG_READ_MEAS_COND_FROM_APPLICATION);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // A reference, so the checks after the second read below see the settings as they are then.
    const App::MeasConditions& e = Probe::EditedMeas(op);
    EXPECT_EQ(P(e.frequency), std::make_pair(true, 200.0));
    EXPECT_EQ(e.speedMode.value, 3);
    EXPECT_EQ(P(e.integrationTimeUsec), std::make_pair(true, 40000));
    EXPECT_EQ(e.cmf.value, 1);
    EXPECT_EQ(e.luminanceUnit.value, 1); // never taken from the application
    // Reading from the application only changes the edited settings. Nothing has been sent, so
    // Apply becomes available.
    EXPECT_TRUE(recorder.Last(ApplyStatus).Arg<bool>(0));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);

    // EXT SYNC leaves the frequency blank; a user CMF is not offered and stays as edited.
    app.syncMode = {true, 2};
    calc.cmfList[1].standard = App::CmfStandard::User;
    Forget();
    Send(ActionType::USER_INST_UTILITY_DIALOG_PRESSED_READ_BUTTON);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_YES);
    // The box comes after the other settings have been taken over: the sync mode is already 2.
    // Only the CMF keeps its earlier value of 1.
    EXPECT_EQ(Box().message, MESSAGE_MSG_CANNOT_SET_UNSUPPORTED_CMF);
    EXPECT_EQ(Box().type, static_cast<int>(App::UserDialogType::Information));
    EXPECT_FALSE(e.frequency.valid);
    EXPECT_EQ(e.syncMode.value, 2);
    EXPECT_EQ(e.cmf.value, 1);
    Send(ActionType::USER_MESSAGE_DIALOG_PRESSED_OK);
    // After the box is closed the settings are shown with the kept CMF, so the dialog matches what
    // Apply would send.
    EXPECT_EQ(recorder.Last("broadcast_UpdatedMeasSettingInfo").Arg<App::MeasConditions>(0).cmf.value, 1);
    EXPECT_TRUE(recorder.Last(EnableUi).Arg<bool>(0));
    EXPECT_EQ(op.CurrentSubstate(), Op::S08_IdleState);
}

} // namespace
