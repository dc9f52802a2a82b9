// The application state record: its defaults and limits, the capped measurement list, the
// interval statistics and the choice of the US brightness units.

#include "app/records/ApplicationData.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace {

TEST(ApplicationDataDefaults, FreshRecord)
{
    const App::ApplicationData data;
    // Holds counters, times, frequencies and enum-like values alike as double, so one table and
    // one loop can check them all. The expected values are small whole numbers, which a double
    // holds exactly.
    struct NumberDefault
    {
        const char* field;
        double actual;
        double expected;
    };
    // Zero is not the default throughout: the list tab and the luminance unit start at 1, and the
    // progress values at -1, which keeps them apart from a real count of 0.
    const std::vector<NumberDefault> numbers = {
        {"selectedListTab", double(data.selectedListTab), 1},
        {"successfulMeasCount", double(data.successfulMeasCount), 0},
        {"totalMeasTimeMsec", data.totalMeasTimeMsec, 0},
        {"aveMeasTimeMsec", data.aveMeasTimeMsec, 0},
        {"syncScanFrequency", data.syncScanFrequency, 0},
        {"syncScanAppliedFrequency", data.syncScanAppliedFrequency, 0},
        {"measSyncFrequency", data.measSyncFrequency, 0},
        {"languageAtStartup", double(data.languageAtStartup), 0},
        {"intervalMeasCount", double(data.intervalMeasCount), 0},
        {"extSyncFrequency", data.extSyncFrequency.load(), 0},
        {"deviceMeasConditions.luminanceUnit", double(data.deviceMeasConditions.luminanceUnit.value), 1},
        {"progressBarData.measTime.current", double(data.progressBarData.measTime.current), -1},
        {"progressBarData.extra.total", double(data.progressBarData.extra.total), -1},
        {"userCalMeasuredProfile.step", data.userCalMeasuredProfile.step, 0},
    };
    for (const NumberDefault& item : numbers) {
        // All rows fail on the same source line, so the trace is what names the field at fault.
        SCOPED_TRACE(item.field);
        EXPECT_EQ(item.actual, item.expected);
    }

    struct FlagDefault
    {
        const char* field;
        bool actual;
        bool expected;
    };
    // Four flags start as true: the two that concern the main window's data and measure button,
    // saving the settings on exit, and the US brightness units. The atomic ones are read with
    // load() to get a plain bool.
    const std::vector<FlagDefault> flags = {
        {"stopRequested", data.stopRequested, false},
        {"cancelRequested", data.cancelRequested, false},
        {"mainWindowReadyForData", data.mainWindowReadyForData.load(), true},
        {"measureButtonEnabled", data.measureButtonEnabled.load(), true},
        {"darkMeasCancelled", data.darkMeasCancelled, false},
        {"darkMeasFinished", data.darkMeasFinished, false},
        {"syncScanSucceeded", data.syncScanSucceeded, false},
        {"preMeasResultReturned", data.preMeasResultReturned, false},
        {"preMeasSettingsApplied", data.preMeasSettingsApplied, false},
        {"preMeasContinue", data.preMeasContinue, false},
        {"userCalMeasCancelled", data.userCalMeasCancelled, false},
        {"userCalMeasFinished", data.userCalMeasFinished, false},
        {"stopPolling", data.stopPolling.load(), false},
        {"saveSettingsOnExit", data.saveSettingsOnExit, true},
        {"showUSBrightnessUnits", data.showUSBrightnessUnits, true},
        {"attachmentSetting.valid", data.attachmentSetting.valid, false},
        {"appMeasConditions.showDataOnInstrument.valid", data.appMeasConditions.showDataOnInstrument.valid,
         false},
    };
    for (const FlagDefault& item : flags) {
        SCOPED_TRACE(item.field);
        EXPECT_EQ(item.actual, item.expected);
    }

    // A fresh record knows no device and no result: the pointers are null and the containers
    // empty. Code that reads them must expect this until something is stored.
    EXPECT_TRUE(data.deviceList.empty());
    EXPECT_EQ(data.selectedDevice, nullptr);
    EXPECT_EQ(data.connectedDevice, nullptr);
    EXPECT_EQ(data.lastConnectedDevice, nullptr);
    EXPECT_EQ(data.currentResult, nullptr);
    EXPECT_EQ(data.tableDataRequest, nullptr);
    EXPECT_TRUE(data.measurementList.empty());
    EXPECT_TRUE(data.selectedRows.isEmpty());
    EXPECT_TRUE(data.userCalMeasuredSpectrum.empty());
    EXPECT_TRUE(data.appMeasConditions.listSettings.empty());
    EXPECT_FALSE(data.preMeasConditions.measSettings.speedMode.valid);
}

TEST(ApplicationDataDefaults, NumericLimitsInOrder)
{
    const App::NumericLimits limits;
    // Listed as pairs of minimum and maximum, so a swapped or shifted limit shows up against the
    // numbers below.
    const std::vector<int> values = {limits.minMeasurementTimes, limits.maxMeasurementTimes,
                                     limits.minIntervalSec,      limits.maxIntervalSec,
                                     limits.minAveragingTimes,   limits.maxAveragingTimes};
    EXPECT_EQ(values, (std::vector<int>{1, 40000, 0, 9999, 1, 100}));
    // The same number as the maximum of measurement times; the two are separate constants, so each
    // is checked.
    EXPECT_EQ(App::ListCountLimit, 40000);
    // Fails to compile when a limit is added or changes its size, a reminder to extend the list
    // above.
    static_assert(sizeof(App::NumericLimits) == 6 * sizeof(std::int32_t));
}

// Keeps the record and the last answer of AddCurrentResultToList, so that each test can fill the
// list, add one result and look at both.
class MeasurementListTest : public ::testing::Test
{
protected:
    // Fills the list with `count` results, oldest first.
    void FillList(int count)
    {
        for (int i = 0; i < count; ++i) {
            auto result = std::make_shared<App::MeasurementResult>();
            // Marks each result with its position, so a test can recognise the oldest one by the
            // count 0.
            result->info.averagingCount = i;
            data.measurementList.push_back(result);
        }
    }

    // Stores a new result as the current one before adding it, since the function takes what it
    // adds from the record.
    void AddNewResult()
    {
        data.currentResult = std::make_shared<App::MeasurementResult>();
        removed = App::AddCurrentResultToList(data);
    }

    App::ApplicationData data;
    // True when adding the result pushed the oldest one out of the list.
    bool removed = false;
};

TEST_F(MeasurementListTest, FullListDropsOldestAndStaysAtLimit)
{
    FillList(App::ListCountLimit);
    // Taken before the addition. If this result is at the front afterwards, exactly one entry was
    // dropped, and from the old end.
    const auto secondOldest = *std::next(data.measurementList.begin());
    // At 40000 entries the list counts as full, yet adding still works: it makes room by itself.
    EXPECT_FALSE(App::HasRoomInList(data));

    AddNewResult();

    EXPECT_TRUE(removed);
    // One out and one in: 40000 before and 40000 after.
    EXPECT_EQ(data.measurementList.size(), std::size_t(App::ListCountLimit));
    EXPECT_EQ(data.measurementList.front(), secondOldest);
    EXPECT_EQ(data.measurementList.back(), data.currentResult);
}

TEST_F(MeasurementListTest, ListBelowLimitGrows)
{
    // One below the limit, 39999 entries, is the last size that still has room; the addition
    // brings the list to exactly 40000 without dropping anything.
    FillList(App::ListCountLimit - 1);
    EXPECT_TRUE(App::HasRoomInList(data));

    AddNewResult();

    EXPECT_FALSE(removed);
    EXPECT_EQ(data.measurementList.size(), std::size_t(App::ListCountLimit));
    // Position 0 is still at the front, so the oldest result was kept.
    EXPECT_EQ(data.measurementList.front()->info.averagingCount, 0);
}

TEST_F(MeasurementListTest, NoCurrentResultAddsNothing)
{
    FillList(3);
    // No current result is set in this test, so the pointer is null. The function answers false
    // and must not put a null entry in the list. The same answer is given when a result was added
    // without dropping one, so false does not mean that nothing was added.
    EXPECT_FALSE(App::AddCurrentResultToList(data));
    EXPECT_EQ(data.measurementList.size(), 3u);
}

TEST(IntervalStatistics, AverageOfTheSeriesSoFar)
{
    App::ApplicationData data;
    // Leftovers of an earlier series. They differ from zero so that a value missed by the reset
    // would spoil the count or the averages below.
    data.intervalMeasCount = 4;
    data.successfulMeasCount = 9;
    data.totalMeasTimeMsec = 99.0;
    App::ResetIntervalStatistics(data);
    EXPECT_EQ(data.intervalMeasCount, 0u);

    // The average is the total time over the number of measurements: 100/1 = 100, 300/2 = 150,
    // 600/3 = 200. A time of 0 still counts as a measurement, so the last step gives 600/4 = 150.
    const struct
    {
        double measTime;
        double average;
    } steps[] = {{100.0, 100.0}, {200.0, 150.0}, {300.0, 200.0}, {0.0, 150.0}};
    std::uint32_t count = 0;
    for (const auto& step : steps) {
        App::AddIntervalMeasurement(data, step.measTime);
        // The first pass expects 1, which also proves that the reset cleared the old count of 9.
        EXPECT_EQ(data.successfulMeasCount, ++count);
        EXPECT_DOUBLE_EQ(data.aveMeasTimeMsec, step.average);
    }
    // 100 + 200 + 300 + 0, without the 99 from before the reset.
    EXPECT_DOUBLE_EQ(data.totalMeasTimeMsec, 600.0);
}

TEST(ShowUSBrightnessUnits, LanguageSwitchAndInstrument)
{
    using App::Language;
    // The units are hidden only when three things meet: Japanese as the system or startup
    // language, the switch off, and an instrument that reports 1. Changing any one of them shows
    // the units again.
    const struct
    {
        const char* name;
        Language system;
        Language atStartup;
        bool usSwitch;
        // The unit set on the instrument, 1 for cd/m2 and 0 for fL in these cases, or nothing when
        // it has no such setting. Nothing is treated like 0 here: the units are shown.
        std::optional<int> reported;
        bool expected;
    } cases[] = {
        {"English, instrument in cd/m2", Language::English, Language::English, false, 1, true},
        {"Chinese, instrument in cd/m2", Language::Chinese, Language::Chinese, false, 1, true},
        {"Japanese system", Language::Japanese, Language::English, false, 1, false},
        {"Japanese saved language", Language::English, Language::Japanese, false, 1, false},
        {"Japanese with the US-unit switch", Language::Japanese, Language::Japanese, true, 1, true},
        {"Japanese, instrument set to fL", Language::Japanese, Language::Japanese, false, 0, true},
        {"Japanese, instrument without the setting", Language::Japanese, Language::Japanese, false,
         std::nullopt, true},
    };
    // Either language alone is enough to count as Japanese, which is why two of the cases mix it
    // with English.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(App::DecideShowUSBrightnessUnits(c.system, c.atStartup, c.usSwitch, c.reported),
                  c.expected);
    }
}

} // namespace
