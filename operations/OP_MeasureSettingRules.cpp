// OP_MeasureSetting: the pure rules of the dialog's working copy (what counts as a change, what is
// complete, how a typed value is read).

#include "operations/OP_MeasureSetting.h"
#include "operations/MeasureSettingValues.h"

#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "config/SettingsUtil.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Decimals of a typed frequency or integration time.
constexpr int TypedDecimals = 5;
constexpr int NoIntegrationTime = std::numeric_limits<int>::max();

// Doubles differ also where either is NaN.
template <typename T>
bool Differs(const App::ValidPair<T>& a, const App::ValidPair<T>& b)
{
    // Values are compared even when both pairs are invalid, so {false, 1} and {false, 2} differ;
    // IsMeasSettingsChanged evens out such leftovers before it calls this.
    return a.valid != b.valid || a.value != b.value;
}

// The typed number in the default locale; false when the text is no finite number.
bool ParseTyped(const QString& text, double& value)
{
    // Parses into a local first, so the caller's value stays untouched on failure. Infinity and
    // NaN are refused, so later clamping and rounding work on finite numbers.
    double parsed = 0.0;
    if (!FormatUtil::ParseLocaleDouble(text, TypedDecimals, LocalizationUtil::DefaultLocale(), parsed)
        || !std::isfinite(parsed))
        return false;
    value = parsed;
    return true;
}

using MeasureSettingValues::Clamp;

template <typename T>
bool Contains(const std::vector<T>& list, T value)
{
    return std::find(list.begin(), list.end(), value) != list.end();
}

using MeasureSettingValues::SameCmf;

bool SameWhitePoint(const App::WhitePointEntry& a, const App::WhitePointEntry& b)
{
    return a.type == b.type && a.name == b.name && a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.x == b.x
           && a.y == b.y;
}

} // namespace

// Tells whether the conditions are complete. An invalid frequency matters only in a sync mode
// accepted by IsMode1, and an invalid integration time only in a speed mode where it can be
// edited; elsewhere the missing value is ignored.
bool OP_MeasureSetting::IsMeasCondDeterminable(const App::MeasConditions& conditions)
{
    return (!SettingsUtil::IsMode1(conditions.syncMode.value) || conditions.frequency.valid)
           && (!SettingsUtil::IsIntegrationTimeEditable(conditions.speedMode.value)
               || conditions.integrationTimeUsec.valid);
}

// Compares with an adjusted copy of the applied conditions, so that a time or frequency the
// working modes do not use is no change. The modes themselves are still compared, so switching the
// speed or sync mode is reported.
bool OP_MeasureSetting::IsMeasSettingsChanged(const App::MeasConditions& working, const App::MeasConditions& applied)
{
    App::MeasConditions stored = applied;
    if (!SettingsUtil::IsIntegrationTimeEditable(working.speedMode.value))
        stored.integrationTimeUsec.value = working.integrationTimeUsec.value;
    if (!SettingsUtil::IsMode1(working.syncMode.value))
        stored.frequency.value = working.frequency.value;
    // The valid flags are taken over in all modes, so a flag alone is never a change. An emptied
    // time is still noticed by its value: applied {true, 16700} against working {false,
    // 2147483647} becomes {false, 16700}, which differs while the time is editable.
    stored.integrationTimeUsec.valid = working.integrationTimeUsec.valid;
    stored.frequency.valid = working.frequency.valid;
    return Differs(working.userCalCh, stored.userCalCh) || Differs(working.syncMode, stored.syncMode)
           || Differs(working.angle, stored.angle) || Differs(working.speedMode, stored.speedMode)
           || Differs(working.integrationTimeUsec, stored.integrationTimeUsec)
           || Differs(working.luminanceUnit, stored.luminanceUnit) || Differs(working.frequency, stored.frequency)
           || Differs(working.intgMode, stored.intgMode) || Differs(working.inNdFilter, stored.inNdFilter)
           || Differs(working.darklessMode, stored.darklessMode)
           || Differs(working.negativeValue, stored.negativeValue) || Differs(working.cmf, stored.cmf)
           || Differs(working.externalNdFilter, stored.externalNdFilter)
           || Differs(working.closeUpLens, stored.closeUpLens)
           || Differs(working.optionalAttachment, stored.optionalAttachment);
}

bool OP_MeasureSetting::IsCalcSettingsChanged(const App::CalcSettings& working, const App::CalcSettings& applied)
{
    // The four-iterator form of std::equal also compares lengths, so an added or removed entry is
    // a change and neither list is read past its end. Order counts too: swapping two different
    // entries is a change.
    return !std::equal(working.cmfList.begin(), working.cmfList.end(), applied.cmfList.begin(), applied.cmfList.end(),
                       SameCmf)
           || !std::equal(working.whitePointList.begin(), working.whitePointList.end(),
                          applied.whitePointList.begin(), applied.whitePointList.end(), SameWhitePoint)
           || working.selectedCmfIndex != applied.selectedCmfIndex
           || working.selectedWhitePointIndex != applied.selectedWhitePointIndex;
}

void OP_MeasureSetting::ApplyFrequencyText(App::MeasConditions& conditions, const QString& text,
                                           const App::MeasureSupportedSettings& supported)
{
    // Emptying the field marks the frequency as missing in any sync mode; IsMeasCondDeterminable
    // then returns false in mode 1.
    if (text.isEmpty()) {
        conditions.frequency = {false, std::numeric_limits<double>::max()};
        return;
    }
    double typed = 0.0;
    if (!ParseTyped(text, typed))
        return;
    // Outside mode 1 the typed number is dropped: the flag goes false and the old value stays. In
    // mode 1 the number is limited to the supported range, so 250 with a range of 20 to 200
    // becomes 200.
    conditions.frequency.valid = SettingsUtil::IsMode1(conditions.syncMode.value);
    if (conditions.frequency.valid)
        conditions.frequency.value = Clamp(typed, supported.frequencyRange.min, supported.frequencyRange.max);
}

void OP_MeasureSetting::ApplyIntegrationTimeText(App::MeasConditions& conditions, const QString& text,
                                                 const App::MeasureSupportedSettings& supported)
{
    if (text.isEmpty()) {
        conditions.integrationTimeUsec = {false, NoIntegrationTime};
        return;
    }
    double typed = 0.0;
    if (!ParseTyped(text, typed))
        return;
    const int speedMode = conditions.speedMode.value;
    // The flag is set before the value is worked out, so it follows the speed mode even where the
    // function returns early below.
    conditions.integrationTimeUsec.valid = SettingsUtil::IsIntegrationTimeEditable(speedMode);
    if (!conditions.integrationTimeUsec.valid)
        return;
    const SettingsUtil::IntegrationTimeRange range =
        SettingsUtil::GetIntegrationTimeRange(static_cast<App::SpeedMode>(speedMode),
                                              supported.multiIntegrationTimeRange,
                                              supported.manualIntegrationTimeRange);
    if (range.usecToUnit == 0.0)
        return;
    // Clamped before rounding, so a huge typed value stays within int.
    const double usec =
        Clamp(typed / range.usecToUnit, static_cast<double>(range.minUsec), static_cast<double>(range.maxUsec));
    // usecToUnit turns microseconds into the typed unit, so dividing by it goes back: with a
    // factor of 0.001, a typed 16.7 gives 16700.
    conditions.integrationTimeUsec.value = static_cast<int>(std::llround(usec));
}

void OP_MeasureSetting::ApplySpeedModeCorrections(App::MeasConditions& conditions,
                                                  const App::MeasureSupportedSettings& supported)
{
    const auto speedMode = static_cast<App::SpeedMode>(conditions.speedMode.value);
    // A speed mode without an entry in the map leaves the filter alone. With an entry, a filter
    // outside the list is replaced by Auto if the list has it, otherwise by Off.
    if (const auto nd = supported.ndModesBySpeedMode.find(speedMode); nd != supported.ndModesBySpeedMode.end()) {
        const std::vector<App::BuiltInNDMode>& allowed = nd->second;
        if (!Contains(allowed, static_cast<App::BuiltInNDMode>(conditions.inNdFilter.value)))
            conditions.inNdFilter.value = static_cast<int>(
                Contains(allowed, App::BuiltInNDMode::Auto) ? App::BuiltInNDMode::Auto : App::BuiltInNDMode::Off);
    }
    ApplyDarklessCorrection(conditions, supported);
}

void OP_MeasureSetting::ApplyDarklessCorrection(App::MeasConditions& conditions,
                                                const App::MeasureSupportedSettings& supported)
{
    const auto speedMode = static_cast<App::SpeedMode>(conditions.speedMode.value);
    // With no darkless modes offered the stored value is kept. Otherwise StandardDark replaces it
    // only when the speed mode has an entry that lacks it; a speed mode without an entry imposes
    // nothing.
    if (supported.darklessModes.empty())
        return;
    if (const auto dark = supported.darklessModesBySpeedMode.find(speedMode);
        dark != supported.darklessModesBySpeedMode.end()
        && !Contains(dark->second, static_cast<App::DarklessMode>(conditions.darklessMode.value)))
        conditions.darklessMode.value = static_cast<int>(App::DarklessMode::StandardDark);
}
