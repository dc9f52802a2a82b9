/*
 * Turns settings, column maps and an instrument's data profile into plain value records for the
 * dialogs. The functions keep no state between calls: each starts from a default record, fills it
 * and returns it by value. Option maps are keyed by the number that the matching setting holds, so
 * a dialog can find the current choice by its key. An unsupported profile item adds no options,
 * and the record's defaults stand in its place.
 */
#include "app/records/DialogModels.h"

#include "app/DebugLogger.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace App {

namespace {

// An empty lookup gives back the key itself, so the models can be built without translations and
// still show which text was wanted.
QString Text(const UiTextLookup& text, const char* key)
{
    return text ? text(key) : QString::fromLatin1(key);
}

// An unsupported list counts as listing nothing, even if it carries options.
bool ListsId(const ProfileOptionList& list, int id)
{
    return list.supported && std::any_of(list.options.begin(), list.options.end(),
                                         [id](const ProfileOption& option) { return option.id == id; });
}

struct KeyedOption
{
    int id;
    const char* key;
};

// One entry per option the profile lists and the table knows, in the profile's order.
template <typename Key>
void FillOptions(std::map<Key, QString>& options, const ProfileOptionList& listed,
                 std::initializer_list<KeyedOption> table, const UiTextLookup& text)
{
    if (!listed.supported)
        return;
    // An id without a table entry is skipped, since there is no text for it. The map sorts by key,
    // and emplace keeps the first text when the profile repeats an id.
    for (const ProfileOption& option : listed.options) {
        for (const KeyedOption& known : table) {
            if (known.id == option.id)
                options.emplace(static_cast<Key>(option.id), Text(text, known.key));
        }
    }
}

// Both ends are included, so 436 to 439 appends four ids. A `last` below `first` appends nothing.
// Ids already in the vector stay, which lets two calls build one group with a gap.
void FillIdRange(std::vector<int>& ids, int first, int last)
{
    for (int id = first; id <= last; ++id)
        ids.push_back(id);
}

} // namespace

ListItemSelectModel MakeListItemSelectModel(const std::map<int, ListColumnSetting>& columns,
                                            const std::map<int, QString>& columnNames)
{
    ListItemSelectModel model;
    model.columns = columns;
    FillIdRange(model.colorValueIds, 0, 15);
    FillIdRange(model.spectralIds, 16, 417);
    FillIdRange(model.conditionIds, 418, 435);
    // Continues the group after the gap: 18 ids from 418 to 435 and then these 3 make 21. The four
    // between them go to the status group, so no id lands in two groups.
    FillIdRange(model.conditionIds, 440, 442);
    FillIdRange(model.statusIds, 436, 439);
    model.columnNames = columnNames;
    // The map is walked in rising id order and assignment overwrites: if ids 3 and 7 share a name,
    // the entry ends as 7. Using emplace here would keep 3 instead.
    for (const auto& [id, name] : columnNames)
        model.idsByName[name] = id;
    return model;
}

ApplicationSettingsModel MakeApplicationSettingsModel(const AppSetupInfo& setupInfo,
                                                      const ApplicationMeasConditions& appConditions,
                                                      const ProfileOptionList* showDataChoices,
                                                      const UiTextLookup& text)
{
    ApplicationSettingsModel model;
    // The number at the end of a text key is not the option's value: the month-first format is
    // paired with key 3 and the day-first one with key 2. Match them by enum value when editing.
    model.dateFormatOptions = {
        {static_cast<int>(DateFormat::YearMonthDay), Text(text, "APPLICATION_SETTINGS_LBL_SETTING_1")},
        {static_cast<int>(DateFormat::MonthDayYear), Text(text, "APPLICATION_SETTINGS_LBL_SETTING_3")},
        {static_cast<int>(DateFormat::DayMonthYear), Text(text, "APPLICATION_SETTINGS_LBL_SETTING_2")},
    };
    model.numberFormatOptions = {
        {static_cast<int>(DisplayNumberFormat::FixedPoint), Text(text, "APPLICATION_SETTINGS_LBL_SETTING_5")},
        {static_cast<int>(DisplayNumberFormat::Exponent), Text(text, "APPLICATION_SETTINGS_LBL_SETTING_6")},
    };
    model.languageOptions = {
        {Language::English, {0, Text(text, "APPLICATION_SETTINGS_LBL_SETTING_11")}},
        {Language::Japanese, {1, Text(text, "APPLICATION_SETTINGS_LBL_SETTING_12")}},
        {Language::Chinese, {2, Text(text, "APPLICATION_SETTINGS_LBL_SETTING_13")}},
    };
    // Without an instrument no options are added here. With one, ids 0 and 1 can appear, and
    // another listed id is dropped because the table has no text for it.
    if (showDataChoices)
        FillOptions(model.showDataOptions, *showDataChoices,
                    {{0, "APPLICATION_SETTINGS_LBL_SETTING_8"}, {1, "APPLICATION_SETTINGS_LBL_SETTING_9"}},
                    text);
    // The stored values are copied unchecked, so one that matches no option still reaches the
    // model.
    model.dateFormat = static_cast<int>(setupInfo.dateFormat);
    model.numberFormat = static_cast<int>(setupInfo.numberFormat);
    model.showDataOnInstrument = appConditions.showDataOnInstrument;
    model.language = static_cast<int>(setupInfo.language);
    return model;
}

InstUtilitySupportedACCSettings MakeSupportedACCSettings(const DeviceInfo& device, const UiTextLookup& text)
{
    InstUtilitySupportedACCSettings settings;
    const DataProfile& profile = device.dataProfile;
    // Gates the filter and lens lists too: they may be filled in the profile, yet they add nothing
    // unless optional accessories are supported.
    if (profile.optionalAccessories.supported) {
        if (ListsId(profile.ndFilter, 1))
            settings.accessoryOptions.emplace(static_cast<int>(Accessory::ExternalNd10),
                                              Text(text, "INSTRUMENT_UTILITY_LBL_SETTING_47"));
        if (ListsId(profile.ndFilter, 2))
            settings.accessoryOptions.emplace(static_cast<int>(Accessory::ExternalNd100),
                                              Text(text, "INSTRUMENT_UTILITY_LBL_SETTING_48"));
        if (ListsId(profile.closeupLens, 1))
            settings.accessoryOptions.emplace(static_cast<int>(Accessory::CloseUpLens),
                                              Text(text, "INSTRUMENT_UTILITY_LBL_SETTING_49"));
        // Of these ids, 1 is the illuminance adapter and 3 to 14 are the twelve pupil apertures.
        // Others, such as 0 or 2, are passed over.
        for (const ProfileOption& option : profile.optionalAccessories.options) {
            if (option.id == 1) {
                settings.accessoryOptions.emplace(static_cast<int>(Accessory::Illuminance),
                                                  Text(text, "INSTRUMENT_UTILITY_LBL_SETTING_50"));
            } else if (option.id >= 3 && option.id < 3 + PupilApertureCount) {
                // Reached once per listed aperture, but emplace inserts the accessory the first
                // time and leaves it alone afterwards.
                settings.accessoryOptions.emplace(static_cast<int>(Accessory::PupilAperture),
                                                  Text(text, "INSTRUMENT_UTILITY_LBL_SETTING_52"));
                // Shifts the profile's id to the zero-based aperture key: id 3 gives key 0 and
                // "PUPIL 01", id 14 gives key 11 and "PUPIL 12".
                const int aperture = option.id - 3;
                settings.pupilApertureOptions.emplace(
                    aperture, QStringLiteral("PUPIL %1").arg(aperture + 1, 2, 10, QLatin1Char('0')));
            }
        }
    }
    // The flags depend on the object's interfaces and not on the profile, so they are set outside
    // the block above. With no sensor the casts of a null pointer yield null and all four flags
    // are false.
    const VQX::ISensor* sensor = device.sensor.get();
    settings.ndFilterCalibIdSupported =
        dynamic_cast<const VQX::IExternalNdFilterCalibrationId*>(sensor) != nullptr;
    settings.closeupLensCalibIdSupported =
        dynamic_cast<const VQX::ICloseupLensCalibrationId*>(sensor) != nullptr;
    settings.closeupLensCalibDeleteSupported =
        dynamic_cast<const VQX::IDeleteCloseupLensCalibrationData*>(sensor) != nullptr;
    settings.ndFilterCalibDeleteSupported =
        dynamic_cast<const VQX::IDeleteExternalNdFilterCalibrationData*>(sensor) != nullptr;
    return settings;
}

InstUtilitySupportedUserCalibSettings MakeSupportedUserCalibSettings(const DataProfile& profile)
{
    InstUtilitySupportedUserCalibSettings settings;
    const UserCalibrationChannelInfo& info = profile.channelInfo.userCalibrationChannel;
    // The default record then says channels 0 to 0, with "OFF" as the single entry.
    if (!info.supported)
        return settings;
    settings.channelMin = info.channelMin;
    settings.channelMax = info.channelMax;
    settings.level = info.level;
    settings.wave = info.wave;
    // A damaged profile must not make the loop run for billions of channels.
    const long long last =
        std::min<long long>(info.channelMax, static_cast<long long>(info.channelMin) + MaxRangeOptions - 1);
    // `last` falls below channelMax just when the list is cut: channels 1 to 5000 give last =
    // 1000. The channelMax in the record keeps the profile's 5000.
    if (last < info.channelMax)
        DebugLogger::Log(
            QStringLiteral("App::MakeSupportedUserCalibSettings: channels %1 to %2 are too many, "
                           "listing %3 of them")
                .arg(info.channelMin)
                .arg(info.channelMax)
                .arg(MaxRangeOptions),
            LogCategory::WarningLog);
    // The wide counter can step past the largest int without overflow. Channel 5 becomes "05" and
    // 100 stays "100". The default "OFF" at key 0 remains when the range starts at 1 or above, and
    // a reversed range adds nothing.
    for (long long channel = info.channelMin; channel <= last; ++channel)
        settings.channels[static_cast<int>(channel)] = QString::asprintf("%02lld", channel);
    return settings;
}

ValidPair<int> FoldBacklight(ValidPair<int> backlight, ValidPair<int> brightnessMode)
{
    // Off stays off whatever the mode says. An invalid mode, or one other than 0 and 1, leaves the
    // reported value as it was, and the valid flag is not touched.
    if (backlight.valid && backlight.value != 0 && brightnessMode.valid) {
        if (brightnessMode.value == 1)
            backlight.value = static_cast<int>(Backlight::High);
        else if (brightnessMode.value == 0)
            backlight.value = static_cast<int>(Backlight::Low);
    }
    return backlight;
}

} // namespace App
