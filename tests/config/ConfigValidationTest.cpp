// Checks of restored settings: each rule in order, the first failure logged with its value.
#include "config/ConfigValidationUtil.h"

#include "app/records/ApplicationData.h"
#include "config/AppSetupInfoConfig.h"
#include "config/MeasConditionsConfig.h"

#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using Mutation = std::function<void(App::AppSetupInfo&)>;

// The settings are returned by value and outlive the temporary folder, which is removed with its
// content when this function ends. The paths get a trailing slash before they are handed to the
// config.
App::AppSetupInfo DefaultSetupInfo()
{
    QTemporaryDir folder;
    AppSetupInfoConfig config(folder.path() + u'/', folder.path() + u'/');
    App::AppSetupInfo info;
    config.GetDefaultAppSetupInfo(info);
    return info;
}

// A user function the calculation can use: 401 points of each component and Km 683.
App::CmfEntry UsableUserCmf()
{
    App::CmfEntry entry;
    entry.standard = App::CmfStandard::User;
    entry.name = QStringLiteral("Mine");
    // Makes sums that stay far inside the range of a double: X 200.5, Y 401 and Z 300, so the
    // largest times Km is 401 * 683 = 273883. The zeros in the upper half of Z show that a zero
    // coefficient is allowed.
    for (int i = 0; i < 401; ++i) {
        entry.X.push_back(0.5);
        entry.Y.push_back(1.0);
        entry.Z.push_back(i < 200 ? 1.5 : 0.0);
    }
    entry.km = 683.0;
    return entry;
}

// Passes the limits of a default-made NumericLimits. The cases below rely on them being 1 to 40000
// measurement times, 0 to 9999 seconds and 1 to 100 averaging times.
bool CheckWithStartUpLimits(const App::AppSetupInfo& info)
{
    const App::NumericLimits l;
    return ConfigValidationUtil::IsAppSetupInfoValid(info, l.minMeasurementTimes, l.maxMeasurementTimes,
                                                     l.minIntervalSec, l.maxIntervalSec,
                                                     l.minAveragingTimes, l.maxAveragingTimes);
}

// Gives the logged text when there is exactly one. Several are joined with '|' and none gives an
// empty string, so either way the comparison with the expected line fails and the output shows
// what was logged.
QString OnlyLine(const LogCapture& log)
{
    const QStringList texts = log.Texts();
    return texts.size() == 1 ? texts.front() : texts.join(u'|');
}

// Where a case breaks two rules, the logged line proves which is checked first: date format before
// number format, averaging before the empty CMF list, and standard before the selected CMF index.
// Moving a rule in the validator can therefore fail a case whose own rule still works.
TEST(IsAppSetupInfoValid, RulesInOrderFirstFailureLogged)
{
    struct Case {
        const char* name;
        Mutation change;
        const char* line;  // nullptr: passes, nothing logged
    };
    // Builds a white point from a raw number, so that types outside the enumeration, such as 4 and
    // -1, can be put in the list.
    const auto wp = [](int type) { return App::WhitePointEntry{static_cast<App::WhitePointType>(type), {}, 0, 0, 0, 0, 0}; };
    // The values lie on both sides of each limit. Signs matter in the text: an enumeration of -1
    // is printed as -1, but a count of -1 is printed unsigned as 4294967295, which is also why it
    // fails the upper limit. The default CMF list has four entries, so its last one is reported at
    // 3.
    const Case cases[] = {
        {"defaults", [](App::AppSetupInfo&) {}, nullptr},
        {"date format 2", [](auto& i) { i.dateFormat = App::DateFormat(2); }, nullptr},
        {"date format 3", [](auto& i) { i.dateFormat = App::DateFormat(3); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid dataFormat: 3"},
        {"date format -1 signed", [](auto& i) { i.dateFormat = App::DateFormat(-1); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid dataFormat: -1"},
        {"date format before number format",
         [](auto& i) { i.dateFormat = App::DateFormat(9); i.numberFormat = App::DisplayNumberFormat(9); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid dataFormat: 9"},
        {"number format 1", [](auto& i) { i.numberFormat = App::DisplayNumberFormat(1); }, nullptr},
        {"number format 2", [](auto& i) { i.numberFormat = App::DisplayNumberFormat(2); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid numberFormat: 2"},
        {"language 2", [](auto& i) { i.language = App::Language(2); }, nullptr},
        {"language 3", [](auto& i) { i.language = App::Language(3); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid language: 3"},
        {"language -2", [](auto& i) { i.language = App::Language(-2); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid language: -2"},
        {"measurement times 1 and 40000",
         [](auto& i) { i.intervalMeasConditions.measurementTimes = 40000; }, nullptr},
        {"measurement times 0", [](auto& i) { i.intervalMeasConditions.measurementTimes = 0; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid measurementTimes: 0"},
        {"measurement times 40001", [](auto& i) { i.intervalMeasConditions.measurementTimes = 40001; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid measurementTimes: 40001"},
        {"measurement times -1 unsigned", [](auto& i) { i.intervalMeasConditions.measurementTimes = -1; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid measurementTimes: 4294967295"},
        {"interval 0 and 9999", [](auto& i) { i.intervalMeasConditions.intervalSec = 9999; }, nullptr},
        {"interval 10000", [](auto& i) { i.intervalMeasConditions.intervalSec = 10000; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid intervalSec: 10000"},
        {"interval -1 unsigned", [](auto& i) { i.intervalMeasConditions.intervalSec = -1; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid intervalSec: 4294967295"},
        {"averaging 1", [](auto& i) { i.averagingTimes = 1; }, nullptr},
        {"averaging 100", [](auto& i) { i.averagingTimes = 100; }, nullptr},
        {"averaging 0", [](auto& i) { i.averagingTimes = 0; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid averagingTimes: 0"},
        {"averaging 101", [](auto& i) { i.averagingTimes = 101; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid averagingTimes: 101"},
        {"averaging before empty cmf list",
         [](auto& i) { i.averagingTimes = 0; i.calcSettings.cmfList.clear(); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid averagingTimes: 0"},
        {"empty cmf list", [](auto& i) { i.calcSettings.cmfList.clear(); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: calcSettings.cmfData is empty: 0"},
        {"standard 4 with its functions", [](auto& i) { i.calcSettings.cmfList.back() = UsableUserCmf(); }, nullptr},
        {"standard 4 without its functions", [](auto& i) { i.calcSettings.cmfList.back().standard = App::CmfStandard(4); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid user cmf at: 3"},
        {"user cmf of km -5",
         [](auto& i) {
             // Appended after the four default entries, so the refusal must name index 4. Only Km
             // is spoiled; the points stay usable, which makes Km the one possible cause.
             i.calcSettings.cmfList.push_back(UsableUserCmf());
             i.calcSettings.cmfList.back().km = -5;
         },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid user cmf at: 4"},
        {"standard 5, first bad one printed",
         [](auto& i) {
             // Two bad standards, the later one set first: the log must name 5 from the front of
             // the list and not 7 from its end.
             i.calcSettings.cmfList.back().standard = App::CmfStandard(7);
             i.calcSettings.cmfList.front().standard = App::CmfStandard(5);
         },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid standard: 5"},
        {"standard -1 signed", [](auto& i) { i.calcSettings.cmfList.front().standard = App::CmfStandard(-1); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid standard: -1"},
        {"standard before cmf index",
         [](auto& i) { i.calcSettings.cmfList.front().standard = App::CmfStandard(5); i.calcSettings.selectedCmfIndex = -1; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid standard: 5"},
        {"cmf index last", [](auto& i) { i.calcSettings.selectedCmfIndex = int(i.calcSettings.cmfList.size()) - 1; }, nullptr},
        {"cmf index = size", [](auto& i) { i.calcSettings.cmfList.resize(2); i.calcSettings.selectedCmfIndex = 2; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid selectedCmfIndex: 2"},
        {"cmf index -1", [](auto& i) { i.calcSettings.selectedCmfIndex = -1; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid selectedCmfIndex: -1"},
        {"white point type 3", [wp](auto& i) { i.calcSettings.whitePointList.push_back(wp(3)); }, nullptr},
        {"white point type 4", [wp](auto& i) { i.calcSettings.whitePointList.push_back(wp(4)); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid WhitePoint type: 4"},
        {"white point type -1 signed", [wp](auto& i) { i.calcSettings.whitePointList.push_back(wp(-1)); },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid WhitePoint type: -1"},
        {"white point index = size",
         [](auto& i) { i.calcSettings.whitePointList.resize(3); i.calcSettings.selectedWhitePointIndex = 3; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid selectedWhitePointIndex: 3"},
        {"white point index -1", [](auto& i) { i.calcSettings.selectedWhitePointIndex = -1; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid selectedWhitePointIndex: -1"},
        {"empty white point list, index 0",
         [](auto& i) { i.calcSettings.whitePointList.clear(); i.calcSettings.selectedWhitePointIndex = 0; },
         "ErrorLog: ConfigValidationUtil::IsAppSetupInfoValid: invalid selectedWhitePointIndex: 0"},
    };
    const App::AppSetupInfo defaults = DefaultSetupInfo();
    // The cases call front() and back() on these lists, which is undefined on an empty one, so the
    // test stops here if the defaults ever come without entries.
    ASSERT_FALSE(defaults.calcSettings.cmfList.empty());
    ASSERT_FALSE(defaults.calcSettings.whitePointList.empty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case changes its own copy, and defaults stays as it was for the next one.
        App::AppSetupInfo info = defaults;
        c.change(info);
        // An empty expected text means the case passes, so the same string gives both the wanted
        // result and the wanted log line.
        const QString expected = c.line ? QString::fromUtf8(c.line) : QString();
        LogCapture log;
        EXPECT_EQ(CheckWithStartUpLimits(info), expected.isEmpty());
        if (expected.isEmpty())
            EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'\n').toStdString();
        else
            EXPECT_EQ(OnlyLine(log), expected);
    }
}

// Values may be zero but Km may not, and each component needs exactly 401 points: 400 and 402 both
// fail. NaN needs care when the check is changed, because every ordered comparison with it is
// false and a test such as "less than zero" lets it through.
TEST(IsUserCmfUsable, FullFiniteNonNegativeFunctionsWithAPositiveKm)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    // The last two cases hold values that are finite and not negative, so only the totals can
    // refuse them. Two values of 1e308 already add up to more than a double holds, about 1.8e308,
    // and a single one does so once it is multiplied by a Km of 683.
    const struct {
        const char* name;
        std::function<void(App::CmfEntry&)> change;
        bool usable;
    } cases[] = {
        {"as made", [](App::CmfEntry&) {}, true},
        {"zeros allowed", [](App::CmfEntry& e) { e.Z.assign(401, 0.0); }, true},
        {"small Km", [](App::CmfEntry& e) { e.km = 1e-6; }, true},
        {"Km 0", [](App::CmfEntry& e) { e.km = 0; }, false},
        {"Km -5", [](App::CmfEntry& e) { e.km = -5; }, false},
        {"Km -683", [](App::CmfEntry& e) { e.km = -683; }, false},
        {"Km NaN", [](App::CmfEntry& e) { e.km = std::nan(""); }, false},
        {"Km infinite", [](App::CmfEntry& e) { e.km = inf; }, false},
        {"only 10 points", [](App::CmfEntry& e) { e.X.resize(10); e.Y.resize(10); e.Z.resize(10); }, false},
        {"400 points of Y", [](App::CmfEntry& e) { e.Y.pop_back(); }, false},
        {"402 points of Z", [](App::CmfEntry& e) { e.Z.push_back(0); }, false},
        {"no points", [](App::CmfEntry& e) { e.X.clear(); e.Y.clear(); e.Z.clear(); }, false},
        {"a negative value", [](App::CmfEntry& e) { e.Y[200] = -1e-9; }, false},
        {"a NaN value", [](App::CmfEntry& e) { e.X[0] = std::nan(""); }, false},
        {"an infinite value", [](App::CmfEntry& e) { e.Z[400] = inf; }, false},
        {"values of 1e308: the sums overflow", [](App::CmfEntry& e) { e.Y.assign(401, 1e308); }, false},
        {"one value of 1e308 times Km overflows", [](App::CmfEntry& e) { e.X[7] = 1e308; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App::CmfEntry entry = UsableUserCmf();
        c.change(entry);
        LogCapture log;
        EXPECT_EQ(ConfigValidationUtil::IsUserCmfUsable(entry), c.usable);
        // The check stays silent even when it refuses. The log line with the entry's index comes
        // from IsAppSetupInfoValid, as the cases above expect.
        EXPECT_TRUE(log.Texts().isEmpty());
    }
}

// Negative numbers wrap to large unsigned ones instead of being refused as such. The other limits
// are the usual start-up ones, which the default settings meet, so the averaging range alone
// decides.
TEST(IsAppSetupInfoValid, LimitsAreComparedUnsigned)
{
    App::AppSetupInfo info = DefaultSetupInfo();
    // Read unsigned this is 4294967291.
    info.averagingTimes = -5;
    LogCapture log;
    // -10 .. -1 read unsigned is 4294967286 .. 4294967295, which holds -5.
    EXPECT_TRUE(ConfigValidationUtil::IsAppSetupInfoValid(info, 1, 40000, 0, 9999, -10, -1));
    // A negative upper limit read unsigned admits every non-negative value above the lower limit.
    info.averagingTimes = 5000;
    // The range is now 1 to 4294967295, and 5000 lies inside it although it is far above the usual
    // limit of 100.
    EXPECT_TRUE(ConfigValidationUtil::IsAppSetupInfoValid(info, 1, 40000, 0, 9999, 1, -1));
    // One capture spans both calls, so neither may have logged anything.
    EXPECT_TRUE(log.Texts().isEmpty());
}

// A profile whose lists each hold the ids given; speed mode 3 (manual) allows the built-in ND
// mode "AUTO" and the darkless mode "ON".
App::DataProfile Profile()
{
    // The numbers in the option lists are the ids that the measurement conditions carry. The tests
    // pick values just outside these lists and ranges, so an option added here can turn a refused
    // case into an accepted one.
    App::DataProfile p;
    p.channelInfo.userCalibrationChannel.channelMin = 0;
    p.channelInfo.userCalibrationChannel.channelMax = 10;
    p.syncMode.options = {{"NO", 0, {}}, {"INT", 1, {}}, {"EXT", 2, {}}};
    p.measurementAngle.options = {{"1", 0}, {"0.2", 1}};
    // The last two lists of an entry name the built-in ND and darkless modes it permits. They hold
    // names while the conditions hold ids, so an id is first turned into its name through the
    // options further down: built-in ND 2 is "AUTO", which MANUAL permits, and 1 is "ON", which it
    // does not.
    p.speedMode.options = {{"NORMAL", 0, {}, {"OFF"}, {"OFF"}},
                           {"FAST", 1, {}, {"OFF", "ON"}, {}},
                           {"MULTI", 2, {}, {}, {}},
                           {"MANUAL", 3, {}, {"AUTO"}, {"ON"}}};
    // The limits are in the unit given, the conditions in microseconds: 5 to 10000 ms is 5000 to
    // 10000000.
    p.integrationTime.manual = {5, 10000, "ms"};
    // Used for speed mode 2: 1 to 60 s is 1000000 to 60000000 microseconds.
    p.integrationTime.multi = {1, 60, "s"};
    p.brightnessUnit.options = {{"fL", 0}, {"cd", 1}};
    // The first two numbers are the lowest and highest frequency, both allowed themselves. They
    // are applied for sync mode 1.
    p.syncFrequency.internal = {20.0, 200.5, 0.01, true, true};
    p.frameMode.options = {{"DOUBLE", 0}, {"SINGLE", 1}};
    p.builtinNDMode.options = {{"OFF", 0}, {"ON", 1}, {"AUTO", 2}};
    p.darklessMode.options = {{"OFF", 0}, {"ON", 1}};
    p.ndFilter.options = {{"NONE", 0}, {"X10", 1}};
    p.closeupLens.options = {{"NONE", 0}, {"LENS", 1}};
    p.optionalAccessories.options = {{"NONE", 0}, {"ADAPTER", 1}};
    return p;
}

// Every item valid and accepted by Profile().
App::MeasConditions Good()
{
    // Each item is a flag and a value, and the value is judged only where the flag is true.
    // Several values sit right on their upper limit: channel 10, a time of 10000000 microseconds
    // and a frequency of 200.5. The unchanged set thus also proves that these limits are included.
    App::MeasConditions c;
    c.userCalCh = {true, 10};
    c.syncMode = {true, 1};
    c.angle = {true, 1};
    // Ties three other items to this one: the manual time range, built-in ND 2 ("AUTO") and
    // darkless 1 ("ON"). A case that changes the speed mode has to adapt or switch off those
    // items, or they fail in its place.
    c.speedMode = {true, 3};
    c.integrationTimeUsec = {true, 10000000};
    c.luminanceUnit = {true, 1};
    c.frequency = {true, 200.5};
    c.intgMode = {true, 1};
    c.inNdFilter = {true, 2};
    c.darklessMode = {true, 1};
    c.negativeValue = {true, true};
    c.cmf = {true, 99};  // not checked
    c.externalNdFilter = {true, 1};
    c.closeUpLens = {true, 1};
    c.optionalAttachment = {true, 1};
    return c;
}

// Conditions are judged against a profile, so a case may spoil either side. One case breaks the
// channel and the sync mode together and expects the channel to be named, which fixes their order.
TEST(IsMeasCondValid, RulesInOrderFirstFailureLogged)
{
    using Change = std::function<void(App::MeasConditions&, App::DataProfile&)>;
    struct Case {
        const char* name;
        Change change;
        const char* text;  // after "ErrorLog: ConfigValidationUtil::IsMeasCondValid"; nullptr passes
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The value of an item still steers others when its own flag is false. Speed mode {false, 4}
    // refuses 5000 microseconds, which the manual range would accept; {false, 6} has no entry in
    // the profile and so permits no built-in ND; sync mode {false, 5} refuses even a frequency of
    // 100. The frequency is compared in full but printed with six digits, so 200.5000001 is
    // refused and logged as 200.5. If two speed modes share an id, the later entry decides.
    const Case cases[] = {
        {"all good", [](auto&, auto&) {}, nullptr},
        {"channel 0 lower bound", [](auto& c, auto&) { c.userCalCh.value = 0; }, nullptr},
        {"channel 11", [](auto& c, auto&) { c.userCalCh.value = 11; }, ": invalid userCalCh: 11"},
        {"channel -1", [](auto& c, auto&) { c.userCalCh.value = -1; }, ": invalid userCalCh: -1"},
        {"channel before sync mode", [](auto& c, auto&) { c.userCalCh.value = 11; c.syncMode.value = 7; },
         ": invalid userCalCh: 11"},
        {"no channels in profile: -1..-1", [](auto&, auto& p) { p.channelInfo.userCalibrationChannel = {}; },
         ": invalid userCalCh: 10"},
        {"sync mode not listed", [](auto& c, auto&) { c.syncMode.value = 3; }, ": invalid syncMode: 3"},
        {"empty sync-mode list", [](auto&, auto& p) { p.syncMode.options.clear(); }, ": invalid syncMode: 1"},
        {"angle not listed", [](auto& c, auto&) { c.angle.value = 2; }, ": invalid angle: 2"},
        {"speed mode not listed", [](auto& c, auto&) { c.speedMode.value = 5; }, ": invalid speedMode: 5"},
        {"manual time lower bound 5 ms", [](auto& c, auto&) { c.integrationTimeUsec.value = 5000; }, nullptr},
        {"manual time below", [](auto& c, auto&) { c.integrationTimeUsec.value = 4999; },
         ": invalid integTimeUSec: 4999"},
        {"manual time above", [](auto& c, auto&) { c.integrationTimeUsec.value = 10000001; },
         ": invalid integTimeUSec: 10000001"},
        {"multi range in s for speed mode 2",
         [](auto& c, auto&) { c.speedMode.value = 2; c.integrationTimeUsec.value = 60000000; c.inNdFilter.valid = false; c.darklessMode.valid = false; },
         nullptr},
        {"multi range above for speed mode 2",
         [](auto& c, auto&) { c.speedMode.value = 2; c.integrationTimeUsec.value = 60000001; },
         ": invalid integTimeUSec: 60000001"},
        {"speed mode 1 leaves the time unchecked",
         [](auto& c, auto&) { c.speedMode.value = 1; c.integrationTimeUsec.value = -7; c.inNdFilter.value = 1; c.darklessMode.valid = false; },
         nullptr},
        {"range follows the speed mode even when that item is not valid",
         [](auto& c, auto&) { c.speedMode = {false, 4}; c.integrationTimeUsec.value = 5000; c.inNdFilter.valid = false; c.darklessMode.valid = false; },
         ": invalid integTimeUSec: 5000"},
        {"profile range not given (-1) rejects every time",
         [](auto&, auto& p) { p.integrationTime.manual = {-1, -1, "ms"}; },
         ": invalid integTimeUSec: 10000000"},
        {"luminance unit not listed", [](auto& c, auto&) { c.luminanceUnit.value = 2; }, ": invalid luminanceUnit: 2"},
        {"frequency lower bound", [](auto& c, auto&) { c.frequency.value = 20.0; }, nullptr},
        {"frequency above, six digits", [](auto& c, auto&) { c.frequency.value = 200.5000001; },
         ": invalid frequency: 200.5"},
        {"frequency below", [](auto& c, auto&) { c.frequency.value = 19.99; }, ": invalid frequency: 19.99"},
        {"frequency NaN", [nan](auto& c, auto&) { c.frequency.value = nan; }, ": invalid frequency: nan"},
        {"sync mode 0 leaves frequency unchecked", [](auto& c, auto&) { c.syncMode.value = 0; c.frequency.value = 1e9; }, nullptr},
        {"sync mode 2 leaves frequency unchecked", [nan](auto& c, auto&) { c.syncMode.value = 2; c.frequency.value = nan; }, nullptr},
        {"other sync mode fails the frequency",
         [](auto& c, auto&) { c.syncMode = {false, 5}; c.frequency.value = 100.0; }, ": invalid frequency: 100"},
        {"frame mode not listed", [](auto& c, auto&) { c.intgMode.value = 2; }, ": invalid frameMode: 2"},
        {"built-in ND listed but not permitted", [](auto& c, auto&) { c.inNdFilter.value = 1; }, ": invalid inNdFilter: 1"},
        {"built-in ND not listed", [](auto& c, auto&) { c.inNdFilter.value = 3; }, ": invalid inNdFilter: 3"},
        {"built-in ND without a speed-mode entry",
         [](auto& c, auto&) { c.speedMode = {false, 6}; c.integrationTimeUsec.valid = false; },
         ": invalid inNdFilter: 2"},
        {"last speed-mode entry with the id decides",
         [](auto&, auto& p) { p.speedMode.options.push_back({"MANUAL2", 3, {}, {"OFF"}, {"ON"}}); },
         ": invalid inNdFilter: 2"},
        {"darkless listed but not permitted", [](auto& c, auto&) { c.darklessMode.value = 0; }, ": invalid darklessMode: 0"},
        {"darkless names compared exactly",
         [](auto&, auto& p) { p.speedMode.options[3].darklessModes = {"on"}; }, ": invalid darklessMode: 1"},
        {"external ND not listed", [](auto& c, auto&) { c.externalNdFilter.value = 2; }, ": invalid ndFilter: 2"},
        {"close-up lens not listed", [](auto& c, auto&) { c.closeUpLens.value = 2; }, ": invalid closeupLens: 2"},
        {"attachment not listed", [](auto& c, auto&) { c.optionalAttachment.value = 3; }, ": invalid attachment: 3"},
        {"every flag false passes against an empty profile",
         [](auto& c, auto& p) {
             // Kept because the next line resets the conditions, flags included.
             const App::MeasConditions bad = c;
             c = {};
             // Puts channel 10 back with its flag false. An empty profile refuses channel 10, as
             // an earlier case shows, so this passes only if the flag is respected.
             c.userCalCh.value = bad.userCalCh.value;
             p = {};
         },
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both sides are built anew, as a change may edit the conditions, the profile or both.
        App::MeasConditions conditions = Good();
        App::DataProfile profile = Profile();
        c.change(conditions, profile);
        LogCapture log;
        EXPECT_EQ(ConfigValidationUtil::IsMeasCondValid(conditions, profile), c.text == nullptr);
        if (c.text)
            EXPECT_EQ(OnlyLine(log), QStringLiteral("ErrorLog: ConfigValidationUtil::IsMeasCondValid")
                                         + QString::fromUtf8(c.text));
        else
            EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'\n').toStdString();
    }
}

// Position -1 hides an item. The others must use 0, 1, 2 and so on once each, in whatever items
// they stand, and the ids 0 to 442 must all be present even when hidden.
TEST(IsListItemOrderValid, PositionsMustRunFromZeroWithoutGapOrRepeat)
{
    using Settings = std::map<int, App::ListColumnSetting>;
    // Starts with all 443 items hidden, which is valid by itself, so the result depends on the few
    // positions a case sets.
    const auto hidden = [] {
        Settings s;
        for (int id = 0; id < 443; ++id)
            s[id] = {-1, 0.0};
        return s;
    };
    struct Case {
        const char* name;
        std::function<void(Settings&)> change;
        bool valid;
    };
    // In the accepted case item 400 comes first, 5 second and 17 third: the order of the ids plays
    // no part. Ids 443 and -1 are added with positions 5 and 9, which would be gaps if they were
    // counted, so passing shows they are skipped. The default layout is included so that a change
    // to it cannot break the rule unnoticed.
    const Case cases[] = {
        {"every item hidden", [](Settings&) {}, true},
        {"0, 1, 2 in any items", [](Settings& s) { s[5].pos = 1; s[400].pos = 0; s[17].pos = 2; }, true},
        {"0, 1, 3 has a gap", [](Settings& s) { s[0].pos = 0; s[1].pos = 1; s[2].pos = 3; }, false},
        {"0, 0 repeats", [](Settings& s) { s[0].pos = 0; s[1].pos = 0; }, false},
        {"starting at 1", [](Settings& s) { s[0].pos = 1; }, false},
        {"without id 17", [](Settings& s) { s.erase(17); }, false},
        {"without id 442", [](Settings& s) { s.erase(442); }, false},
        {"other ids ignored", [](Settings& s) { s[443].pos = 5; s[-1].pos = 9; }, true},
        {"negative position other than -1", [](Settings& s) { s[3].pos = -2; }, false},
        {"default layout", [](Settings& s) { s = MeasConditionsConfig::MakeDefaultListSettings(); }, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Settings settings = hidden();
        c.change(settings);
        LogCapture log;
        EXPECT_EQ(ConfigValidationUtil::IsListItemOrderValid(settings), c.valid);
        // Unlike the two checks above it in this list of tests, this one returns its verdict
        // without logging a reason.
        EXPECT_TRUE(log.Texts().isEmpty());
    }
}

TEST(ColourValueTables, ListItemIdsAndSharedFormatterTables)
{
    // The kinds 0 to 14 map to themselves. The loop cannot notice an entry too many, so the
    // absence of 15 is checked after it.
    for (int kind = 0; kind <= 14; ++kind)
        EXPECT_EQ(ListItemIdMap.at(kind), kind);
    EXPECT_EQ(ListItemIdMap.count(15), 0u);
    EXPECT_EQ(ItemFormatCodes.at(ColorValueTcp), 4);
    EXPECT_EQ(ItemFormatCodes.at(ColorValueDominantWavelength), 3);
    // The range limits are compared exactly, without a tolerance, so even a rounded constant in
    // the table fails here.
    EXPECT_EQ(ItemValueRanges.at(ColorValueTcp).min, 1563.0);
    // The two limits of this range are not mirror images: the lower is -99999980000 and the upper
    // 99995000000. Deriving one from the other would change it.
    EXPECT_EQ(ItemValueRanges.at(ColorValueX).min, -99999980000.0);
    EXPECT_EQ(ItemValueRanges.at(ColorValueX).max, 99995000000.0);
    // This is the largest finite value of a 32-bit float, written as a double.
    EXPECT_EQ(ItemValueRanges.at(ColorValueBStar).max, 3.4028234663852886e38);
}

} // namespace
