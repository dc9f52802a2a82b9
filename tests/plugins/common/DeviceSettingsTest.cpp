// Setting, calibration, target and stored-data operations of the device object against the
// simulated instrument: the argument and feature checks send nothing, the conversions reach the
// wire and the caller as they should.

#include "plugins/common/support/SimulatedDevice.h"

#include <cmath>
#include <functional>
#include <limits>

namespace {

// Codes are compared whole, so a match with one of these also pins the second number to 0. An
// error reply of the instrument can carry another one, as {1010, 32} does below.
constexpr VQX::RetCode kOk{0, 0};
constexpr VQX::RetCode kOutOfRange{2001, 0};
constexpr VQX::RetCode kNotSupported{2998, 0};
// NaN compares false with every bound, so a range check written as "below the low end or above the
// high end" would let it through. The NaN cases below catch such a check.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

using Operation = std::function<VQX::RetCode(VQ7700Device&)>;

// One labelled call on the device. The expected code is not part of the case but comes from the
// loop that runs the table, which is why BoundaryValuesAreSent can use the same type for calls
// that must be accepted.
struct RefusedCase {
    const char* name;
    // The device is passed in at call time, so a table can be built before any device exists and
    // be shared between tests.
    Operation call;
};

// The parentheses pick the constructor that takes a count and a value. Braces would ask for a list
// of two elements instead.
std::vector<double> Filled(std::size_t count, double value) { return std::vector<double>(count, value); }

// Value i at 380 + i nm, moved by `shift`.
std::vector<double> Wavelengths(double shift = 0.0)
{
    // 401 values run from 380 at index 0 to 780 at index 400, both ends included. The refusal
    // cases use tables of 400 and 402 values as the nearest wrong lengths.
    std::vector<double> values(401);
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = 380.0 + static_cast<double>(i) + shift;
    return values;
}

// Works on its own copy of the table and changes a single element, so a refusal can be put down to
// that element. The index is not checked and must be below the size.
std::vector<double> WithValue(std::vector<double> values, std::size_t index, double value)
{
    values[index] = value;
    return values;
}

// Builds the date without checking it, so that impossible ones such as month 13 or day 0 can reach
// the device.
VQX::Date Day(int year, int month, int day) { return {year, month, day}; }

// Every refusal of an argument: {2001, 0}, nothing on the line, an empty log.
const std::vector<RefusedCase>& ArgumentRefusals()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The lambdas capture nothing and each makes its own output variables, so no case
    // depends on another through them.
    static const std::vector<RefusedCase> cases = {
        {"speed mode 7", [](VQ7700Device& d) { return d.SetMeasurementSpeed(7, 0, 0); }},
        {"speed mode -1", [](VQ7700Device& d) { return d.SetMeasurementSpeed(-1, 0, 0); }},
        {"speed mode 0 option 4", [](VQ7700Device& d) { return d.SetMeasurementSpeed(0, 0, 4); }},
        {"speed option 3 without the feature", [](VQ7700Device& d) { return d.SetMeasurementSpeed(0, 0, 3); }},
        {"speed mode 2 value 17", [](VQ7700Device& d) { return d.SetMeasurementSpeed(2, 17, 0); }},
        {"speed mode 4 value 0", [](VQ7700Device& d) { return d.SetMeasurementSpeed(4, 0, 0); }},
        {"speed mode 3 value 4999", [](VQ7700Device& d) { return d.SetMeasurementSpeed(3, 4999, 0); }},
        {"speed mode 3 value 120000001", [](VQ7700Device& d) { return d.SetMeasurementSpeed(3, 120000001, 0); }},
        {"speed mode 3 option 2", [](VQ7700Device& d) { return d.SetMeasurementSpeed(3, 5000, 2); }},
        {"sync mode 3", [](VQ7700Device& d) { return d.SetSyncMode(3, 60.0); }},
        {"sync 0.49 Hz", [](VQ7700Device& d) { return d.SetSyncMode(1, 0.49); }},
        {"sync 200.01 Hz", [](VQ7700Device& d) { return d.SetSyncMode(1, 200.01); }},
        {"sync NaN", [](VQ7700Device& d) { return d.SetSyncMode(1, kNaN); }},
        {"sync infinity", [](VQ7700Device& d) { return d.SetSyncMode(1, kInf); }},
        {"angle 3", [](VQ7700Device& d) { return d.SetMeasurementAngle(3); }},
        {"brightness unit 2", [](VQ7700Device& d) { return d.SetBrightnessUnit(2); }},
        {"darkless 3", [](VQ7700Device& d) { return d.SetDarklessMode(3); }},
        {"voltage 0.79", [](VQ7700Device& d) { return d.SetExtInputVoltage(0.79); }},
        {"voltage NaN", [](VQ7700Device& d) { return d.SetExtInputVoltage(kNaN); }},
        {"vertical sync 9.99 Hz", [](VQ7700Device& d) {
             // Needed only to make the call; what a refused call leaves in it is not checked.
             VQX::SyncFrequency f;
             return d.DetectVerticalSyncSignal(9.99, f);
         }},
        {"vertical sync NaN", [](VQ7700Device& d) {
             VQX::SyncFrequency f;
             return d.DetectVerticalSyncSignal(kNaN, f);
         }},
        {"white x 0.19", [](VQ7700Device& d) { return d.SetWhitePoint(0.19, 0.3); }},
        {"white y 0.41", [](VQ7700Device& d) { return d.SetWhitePoint(0.3, 0.41); }},
        {"white NaN", [](VQ7700Device& d) { return d.SetWhitePoint(kNaN, 0.3); }},
        {"white infinity", [](VQ7700Device& d) { return d.SetWhitePoint(0.3, -kInf); }},
        {"pre-measurement mode 2", [](VQ7700Device& d) {
             int a = 0, b = 0;
             return d.PreliminaryMeasure(2, 0, a, b);
         }},
        {"pre-measurement speed 3 without the feature", [](VQ7700Device& d) {
             int a = 0, b = 0;
             return d.PreliminaryMeasure(0, 3, a, b);
         }},
        {"colour space 7", [](VQ7700Device& d) {
             VQX::ColorData c;
             return d.GetColorData(7, 0, c);
         }},
        {"observer 2", [](VQ7700Device& d) {
             VQX::ColorData c;
             return d.GetColorData(0, 2, c);
         }},
        {"remote mode 3", [](VQ7700Device& d) { return d.SetRemoteMode(3); }},
        {"baud rate 14400", [](VQ7700Device& d) { return d.SetRs232BaudRate(14400); }},
        {"colour space mode 6", [](VQ7700Device& d) { return d.SetColorSpaceMode(6); }},
        {"reset scope 3", [](VQ7700Device& d) { return d.ResetDataToFactoryDefaults(3); }},
        {"backlight at measurement 2", [](VQ7700Device& d) { return d.SetBacklightMode(0, 2); }},
        {"date format 3", [](VQ7700Device& d) { return d.SetDeviceDateFormat(3, {2024, 1, 1, 0, 0, 0}, false); }},
        {"clock year 1999", [](VQ7700Device& d) { return d.SetDeviceDateFormat(0, {1999, 1, 1, 0, 0, 0}, false); }},
        {"clock second 60", [](VQ7700Device& d) { return d.SetDeviceDateFormat(0, {2024, 1, 1, 0, 0, 60}, true); }},
        {"user channel 11", [](VQ7700Device& d) { return d.SetUserCalibChannel(11); }},
        {"user ID channel 0", [](VQ7700Device& d) { return d.SetUserCalibChannelId(0, "A"); }},
        {"user ID 11 characters", [](VQ7700Device& d) { return d.SetUserCalibChannelId(1, "ABCDEFGHIJK"); }},
        {"user wavelengths 400 values", [](VQ7700Device& d) {
             // Dropping the last element leaves 400 values that are all in place, so only the
             // length is wrong.
             auto w = Wavelengths();
             w.pop_back();
             return d.SetUserWavelengthCalibration(1, w);
         }},
        {"user wavelength 0 at 378.0", [](VQ7700Device& d) {
             // Index 0 normally holds 380.0, so this value is 2.0 below its place. A table shifted
             // by 1.5 is accepted in TablesAreWrittenAndReadBackEmptiedOrAppended, so the limit
             // lies between the two.
             return d.SetUserWavelengthCalibration(1, WithValue(Wavelengths(), 0, 378.0));
         }},
        {"user wavelength 400 at 782.0", [](VQ7700Device& d) {
             // Index 400 normally holds 780.0, so this is the same distance of 2.0 in the other
             // direction, at the other end of the table.
             return d.SetUserWavelengthCalibration(1, WithValue(Wavelengths(), 400, 782.0));
         }},
        {"user wavelength NaN", [](VQ7700Device& d) {
             return d.SetUserWavelengthCalibration(1, WithValue(Wavelengths(), 7, kNaN));
         }},
        {"user level 1000.5", [](VQ7700Device& d) {
             return d.SetUserLevelCalibration(1, WithValue(Filled(401, 1.0), 3, 1000.5));
         }},
        {"user level NaN", [](VQ7700Device& d) {
             return d.SetUserLevelCalibration(1, WithValue(Filled(401, 1.0), 3, kNaN));
         }},
        {"user spectrum second negative", [](VQ7700Device& d) {
             return d.SetUserCalibrationSpectralData(1, Filled(401, -5.0), WithValue(Filled(401, 1.0), 0, -0.1));
         }},
        {"user spectrum second infinite", [](VQ7700Device& d) {
             return d.SetUserCalibrationSpectralData(1, Filled(401, 1.0), WithValue(Filled(401, 1.0), 0, kInf));
         }},
        {"user spectrum first 402 values", [](VQ7700Device& d) {
             // The first table is one value too long while the second has the right length, so
             // checking only the second would not be enough.
             return d.SetUserCalibrationSpectralData(1, Filled(402, 1.0), Filled(401, 1.0));
         }},
        {"close-up lens 2", [](VQ7700Device& d) { return d.SetCloseUpLens(2); }},
        {"close-up level 3", [](VQ7700Device& d) { return d.SetCloseupLensLevelCalibration(3, Filled(401, 0.5)); }},
        {"close-up factor 1.01", [](VQ7700Device& d) {
             // The bad factor sits in the middle of the table, where a check of only the first and
             // last values would miss it.
             return d.SetCloseupLensLevelCalibration(0, WithValue(Filled(401, 0.5), 200, 1.01));
         }},
        {"close-up ID 21 characters", [](VQ7700Device& d) { return d.SetCloseupLensChannelId(std::string(21, 'L')); }},
        {"close-up date 2020", [](VQ7700Device& d) { return d.SetCloseupLensChannelDate(Day(2020, 12, 31)); }},
        {"close-up date month 13", [](VQ7700Device& d) { return d.SetCloseupLensChannelDate(Day(2024, 13, 1)); }},
        {"close-up date day 0", [](VQ7700Device& d) { return d.SetCloseupLensChannelDate(Day(2024, 1, 0)); }},
        {"ND filter 3", [](VQ7700Device& d) { return d.SetExternalNdFilter(3); }},
        {"ND channel 3", [](VQ7700Device& d) { return d.SetExternalNdFilterLevelCalibration(0, 3, Filled(401, 0.5)); }},
        {"ND factor NaN", [](VQ7700Device& d) {
             return d.SetExternalNdFilterLevelCalibration(0, 1, WithValue(Filled(401, 0.5), 0, kNaN));
         }},
        {"ND date 2100", [](VQ7700Device& d) { return d.SetExternalNdFilterChannelDate(1, Day(2100, 1, 1)); }},
        {"ND delete 0", [](VQ7700Device& d) { return d.DeleteExternalNdFilterCalibrationData(0); }},
        {"accessory 2", [](VQ7700Device& d) { return d.SetOptionalAccessory(2); }},
        {"accessory 15", [](VQ7700Device& d) { return d.SetOptionalAccessory(15); }},
        {"accessory wavelengths channel 2", [](VQ7700Device& d) {
             return d.SetOptionalAccessoryWavelengthCalibration(2, 0, Wavelengths());
         }},
        {"accessory level channel 2", [](VQ7700Device& d) {
             return d.SetOptionalAccessoryLevelCalibration(2, 0, Filled(401, 0.5));
         }},
        {"accessory ID channel 2", [](VQ7700Device& d) { return d.SetOptionalAccessoryChannelId(2, "A"); }},
        {"accessory date channel 2", [](VQ7700Device& d) {
             return d.SetOptionalAccessoryChannelDate(2, Day(2024, 1, 1));
         }},
        {"accessory read ID channel 2", [](VQ7700Device& d) {
             std::string id;
             return d.GetOptionalAccessoryChannelId(2, id);
         }},
        {"accessory delete channel 2", [](VQ7700Device& d) { return d.DeleteOptionalAccessoryCalibrationData(2); }},
        {"target channel 0", [](VQ7700Device& d) { return d.SetTargetChannel(0); }},
        {"target ID 11 characters", [](VQ7700Device& d) { return d.SetTargetChannelId(1, "ABCDEFGHIJK"); }},
        {"target colour channel 21", [](VQ7700Device& d) { return d.SetTargetColorData(21, 0, 0, {}); }},
        {"target spectrum 400 values", [](VQ7700Device& d) {
             VQX::SpectralData s;
             // Only the number of values is made wrong; the other members keep their defaults.
             s.values = Filled(400, 1.0);
             return d.SetTargetSpectralData(1, s);
         }},
        {"memory channel 100", [](VQ7700Device& d) { return d.StoreMeasurementData(100); }},
        {"memory channel -1", [](VQ7700Device& d) { return d.DeleteStoredMeasurementData(-1); }},
    };
    return cases;
}

// ID texts that would end or split the request they travel in.
const std::vector<RefusedCase>& UnsafeIdRefusals()
{
    // These texts are short, so the length check cannot be what refuses them: "A\rINIT,2" has 8
    // characters, and a user ID is refused for its length at 11. The character inside must be the
    // reason.
    static const std::vector<RefusedCase> cases = {
        {"user ID with CR", [](VQ7700Device& d) { return d.SetUserCalibChannelId(1, "A\rINIT,2"); }},
        {"close-up ID with LF", [](VQ7700Device& d) { return d.SetCloseupLensChannelId("LENS\n"); }},
        {"ND ID with comma", [](VQ7700Device& d) { return d.SetExternalNdFilterChannelId(1, "ND,10"); }},
        {"accessory ID with NUL", [](VQ7700Device& d) {
             // The length is given because a string built from the bare literal would end at the
             // NUL and hold just the harmless "AB".
             return d.SetOptionalAccessoryChannelId(1, std::string("AB\0C", 4));
         }},
        {"target ID with tab", [](VQ7700Device& d) { return d.SetTargetChannelId(1, "T\t1"); }},
        {"target ID with DEL", [](VQ7700Device& d) { return d.SetTargetChannelId(1, "T\x7F"); }},
    };
    return cases;
}

// Adds the shared refusal loop to the simulated-device fixture. Connecting is left to each test,
// since some choose their own description or model.
class DeviceSettingsTest : public SimulatedDeviceTest {
protected:
    // Needs a connected device. The cases run one after another on the same device, and the checks
    // do not stop at a failure, so one wrong case does not hide those after it. The label in each
    // message tells which case failed.
    void ExpectRefusedSilently(const std::vector<RefusedCase>& cases, VQX::RetCode expected)
    {
        for (const RefusedCase& c : cases) {
            std::string reply;
            device->ExecuteComCommand("RMTR", reply);  // leaves an entry the refusal must clear
            // Comes after the raw command, so that its request is gone and anything in Requests()
            // afterwards was sent by the call under test.
            sim->ClearLog();
            EXPECT_EQ(c.call(*device), expected) << c.name;
            EXPECT_TRUE(LoggedRequests().empty()) << c.name;
            EXPECT_TRUE(Requests().empty()) << c.name;
        }
    }
};

TEST_F(DeviceSettingsTest, OutOfRangeArgumentsAreRefusedWithoutTraffic)
{
    Connect();
    ExpectRefusedSilently(ArgumentRefusals(), kOutOfRange);
}

TEST_F(DeviceSettingsTest, IdTextsThatWouldSplitTheRequestAreRefusedWithoutTraffic)
{
    Connect();
    ExpectRefusedSilently(UnsafeIdRefusals(), kOutOfRange);
    // What the instrument stores is left as it was.
    std::string id;
    // Nothing in this test has stored an ID in channel 1, so reading it must still fail. Had
    // "A\rINIT,2" been sent and cut at the CR, the channel could now hold "A".
    EXPECT_NE(device->GetUserCalibChannelId(1, id), kOk);
}

TEST_F(DeviceSettingsTest, RawCommandsThatWouldSplitIntoTwoAreRefusedWithoutTraffic)
{
    Connect();
    // The terminator is refused even at the very end, as in "LUUR\r", where no second command
    // follows. The explicit length of 5 keeps the text behind the NUL, which would otherwise be
    // lost.
    const std::string unsafe[] = {"LUUR\rINIT,2", "LUUR\nINIT,2", "LUUR\r", std::string("LU\0UR", 5), "LUUR\t",
                                  "LUUR\x7F"};
    for (const std::string& text : unsafe) {
        sim->ClearLog();
        // A marker that shows the caller's reply text is not touched when the command is refused.
        std::string reply = "kept";
        EXPECT_EQ(device->ExecuteComCommand(text, reply), kOutOfRange);
        EXPECT_EQ(reply, "kept");
        EXPECT_TRUE(Requests().empty());
    }
    std::string reply;
    // An ordinary command still goes through after the refusals, so they leave the connection
    // usable.
    EXPECT_EQ(device->ExecuteComCommand("VERR", reply), kOk);
}

// A profile that offers no optional feature.
class NoFeatureProfile : public IDataProfile {
public:
    // Answers no for whatever feature number is asked, so each check that consults the profile
    // must refuse.
    bool IsSupported(int) const override { return false; }
};

TEST_F(DeviceSettingsTest, FeaturesTheModelLacksAreRefusedWithoutTraffic)
{
    // A local copy of the regular model in which only the profile factory is replaced, so the
    // refusals below come from the profile and not from some other difference.
    DeviceModel model = VQ7700DeviceModel();
    model.makeProfile = [](const std::string&, const std::string&, int) {
        return std::make_shared<NoFeatureProfile>();
    };
    Connect(Description(), model);
    // The lambdas below write to these variables by reference. They are declared before the table
    // and in the same scope, so they outlive it.
    VQX::SyncFrequency frequency;
    int a = 0, b = 0;
    bool pressed = false;
    // The vertical sync case at 1.0 Hz is out of range as well, yet must give the not-supported
    // code: the feature is checked before the argument. With the feature present, 9.99 Hz is
    // refused as out of range.
    const std::vector<RefusedCase> cases = {
        {"detect vertical sync", [&](VQ7700Device& d) { return d.DetectVerticalSyncSignal(60.0, frequency); }},
        {"detect vertical sync out of range", [&](VQ7700Device& d) { return d.DetectVerticalSyncSignal(1.0, frequency); }},
        {"scan sync frequency", [&](VQ7700Device& d) { return d.ScanSyncFrequency(frequency); }},
        {"set finder shutter", [](VQ7700Device& d) { return d.SetFinderShutterStatus(1); }},
        {"get finder shutter", [&](VQ7700Device& d) { return d.GetFinderShutterStatus(a); }},
        {"set measurement angle", [](VQ7700Device& d) { return d.SetMeasurementAngle(1); }},
        {"measure key", [&](VQ7700Device& d) { return d.GetHardwareMeasureButtonPressedState(pressed); }},
        {"set backlight", [](VQ7700Device& d) { return d.SetBacklightMode(1, 0); }},
        {"get backlight", [&](VQ7700Device& d) { return d.GetBacklightMode(a, b); }},
        {"set backlight brightness", [](VQ7700Device& d) { return d.SetBacklightBrightnessMode(1); }},
        {"get backlight brightness", [&](VQ7700Device& d) { return d.GetBacklightBrightnessMode(a); }},
    };
    ExpectRefusedSilently(cases, kNotSupported);
    // The measurement angle is read without asking the profile.
    EXPECT_EQ(device->GetMeasurementAngle(a), kOk);
}

TEST_F(DeviceSettingsTest, TheNdOptionThreeNeedsTheFifthFeature)
{
    // VQ-7700HX offers it; the reply of the simulated instrument decides the rest.
    Connect(Description("VQ-7700HX", 300));
    // Only the local refusal is ruled out here, because the simulated instrument may still answer
    // with an error of its own.
    EXPECT_NE(device->SetMeasurementSpeed(0, 0, 3), kOutOfRange);
    // The value argument 0 does not appear in the request: mode 0 is sent with its option alone,
    // so (0, 0, 3) becomes "SPMS,0,3".
    EXPECT_EQ(Requests(), (std::vector<std::string>{"SPMS,0,3"}));
}

TEST_F(DeviceSettingsTest, TheSyncFrequencyIsSentInHundredthsOnlyInTheInternalMode)
{
    Connect();
    struct Case {
        int mode;
        double frequency;
        const char* sent;
    };
    // In mode 1 the frequency is multiplied by 100 and cut, not rounded: 123.456 gives 12345.6 and
    // is sent as 12345. Modes 0 and 2 send no frequency and do not check it, so infinity and NaN
    // pass there although mode 1 refuses them.
    const Case cases[] = {
        {1, 59.94, "SCMS,1,5994"},
        {1, 0.5, "SCMS,1,50"},
        {1, 200.0, "SCMS,1,20000"},
        {1, 123.456, "SCMS,1,12345"},
        {0, kInf, "SCMS,0"},
        {2, std::numeric_limits<double>::max(), "SCMS,2"},
        {0, kNaN, "SCMS,0"},
    };
    for (const Case& c : cases) {
        sim->ClearLog();
        EXPECT_EQ(device->SetSyncMode(c.mode, c.frequency), kOk) << c.sent;
        EXPECT_EQ(Requests(), (std::vector<std::string>{c.sent}));
    }
}

TEST_F(DeviceSettingsTest, TheSyncFrequencyIsReadInHertzOrInfinite)
{
    Connect();
    // Stores 5994 on the instrument, which the next read must turn back into 59.94.
    ASSERT_EQ(device->SetSyncMode(1, 59.94), kOk);
    int mode = -1;
    double frequency = 0.0;
    ASSERT_EQ(device->GetSyncMode(mode, frequency), kOk);
    EXPECT_EQ(mode, 1);
    // The comparison allows a few units in the last place, since the value has been scaled to
    // hundredths and back.
    EXPECT_DOUBLE_EQ(frequency, 59.94);

    // A warning of the reply is not passed on; outside the internal mode there is no frequency.
    sim->InjectFault("SCMR", vqsim::Fault::Garbage("OK07,0"));
    ASSERT_EQ(device->GetSyncMode(mode, frequency), kOk);
    EXPECT_EQ(mode, 0);
    // The reply "OK07,0" has no frequency field, so the infinity is supplied by the device object
    // for this mode.
    EXPECT_TRUE(std::isinf(frequency));

    sim->InjectFault("SCMR", vqsim::Fault::ErrorReply(10));
    // Markers that differ from the values just read. They must survive, because a failed read
    // leaves both outputs alone.
    mode = -1;
    frequency = 1.5;
    EXPECT_EQ(device->GetSyncMode(mode, frequency), (VQX::RetCode{1010, 32}));
    EXPECT_EQ(mode, -1);
    EXPECT_EQ(frequency, 1.5);
}

TEST_F(DeviceSettingsTest, TheSpeedValueReadsZeroForModesWithoutOne)
{
    Connect();
    struct Case {
        const char* reply;
        int mode;
        int value;
        int option;
    };
    // Replies for modes 2 and 3 have three fields after the status, those for modes 0 and 6 only
    // two. In "OK00,6,2" the 2 is therefore the option, not the value, and the value is reported
    // as 0. The status OK07 still counts as success.
    const Case cases[] = {
        {"OK00,3,250000,1", 3, 250000, 1},
        {"OK00,2,16,0", 2, 16, 0},
        {"OK07,0,1", 0, 0, 1},
        {"OK00,6,2", 6, 0, 2},
    };
    for (const Case& c : cases) {
        sim->InjectFault("SPMR", vqsim::Fault::Garbage(c.reply));
        // All three start at -1, so an expected 0 must have been written by the call.
        int mode = -1, value = -1, option = -1;
        EXPECT_EQ(device->GetMeasurementSpeed(mode, value, option), kOk) << c.reply;
        EXPECT_EQ(mode, c.mode) << c.reply;
        EXPECT_EQ(value, c.value) << c.reply;
        EXPECT_EQ(option, c.option) << c.reply;
    }
}

TEST_F(DeviceSettingsTest, TheMeasureKeyReadsAsPressedOnce)
{
    Connect();
    // Starts as true, so the false expected from the first read cannot be a leftover.
    bool pressed = true;
    ASSERT_EQ(device->GetHardwareMeasureButtonPressedState(pressed), kOk);
    EXPECT_FALSE(pressed);
    sim->PressMeasureButton();
    ASSERT_EQ(device->GetHardwareMeasureButtonPressedState(pressed), kOk);
    EXPECT_TRUE(pressed);
    sim->InjectFault("MKPR", vqsim::Fault::ErrorReply(10));
    EXPECT_EQ(device->GetHardwareMeasureButtonPressedState(pressed), (VQX::RetCode{1010, 32}));
    // Still holds the true of the read before; the error reply must not reset it to false.
    EXPECT_TRUE(pressed);
}

TEST_F(DeviceSettingsTest, BoundaryValuesAreSent)
{
    Connect();
    // Several of these are the nearest accepted neighbours of refused values: 0.2 against 0.19,
    // 0.4 against 0.41 and 5000 against 4999. The clock case uses 29 February, which exists in
    // 2020. Channel 0 may be selected, although an ID cannot be written to it.
    const std::vector<RefusedCase> accepted = {
        {"white 0.2", [](VQ7700Device& d) { return d.SetWhitePoint(0.2, 0.4); }},
        {"voltage 5.0", [](VQ7700Device& d) { return d.SetExtInputVoltage(5.0); }},
        {"speed mode 3 value 5000", [](VQ7700Device& d) { return d.SetMeasurementSpeed(3, 5000, 1); }},
        {"clock year 2020", [](VQ7700Device& d) { return d.SetDeviceDateFormat(1, {2020, 2, 29, 23, 59, 59}, false); }},
        {"user channel 0", [](VQ7700Device& d) { return d.SetUserCalibChannel(0); }},
        {"baud rate 921600", [](VQ7700Device& d) { return d.SetRs232BaudRate(921600); }},
    };
    for (const RefusedCase& c : accepted) {
        sim->ClearLog();
        // The instrument's own verdict does not matter here. What counts is that the range check
        // let the value pass and that exactly one request went out.
        EXPECT_NE(c.call(*device), kOutOfRange) << c.name;
        EXPECT_EQ(Requests().size(), 1U) << c.name;
    }
}

TEST_F(DeviceSettingsTest, ADarklessModeRefusedWithErrorZeroIsTheDarkRefusal)
{
    Connect();
    // An error reply with number 0 to this command is turned into {2018, 0}, while number 10 takes
    // the general path to {1010, 32}.
    sim->InjectFault("SLMS", vqsim::Fault::ErrorReply(0));
    EXPECT_EQ(device->SetDarklessMode(1), (VQX::RetCode{2018, 0}));
    sim->InjectFault("SLMS", vqsim::Fault::ErrorReply(10));
    EXPECT_EQ(device->SetDarklessMode(1), (VQX::RetCode{1010, 32}));
    // No fault is injected before this call and it succeeds, so an injected reply is used up by a
    // single request.
    EXPECT_EQ(device->SetDarklessMode(1), kOk);
}

TEST_F(DeviceSettingsTest, TablesAreWrittenAndReadBackEmptiedOrAppended)
{
    Connect();
    // 0.25 has an exact binary form, as do the wavelengths shifted by 1.5 below, so the tables can
    // be compared for plain equality after the round trip.
    const std::vector<double> factors = Filled(401, 0.25);
    ASSERT_EQ(device->SetUserLevelCalibration(3, factors), kOk);
    // The 9.0 is a marker. It is gone after this read, so the user table replaces the vector's
    // content.
    std::vector<double> read = {9.0};
    ASSERT_EQ(device->GetUserLevelCalibration(3, read), kOk);
    EXPECT_EQ(read, factors);
    // A failed check still empties the caller's vector.
    read = {9.0};
    EXPECT_EQ(device->GetUserLevelCalibration(11, read), kOutOfRange);
    EXPECT_TRUE(read.empty());

    ASSERT_EQ(device->SetCloseupLensLevelCalibration(1, factors), kOk);
    // Unlike the user table, the close-up table is added behind what the vector already holds: 1 +
    // 401 gives 402 values with the marker still in front. A caller that reuses a vector must
    // empty it first.
    std::vector<double> appended = {9.0};
    ASSERT_EQ(device->GetCloseupLensLevelCalibration(1, appended), kOk);
    ASSERT_EQ(appended.size(), 402U);
    EXPECT_EQ(appended.front(), 9.0);
    EXPECT_EQ(appended.back(), 0.25);

    ASSERT_EQ(device->SetUserWavelengthCalibration(3, Wavelengths(1.5)), kOk);
    std::vector<double> wavelengths;
    ASSERT_EQ(device->GetUserWavelengthCalibration(3, wavelengths), kOk);
    EXPECT_EQ(wavelengths, Wavelengths(1.5));
}

TEST_F(DeviceSettingsTest, IdsDatesAndTargetsRoundTrip)
{
    Connect();
    // A space and a hyphen are allowed in an ID and must come back unchanged; only characters that
    // would break up the request are refused.
    ASSERT_EQ(device->SetUserCalibChannelId(2, "LAB-A 01"), kOk);
    std::string id;
    ASSERT_EQ(device->GetUserCalibChannelId(2, id), kOk);
    EXPECT_EQ(id, "LAB-A 01");

    ASSERT_EQ(device->SetOptionalAccessoryChannelDate(14, Day(2021, 1, 31)), kOk);
    VQX::Date date;
    ASSERT_EQ(device->GetOptionalAccessoryChannelDate(14, date), kOk);
    EXPECT_EQ(date, Day(2021, 1, 31));

    // This ID has 10 characters, the longest length accepted, as 11 are refused. Channel 20 is
    // likewise just below the refused target channel 21.
    ASSERT_EQ(device->SetTargetChannelId(20, "TARGET0020"), kOk);
    ASSERT_EQ(device->GetTargeChannelId(20, id), kOk);
    EXPECT_EQ(id, "TARGET0020");

    VQX::SpectralData spectrum;
    spectrum.values = Filled(401, 0.5);
    ASSERT_EQ(device->SetTargetSpectralData(20, spectrum), kOk);
    VQX::SpectralData back;
    // Two markers for two rules: the read replaces the old values but leaves the step of the
    // caller's structure as it was.
    back.values = {7.0};
    back.step = 3.0;
    ASSERT_EQ(device->GetTargetSpectralData(20, back), kOk);
    EXPECT_EQ(back.values, spectrum.values);
    EXPECT_EQ(back.step, 3.0);
}

TEST_F(DeviceSettingsTest, AMeasurementIsStoredOnTheInstrumentAndReadBack)
{
    Connect();
    ASSERT_EQ(device->Measure(), kOk);
    VQX::MeasurementResult measured;
    ASSERT_EQ(device->GetResult(measured), kOk);
    // Stores the measurement just taken, so Measure() has to come first. Channel 99 is the
    // highest, as 100 is refused.
    ASSERT_EQ(device->StoreMeasurementData(99), kOk);

    VQX::MeasurementResult stored;
    stored.spectralData.values = {1.0};
    ASSERT_EQ(device->GetStoredMeasurementData(99, stored), kOk);
    EXPECT_EQ(stored.spectralData.values, measured.spectralData.values);
    EXPECT_EQ(stored.conditions, measured.conditions);

    ASSERT_EQ(device->DeleteStoredMeasurementData(99), kOk);
    // Filled again so that the failing read has something to empty. A caller cannot rely on its
    // old spectrum after a failed read.
    stored.spectralData.values = {1.0};
    EXPECT_NE(device->GetStoredMeasurementData(99, stored), kOk);
    EXPECT_TRUE(stored.spectralData.values.empty());
}

}  // namespace
