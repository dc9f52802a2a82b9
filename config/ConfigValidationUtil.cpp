/*
 * Decides whether application settings, measurement conditions and list-column positions are
 * acceptable, against limits passed in, the options of a device profile or fixed bounds. Checks
 * run in order and stop at the first failure; those for settings and conditions also log the
 * broken rule with the offending value. The checks leave their input unchanged.
 * DropUnusableUserCmfs does not: it removes the user colour-matching entries that
 * IsAppSetupInfoValid would reject, so it has to run before that check to have an effect on it.
 */
#include "config/ConfigValidationUtil.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "config/SettingsUtil.h"

#include <QString>

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

// Maps each id from ColorValueX to ColorValueBStar, both included, to itself. It is filled during
// static initialization, so initializers of globals in other source files must not rely on its
// content.
const std::map<int, int> ListItemIdMap = [] {
    std::map<int, int> map;
    for (int kind = ColorValueX; kind <= ColorValueBStar; ++kind)
        map.emplace(kind, kind);
    return map;
}();

namespace {

// The ids checked by IsListItemOrderValid run from 0 to 442.
constexpr int ListItemCount = 443;

// `rule` brings its own separators, which gives lines such as
// "ConfigValidationUtil::IsAppSetupInfoValid: invalid language: 7".
void LogInvalid(const char* function, const char* rule, const QString& value)
{
    DebugLogger::Log(QStringLiteral("ConfigValidationUtil::") + QLatin1StringView(function)
                         + QLatin1StringView(rule) + value,
                     LogCategory::ErrorLog);
}

// Both bounds are inclusive and compared as unsigned numbers. With bounds 1 and 100 a value of -1
// becomes 4294967295 and fails. The bounds are converted too, so a negative upper bound would turn
// into a very large one.
bool WithinUnsigned(std::int32_t value, std::int32_t low, std::int32_t high)
{
    const auto v = static_cast<std::uint32_t>(value);
    return static_cast<std::uint32_t>(low) <= v && v <= static_cast<std::uint32_t>(high);
}

// An empty option list rejects every id.
bool InList(const App::ProfileOptionList& list, int id)
{
    return std::any_of(list.options.begin(), list.options.end(),
                       [id](const App::ProfileOption& option) { return option.id == id; });
}

// Truncated toward zero, saturating at the int range.
int ToInt(double value)
{
    // The clamp has to come before the cast, because converting a double outside the int range is
    // undefined.
    return static_cast<int>(std::clamp(std::trunc(value), static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// Manual mode uses one range and the two multi modes share another; other speed modes accept any
// time.
bool IntegrationTimeFits(int value, int speedMode, const App::ProfileIntegrationTime& profile)
{
    const App::IntegrationTimeRange* range = nullptr;
    if (speedMode == static_cast<int>(App::SpeedMode::Manual))
        range = &profile.manual;
    else if (speedMode == static_cast<int>(App::SpeedMode::MultiNormal)
             || speedMode == static_cast<int>(App::SpeedMode::MultiFast))
        range = &profile.multi;
    else
        return true;
    // The value is in microseconds while the profile states its range in a unit of its own, so the
    // limits are scaled first. With a factor of 1000, a range of 0.5 to 2.5 becomes 500 to 2500,
    // both included. Fractions left after scaling are cut off: a limit of 10.7 counts as 10.
    const double factor = SettingsUtil::GetMultiplier(range->unit, QStringLiteral("us"));
    const int lower = ToInt(range->min * factor);
    const int upper = ToInt(range->max * factor);
    return lower <= value && value <= upper;
}

// Only internal synchronization limits the frequency. A mode outside the three known ones falls
// through the switch and is refused.
bool FrequencyFits(double value, int syncMode, const App::IntervalRange& internal)
{
    switch (static_cast<App::SyncMode>(syncMode)) {
    case App::SyncMode::InternalSync:
        return internal.min <= value && value <= internal.max;  // NaN fails
    case App::SyncMode::NoSync:
    case App::SyncMode::ExternalSync:
        return true;
    }
    return false;
}

// The ids of `modes` whose names the speed mode with the given id permits; the last entry with
// that id decides. Empty when no entry has it.
template <typename Names>
std::vector<int> PermittedIds(const App::ProfileSpeedModes& speedModes, int speedMode,
                              const App::ProfileOptionList& modes, Names names)
{
    std::vector<int> permitted;
    for (const App::SpeedModeOption& entry : speedModes.options) {
        if (entry.id != speedMode)
            continue;
        // Restarting the list for each match is what makes the last entry decide instead of
        // merging the entries.
        permitted.clear();
        const std::vector<QString>& allowed = names(entry);
        // The speed mode lists names but conditions store ids, so names are translated through
        // `modes`. If the modes are 0 "A", 1 "B" and 2 "C" and the speed mode allows "A" and "C",
        // the result is 0 and 2. A name that `modes` lacks adds nothing.
        for (const App::ProfileOption& option : modes.options) {
            if (std::find(allowed.begin(), allowed.end(), option.name) != allowed.end())
                permitted.push_back(option.id);
        }
    }
    return permitted;
}

bool Permitted(const std::vector<int>& ids, int id)
{
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

} // namespace

bool ConfigValidationUtil::IsAppSetupInfoValid(const App::AppSetupInfo& info,
                                               std::int32_t minMeasurementTimes,
                                               std::int32_t maxMeasurementTimes,
                                               std::int32_t minIntervalSec, std::int32_t maxIntervalSec,
                                               std::int32_t minAveragingTimes,
                                               std::int32_t maxAveragingTimes)
{
    constexpr const char* self = "IsAppSetupInfoValid";
    const auto fail = [&](const char* rule, const QString& value) {
        LogInvalid(self, rule, value);
        return false;
    };
    // Logs the number in the form that WithinUnsigned compared, so -1 appears as 4294967295.
    const auto asUnsigned = [](std::int32_t v) { return QString::number(static_cast<std::uint32_t>(v)); };

    // The enum may hold a number that matches no enumerator, so it is checked as an integer. The
    // unsigned cast lets one comparison catch both ends, since a negative number becomes larger
    // than 2.
    const int dateFormat = static_cast<int>(info.dateFormat);
    if (static_cast<std::uint32_t>(dateFormat) > 2)
        return fail(": invalid dataFormat: ", QString::number(dateFormat));
    const int numberFormat = static_cast<int>(info.numberFormat);
    if (static_cast<std::uint32_t>(numberFormat) > 1)
        return fail(": invalid numberFormat: ", QString::number(numberFormat));
    const int language = static_cast<int>(info.language);
    if (static_cast<std::uint32_t>(language) > 2)
        return fail(": invalid language: ", QString::number(language));

    const App::IntervalMeasConditions& interval = info.intervalMeasConditions;
    if (!WithinUnsigned(interval.measurementTimes, minMeasurementTimes, maxMeasurementTimes))
        return fail(": invalid measurementTimes: ", asUnsigned(interval.measurementTimes));
    if (!WithinUnsigned(interval.intervalSec, minIntervalSec, maxIntervalSec))
        return fail(": invalid intervalSec: ", asUnsigned(interval.intervalSec));
    if (!WithinUnsigned(info.averagingTimes, minAveragingTimes, maxAveragingTimes))
        return fail(": invalid averagingTimes: ", asUnsigned(info.averagingTimes));

    const App::CalcSettings& calc = info.calcSettings;
    if (calc.cmfList.empty())
        return fail(": calcSettings.cmfData is empty: ", QString::number(0));
    for (const App::CmfEntry& entry : calc.cmfList) {
        const int standard = static_cast<int>(entry.standard);
        if (static_cast<std::uint32_t>(standard) > 4)
            return fail(": invalid standard: ", QString::number(standard));
    }
    // Sample data is examined for user entries only; for the other standards the number checked
    // above is enough.
    for (std::size_t i = 0; i < calc.cmfList.size(); ++i) {
        if (calc.cmfList[i].standard == App::CmfStandard::User && !IsUserCmfUsable(calc.cmfList[i]))
            return fail(": invalid user cmf at: ", QString::number(i));
    }
    if (calc.selectedCmfIndex < 0 || static_cast<std::size_t>(calc.selectedCmfIndex) >= calc.cmfList.size())
        return fail(": invalid selectedCmfIndex: ", QString::number(calc.selectedCmfIndex));
    for (const App::WhitePointEntry& entry : calc.whitePointList) {
        const int type = static_cast<int>(entry.type);
        if (static_cast<std::uint32_t>(type) > 3)
            return fail(": invalid WhitePoint type: ", QString::number(type));
    }
    // An empty white-point list is refused here, because even index 0 is not below a size of 0.
    if (calc.selectedWhitePointIndex < 0
        || static_cast<std::size_t>(calc.selectedWhitePointIndex) >= calc.whitePointList.size())
        return fail(": invalid selectedWhitePointIndex: ", QString::number(calc.selectedWhitePointIndex));
    return true;
}

// Needs a positive, finite km and exactly 401 finite, non-negative samples in each of X, Y and Z.
bool ConfigValidationUtil::IsUserCmfUsable(const App::CmfEntry& entry)
{
    constexpr std::size_t points = 401;
    if (!std::isfinite(entry.km) || !(entry.km > 0.0))
        return false;
    for (const std::vector<double>* component : {&entry.X, &entry.Y, &entry.Z}) {
        if (component->size() != points)
            return false;
        double sum = 0.0;
        for (const double value : *component) {
            if (!std::isfinite(value) || value < 0.0)
                return false;
            sum += value;
        }
        // Finite samples can still overflow when added up: 401 samples of 1e306 exceed the largest
        // double, about 1.8e308, and give infinity. The scaled sum is tested for the same reason.
        if (!std::isfinite(sum * entry.km))
            return false;
    }
    return true;
}

// Returns the names of the removed entries in list order and keeps the selection on the same entry
// where that entry survives.
QStringList ConfigValidationUtil::DropUnusableUserCmfs(App::CalcSettings& calc)
{
    QStringList dropped;
    std::vector<App::CmfEntry>& list = calc.cmfList;
    for (std::size_t i = 0; i < list.size();) {
        if (list[i].standard != App::CmfStandard::User || IsUserCmfUsable(list[i])) {
            // The index advances only past a kept entry, because an erase moves the next entry
            // into the current position.
            ++i;
            continue;
        }
        DebugLogger::Log(QStringLiteral("ConfigValidationUtil::DropUnusableUserCmfs: unusable user cmf removed at: %1")
                             .arg(i),
                         LogCategory::WarningLog);
        // The name has to be copied before the erase destroys the entry.
        dropped << list[i].name;
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
        const int at = static_cast<int>(i);
        // With entry 3 selected, removing entry 1 makes the selection 2, and removing entry 3
        // itself resets it to 0. If the list ends up empty the index stays 0, which
        // IsAppSetupInfoValid refuses.
        if (calc.selectedCmfIndex == at)
            calc.selectedCmfIndex = 0;
        else if (calc.selectedCmfIndex > at)
            --calc.selectedCmfIndex;
    }
    return dropped;
}

// A condition whose valid flag is off is skipped, so a record with no flag set passes whatever the
// profile holds.
bool ConfigValidationUtil::IsMeasCondValid(const App::MeasConditions& c, const App::DataProfile& profile)
{
    constexpr const char* self = "IsMeasCondValid";
    const auto fail = [&](const char* rule, const QString& value) {
        LogInvalid(self, rule, value);
        return false;
    };
    const auto number = [](int v) { return QString::number(v); };
    // Read regardless of its valid flag; the integration time, built-in ND filter and darkless
    // checks below depend on it.
    const int speedMode = c.speedMode.value;

    const App::UserCalibrationChannelInfo& channels = profile.channelInfo.userCalibrationChannel;
    if (c.userCalCh.valid
        && !(channels.channelMin <= c.userCalCh.value && c.userCalCh.value <= channels.channelMax))
        return fail(": invalid userCalCh: ", number(c.userCalCh.value));
    if (c.syncMode.valid
        && !std::any_of(profile.syncMode.options.begin(), profile.syncMode.options.end(),
                        [&](const App::SyncModeOption& o) { return o.id == c.syncMode.value; }))
        return fail(": invalid syncMode: ", number(c.syncMode.value));
    if (c.angle.valid && !InList(profile.measurementAngle, c.angle.value))
        return fail(": invalid angle: ", number(c.angle.value));
    if (c.speedMode.valid
        && !std::any_of(profile.speedMode.options.begin(), profile.speedMode.options.end(),
                        [&](const App::SpeedModeOption& o) { return o.id == speedMode; }))
        return fail(": invalid speedMode: ", number(speedMode));
    if (c.integrationTimeUsec.valid
        && !IntegrationTimeFits(c.integrationTimeUsec.value, speedMode, profile.integrationTime))
        return fail(": invalid integTimeUSec: ", number(c.integrationTimeUsec.value));
    if (c.luminanceUnit.valid && !InList(profile.brightnessUnit, c.luminanceUnit.value))
        return fail(": invalid luminanceUnit: ", number(c.luminanceUnit.value));
    if (c.frequency.valid
        && !FrequencyFits(c.frequency.value, c.syncMode.value, profile.syncFrequency.internal))
        return fail(": invalid frequency: ", QString::number(c.frequency.value, 'g', 6));
    if (c.intgMode.valid && !InList(profile.frameMode, c.intgMode.value))
        return fail(": invalid frameMode: ", number(c.intgMode.value));
    // The filter must exist in the profile and also be permitted by the speed mode. A speed mode
    // that the profile lacks permits nothing, so a filter marked valid then fails.
    if (c.inNdFilter.valid
        && !(InList(profile.builtinNDMode, c.inNdFilter.value)
             && Permitted(PermittedIds(profile.speedMode, speedMode, profile.builtinNDMode,
                                       [](const App::SpeedModeOption& o) -> const std::vector<QString>& {
                                           // The explicit reference return type avoids a copy of
                                           // the name list; a deduced type would return it by
                                           // value.
                                           return o.builtinNDModes;
                                       }),
                          c.inNdFilter.value)))
        return fail(": invalid inNdFilter: ", number(c.inNdFilter.value));
    if (c.darklessMode.valid
        && !(InList(profile.darklessMode, c.darklessMode.value)
             && Permitted(PermittedIds(profile.speedMode, speedMode, profile.darklessMode,
                                       [](const App::SpeedModeOption& o) -> const std::vector<QString>& {
                                           return o.darklessModes;
                                       }),
                          c.darklessMode.value)))
        return fail(": invalid darklessMode: ", number(c.darklessMode.value));
    if (c.externalNdFilter.valid && !InList(profile.ndFilter, c.externalNdFilter.value))
        return fail(": invalid ndFilter: ", number(c.externalNdFilter.value));
    if (c.closeUpLens.valid && !InList(profile.closeupLens, c.closeUpLens.value))
        return fail(": invalid closeupLens: ", number(c.closeUpLens.value));
    if (c.optionalAttachment.valid && !InList(profile.optionalAccessories, c.optionalAttachment.value))
        return fail(": invalid attachment: ", number(c.optionalAttachment.value));
    return true;
}

// Requires an entry for each id and positions that form an unbroken sequence from 0. Ids outside
// the checked range are ignored, and a failure is not logged.
bool ConfigValidationUtil::IsListItemOrderValid(const std::map<int, App::ListColumnSetting>& listSettings)
{
    std::vector<int> positions;
    for (int id = 0; id < ListItemCount; ++id) {
        const auto entry = listSettings.find(id);
        if (entry == listSettings.end())
            return false;
        // A position of -1 keeps the item out of the sequence; if all items have it, the order is
        // valid.
        if (entry->second.pos != -1)
            positions.push_back(entry->second.pos);
    }
    // After sorting, each position must equal its index, which exposes gaps and duplicates alike:
    // 2, 0, 1 passes, while 0, 2 and 0, 0, 1 both fail at index 1.
    std::sort(positions.begin(), positions.end());
    for (std::size_t i = 0; i < positions.size(); ++i) {
        if (positions[i] != static_cast<int>(i))
            return false;
    }
    return true;
}
