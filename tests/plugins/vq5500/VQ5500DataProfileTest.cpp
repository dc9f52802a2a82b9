/*
 * Pins the tables of VQ5500DataProfile: option codes with their names, numeric ranges, channel
 * entries and identification. Plain option lists go through one parameterized test, fed by a table
 * of getters and expected names; entries with extra lookups have tests of their own. Each test
 * builds its own profile, so no state passes between them. Lookups with codes outside a table are
 * checked too, because callers get a neutral value such as an empty text for them.
 */
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "plugins/vq5500/profile/VQ5500DataProfile.h"

namespace {

using Names = std::vector<std::string>;
using Codes = std::vector<int>;

// Looks names up through GetCodes, so the result follows the item's own code order and a wrong
// order shows up as a mismatch.
Names NamesOf(const ProfileItem& item)
{
    Names names;
    for (int code : item.GetCodes())
        names.push_back(item.GetName(code));
    return names;
}

// One row of the table: adding an option list to the test takes a row only, as the codes are
// derived from the names.
struct OptionListCase {
    const char* label;
    std::function<ProfileItem(const VQ5500DataProfile&)> get;
    Names names; // of codes 0, 1, ... in order
};

class OptionLists : public testing::TestWithParam<OptionListCase> {};

// The position of a name is its code, so inserting a name in the middle of a row shifts the codes
// after it.
TEST_P(OptionLists, OfferAscendingCodesFromZeroWithoutGapsAndTheirNames)
{
    const auto& c = GetParam();
    const VQ5500DataProfile profile("VQ-5500", "1.05", 0);
    const ProfileItem item = c.get(profile);
    // Three names give the expected codes 0, 1, 2; a gap or another starting code in the item
    // fails the comparison.
    Codes expected;
    for (std::size_t code = 0; code < c.names.size(); ++code)
        expected.push_back(static_cast<int>(code));
    EXPECT_EQ(item.GetCodes(), expected);
    EXPECT_EQ(NamesOf(item), c.names);
    // The size is the first code past the end: with five names the codes are 0 to 4, and 5 must
    // give an empty name.
    EXPECT_EQ(item.GetName(static_cast<int>(c.names.size())), "");
    EXPECT_EQ(item.GetName(-1), "");
    EXPECT_EQ(item.model, "VQ-5500");
    EXPECT_EQ(item.firmwareVersion, "1.05");
}

// Item is deduced from the getter, so getters with different return types fit the single function
// type of the table.
template <class Item>
std::function<ProfileItem(const VQ5500DataProfile&)> Get(Item (VQ5500DataProfile::*get)() const)
{
    // The conversion to ProfileItem keeps just the common part; lookups special to an item, such
    // as GetSyncSource, need a test on the item itself.
    return [get](const VQ5500DataProfile& profile) { return ProfileItem((profile.*get)()); };
}

const Names kOffOn = {"OFF", "ON"};

// In the colorSpace row the literal is split after the second escape because d is a hex digit and
// would otherwise be read as part of that escape.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionLists,
    testing::Values(
        OptionListCase{"speedMode", Get(&VQ5500DataProfile::GetSpeedModeItem),
                       {"NORMAL", "FAST", "MULTI INTEG-NORMAL", "MANUAL", "MULTI INTEG-FAST"}},
        OptionListCase{"offOneAuto", Get(&VQ5500DataProfile::GetOffOneAutoItem),
                       {"OFF", "ONE", "AUTO"}},
        OptionListCase{"syncMode", Get(&VQ5500DataProfile::GetSyncModeItem),
                       {"NO SYNC", "INT SYNC", "EXT SYNC"}},
        OptionListCase{"angleList", Get(&VQ5500DataProfile::GetAngleListItem),
                       {"1 Degree", "0.2 Degree", "0.1 Degree"}},
        OptionListCase{"onOff1", Get(&VQ5500DataProfile::GetOnOffItem1), kOffOn},
        OptionListCase{"ndFilter", Get(&VQ5500DataProfile::GetNdFilterItem),
                       {"OFF", "EXT-ND 10", "EXT-ND 100"}},
        OptionListCase{"displayBacklight", Get(&VQ5500DataProfile::GetDisplayBacklightItem),
                       kOffOn},
        OptionListCase{"backlightAtMeas", Get(&VQ5500DataProfile::GetBacklightAtMeasItem), kOffOn},
        OptionListCase{"colorSpace", Get(&VQ5500DataProfile::GetColorSpaceItem),
                       {"Lv,x,y", "u'v'", "Tcp,duv", "XYZ", "\xCE\xBB" "d,Pe", "Spectrum"}},
        OptionListCase{"observer", Get(&VQ5500DataProfile::GetObserverItem),
                       {"2 Degree", "10 Degree"}},
        OptionListCase{"cmf", Get(&VQ5500DataProfile::GetCmfItem), {"CIE1931_CIE1964"}},
        OptionListCase{"factoryReset", Get(&VQ5500DataProfile::GetFactoryResetItem),
                       {"Data and Settings", "Data", "Settings"}},
        OptionListCase{"brightnessUnit", Get(&VQ5500DataProfile::GetBrightnessUnitItem),
                       {"fL", "cd/m2"}}),
    [](const testing::TestParamInfo<OptionListCase>& info) {
        // The label becomes part of the test name, so it must be unique in the table and hold only
        // letters, digits and underscores.
        return std::string(info.param.label);
    });

// Codes 2 and 4 share the kind MULTI, and code 3 is the one mode without AUTO for the built-in ND.
// Codes 5, 6 and -1 lie outside the five speed modes and give empty results instead of an error.
TEST(SpeedModes, IntegrationKindAndBuiltinNDPerCodeAndNoDarklessModeAnywhere)
{
    const auto speed = VQ5500DataProfile("VQ-5500", "1.05", 0).GetSpeedModeItem();
    const Names offOneAuto = {"OFF", "ONE", "AUTO"};
    const struct {
        int code;
        const char* integrationKind;
        Names builtinND;
    } cases[] = {
        {0, "", offOneAuto},     {1, "", offOneAuto}, {2, "MULTI", offOneAuto},
        {3, "MANUAL", {"OFF", "ONE"}}, {4, "MULTI", offOneAuto}, {5, "", {}},
        {6, "", {}},             {-1, "", {}},
    };
    for (const auto& c : cases) {
        // Adds the code to a failure message, since the checks below look the same for every row.
        SCOPED_TRACE(c.code);
        EXPECT_EQ(speed.GetIntegrationTimeKind(c.code), c.integrationKind);
        EXPECT_EQ(speed.GetBuiltinNDOptions(c.code), c.builtinND);
        EXPECT_TRUE(speed.GetDarklessOptions(c.code).empty());
    }
}

// Code 0 is NO SYNC and so has no source; it gives the same empty text as the unknown codes 3 and
// -1.
TEST(SyncModes, SourcePerCode)
{
    const auto sync = VQ5500DataProfile("VQ-5500", "1.05", 0).GetSyncModeItem();
    const std::pair<int, const char*> cases[] = {
        {0, ""}, {1, "Internal"}, {2, "External"}, {3, ""}, {-1, ""}};
    for (const auto& [code, source] : cases)
        EXPECT_EQ(sync.GetSyncSource(code), source) << code;
}

// The numbers used here are not the mode codes: MULTI is integration kind 0 but speed mode 2, and
// Internal is sync source 0 but sync mode 1.
TEST(RangeEntries, HoldModelBsLimits)
{
    const VQ5500DataProfile profile("VQ-5500", "1.05", 0);

    const auto integration = profile.GetIntegrationTimeItem();
    EXPECT_EQ(integration.GetKinds(), (Codes{0, 1}));
    EXPECT_EQ(integration.GetName(0), "MULTI");
    // Limits are in the unit of their kind: 1 to 16 seconds for MULTI, but 5000 to 120000000
    // microseconds for MANUAL, which is 5 ms to 120 s.
    EXPECT_EQ(integration.GetMin(0), 1);
    EXPECT_EQ(integration.GetMax(0), 16);
    EXPECT_EQ(integration.GetUnit(0), "sec");
    EXPECT_EQ(integration.GetName(1), "MANUAL");
    EXPECT_EQ(integration.GetMin(1), 5000);
    EXPECT_EQ(integration.GetMax(1), 120000000);
    EXPECT_EQ(integration.GetUnit(1), "usec");
    // An unknown kind reports -1, which lies below both real minimums and so cannot be mistaken
    // for one.
    EXPECT_EQ(integration.GetMin(2), -1);
    EXPECT_EQ(integration.GetUnit(2), "");

    const auto sync = profile.GetSyncSourceItem();
    EXPECT_EQ(sync.GetSources(), (Codes{0, 1}));
    for (int source : {0, 1}) {
        SCOPED_TRACE(source);
        EXPECT_EQ(sync.GetMin(source), 20.0);
        EXPECT_EQ(sync.GetMax(source), 200.0);
        EXPECT_EQ(sync.GetPitch(source), 0.01);
    }
    EXPECT_EQ(sync.GetName(0), "Internal");
    EXPECT_EQ(sync.GetName(1), "External");
    // Unlike the integration item, an unknown source reports infinity as its minimum, so no finite
    // frequency passes a lower-limit check, and a pitch of 0.
    EXPECT_EQ(sync.GetMin(2), std::numeric_limits<double>::infinity());
    EXPECT_EQ(sync.GetPitch(2), 0.0);

    EXPECT_EQ(profile.GetMemoryChannelItem().min, 0);
    EXPECT_EQ(profile.GetMemoryChannelItem().max, 99);
    EXPECT_EQ(profile.GetTargetColorChannelItem().min, 1);
    EXPECT_EQ(profile.GetTargetColorChannelItem().max, 20);
    // Both ends belong to the range: 380 to 780 in steps of 1 makes 401 points.
    const auto wavelength = profile.GetWavelengthItem();
    EXPECT_EQ(wavelength.min, 380.0);
    EXPECT_EQ(wavelength.max, 780.0);
    EXPECT_EQ(wavelength.pitch, 1.0);
    EXPECT_EQ(profile.GetBaudRateItem().values,
              (Codes{600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}));
}

TEST(ChannelEntries, UserCalibrationStartsAtOneThousandthAndAccessoriesListTheirOptions)
{
    const VQ5500DataProfile profile("VQ-5500", "1.05", 0);
    const auto user = profile.GetUserCalibrationItem();
    EXPECT_EQ(user.channelMin, 0);
    EXPECT_EQ(user.channelMax, 10);
    EXPECT_EQ(user.levelMin, 0.001);
    EXPECT_EQ(user.levelMax, 1000.0);
    EXPECT_EQ(user.waveMin, -2.0);
    EXPECT_EQ(user.waveMax, 2.0);
    // Stops the test on a null pointer, which the next lines would dereference.
    ASSERT_NE(user.GetCalibTypeProfile(), nullptr);
    EXPECT_EQ(NamesOf(*user.GetCalibTypeProfile()), (Names{"Wavelength", "Level"}));
    // The nested type list carries the model given to the outer profile.
    EXPECT_EQ(user.GetCalibTypeProfile()->model, "VQ-5500");

    // The same names in the same order as the angleList row of the option table; both must change
    // together.
    const Names angles = {"1 Degree", "0.2 Degree", "0.1 Degree"};
    const auto closeUp = profile.GetCloseUpItem();
    EXPECT_EQ(closeUp.coefficientMin, 0.0);
    EXPECT_EQ(closeUp.coefficientMax, 1.0);
    EXPECT_EQ(closeUp.measurementAngles, angles);
    EXPECT_EQ(closeUp.options, (Names{"OFF", "ON"}));
    const auto nd = profile.GetNdChannelItem();
    EXPECT_EQ(nd.coefficientMin, 0.0);
    EXPECT_EQ(nd.coefficientMax, 1.0);
    EXPECT_EQ(nd.measurementAngles, angles);
    EXPECT_EQ(nd.options, (Names{"OFF", "EXT-ND 10", "EXT-ND 100"}));
}

// The values differ from those in the other tests, and the variation code is negative, so a fixed
// or clamped value would be noticed.
TEST(Identification, KeepsTheThreeValuesAndTheInstrumentType)
{
    const VQ5500DataProfile profile("VQ-5500E", "2.0.1", -5);
    EXPECT_EQ(profile.GetModel(), "VQ-5500E");
    EXPECT_EQ(profile.GetFirmwareVersion(), "2.0.1");
    EXPECT_EQ(profile.GetVariationCode(), -5);
    EXPECT_EQ(profile.GetInstrumentType(), "Spectroradiometer");
}

// The answer is true even for negative numbers and the limits of int, so it cannot tell a caller
// whether a feature number exists.
TEST(Features, EveryNumberIsSupported)
{
    const VQ5500DataProfile profile("VQ-5500", "1.05", 0);
    for (int feature : {-1, 0, 1, 4, 6, 8, 9, 9999, std::numeric_limits<int>::min(),
                        std::numeric_limits<int>::max()})
        EXPECT_TRUE(profile.IsSupported(feature)) << feature;
}

} // namespace
