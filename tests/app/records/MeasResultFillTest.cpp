// Filling a measurement result from the measurement service's reports, on a small spectrum.

#include "app/records/MeasResultFill.h"
#include "graphs/GraphPainter.h"

#include <gtest/gtest.h>

#include <chrono>
#include <limits>
#include <optional>
#include <map>
#include <vector>

namespace {

namespace Key = VQX::ConditionKey;

// Texts that show what the fill asked for.
App::ResultFillServices RecordingServices()
{
    App::ResultFillServices services;
    // Joining both codes with a bar shows that the fill passed both of them and in which order:
    // "OK00|OK23" is the start response followed by the finish response.
    services.describeReply = [](const QString& first, const QString& second) {
        return first + "|" + second;
    };
    // The text names the condition item and its value, as in "6=2", so a field filled from the
    // wrong item is noticed even where the values agree. An item that is not in the map gives
    // "----".
    services.conditionText = [](const std::map<int, int>& conditions, int item) {
        const auto found = conditions.find(item);
        return found == conditions.end() ? QStringLiteral("----")
                                         : QStringLiteral("%1=%2").arg(item).arg(found->second);
    };
    // An index outside the list, negative or too large, gives an empty name.
    services.cmfName = [](int index, const App::CalcSettings& settings) {
        return index >= 0 && std::size_t(index) < settings.cmfList.size()
                   ? settings.cmfList[std::size_t(index)].name
                   : QString();
    };
    return services;
}

App::CalcSettings TwoWhitePoints()
{
    App::CalcSettings settings;
    settings.cmfList = {{App::CmfStandard::Cie1931_2, "CIE1931 (2°)", {}, {}, {}, 683.0},
                        {App::CmfStandard::Cie1964_10, "CIE1964 (10°)", {}, {}, {}, 683.0}};
    settings.whitePointList = {
        {App::WhitePointType::EqualEnergy, "Y=100.00,x=0.3333,y=0.3333", 100, 100, 100, 1 / 3.0, 1 / 3.0},
        {App::WhitePointType::D65_2, "D65 (2°)", 95.047, 100.0, 108.883, 0.3127, 0.329}};
    // The second entry is selected in both lists, so code that ignored the index and took the
    // first would be caught.
    settings.selectedCmfIndex = 1;
    settings.selectedWhitePointIndex = 1;
    return settings;
}

// A plug-in result with a five-point spectrum, 380 to 384 nm.
App::MeasResultPayload SmallSpectrumPayload(int code)
{
    App::MeasResultPayload payload;
    payload.retCode = {code, 0};
    payload.result.startResponseCode = "OK00";
    payload.result.finishResponseCode = "OK23";
    // The values are start, end, step and the samples: 380 to 384 in steps of 1 needs five of
    // them. The third sample is negative on purpose, because the result must keep it while the
    // graph must not.
    payload.result.spectralData = {380.0, 384.0, 1.0, {0.001, 0.004, -0.0002, 0.0123, 0.002}};
    // There is no sync frequency among these conditions, so the fill has to take it from the
    // application's settings.
    payload.result.conditions = {{Key::SpeedMode, 0},
                                 {Key::SyncMode, 1},
                                 {Key::IntegrationTime, 250000},
                                 {Key::MeasurementAngle, 2},
                                 {Key::UserCalibrationChannel, 3},
                                 {Key::FrameMode, 1}};
    payload.result.extendedConditions = {1, 2, 3, 4, 5, 6};
    return payload;
}

TEST(ResultFill, WholeSingleMeasurementOnASmallSpectrum)
{
    App::DeviceInfo device;
    device.description.productName = "VQ-7700";
    device.description.serialNumber = "10001234";
    device.description.firmwareVersion = "3.01.0000";
    const App::TimeStamp requested{App::TimeStamp::duration(17000000000000000LL)};
    const App::ResultFillServices services = RecordingServices();

    auto result = App::BeginMeasurementResult(device, requested);
    // This has to come before the plug-in result is taken: the spectrum is copied only into a
    // result already marked as completed. The 1250 ms are stored as 1250000 microseconds.
    App::SetCompleted(*result, std::chrono::milliseconds(1250));
    // Result code 23 is 20 + 3, and 3 is warm-up (1) plus time elapsed (2), which gives the two
    // flags that are true below.
    const App::MeasResultPayload payload = SmallSpectrumPayload(23);
    App::TakePluginResult(*result, payload, services);
    App::ApplicationMeasConditions app;
    app.measSettings.syncMode = {true, 1};
    app.measSettings.frequency = {true, 59.94};
    App::FillResultInfo(*result, payload.result, app, TwoWhitePoints(), services);
    App::ColorValues colors{};
    // The slots go to different places: slot 0 stays among the colour values, while slot 18
    // becomes the result's peak wavelength.
    colors[0] = {12.5, true};
    colors[18] = {383.0, true};
    App::SetColorValues(*result, colors);

    EXPECT_EQ(result->instrumentName, "VQ-7700");
    EXPECT_EQ(result->serialNumber, "10001234");
    EXPECT_EQ(result->fwVersion, "3.01.0000");
    EXPECT_EQ(result->timeStamp, requested);
    EXPECT_EQ(result->measTimeUsec, 1250000);
    EXPECT_TRUE(result->completed);
    EXPECT_EQ(result->statusText, "OK00|OK23");
    EXPECT_EQ(result->statusFlags,
              (std::map<QString, bool>{{"warm-up", true}, {"timeElapsed", true}, {"temperature", false}}));
    // The spectrum is stored exactly as delivered, including the negative sample.
    EXPECT_EQ(result->spectrum, payload.result.spectralData.values);
    EXPECT_EQ(result->startWavelength, 380.0);
    EXPECT_EQ(result->endWavelength, 384.0);
    EXPECT_EQ(result->wavelengthStep, 1.0);
    EXPECT_TRUE(result->colorDataValues.empty());

    const App::MeasResultInfo& info = result->info;
    EXPECT_EQ(info.averagingCount, 1);
    EXPECT_EQ(info.cmfName, "CIE1964 (10°)");
    EXPECT_EQ(info.whitePointType, int(App::WhitePointType::D65_2));
    EXPECT_EQ(info.whitePointName, "D65 (2°)");
    EXPECT_EQ(info.whitePointX, 95.047);
    EXPECT_EQ(info.whitePointy, 0.329);
    EXPECT_EQ(info.speedModeText, "0=0");
    EXPECT_EQ(info.syncModeText, "1=1");
    EXPECT_EQ(info.angleText, "6=2");
    EXPECT_EQ(info.frameModeText, "9=1");
    // The payload holds no entry for any of these items, so each must show the placeholder text
    // and not an empty string.
    for (const QString& absent : {info.builtInNdFilterText, info.closeUpLensText, info.ndFilterText,
                                  info.attachmentText, info.darklessModeText, info.negativeValueText})
        EXPECT_EQ(absent, "----");
    EXPECT_EQ(info.integrationTimeUsec, 250000);
    EXPECT_EQ(info.userCalCh, 3);
    EXPECT_EQ(info.syncFrequency, 5994); // the application's internal frequency, the instrument gave none
    EXPECT_EQ(info.extraValues, (std::array<int, 6>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(result->colorValues[0].value, 12.5);
    EXPECT_EQ(result->peakWavelength, 383.0);

    const App::SpectrumGraphData graph = GraphPainter::MakeSpectrumGraphData(*result);
    // The graph raises the negative sample -0.0002 to 0.0 and leaves the others alone.
    EXPECT_EQ(graph.values, (std::vector<double>{0.001, 0.004, 0.0, 0.0123, 0.002}));
    EXPECT_EQ(graph.startWavelength, 380.0);
    EXPECT_EQ(graph.endWavelength, 384.0);
    EXPECT_EQ(graph.wavelengthStep, 1.0);
    EXPECT_EQ(graph.peakWavelength, 383.0);
    // The largest sample, 0.0123, gives an axis top of 0.02. The comparison allows for rounding,
    // since the limit is a calculated floating-point value.
    EXPECT_DOUBLE_EQ(graph.axisMax, 0.02);
    EXPECT_EQ(graph.axisMin, 0.0);
    EXPECT_DOUBLE_EQ(graph.axisSpan, 0.02);
}

TEST(ResultFill, StatusFlagsFromResultCode)
{
    // Codes 20 to 27 carry three flags in code minus 20: 1 is warm-up, 2 is time elapsed and 4 is
    // temperature. So 25 is 20 + 1 + 4 and sets warm-up and temperature. Codes outside that span
    // set nothing, among them 28, 1010 and the negative -23.
    const struct
    {
        int code;
        bool warmUp;
        bool timeElapsed;
        bool temperature;
    } cases[] = {
        {0, false, false, false},    {20, false, false, false},  {21, true, false, false},
        {22, false, true, false},    {23, true, true, false},    {24, false, false, true},
        {25, true, false, true},     {27, true, true, true},     {28, false, false, false},
        {1010, false, false, false}, {-23, false, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // The whole map is compared, so all three names must be present even when their flags are
        // false.
        EXPECT_EQ(App::StatusFlagsFromCode(c.code),
                  (std::map<QString, bool>{{"warm-up", c.warmUp},
                                           {"timeElapsed", c.timeElapsed},
                                           {"temperature", c.temperature}}));
    }
}

TEST(ResultFill, WhatThePluginResultGives)
{
    const App::ResultFillServices services = RecordingServices();
    // The spectrum is taken only when the measurement completed and the instrument sent no colour
    // values of its own. When it did send them, those are kept and the spectrum in the same
    // payload is ignored.
    const struct
    {
        const char* name;
        bool completed;
        std::vector<double> colorData;
        bool expectSpectrum;
    } cases[] = {
        {"completed with a spectrum", true, {}, true},
        {"completed with the instrument's colour values", true, {1.5, 0.31, 0.32}, false},
        {"failed", false, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App::MeasurementResult result;
        result.completed = c.completed;
        App::MeasResultPayload payload = SmallSpectrumPayload(0);
        payload.result.colorData.values = c.colorData;
        App::TakePluginResult(result, payload, services);
        // The status text and the three flags are filled in whether or not the measurement
        // completed, so a failed one can still be explained.
        EXPECT_EQ(result.statusText, "OK00|OK23");
        EXPECT_EQ(result.statusFlags.size(), 3u);
        EXPECT_EQ(!result.spectrum.empty(), c.expectSpectrum);
        // When no spectrum is taken, the wavelength range stays at 0 as well, so it never
        // describes samples that are not there.
        EXPECT_EQ(result.startWavelength, c.expectSpectrum ? 380.0 : 0.0);
        EXPECT_EQ(result.colorDataValues, c.completed ? c.colorData : std::vector<double>{});
    }
}

TEST(ResultFill, FirstResponseErrorIsKept)
{
    App::MeasurementResult result;
    // The error text is stored as given, and the result stays uncompleted.
    App::SetFirstResponseFailed(result, "ER10: Over range");
    EXPECT_TRUE(result.firstResponseFailed);
    EXPECT_EQ(result.statusText, "ER10: Over range");
    EXPECT_FALSE(result.completed);
}

TEST(ResultFill, SyncFrequencyFromTheApplicationConditions)
{
    // A frequency reported by the instrument wins, so 6000 is kept although the application has
    // 59.94 Hz. Otherwise only sync mode 1 with a valid frequency adds an entry, in hundredths of
    // a hertz: 59.94 becomes 5994. The product 0.29 * 100 falls just below 29 in floating point,
    // so cutting it off would give 28. 1e300 does not fit an int and adds nothing.
    const struct
    {
        const char* name;
        std::map<int, int> conditions;
        App::ValidPair<int> syncMode;
        App::ValidPair<double> frequency;
        std::optional<int> expected;
    } cases[] = {
        {"instrument reports its own", {{Key::SyncFrequency, 6000}}, {true, 1}, {true, 59.94}, 6000},
        {"internal sync at 59.94 Hz", {}, {true, 1}, {true, 59.94}, 5994},
        {"internal sync at 0.29 Hz rounds, not truncates", {}, {true, 1}, {true, 0.29}, 29},
        {"frequency not valid", {}, {true, 1}, {false, 59.94}, std::nullopt},
        {"external sync", {}, {true, 2}, {true, 59.94}, std::nullopt},
        {"no sync", {}, {true, 0}, {true, 59.94}, std::nullopt},
        {"frequency out of range", {}, {true, 1}, {true, 1e300}, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        App::MeasConditions app;
        app.syncMode = c.syncMode;
        app.frequency = c.frequency;
        const std::map<int, int> conditions = App::ConditionsWithSyncFrequency(c.conditions, app);
        const auto found = conditions.find(Key::SyncFrequency);
        // The optional keeps a missing entry apart from a stored 0, so a fill that wrote 0 where
        // it should add nothing would fail.
        EXPECT_EQ(found != conditions.end() ? std::optional<int>(found->second) : std::nullopt, c.expected);
    }
}

TEST(ResultFill, MissingConditionsAndWhitePointSelection)
{
    const App::ResultFillServices services = RecordingServices();
    // With two white points the valid indexes are 0 and 1, so -1 and 2 are the nearest invalid
    // ones on either side.
    for (int whitePointIndex : {-1, 2}) {
        SCOPED_TRACE(whitePointIndex);
        App::CalcSettings settings = TwoWhitePoints();
        settings.selectedWhitePointIndex = whitePointIndex;
        settings.selectedCmfIndex = 7;
        App::MeasurementResult result;
        // The old name is planted to show that an invalid selection clears the field and does not
        // just skip it.
        result.info.whitePointName = "stale";
        // The measurement result is empty and the application conditions are defaults, so neither
        // source can supply a value. The numbers must then be the marker for no value, and the
        // texts the placeholder.
        App::FillResultInfo(result, VQX::MeasurementResult{}, App::ApplicationMeasConditions{}, settings,
                            services);
        EXPECT_TRUE(result.info.whitePointName.isEmpty());
        EXPECT_EQ(result.info.whitePointX, 0.0);
        EXPECT_TRUE(result.info.cmfName.isEmpty());
        EXPECT_EQ(result.info.integrationTimeUsec, App::NoConditionValue);
        EXPECT_EQ(result.info.userCalCh, App::NoConditionValue);
        EXPECT_EQ(result.info.syncFrequency, App::NoConditionValue);
        EXPECT_EQ(result.info.speedModeText, "----");
    }
}

TEST(ResultFill, MeasuringTimeStaysInRange)
{
    App::MeasurementResult result;
    // Thirty days are about 2.6 million million microseconds, while an int ends at 2147483647, or
    // roughly 36 minutes. The time must stop at that limit and not wrap around.
    App::SetCompleted(result, std::chrono::hours(24 * 30));
    EXPECT_EQ(result.measTimeUsec, std::numeric_limits<int>::max());
    // A negative duration is raised to 0. The same result is used again, so this also shows that a
    // second call replaces the earlier time.
    App::SetCompleted(result, std::chrono::microseconds(-5));
    EXPECT_EQ(result.measTimeUsec, 0);
}

} // namespace
