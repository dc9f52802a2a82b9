/*
 * Turns an instrument's profile into the choices and ranges a measurement settings screen can
 * offer, and converts integration times between units. BuildMeasSettingOptions walks the profile
 * lists, keeps the ids its own tables know and stores them with UI text; a section marked
 * unsupported leaves its map empty. It also copies the raw time ranges with their units, the form
 * GetIntegrationTimeRange takes to produce whole microseconds plus a factor, which ScaleRange then
 * applies for display. Nothing is kept between calls except a lookup of text pointers, so a result
 * holds the texts of the language current when it was built.
 */
#include "config/SettingsUtil.h"

#include "app/Constants.h"
#include "app/DebugLogger.h"
#include "common/LocalizationUtil.h"

#include <QHash>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>

namespace {

// Links a profile id to its text. `order` is the position to show the entry at, kept apart from
// `value` because the two differ in some tables.
struct OptionRow {
    int value;
    int order;
    const char* key;
};

// The UI text global of a key, read at the time of the call so it follows a language change.
QString UiText(const App::UiTextLookup& text, const char* key)
{
    // A lookup given by the caller wins outright: the globals are not consulted, even when it
    // returns nothing for the key.
    if (text)
        return text(key);
    // Built once, on the first call that has no lookup. It holds pointers to the texts, not
    // copies; copies would freeze the language of that first call.
    static const QHash<QByteArray, const QString*> globals = [] {
        QHash<QByteArray, const QString*> byKey;
        for (const LocalizationUtil::UiTextEntry& entry : LocalizationUtil::UiTextEntries())
            byKey.insert(QByteArray(entry.key), entry.text);
        return byKey;
    }();
    // Wraps the key without copying it, which is enough for a lookup that ends before the key
    // does. The stored keys above are real copies. An unknown key gives a null QString rather than
    // an error.
    const QString* global = globals.value(QByteArray::fromRawData(key, qstrlen(key)));
    return global != nullptr ? *global : QString();
}

// The result points into the caller's braced table, which lives until the end of the caller's full
// expression. Use it at once and don't store it. Null means the table has no such value.
const OptionRow* Find(std::initializer_list<OptionRow> table, int value)
{
    for (const OptionRow& row : table) {
        if (row.value == value)
            return &row;
    }
    return nullptr;
}

// One entry per value the profile lists and the table knows, in profile order; a value listed
// twice is stored once.
// `listed` is a profile item: its `supported` flag and its `options`, each with an `id`.
template <typename Key, typename Listed>
void FillOrdered(std::map<Key, App::OptionText>& options, const Listed& listed,
                 std::initializer_list<OptionRow> table, const App::UiTextLookup& text)
{
    if (!listed.supported)
        return;
    for (const auto& option : listed.options) {
        // The stored order comes from the table, not from the position in the profile. An id the
        // table lacks is skipped silently, so a new profile id needs a row before it can appear.
        if (const OptionRow* row = Find(table, option.id))
            options.emplace(static_cast<Key>(option.id), App::OptionText{row->order, UiText(text, row->key)});
    }
}

// The variant of FillOrdered for maps that hold the text alone. The table's order column is
// ignored here, and the map sorts by key.
template <typename Key, typename Listed>
void FillTexts(std::map<Key, QString>& options, const Listed& listed,
               std::initializer_list<OptionRow> table, const App::UiTextLookup& text)
{
    if (!listed.supported)
        return;
    for (const auto& option : listed.options) {
        if (const OptionRow* row = Find(table, option.id))
            options.emplace(static_cast<Key>(option.id), UiText(text, row->key));
    }
}

// The ids of the list's options whose names are among `names`, in the list's order.
template <typename Value>
std::vector<Value> AllowedIds(const App::ProfileOptionList& list, const std::vector<QString>& names)
{
    // Names are compared exactly, case included, and a name without an option in the list is
    // dropped. The list's `supported` flag is not looked at, so ids can come back for a list
    // marked unsupported.
    std::vector<Value> ids;
    for (const App::ProfileOption& option : list.options) {
        if (std::find(names.begin(), names.end(), option.name) != names.end())
            ids.push_back(static_cast<Value>(option.id));
    }
    return ids;
}

// Indexed both by the standard's number, 0 to 3, and by 2 * cmf + observer, so the order of these
// keys must fit both uses.
const char* const CmfKeys[] = {"MEAS_SETTINGS_LBL_SETTING_43", "MEAS_SETTINGS_LBL_SETTING_44",
                               "MEAS_SETTINGS_LBL_SETTING_45", "MEAS_SETTINGS_LBL_SETTING_46"};

// A type outside 0 to 3 gets the invalid-data text instead of reading past the array.
QString WhitePointTypeName(int type, const App::UiTextLookup& text)
{
    static const char* const keys[] = {"MEAS_SETTINGS_LBL_SETTING_50", "MEAS_SETTINGS_LBL_SETTING_51",
                                       "MEAS_SETTINGS_LBL_SETTING_52", "MEAS_SETTINGS_LBL_SETTING_53"};
    return UiText(text, type >= 0 && type <= 3 ? keys[type] : "MAIN_LBL_INVALID_DATA");
}

// Factor from the unit to seconds and from seconds to the unit; false for an unknown unit.
bool UnitFactors(const QString& unit, double& toSeconds, double& fromSeconds)
{
    // Unit names match exactly, in the short or the long form. The two factors of a row are
    // reciprocals, as 0.001 and 1000 for "ms", and both outputs stay unchanged when no row
    // matches.
    static const struct {
        const char* shortName;
        const char* longName;
        double toSeconds;
        double fromSeconds;
    } units[] = {
        {"s", "sec", 1.0, 1.0},
        {"ms", "msec", 0.001, 1000.0},
        {"us", "usec", 0.000001, 1000000.0},
        {"ns", "nsec", 0.000000001, 1000000000.0},
    };
    for (const auto& u : units) {
        if (unit == QLatin1StringView(u.shortName) || unit == QLatin1StringView(u.longName)) {
            toSeconds = u.toSeconds;
            fromSeconds = u.fromSeconds;
            return true;
        }
    }
    return false;
}

// Rounds halves away from zero (2.5 gives 3, -2.5 gives -3) and limits the result to the range of
// int. The limit must come before the cast, since casting an out-of-range double is undefined; NaN
// is caught first because clamping would let it through.
int RoundToInt(double value)
{
    constexpr double lowest = std::numeric_limits<int>::min();
    constexpr double highest = std::numeric_limits<int>::max();
    if (std::isnan(value))
        return 0;
    return static_cast<int>(std::clamp(std::round(value), lowest, highest));
}

} // namespace

namespace SettingsUtil {

App::MeasureSupportedSettings BuildMeasSettingOptions(const App::DataProfile& profile,
                                                      const App::CalcSettings& calcSettings,
                                                      const std::vector<App::UserCalChInfo>& userCalChannels,
                                                      const App::UiTextLookup& text)
{
    App::MeasureSupportedSettings s;

    FillTexts(s.syncModes, profile.syncMode,
              {{0, 0, "MEAS_SETTINGS_LBL_SETTING_4"},
               {1, 1, "MEAS_SETTINGS_LBL_SETTING_2"},
               {2, 2, "MEAS_SETTINGS_LBL_SETTING_3"}},
              text);

    FillTexts(s.frameModes, profile.frameMode,
              {{0, 0, "MEAS_SETTINGS_LBL_SETTING_8"}, {1, 1, "MEAS_SETTINGS_LBL_SETTING_7"}}, text);

    // One profile option feeds two maps under the same key, so a luminance unit and its
    // illuminance partner are found by the same id. Ids other than 0 and 1 add nothing.
    if (profile.brightnessUnit.supported) {
        for (const App::ProfileOption& option : profile.brightnessUnit.options) {
            const auto unit = static_cast<App::LuminanceUnit>(option.id);
            if (option.id == 0) {
                s.luminanceUnits.emplace(unit, UnitFootLambert);
                s.illuminanceUnits.emplace(unit, UnitFootCandle);
            } else if (option.id == 1) {
                s.luminanceUnits.emplace(unit, UnitCandelaPerSquareMetre);
                s.illuminanceUnits.emplace(unit, UnitLux);
            }
        }
    }

    FillTexts(s.negativeValues, profile.minusValue,
              {{0, 0, "INSTRUMENT_UTILITY_LBL_SETTING_39"}, {1, 1, "INSTRUMENT_UTILITY_LBL_SETTING_38"}},
              text);

    FillOrdered(s.angles, profile.measurementAngle,
                {{0, 0, "MEAS_SETTINGS_LBL_SETTING_58"},
                 {1, 1, "MEAS_SETTINGS_LBL_SETTING_59"},
                 {2, 2, "MEAS_SETTINGS_LBL_SETTING_60"}},
                text);
    // The tables' texts are adapted to the locale's decimal separator after the fill, as
    // FillOrdered stores them as looked up.
    for (auto& [angle, option] : s.angles)
        option.second = LocalizationUtil::ToLocaleDecimal(option.second);
    s.isMeasAngleControllable = profile.supportedFeatures.measurementAngleControlling;

    // Standards 0 to 3 take a translated text, while a user entry shows its own name. Anything
    // else is left out.
    for (const App::CmfEntry& entry : calcSettings.cmfList) {
        const int standard = static_cast<int>(entry.standard);
        if (standard >= 0 && standard <= 3)
            s.cmfs.emplace(entry.standard, App::OptionText{standard, UiText(text, CmfKeys[standard])});
        else if (entry.standard == App::CmfStandard::User)
            s.cmfs.emplace(entry.standard, App::OptionText{standard, entry.name});
    }

    if (profile.cmf.supported) {
        for (const App::ProfileOption& cmf : profile.cmf.options) {
            for (const App::ProfileOption& observer : profile.observer.options) {
                // Keeps the combined number within 0 to 3, the bounds of CmfKeys.
                if (cmf.id < 0 || cmf.id > 1 || observer.id < 0 || observer.id > 1)
                    continue;
                // Each pair of function and observer maps to one standard: cmf 1 with observer 0
                // gives 2, cmf 1 with observer 1 gives 3.
                const int combined = 2 * cmf.id + observer.id;
                s.instrumentCmfs.emplace(static_cast<App::CmfStandard>(combined),
                                         App::OptionText{combined, UiText(text, CmfKeys[combined])});
            }
        }
    }

    for (const App::UserCalChInfo& channel : userCalChannels) {
        // Both the number and the id must match for the translated "off" text. Channel 7 with id
        // "LCD" becomes "CH07 LCD", and channel 0 with any other id becomes "CH00 " plus that id.
        const QString label = channel.channelNo == 0 && channel.id == QLatin1StringView("OFF")
            ? UiText(text, "MEAS_SETTINGS_LBL_SETTING_61")
            : QStringLiteral("CH%1 ").arg(channel.channelNo, 2, 10, QChar(u'0')) + channel.id;
        s.userCalChannels.emplace(channel.channelNo, label);
    }

    // Here order and id part: sorted by order, the ids run 0, 1, 5, 6, 2, 4, 3. A list sorted by
    // id would show them wrongly.
    FillOrdered(s.speedModes, profile.speedMode,
                {{0, 0, "MEAS_SETTINGS_LBL_SETTING_15"}, {1, 1, "MEAS_SETTINGS_LBL_SETTING_16"},
                 {2, 4, "MEAS_SETTINGS_LBL_SETTING_19"}, {3, 6, "MEAS_SETTINGS_LBL_SETTING_21"},
                 {4, 5, "MEAS_SETTINGS_LBL_SETTING_20"}, {5, 2, "MEAS_SETTINGS_LBL_SETTING_17"},
                 {6, 3, "MEAS_SETTINGS_LBL_SETTING_18"}},
                text);
    // Every speed mode of the profile, also one the table does not know, names the built-in ND
    // and dark modes allowed with it.
    if (profile.speedMode.supported) {
        for (const App::SpeedModeOption& option : profile.speedMode.options) {
            const auto mode = static_cast<App::SpeedMode>(option.id);
            // These maps can hold a mode that `speedModes` lacks, so a reader going from one to
            // the other must allow for a missing key. A mode whose names match nothing gets an
            // empty list.
            s.ndModesBySpeedMode.emplace(
                mode, AllowedIds<App::BuiltInNDMode>(profile.builtinNDMode, option.builtinNDModes));
            s.darklessModesBySpeedMode.emplace(
                mode, AllowedIds<App::DarklessMode>(profile.darklessMode, option.darklessModes));
        }
    }

    // Ids 2 and 3 swap places in the display order.
    FillOrdered(s.inNdFilters, profile.builtinNDMode,
                {{0, 0, "MEAS_SETTINGS_LBL_SETTING_28"},
                 {1, 1, "MEAS_SETTINGS_LBL_SETTING_26"},
                 {2, 3, "MEAS_SETTINGS_LBL_SETTING_25"},
                 {3, 2, "MEAS_SETTINGS_LBL_SETTING_27"}},
                text);
    FillOrdered(s.darklessModes, profile.darklessMode,
                {{0, 0, "MEAS_SETTINGS_LBL_SETTING_30"},
                 {1, 1, "MEAS_SETTINGS_LBL_SETTING_31"},
                 {2, 2, "MEAS_SETTINGS_LBL_SETTING_32"}},
                text);

    // Unlike the colour-matching functions above, an unknown type is not dropped: it is stored
    // with the invalid-data text.
    for (const App::WhitePointEntry& entry : calcSettings.whitePointList) {
        s.whitePoints.emplace(entry.type, LocalizationUtil::ToLocaleDecimal(
                                              WhitePointTypeName(static_cast<int>(entry.type), text)));
    }

    s.isEmissionFrequencySupported = profile.emissionFrequency.supported;
    s.isPreMeasurementSupported = profile.preMeasurement.supported;
    s.frequencyRange = {profile.syncFrequency.internal.min, profile.syncFrequency.internal.max, {}};
    // The units travel with these ranges because GetIntegrationTimeRange needs them to convert the
    // numbers.
    const App::ProfileIntegrationTime& time = profile.integrationTime;
    s.manualIntegrationTimeRange = {static_cast<double>(time.manual.min),
                                    static_cast<double>(time.manual.max), time.manual.unit};
    s.multiIntegrationTimeRange = {static_cast<double>(time.multi.min),
                                   static_cast<double>(time.multi.max), time.multi.unit};
    return s;
}

// Converts by way of seconds: "ms" to "us" is 0.001 * 1000000 = 1000. An unknown unit is logged
// and gives 1.0, so the caller's value passes through unscaled. If both units are unknown, only
// the first is logged.
double GetMultiplier(const QString& fromUnit, const QString& toUnit)
{
    double fromToSeconds = 0.0;
    double unused = 0.0;
    if (!UnitFactors(fromUnit, fromToSeconds, unused)) {
        DebugLogger::Log(QStringLiteral("SettingsUtil::GetMultiplier: 'from' unit not supported (")
                             + fromUnit + QStringLiteral("). Returning 1.0 instead."),
                         LogCategory::ErrorLog);
        return 1.0;
    }
    double secondsToTarget = 0.0;
    if (!UnitFactors(toUnit, unused, secondsToTarget)) {
        DebugLogger::Log(QStringLiteral("SettingsUtil::GetMultiplier: 'to' unit not supported (")
                             + toUnit + QStringLiteral("). Returning 1.0 instead."),
                         LogCategory::ErrorLog);
        return 1.0;
    }
    return fromToSeconds * secondsToTarget;
}

// Picks the range by speed mode and holds it in whole microseconds. A manual range of 5 to 1000
// "ms" becomes 5000 to 1000000, with usecToUnit 0.001 and three decimals. An end above 2147483647
// microseconds, about 2147 s, is cut to that value by RoundToInt.
IntegrationTimeRange GetIntegrationTimeRange(App::SpeedMode speedMode, const App::ValueRange& multi,
                                             const App::ValueRange& manual)
{
    const bool inSeconds =
        speedMode == App::SpeedMode::MultiNormal || speedMode == App::SpeedMode::MultiFast;
    const App::ValueRange& range = inSeconds ? multi : manual;
    const double toUsec = GetMultiplier(range.unit, QStringLiteral("us"));
    IntegrationTimeRange result;
    result.minUsec = RoundToInt(range.min * toUsec);
    result.maxUsec = RoundToInt(range.max * toUsec);
    // The display unit follows the speed mode, not range.unit: the profile's unit matters only for
    // the conversion to microseconds.
    result.usecToUnit = GetMultiplier(QStringLiteral("us"), GetIntegrationTimeUnit(speedMode));
    // Three decimals of a millisecond show single microseconds; the modes in seconds show whole
    // seconds.
    result.decimals = inSeconds ? 0 : 3;
    result.inSeconds = inSeconds;
    return result;
}

// Takes the limits back to the display unit: 5000 microseconds times 0.001 gives 5. The unit field
// stays empty, so the name must come from GetIntegrationTimeUnit for the same speed mode.
App::ValueRange ScaleRange(const IntegrationTimeRange& range)
{
    return {range.minUsec * range.usecToUnit, range.maxUsec * range.usecToUnit, {}};
}

int GetDecimals(const IntegrationTimeRange& range)
{
    return range.decimals;
}

// Must choose seconds for the same modes as `inSeconds` in GetIntegrationTimeRange. If only one of
// them changed, the scaled numbers would no longer fit the decimals and the flag returned with
// them.
QString GetIntegrationTimeUnit(App::SpeedMode speedMode)
{
    return speedMode == App::SpeedMode::MultiNormal || speedMode == App::SpeedMode::MultiFast
        ? QStringLiteral("s")
        : QStringLiteral("ms");
}

App::ValueRange GetFrequencyRange(const App::MeasureSupportedSettings& settings)
{
    return {settings.frequencyRange.min, settings.frequencyRange.max, {}};
}

int GetFrequencyDecimals()
{
    return 2;
}

// Takes the raw id, as used in the speed mode table, not the display order. Ids 0, 1, 5 and 6 of
// that table, and any unknown number, give false.
bool IsIntegrationTimeEditable(int speedMode)
{
    return speedMode == 2 || speedMode == 3 || speedMode == 4;
}

bool IsMode1(int value)
{
    return value == 1;
}

bool IsMode3(int value)
{
    return value == 3;
}

} // namespace SettingsUtil
