// The pure rules of the measure-setting dialog's working copy, as tables of cases.

#include "operations/OP_MeasureSetting.h"

#include "operations/MeasureSettingSamples.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

constexpr double Nan = std::numeric_limits<double>::quiet_NaN();
constexpr double Largest = std::numeric_limits<double>::max();
// An emptied time text leaves this value in the integration time with the valid flag off, just as
// an emptied frequency text leaves Largest.
constexpr int NoTime = std::numeric_limits<int>::max();

using Op = OP_MeasureSetting;

// Frequencies 20 to 200 Hz; manual integration 1 to 4000 ms; multi 1 to 60 s.
App::MeasureSupportedSettings Supported()
{
    // The ranges are in the units the user types, while the conditions hold the time in
    // microseconds. The limits expected below follow from that: 4000 ms is 4000000 and 60 s is
    // 60000000.
    App::MeasureSupportedSettings s;
    s.frequencyRange = {20.0, 200.0, {}};
    s.manualIntegrationTimeRange = {1.0, 4000.0, QStringLiteral("ms")};
    s.multiIntegrationTimeRange = {1.0, 60.0, QStringLiteral("s")};
    return s;
}

// Runs with the English user-interface language (measure_setting.cmake), so the default locale
// reads "." as the decimal point and "," as the group separator.
class RulesTest : public ::testing::Test {};

struct DeterminableCase {
    int syncMode;
    bool frequencyValid;
    int speedMode;
    bool integrationValid;
    bool expected;
};

TEST_F(RulesTest, DeterminableNeedsAFrequencyForIntSyncAndATimeForTheTimedSpeedModes)
{
    // The two needs are checked independently. {1, false, 0, true} fails because a valid time does
    // not stand in for the frequency, {1, true, 4, true} passes because both needs are met, and
    // {0, false, 5, false} passes because speed mode 5 takes no time.
    const DeterminableCase cases[] = {
        {0, false, 0, false, true},  {2, false, 1, false, true},  {1, true, 0, false, true},
        {1, false, 0, true, false},  {0, false, 3, true, true},   {0, false, 3, false, false},
        {0, false, 2, false, false}, {0, false, 4, false, false}, {0, false, 5, false, true},
        {1, false, 3, false, false}, {1, true, 4, true, true},
    };
    for (const DeterminableCase& c : cases) {
        App::MeasConditions conditions = SampleMeasConditions(c.syncMode, c.speedMode);
        // Both flags are overwritten in each case, so whatever the sample sets for them has no
        // influence on the result.
        conditions.frequency.valid = c.frequencyValid;
        conditions.integrationTimeUsec.valid = c.integrationValid;
        EXPECT_EQ(Op::IsMeasCondDeterminable(conditions), c.expected)
            << "sync " << c.syncMode << " speed " << c.speedMode;
    }
}

struct ChangeCase {
    const char* name;
    int syncMode;  // of the working copy
    int speedMode; // of the working copy
    void (*edit)(App::MeasConditions& working);
    bool expected;
};

// The time counts where the speed mode takes one and the frequency where the sync mode does; for
// these two the valid flag alone is no change, whereas the angle's valid flag does count. The same
// edit can thus give opposite answers: a time of 5 is ignored in speed mode 0 and reported in 3
// and 4.
TEST_F(RulesTest, MeasSettingsChangedCountsTimeAndFrequencyOnlyWhereTheyApply)
{
    const ChangeCase cases[] = {
        {"nothing", 0, 0, [](App::MeasConditions&) {}, false},
        {"time in NORMAL", 0, 0, [](App::MeasConditions& w) { w.integrationTimeUsec.value = 5; }, false},
        {"time in MANUAL", 0, 3, [](App::MeasConditions& w) { w.integrationTimeUsec.value = 5; }, true},
        {"time in MULTI-FAST", 0, 4, [](App::MeasConditions& w) { w.integrationTimeUsec.value = 5; }, true},
        {"frequency in NO SYNC", 0, 0, [](App::MeasConditions& w) { w.frequency.value = 50.0; }, false},
        {"frequency in INT SYNC", 1, 0, [](App::MeasConditions& w) { w.frequency.value = 50.0; }, true},
        {"time valid flag", 0, 3, [](App::MeasConditions& w) { w.integrationTimeUsec.valid = false; }, false},
        {"frequency valid flag", 1, 0, [](App::MeasConditions& w) { w.frequency.valid = false; }, false},
        {"NaN frequency in INT SYNC", 1, 0, [](App::MeasConditions& w) { w.frequency.value = Nan; }, true},
        // A NaN frequency never equals itself: it counts even where the sync mode takes none.
        {"NaN frequency in NO SYNC", 0, 0, [](App::MeasConditions& w) { w.frequency.value = Nan; }, true},
        {"angle valid flag", 0, 0, [](App::MeasConditions& w) { w.angle.valid = false; }, true},
        {"darkless mode", 0, 0, [](App::MeasConditions& w) { w.darklessMode.value = 1; }, true},
        {"built-in ND", 0, 0, [](App::MeasConditions& w) { w.inNdFilter.value = 2; }, true},
        {"close-up lens", 0, 0, [](App::MeasConditions& w) { w.closeUpLens = {true, 1}; }, true},
    };
    for (const ChangeCase& c : cases) {
        App::MeasConditions applied = SampleMeasConditions(c.syncMode, c.speedMode);
        App::MeasConditions working = applied;
        c.edit(working);
        EXPECT_EQ(Op::IsMeasSettingsChanged(working, applied), c.expected) << c.name;
    }
    // The applied copy's own NaN counts as well.
    App::MeasConditions applied = SampleMeasConditions(1, 0);
    applied.frequency.value = Nan;
    // One object is passed on both sides, so the true can only come from NaN comparing unequal to
    // itself. A shortcut that compared addresses first would break this.
    EXPECT_TRUE(Op::IsMeasSettingsChanged(applied, applied));
}

App::CalcSettings Calc()
{
    App::CalcSettings c;
    // The second CMF carries tables of its own, with two X values because a case below writes
    // X[1]. A shorter table would make that case write past the end.
    c.cmfList = {App::CmfEntry{App::CmfStandard::Cie1931_2, QStringLiteral("CIE1931"), {}, {}, {}, 683.0},
                 App::CmfEntry{App::CmfStandard::User, QStringLiteral("mine"), {0.1, 0.2}, {0.3}, {0.4}, 680.0}};
    c.whitePointList = {App::WhitePointEntry{App::WhitePointType::EqualEnergy, QStringLiteral("E"), 100, 100, 100,
                                             0.3333, 0.3333},
                        App::WhitePointEntry{App::WhitePointType::User, QStringLiteral("USER"), 95, 100, 108, 0.31,
                                             0.32}};
    return c;
}

struct CalcCase {
    const char* name;
    void (*edit)(App::CalcSettings& working);
    bool expected;
};

// Each edit touches one thing and must be enough by itself. Small steps count as well: a km of
// 683.002 against 683.0 is a change, so a rounded comparison would fail here.
TEST_F(RulesTest, CalcSettingsChangedLooksAtListLengthsEntriesAndSelections)
{
    const CalcCase cases[] = {
        {"nothing", [](App::CalcSettings&) {}, false},
        {"CMF list shorter", [](App::CalcSettings& w) { w.cmfList.pop_back(); }, true},
        {"white points longer", [](App::CalcSettings& w) { w.whitePointList.push_back({}); }, true},
        {"CMF standard", [](App::CalcSettings& w) { w.cmfList[0].standard = App::CmfStandard::Cie1964_10; }, true},
        {"CMF name", [](App::CalcSettings& w) { w.cmfList[1].name = "other"; }, true},
        {"CMF X value", [](App::CalcSettings& w) { w.cmfList[1].X[1] = 0.25; }, true},
        {"CMF Z table", [](App::CalcSettings& w) { w.cmfList[1].Z.clear(); }, true},
        {"CMF km", [](App::CalcSettings& w) { w.cmfList[0].km = 683.002; }, true},
        {"white-point type", [](App::CalcSettings& w) { w.whitePointList[0].type = App::WhitePointType::D65_2; }, true},
        {"white-point name", [](App::CalcSettings& w) { w.whitePointList[1].name = "U"; }, true},
        {"white-point Z", [](App::CalcSettings& w) { w.whitePointList[1].Z = 108.5; }, true},
        {"white-point y", [](App::CalcSettings& w) { w.whitePointList[1].y = 0.33; }, true},
        {"selected CMF", [](App::CalcSettings& w) { w.selectedCmfIndex = 1; }, true},
        {"selected white point", [](App::CalcSettings& w) { w.selectedWhitePointIndex = 1; }, true},
    };
    for (const CalcCase& c : cases) {
        const App::CalcSettings applied = Calc();
        App::CalcSettings working = applied;
        c.edit(working);
        EXPECT_EQ(Op::IsCalcSettingsChanged(working, applied), c.expected) << c.name;
    }
}

struct FrequencyCase {
    int syncMode;
    const char* text;
    bool expectedValid;
    double expectedValue;
};

// The sample starts at 60 Hz, so 60.0 marks the cases where the text left the value alone. An
// empty text stores Largest and clears the flag in sync modes 0 and 1 alike. Any other text needs
// INT SYNC and a finite number, which is rounded to five decimals and kept in the range: "1,000"
// reads as 1000 and ends at 200, "5" ends at 20.
TEST_F(RulesTest, FrequencyTextRule)
{
    const FrequencyCase cases[] = {
        {1, "", false, Largest},
        {0, "", false, Largest},
        {1, "59.94", true, 59.94},
        {0, "59.94", false, 60.0},       // not INT SYNC: the old value stays
        {2, "50", false, 60.0},
        {1, "59.1234567", true, 59.12346}, // five decimals, half up
        {1, "1,000", true, 200.0},        // group separator; clamped to the range
        {1, "5", true, 20.0},
        {1, "1e300", true, 200.0},         // huge but finite: clamped
        {1, "nan", true, 60.0},            // no finite number: nothing changes
        {1, "inf", true, 60.0},
        {1, "1e400", true, 60.0},
        {1, "abc", true, 60.0},
        {1, "59,94", true, 60.0},          // not a number in English
    };
    for (const FrequencyCase& c : cases) {
        App::MeasConditions conditions = SampleMeasConditions(c.syncMode, 0);
        Op::ApplyFrequencyText(conditions, QString::fromLatin1(c.text), Supported());
        EXPECT_EQ(conditions.frequency.valid, c.expectedValid) << c.syncMode << " '" << c.text << "'";
        EXPECT_DOUBLE_EQ(conditions.frequency.value, c.expectedValue) << c.syncMode << " '" << c.text << "'";
    }
}

struct IntegrationCase {
    int speedMode;
    const char* text;
    bool expectedValid;
    int expectedUsec;
};

TEST_F(RulesTest, IntegrationTimeTextRule)
{
    // The text is in the unit of the speed mode's range and the result in microseconds. 12.34568
    // ms times 1000 is 12345.68, stored as 12346; the 5 of speed mode 2 is in seconds, so it is
    // multiplied by 1000000. Limits apply to the typed number: 61 s becomes 60 s and 0.0001 ms
    // becomes 1 ms.
    const IntegrationCase cases[] = {
        {3, "12.3456789", true, 12346},  // 12.34568 ms
        {3, "50", true, 50000},
        {3, "", false, NoTime},
        {0, "", false, NoTime},
        {0, "20", false, 100000},        // NORMAL takes no time: the value stays
        {2, "5", true, 5000000},         // MULTI-NORMAL in seconds
        {4, "61", true, 60000000},
        {3, "0.0001", true, 1000},       // below the range
        {3, "1e300", true, 4000000},     // clamped before rounding
        {3, "-1e300", true, 1000},
        {3, "nan", true, 100000},
        {3, "1e400", true, 100000},
        {3, "x", true, 100000},
    };
    for (const IntegrationCase& c : cases) {
        // The sample's time is 100000, so that number in the table means the text was not taken.
        // Clamping has to come before the conversion to int, because 1e300 has no int equivalent
        // and converting it is undefined in C++.
        App::MeasConditions conditions = SampleMeasConditions(0, c.speedMode);
        Op::ApplyIntegrationTimeText(conditions, QString::fromLatin1(c.text), Supported());
        EXPECT_EQ(conditions.integrationTimeUsec.valid, c.expectedValid) << c.speedMode << " '" << c.text << "'";
        EXPECT_EQ(conditions.integrationTimeUsec.value, c.expectedUsec) << c.speedMode << " '" << c.text << "'";
    }
}

struct SpeedCase {
    int speedMode;
    int inNd;
    int darkless;
    bool darklessOffered;
    int expectedInNd;
    int expectedDarkless;
};

// An ND mode that the speed mode lists is kept; otherwise AUTO is taken if listed, and otherwise
// OFF. OFF is the last resort even where it is not listed, as for NORMAL here, which lists ONE
// alone. A darkless mode that is not listed falls back to STANDARD, number 0.
TEST_F(RulesTest, SpeedModeBringsNdAndDarklessWithinWhatItAllows)
{
    using ND = App::BuiltInNDMode;
    using Dark = App::DarklessMode;
    App::MeasureSupportedSettings supported = Supported();
    supported.ndModesBySpeedMode = {{App::SpeedMode::Manual, {ND::Off, ND::One, ND::Auto}},
                                    {App::SpeedMode::Fast, {ND::Off, ND::One}},
                                    {App::SpeedMode::Normal, {ND::One}}};
    // An absent entry and an empty one mean different things. FAST has an empty darkless list, so
    // its darkless mode 2 goes back to 0; NORMAL has no darkless entry, so its 2 stays.
    supported.darklessModesBySpeedMode = {{App::SpeedMode::Manual, {Dark::StandardDark, Dark::IntelligentDark}},
                                          {App::SpeedMode::Fast, {}}};
    const SpeedCase cases[] = {
        {3, 3, 1, true, 2, 1}, // TWO not allowed, AUTO is; INTELLIGENT DARK allowed
        {1, 3, 1, true, 0, 0}, // neither TWO nor AUTO: OFF; no dark mode but STANDARD
        {1, 1, 2, true, 1, 0},
        {0, 3, 2, true, 0, 2}, // NORMAL lists neither: OFF; no darkless entry for NORMAL
        {3, 1, 2, true, 1, 0},
        {5, 3, 2, true, 3, 2}, // SUPER-FAST1 has no entries: unchanged
        {3, 3, 2, false, 2, 2}, // no darkless options at all: the darkless step does nothing
    };
    for (const SpeedCase& c : cases) {
        App::MeasureSupportedSettings s = supported;
        // This switches the whole darkless step. With darklessModes left empty the 2 survives in
        // MANUAL, although the list for MANUAL would turn it into 0, as the case {3, 1, 2, true}
        // shows.
        if (c.darklessOffered)
            s.darklessModes = {{Dark::StandardDark, {0, QStringLiteral("STANDARD")}}};
        App::MeasConditions conditions = SampleMeasConditions(0, c.speedMode);
        conditions.inNdFilter.value = c.inNd;
        conditions.darklessMode.value = c.darkless;
        Op::ApplySpeedModeCorrections(conditions, s);
        EXPECT_EQ(conditions.inNdFilter.value, c.expectedInNd) << "speed " << c.speedMode << " nd " << c.inNd;
        EXPECT_EQ(conditions.darklessMode.value, c.expectedDarkless) << "speed " << c.speedMode;
    }
}

} // namespace
