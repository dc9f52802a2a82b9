// The Setup tab's options as the instrument utility builds them from an instrument's profile.

#include "operations/OP_InstrumentUtility.h"

#include "app/records/DialogModels.h"
#include "common/LocalizationUtil.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// Loads the English texts once for the whole suite, because the expected labels such as "HIGH" are
// compared as displayed.
class SupportedSetupSettings : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadLocalizationResource(QCoreApplication::instance(), App::English)); }
};

// Each option is named after its own number, so id 1 is called "1". A label such as "ON" in the
// results can therefore come only from the program's own texts, not from the profile.
App::ProfileOptionList Options(std::vector<int> ids, bool supported = true)
{
    App::ProfileOptionList list;
    list.supported = supported;
    for (int id : ids)
        list.options.push_back({QString::number(id), id});
    return list;
}

TEST_F(SupportedSetupSettings, BaudRatesAndVoltages)
{
    App::DataProfile profile;
    // Five rates go in and three are expected back: 14400 and 0 are dropped, and the order given
    // here does not matter because the result is a map sorted by key.
    profile.rs232cBaudrate = {true, {600, 14400, 9600, 921600, 0}};
    // Minimum, maximum and pitch: 0.8 to 1.2 in steps of 0.1 gives five voltages, both ends
    // included.
    profile.externalVoltage = {true, {0.8, 1.2, 0.1, true, true}};
    const App::InstUtilitySupportedSetupSettings settings = OP_InstrumentUtility::SupportedSetupSettings(profile);

    EXPECT_EQ(settings.rs232BaudRates,
              (std::map<App::Rs232BaudRate, QString>{{App::Rs232BaudRate::Baud600, "600bps"},
                                                     {App::Rs232BaudRate::Baud9600, "9600bps"},
                                                     {App::Rs232BaudRate::Baud921600, "921600bps"}}));
    std::vector<QString> voltages;
    for (const auto& [key, label] : settings.externalVoltages) {
        EXPECT_EQ(key, label);
        voltages.push_back(label);
    }
    // The decimal separator follows the default locale, so the expected texts are built with it
    // rather than written out with a point.
    const QLocale locale;
    std::vector<QString> expected;
    for (double volt : {0.8, 0.9, 1.0, 1.1, 1.2})
        expected.push_back(locale.toString(volt, 'f', 1) + "V");
    // The map is ordered by its text keys, so the expected list is sorted as text as well, not by
    // voltage.
    std::sort(expected.begin(), expected.end());
    // In doubles the division gives slightly less than 4; cutting it down to 3 steps would end the
    // list at 1.1 V.
    EXPECT_EQ(voltages, expected); // the last voltage is kept despite (1.2 - 0.8) / 0.1 < 4
}

TEST_F(SupportedSetupSettings, UnusableItemsGiveNoOptions)
{
    // The first case lists a valid rate and a valid range but marks both as unsupported, so the
    // flag alone must empty the result. The others are marked as supported and fail through the
    // pitch or the limits; a pitch of 0 or -1 would never step from 0.8 up to 1.2.
    const struct
    {
        const char* name;
        App::ProfileBaudRates rates;
        App::ProfileRange voltages;
    } cases[] = {
        {"not supported", {false, {600}}, {false, {0.8, 1.2, 0.1, true, true}}},
        {"zero pitch", {true, {}}, {true, {0.8, 1.2, 0.0, true, true}}},
        {"no pitch given", {true, {}}, {true, {0.8, 1.2, -1.0, true, true}}},
        {"maximum below minimum", {true, {}}, {true, {1.2, 0.8, 0.1, true, true}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App::DataProfile profile;
        profile.rs232cBaudrate = c.rates;
        profile.externalVoltage = c.voltages;
        const App::InstUtilitySupportedSetupSettings settings = OP_InstrumentUtility::SupportedSetupSettings(profile);
        EXPECT_TRUE(settings.rs232BaudRates.empty());
        EXPECT_TRUE(settings.externalVoltages.empty());
    }
    App::DataProfile hugeRange;
    // This range would give about 1e13 steps, more than a 32-bit int can count. The list has to
    // stop at MaxRangeOptions entries instead of filling memory.
    hugeRange.externalVoltage = {true, {0.0, 1e12, 0.1, true, true}};
    EXPECT_EQ(OP_InstrumentUtility::SupportedSetupSettings(hugeRange).externalVoltages.size(),
              std::size_t(App::MaxRangeOptions));
}

TEST_F(SupportedSetupSettings, OptionListsKeepListedValuesWithTheInstrumentsDateNumbering)
{
    App::DataProfile profile;
    profile.displayBacklight = Options({0, 1, 2});
    profile.displayBrightnessMode = Options({0, 1});
    // Ids are listed but the item is marked as unsupported, so the result must be empty, unlike
    // the same ids for the brightness mode above.
    profile.displayBacklightAtMeas = Options({0, 1}, false);
    profile.displayNumberFormat = Options({0, 1});
    profile.rsPowerSupply = Options({1});
    profile.calibrationReminding = Options({0, 1});
    // Ids with gaps: all three must survive, which would fail if they were taken as positions in a
    // list of three.
    profile.colorSpaceMode = Options({0, 3, 5});
    profile.dateFormat = Options({0, 1, 2});
    const App::InstUtilitySupportedSetupSettings settings = OP_InstrumentUtility::SupportedSetupSettings(profile);

    // An instrument with a brightness mode offers LOW beside OFF and HIGH.
    EXPECT_EQ(settings.backlights, (std::map<App::Backlight, QString>{{App::Backlight::Off, "OFF"},
                                                                      {App::Backlight::High, "HIGH"},
                                                                      {App::Backlight::Low, "LOW"}}));
    EXPECT_EQ(settings.backlightBrightnesses, (std::map<int, QString>{{0, "LOW"}, {1, "HIGH"}}));
    EXPECT_TRUE(settings.backlightsAtMeas.empty());
    EXPECT_EQ(settings.displayFormats.size(), 2u);
    EXPECT_EQ(settings.rsPowerSupplies, (std::map<App::RsPowerSupply, QString>{{App::RsPowerSupply::On, "ON"}}));
    EXPECT_EQ(settings.calReminders.size(), 2u);
    EXPECT_EQ(settings.colorSpaceModes.size(), 3u);
    // Each colour space entry is a pair, of which the second part is compared here. The at() call
    // throws if XYZ is missing, which also fails the test.
    EXPECT_EQ(settings.colorSpaceModes.at(App::ColorSpaceMode::XYZ).second, "X,Y,Z");
    // The instrument numbers its date formats as the program does: 1 is month/day/year.
    EXPECT_EQ(settings.dateFormats,
              (std::map<int, QString>{{0, "YYYY/MM/DD"}, {1, "MM/DD/YYYY"}, {2, "DD/MM/YYYY"}}));
}

} // namespace
