#pragma once

#include <string>
#include <vector>

#include "plugins/common/profile/ProfileEntries.h"

// Entries that the data profiles of both instrument models build alike; a parameter stands for
// each value in which the models differ. Every entry copies the product name and firmware
// version of `entry`.

inline const std::vector<std::string> kMeasurementAngleNames = {"1 Degree", "0.2 Degree",
                                                                "0.1 Degree"};
inline const std::vector<std::string> kCloseupLensNames = {"OFF", "ON"};
inline const std::vector<std::string> kNdFilterNames = {"OFF", "EXT-ND 10", "EXT-ND 100"};
inline const std::string kIntegrationMulti = "MULTI";
inline const std::string kIntegrationManual = "MANUAL";
inline const std::string kSourceInternal = "Internal";
inline const std::string kSourceExternal = "External";

// Codes 0, 1, ... named by `names` in order.
ProfileItem MakeNamedItem(const ProfileEntry& entry, const std::vector<std::string>& names);
// 0 "OFF", 1 "ON".
ProfileItem MakeOffOnItem(const ProfileEntry& entry);
ProfileItem MakeMeasurementAngleItem(const ProfileEntry& entry);
ProfileItem MakeNdFilterItem(const ProfileEntry& entry);
ProfileItem MakeColorSpaceItem(const ProfileEntry& entry);
ProfileItem MakeColorimetricValueModeItem(const ProfileEntry& entry);
ProfileItem MakeObserverItem(const ProfileEntry& entry);
ProfileItem MakeFactoryResetItem(const ProfileEntry& entry);
ProfileItem MakeBrightnessUnitItem(const ProfileEntry& entry);

ProfileIntRange MakeIntRange(const ProfileEntry& entry, int min, int max);
ProfileStepRange MakeStepRange(const ProfileEntry& entry, double min, double max, double pitch);
ProfileIntList MakeIntList(const ProfileEntry& entry, std::vector<int> values);

// MULTI 1 to 16 s, MANUAL 5000 to 120000000 µs.
IntegrationTimeItem MakeIntegrationTimeItem(const ProfileEntry& entry);
// Channels 0 to 10, level coefficient `levelMin` to 1000, wave coefficient -2 to 2, and the
// calibration types 0 "Wavelength", 1 "Level".
UserCalibrationItem MakeUserCalibrationItem(const ProfileEntry& entry, double levelMin);
// Coefficient 0 to 1 at every measurement angle, with the accessory's own options.
AccessoryChannelItem MakeAccessoryChannelItem(const ProfileEntry& entry,
                                              std::vector<std::string> options);
// 0 "NO SYNC", 1 "INT SYNC" (internal source), 2 "EXT SYNC" (external source).
SyncModeItem MakeSyncModeItem(const ProfileEntry& entry);
// Both sources from `min` to 200 Hz in steps of 0.01 Hz.
SyncFrequencyItem MakeSyncFrequencyItem(const ProfileEntry& entry, double min);
