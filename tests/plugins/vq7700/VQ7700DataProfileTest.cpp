/*
 * These tests pin down what VQ7700DataProfile offers for a model name, a firmware version and a
 * variation code. A getter of the profile returns an item or a range, which is then asked by code
 * for names, options or limits. Larger sets of expectations are tables: a struct describes a row,
 * one test body runs per row or loops over the rows, and the label names the case in the output.
 * In these tables the features follow model and variation, while the ND options and frequency
 * ranges follow the model. Lookups with codes outside the table are checked too, since they answer
 * with a fallback value instead of failing.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "plugins/vq7700/profile/VQ7700DataProfile.h"

namespace {

using Names = std::vector<std::string>;
using Codes = std::vector<int>;

// Position 0 holds id 1, so a flag is found at id - 1: features[3] in the tests below is id 4.
std::vector<bool> FeatureFlags(const VQ7700DataProfile& profile)
{
    std::vector<bool> flags;
    for (int id = 1; id <= 8; ++id)
        flags.push_back(profile.IsSupported(id));
    return flags;
}

struct FeatureCase {
    // Becomes part of the test name, so it has to be unique in its table and made of letters,
    // digits and underscores. The model name itself would not do because of its hyphen.
    const char* label;
    std::string model;
    int variation;
    std::vector<bool> features; // ids 1 to 8
};

class FeatureRules : public testing::TestWithParam<FeatureCase> {};

TEST_P(FeatureRules, FollowModelAndVariation)
{
    const auto& c = GetParam();
    const VQ7700DataProfile profile(c.model, "1.10", c.variation);
    EXPECT_EQ(FeatureFlags(profile), c.features);
    // The two named queries must agree with the numbered ones: angle control is id 4, button
    // detection is id 6.
    EXPECT_EQ(profile.IsMeasurementAngleControlSupported(), c.features[3]);
    EXPECT_EQ(profile.IsMeasureButtonDetectionSupported(), c.features[5]);
}

const std::vector<bool> kAll = {true, true, true, true, true, true, true, true};
// Everything except id 5.
const std::vector<bool> kNoMode3 = {true, true, true, true, false, true, true, true};
// Leaves ids 3, 6, 7 and 8.
const std::vector<bool> kReduced = {false, false, true, false, false, true, true, true};

// Rules the rows show: VQ-5500Max is reduced at each variation listed, and variation 100 reduces
// the other models too. Id 5 needs variation 300 and is still withheld from VQ-7700 and VQ-7700SR.
// Names are compared exactly, so a different spelling counts as an unknown model: at 300, "VQ-7700
// " with a trailing space has id 5 while "VQ-7700" has not, and "vq-5500max" escapes the
// reduction. Normalising the name would change these results.
INSTANTIATE_TEST_SUITE_P(
    Table, FeatureRules,
    testing::Values(FeatureCase{"VQ5500Max_0", "VQ-5500Max", 0, kReduced},
                    FeatureCase{"VQ5500Max_200", "VQ-5500Max", 200, kReduced},
                    FeatureCase{"VQ5500Max_300", "VQ-5500Max", 300, kReduced},
                    FeatureCase{"HX_100", "VQ-7700HX", 100, kReduced},
                    FeatureCase{"HX_200", "VQ-7700HX", 200, kNoMode3},
                    FeatureCase{"HX_300", "VQ-7700HX", 300, kAll},
                    FeatureCase{"VQ7700_100", "VQ-7700", 100, kReduced},
                    FeatureCase{"VQ7700_200", "VQ-7700", 200, kNoMode3},
                    FeatureCase{"VQ7700_0", "VQ-7700", 0, kNoMode3},
                    FeatureCase{"VQ7700_300", "VQ-7700", 300, kNoMode3},
                    FeatureCase{"SR_100", "VQ-7700SR", 100, kReduced},
                    FeatureCase{"SR_300", "VQ-7700SR", 300, kNoMode3},
                    FeatureCase{"SR_minus1", "VQ-7700SR", -1, kNoMode3},
                    FeatureCase{"Empty_300", "", 300, kAll},
                    FeatureCase{"Empty_100", "", 100, kReduced},
                    FeatureCase{"LowerCase_300", "vq-7700", 300, kAll},
                    FeatureCase{"LowerCaseMax_300", "vq-5500max", 300, kAll},
                    FeatureCase{"TrailingSpace_300", "VQ-7700 ", 300, kAll},
                    FeatureCase{"Unknown_200", "VQ-9999", 200, kNoMode3}),
    [](const testing::TestParamInfo<FeatureCase>& info) { return std::string(info.param.label); });

TEST(FeatureIds, OutsideOneToEightAreNotSupported)
{
    // This model and variation support all eight ids, so a false answer can only come from the id.
    // The two integer limits would expose a lookup that computes an index without checking the
    // range first.
    const VQ7700DataProfile profile("VQ-7700HX", "1.10", 300);
    for (int id : {0, 9, -1, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()})
        EXPECT_FALSE(profile.IsSupported(id)) << id;
}

TEST(Identification, KeepsTheThreeValuesAndTheInstrumentType)
{
    // The negative variation code must come back as given, neither rejected nor clamped.
    const VQ7700DataProfile profile("VQ-7700SR", "2.0.1", -5);
    EXPECT_EQ(profile.GetModel(), "VQ-7700SR");
    EXPECT_EQ(profile.GetFirmwareVersion(), "2.0.1");
    EXPECT_EQ(profile.GetVariationCode(), -5);
    EXPECT_EQ(profile.GetInstrumentType(), "Spectroradiometer");
    // The speed mode item carries the identification itself. Its ND options differ by model
    // although the caller passes only a speed code.
    EXPECT_EQ(profile.GetSpeedModeItem().model, "VQ-7700SR");
    EXPECT_EQ(profile.GetSpeedModeItem().firmwareVersion, "2.0.1");
}

struct NdCase {
    const char* label;
    std::string model;
    // Codes of the built-in ND item, which are fewer than the codes that have a name.
    Codes offered;
    // Option names under the speed codes 0, 1, 2, 4, 5 and 6.
    Names offOneAuto;
    // Option names under speed code 3, MANUAL, where AUTO is not offered.
    Names manual;
};

class BuiltinNDByModel : public testing::TestWithParam<NdCase> {};

TEST_P(BuiltinNDByModel, OnlyTheHXOffersTwo)
{
    const auto& c = GetParam();
    const VQ7700DataProfile profile(c.model, "1.10", 300);
    const auto item = profile.GetBuiltinNDModeItem();
    EXPECT_EQ(item.GetCodes(), c.offered);
    // Holds for each model in the table, also where code 3 is not offered. Having a name therefore
    // does not mean that a code may be chosen; GetCodes decides that.
    EXPECT_EQ(item.GetName(3), "TWO");

    const auto speed = profile.GetSpeedModeItem();
    for (int code : {0, 1, 2, 4, 5, 6})
        EXPECT_EQ(speed.GetBuiltinNDOptions(code), c.offOneAuto) << code;
    EXPECT_EQ(speed.GetBuiltinNDOptions(3), c.manual);
    // Codes next to the valid range 0 to 6 give an empty list, not the options of some default
    // mode.
    EXPECT_TRUE(speed.GetBuiltinNDOptions(7).empty());
    EXPECT_TRUE(speed.GetBuiltinNDOptions(-1).empty());
}

// TWO is added for the exact name VQ-7700HX only: the lower-case row gets the same three codes as
// the other models. In the HX lists TWO comes after AUTO, following the code order 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    Table, BuiltinNDByModel,
    testing::Values(NdCase{"HX", "VQ-7700HX", {0, 1, 2, 3}, {"OFF", "ONE", "AUTO", "TWO"},
                           {"OFF", "ONE", "TWO"}},
                    NdCase{"VQ7700", "VQ-7700", {0, 1, 2}, {"OFF", "ONE", "AUTO"}, {"OFF", "ONE"}},
                    NdCase{"SR", "VQ-7700SR", {0, 1, 2}, {"OFF", "ONE", "AUTO"}, {"OFF", "ONE"}},
                    NdCase{"VQ5500Max", "VQ-5500Max", {0, 1, 2}, {"OFF", "ONE", "AUTO"},
                           {"OFF", "ONE"}},
                    NdCase{"LowerCaseHX", "vq-7700hx", {0, 1, 2}, {"OFF", "ONE", "AUTO"},
                           {"OFF", "ONE"}}),
    [](const testing::TestParamInfo<NdCase>& info) { return std::string(info.param.label); });

struct SpeedCase {
    int code;
    const char* name;
    const char* integrationKind;
    Names darkless;
};

// In the order of the darkless codes 0, 1 and 2. The option table further down uses the same list
// for the darkless mode item, so both places must keep this wording.
const Names kAllDark = {"dark@every meas", "INTELLIGENT DARK", "INTELLIGENT DARK with auto dark"};

TEST(SpeedModes, NamesIntegrationKindsAndDarklessOptionsPerCode)
{
    const VQ7700DataProfile profile("VQ-7700", "1.10", 200);
    const auto speed = profile.GetSpeedModeItem();
    EXPECT_EQ(speed.GetCodes(), (Codes{0, 1, 2, 3, 4, 5, 6}));
    // The two MULTI modes, codes 2 and 4, allow only the first darkless option; the other valid
    // modes allow all three. The last two rows lie just outside the codes and must offer no
    // darkless option.
    const SpeedCase cases[] = {
        {0, "NORMAL", "", kAllDark},
        {1, "FAST", "", kAllDark},
        {2, "MULTI INTEG-NORMAL", "MULTI", {"dark@every meas"}},
        {3, "MANUAL", "MANUAL", kAllDark},
        {4, "MULTI INTEG-FAST", "MULTI", {"dark@every meas"}},
        {5, "SUPER-FAST1", "", kAllDark},
        {6, "SUPER-FAST2", "", kAllDark},
        {7, "", "", {}},
        {-1, "", "", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(speed.GetName(c.code), c.name);
        EXPECT_EQ(speed.GetIntegrationTimeKind(c.code), c.integrationKind);
        EXPECT_EQ(speed.GetDarklessOptions(c.code), c.darkless);
    }
}

TEST(SyncModes, SourcePerCode)
{
    // The profile is a temporary that is gone after this statement, so the item must not refer
    // back to it.
    const auto sync = VQ7700DataProfile("VQ-7700", "1.10", 200).GetSyncModeItem();
    EXPECT_EQ(sync.GetCodes(), (Codes{0, 1, 2}));
    const std::pair<int, const char*> cases[] = {
        {0, ""}, {1, "Internal"}, {2, "External"}, {3, ""}, {-1, ""}};
    for (const auto& [code, source] : cases)
        EXPECT_EQ(sync.GetSyncSource(code), source) << code;
}

struct OptionListCase {
    const char* label;
    // A pointer to the getter lets one test body serve the whole table. It fits getters that
    // return a plain ProfileItem; the items with lookups of their own are tested separately.
    ProfileItem (VQ7700DataProfile::*get)() const;
    Codes offered;
    Names names; // of the offered codes, in order
};

class OptionLists : public testing::TestWithParam<OptionListCase> {};

TEST_P(OptionLists, OfferTheirCodesWithTheirNames)
{
    const auto& c = GetParam();
    const VQ7700DataProfile profile("VQ-7700", "1.10", 200);
    // The parentheses around profile.*c.get are required, because the call would otherwise bind
    // before the member pointer is applied.
    const ProfileItem item = (profile.*c.get)();
    EXPECT_EQ(item.GetCodes(), c.offered);
    Names names;
    // Names are collected by way of the offered codes, so a missing, extra or reordered code shows
    // up as well as a wrong name.
    for (int code : item.GetCodes())
        names.push_back(item.GetName(code));
    EXPECT_EQ(names, c.names);
}

const Names kOffOn = {"OFF", "ON"};

// The position of a name is its code, and the order is not always the expected one: DOUBLE_FRAME
// is 0 and SINGLE_FRAME is 1, and fL comes before cd/m2. One colour space name is written as two
// adjacent literals because "d" is a hexadecimal digit: joined, it would be read as part of the
// escape before it.
INSTANTIATE_TEST_SUITE_P(
    Table, OptionLists,
    testing::Values(
        OptionListCase{"frameMode", &VQ7700DataProfile::GetFrameModeItem, {0, 1},
                       {"DOUBLE_FRAME", "SINGLE_FRAME"}},
        OptionListCase{"darklessMode", &VQ7700DataProfile::GetDarklessModeItem, {0, 1, 2}, kAllDark},
        OptionListCase{"measurementAngle", &VQ7700DataProfile::GetMeasurementAngleItem, {0, 1, 2},
                       {"1 Degree", "0.2 Degree", "0.1 Degree"}},
        OptionListCase{"closeupLens", &VQ7700DataProfile::GetCloseupLensItem, {0, 1}, kOffOn},
        OptionListCase{"ndFilter", &VQ7700DataProfile::GetNdFilterItem, {0, 1, 2},
                       {"OFF", "EXT-ND 10", "EXT-ND 100"}},
        OptionListCase{"displayBacklight", &VQ7700DataProfile::GetDisplayBacklightItem, {0, 1},
                       kOffOn},
        OptionListCase{"displayBacklightAtMeas", &VQ7700DataProfile::GetDisplayBacklightAtMeasItem,
                       {0, 1}, kOffOn},
        OptionListCase{"displayBrightnessMode", &VQ7700DataProfile::GetDisplayBrightnessModeItem,
                       {0, 1}, {"Dark", "Bright"}},
        OptionListCase{"colorSpaceMode", &VQ7700DataProfile::GetColorSpaceModeItem,
                       {0, 1, 2, 3, 4, 5},
                       {"Lv,x,y", "u'v'", "Tcp,duv", "XYZ", "\xCE\xBB" "d,Pe", "Spectrum"}},
        OptionListCase{"colorimetricValueMode", &VQ7700DataProfile::GetColorimetricValueModeItem,
                       {0, 1}, {"Absolute", "Difference"}},
        OptionListCase{"displayNumberFormat", &VQ7700DataProfile::GetDisplayNumberFormatItem,
                       {0, 1}, {"Normal", "Exponential"}},
        OptionListCase{"observer", &VQ7700DataProfile::GetObserverItem, {0, 1},
                       {"2 Degree", "10 Degree"}},
        OptionListCase{"cmf", &VQ7700DataProfile::GetCmfItem, {0, 1}, {"CIE1931_CIE1964", "CIE170"}},
        OptionListCase{"minusValue", &VQ7700DataProfile::GetMinusValueItem, {0, 1},
                       {"CHANGE TO ZERO", "NO PROCESS"}},
        OptionListCase{"calibrationReminding", &VQ7700DataProfile::GetCalibrationRemindingItem,
                       {0, 1}, kOffOn},
        OptionListCase{"finderShutter", &VQ7700DataProfile::GetFinderShutterItem, {0, 1},
                       {"Open", "Close"}},
        OptionListCase{"dateFormat", &VQ7700DataProfile::GetDateFormatItem, {0, 1, 2},
                       {"YYYY/MM/DD", "MM/DD/YYYY", "DD/MM/YYYY"}},
        OptionListCase{"init", &VQ7700DataProfile::GetInitItem, {0, 1, 2},
                       {"Data and Settings", "Data", "Settings"}},
        OptionListCase{"brightnessUnit", &VQ7700DataProfile::GetBrightnessUnitItem, {0, 1},
                       {"fL", "cd/m2"}},
        OptionListCase{"rsPowerSupply", &VQ7700DataProfile::GetRsPowerSupplyItem, {0, 1}, kOffOn},
        OptionListCase{"displayDataInRemoteMode",
                       &VQ7700DataProfile::GetDisplayDataInRemoteModeItem, {0, 1}, kOffOn}),
    [](const testing::TestParamInfo<OptionListCase>& info) {
        return std::string(info.param.label);
    });

TEST(OptionalAccessories, FifteenNamesFourteenOfferedWithoutTheWideConverter)
{
    const auto item = VQ7700DataProfile("VQ-7700", "1.10", 200).GetOptionalAccessoriesItem();
    // The name list keeps the entry that is not offered, so the later names stay at their codes.
    // Removing it would shift each of them down by one.
    EXPECT_EQ(item.names.size(), 15u);
    // Code 2 is left out, so a position in this list is not the code: position 2 holds code 3. A
    // selection has to be translated through the list.
    EXPECT_EQ(item.GetCodes(), (Codes{0, 1, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    EXPECT_EQ(item.GetName(2), "Wide Converter");
    EXPECT_EQ(item.GetName(3), "Pupil Aperture 1");
    // Pupil aperture n has code n + 2, here 12 + 2 = 14.
    EXPECT_EQ(item.GetName(14), "Pupil Aperture 12");
}

struct RangesCase {
    const char* label;
    std::string model;
    // When false, both limits are 0.0. They then mean no range at all, so IsApplicable has to be
    // asked before the limits are used.
    bool frequencyApplies;
    double frequencyMin;
    double frequencyMax;
};

class RangesByModel : public testing::TestWithParam<RangesCase> {};

TEST_P(RangesByModel, FrequencyRangesDoNotApplyOnlyOnTheVQ5500Max)
{
    const auto& c = GetParam();
    const VQ7700DataProfile profile(c.model, "1.10", 300);
    // Both ranges are held to the same limits. The braced list compiles only because the two
    // getters return the same type.
    for (const auto& range :
         {profile.GetVerticalSyncSignalRange(), profile.GetEmissionFrequencyRange()}) {
        EXPECT_EQ(range.IsApplicable(), c.frequencyApplies);
        EXPECT_EQ(range.min, c.frequencyMin);
        EXPECT_EQ(range.max, c.frequencyMax);
    }
}

// Again the exact name decides: "vq-5500max" is treated like the other models and gets 10 to 200.
INSTANTIATE_TEST_SUITE_P(
    Table, RangesByModel,
    testing::Values(RangesCase{"VQ7700", "VQ-7700", true, 10.0, 200.0},
                    RangesCase{"HX", "VQ-7700HX", true, 10.0, 200.0},
                    RangesCase{"SR", "VQ-7700SR", true, 10.0, 200.0},
                    RangesCase{"VQ5500Max", "VQ-5500Max", false, 0.0, 0.0},
                    RangesCase{"LowerCaseMax", "vq-5500max", true, 10.0, 200.0}),
    [](const testing::TestParamInfo<RangesCase>& info) { return std::string(info.param.label); });

TEST(RangeTables, LookupsOutsideTheirCodesGiveTheNoValueMarkers)
{
    const VQ7700DataProfile profile("VQ-7700", "1.10", 200);
    const auto integration = profile.GetIntegrationTimeItem();
    EXPECT_EQ(integration.GetKinds(), (Codes{0, 1}));
    // The kinds are 0 and 1, so 2 is the first code without an entry. Here both limits answer -1,
    // while the sync frequency table below answers infinity for its maximum.
    EXPECT_EQ(integration.GetMin(2), -1);
    EXPECT_EQ(integration.GetMax(2), -1);
    EXPECT_EQ(integration.GetUnit(2), "");
    const auto sync = profile.GetSyncFrequencyItem();
    EXPECT_EQ(sync.GetSources(), (Codes{0, 1}));
    EXPECT_EQ(sync.GetMin(0), sync.GetMin(1));
    // An unknown source looks like a range without an upper limit and with a step of 0. A loop
    // that advances by this pitch would never end, so the source has to be checked first.
    EXPECT_EQ(sync.GetMax(2), std::numeric_limits<double>::infinity());
    EXPECT_EQ(sync.GetPitch(2), 0.0);
}

TEST(FixedRanges, AreTheSameOnEveryModel)
{
    // Two row types are needed because the getters return different types, and only the step
    // ranges have a pitch.
    struct IntCase {
        const char* label;
        ProfileIntRange (VQ7700DataProfile::*get)() const;
        int min;
        int max;
    };
    struct StepCase {
        const char* label;
        ProfileStepRange (VQ7700DataProfile::*get)() const;
        double min;
        double max;
        double pitch;
    };
    const IntCase intRanges[] = {
        {"memoryChannel", &VQ7700DataProfile::GetMemoryChannelRange, 0, 99},
        {"targetColorChannel", &VQ7700DataProfile::GetTargetColorChannelRange, 1, 20},
        {"year", &VQ7700DataProfile::GetYearRange, 2000, 2099},
    };
    const StepCase stepRanges[] = {
        {"externalVoltage", &VQ7700DataProfile::GetExternalVoltageRange, 0.8, 5.0, 0.1},
        {"wavelength", &VQ7700DataProfile::GetWavelengthRange, 380.0, 780.0, 1.0},
    };
    for (const std::string model : {"VQ-7700", "VQ-7700HX", "VQ-7700SR", "VQ-5500Max"}) {
        // Variation 100 is the one that reduces the features of these models. The ranges must stay
        // complete even so.
        const VQ7700DataProfile profile(model, "1.10", 100);
        for (const auto& c : intRanges) {
            SCOPED_TRACE(model + " " + c.label);
            EXPECT_EQ((profile.*c.get)().min, c.min);
            EXPECT_EQ((profile.*c.get)().max, c.max);
        }
        for (const auto& c : stepRanges) {
            SCOPED_TRACE(model + " " + c.label);
            EXPECT_EQ((profile.*c.get)().min, c.min);
            EXPECT_EQ((profile.*c.get)().max, c.max);
            // Exact comparison works only while the profile holds the same double as the table.
            // Values such as 0.1 have no exact binary form, so a pitch computed by a subtraction
            // could differ in the last digit.
            EXPECT_EQ((profile.*c.get)().pitch, c.pitch);
        }
    }
}

TEST(UserCalibrationChannel, SameLimitsAndTypesForEveryModelAndVariation)
{
    // The pairs mix models and variations that differ in their features, and the unusual code -7,
    // to show that none of them reaches the calibration limits.
    for (const auto& [model, variation] : std::vector<std::pair<std::string, int>>{
             {"VQ-7700", 200}, {"VQ-7700HX", 100}, {"VQ-5500Max", 300}, {"", -7}}) {
        SCOPED_TRACE(model);
        const auto item = VQ7700DataProfile(model, "9.99", variation).GetUserCalibrationChannelItem();
        EXPECT_EQ(item.channelMin, 0);
        EXPECT_EQ(item.channelMax, 10);
        EXPECT_EQ(item.levelMin, 0.0);
        EXPECT_EQ(item.levelMax, 1000.0);
        EXPECT_EQ(item.waveMin, -2.0);
        EXPECT_EQ(item.waveMax, 2.0);
        const auto types = item.GetCalibTypeProfile();
        // Stops the test on null, because the lines below dereference the pointer.
        ASSERT_NE(types, nullptr);
        EXPECT_EQ(types->GetCodes(), (Codes{0, 1}));
        EXPECT_EQ(types->GetName(0), "Wavelength");
        EXPECT_EQ(types->GetName(1), "Level");
    }
}

TEST(UserCalibrationChannel, CopiesShareOneCalibrationTypeProfileThatOutlivesTheProfile)
{
    // Observes the shared type profile without keeping it alive, so expired() tells whether an
    // owner is left.
    std::weak_ptr<CalibTypeProfile> watch;
    UserCalibrationItem kept;
    {
        const auto profile = std::make_shared<VQ7700DataProfile>("VQ-7700", "1.10", 200);
        const auto first = profile->GetUserCalibrationChannelItem();
        const auto second = profile->GetUserCalibrationChannelItem();
        // Compares the pointers, not the contents: both items must hold the very same object.
        EXPECT_EQ(first.GetCalibTypeProfile(), second.GetCalibTypeProfile());
        watch = first.GetCalibTypeProfile();
        kept = first;
    }
    // The profile and both local items are gone here. The copy in kept must be enough to keep the
    // type profile alive.
    ASSERT_FALSE(watch.expired());
    EXPECT_EQ(kept.GetCalibTypeProfile()->GetName(1), "Level");
    // Overwriting the copy drops the last reference. If a cache or static variable also held the
    // object, the check below would fail.
    kept = UserCalibrationItem{};
    EXPECT_TRUE(watch.expired());
}

TEST(FirmwareVersion, ChangesNoEntryAndNoFeature)
{
    const VQ7700DataProfile a("VQ-7700HX", "1.00", 200);
    // The second version is not a version number at all, so any attempt to parse it would have a
    // chance to show. The HX model is used because it has the extra ND option, which makes the
    // compared lists depend on the model.
    const VQ7700DataProfile b("VQ-7700HX", "\xFF garbage \x01", 200);
    EXPECT_EQ(FeatureFlags(a), FeatureFlags(b));
    EXPECT_EQ(a.GetBuiltinNDModeItem().GetCodes(), b.GetBuiltinNDModeItem().GetCodes());
    EXPECT_EQ(a.GetSpeedModeItem().GetBuiltinNDOptions(3), b.GetSpeedModeItem().GetBuiltinNDOptions(3));
    EXPECT_EQ(a.GetEmissionFrequencyRange().max, b.GetEmissionFrequencyRange().max);
}

} // namespace
