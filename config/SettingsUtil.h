#pragma once

#include "app/records/DialogModels.h"
#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QString>

#include <vector>

// What the connected instrument can do, turned into the options of the measurement-setting
// screens; units of time; the mode predicates used across the program.
namespace SettingsUtil {

// An integration-time range in microseconds and how a field shows it.
struct IntegrationTimeRange {
    int minUsec = 0;
    int maxUsec = 0;
    double usecToUnit = 0.0;  // a time in µs times this is the time in the display unit
    int decimals = 0;
    bool inSeconds = false;
};

// The options the instrument's profile supports, with their display texts (the translated UI
// texts; `text` overrides the lookup, for instance in tests) and combo-box order.
App::MeasureSupportedSettings BuildMeasSettingOptions(const App::DataProfile& profile,
                                                      const App::CalcSettings& calcSettings,
                                                      const std::vector<App::UserCalChInfo>& userCalChannels,
                                                      const App::UiTextLookup& text = {});

// A time in fromUnit times the factor is the time in toUnit ("s"/"sec", "ms"/"msec",
// "us"/"usec", "ns"/"nsec"); an unknown unit is logged and gives 1.0.
double GetMultiplier(const QString& fromUnit, const QString& toUnit);

// The multi range (display in s, 0 decimals) for speed modes 2 and 4, else the manual range
// (display in ms, 3 decimals), in µs rounded half away from zero.
IntegrationTimeRange GetIntegrationTimeRange(App::SpeedMode speedMode, const App::ValueRange& multi,
                                             const App::ValueRange& manual);
App::ValueRange ScaleRange(const IntegrationTimeRange& range);
int GetDecimals(const IntegrationTimeRange& range);
// "s" for speed modes 2 and 4, else "ms".
QString GetIntegrationTimeUnit(App::SpeedMode speedMode);
App::ValueRange GetFrequencyRange(const App::MeasureSupportedSettings& settings);
int GetFrequencyDecimals();

// Speed modes 2, 3 and 4 take a set integration time.
bool IsIntegrationTimeEditable(int speedMode);
// Sync mode 1 (internal sync): a sync frequency applies.
bool IsMode1(int value);
// Speed mode 3 (manual).
bool IsMode3(int value);

} // namespace SettingsUtil
