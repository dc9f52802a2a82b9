#pragma once

// Instrument setting operations of DeviceCommUtil: the measurement conditions and the instrument's
// set-up. Plain operations follow the calling pattern of DeviceCommUtil.h. Int results are read
// into a temporary that starts at -1 and copied to the caller after every call that was made.
// A set operation whose OptionalSetting is not valid sends nothing and returns NotOffered.

#include "app/records/MeasRecords.h"
#include "app/records/ValidPair.h"
#include "device/DeviceCommUtil.h"

#include <vector>

namespace App {
using OptionalSetting = ValidPair<int>;
}

namespace DeviceCommUtil {

VQX::RetCode GetBacklightBrightnessMode(int& mode, Device device);
VQX::RetCode GetBacklightMode(int& first, int& second, Device device);
VQX::RetCode GetBrightnessUnitSettings(int& unit, Device device);
VQX::RetCode GetCalReminder(int& setting, Device device);
VQX::RetCode GetColorSpaceMode(int& mode, Device device);
VQX::RetCode GetDarklessModeSettings(int& mode, Device device);
// The date and time are written straight into the caller's record.
VQX::RetCode GetDateFormat(int& format, VQX::DateTime& dateTime, Device device);
VQX::RetCode GetDisplayFormat(int& format, Device device);
VQX::RetCode GetExternalVoltage(double& volts, Device device);
VQX::RetCode GetFrameModeSettings(int& mode, Device device);
VQX::RetCode GetIsoColorFunction(int& function, Device device);
VQX::RetCode GetMeasAngleSettings(int& angle, Device device);
// The integration time in µs: the plug-in gives seconds for speed modes 2 and 4.
VQX::RetCode GetMeasSpeedSettings(int& speedMode, int& integrationTime, int& third, Device device);
VQX::RetCode GetNegativeValueModeSettings(int& mode, Device device);
VQX::RetCode GetObserverMode(int& observer, Device device);
VQX::RetCode GetRs232BaudRate(int& rate, Device device);
VQX::RetCode GetRsPowerSupply(int& setting, Device device);
// The frequency is written straight to the caller.
VQX::RetCode GetSyncSettings(int& mode, double& frequency, Device device);
// The caller's variable is passed straight through.
VQX::RetCode GetUserCalibChannelSettings(int& channel, Device device);
// The App::CmfStandard 2 * iso-colour function + observer, from the two instrument settings that the
// profile lists; NotOffered without the observer list or for a combination outside 0 .. 3.
VQX::RetCode GetCmfSettings(int& cmf, Device device);

// Reads the listed items (0 sync, 1 frame mode, 2 angle, 3 CMF, 4 user-calibration channel,
// 5 speed, 6 darkless mode, 7 brightness unit, 8 negative values) whose valid flag is set. An item
// the instrument does not offer is skipped; the first other failure is logged once (category 9)
// and returned, items read before it keep their new values. Valid flags never change.
VQX::RetCode GetMeasConditionsFromDevice(App::MeasConditions& conditions, std::vector<int> items, Device device);
VQX::RetCode GetMeasConditionsFromDevice(App::MeasConditions& conditions, Device device);

VQX::RetCode SetBacklightBrightnessMode(App::OptionalSetting mode, Device device);
// Both settings must be valid.
VQX::RetCode SetBacklightMode(App::OptionalSetting first, App::OptionalSetting second, Device device);
VQX::RetCode SetBrightnessUnitSettings(App::OptionalSetting unit, Device device);
VQX::RetCode SetCalReminder(App::OptionalSetting setting, Device device);
VQX::RetCode SetColorSpaceMode(App::OptionalSetting mode, Device device);
VQX::RetCode SetDarklessModeSettings(App::OptionalSetting mode, Device device);
// Only the format reaches the instrument.
VQX::RetCode SetDateFormat(App::OptionalSetting format, VQX::DateTime dateTime, Device device);
VQX::RetCode SetDisplayFormat(App::OptionalSetting format, Device device);
VQX::RetCode SetDisplayOnRemoteModeSettings(int setting, Device device);
VQX::RetCode SetExternalVoltage(const App::ValidPair<double>& volts, Device device);
VQX::RetCode SetFinderShutterStatus(int status, Device device);
VQX::RetCode SetFrameModeSettings(App::OptionalSetting mode, Device device);
VQX::RetCode SetIsoColorFunction(int function, Device device);
// Also needs the profile's measurementAngleControlling feature.
VQX::RetCode SetMeasAngleSettings(App::OptionalSetting angle, Device device);
// The integration time in µs: sent in whole seconds (truncated) for speed modes 2 and 4.
VQX::RetCode SetMeasSpeedSettings(App::OptionalSetting speedMode, int integrationTime, int third, Device device);
VQX::RetCode SetNegativeValueModeSettings(App::OptionalSetting mode, Device device);
VQX::RetCode SetNegativeValueModeSettings(App::ValidPair<bool> allowed, Device device);
VQX::RetCode SetObserverMode(int observer, Device device);
VQX::RetCode SetRs232BaudRate(App::OptionalSetting rate, Device device);
VQX::RetCode SetRsPowerSupply(App::OptionalSetting setting, Device device);
VQX::RetCode SetSyncSettings(App::OptionalSetting mode, double frequency, Device device);
VQX::RetCode SetUserCalibChannelSettings(App::OptionalSetting channel, Device device);
// Splits 0 .. 3 into iso-colour function and observer and sets those the profile lists.
VQX::RetCode SetCmfSettings(App::OptionalSetting cmf, Device device);

} // namespace DeviceCommUtil
