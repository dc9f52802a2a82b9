/*
 * Checks the lookups on the profile items: names and codes, time and frequency ranges, and mode
 * capabilities. The rule they share is that an unknown code yields a fixed fallback value and no
 * error, so callers can ask without checking first.
 */
#include <gtest/gtest.h>

#include <limits>

#include "plugins/common/profile/ProfileEntries.h"

namespace {

const ProfileEntry kEntry{"VQ-7700", "1.10"};

TEST(ProfileItemTable, NamesEveryCodeAndOffersAscendingWhateverTheTableOrder)
{
    // The predicate rejects code 1, which removes it from the offered codes only; its name can
    // still be looked up.
    const auto item = ProfileItem::FromTable(kEntry, {{2, "c"}, {0, "a"}, {1, "b"}},
                                             [](int code) { return code != 1; });
    EXPECT_EQ(item.model, "VQ-7700");
    EXPECT_EQ(item.firmwareVersion, "1.10");
    EXPECT_EQ(item.GetCodes(), (std::vector<int>{0, 2}));
    EXPECT_EQ(item.GetName(1), "b");
    EXPECT_EQ(item.GetName(7), "");
}

TEST(IntegrationTimeLookup, FirstRangeOfAKindAnswersAndAnAbsentKindGivesMinusOne)
{
    IntegrationTimeItem item;
    // Kind 0 occurs twice. Lookups take the first match, so 9, 8 and "other" are never returned,
    // while GetKinds still lists both.
    item.ranges = {{"sec", 16, 1, 0}, {"usec", 100, 50, 1}, {"other", 9, 8, 0}};
    EXPECT_EQ(item.GetKinds(), (std::vector<int>{0, 1, 0}));
    EXPECT_EQ(item.GetMin(0), 1);
    EXPECT_EQ(item.GetMax(0), 16);
    EXPECT_EQ(item.GetUnit(0), "sec");
    EXPECT_EQ(item.GetMin(2), -1);
    EXPECT_EQ(item.GetMax(2), -1);
    EXPECT_EQ(item.GetUnit(2), "");
}

TEST(SyncFrequencyLookup, AbsentSourceGivesInfiniteLimitsAndZeroPitch)
{
    SyncFrequencyItem item;
    item.ranges = {{0.01, 200.0, 0.5, 0}};
    EXPECT_DOUBLE_EQ(item.GetMin(0), 0.5);
    EXPECT_DOUBLE_EQ(item.GetPitch(0), 0.01);
    constexpr double inf = std::numeric_limits<double>::infinity();
    // Infinity marks a missing limit, and JNode writes a non-finite number as null.
    EXPECT_EQ(item.GetMin(5), inf);
    EXPECT_EQ(item.GetMax(-1), inf);
    EXPECT_EQ(item.GetPitch(5), 0.0);
}

TEST(ModeCapabilities, CodeWithoutCapabilityOrSourceAllowsNothing)
{
    SpeedModeItem speed;
    speed.capabilities[0] = {"MULTI", {"OFF"}, {"x"}};
    EXPECT_EQ(speed.GetIntegrationTimeKind(0), "MULTI");
    EXPECT_EQ(speed.GetIntegrationTimeKind(9), "");
    EXPECT_TRUE(speed.GetBuiltinNDOptions(9).empty());
    EXPECT_TRUE(speed.GetDarklessOptions(-1).empty());

    SyncModeItem sync;
    sync.sources[1] = "Internal";
    EXPECT_EQ(sync.GetSyncSource(1), "Internal");
    EXPECT_EQ(sync.GetSyncSource(0), "");
}

} // namespace
