/*
 * Runs the DeviceCommUtil setting and calibration operations against fake sensors and checks the
 * result code, the values handed back and the plug-in calls recorded along the way. A test
 * assembles a sensor from the parts it needs, wraps it into a Device with Connected or
 * WithChannels, puts readings or scripted results on the fake and then calls the operation. A
 * setting can be taken away in two ways, by leaving its part out of the sensor or by clearing a
 * support flag in the data profile. Since the Device shares the sensor, the test can inspect the
 * fake afterwards.
 */
#include "device/DeviceCommCalibration.h"
#include "device/DeviceCommSettings.h"

#include "support/FakeSettingParts.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace FakeVqx;
using DeviceCommUtil::Device;

namespace {

constexpr VQX::RetCode Ok{0, 0};
// The operations are expected to hand this code back unchanged, which tells a failure in the
// plug-in from NotOffered, where the operation itself declines.
constexpr VQX::RetCode Refused{1003, 0};

using MeasSensor = FakeSensor<FakeSpeedPart, FakeSyncModePart, FakeFrameModePart, FakeAnglePart, FakeIsoColorPart,
                              FakeObserverPart, FakeUserCalChannelPart, FakeDarklessPart, FakeBrightnessUnitPart,
                              FakeNegativeValuePart, FakeBacklightPart, FakeComCommandPart>;

// Colour function and observer start as supported, and tests that need them off clear the flags on
// the returned Device. The flag for angle control is left alone, and
// SetOperationsSendNothingWithoutWhatTheyNeed relies on that.
template <typename Sensor>
Device Connected(const std::shared_ptr<Sensor>& sensor)
{
    auto device = std::make_shared<App::DeviceInfo>();
    device->sensor = sensor;
    // The number is arbitrary but fixed: it is the first argument in every expected call string,
    // so changing it here breaks all of them.
    device->deviceHandle = std::make_shared<int>(7);
    device->dataProfile.cmf.supported = true;
    device->dataProfile.observer.supported = true;
    return device;
}

std::vector<std::string> Calls(const FakeSensorCore& sensor)
{
    return sensor.Calls();
}

// Speed: integration time in µs on the program's side, seconds for speed modes 2 and 4.
struct SpeedCase {
    int mode;
    int usec;
    // The one call expected, with the time already converted to the unit that the mode uses.
    std::string sent;
};

// Modes 2 and 4 divide by 1000000 and drop the remainder: 1500000 becomes 1, 2500000 becomes 2 and
// 999999 becomes 0. Modes 1 and 3 pass the microseconds through unchanged.
TEST(DeviceSettingOps, SetMeasSpeedConvertsMicrosecondsToWholeSecondsInModesTwoAndFour)
{
    const SpeedCase cases[] = {
        {4, 1500000, "SetMeasurementSpeed(7,4,1,3)"},
        {1, 1500000, "SetMeasurementSpeed(7,1,1500000,3)"},
        {2, 2500000, "SetMeasurementSpeed(7,2,2,3)"},
        {2, 999999, "SetMeasurementSpeed(7,2,0,3)"},
        {3, 250, "SetMeasurementSpeed(7,3,250,3)"},
    };
    for (const SpeedCase& c : cases) {
        // A new sensor for each case keeps the recorded list down to the one call of that case.
        auto sensor = std::make_shared<MeasSensor>();
        EXPECT_EQ(DeviceCommUtil::SetMeasSpeedSettings({true, c.mode}, c.usec, 3, Connected(sensor)), Ok);
        EXPECT_EQ(Calls(*sensor), std::vector<std::string>{c.sent}) << c.mode << " " << c.usec;
    }
    auto sensor = std::make_shared<MeasSensor>();
    // Mode 2 is usable in itself, so the cleared valid flag alone causes the refusal, before
    // anything reaches the sensor.
    EXPECT_EQ(DeviceCommUtil::SetMeasSpeedSettings({false, 2}, 1, 0, Connected(sensor)), DeviceCommUtil::NotOffered);
    EXPECT_TRUE(Calls(*sensor).empty());
}

// The reverse of the conversion above. The scale follows the mode that the sensor reports: value 3
// becomes 3000000 in mode 2 but stays 3 in mode 0. After a refused call the outputs are still
// overwritten, with -1, so a caller has to look at the result code before using them.
TEST(DeviceSettingOps, GetMeasSpeedGivesMicrosecondsWhateverTheCallGave)
{
    const struct {
        int mode;
        int value;
        VQX::RetCode result;
        int expectedMode;
        int expectedUsec;
        int expectedThird;
    } cases[] = {
        {2, 3, Ok, 2, 3000000, 1},
        {4, 2, Ok, 4, 2000000, 1},
        {0, 3, Ok, 0, 3, 1},
        {3, 12345, Ok, 3, 12345, 1},
        {2, 3, Refused, -1, -1, -1},  // nothing written by the plug-in: the -1 temporaries
    };
    for (const auto& c : cases) {
        auto sensor = std::make_shared<MeasSensor>();
        sensor->speedMode = c.mode;
        sensor->speedValue = c.value;
        sensor->speedOption = 1;
        sensor->Script("GetMeasurementSpeed", {c.result});
        // No case expects 99, so an output that is never written shows up as a mismatch.
        int mode = 99;
        int usec = 99;
        int third = 99;
        EXPECT_EQ(DeviceCommUtil::GetMeasSpeedSettings(mode, usec, third, Connected(sensor)), c.result);
        EXPECT_EQ(mode, c.expectedMode);
        EXPECT_EQ(usec, c.expectedUsec) << c.mode << " " << c.value;
        EXPECT_EQ(third, c.expectedThird);
    }
}

// The code works as two binary digits, the upper one for the iso colour function and the lower one
// for the observer: 3 gives 1 and 1, 2 gives 1 and 0, 1 gives 0 and 1. Codes 4 and -1 are turned
// down before any call. When only one half is listed as supported, that half is sent alone and the
// result is still Ok; with neither listed it is NotOffered.
TEST(DeviceSettingOps, SetCmfSplitsTheCodeIntoIsoColourFunctionAndObserver)
{
    const struct {
        App::OptionalSetting cmf;
        bool cmfListed;
        bool observerListed;
        VQX::RetCode isoResult;
        VQX::RetCode expected;
        // The order matters: the iso colour function goes first, and when it is refused the
        // observer is not sent. An empty list means that the sensor was not called.
        std::vector<std::string> calls;
    } cases[] = {
        {{true, 3}, true, true, Ok, Ok, {"SetIsoColorFunction(7,1)", "SetObserverMode(7,1)"}},
        {{true, 2}, true, true, Ok, Ok, {"SetIsoColorFunction(7,1)", "SetObserverMode(7,0)"}},
        {{true, 1}, true, true, Ok, Ok, {"SetIsoColorFunction(7,0)", "SetObserverMode(7,1)"}},
        {{true, 4}, true, true, Ok, DeviceCommUtil::NotOffered, {}},
        {{true, -1}, true, true, Ok, DeviceCommUtil::NotOffered, {}},
        {{false, 1}, true, true, Ok, DeviceCommUtil::NotOffered, {}},
        {{true, 3}, false, true, Ok, Ok, {"SetObserverMode(7,1)"}},
        {{true, 3}, true, false, Ok, Ok, {"SetIsoColorFunction(7,1)"}},
        {{true, 3}, false, false, Ok, DeviceCommUtil::NotOffered, {}},
        {{true, 3}, true, true, Refused, Refused, {"SetIsoColorFunction(7,1)"}},
    };
    for (const auto& c : cases) {
        auto sensor = std::make_shared<MeasSensor>();
        sensor->Script("SetIsoColorFunction", {c.isoResult});
        Device device = Connected(sensor);
        device->dataProfile.cmf.supported = c.cmfListed;
        device->dataProfile.observer.supported = c.observerListed;
        EXPECT_EQ(DeviceCommUtil::SetCmfSettings(c.cmf, device), c.expected) << c.cmf.value;
        EXPECT_EQ(Calls(*sensor), c.calls) << c.cmf.value;
    }
}

// Composes the code as twice the iso colour function plus the observer, so 1 and 0 give 2. A
// reading outside 0 and 1, such as observer 5 or iso 2, gives NotOffered. The two halves are not
// equal: a missing iso counts as 0, while a missing observer ends the read. On failure the
// caller's value stays as it was, unlike the speed read, which writes -1.
TEST(DeviceSettingOps, GetCmfComposesIsoColourFunctionAndObserver)
{
    const struct {
        int iso;
        int observer;
        bool cmfListed;
        bool observerListed;
        VQX::RetCode isoResult;
        VQX::RetCode expected;
        int expectedCmf;  // 42: untouched
    } cases[] = {
        {1, 0, true, true, Ok, Ok, 2},
        {1, 1, true, true, Ok, Ok, 3},
        {0, 1, true, true, Ok, Ok, 1},
        {1, 5, true, true, Ok, DeviceCommUtil::NotOffered, 42},
        {2, 0, true, true, Ok, DeviceCommUtil::NotOffered, 42},
        {1, 1, false, true, Ok, Ok, 1},  // iso not read: taken as 0
        {1, 1, true, false, Ok, DeviceCommUtil::NotOffered, 42},
        {1, 1, true, true, Refused, Refused, 42},
    };
    for (const auto& c : cases) {
        auto sensor = std::make_shared<MeasSensor>();
        sensor->isoColorFunction = c.iso;
        sensor->observer = c.observer;
        sensor->Script("GetIsoColorFunction", {c.isoResult});
        Device device = Connected(sensor);
        device->dataProfile.cmf.supported = c.cmfListed;
        device->dataProfile.observer.supported = c.observerListed;
        int cmf = 42;
        EXPECT_EQ(DeviceCommUtil::GetCmfSettings(cmf, device), c.expected) << c.iso << c.observer;
        EXPECT_EQ(cmf, c.expectedCmf) << c.iso << c.observer;
    }
    // A model without the iso-colour interface: iso 0.
    auto sensor = std::make_shared<FakeSensor<FakeObserverPart, FakeComCommandPart>>();
    sensor->observer = 1;
    int cmf = 42;
    EXPECT_EQ(DeviceCommUtil::GetCmfSettings(cmf, Connected(sensor)), Ok);
    EXPECT_EQ(cmf, 1);
}

// Requests every item that has its own reading. The flags of frequency, integrationTimeUsec and
// inNdFilter stay unset, because those values arrive together with the sync mode and the speed
// mode and do not depend on their own flags.
App::MeasConditions AllValid()
{
    App::MeasConditions conditions;
    for (App::ValidPair<int>* pair : {&conditions.syncMode, &conditions.intgMode, &conditions.angle, &conditions.cmf,
                                      &conditions.userCalCh, &conditions.speedMode, &conditions.darklessMode,
                                      &conditions.luminanceUnit})
        pair->valid = true;
    conditions.negativeValue.valid = true;
    return conditions;
}

// Some readings reach the record in another form: iso 1 and observer 1 become colour code 3, and
// speed value 5 in mode 2 becomes 5000000 microseconds.
void FillReadings(MeasSensor& sensor)
{
    sensor.syncMode = 1;
    sensor.syncFrequency = 59.94;
    sensor.frameMode = 1;
    sensor.angle = 2;
    sensor.isoColorFunction = 1;
    sensor.observer = 1;
    sensor.userCalChannel = 4;
    sensor.speedMode = 2;
    sensor.speedValue = 5;
    sensor.speedOption = 1;
    sensor.darklessMode = 2;
    sensor.brightnessUnit = 0;
    sensor.negativeValueMode = 1;
}

class MeasConditionsTest : public ::testing::Test {
protected:
    // The fixture is rebuilt for each test, so the capture is in place before the test body calls
    // an operation.
    LogCapture log;

    // Keeps the lines that contain the error prefix, so other log output does not disturb the
    // comparisons.
    QStringList ErrorLines() const
    {
        return log.Texts().filter(QStringLiteral("ErrorLog: "));
    }
};

// With all interfaces present and all items requested, each reading must land in its own field.
// The paired values come along too: the frequency with the sync mode, the integration time and
// inNdFilter with the speed mode.
TEST_F(MeasConditionsTest, ReadsEveryValidItemIntoTheRecord)
{
    auto sensor = std::make_shared<MeasSensor>();
    FillReadings(*sensor);
    App::MeasConditions conditions = AllValid();
    EXPECT_EQ(DeviceCommUtil::GetMeasConditionsFromDevice(conditions, Connected(sensor)), Ok);
    EXPECT_EQ(conditions.syncMode.value, 1);
    EXPECT_EQ(conditions.frequency.value, 59.94);
    EXPECT_FALSE(conditions.frequency.valid);  // flags never change
    EXPECT_EQ(conditions.intgMode.value, 1);
    EXPECT_EQ(conditions.angle.value, 2);
    EXPECT_EQ(conditions.cmf.value, 3);
    EXPECT_EQ(conditions.userCalCh.value, 4);
    EXPECT_EQ(conditions.speedMode.value, 2);
    EXPECT_EQ(conditions.integrationTimeUsec.value, 5000000);
    EXPECT_EQ(conditions.inNdFilter.value, 1);
    EXPECT_EQ(conditions.darklessMode.value, 2);
    EXPECT_EQ(conditions.luminanceUnit.value, 0);
    EXPECT_TRUE(conditions.negativeValue.value);
    EXPECT_TRUE(ErrorLines().isEmpty());
}

// The 120.0 that the sensor holds is not passed on. Only sync mode 1 is shown to keep the
// frequency, as with 59.94 in the test above; for mode 2 the field receives the largest double,
// which readers of the record must not take for a real frequency.
TEST_F(MeasConditionsTest, ASyncModeOtherThanInternalStoresTheLargestDouble)
{
    auto sensor = std::make_shared<MeasSensor>();
    sensor->syncMode = 2;
    sensor->syncFrequency = 120.0;
    App::MeasConditions conditions;
    conditions.syncMode.valid = true;
    EXPECT_EQ(DeviceCommUtil::GetMeasConditionsFromDevice(conditions, {0}, Connected(sensor)), Ok);
    EXPECT_EQ(conditions.syncMode.value, 2);
    EXPECT_EQ(conditions.frequency.value, std::numeric_limits<double>::max());
}

TEST_F(MeasConditionsTest, SkipsItemsWithoutTheInterfaceOrTheirValidFlagSilently)
{
    auto sensor = std::make_shared<FakeSensor<FakeFrameModePart, FakeNegativeValuePart, FakeComCommandPart>>();
    sensor->frameMode = 1;
    sensor->negativeValueMode = 1;
    App::MeasConditions conditions = AllValid();
    // The sensor does have the frame mode part behind this item, so the cleared flag is the only
    // thing that prevents the read. The other skipped items are requested but have no interface.
    // That leaves the negative value mode as the single call.
    conditions.intgMode.valid = false;
    EXPECT_EQ(DeviceCommUtil::GetMeasConditionsFromDevice(conditions, Connected(sensor)), Ok);
    EXPECT_EQ(Calls(*sensor), std::vector<std::string>{"GetNegativeValueMode(7)"});
    EXPECT_EQ(conditions.syncMode.value, 0);
    EXPECT_TRUE(conditions.negativeValue.value);
    EXPECT_TRUE(ErrorLines().isEmpty());

    // With no item requested nothing can be read, and the result is NotOffered. In the call
    // before, one item that could be read was enough for Ok, even though the others were skipped.
    App::MeasConditions none;
    EXPECT_EQ(DeviceCommUtil::GetMeasConditionsFromDevice(none, Connected(sensor)), DeviceCommUtil::NotOffered);
}

// Items are read in a fixed order, with sync mode and frame mode before the angle, and the colour
// function and negative value mode after it. A failure ends the sequence, so the record is then
// filled in part: earlier fields hold new values and later ones keep their old ones.
TEST_F(MeasConditionsTest, StopsAtTheFirstFailureWithOneErrorLine)
{
    auto sensor = std::make_shared<MeasSensor>();
    FillReadings(*sensor);
    sensor->Script("GetMeasurementAngle", {Refused});
    App::MeasConditions conditions = AllValid();
    EXPECT_EQ(DeviceCommUtil::GetMeasConditionsFromDevice(conditions, Connected(sensor)), Refused);
    EXPECT_EQ(conditions.syncMode.value, 1);
    EXPECT_EQ(conditions.intgMode.value, 1);
    // The failed item is not stored either. The field keeps its initial 0 and gets neither the
    // sensor's 2 nor a -1.
    EXPECT_EQ(conditions.angle.value, 0);
    EXPECT_EQ(sensor->CallCount("GetIsoColorFunction"), 0);
    EXPECT_EQ(sensor->CallCount("GetNegativeValueMode"), 0);
    EXPECT_EQ(ErrorLines(), QStringList{QStringLiteral(
        "ErrorLog: DeviceCommUtil::GetMeasConditionsFromDevice: Failed to get measurement angle settings!")});
}

// Each refusal has its own cause: the angle lacks the feature flag in the profile, the backlight
// needs both of its settings valid, and frame mode and sync need their valid flag. All of them
// share one sensor, so a single check at the end covers every attempt.
TEST(DeviceSettingOps, SetOperationsSendNothingWithoutWhatTheyNeed)
{
    auto sensor = std::make_shared<MeasSensor>();
    Device device = Connected(sensor);
    EXPECT_EQ(DeviceCommUtil::SetMeasAngleSettings({true, 1}, device), DeviceCommUtil::NotOffered);
    EXPECT_EQ(DeviceCommUtil::SetBacklightMode({true, 1}, {false, 0}, device), DeviceCommUtil::NotOffered);
    EXPECT_EQ(DeviceCommUtil::SetBacklightMode({false, 1}, {true, 0}, device), DeviceCommUtil::NotOffered);
    EXPECT_EQ(DeviceCommUtil::SetFrameModeSettings({false, 1}, device), DeviceCommUtil::NotOffered);
    EXPECT_EQ(DeviceCommUtil::SetSyncSettings({false, 1}, 60.0, device), DeviceCommUtil::NotOffered);
    EXPECT_TRUE(Calls(*sensor).empty());

    // Turning on the feature is the only change between the refused angle call and the accepted
    // one with the same arguments.
    device->dataProfile.supportedFeatures.measurementAngleControlling = true;
    EXPECT_EQ(DeviceCommUtil::SetMeasAngleSettings({true, 1}, device), Ok);
    EXPECT_EQ(DeviceCommUtil::SetBacklightMode({true, 1}, {true, 0}, device), Ok);
    // The bool travels to the plug-in as a number, so true appears as 1 in the recorded call.
    EXPECT_EQ(DeviceCommUtil::SetNegativeValueModeSettings(App::ValidPair<bool>{true, true}, device), Ok);
    EXPECT_EQ(Calls(*sensor), (std::vector<std::string>{"SetMeasurementAngle(7,1)", "SetBacklightMode(7,1,0)",
                                                         "SetNegativeValueMode(7,1)"}));
}

// The caller's 5 is lost although the read failed, and the sensor's 1 does not come through. A
// caller that wants to keep its old value has to pass a separate variable or test the result
// first.
TEST(DeviceSettingOps, AFailedIntReadLeavesTheMinusOneTemporary)
{
    auto sensor = std::make_shared<MeasSensor>();
    sensor->frameMode = 1;
    sensor->Script("GetFrameMode", {Refused});
    int mode = 5;
    EXPECT_EQ(DeviceCommUtil::GetFrameModeSettings(mode, Connected(sensor)), Refused);
    EXPECT_EQ(mode, -1);
}

// Calibration and accessory operations.
using CalibSensor = FakeSensor<FakeUserCalChannelPart, FakeUserCalibrationPart, FakeComCommandPart>;
using SpectralCalibSensor =
    FakeSensor<FakeUserCalChannelPart, FakeUserCalibrationPart, FakeSpectralDataPart, FakeComCommandPart>;

// Extends Connected with the channel range and the level minimum that the user calibration
// operations take from the profile. The highest channel is part of the range.
template <typename Sensor>
Device WithChannels(const std::shared_ptr<Sensor>& sensor, int lowest, int highest)
{
    Device device = Connected(sensor);
    device->dataProfile.channelInfo.userCalibrationChannel.channelMin = lowest;
    device->dataProfile.channelInfo.userCalibrationChannel.channelMax = highest;
    // The lowest ratio of target to measured spectrum at which a row is sent as it stands: 0.9
    // passes and 0.5 does not.
    device->dataProfile.channelInfo.userCalibrationChannel.level.min = 0.8;
    return device;
}

// Reduces the list to its channel numbers in list order, so a comparison checks content and order
// together.
std::vector<int> Numbers(const std::vector<App::UserCalChInfo>& channels)
{
    std::vector<int> numbers;
    for (const App::UserCalChInfo& channel : channels)
        numbers.push_back(channel.channelNo);
    return numbers;
}

// Channel 0 is the OFF entry and is added without asking the plug-in, so the first query is for
// channel 1. Code 1005 means an empty channel, which is left out without ending the scan; another
// failure ends it and is returned.
TEST(DeviceCalibrationOps, ChannelListStartsWithOffAndLeavesOutEmptyChannels)
{
    auto sensor = std::make_shared<CalibSensor>();
    // The old entry has to disappear, since the operation replaces the list and does not append to
    // it.
    std::vector<App::UserCalChInfo> channels{{9, "stale"}};
    EXPECT_EQ(DeviceCommUtil::GetUserCalibChannelInfo(channels, WithChannels(sensor, 0, 10)), Ok);
    EXPECT_EQ(Numbers(channels), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(channels[0].id, QStringLiteral("OFF"));
    EXPECT_EQ(channels[3].id, QStringLiteral("CH3"));
    EXPECT_EQ(sensor->Calls().front(), "GetUserCalibChannelId(7,1)");

    auto empty = std::make_shared<CalibSensor>();
    // The default result answers each query the same way, so only the OFF entry is left and the
    // result is still Ok.
    empty->SetDefaultResult("GetUserCalibChannelId", {1005, 0});  // every channel empty
    EXPECT_EQ(DeviceCommUtil::GetUserCalibChannelInfo(channels, WithChannels(empty, 0, 3)), Ok);
    EXPECT_EQ(Numbers(channels), std::vector<int>{0});

    auto failing = std::make_shared<CalibSensor>();
    // The results are used up in order: channel 1 is listed, channel 2 is empty and skipped,
    // channel 3 is refused. The list keeps what was found so far, 0 and 1, and channels 4 to 10
    // are not asked.
    failing->Script("GetUserCalibChannelId", {Ok, {1005, 0}, Refused});
    EXPECT_EQ(DeviceCommUtil::GetUserCalibChannelInfo(channels, WithChannels(failing, 0, 10)), Refused);
    EXPECT_EQ(Numbers(channels), (std::vector<int>{0, 1}));
    EXPECT_EQ(failing->CallCount("GetUserCalibChannelId"), 3);

    // A range whose ends are equal offers no channels to choose from. The list is still reset to
    // the OFF entry, replacing the 0 and 1 left by the step before, and the plug-in is not called.
    auto single = std::make_shared<CalibSensor>();
    EXPECT_EQ(DeviceCommUtil::GetUserCalibChannelInfo(channels, WithChannels(single, 5, 5)), DeviceCommUtil::NotOffered);
    EXPECT_EQ(Numbers(channels), std::vector<int>{0});
    EXPECT_TRUE(single->Calls().empty());

    auto bare = std::make_shared<FakeSensor<FakeComCommandPart>>();
    EXPECT_EQ(DeviceCommUtil::GetUserCalibChannelInfo(channels, WithChannels(bare, 0, 10)), DeviceCommUtil::NotOffered);
    EXPECT_EQ(Numbers(channels), std::vector<int>{0});
}

// Each value gives away its index and its source: with start 1000, element 10 is 1010. A column or
// row that was mixed up would show at once.
std::vector<double> Ramp(std::size_t count, double start)
{
    std::vector<double> values(count);
    for (std::size_t i = 0; i < count; ++i)
        values[i] = start + static_cast<double>(i);
    return values;
}

// Without the spectral interface the level stands in as target over a measured value of 1.0, so
// target divided by measured gives the level again: 1010 over 1.0 for row 10. The 401 rows end at
// 780, which fits one row per nanometre from 380.
TEST(DeviceCalibrationOps, UserCalibrationDataWithoutSpectraTakesTheLevelAsTarget)
{
    auto sensor = std::make_shared<CalibSensor>();
    sensor->levelCalibration = Ramp(401, 1000.0);
    sensor->wavelengthCalibration = Ramp(401, 0.0);
    App::UserCalData data;
    EXPECT_EQ(DeviceCommUtil::GetUserCalibrationData(3, data, Connected(sensor)), Ok);
    // This has to be an ASSERT, because the lines below index into the rows and must not run on a
    // shorter list.
    ASSERT_EQ(data.rows.size(), 401u);
    EXPECT_TRUE(data.hasCoefficients);
    EXPECT_EQ(data.id, QStringLiteral("CH3"));
    EXPECT_EQ(data.rows[400].waveLength, 780.0);
    EXPECT_EQ(data.rows[10].targetSpectrum, 1010.0);
    EXPECT_EQ(data.rows[10].measuredSpectrum, 1.0);
    EXPECT_EQ(data.rows[10].level, 1010.0);
    EXPECT_EQ(data.rows[10].wave, 10.0);
}

// The ramps start at 2000 and 3000, so swapping the measured and target vectors anywhere on the
// way would change row 5.
TEST(DeviceCalibrationOps, UserCalibrationDataTakesTheSpectraInThePluginOrder)
{
    auto sensor = std::make_shared<SpectralCalibSensor>();
    sensor->levelCalibration = Ramp(401, 1000.0);
    sensor->wavelengthCalibration = Ramp(401, 0.0);
    sensor->measuredSpectrum = Ramp(401, 2000.0);
    sensor->targetSpectrum = Ramp(401, 3000.0);
    App::UserCalData data;
    EXPECT_EQ(DeviceCommUtil::GetUserCalibrationData(3, data, Connected(sensor)), Ok);
    ASSERT_EQ(data.rows.size(), 401u);
    EXPECT_EQ(data.rows[5].measuredSpectrum, 2005.0);
    EXPECT_EQ(data.rows[5].targetSpectrum, 3005.0);
}

// The shortest vector sets the number of rows, whichever of the four it is. The call still returns
// Ok, so hasCoefficients is what tells a caller that the set is incomplete.
TEST(DeviceCalibrationOps, AShortPluginVectorGivesOnlyThePresentRowsAndAnInvalidDataSet)
{
    using Vector = std::vector<double> SpectralCalibSensor::*;
    const std::pair<const char*, Vector> vectors[] = {
        {"level", &SpectralCalibSensor::levelCalibration},
        {"wavelength", &SpectralCalibSensor::wavelengthCalibration},
        {"measured", &SpectralCalibSensor::measuredSpectrum},
        {"target", &SpectralCalibSensor::targetSpectrum},
    };
    for (const auto& [shortOne, shortVector] : vectors) {
        auto sensor = std::make_shared<SpectralCalibSensor>();
        // All four vectors get full length first and one is then cut to 12. In the opposite order
        // this loop would overwrite the short one.
        for (const auto& [name, vector] : vectors)
            (*sensor).*vector = Ramp(401, 1.0);
        (*sensor).*shortVector = Ramp(12, 1.0);
        App::UserCalData data;
        EXPECT_EQ(DeviceCommUtil::GetUserCalibrationData(3, data, Connected(sensor)), Ok) << shortOne;
        EXPECT_EQ(data.rows.size(), 12u) << shortOne;
        EXPECT_FALSE(data.hasCoefficients) << shortOne;
    }
}

// The level 0.7 and wave 0.1 are the same in every case. The level differs from all the targets
// used, so a fallback to it can be recognised in what was sent.
App::UserCalData OneRow(double target, double measured)
{
    App::UserCalData data;
    data.id = QStringLiteral("mine");
    data.rows.push_back({380.0, target, measured, 0.7, 0.1});
    return data;
}

TEST(DeviceCalibrationOps, SetUserCalibrationDataFallsBackToTheLevelForUnusableRows)
{
    const struct {
        double target;
        double measured;
        double sentMeasured;
        double sentTarget;
    } cases[] = {
        {0.5, 1.0, 1.0, 0.7},   // ratio below the level minimum 0.8
        {0.9, 1.0, 1.0, 0.9},
        {0.9, 0.0, 1.0, 0.7},   // measured 0
        {-0.1, 1.0, 1.0, 0.7},  // negative target
        {1.8, 2.0, 2.0, 1.8},
    };
    for (const auto& c : cases) {
        auto sensor = std::make_shared<SpectralCalibSensor>();
        EXPECT_EQ(DeviceCommUtil::SetUserCalibrationData(3, OneRow(c.target, c.measured), WithChannels(sensor, 0, 10)),
                  Ok);
        EXPECT_EQ(sensor->measuredSpectrum, std::vector<double>{c.sentMeasured});
        EXPECT_EQ(sensor->targetSpectrum, std::vector<double>{c.sentTarget}) << c.target << " " << c.measured;
        // The channel is deleted first, then named, then filled. A deletion placed later would
        // remove what had just been written.
        EXPECT_EQ(sensor->Calls(), (std::vector<std::string>{"DeleteUserCalibData(7,3)", "SetUserCalibChannelId(7,3,mine)",
                                                              "SetUserCalibrationSpectralData(7,3,1)",
                                                              "SetUserWavelengthCalibration(7,3,1)"}));
    }
}

// Without the spectral interface the level and wave columns go out directly, and the row's target
// of 0.9 has no influence.
TEST(DeviceCalibrationOps, SetUserCalibrationDataWithoutSpectraSendsLevelAndWave)
{
    auto sensor = std::make_shared<CalibSensor>();
    EXPECT_EQ(DeviceCommUtil::SetUserCalibrationData(3, OneRow(0.9, 1.0), WithChannels(sensor, 0, 10)), Ok);
    EXPECT_EQ(sensor->levelCalibration, std::vector<double>{0.7});
    EXPECT_EQ(sensor->wavelengthCalibration, std::vector<double>{0.1});

    auto refusing = std::make_shared<CalibSensor>();
    // When the deletion is refused, neither a name nor data may follow, so old and new contents
    // cannot mix in the channel.
    refusing->Script("DeleteUserCalibData", {Refused});
    EXPECT_EQ(DeviceCommUtil::SetUserCalibrationData(3, OneRow(0.9, 1.0), WithChannels(refusing, 0, 10)), Refused);
    EXPECT_EQ(refusing->Calls(), std::vector<std::string>{"DeleteUserCalibData(7,3)"});
}

// The rows are entered with 381 before 380 on purpose, so that the tests can tell wavelength order
// from insertion order.
DeviceCommUtil::LevelCalibrationTable Table()
{
    DeviceCommUtil::LevelCalibrationTable table;
    table[381.0].levels = {0.1, 0.2, 0.3};
    table[380.0].levels = {1.1, 1.2, 1.3};
    return table;
}

// Column 1 gives 1.2 for 380 and then 0.2 for 381. An index outside the three levels, such as 3 or
// -1, still gives one value per row, each 0.0.
TEST(DeviceCalibrationOps, ExtractCalibrationColumnIsInWavelengthOrder)
{
    EXPECT_EQ(DeviceCommUtil::ExtractCalibrationColumn(Table(), 1), (std::vector<double>{1.2, 0.2}));
    EXPECT_EQ(DeviceCommUtil::ExtractCalibrationColumn(Table(), 3), (std::vector<double>{0.0, 0.0}));
    EXPECT_EQ(DeviceCommUtil::ExtractCalibrationColumn(Table(), -1), (std::vector<double>{0.0, 0.0}));
}

// Each level is written by its own call, carrying that level's column in wavelength order, so
// level 0 sends 1.1 and 0.1. The log line belongs to the whole operation, not to the single calls.
TEST(DeviceCalibrationOps, CloseupLensCalibrationWritesTheLevelsInOrderWithOneLogLine)
{
    LogCapture log;
    using Sensor = FakeSensor<FakeCloseupCalibrationPart, FakeNdCalibrationPart, FakeComCommandPart>;
    auto sensor = std::make_shared<Sensor>();
    Device device = Connected(sensor);
    EXPECT_EQ(DeviceCommUtil::SetCloseupLensCalibration(Table(), device), Ok);
    EXPECT_EQ(sensor->Calls(), (std::vector<std::string>{"SetCloseupLensLevelCalibration(7,0,2)",
                                                          "SetCloseupLensLevelCalibration(7,1,2)",
                                                          "SetCloseupLensLevelCalibration(7,2,2)"}));
    EXPECT_EQ(sensor->closeupLevels, (std::map<int, std::vector<double>>{{0, {1.1, 0.1}}, {1, {1.2, 0.2}},
                                                                       {2, {1.3, 0.3}}}));
    EXPECT_EQ(log.Texts().filter(QStringLiteral("DeviceCommUtil::SetCloseupLensCalibration")).size(), 1);

    // The sensor is used again, so the lens calls have to go before the filter calls can be
    // compared on their own.
    sensor->ClearCalls();
    // Level 0 is accepted and level 1 refused, so level 2 is not attempted. The failed operation
    // also leaves exactly one log line.
    sensor->Script("SetExternalNdFilterLevelCalibration", {Ok, Refused});
    EXPECT_EQ(DeviceCommUtil::SetExternalNdFilterCalibration(2, Table(), device), Refused);
    EXPECT_EQ(sensor->Calls(), (std::vector<std::string>{"SetExternalNdFilterLevelCalibration(7,0,2,2)",
                                                          "SetExternalNdFilterLevelCalibration(7,1,2,2)"}));
    EXPECT_EQ(log.Texts().filter(QStringLiteral("DeviceCommUtil::SetExternalNdFilterCalibration")).size(), 1);
}

// The check reads one value per level, always at wavelength index 0, and returns Ok when the three
// reads succeed.
TEST(DeviceCalibrationOps, CloseupLensCalibrationCheckAsksEveryLevelAtTheFirstWavelength)
{
    auto sensor = std::make_shared<FakeSensor<FakeCloseupWavelengthPart, FakeComCommandPart>>();
    EXPECT_EQ(DeviceCommUtil::GetCloseupLensCalibration(Connected(sensor)), Ok);
    EXPECT_EQ(sensor->Calls(), (std::vector<std::string>{"GetCloseupLensLevelCalibration(7,0,0)",
                                                          "GetCloseupLensLevelCalibration(7,1,0)",
                                                          "GetCloseupLensLevelCalibration(7,2,0)"}));
    auto bare = std::make_shared<FakeSensor<FakeComCommandPart>>();
    EXPECT_EQ(DeviceCommUtil::GetCloseupLensCalibration(Connected(bare)), DeviceCommUtil::NotOffered);
    EXPECT_EQ(DeviceCommUtil::GetExternalNdFilterCalibration(1, Connected(bare)), DeviceCommUtil::NotOffered);
}

} // namespace
