#pragma once

// Building the dialog models and the instrument-utility option records from the settings and the
// connected instrument's data profile. Option texts are the translated UI texts of their keys,
// fetched through the caller's lookup.

#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QString>

#include <functional>
#include <map>

namespace App {

// The translated text of a UI text key.
using UiTextLookup = std::function<QString(const char* key)>;

// Largest number of entries an option map takes from one profile range (channels, voltages).
inline constexpr int MaxRangeOptions = 1000;

// The list-item dialog's model: the column groups 0-15, 16-417, 418-442 without 436-439 and
// 436-439, the column names, and the names inverted (the higher id wins a shared name).
ListItemSelectModel MakeListItemSelectModel(const std::map<int, ListColumnSetting>& columns,
                                            const std::map<int, QString>& columnNames);

// The application-settings dialog's model. `showDataChoices` is the instrument's
// display-data-in-remote-mode item, null when no instrument is connected.
ApplicationSettingsModel MakeApplicationSettingsModel(const AppSetupInfo& setupInfo,
                                                      const ApplicationMeasConditions& appConditions,
                                                      const ProfileOptionList* showDataChoices,
                                                      const UiTextLookup& text);

// The accessory options of the connected instrument, read only when its profile lists optional
// accessories; the four flags tell which calibration interfaces its plug-in object offers.
InstUtilitySupportedACCSettings MakeSupportedACCSettings(const DeviceInfo& device, const UiTextLookup& text);

// The user-calibration limits of the connected instrument's profile.
InstUtilitySupportedUserCalibSettings MakeSupportedUserCalibSettings(const DataProfile& profile);

// The instrument keeps its backlight as on/off plus a brightness mode: an instrument that reports
// the backlight on and a brightness mode gets 1 (high) for mode 1 and 2 (low) for mode 0.
ValidPair<int> FoldBacklight(ValidPair<int> backlight, ValidPair<int> brightnessMode);

} // namespace App
