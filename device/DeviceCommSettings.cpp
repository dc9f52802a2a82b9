/*
 * Reads and changes instrument settings through plug-in interfaces, with Invoke supplying the
 * interface and the handle. Settings of a single int share the GetInt, SetInt and SetOptional
 * templates, which take the interface method as a pointer; calls with more values or other types
 * bring their own lambda. On top of these, the CMF functions join or split two instrument
 * settings, and GetMeasConditionsFromDevice fills a record by running single getters in turn.
 * NotOffered marks a setting that was left out, and the combining functions step over it instead
 * of stopping.
 */
#include "device/DeviceCommSettings.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "config/SettingsUtil.h"
#include "device/DeviceCommCall.h"

#include <limits>

using DeviceCommUtil::detail::Invoke;
using DeviceCommUtil::detail::Logging;

namespace DeviceCommUtil {

namespace {

// A getter of one int through a -1 temporary, copied to the caller after the call.
template <typename Interface>
VQX::RetCode GetInt(const char* operation, int& out, const Device& device,
                    VQX::RetCode (Interface::*method)(int, int&))
{
    // The method pointer given by the caller also fixes Interface, and so which plug-in interface
    // Invoke asks for. If the lambda is not run, out keeps its old value.
    return Invoke<Interface>(operation, Logging::Logged, device, [&](Interface& api, int handle) {
        int value = -1;
        const VQX::RetCode result = (api.*method)(handle, value);
        // Copied whatever the result code says, so a failed call can replace the caller's value
        // with -1. Test the code before using the number.
        out = value;
        return result;
    });
}

// Sends the number as it is, with no valid flag and no range check; a caller that needs either
// must test first, as SetOptional and SetMeasAngleSettings do.
template <typename Interface>
VQX::RetCode SetInt(const char* operation, int value, const Device& device,
                    VQX::RetCode (Interface::*method)(int, int))
{
    return Invoke<Interface>(operation, Logging::Logged, device,
                             [&](Interface& api, int handle) { return (api.*method)(handle, value); });
}

// An unset setting returns before Invoke, so the instrument is not contacted: {false, 5} gives
// NotOffered, {true, 5} sends 5.
template <typename Interface>
VQX::RetCode SetOptional(const char* operation, App::OptionalSetting setting, const Device& device,
                         VQX::RetCode (Interface::*method)(int, int))
{
    if (!setting.valid)
        return NotOffered;
    return SetInt(operation, setting.value, device, method);
}

// Tells the speed modes whose integration time the plug-in counts in seconds. The speed getter and
// setter must share this test; if only one changed, a value read and sent back would be wrong by
// the factor between seconds and microseconds.
bool IsSecondsMode(int speedMode)
{
    return speedMode == 2 || speedMode == 4;
}

} // namespace

VQX::RetCode GetBacklightBrightnessMode(int& mode, Device device)
{
    return GetInt("GetBacklightBrightnessMode", mode, device, &VQX::IBackLightBrightness::GetBacklightBrightnessMode);
}

// One plug-in call gives both values, so GetInt does not fit. Both of the caller's variables are
// overwritten together, after a failed call too.
VQX::RetCode GetBacklightMode(int& first, int& second, Device device)
{
    return Invoke<VQX::IBackLight>("GetBacklightMode", Logging::Logged, device, [&](VQX::IBackLight& api, int handle) {
        int one = -1;
        int two = -1;
        const VQX::RetCode result = api.GetBacklightMode(handle, one, two);
        first = one;
        second = two;
        return result;
    });
}

VQX::RetCode GetBrightnessUnitSettings(int& unit, Device device)
{
    return GetInt("GetBrightnessUnitSettings", unit, device, &VQX::IBrightnessUnit::GetBrightnessUnit);
}

VQX::RetCode GetCalReminder(int& setting, Device device)
{
    return GetInt("GetCalReminder", setting, device, &VQX::IPeriodicCalibration::GetPeriodicCalibSetting);
}

VQX::RetCode GetColorSpaceMode(int& mode, Device device)
{
    return GetInt("GetColorSpaceMode", mode, device, &VQX::IColorSpaceMode::GetColorSpaceMode);
}

VQX::RetCode GetDarklessModeSettings(int& mode, Device device)
{
    return GetInt("GetDarklessModeSettings", mode, device, &VQX::IDarklessMode::GetDarklessMode);
}

VQX::RetCode GetDateFormat(int& format, VQX::DateTime& dateTime, Device device)
{
    return Invoke<VQX::IDateFormat>("GetDateFormat", Logging::Logged, device, [&](VQX::IDateFormat& api, int handle) {
        int value = -1;
        const VQX::RetCode result = api.GetDeviceDateFormat(handle, value, dateTime);
        format = value;
        return result;
    });
}

VQX::RetCode GetDisplayFormat(int& format, Device device)
{
    return GetInt("GetDisplayFormat", format, device, &VQX::IDisplayFormat::GetDisplayFormat);
}

VQX::RetCode GetExternalVoltage(double& volts, Device device)
{
    // There is no -1 start value here, so the number alone does not show whether a reading took
    // place; only the result code does.
    return Invoke<VQX::IExtInputVoltage>("GetExternalVoltage", Logging::Logged, device,
                                         [&](VQX::IExtInputVoltage& api, int handle) {
        return api.GetExtInputVoltage(handle, volts);
    });
}

VQX::RetCode GetFrameModeSettings(int& mode, Device device)
{
    return GetInt("GetFrameModeSettings", mode, device, &VQX::IFrameMode::GetFrameMode);
}

VQX::RetCode GetIsoColorFunction(int& function, Device device)
{
    return GetInt("GetIsoColorFunction", function, device, &VQX::IIsoColor::GetIsoColorFunction);
}

VQX::RetCode GetMeasAngleSettings(int& angle, Device device)
{
    return GetInt("GetMeasAngleSettings", angle, device, &VQX::IGetMeasurementAngle::GetMeasurementAngle);
}

VQX::RetCode GetMeasSpeedSettings(int& speedMode, int& integrationTime, int& third, Device device)
{
    return Invoke<VQX::IMeasurementSpeed>("GetMeasSpeedSettings", Logging::Logged, device,
                                          [&](VQX::IMeasurementSpeed& api, int handle) {
        int mode = -1;
        int time = -1;
        int option = -1;
        const VQX::RetCode result = api.GetMeasurementSpeed(handle, mode, time, option);
        // Mode 2 with a time of 3 gives 3000000 µs, while mode 1 with 3 stays at 3. If the plug-in
        // fills in nothing, mode is still -1, no scaling happens and the caller gets -1 as the
        // time.
        double usec = time;
        if (IsSecondsMode(mode))
            usec *= SettingsUtil::GetMultiplier(QStringLiteral("s"), QStringLiteral("us"));
        speedMode = mode;
        integrationTime = static_cast<int>(usec);
        third = option;
        return result;
    });
}

VQX::RetCode GetNegativeValueModeSettings(int& mode, Device device)
{
    return GetInt("GetNegativeValueModeSettings", mode, device, &VQX::INegativeValue::GetNegativeValueMode);
}

VQX::RetCode GetObserverMode(int& observer, Device device)
{
    return GetInt("GetObserverMode", observer, device, &VQX::IObserverMode::GetObserverMode);
}

VQX::RetCode GetRs232BaudRate(int& rate, Device device)
{
    return GetInt("GetRs232BaudRate", rate, device, &VQX::IRs232BaudRate::GetRs232BaudRate);
}

VQX::RetCode GetRsPowerSupply(int& setting, Device device)
{
    return GetInt("GetRsPowerSupply", setting, device, &VQX::IPowerSupplyRsTerminal::GetPowerSupplyFromRsTerminal);
}

VQX::RetCode GetSyncSettings(int& mode, double& frequency, Device device)
{
    // Only the mode has a temporary. If the plug-in does not write the frequency, the caller's
    // start value remains, which is 0.0 in GetMeasConditionsFromDevice.
    return Invoke<VQX::ISyncMode>("GetSyncSettings", Logging::Logged, device, [&](VQX::ISyncMode& api, int handle) {
        int value = -1;
        const VQX::RetCode result = api.GetSyncMode(handle, value, frequency);
        mode = value;
        return result;
    });
}

VQX::RetCode GetUserCalibChannelSettings(int& channel, Device device)
{
    return Invoke<VQX::IUserCalibrationChannel>("GetUserCalibChannelSettings", Logging::Logged, device,
                                                [&](VQX::IUserCalibrationChannel& api, int handle) {
        return api.GetUserCalibChannel(handle, channel);
    });
}

// Reads the iso-colour function, then the observer, and joins them: function 1 with observer 0
// gives 2 * 1 + 0 = 2. cmf is written only when both parts are in range; otherwise the caller's
// value stays.
VQX::RetCode GetCmfSettings(int& cmf, Device device)
{
    if (!device)
        return NotOffered;
    int iso = 0;
    if (device->dataProfile.cmf.supported) {
        int read = 0;
        const VQX::RetCode result = GetIsoColorFunction(read, device);
        // A function that is listed but not offered counts as 0, and the observer is still read.
        // Another failure ends the read, because the function's share of the sum would be unknown.
        if (IsFailed(result) && !IsNotOffered(result))
            return result;
        if (!IsNotOffered(result))
            iso = read;
    }
    VQX::RetCode result = NotOffered;
    if (device->dataProfile.observer.supported) {
        int observer = 0;
        result = GetObserverMode(observer, device);
        if (!IsFailed(result)) {
            // The parts are checked separately because the sum can hide a bad one: function 0 with
            // observer 2 would give 2, the same as function 1 with observer 0.
            if ((iso == 0 || iso == 1) && (observer == 0 || observer == 1))
                cmf = 2 * iso + observer;
            else
                result = NotOffered;
        }
    }
    return result;
}

// Takes the items in the given order: the first switch runs the getter, the second stores what it
// read. An empty list, or one from which nothing could be read, returns NotOffered; otherwise a
// run without failure returns the code of the last item that was offered. Unknown numbers are
// skipped, and a repeated one is read again.
VQX::RetCode GetMeasConditionsFromDevice(App::MeasConditions& conditions, std::vector<int> items, Device device)
{
    VQX::RetCode result = NotOffered;
    for (const int item : items) {
        // Declared inside the loop so that values read for one item cannot leak into the next.
        int first = 0;
        int second = 0;
        int third = 0;
        double frequency = 0.0;
        VQX::RetCode read = NotOffered;
        const char* failure = nullptr;
        switch (item) {
        case 0:
            // Here continue moves on to the next item of the loop, so an unset condition costs no
            // exchange with the instrument.
            if (!conditions.syncMode.valid)
                continue;
            read = GetSyncSettings(first, frequency, device);
            failure = "%1: Failed to get sync settings!";
            break;
        case 1:
            if (!conditions.intgMode.valid)
                continue;
            read = GetFrameModeSettings(first, device);
            failure = "%1: Failed to get frame mode settings!";
            break;
        case 2:
            if (!conditions.angle.valid)
                continue;
            read = GetMeasAngleSettings(first, device);
            failure = "%1: Failed to get measurement angle settings!";
            break;
        case 3:
            if (!conditions.cmf.valid)
                continue;
            read = GetCmfSettings(first, device);
            failure = "%1: Failed to get CMF settings!";
            break;
        case 4:
            if (!conditions.userCalCh.valid)
                continue;
            read = GetUserCalibChannelSettings(first, device);
            failure = "%1: Failed to get user calibration channel settings!";
            break;
        case 5:
            // Only the flag of speedMode is tested, although this one call also fills the
            // integration time and the filter.
            if (!conditions.speedMode.valid)
                continue;
            read = GetMeasSpeedSettings(first, second, third, device);
            failure = "%1: Failed to get measurement speed settings!";
            break;
        case 6:
            if (!conditions.darklessMode.valid)
                continue;
            read = GetDarklessModeSettings(first, device);
            failure = "%1: Failed to get darkless mode settings!";
            break;
        case 7:
            if (!conditions.luminanceUnit.valid)
                continue;
            read = GetBrightnessUnitSettings(first, device);
            failure = "%1: Failed to get brightness unit settings!";
            break;
        case 8:
            if (!conditions.negativeValue.valid)
                continue;
            read = GetNegativeValueModeSettings(first, device);
            failure = "%1: Failed to get negative value mode settings!";
            break;
        default:
            continue;
        }
        // Comes before the failure test, so that a missing setting does not stop the loop, and
        // before result is assigned, so that it does not hide an earlier code. If sync was read
        // and the angle is not offered, the sync code is returned.
        if (IsNotOffered(read))
            continue;
        result = read;
        if (IsFailed(read)) {
            DebugLogger::Log(QString::fromLatin1(failure).arg(QStringLiteral("DeviceCommUtil::GetMeasConditionsFromDevice")),
                             LogCategory::ErrorLog);
            // Leaves before the second switch, so a -1 from a failed getter does not get into
            // conditions.
            return read;
        }
        switch (item) {
        case 0:
            conditions.syncMode.value = first;
            // The frequency is kept only in mode 1: 60.0 is then stored as 60.0. In another mode
            // the largest double replaces whatever the plug-in gave.
            conditions.frequency.value = first == 1 ? frequency : std::numeric_limits<double>::max();
            break;
        case 1: conditions.intgMode.value = first; break;
        case 2: conditions.angle.value = first; break;
        case 3: conditions.cmf.value = first; break;
        case 4: conditions.userCalCh.value = first; break;
        case 5:
            conditions.speedMode.value = first;
            conditions.integrationTimeUsec.value = second;
            conditions.inNdFilter.value = third;
            break;
        case 6: conditions.darklessMode.value = first; break;
        case 7: conditions.luminanceUnit.value = first; break;
        // Mode 1 becomes true and any other number false. The ValidPair<bool> overload of
        // SetNegativeValueModeSettings goes the other way, with 1 and 0.
        case 8: conditions.negativeValue.value = first == 1; break;
        default: break;
        }
    }
    return result;
}

VQX::RetCode GetMeasConditionsFromDevice(App::MeasConditions& conditions, Device device)
{
    // The list order is the reading order, so a failure at the angle (2) leaves items 3 to 8
    // unread.
    return GetMeasConditionsFromDevice(conditions, {0, 1, 2, 3, 4, 5, 6, 7, 8}, std::move(device));
}

VQX::RetCode SetBacklightBrightnessMode(App::OptionalSetting mode, Device device)
{
    return SetOptional("SetBacklightBrightnessMode", mode, device, &VQX::IBackLightBrightness::SetBacklightBrightnessMode);
}

VQX::RetCode SetBacklightMode(App::OptionalSetting first, App::OptionalSetting second, Device device)
{
    if (!first.valid || !second.valid)
        return NotOffered;
    // A single call carries both numbers, which is why one unset setting is enough to hold back
    // the other.
    return Invoke<VQX::IBackLight>("SetBacklightMode", Logging::Logged, device, [&](VQX::IBackLight& api, int handle) {
        return api.SetBacklightMode(handle, first.value, second.value);
    });
}

VQX::RetCode SetBrightnessUnitSettings(App::OptionalSetting unit, Device device)
{
    return SetOptional("SetBrightnessUnitSettings", unit, device, &VQX::IBrightnessUnit::SetBrightnessUnit);
}

VQX::RetCode SetCalReminder(App::OptionalSetting setting, Device device)
{
    return SetOptional("SetCalReminder", setting, device, &VQX::IPeriodicCalibration::SetPeriodicCalibSetting);
}

VQX::RetCode SetColorSpaceMode(App::OptionalSetting mode, Device device)
{
    return SetOptional("SetColorSpaceMode", mode, device, &VQX::IColorSpaceMode::SetColorSpaceMode);
}

VQX::RetCode SetDarklessModeSettings(App::OptionalSetting mode, Device device)
{
    return SetOptional("SetDarklessModeSettings", mode, device, &VQX::IDarklessMode::SetDarklessMode);
}

VQX::RetCode SetDateFormat(App::OptionalSetting format, VQX::DateTime dateTime, Device device)
{
    if (!format.valid)
        return NotOffered;
    return Invoke<VQX::IDateFormat>("SetDateFormat", Logging::Logged, device, [&](VQX::IDateFormat& api, int handle) {
        return api.SetDeviceDateFormat(handle, format.value, dateTime, true);
    });
}

VQX::RetCode SetDisplayFormat(App::OptionalSetting format, Device device)
{
    return SetOptional("SetDisplayFormat", format, device, &VQX::IDisplayFormat::SetDisplayFormat);
}

VQX::RetCode SetDisplayOnRemoteModeSettings(int setting, Device device)
{
    return SetInt("SetDisplayOnRemoteModeSettings", setting, device,
                  &VQX::IDisplayOnRemoteMode::SetMeasuredValueDisplayOnRemoteMode);
}

VQX::RetCode SetExternalVoltage(const App::ValidPair<double>& volts, Device device)
{
    if (!volts.valid)
        return NotOffered;
    return Invoke<VQX::IExtInputVoltage>("SetExternalVoltage", Logging::Logged, device,
                                         [&](VQX::IExtInputVoltage& api, int handle) {
        return api.SetExtInputVoltage(handle, volts.value);
    });
}

VQX::RetCode SetFinderShutterStatus(int status, Device device)
{
    return SetInt("SetFinderShutterStatus", status, device, &VQX::IFinderShutter::SetFinderShutterStatus);
}

VQX::RetCode SetFrameModeSettings(App::OptionalSetting mode, Device device)
{
    return SetOptional("SetFrameModeSettings", mode, device, &VQX::IFrameMode::SetFrameMode);
}

VQX::RetCode SetIsoColorFunction(int function, Device device)
{
    return SetInt("SetIsoColorFunction", function, device, &VQX::IIsoColor::SetIsoColorFunction);
}

VQX::RetCode SetMeasAngleSettings(App::OptionalSetting angle, Device device)
{
    // The device has to be tested before its profile is read; swapping these conditions would
    // dereference a null device.
    if (!angle.valid || !device || !device->dataProfile.supportedFeatures.measurementAngleControlling)
        return NotOffered;
    return SetInt("SetMeasAngleSettings", angle.value, device, &VQX::ISetMeasurementAngle::SetMeasurementAngle);
}

VQX::RetCode SetMeasSpeedSettings(App::OptionalSetting speedMode, int integrationTime, int third, Device device)
{
    if (!speedMode.valid)
        return NotOffered;
    return Invoke<VQX::IMeasurementSpeed>("SetMeasSpeedSettings", Logging::Logged, device,
                                          [&](VQX::IMeasurementSpeed& api, int handle) {
        // Reverses the scaling of GetMeasSpeedSettings. In mode 2, 2500000 µs becomes 2.5 and is
        // sent as 2, and a time below one second is sent as 0. In mode 1 the number goes out
        // unchanged.
        double time = integrationTime;
        if (IsSecondsMode(speedMode.value))
            time *= SettingsUtil::GetMultiplier(QStringLiteral("us"), QStringLiteral("s"));
        return api.SetMeasurementSpeed(handle, speedMode.value, static_cast<int>(time), third);
    });
}

VQX::RetCode SetNegativeValueModeSettings(App::OptionalSetting mode, Device device)
{
    return SetOptional("SetNegativeValueModeSettings", mode, device, &VQX::INegativeValue::SetNegativeValueMode);
}

VQX::RetCode SetNegativeValueModeSettings(App::ValidPair<bool> allowed, Device device)
{
    // The valid flag is carried over, so an unset value still ends as NotOffered in the int
    // overload.
    return SetNegativeValueModeSettings(App::OptionalSetting{allowed.valid, allowed.value ? 1 : 0}, std::move(device));
}

VQX::RetCode SetObserverMode(int observer, Device device)
{
    return SetInt("SetObserverMode", observer, device, &VQX::IObserverMode::SetObserverMode);
}

VQX::RetCode SetRs232BaudRate(App::OptionalSetting rate, Device device)
{
    return SetOptional("SetRs232BaudRate", rate, device, &VQX::IRs232BaudRate::SetRs232BaudRate);
}

VQX::RetCode SetRsPowerSupply(App::OptionalSetting setting, Device device)
{
    return SetOptional("SetRsPowerSupply", setting, device, &VQX::IPowerSupplyRsTerminal::SetPowerSupplyFromRsTerminal);
}

VQX::RetCode SetSyncSettings(App::OptionalSetting mode, double frequency, Device device)
{
    if (!mode.valid)
        return NotOffered;
    // The frequency goes along in any mode; nothing here tests whether the chosen mode uses it.
    return Invoke<VQX::ISyncMode>("SetSyncSettings", Logging::Logged, device, [&](VQX::ISyncMode& api, int handle) {
        return api.SetSyncMode(handle, mode.value, frequency);
    });
}

VQX::RetCode SetUserCalibChannelSettings(App::OptionalSetting channel, Device device)
{
    return SetOptional("SetUserCalibChannelSettings", channel, device, &VQX::IUserCalibrationChannel::SetUserCalibChannel);
}

// Undoes the sum of GetCmfSettings: 3 gives function 1 and observer 1, 2 gives 1 and 0, 1 gives 0
// and 1.
VQX::RetCode SetCmfSettings(App::OptionalSetting cmf, Device device)
{
    // The range test keeps both parts at 0 or 1: a value of 4 would give function 2, and -1 would
    // give observer -1.
    if (!cmf.valid || cmf.value < 0 || cmf.value > 3 || !device)
        return NotOffered;
    const int iso = cmf.value / 2;
    const int observer = cmf.value % 2;
    VQX::RetCode result = NotOffered;
    if (device->dataProfile.cmf.supported) {
        result = SetIsoColorFunction(iso, device);
        // A function that is not offered does not hold back the observer, but a real failure does,
        // so the observer is not changed after it.
        if (IsFailed(result) && !IsNotOffered(result))
            return result;
    }
    // The observer's code replaces the function's. If this step fails, a function already sent
    // stays changed. With neither setting listed, nothing is sent and NotOffered is returned.
    if (device->dataProfile.observer.supported)
        result = SetObserverMode(observer, device);
    return result;
}

} // namespace DeviceCommUtil
