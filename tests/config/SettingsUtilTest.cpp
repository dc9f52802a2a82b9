/*
 * Checks how SettingsUtil turns a device profile, calculation settings and user calibration
 * channels into the option maps and ranges of a measurement settings screen, and how it converts
 * integration times. The option tests fill a profile by hand or with Options, pass it to Build and
 * compare whole maps, so an extra entry fails as well as a lost one. Build looks texts up through
 * KeyText, which makes the expected values text keys that do not depend on a language. The last
 * two tests bypass Build, because they check the default lookup and the decimal separator. They
 * depend on the process around them: a QCoreApplication instance, the loaded language and the
 * locale.
 */
#include "config/SettingsUtil.h"

#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include "common/LocalizationUtil.h"

#include <QCoreApplication>

#include <map>

namespace {

using App::OptionText;

// Option texts as their keys, so each case shows which text was chosen.
QString KeyText(const char* key)
{
    return QString::fromLatin1(key);
}

// Builds a profile list from name and id pairs. Passing false for supported gives a list that has
// entries but is switched off, which is how a test shows that the flag wins over the entries.
App::ProfileOptionList Options(std::initializer_list<std::pair<const char*, int>> options,
                               bool supported = true)
{
    App::ProfileOptionList list{supported, {}};
    for (const auto& [name, id] : options)
        list.options.push_back({QString::fromLatin1(name), id});
    return list;
}

// Runs the builder with KeyText as the lookup. The calculation settings and channels default to
// empty, so a test that passes just a profile gets no white points, user channels or colour
// matching functions from elsewhere.
App::MeasureSupportedSettings Build(const App::DataProfile& profile, const App::CalcSettings& calc = {},
                                    const std::vector<App::UserCalChInfo>& channels = {})
{
    return SettingsUtil::BuildMeasSettingOptions(profile, calc, channels, &KeyText);
}

TEST(SettingsUnits, MultiplierBetweenTimeUnits)
{
    // The factor is what a value in the first unit is multiplied by to get the second: 1 s times
    // 1000 is 1000 ms. Short and long spellings are mixed on purpose, so "msec" to "ms" must give
    // 1 and "ns" to "usec" 0.001.
    const struct {
        const char* from;
        const char* to;
        double factor;
    } cases[] = {
        {"ms", "us", 1000}, {"us", "s", 0.000001}, {"sec", "nsec", 1000000000}, {"s", "s", 1},
        {"msec", "ms", 1},  {"ns", "usec", 0.001}, {"s", "ms", 1000},
    };
    for (const auto& c : cases) {
        // Compared with a tolerance of a few units in the last place, since factors such as
        // 0.000001 have no exact binary form and may come from a division.
        EXPECT_DOUBLE_EQ(SettingsUtil::GetMultiplier(QString::fromLatin1(c.from), QString::fromLatin1(c.to)),
                         c.factor)
            << c.from << " -> " << c.to;
    }
}

TEST(SettingsUnits, UnknownUnitIsLoggedOnceAndGivesOne)
{
    // In the first case both units are unknown, yet one line is expected and it names "min": the
    // source unit is checked first and ends the call. "MS" is refused although "ms" is known, so
    // unit names are case-sensitive.
    const struct {
        const char* from;
        const char* to;
        const char* line;
    } cases[] = {
        {"min", "h", "ErrorLog: SettingsUtil::GetMultiplier: 'from' unit not supported (min). Returning 1.0 instead."},
        {"ms", "h", "ErrorLog: SettingsUtil::GetMultiplier: 'to' unit not supported (h). Returning 1.0 instead."},
        {"MS", "us", "ErrorLog: SettingsUtil::GetMultiplier: 'from' unit not supported (MS). Returning 1.0 instead."},
    };
    for (const auto& c : cases) {
        // A new capture for each case keeps the lines of earlier cases out, so comparing with a
        // one-element list also proves that nothing was logged twice.
        const LogCapture log;
        EXPECT_EQ(SettingsUtil::GetMultiplier(QString::fromLatin1(c.from), QString::fromLatin1(c.to)), 1.0);
        EXPECT_EQ(log.Texts(), QStringList{QString::fromLatin1(c.line)});
    }
}

TEST(SettingsUnits, IntegrationTimeRangeBySpeedMode)
{
    const App::ValueRange multi{1, 60, QStringLiteral("s")};
    const App::ValueRange manual{5, 10000, QStringLiteral("ms")};
    // Limits are held as whole microseconds in an int and scaled back for display. 0.0025 ms is
    // 2.5 us, which rounds to 3 and shows as 0.003 ms. 1e9 s is 1e15 us, which does not fit an
    // int, so it is cut to 2147483647 and shows as 2147483.647 ms.
    const struct {
        const char* name;
        App::SpeedMode speed;
        App::ValueRange manual;
        int minUsec;
        int maxUsec;
        double usecToUnit;
        int decimals;
        bool inSeconds;
        const char* unit;
        App::ValueRange scaled;
    } cases[] = {
        {"manual", App::SpeedMode::Manual, manual, 5000, 10000000, 0.001, 3, false, "ms", {5, 10000, {}}},
        {"multi-fast", App::SpeedMode::MultiFast, manual, 1000000, 60000000, 0.000001, 0, true, "s", {1, 60, {}}},
        {"multi-normal", App::SpeedMode::MultiNormal, manual, 1000000, 60000000, 0.000001, 0, true, "s", {1, 60, {}}},
        {"half microsecond rounds away from zero", App::SpeedMode::Manual, {0.0025, 1, QStringLiteral("ms")},
         3, 1000, 0.001, 3, false, "ms", {0.003, 1, {}}},
        {"normal uses the manual range", App::SpeedMode::Normal, {2, 3, QStringLiteral("us")}, 2, 3, 0.001, 3,
         false, "ms", {0.002, 0.003, {}}},
        {"beyond the int range is cut", App::SpeedMode::Manual, {0, 1e9, QStringLiteral("s")}, 0, 2147483647,
         0.001, 3, false, "ms", {0, 2147483.647, {}}},
    };
    for (const auto& c : cases) {
        // Both ranges are passed in each call and the speed mode chooses between them. MultiFast
        // and MultiNormal take the multi range and work in seconds; Manual and Normal take the
        // manual range and work in milliseconds, even when that range is given in another unit.
        const SettingsUtil::IntegrationTimeRange r = SettingsUtil::GetIntegrationTimeRange(c.speed, multi, c.manual);
        EXPECT_EQ(r.minUsec, c.minUsec) << c.name;
        EXPECT_EQ(r.maxUsec, c.maxUsec) << c.name;
        EXPECT_DOUBLE_EQ(r.usecToUnit, c.usecToUnit) << c.name;
        // Three decimals in milliseconds are just enough to show a single microsecond (0.001 ms).
        // The modes in seconds show whole seconds.
        EXPECT_EQ(SettingsUtil::GetDecimals(r), c.decimals) << c.name;
        EXPECT_EQ(r.inSeconds, c.inSeconds) << c.name;
        EXPECT_EQ(SettingsUtil::GetIntegrationTimeUnit(c.speed), QString::fromLatin1(c.unit)) << c.name;
        const App::ValueRange scaled = SettingsUtil::ScaleRange(r);
        EXPECT_DOUBLE_EQ(scaled.min, c.scaled.min) << c.name;
        EXPECT_DOUBLE_EQ(scaled.max, c.scaled.max) << c.name;
        // The scaled range carries no unit text. A caller has to take it from
        // GetIntegrationTimeUnit with the same speed mode, or number and unit can disagree.
        EXPECT_TRUE(scaled.unit.isEmpty()) << c.name;
    }
}

TEST(SettingsPredicates, ModesThatTakeATimeOrAFrequency)
{
    // Takes plain ints and runs past both ends of the accepted values, so -1 and 5 to 7 must give
    // false rather than be treated as a neighbouring mode.
    for (int value = -1; value <= 7; ++value) {
        EXPECT_EQ(SettingsUtil::IsIntegrationTimeEditable(value), value >= 2 && value <= 4) << value;
        EXPECT_EQ(SettingsUtil::IsMode1(value), value == 1) << value;
        EXPECT_EQ(SettingsUtil::IsMode3(value), value == 3) << value;
    }
    App::MeasureSupportedSettings settings;
    settings.frequencyRange = {10, 130, QStringLiteral("Hz")};
    // The limits are passed on unchanged but the "Hz" given above is dropped, as with the scaled
    // integration times.
    const App::ValueRange frequency = SettingsUtil::GetFrequencyRange(settings);
    EXPECT_EQ(frequency.min, 10);
    EXPECT_EQ(frequency.max, 130);
    EXPECT_TRUE(frequency.unit.isEmpty());
    EXPECT_EQ(SettingsUtil::GetFrequencyDecimals(), 2);
}

TEST(SettingsOptions, NothingSupportedGivesEmptyMapsAndTheProfileRanges)
{
    const App::MeasureSupportedSettings s = Build(App::DataProfile{});
    EXPECT_TRUE(s.speedModes.empty() && s.syncModes.empty() && s.inNdFilters.empty() && s.frameModes.empty()
                && s.darklessModes.empty() && s.angles.empty() && s.whitePoints.empty() && s.cmfs.empty()
                && s.instrumentCmfs.empty() && s.userCalChannels.empty() && s.luminanceUnits.empty()
                && s.illuminanceUnits.empty() && s.negativeValues.empty() && s.ndModesBySpeedMode.empty()
                && s.darklessModesBySpeedMode.empty());
    EXPECT_FALSE(s.isMeasAngleControllable || s.isEmissionFrequencySupported || s.isPreMeasurementSupported);
    // A range of -1 is what an untouched profile holds. The builder hands it on as it is, so code
    // that reads the result must expect -1 as well as real limits.
    EXPECT_EQ(s.frequencyRange.min, -1.0);
    EXPECT_EQ(s.manualIntegrationTimeRange.max, -1.0);
    EXPECT_TRUE(s.multiIntegrationTimeRange.unit.isEmpty());
}

TEST(SettingsOptions, ListedValuesBecomeOptionsInTheTableOrder)
{
    App::DataProfile p;
    p.speedMode.supported = true;
    // Id 9 matches no known speed mode and is left out, and the second 3 adds nothing to the entry
    // already there. Five listed ids therefore give three options. The names SM0, SM3 and so on
    // show that the texts do not come from the profile.
    for (int id : {0, 3, 5, 9, 3})
        p.speedMode.options.push_back({QStringLiteral("SM%1").arg(id), id, {}, {}, {}});
    p.syncMode = {true, {{QStringLiteral("NO"), 0, {}}, {QStringLiteral("INT"), 1, {}}, {QStringLiteral("EXT"), 2, {}},
                         {QStringLiteral("X"), 3, {}}}};
    p.frameMode = Options({{"DOUBLE", 0}, {"SINGLE", 1}});
    p.builtinNDMode = Options({{"OFF", 0}, {"ONE", 1}, {"AUTO", 2}, {"TWO", 3}, {"FOUR", 4}});
    p.darklessMode = Options({{"STD", 0}, {"INT", 1}, {"AUTO", 2}});
    p.measurementAngle = Options({{"1", 0}, {"0.2", 1}, {"0.1", 2}});
    p.minusValue = Options({{"ZERO", 0}, {"NONE", 1}});
    p.brightnessUnit = Options({{"fL", 0}, {"cd", 1}, {"?", 2}});
    // Repeats an entry already listed. The frame mode map below must still hold two options.
    p.frameMode.options.push_back({QStringLiteral("DOUBLE"), 0});

    const App::MeasureSupportedSettings s = Build(p);
    // The number beside each text is a position in a fixed table, not the profile id. It is needed
    // because the map sorts by enum value, which loses the intended order. Positions also keep
    // their gaps: with three modes listed they are 0, 2 and 6, not 0, 1 and 2.
    EXPECT_EQ(s.speedModes, (std::map<App::SpeedMode, OptionText>{
                                {App::SpeedMode::Normal, {0, "MEAS_SETTINGS_LBL_SETTING_15"}},
                                {App::SpeedMode::Manual, {6, "MEAS_SETTINGS_LBL_SETTING_21"}},
                                {App::SpeedMode::SuperFast1, {2, "MEAS_SETTINGS_LBL_SETTING_17"}}}));
    EXPECT_EQ(s.syncModes, (std::map<App::SyncMode, QString>{{App::SyncMode::NoSync, "MEAS_SETTINGS_LBL_SETTING_4"},
                                                             {App::SyncMode::InternalSync, "MEAS_SETTINGS_LBL_SETTING_2"},
                                                             {App::SyncMode::ExternalSync, "MEAS_SETTINGS_LBL_SETTING_3"}}));
    EXPECT_EQ(s.frameModes, (std::map<App::FrameMode, QString>{{App::FrameMode::DoubleFrame, "MEAS_SETTINGS_LBL_SETTING_8"},
                                                               {App::FrameMode::SingleFrame, "MEAS_SETTINGS_LBL_SETTING_7"}}));
    // Here position and id differ visibly: AUTO is listed with id 2 but gets position 3, while TWO
    // has id 3 and gets position 2. FOUR, with id 4, has no option and is dropped.
    EXPECT_EQ(s.inNdFilters, (std::map<App::BuiltInNDMode, OptionText>{
                                 {App::BuiltInNDMode::Off, {0, "MEAS_SETTINGS_LBL_SETTING_28"}},
                                 {App::BuiltInNDMode::One, {1, "MEAS_SETTINGS_LBL_SETTING_26"}},
                                 {App::BuiltInNDMode::Auto, {3, "MEAS_SETTINGS_LBL_SETTING_25"}},
                                 {App::BuiltInNDMode::Two, {2, "MEAS_SETTINGS_LBL_SETTING_27"}}}));
    EXPECT_EQ(s.darklessModes, (std::map<App::DarklessMode, OptionText>{
                                   {App::DarklessMode::StandardDark, {0, "MEAS_SETTINGS_LBL_SETTING_30"}},
                                   {App::DarklessMode::IntelligentDark, {1, "MEAS_SETTINGS_LBL_SETTING_31"}},
                                   {App::DarklessMode::IntelligentDarkAuto, {2, "MEAS_SETTINGS_LBL_SETTING_32"}}}));
    EXPECT_EQ(s.angles, (std::map<App::MeasAngle, OptionText>{
                            {App::MeasAngle::Angle1_0, {0, "MEAS_SETTINGS_LBL_SETTING_58"}},
                            {App::MeasAngle::Angle0_2, {1, "MEAS_SETTINGS_LBL_SETTING_59"}},
                            {App::MeasAngle::Angle0_1, {2, "MEAS_SETTINGS_LBL_SETTING_60"}}}));
    EXPECT_EQ(s.negativeValues,
              (std::map<App::NegativeValue, QString>{{App::NegativeValue::ChangeToZero, "INSTRUMENT_UTILITY_LBL_SETTING_39"},
                                                     {App::NegativeValue::NoProcess, "INSTRUMENT_UTILITY_LBL_SETTING_38"}}));
    // One brightness list feeds two maps with the same keys: fL gives "fL" here and "fcd" for
    // illuminance, and cd gives "cd/m2" here and "lx" there. The texts are plain symbols even
    // under KeyText, so they do not go through the lookup. The entry "?" appears in neither map.
    EXPECT_EQ(s.luminanceUnits, (std::map<App::LuminanceUnit, QString>{{App::LuminanceUnit::FootLambert, "fL"},
                                                                       {App::LuminanceUnit::CandelaPerSquareMetre, "cd/m2"}}));
    EXPECT_EQ(s.illuminanceUnits, (std::map<App::LuminanceUnit, QString>{{App::LuminanceUnit::FootLambert, "fcd"},
                                                                         {App::LuminanceUnit::CandelaPerSquareMetre, "lx"}}));
}

TEST(SettingsOptions, UnsupportedItemsGiveNoOptionsEvenWhenListed)
{
    App::DataProfile p;
    p.frameMode = Options({{"DOUBLE", 0}}, false);
    p.measurementAngle = Options({{"1", 0}}, false);
    // The entry names OFF as an allowed ND mode, and OFF is supported below. The map by speed mode
    // must still stay empty, because an unsupported speed mode list is not walked for its allowed
    // modes either.
    p.speedMode = {false, {{QStringLiteral("NORMAL"), 0, {}, {QStringLiteral("OFF")}, {}}}};
    p.builtinNDMode = Options({{"OFF", 0}});
    const App::MeasureSupportedSettings s = Build(p);
    EXPECT_TRUE(s.frameModes.empty());
    EXPECT_TRUE(s.angles.empty());
    EXPECT_TRUE(s.speedModes.empty());
    EXPECT_TRUE(s.ndModesBySpeedMode.empty());
    // The counterpart to the checks above: a supported list in the same profile still gives its
    // option, so the empty maps are due to the flags.
    EXPECT_EQ(s.inNdFilters.size(), 1u);
}

TEST(SettingsOptions, EachSpeedModeNamesItsAllowedModes)
{
    App::DataProfile p;
    p.builtinNDMode = Options({{"OFF", 0}, {"AUTO", 2}});
    // The allowed modes of a speed mode are matched by name against this list, so the names here
    // and in the speed mode entries have to agree. "IDA" works although another test calls the
    // same mode "AUTO".
    p.darklessMode = Options({{"STANDARD", 0}, {"INTELLIGENT", 1}, {"IDA", 2}});
    p.speedMode.supported = true;
    p.speedMode.options = {
        {QStringLiteral("NORMAL"), 0, {}, {QStringLiteral("AUTO")}, {QStringLiteral("IDA"), QStringLiteral("STANDARD")}},
        {QStringLiteral("FUTURE"), 11, {}, {QStringLiteral("OFF"), QStringLiteral("AUTO"), QStringLiteral("TWO")}, {}},
    };
    const App::MeasureSupportedSettings s = Build(p);
    // TWO is allowed by the second speed mode but is not in the profile's ND list, so it is left
    // out. Id 11 is no known speed mode, yet it keeps its entry here under the raw number.
    EXPECT_EQ(s.ndModesBySpeedMode,
              (std::map<App::SpeedMode, std::vector<App::BuiltInNDMode>>{
                  {App::SpeedMode::Normal, {App::BuiltInNDMode::Auto}},
                  {static_cast<App::SpeedMode>(11), {App::BuiltInNDMode::Off, App::BuiltInNDMode::Auto}}}));
    EXPECT_EQ(s.darklessModesBySpeedMode.at(App::SpeedMode::Normal),
              (std::vector<App::DarklessMode>{App::DarklessMode::StandardDark, App::DarklessMode::IntelligentDarkAuto}))
        << "in the order of the darkless list";
    // A speed mode that names no darkless modes gets an empty list, not a lost entry; at() would
    // throw if the key were absent.
    EXPECT_TRUE(s.darklessModesBySpeedMode.at(static_cast<App::SpeedMode>(11)).empty());
    // Id 11 gets no selectable option, although both maps above have an entry for it. The maps can
    // thus hold keys that speedModes lacks.
    EXPECT_EQ(s.speedModes.size(), 1u);
}

TEST(SettingsOptions, ColourMatchingFunctions)
{
    App::CalcSettings calc;
    // A standard function takes its text from the lookup, while a user function shows its own
    // name. Type 7 is unknown and gives no option.
    calc.cmfList = {{App::CmfStandard::Cie1931_2, QStringLiteral("CIE1931 2\u00B0"), {}, {}, {}, 0},
                    {App::CmfStandard::User, QStringLiteral("MyCMF"), {1}, {1}, {1}, 683},
                    {static_cast<App::CmfStandard>(7), QStringLiteral("bad"), {}, {}, {}, 0}};
    App::DataProfile p;
    // The instrument functions are this list combined with the observers: two known functions and
    // two observers give four entries. CIE1931 with observer 10 becomes Cie1964_10. FUTURE gives
    // none.
    p.cmf = Options({{"CIE1931", 0}, {"CIE170-2", 1}, {"FUTURE", 2}});
    p.observer = Options({{"2", 0}, {"10", 1}}, false);  // its own flag is not consulted
    const App::MeasureSupportedSettings s = Build(p, calc);
    EXPECT_EQ(s.cmfs, (std::map<App::CmfStandard, OptionText>{{App::CmfStandard::Cie1931_2, {0, "MEAS_SETTINGS_LBL_SETTING_43"}},
                                                              {App::CmfStandard::User, {4, "MyCMF"}}}));
    EXPECT_EQ(s.instrumentCmfs,
              (std::map<App::CmfStandard, OptionText>{{App::CmfStandard::Cie1931_2, {0, "MEAS_SETTINGS_LBL_SETTING_43"}},
                                                      {App::CmfStandard::Cie1964_10, {1, "MEAS_SETTINGS_LBL_SETTING_44"}},
                                                      {App::CmfStandard::Cie170_2_2, {2, "MEAS_SETTINGS_LBL_SETTING_45"}},
                                                      {App::CmfStandard::Cie170_2_10, {3, "MEAS_SETTINGS_LBL_SETTING_46"}}}));
    // The function list's own flag does count: switching it off empties the map, although the
    // observers stay listed.
    p.cmf.supported = false;
    EXPECT_TRUE(Build(p, calc).instrumentCmfs.empty());
}

TEST(SettingsOptions, UserCalibrationChannelsAndWhitePoints)
{
    App::CalcSettings calc;
    // Type 9 is unknown. Unlike an unknown speed mode or colour matching function it is not
    // dropped, but kept under the invalid-data text.
    for (int type : {0, 1, 2, 3, 9})
        calc.whitePointList.push_back({static_cast<App::WhitePointType>(type), QStringLiteral("WP"), 100, 100, 100, 0.3, 0.3});
    // Channel 0 named OFF gets a looked-up text. Otherwise the text is the number padded to two
    // digits, a blank and the name, so 3 gives "CH03 LAMP-A" and an empty name leaves "CH12 " with
    // its trailing blank. The repeated channel 0 adds nothing.
    const std::vector<App::UserCalChInfo> channels = {
        {0, QStringLiteral("OFF")}, {3, QStringLiteral("LAMP-A")}, {12, QString()}, {0, QStringLiteral("OFF")}};
    App::MeasureSupportedSettings s = Build(App::DataProfile{}, calc, channels);
    EXPECT_EQ(s.userCalChannels, (std::map<int, QString>{{0, "MEAS_SETTINGS_LBL_SETTING_61"},
                                                         {3, "CH03 LAMP-A"},
                                                         {12, "CH12 "}}));
    // The number 0 alone does not make it the off entry: with another name, channel 0 is formatted
    // like the others.
    s = Build(App::DataProfile{}, calc, {{0, QStringLiteral("REF")}});
    EXPECT_EQ(s.userCalChannels.at(0), QStringLiteral("CH00 REF"));
    EXPECT_EQ(Build(App::DataProfile{}, calc).whitePoints,
              (std::map<App::WhitePointType, QString>{
                  {App::WhitePointType::EqualEnergy, "MEAS_SETTINGS_LBL_SETTING_50"},
                  {App::WhitePointType::D65_2, "MEAS_SETTINGS_LBL_SETTING_51"},
                  {App::WhitePointType::D65_10, "MEAS_SETTINGS_LBL_SETTING_52"},
                  {App::WhitePointType::User, "MEAS_SETTINGS_LBL_SETTING_53"},
                  {static_cast<App::WhitePointType>(9), "MAIN_LBL_INVALID_DATA"}}));
}

TEST(SettingsOptions, FlagsAndRangesComeFromTheProfile)
{
    App::DataProfile p;
    p.supportedFeatures.measurementAngleControlling = true;
    p.emissionFrequency.supported = true;
    p.preMeasurement.supported = true;
    // The leading false does not hold the range back. Of the two ranges, the first one (20 to
    // 200.5) is used and the second is ignored.
    p.syncFrequency = {false, {20, 200.5, 0.01, true, true}, {1, 2, -1, true, true}};
    // The first range becomes the manual one and the second the multi one, again in spite of the
    // leading false. Here the units are kept, since GetIntegrationTimeRange needs them to convert.
    p.integrationTime = {false, {5, 10000, QStringLiteral("ms")}, {1, 60, QStringLiteral("s")}};
    const App::MeasureSupportedSettings s = Build(p);
    EXPECT_TRUE(s.isMeasAngleControllable);
    EXPECT_TRUE(s.isEmissionFrequencySupported);
    EXPECT_TRUE(s.isPreMeasurementSupported);
    EXPECT_EQ(s.frequencyRange.min, 20);
    EXPECT_EQ(s.frequencyRange.max, 200.5);
    EXPECT_TRUE(s.frequencyRange.unit.isEmpty());
    EXPECT_EQ(s.manualIntegrationTimeRange.max, 10000);
    EXPECT_EQ(s.manualIntegrationTimeRange.unit, QStringLiteral("ms"));
    EXPECT_EQ(s.multiIntegrationTimeRange.min, 1);
    EXPECT_EQ(s.multiIntegrationTimeRange.unit, QStringLiteral("s"));
}

// Texts with no lookup given are the UI text globals, read at the time of the call.
TEST(SettingsOptions, DefaultTextsFollowTheLoadedLanguage)
{
    App::DataProfile p;
    p.syncMode = {true, {{QStringLiteral("NO"), 0, {}}}};
    // Two languages are loaded one after the other in the same process. A text remembered from the
    // first call would pass for Japanese and then fail for English.
    const struct {
        App::Language language;
        QString text;
    } cases[] = {
        {App::Language::Japanese, QStringLiteral("同期なし")},
        {App::Language::English, QStringLiteral("NO SYNC")},
    };
    for (const auto& c : cases) {
        // Loading must succeed before the texts are compared; otherwise a failed load would show
        // up as a wrong text.
        ASSERT_TRUE(LoadLocalizationResource(QCoreApplication::instance(), c.language));
        EXPECT_EQ(SettingsUtil::BuildMeasSettingOptions(p, {}, {}).syncModes.at(App::SyncMode::NoSync), c.text);
    }
}

// The locale is set by the CTest entry: a decimal point, or a decimal comma where
// LUMIVO_EXPECT_DECIMAL is ",".
TEST(SettingsOptions, AngleAndWhitePointTextsUseTheLocaleDecimalSeparator)
{
    const std::map<QString, QString> english = {
        {"MEAS_SETTINGS_LBL_SETTING_58", "1\u00B0"},   {"MEAS_SETTINGS_LBL_SETTING_59", "0.2\u00B0"},
        {"MEAS_SETTINGS_LBL_SETTING_60", "0.1\u00B0"}, {"MEAS_SETTINGS_LBL_SETTING_50", "Y=100.00,x=0.3333,y=0.3333"}};
    // The map's at() throws for a key it does not hold, so this also shows that the builder asks
    // for no texts beyond those of the options listed here.
    const App::UiTextLookup lookup = [&](const char* key) { return english.at(QString::fromLatin1(key)); };
    App::DataProfile p;
    p.measurementAngle = Options({{"1", 0}, {"0.2", 1}, {"0.1", 2}});
    App::CalcSettings calc;
    calc.whitePointList = {{App::WhitePointType::EqualEnergy, QStringLiteral("CENTER"), 100, 100, 100, 0.3, 0.3}};
    const App::MeasureSupportedSettings s = SettingsUtil::BuildMeasSettingOptions(p, calc, {}, lookup);
    // The points inside the numbers become commas, while the commas between the parts stay, so the
    // white point text reads "Y=100,00,x=0,3333,y=0,3333". The values come from the looked-up
    // text, not from the 0.3 coordinates above.
    if (qgetenv("LUMIVO_EXPECT_DECIMAL") == ",") {
        EXPECT_EQ(s.angles.at(App::MeasAngle::Angle0_2).second, QStringLiteral("0,2\u00B0"));
        EXPECT_EQ(s.angles.at(App::MeasAngle::Angle0_1).second, QStringLiteral("0,1\u00B0"));
        EXPECT_EQ(s.whitePoints.at(App::WhitePointType::EqualEnergy), QStringLiteral("Y=100,00,x=0,3333,y=0,3333"));
    } else {
        // If the variable is not set, the test stops here with a failure instead of quietly
        // assuming a decimal point.
        ASSERT_EQ(qgetenv("LUMIVO_EXPECT_DECIMAL"), ".");
        EXPECT_EQ(s.angles.at(App::MeasAngle::Angle0_2).second, QStringLiteral("0.2\u00B0"));
        EXPECT_EQ(s.angles.at(App::MeasAngle::Angle0_1).second, QStringLiteral("0.1\u00B0"));
        EXPECT_EQ(s.whitePoints.at(App::WhitePointType::EqualEnergy), QStringLiteral("Y=100.00,x=0.3333,y=0.3333"));
    }
    EXPECT_EQ(s.angles.at(App::MeasAngle::Angle1_0).second, QStringLiteral("1\u00B0"));
}

} // namespace
