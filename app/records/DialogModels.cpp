#include "app/records/DialogModels.h"

#include "app/DebugLogger.h"

#include <QLocale>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <utility>

namespace App {

namespace {

QString Text(const UiTextLookup& text, const char* key)
{
    return text ? text(key) : QString::fromLatin1(key);
}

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
    for (const ProfileOption& option : listed.options) {
        for (const KeyedOption& known : table) {
            if (known.id == option.id)
                options.emplace(static_cast<Key>(option.id), Text(text, known.key));
        }
    }
}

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
    FillIdRange(model.conditionIds, 440, 442);
    FillIdRange(model.statusIds, 436, 439);
    model.columnNames = columnNames;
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
    if (showDataChoices)
        FillOptions(model.showDataOptions, *showDataChoices,
                    {{0, "APPLICATION_SETTINGS_LBL_SETTING_8"}, {1, "APPLICATION_SETTINGS_LBL_SETTING_9"}},
                    text);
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
        for (const ProfileOption& option : profile.optionalAccessories.options) {
            if (option.id == 1) {
                settings.accessoryOptions.emplace(static_cast<int>(Accessory::Illuminance),
                                                  Text(text, "INSTRUMENT_UTILITY_LBL_SETTING_50"));
            } else if (option.id >= 3 && option.id < 3 + PupilApertureCount) {
                settings.accessoryOptions.emplace(static_cast<int>(Accessory::PupilAperture),
                                                  Text(text, "INSTRUMENT_UTILITY_LBL_SETTING_52"));
                const int aperture = option.id - 3;
                settings.pupilApertureOptions.emplace(
                    aperture, QStringLiteral("PUPIL %1").arg(aperture + 1, 2, 10, QLatin1Char('0')));
            }
        }
    }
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
    if (!info.supported)
        return settings;
    settings.channelMin = info.channelMin;
    settings.channelMax = info.channelMax;
    settings.level = info.level;
    settings.wave = info.wave;
    // A damaged profile must not make the loop run for billions of channels.
    const long long last =
        std::min<long long>(info.channelMax, static_cast<long long>(info.channelMin) + MaxRangeOptions - 1);
    if (last < info.channelMax)
        DebugLogger::Log(
            QStringLiteral("App::MakeSupportedUserCalibSettings: channels %1 to %2 are too many, "
                           "listing %3 of them")
                .arg(info.channelMin)
                .arg(info.channelMax)
                .arg(MaxRangeOptions),
            LogCategory::WarningLog);
    for (long long channel = info.channelMin; channel <= last; ++channel)
        settings.channels[static_cast<int>(channel)] = QString::asprintf("%02lld", channel);
    return settings;
}

InstUtilitySupportedSetupSettings MakeSupportedSetupSettings(const DataProfile& profile,
                                                             const UiTextLookup& text)
{
    InstUtilitySupportedSetupSettings settings;

    if (profile.rs232cBaudrate.supported) {
        const QString unit = Text(text, "INSTRUMENT_UTILITY_SETUP_CMB_RSB_UNIT");
        for (int rate : profile.rs232cBaudrate.values) {
            if (std::find(SupportedRs232BaudRates.begin(), SupportedRs232BaudRates.end(), rate) !=
                SupportedRs232BaudRates.end())
                settings.rs232BaudRates.emplace(static_cast<Rs232BaudRate>(rate),
                                                QString::number(rate) + unit);
        }
    }

    const IntervalRange& voltages = profile.externalVoltage.range;
    if (profile.externalVoltage.supported && voltages.pitch > 0.0 && voltages.max >= voltages.min) {
        const QString unit = Text(text, "INSTRUMENT_UTILITY_SETUP_CMB_EV_UNIT");
        // The small allowance keeps the last voltage when (max - min) / pitch lands just below an integer.
        const double steps = std::floor((voltages.max - voltages.min) / voltages.pitch + 1e-9);
        if (steps + 1.0 > MaxRangeOptions)
            DebugLogger::Log(
                QStringLiteral("App::MakeSupportedSetupSettings: external voltages %1 to %2 in steps of "
                               "%3 are too many, listing %4 of them")
                    .arg(voltages.min)
                    .arg(voltages.max)
                    .arg(voltages.pitch)
                    .arg(MaxRangeOptions),
                LogCategory::WarningLog);
        const int count = static_cast<int>(std::min(steps + 1.0, static_cast<double>(MaxRangeOptions)));
        const QLocale locale;
        for (int i = 0; i < count; ++i) {
            const QString voltage = locale.toString(voltages.min + i * voltages.pitch, 'f', 1) + unit;
            settings.externalVoltages.emplace(voltage, voltage);
        }
    }

    FillOptions(settings.backlights, profile.displayBacklight,
                {{0, "INSTRUMENT_UTILITY_SETUP_RADIO_BL_OFF"}, {1, "INSTRUMENT_UTILITY_SETUP_RADIO_BL_HIGH"}},
                text);
    FillOptions(settings.backlightBrightnesses, profile.displayBrightnessMode,
                {{0, "INSTRUMENT_UTILITY_SETUP_RADIO_BL_LOW"}, {1, "INSTRUMENT_UTILITY_SETUP_RADIO_BL_HIGH"}},
                text);
    FillOptions(settings.backlightsAtMeas, profile.displayBacklightAtMeas,
                {{0, "INSTRUMENT_UTILITY_SETUP_RADIO_BL_OFF"}, {1, "INSTRUMENT_UTILITY_SETUP_RADIO_BL_HIGH"}},
                text);
    FillOptions(settings.displayFormats, profile.displayNumberFormat,
                {{0, "INSTRUMENT_UTILITY_SETUP_RADIO_F"}, {1, "INSTRUMENT_UTILITY_SETUP_RADIO_E"}}, text);
    FillOptions(settings.rsPowerSupplies, profile.rsPowerSupply,
                {{0, "INSTRUMENT_UTILITY_SETUP_RADIO_PS_OFF"}, {1, "INSTRUMENT_UTILITY_SETUP_RADIO_PS_ON"}},
                text);
    FillOptions(settings.calReminders, profile.calibrationReminding,
                {{0, "INSTRUMENT_UTILITY_SETUP_RADIO_CR_OFF"}, {1, "INSTRUMENT_UTILITY_SETUP_RADIO_CR_ON"}},
                text);
    FillOptions(settings.dateFormats, profile.dateFormat,
                {{0, "INSTRUMENT_UTILITY_SETUP_RADIO_YMD"},
                 {1, "INSTRUMENT_UTILITY_SETUP_RADIO_DMY"},
                 {2, "INSTRUMENT_UTILITY_SETUP_RADIO_MDY"}},
                text);

    if (profile.colorSpaceMode.supported) {
        // {mode, order in the combo box, key}: X,Y,Z comes first.
        struct ColorOption
        {
            ColorSpaceMode mode;
            int order;
            const char* key;
        };
        static constexpr ColorOption table[] = {
            {ColorSpaceMode::LvXy, 1, "INSTRUMENT_UTILITY_SETUP_CMB_COLOR_LVXY"},
            {ColorSpaceMode::UV, 2, "INSTRUMENT_UTILITY_SETUP_CMB_COLOR_UV"},
            {ColorSpaceMode::TcpDuv, 3, "INSTRUMENT_UTILITY_SETUP_CMB_COLOR_TCPDUV"},
            {ColorSpaceMode::XYZ, 0, "INSTRUMENT_UTILITY_SETUP_CMB_COLOR_XYZ"},
            {ColorSpaceMode::DominantWavelengthPurity, 4, "INSTRUMENT_UTILITY_SETUP_CMB_COLOR_LDPE"},
            {ColorSpaceMode::Spectrum, 5, "INSTRUMENT_UTILITY_SETUP_CMB_COLOR_SPECTRUM"},
        };
        for (const ProfileOption& option : profile.colorSpaceMode.options) {
            for (const ColorOption& known : table) {
                if (static_cast<int>(known.mode) == option.id)
                    settings.colorSpaceModes.emplace(known.mode,
                                                     OptionText{known.order, Text(text, known.key)});
            }
        }
    }
    return settings;
}

ValidPair<int> FoldBacklight(ValidPair<int> backlight, ValidPair<int> brightnessMode)
{
    if (backlight.valid && backlight.value != 0 && brightnessMode.valid) {
        if (brightnessMode.value == 1)
            backlight.value = static_cast<int>(Backlight::High);
        else if (brightnessMode.value == 0)
            backlight.value = static_cast<int>(Backlight::Low);
    }
    return backlight;
}

} // namespace App
