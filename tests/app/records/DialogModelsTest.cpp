// The dialog models and instrument-utility option records built from settings and data profiles.

#include "app/records/DialogModels.h"

#include <gtest/gtest.h>

#include <QLocale>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

// Texts of the keys the builders ask for, as the English translation has them.
QString EnglishText(const char* key)
{
    // The map is keyed by std::string, so a lookup with a plain character pointer compares the
    // text, not the address. Being static, it is filled on the first call and then shared by the
    // tests.
    static const std::map<std::string, QString> texts = {
        {"APPLICATION_SETTINGS_LBL_SETTING_1", "YYYY/MM/DD"},
        {"APPLICATION_SETTINGS_LBL_SETTING_2", "DD/MM/YYYY"},
        {"APPLICATION_SETTINGS_LBL_SETTING_3", "MM/DD/YYYY"},
        {"APPLICATION_SETTINGS_LBL_SETTING_5", "[****.****[F]]"},
        {"APPLICATION_SETTINGS_LBL_SETTING_6", "[*.****E+*[E]]"},
        {"APPLICATION_SETTINGS_LBL_SETTING_8", "OFF"},
        {"APPLICATION_SETTINGS_LBL_SETTING_9", "ON"},
        {"APPLICATION_SETTINGS_LBL_SETTING_11", "English"},
        {"APPLICATION_SETTINGS_LBL_SETTING_12", "Japanese"},
        {"APPLICATION_SETTINGS_LBL_SETTING_13", "Chinese"},
        {"INSTRUMENT_UTILITY_LBL_SETTING_47", "EXT-ND 10"},
        {"INSTRUMENT_UTILITY_LBL_SETTING_48", "EXT-ND 100"},
        {"INSTRUMENT_UTILITY_LBL_SETTING_49", "CLOSE-UP"},
        {"INSTRUMENT_UTILITY_LBL_SETTING_50", "ILLUMINANCE"},
        {"INSTRUMENT_UTILITY_LBL_SETTING_52", "PUPIL APERTURE"},
        {"INSTRUMENT_UTILITY_SETUP_CMB_RSB_UNIT", "bps"},
        {"INSTRUMENT_UTILITY_SETUP_CMB_EV_UNIT", "V"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_BL_OFF", "OFF"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_BL_HIGH", "HIGH"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_BL_LOW", "LOW"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_F", "[****.****[F]]"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_E", "[*.****E+*[E]]"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_PS_OFF", "OFF"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_PS_ON", "ON"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_CR_OFF", "OFF"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_CR_ON", "ON"},
        {"INSTRUMENT_UTILITY_SETUP_CMB_COLOR_LVXY", "Lv,x,y"},
        {"INSTRUMENT_UTILITY_SETUP_CMB_COLOR_UV", "u',v'"},
        {"INSTRUMENT_UTILITY_SETUP_CMB_COLOR_TCPDUV", "Tcp,duv"},
        {"INSTRUMENT_UTILITY_SETUP_CMB_COLOR_XYZ", "X,Y,Z"},
        {"INSTRUMENT_UTILITY_SETUP_CMB_COLOR_LDPE", "λd,Pe"},
        {"INSTRUMENT_UTILITY_SETUP_CMB_COLOR_SPECTRUM", "Spectrum"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_YMD", "YYYY/MM/DD"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_DMY", "DD/MM/YYYY"},
        {"INSTRUMENT_UTILITY_SETUP_RADIO_MDY", "MM/DD/YYYY"},
    };
    const auto found = texts.find(key);
    // A key that is not in the table comes back as "<missing KEY>". A builder that asks for a
    // wrong key therefore fails the comparison with the key's name in the message, where an empty
    // text would tell nothing.
    return found == texts.end() ? QStringLiteral("<missing %1>").arg(key) : found->second;
}

// Builds a profile list whose texts are made up, such as "option 3" for id 3. None of the expected
// tables contains such a text, so a builder that copied the profile's own text in place of the
// translated one would fail.
App::ProfileOptionList Options(std::vector<int> ids, bool supported = true)
{
    App::ProfileOptionList list;
    list.supported = supported;
    for (int id : ids)
        list.options.push_back({QStringLiteral("option %1").arg(id), id});
    return list;
}

TEST(ListItemSelectModel, GroupsAndNames)
{
    std::map<int, QString> names;
    // One name for each id from 0 to 443, which is one id more than the four groups hold between
    // them.
    for (int id = 0; id <= 443; ++id)
        names[id] = QStringLiteral("column %1").arg(id);
    names[3] = "Lv";
    names[15] = "Lv"; // a shared name resolves to the higher id
    const std::map<int, App::ListColumnSetting> columns = {{0, {0, 0.0}}, {100, {-1, 152.0}}};

    const App::ListItemSelectModel model = App::MakeListItemSelectModel(columns, names);

    // The counts add up to 16 + 402 + 21 + 4 = 443, covering ids 0 to 442; id 443 has a name but
    // belongs to no group. The table refers to the model's vectors without copying them, so the
    // model has to outlive it.
    const struct
    {
        const char* group;
        const std::vector<int>& ids;
        std::size_t count;
        int first;
        int last;
    } groups[] = {
        {"colour", model.colorValueIds, 16, 0, 15},
        {"spectral", model.spectralIds, 402, 16, 417},
        {"condition", model.conditionIds, 21, 418, 442},
        {"status", model.statusIds, 4, 436, 439},
    };
    for (const auto& group : groups) {
        SCOPED_TRACE(group.group);
        // The size has to be asserted first: front() and back() on an empty vector are undefined,
        // and this stops the test before they are reached.
        ASSERT_EQ(group.ids.size(), group.count);
        EXPECT_EQ(group.ids.front(), group.first);
        EXPECT_EQ(group.ids.back(), group.last);
        EXPECT_TRUE(std::is_sorted(group.ids.begin(), group.ids.end()));
    }
    // The status ids 436 to 439 lie inside the span of the condition ids, so the condition group
    // must leave them out: 418 to 435 gives 18 ids and 440 to 442 gives 3, together 21.
    for (int statusId : model.statusIds)
        EXPECT_EQ(std::count(model.conditionIds.begin(), model.conditionIds.end(), statusId), 0);
    // Index 17 is id 418 + 17 = 435, the last before the gap. The next entry jumps over the four
    // status ids to 440.
    EXPECT_EQ(model.conditionIds[17], 435);
    EXPECT_EQ(model.conditionIds[18], 440);

    EXPECT_EQ(model.columns.size(), 2u);
    EXPECT_EQ(model.columns.at(100).widthPt, 152.0);
    EXPECT_EQ(model.columnNames, names);
    EXPECT_EQ(model.idsByName.at("Lv"), 15);
    // The name lookup covers the whole name table, so it also finds an id that is in none of the
    // groups.
    EXPECT_EQ(model.idsByName.at("column 443"), 443);
}

TEST(ApplicationSettingsModel, OptionsAndSelection)
{
    // Each selection is a value other than the first option, so a model that left its selected
    // indexes at 0 would fail the checks below.
    App::AppSetupInfo info;
    info.dateFormat = App::DateFormat::DayMonthYear;
    info.numberFormat = App::DisplayNumberFormat::Exponent;
    info.language = App::Language::Japanese;
    App::ApplicationMeasConditions conditions;
    conditions.showDataOnInstrument = {true, 1};

    // Id 5 is a choice the builder has no text for. It must be dropped, leaving only 0 and 1 in
    // the model.
    const App::ProfileOptionList showData = Options({0, 1, 5});
    const App::ApplicationSettingsModel model =
        App::MakeApplicationSettingsModel(info, conditions, &showData, EnglishText);

    // The option ids do not follow the numbering of the text keys: id 1 takes the text of
    // SETTING_3 (MM/DD/YYYY) and id 2 that of SETTING_2 (DD/MM/YYYY). Numbering them in key order
    // would swap the two formats.
    EXPECT_EQ(model.dateFormatOptions,
              (std::map<int, QString>{{0, "YYYY/MM/DD"}, {1, "MM/DD/YYYY"}, {2, "DD/MM/YYYY"}}));
    EXPECT_EQ(model.numberFormatOptions,
              (std::map<int, QString>{{0, "[****.****[F]]"}, {1, "[*.****E+*[E]]"}}));
    // Languages are keyed by the enum value, and each entry carries its own index with the text.
    // The selected language is reported as that index, so Japanese gives 1.
    EXPECT_EQ(model.languageOptions,
              (std::map<App::Language, App::OptionText>{{App::Language::English, {0, "English"}},
                                                        {App::Language::Japanese, {1, "Japanese"}},
                                                        {App::Language::Chinese, {2, "Chinese"}}}));
    EXPECT_EQ(model.showDataOptions, (std::map<int, QString>{{0, "OFF"}, {1, "ON"}}));
    EXPECT_EQ(model.dateFormat, 2);
    EXPECT_EQ(model.numberFormat, 1);
    EXPECT_EQ(model.language, 1);
    EXPECT_TRUE(model.showDataOnInstrument.valid);
    EXPECT_EQ(model.showDataOnInstrument.value, 1);
}

TEST(ApplicationSettingsModel, NoShowDataOptionsWithoutTheFeature)
{
    // The ids 0 and 1 would give OFF and ON if the list were supported, so an empty result here
    // can only come from the flag.
    const App::ProfileOptionList unsupported = Options({0, 1}, false);
    // A null pointer and an unsupported list must be treated alike. The cast is needed because a
    // braced list in a range-based for must have elements of one type, and a bare nullptr has a
    // type of its own.
    for (const App::ProfileOptionList* choices :
         {static_cast<const App::ProfileOptionList*>(nullptr), &unsupported}) {
        const App::ApplicationSettingsModel model =
            App::MakeApplicationSettingsModel({}, {}, choices, EnglishText);
        EXPECT_TRUE(model.showDataOptions.empty());
        // The missing feature empties only its own options; the date formats are still offered in
        // full.
        EXPECT_EQ(model.dateFormatOptions.size(), 3u);
    }
}

// A plug-in object offering the close-up lens ID and the ND filter deletion only.
class PartialAccessorySensor : public VQX::ISensor,
                               public VQX::ICloseupLensCalibrationId,
                               public VQX::IDeleteExternalNdFilterCalibrationData
{
public:
    // Stub bodies are enough, because the test never calls these methods. What counts is which
    // interfaces the class derives from.
    VQX::RetCode SetCloseupLensChannelId(int, std::string) override { return {}; }
    VQX::RetCode GetCloseupLensChannelId(int, std::string&) override { return {}; }
    VQX::RetCode DeleteExternalNdFilterCalibrationData(int, int) override { return {}; }
};

TEST(SupportedACCSettings, OptionsFromTheProfile)
{
    // Three profile lists merge into one set of accessory ids: ND filters 1 and 2 keep their ids,
    // close-up lens 1 becomes 3, the illuminance adapter is 4 and the pupil apertures share 5. Id
    // 0 adds nothing in any list, and neither does ND filter 3. A pupil aperture's own key is its
    // accessory id minus 3, so 3 gives key 0 (PUPIL 01) and 14 gives key 11 (PUPIL 12), while 15
    // is past the end and is dropped.
    const struct
    {
        const char* name;
        bool accessoriesListed;
        std::vector<int> ndFilters;
        std::vector<int> closeupLenses;
        std::vector<int> accessories;
        std::map<int, QString> expectedAccessories;
        std::map<int, QString> expectedApertures;
    } cases[] = {
        {"no optional-accessories item", false, {1, 2}, {1}, {1, 3}, {}, {}},
        {"ND filters and close-up lens",
         true,
         {0, 1, 2, 3},
         {0, 1},
         {},
         {{1, "EXT-ND 10"}, {2, "EXT-ND 100"}, {3, "CLOSE-UP"}},
         {}},
        {"illuminance adapter", true, {}, {}, {0, 1, 2}, {{4, "ILLUMINANCE"}}, {}},
        {"pupil apertures 1 and 12",
         true,
         {},
         {},
         {3, 14, 15},
         {{5, "PUPIL APERTURE"}},
         {{0, "PUPIL 01"}, {11, "PUPIL 12"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App::DeviceInfo device;
        // Only this list takes its supported flag from the case. The ND filter and close-up lists
        // are supported throughout, so the first case shows that an unsupported accessories item
        // suppresses them as well.
        device.dataProfile.optionalAccessories = Options(c.accessories, c.accessoriesListed);
        device.dataProfile.ndFilter = Options(c.ndFilters);
        device.dataProfile.closeupLens = Options(c.closeupLenses);
        const App::InstUtilitySupportedACCSettings settings =
            App::MakeSupportedACCSettings(device, EnglishText);
        EXPECT_EQ(settings.accessoryOptions, c.expectedAccessories);
        EXPECT_EQ(settings.pupilApertureOptions, c.expectedApertures);
    }
}

TEST(SupportedACCSettings, FlagsFollowThePluginInterfaces)
{
    App::DeviceInfo device;
    // Without a sensor object there is no interface to ask, so all four flags must be false.
    App::InstUtilitySupportedACCSettings settings = App::MakeSupportedACCSettings(device, EnglishText);
    EXPECT_FALSE(settings.ndFilterCalibIdSupported || settings.closeupLensCalibIdSupported ||
                 settings.closeupLensCalibDeleteSupported || settings.ndFilterCalibDeleteSupported);

    // The stub offers the ID interface for the lens but not for the ND filter, and deletion for
    // the ND filter but not for the lens. With this crossed pattern, a builder that mixed up the
    // two accessories or the two operations would get at least one flag wrong.
    device.sensor = std::make_shared<PartialAccessorySensor>();
    settings = App::MakeSupportedACCSettings(device, EnglishText);
    EXPECT_FALSE(settings.ndFilterCalibIdSupported);
    EXPECT_TRUE(settings.closeupLensCalibIdSupported);
    EXPECT_FALSE(settings.closeupLensCalibDeleteSupported);
    EXPECT_TRUE(settings.ndFilterCalibDeleteSupported);
}

TEST(SupportedUserCalibSettings, ChannelsAndRanges)
{
    App::DataProfile profile;
    // This is a reference into the profile, so setting the supported flag further down changes the
    // same profile that is passed to the builder again.
    App::UserCalibrationChannelInfo& info = profile.channelInfo.userCalibrationChannel;
    info.channelMin = 1;
    info.channelMax = 10;
    info.level = {0.5, 2.0, -1.0, true, true};
    // The last two values say whether the minimum and the maximum belong to the range. They differ
    // here, so swapping them would show, which it would not with the level range above.
    info.wave = {-5.0, 5.0, -1.0, false, true};

    // The range 1 to 10 is already set at this point, yet only "OFF" is offered, because the
    // channel feature is not yet marked as supported.
    EXPECT_EQ(App::MakeSupportedUserCalibSettings(profile).channels, (std::map<int, QString>{{0, "OFF"}}));

    info.supported = true;
    const App::InstUtilitySupportedUserCalibSettings settings = App::MakeSupportedUserCalibSettings(profile);
    std::map<int, QString> expected = {{0, "OFF"}};
    // The numbers are padded to two digits with a leading zero in base 10: channel 1 becomes "01"
    // and channel 10 stays "10". Key 0 keeps "OFF" because the range starts at 1.
    for (int channel = 1; channel <= 10; ++channel)
        expected[channel] = QStringLiteral("%1").arg(channel, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(settings.channels, expected);
    EXPECT_EQ(settings.channels.at(10), "10");
    EXPECT_EQ(settings.channelMin, 1);
    EXPECT_EQ(settings.channelMax, 10);
    EXPECT_EQ(settings.level.max, 2.0);
    EXPECT_FALSE(settings.wave.isMinIncluded);
    EXPECT_TRUE(settings.wave.isMaxIncluded);
}

TEST(SupportedUserCalibSettings, DamagedChannelRangeStaysBounded)
{
    App::DataProfile profile;
    // The upper bound is the largest int. A loop running up to it would build billions of entries,
    // and its counter would overflow on the step past the end, so the builder has to cap the
    // number of channels.
    profile.channelInfo.userCalibrationChannel = {true, 0, 2147483647, {}, {}, {}};
    const App::InstUtilitySupportedUserCalibSettings settings = App::MakeSupportedUserCalibSettings(profile);
    EXPECT_EQ(settings.channels.size(), std::size_t(App::MaxRangeOptions));
    EXPECT_EQ(settings.channels.at(0), "00"); // the instrument's own channel 0 replaces "OFF"
}

TEST(InstrumentUtilitySetup, BacklightFoldsTheBrightnessMode)
{
    // Folding turns two settings into one value: 0 is off, 1 is on and 2 is on but dim. Only a
    // valid backlight of 1 together with a valid brightness of 0 becomes 2. In the other cases the
    // backlight passes through as it is, including an invalid one, which keeps both its flag and
    // its value.
    const struct
    {
        const char* name;
        App::ValidPair<int> backlight;
        App::ValidPair<int> brightness;
        App::ValidPair<int> expected;
    } cases[] = {
        {"on, bright", {true, 1}, {true, 1}, {true, 1}},
        {"on, dim", {true, 1}, {true, 0}, {true, 2}},
        {"off stays off", {true, 0}, {true, 0}, {true, 0}},
        {"brightness unknown", {true, 1}, {false, 0}, {true, 1}},
        {"backlight unknown", {false, 1}, {true, 0}, {false, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const App::ValidPair<int> folded = App::FoldBacklight(c.backlight, c.brightness);
        EXPECT_EQ(folded.valid, c.expected.valid);
        EXPECT_EQ(folded.value, c.expected.value);
    }
}

} // namespace
