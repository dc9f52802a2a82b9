// Setting, calibration, target and stored-data operations of the device: each one command-layer
// call in the frame of Run (log cleared, feature asked, arguments checked, result code).

#include "plugins/common/device/DeviceChecks.h"
#include "plugins/common/device/VQ7700Device.h"

#include <algorithm>
#include <limits>

using DeviceChecks::InRange;
using DeviceChecks::kErrorNotNow;

namespace {

// Of the three accepted sync modes, 0 to 2, this is the one whose frequency is checked, sent and
// read back. SetSyncMode and GetSyncMode both compare against it, so the two directions agree on
// when a frequency has meaning.
constexpr int kInternalSyncMode = 1;
// Scale between hertz in the interface and the whole hundredths the command layer takes: 60.5 Hz
// goes out as 6050. It is a double so that reading back divides in floating point; an integer 100
// would turn 6050 into 60 and lose the half hertz.
constexpr double kHundredthsPerHertz = 100.0;

// Length handed to IsSafeIdText for the names of user calibration channels and target channels.
// The close-up lens, the external ND filter and the optional accessories use kLongIdLength
// instead.
constexpr std::size_t kShortIdLength = 10;
constexpr std::size_t kLongIdLength = 20;

// Channels that can hold user calibration data. SetUserCalibChannel does not use this test,
// because it also lets channel 0 be selected; reading, writing or deleting data on channel 0 is
// refused here.
bool IsUserCalibChannel(int channel) { return InRange(channel, 1, 10); }
bool IsCalibrationLevel(int level) { return InRange(level, 0, 2); }
bool IsNdFilterChannel(int channel) { return InRange(channel, 1, 2); }
bool IsTargetChannel(int channel) { return InRange(channel, 1, 20); }
// Memory channels count from 0, unlike the calibration, filter and target channels above, which
// count from 1. So 0 and 99 are usable and 100 is refused.
bool IsMemoryChannel(int channel) { return InRange(channel, 0, 99); }
// One rule for the colour space and observer pair, shared by GetColorData and by the setter and
// getter of target colours, so a pair that can be asked of a measurement also passes this test for
// a target.
bool IsColorSelection(int colorSpace, int observer) { return InRange(colorSpace, 0, 6) && InRange(observer, 0, 1); }
// Fixed bounds of 0.0 to 1.0 for the level factors of the optional accessories. The close-up lens
// and the ND filter use IsLevelFactorTable, where the lower bound depends on the model.
bool IsFactorTable(const std::vector<double>& values) { return DeviceChecks::IsTable(values, 0.0, 1.0); }
// The ceiling is 1.0 for each model, but the floor comes from its limits. With a floor of 0.01,
// for example, a table containing 0.005 would be refused here although IsFactorTable takes that
// value.
bool IsLevelFactorTable(const std::vector<double>& values, const DeviceLimits& limits)
{
    return DeviceChecks::IsTable(values, limits.lowestLevelFactor, 1.0);
}

}  // namespace

// ---- measurement conditions ------------------------------------------------------------------

VQX::RetCode VQ7700Device::SetMeasurementSpeed(int speedMode, int speedValue, int option)
{
    // What the arguments may be depends on the connected model, so the bounds are read from its
    // limits and not written into the check.
    const DeviceLimits& limits = model.limits;
    // The model's own ranges are tested first, and IsMeasurementSpeed then judges the three values
    // as a combination. If lastSpeedMode were 4, a speedMode of 5 would stop at the first test.
    // The feature answer goes in as an argument, so a combination that needs the feature is
    // refused as a bad argument and not as a missing feature.
    const bool ok = InRange(speedMode, 0, limits.lastSpeedMode) && InRange(option, 0, limits.lastNdMode) &&
                    DeviceChecks::IsMeasurementSpeed(speedMode, speedValue, option,
                                                     Supports(kFeaturePreMeasurementMode3));
    return Run(ok, [&] { return deviceQuery->SetMeasurementSpeed(speedMode, speedValue, option); });
}

// Run only hands back a result code, so the lambda also keeps the raw command status. That status
// decides whether the reply can be used, and with it whether speedValue may be corrected.
VQX::RetCode VQ7700Device::GetMeasurementSpeed(int& speedMode, int& speedValue, int& option)
{
    // Starts as failed so that, if Run returns without calling the lambda, the test below passes
    // on Run's code and leaves speedValue alone. Starting it as kOk would report success for a
    // command that was not sent.
    CommandStatus status{CommandStatus::kFailed, 0};
    // The lambda captures by reference and status is read right after the call, so this relies on
    // Run calling it before it returns. Deferring or queueing the command would break both the
    // test below and the references to the caller's variables.
    const VQX::RetCode result = Run(true, [&] {
        status = deviceQuery->GetMeasurementSpeed(speedMode, speedValue, option);
        return status;
    });
    if (!status.IsOk()) return result;
    // The modes without a speed value report 0; a warning of the reply is not passed on.
    if (DeviceChecks::IsSpeedModeWithoutValue(speedMode)) speedValue = 0;
    // Returned in place of result, because result may still carry the reply's warning even though
    // the status is OK.
    return PluginRetCode::kSuccess;
}

// The frequency counts only in the internal mode. The check and the conversion both depend on
// that, so a pair returned by GetSyncMode for another mode, with infinity as its frequency, can be
// handed straight back.
VQX::RetCode VQ7700Device::SetSyncMode(int syncMode, double frequency)
{
    const bool internal = syncMode == kInternalSyncMode;
    // The range test on the frequency is skipped unless the mode is internal. Mode 2 with infinity
    // passes, while mode 1 with infinity fails against the model's highest internal frequency.
    const bool ok = InRange(syncMode, 0, 2) &&
                    (!internal || InRange(frequency, model.limits.lowestInternalSyncHz, model.limits.highestInternalSyncHz));
    // Only the internal mode sends a frequency; the others may carry any value, even infinity.
    const int wire = ok && internal ? static_cast<int>(frequency * kHundredthsPerHertz) : 0;
    // wire was worked out before Run sees the arguments, which is why its conversion depends on
    // ok: casting infinity or a value too large for int is undefined behaviour in C++. Mode 1 with
    // 60.5 sends 6050, mode 2 with infinity sends 0, and a refused call has 0 as a harmless
    // placeholder.
    return Run(ok, [&] { return deviceQuery->SetSyncMode(syncMode, wire); });
}

// Counterpart of SetSyncMode: turns hundredths back into hertz and gives infinity for the modes in
// which the frequency has no meaning.
VQX::RetCode VQ7700Device::GetSyncMode(int& syncMode, double& frequency)
{
    // The reply goes into locals first, so the caller's syncMode and frequency keep their old
    // values when the command fails.
    int mode = 0;
    int hundredths = 0;
    // Failed until the command says otherwise, so a Run that ends early is not taken for a valid
    // reply of mode 0.
    CommandStatus status{CommandStatus::kFailed, 0};
    const VQX::RetCode result = Run(true, [&] {
        status = deviceQuery->GetSyncMode(mode, hundredths);
        return status;
    });
    if (!status.IsOk()) return result;
    // A warning of the reply is not passed on.
    syncMode = mode;
    // A reply of mode 1 with 6050 gives 60.5. In the other modes the number in the reply is
    // ignored, whatever it is.
    frequency = mode == kInternalSyncMode ? hundredths / kHundredthsPerHertz : std::numeric_limits<double>::infinity();
    return PluginRetCode::kSuccess;
}

// Names a feature as well as a range, so a model without angle control is refused even for a valid
// angle. The getter below names none and can be used without that feature.
VQX::RetCode VQ7700Device::SetMeasurementAngle(int angle)
{
    return Run(kFeatureMeasurementAngleControl, InRange(angle, 0, 2),
               [&] { return deviceQuery->SetMeasurementAngle(angle); });
}

VQX::RetCode VQ7700Device::GetMeasurementAngle(int& angle)
{
    return Run(true, [&] { return deviceQuery->GetMeasurementAngle(angle); });
}

VQX::RetCode VQ7700Device::SetBrightnessUnit(int unit)
{
    return Run(InRange(unit, 0, 1), [&] { return deviceQuery->SetBrightnessUnit(unit); });
}

VQX::RetCode VQ7700Device::GetBrightnessUnit(int& unit)
{
    return Run(true, [&] { return deviceQuery->GetBrightnessUnit(unit); });
}

// The one setter here that looks into the device's refusal, so that the caller can tell this
// particular refusal from other failures.
VQX::RetCode VQ7700Device::SetDarklessMode(int mode)
{
    // Starts as kOk, unlike the getters that keep a status. If Run refuses a mode such as 3 before
    // the command is sent, the test below must not match, and Run's own code has to reach the
    // caller.
    CommandStatus status{CommandStatus::kOk, 0};
    const VQX::RetCode result = Run(InRange(mode, 0, 2), [&] {
        status = deviceQuery->SetDarklessMode(mode);
        return status;
    });
    // Both the kind of status and its code must match. A refusal with another code, or a status of
    // another kind, keeps the result that Run made of it.
    if (status.type == CommandStatus::kRefused && status.code == kErrorNotNow)
        return PluginRetCode::kDarkMeasurementRefused;
    return result;
}

VQX::RetCode VQ7700Device::GetDarklessMode(int& mode)
{
    return Run(true, [&] { return deviceQuery->GetDarklessMode(mode); });
}

VQX::RetCode VQ7700Device::SetExtInputVoltage(double volts)
{
    return Run(InRange(volts, 0.8, 5.0), [&] { return deviceQuery->SetExtInputVoltage(volts); });
}

VQX::RetCode VQ7700Device::GetExtInputVoltage(double& volts)
{
    return Run(true, [&] { return deviceQuery->GetExtInputVoltage(volts); });
}

VQX::RetCode VQ7700Device::GetExternalSyncFrequency(double& frequency)
{
    return Run(true, [&] { return deviceQuery->GetExternalSyncFrequency(frequency); });
}

VQX::RetCode VQ7700Device::ScanSyncFrequency(VQX::SyncFrequency& result)
{
    return Run(kFeatureSyncFrequencyScan, true, [&] { return deviceQuery->ScanSyncFrequency(result); });
}

// Two separate conditions apply: the model needs the detection feature, and the frequency must lie
// between 10 and 200. A value of 60 passes the range and 5 does not.
VQX::RetCode VQ7700Device::DetectVerticalSyncSignal(double frequency, VQX::SyncFrequency& result)
{
    return Run(kFeatureVerticalSyncSignalDetection, InRange(frequency, 10.0, 200.0),
               [&] { return deviceQuery->DetectVerticalSyncSignal(frequency, result); });
}

VQX::RetCode VQ7700Device::SetFrameMode(int mode)
{
    return Run(InRange(mode, 0, 1), [&] { return deviceQuery->SetFrameMode(mode); });
}

VQX::RetCode VQ7700Device::GetFrameMode(int& mode)
{
    return Run(true, [&] { return deviceQuery->GetFrameMode(mode); });
}

VQX::RetCode VQ7700Device::SetObserverMode(int observer)
{
    return Run(InRange(observer, 0, 1), [&] { return deviceQuery->SetObserverMode(observer); });
}

VQX::RetCode VQ7700Device::GetObserverMode(int& observer)
{
    return Run(true, [&] { return deviceQuery->GetObserverMode(observer); });
}

VQX::RetCode VQ7700Device::SetIsoColorFunction(int function)
{
    return Run(InRange(function, 0, 1), [&] { return deviceQuery->SetIsoColorFunction(function); });
}

VQX::RetCode VQ7700Device::GetIsoColorFunction(int& function)
{
    return Run(true, [&] { return deviceQuery->GetIsoColorFunction(function); });
}

VQX::RetCode VQ7700Device::SetNegativeValueMode(int mode)
{
    return Run(InRange(mode, 0, 1), [&] { return deviceQuery->SetNegativeValueMode(mode); });
}

VQX::RetCode VQ7700Device::GetNegativeValueMode(int& mode)
{
    return Run(true, [&] { return deviceQuery->GetNegativeValueMode(mode); });
}

VQX::RetCode VQ7700Device::SetWhitePoint(double x, double y)
{
    return Run(InRange(x, 0.2, 0.4) && InRange(y, 0.2, 0.4), [&] { return deviceQuery->SetWhitePoint(x, y); });
}

VQX::RetCode VQ7700Device::GetWhitePoint(double& x, double& y)
{
    return Run(true, [&] { return deviceQuery->GetWhitePoint(x, y); });
}

// Takes just the modes that carry no speed value, by the same test GetMeasurementSpeed uses to
// zero its value. Speeds 0 to 2 need no feature; for speed 3 Supports is asked as well, and the
// call is refused if the answer is no.
VQX::RetCode VQ7700Device::PreliminaryMeasure(int mode, int speed, int& first, int& second)
{
    // A missing fifth feature refuses speed 3 as an argument, not as a missing feature.
    const bool ok = DeviceChecks::IsSpeedModeWithoutValue(mode) && InRange(speed, 0, 3) &&
                    (speed != 3 || Supports(kFeaturePreMeasurementMode3));
    return Run(ok, [&] { return deviceQuery->PreliminaryMeasure(mode, speed, first, second); });
}

VQX::RetCode VQ7700Device::GetColorData(int colorSpace, int observer, VQX::ColorData& data)
{
    // Emptied before the arguments are checked, so even a refused selection leaves no values from
    // an earlier call that could be taken for new ones. Other members of data are not reset here.
    data.values.clear();
    return Run(IsColorSelection(colorSpace, observer),
               [&] { return deviceQuery->GetColorData(colorSpace, observer, data); });
}

// ---- instrument set-up -----------------------------------------------------------------------

VQX::RetCode VQ7700Device::SetRemoteMode(int mode)
{
    return Run(InRange(mode, 0, 2), [&] { return deviceQuery->SetRemoteMode(mode); });
}

VQX::RetCode VQ7700Device::GetRemoteMode(int& mode)
{
    return Run(true, [&] { return deviceQuery->GetRemoteMode(mode); });
}

// Both directions ask for the shutter feature, so on a model without it the status can be neither
// set nor read.
VQX::RetCode VQ7700Device::SetFinderShutterStatus(int status)
{
    return Run(kFeatureFinderShutter, InRange(status, 0, 1), [&] { return deviceQuery->SetFinderShutterStatus(status); });
}

VQX::RetCode VQ7700Device::GetFinderShutterStatus(int& status)
{
    return Run(kFeatureFinderShutter, true, [&] { return deviceQuery->GetFinderShutterStatus(status); });
}

VQX::RetCode VQ7700Device::SetMeasuredValueDisplayOnRemoteMode(int mode)
{
    return Run(InRange(mode, 0, 1), [&] { return deviceQuery->SetMeasuredValueDisplayOnRemoteMode(mode); });
}

VQX::RetCode VQ7700Device::GetMeasuredValueDisplayOnRemoteMode(int& mode)
{
    return Run(true, [&] { return deviceQuery->GetMeasuredValueDisplayOnRemoteMode(mode); });
}

// The command layer reports the button as a number. It is read into a local and turned into a bool
// only when the reply is good.
VQX::RetCode VQ7700Device::GetHardwareMeasureButtonPressedState(bool& pressed)
{
    int state = 0;
    CommandStatus status{CommandStatus::kFailed, 0};
    const VQX::RetCode result = Run(kFeatureMeasureButtonDetection, true, [&] {
        status = deviceQuery->GetHardwareMeasureButtonPressedState(state);
        return status;
    });
    // Any nonzero state counts as pressed. After a failure pressed keeps the caller's value, so
    // the result code has to be looked at before the flag.
    if (status.IsOk()) pressed = state != 0;
    // Run's code goes back unchanged, warnings included, unlike GetMeasurementSpeed and
    // GetSyncMode, which replace it with plain success.
    return result;
}

VQX::RetCode VQ7700Device::EnableHardwareMeasureButton(bool enable)
{
    return Run(true, [&] { return deviceQuery->EnableHardwareMeasureButton(enable ? 1 : 0); });
}

VQX::RetCode VQ7700Device::SetColorSpaceMode(int mode)
{
    return Run(InRange(mode, 0, 5), [&] { return deviceQuery->SetColorSpaceMode(mode); });
}

VQX::RetCode VQ7700Device::GetColorSpaceMode(int& mode)
{
    return Run(true, [&] { return deviceQuery->GetColorSpaceMode(mode); });
}

// Baud rates are a set and not a range, so the value must equal an entry of the model's list. With
// 9600 and 19200 listed, 14400 is refused although it lies between them, and an empty list refuses
// every rate.
VQX::RetCode VQ7700Device::SetRs232BaudRate(int baud)
{
    const std::vector<int>& rates = model.limits.baudRates;
    const bool ok = std::find(rates.begin(), rates.end(), baud) != rates.end();
    return Run(ok, [&] { return deviceQuery->SetRs232BaudRate(baud); });
}

VQX::RetCode VQ7700Device::GetRs232BaudRate(int& baud)
{
    return Run(true, [&] { return deviceQuery->GetRs232BaudRate(baud); });
}

VQX::RetCode VQ7700Device::SetDisplayMode(int mode)
{
    return Run(InRange(mode, 0, 1), [&] { return deviceQuery->SetDisplayMode(mode); });
}

VQX::RetCode VQ7700Device::GetDisplayMode(int& mode)
{
    return Run(true, [&] { return deviceQuery->GetDisplayMode(mode); });
}

VQX::RetCode VQ7700Device::GetFactoryCalibrationDateTime(VQX::DateTime& when)
{
    return Run(true, [&] { return deviceQuery->GetFactoryCalibrationDateTime(when); });
}

VQX::RetCode VQ7700Device::ResetDataToFactoryDefaults(int scope)
{
    return Run(InRange(scope, 0, 2), [&] { return deviceQuery->ResetDataToFactoryDefaults(scope); });
}

// The feature to ask for is itself taken from the model's limits, whereas GetBacklightMode names
// kFeatureBacklightMode directly. A change to what a model supports has to consider both places,
// since setting and reading can depend on different features.
VQX::RetCode VQ7700Device::SetBacklightMode(int mode, int atMeasurement)
{
    return Run(model.limits.backlightFeature, InRange(mode, 0, 1) && InRange(atMeasurement, 0, 1),
               [&] { return deviceQuery->SetBacklightMode(mode, atMeasurement); });
}

VQX::RetCode VQ7700Device::GetBacklightMode(int& mode, int& atMeasurement)
{
    return Run(kFeatureBacklightMode, true, [&] { return deviceQuery->GetBacklightMode(mode, atMeasurement); });
}

VQX::RetCode VQ7700Device::SetBacklightBrightnessMode(int mode)
{
    return Run(kFeatureBacklightBrightnessMode, InRange(mode, 0, 1),
               [&] { return deviceQuery->SetBacklightBrightnessMode(mode); });
}

VQX::RetCode VQ7700Device::GetBacklightBrightnessMode(int& mode)
{
    return Run(kFeatureBacklightBrightnessMode, true, [&] { return deviceQuery->GetBacklightBrightnessMode(mode); });
}

VQX::RetCode VQ7700Device::SetPeriodicCalibSetting(int setting)
{
    return Run(InRange(setting, 0, 1), [&] { return deviceQuery->SetPeriodicCalibSetting(setting); });
}

VQX::RetCode VQ7700Device::GetPeriodicCalibSetting(int& setting)
{
    return Run(true, [&] { return deviceQuery->GetPeriodicCalibSetting(setting); });
}

VQX::RetCode VQ7700Device::GetPeriodicCalibDeadline(VQX::Date& deadline, bool& flag)
{
    return Run(true, [&] { return deviceQuery->GetPeriodicCalibDeadline(deadline, flag); });
}

// The clock time is checked whatever formatOnly says. A caller who wants to change just the format
// must still pass a valid time, or the call is refused before the command.
VQX::RetCode VQ7700Device::SetDeviceDateFormat(int format, VQX::DateTime now, bool formatOnly)
{
    return Run(InRange(format, 0, 2) && DeviceChecks::IsClockTime(now),
               [&] { return deviceQuery->SetDeviceDateFormat(format, now, formatOnly); });
}

VQX::RetCode VQ7700Device::GetDeviceDateFormat(int& format, VQX::DateTime& now)
{
    return Run(true, [&] { return deviceQuery->GetDeviceDateFormat(format, now); });
}

VQX::RetCode VQ7700Device::SetDisplayFormat(int format)
{
    return Run(InRange(format, 0, 1), [&] { return deviceQuery->SetDisplayFormat(format); });
}

VQX::RetCode VQ7700Device::GetDisplayFormat(int& format)
{
    return Run(true, [&] { return deviceQuery->GetDisplayFormat(format); });
}

VQX::RetCode VQ7700Device::GetPowerOnDateTime(VQX::DateTime& when)
{
    return Run(true, [&] { return deviceQuery->GetPowerOnDateTime(when); });
}

VQX::RetCode VQ7700Device::SetPowerSupplyFromRsTerminal(int mode)
{
    return Run(InRange(mode, 0, 1), [&] { return deviceQuery->SetPowerSupplyFromRsTerminal(mode); });
}

VQX::RetCode VQ7700Device::GetPowerSupplyFromRsTerminal(int& mode)
{
    return Run(true, [&] { return deviceQuery->GetPowerSupplyFromRsTerminal(mode); });
}

VQX::RetCode VQ7700Device::GetRsTerminalPowerFailureStatus(int& status)
{
    return Run(true, [&] { return deviceQuery->GetRsTerminalPowerFailureStatus(status); });
}

VQX::RetCode VQ7700Device::InitializeRsBluetoothConversionAdapter(int mode)
{
    return Run(InRange(mode, 0, 1), [&] { return deviceQuery->InitializeRsBluetoothConversionAdapter(mode); });
}

// ---- user calibration ------------------------------------------------------------------------

VQX::RetCode VQ7700Device::SetUserCalibChannel(int channel)
{
    // The range starts at 0 here, one below IsUserCalibChannel. Channel 0 can be selected, but it
    // has no id or calibration data that the methods below would read, write or delete.
    return Run(InRange(channel, 0, 10), [&] { return deviceQuery->SetUserCalibChannel(channel); });
}

VQX::RetCode VQ7700Device::GetUserCalibChannel(int& channel)
{
    return Run(true, [&] { return deviceQuery->GetUserCalibChannel(channel); });
}

// The text is checked as well as the channel, with the short length of 10. The getter has no text
// to judge and checks the channel alone.
VQX::RetCode VQ7700Device::SetUserCalibChannelId(int channel, std::string id)
{
    return Run(IsUserCalibChannel(channel) && DeviceChecks::IsSafeIdText(id, kShortIdLength),
               [&] { return deviceQuery->SetUserCalibChannelId(channel, id); });
}

VQX::RetCode VQ7700Device::GetUserCalibChannelId(int channel, std::string& id)
{
    return Run(IsUserCalibChannel(channel), [&] { return deviceQuery->GetUserCalibChannelId(channel, id); });
}

VQX::RetCode VQ7700Device::DeleteUserCalibData(int channel)
{
    return Run(IsUserCalibChannel(channel), [&] { return deviceQuery->DeleteUserCalibData(channel); });
}

// Whether a wavelength exactly on the edge of the tolerance is accepted differs between models, so
// that choice is passed into the table check. A refused table is not sent, so nothing of it
// reaches the device.
VQX::RetCode VQ7700Device::SetUserWavelengthCalibration(int channel, const std::vector<double>& wavelengths)
{
    return Run(IsUserCalibChannel(channel) &&
                   DeviceChecks::IsWavelengthTable(wavelengths, model.limits.wavelengthToleranceInclusive),
               [&] { return deviceQuery->SetUserWavelengthCalibration(channel, wavelengths); });
}

VQX::RetCode VQ7700Device::GetUserWavelengthCalibration(int channel, std::vector<double>& wavelengths)
{
    // Cleared ahead of the channel check, so channel 11, for example, gives an error and an empty
    // table, not the table of the channel read before.
    wavelengths.clear();
    return Run(IsUserCalibChannel(channel), [&] { return deviceQuery->GetUserWavelengthCalibration(channel, wavelengths); });
}

// Both bounds come from the model and belong to user calibration alone. The ceiling is not tied to
// 1.0, as it is for the factors of the lens and the ND filter.
VQX::RetCode VQ7700Device::SetUserLevelCalibration(int channel, const std::vector<double>& factors)
{
    const DeviceLimits& limits = model.limits;
    return Run(IsUserCalibChannel(channel) &&
                   DeviceChecks::IsTable(factors, limits.lowestUserLevelFactor, limits.highestUserLevelFactor),
               [&] { return deviceQuery->SetUserLevelCalibration(channel, factors); });
}

VQX::RetCode VQ7700Device::GetUserLevelCalibration(int channel, std::vector<double>& factors)
{
    factors.clear();
    return Run(IsUserCalibChannel(channel), [&] { return deviceQuery->GetUserLevelCalibration(channel, factors); });
}

// The two tables meet different rules: first goes through HasSpectrumPoints and second through
// IsNonNegativeTable. Swapping them compiles, since their types are equal, but applies each rule
// to the wrong data.
VQX::RetCode VQ7700Device::SetUserCalibrationSpectralData(int channel, const std::vector<double>& first,
                                                          const std::vector<double>& second)
{
    const bool ok = IsUserCalibChannel(channel) && DeviceChecks::HasSpectrumPoints(first) &&
                    DeviceChecks::IsNonNegativeTable(second);
    return Run(ok, [&] { return deviceQuery->SetUserCalibrationSpectralData(channel, first, second); });
}

VQX::RetCode VQ7700Device::GetUserCalibrationSpectralData(int channel, std::vector<double>& first,
                                                          std::vector<double>& second)
{
    // Both tables are emptied before the check, so a refused channel cannot leave one old spectrum
    // beside another.
    first.clear();
    second.clear();
    return Run(IsUserCalibChannel(channel),
               [&] { return deviceQuery->GetUserCalibrationSpectralData(channel, first, second); });
}

// ---- accessories -----------------------------------------------------------------------------

VQX::RetCode VQ7700Device::SetCloseUpLens(int lens)
{
    return Run(InRange(lens, 0, 1), [&] { return deviceQuery->SetCloseUpLens(lens); });
}

VQX::RetCode VQ7700Device::GetCloseUpLens(int& lens)
{
    return Run(true, [&] { return deviceQuery->GetCloseUpLens(lens); });
}

// There is one close-up lens, so the level alone picks the table. The filter and accessory
// versions also need a channel.
VQX::RetCode VQ7700Device::SetCloseupLensLevelCalibration(int level, const std::vector<double>& factors)
{
    return Run(IsCalibrationLevel(level) && IsLevelFactorTable(factors, model.limits),
               [&] { return deviceQuery->SetCloseupLensLevelCalibration(level, factors); });
}

VQX::RetCode VQ7700Device::GetCloseupLensLevelCalibration(int level, std::vector<double>& factors)
{
    return Run(IsCalibrationLevel(level), [&] { return deviceQuery->GetCloseupLensLevelCalibration(level, factors); });
}

VQX::RetCode VQ7700Device::SetCloseupLensChannelId(std::string id)
{
    return Run(DeviceChecks::IsSafeIdText(id, kLongIdLength), [&] { return deviceQuery->SetCloseupLensChannelId(id); });
}

VQX::RetCode VQ7700Device::GetCloseupLensChannelId(std::string& id)
{
    return Run(true, [&] { return deviceQuery->GetCloseupLensChannelId(id); });
}

VQX::RetCode VQ7700Device::SetCloseupLensChannelDate(VQX::Date date)
{
    return Run(DeviceChecks::IsCalibrationDate(date), [&] { return deviceQuery->SetCloseupLensChannelDate(date); });
}

VQX::RetCode VQ7700Device::GetCloseupLensChannelDate(VQX::Date& date)
{
    return Run(true, [&] { return deviceQuery->GetCloseupLensChannelDate(date); });
}

VQX::RetCode VQ7700Device::DeleteCloseupLensCalibrationData()
{
    return Run(true, [&] { return deviceQuery->DeleteCloseupLensCalibrationData(); });
}

VQX::RetCode VQ7700Device::SetExternalNdFilter(int filter)
{
    return Run(InRange(filter, 0, 2), [&] { return deviceQuery->SetExternalNdFilter(filter); });
}

VQX::RetCode VQ7700Device::GetExternalNdFilter(int& filter)
{
    return Run(true, [&] { return deviceQuery->GetExternalNdFilter(filter); });
}

// Level comes before channel here, while the accessory methods take channel before level. Both are
// plain int, so a swap compiles, and it can also pass the checks: level 1 with channel 2 swapped
// is level 2 with channel 1, both in range.
VQX::RetCode VQ7700Device::SetExternalNdFilterLevelCalibration(int level, int channel,
                                                               const std::vector<double>& factors)
{
    return Run(IsCalibrationLevel(level) && IsNdFilterChannel(channel) && IsLevelFactorTable(factors, model.limits),
               [&] { return deviceQuery->SetExternalNdFilterLevelCalibration(level, channel, factors); });
}

VQX::RetCode VQ7700Device::GetExternalNdFilterLevelCalibration(int level, int channel, std::vector<double>& factors)
{
    // Done before level and channel are checked, so a refused call ends with an empty table.
    factors.clear();
    return Run(IsCalibrationLevel(level) && IsNdFilterChannel(channel),
               [&] { return deviceQuery->GetExternalNdFilterLevelCalibration(level, channel, factors); });
}

VQX::RetCode VQ7700Device::SetExternalNdFilterChannelId(int channel, std::string id)
{
    return Run(IsNdFilterChannel(channel) && DeviceChecks::IsSafeIdText(id, kLongIdLength),
               [&] { return deviceQuery->SetExternalNdFilterChannelId(channel, id); });
}

VQX::RetCode VQ7700Device::GetExternalNdFilterChannelId(int channel, std::string& id)
{
    return Run(IsNdFilterChannel(channel), [&] { return deviceQuery->GetExternalNdFilterChannelId(channel, id); });
}

VQX::RetCode VQ7700Device::SetExternalNdFilterChannelDate(int channel, VQX::Date date)
{
    return Run(DeviceChecks::IsCalibrationDate(date) && IsNdFilterChannel(channel),
               [&] { return deviceQuery->SetExternalNdFilterChannelDate(channel, date); });
}

VQX::RetCode VQ7700Device::GetExternalNdFilterChannelDate(int channel, VQX::Date& date)
{
    return Run(IsNdFilterChannel(channel), [&] { return deviceQuery->GetExternalNdFilterChannelDate(channel, date); });
}

VQX::RetCode VQ7700Device::DeleteExternalNdFilterCalibrationData(int channel)
{
    return Run(IsNdFilterChannel(channel), [&] { return deviceQuery->DeleteExternalNdFilterCalibrationData(channel); });
}

// Choosing an accessory uses IsAccessorySelection, while the methods for its stored data use
// IsAccessoryChannel. The two tests are kept apart, so passing one says nothing about the other.
VQX::RetCode VQ7700Device::SetOptionalAccessory(int accessory)
{
    return Run(DeviceChecks::IsAccessorySelection(accessory), [&] { return deviceQuery->SetOptionalAccessory(accessory); });
}

VQX::RetCode VQ7700Device::GetOptionalAccessory(int& accessory)
{
    return Run(true, [&] { return deviceQuery->GetOptionalAccessory(accessory); });
}

VQX::RetCode VQ7700Device::SetOptionalAccessoryWavelengthCalibration(int channel, int level,
                                                                     const std::vector<double>& wavelengths)
{
    // No tolerance choice is passed here, so IsWavelengthTable falls back on its default. The
    // model's wavelengthToleranceInclusive affects just the user calibration table.
    const bool ok = DeviceChecks::IsAccessoryChannel(channel) && IsCalibrationLevel(level) &&
                    DeviceChecks::IsWavelengthTable(wavelengths);
    return Run(ok, [&] { return deviceQuery->SetOptionalAccessoryWavelengthCalibration(channel, level, wavelengths); });
}

VQX::RetCode VQ7700Device::GetOptionalAccessoryWavelengthCalibration(int channel, int level,
                                                                     std::vector<double>& wavelengths)
{
    return Run(DeviceChecks::IsAccessoryChannel(channel) && IsCalibrationLevel(level),
               [&] { return deviceQuery->GetOptionalAccessoryWavelengthCalibration(channel, level, wavelengths); });
}

VQX::RetCode VQ7700Device::SetOptionalAccessoryLevelCalibration(int channel, int level,
                                                                const std::vector<double>& factors)
{
    // Factors are held to the fixed range of 0.0 to 1.0. The model's lowestLevelFactor, which
    // applies to the lens and the ND filter, plays no part.
    const bool ok = DeviceChecks::IsAccessoryChannel(channel) && IsCalibrationLevel(level) && IsFactorTable(factors);
    return Run(ok, [&] { return deviceQuery->SetOptionalAccessoryLevelCalibration(channel, level, factors); });
}

VQX::RetCode VQ7700Device::GetOptionalAccessoryLevelCalibration(int channel, int level, std::vector<double>& factors)
{
    return Run(DeviceChecks::IsAccessoryChannel(channel) && IsCalibrationLevel(level),
               [&] { return deviceQuery->GetOptionalAccessoryLevelCalibration(channel, level, factors); });
}

VQX::RetCode VQ7700Device::SetOptionalAccessoryChannelId(int channel, std::string id)
{
    return Run(DeviceChecks::IsAccessoryChannel(channel) && DeviceChecks::IsSafeIdText(id, kLongIdLength),
               [&] { return deviceQuery->SetOptionalAccessoryChannelId(channel, id); });
}

VQX::RetCode VQ7700Device::GetOptionalAccessoryChannelId(int channel, std::string& id)
{
    return Run(DeviceChecks::IsAccessoryChannel(channel),
               [&] { return deviceQuery->GetOptionalAccessoryChannelId(channel, id); });
}

VQX::RetCode VQ7700Device::SetOptionalAccessoryChannelDate(int channel, VQX::Date date)
{
    return Run(DeviceChecks::IsCalibrationDate(date) && DeviceChecks::IsAccessoryChannel(channel),
               [&] { return deviceQuery->SetOptionalAccessoryChannelDate(channel, date); });
}

VQX::RetCode VQ7700Device::GetOptionalAccessoryChannelDate(int channel, VQX::Date& date)
{
    return Run(DeviceChecks::IsAccessoryChannel(channel),
               [&] { return deviceQuery->GetOptionalAccessoryChannelDate(channel, date); });
}

VQX::RetCode VQ7700Device::DeleteOptionalAccessoryCalibrationData(int channel)
{
    return Run(DeviceChecks::IsAccessoryChannel(channel),
               [&] { return deviceQuery->DeleteOptionalAccessoryCalibrationData(channel); });
}

// ---- target data -----------------------------------------------------------------------------

VQX::RetCode VQ7700Device::SetTargetChannel(int channel)
{
    return Run(IsTargetChannel(channel), [&] { return deviceQuery->SetTargetChannel(channel); });
}

VQX::RetCode VQ7700Device::GetTargetChannel(int& channel)
{
    return Run(true, [&] { return deviceQuery->GetTargetChannel(channel); });
}

VQX::RetCode VQ7700Device::SetTargetChannelId(int channel, std::string id)
{
    return Run(IsTargetChannel(channel) && DeviceChecks::IsSafeIdText(id, kShortIdLength),
               [&] { return deviceQuery->SetTargetChannelId(channel, id); });
}

VQX::RetCode VQ7700Device::GetTargeChannelId(int channel, std::string& id)
{
    return Run(IsTargetChannel(channel), [&] { return deviceQuery->GetTargeChannelId(channel, id); });
}

// Besides the common ranges, a model may bring its own test for the colour values. It sees colour
// space, observer and data together, so it can apply different limits to each colour space.
VQX::RetCode VQ7700Device::SetTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData data)
{
    // May be null, which means the model adds no rule of its own and the range checks decide
    // alone. The null test below must stay ahead of the call.
    const auto accepts = model.limits.acceptsTargetColor;
    // The order matters: the model's test runs last, so it only sees a colour space of 0 to 6 and
    // an observer of 0 or 1. Channel 21, for instance, is refused without calling it.
    const bool ok = IsTargetChannel(channel) && IsColorSelection(colorSpace, observer) &&
                    (accepts == nullptr || accepts(colorSpace, observer, data));
    return Run(ok, [&] { return deviceQuery->SetTargetColorData(channel, colorSpace, observer, data); });
}

VQX::RetCode VQ7700Device::GetTargetColorData(int channel, int colorSpace, int observer, VQX::ColorData& data)
{
    // Removes values of an earlier read before anything can be refused; the remaining members of
    // data are left as they are.
    data.values.clear();
    return Run(IsTargetChannel(channel) && IsColorSelection(colorSpace, observer),
               [&] { return deviceQuery->GetTargetColorData(channel, colorSpace, observer, data); });
}

VQX::RetCode VQ7700Device::SetTargetSpectralData(int channel, VQX::SpectralData data)
{
    // The spectrum is judged by HasSpectrumPoints alone; unlike the second table of
    // SetUserCalibrationSpectralData, no test for negative values is made here.
    return Run(IsTargetChannel(channel) && DeviceChecks::HasSpectrumPoints(data.values),
               [&] { return deviceQuery->SetTargetSpectralData(channel, data); });
}

VQX::RetCode VQ7700Device::GetTargetSpectralData(int channel, VQX::SpectralData& data)
{
    data.values.clear();
    return Run(IsTargetChannel(channel), [&] { return deviceQuery->GetTargetSpectralData(channel, data); });
}

// Channel 0 is refused and does not stand for all channels; deleting everything takes the separate
// call below.
VQX::RetCode VQ7700Device::DeleteTargetData(int channel)
{
    return Run(IsTargetChannel(channel), [&] { return deviceQuery->DeleteTargetData(channel); });
}

VQX::RetCode VQ7700Device::DeleteAllTargetData()
{
    return Run(true, [&] { return deviceQuery->DeleteAllTargetData(); });
}

// ---- stored measurements ---------------------------------------------------------------------

VQX::RetCode VQ7700Device::StoreMeasurementData(int channel)
{
    return Run(IsMemoryChannel(channel), [&] { return deviceQuery->StoreMeasurementData(channel); });
}

VQX::RetCode VQ7700Device::GetStoredMeasurementData(int channel, VQX::MeasurementResult& result)
{
    // Just the spectrum is emptied in advance. The other members of result keep what the caller
    // had in them if the call is refused, so they must not be read without checking the result
    // code.
    result.spectralData.values.clear();
    return Run(IsMemoryChannel(channel), [&] { return deviceQuery->GetStoredMeasurementData(channel, result); });
}

// Channel 0 is an ordinary memory channel here, so passing 0 asks for that one channel to be
// deleted and not for all of them.
VQX::RetCode VQ7700Device::DeleteStoredMeasurementData(int channel)
{
    return Run(IsMemoryChannel(channel), [&] { return deviceQuery->DeleteStoredMeasurementData(channel); });
}

// Has no argument to check and no feature to ask for, so the command goes out without a
// confirmation step at this level; a caller that wants one has to ask beforehand.
VQX::RetCode VQ7700Device::DeleteAllStoredMeasurementData()
{
    return Run(true, [&] { return deviceQuery->DeleteAllStoredMeasurementData(); });
}
