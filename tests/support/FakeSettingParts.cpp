/*
 * Implements fake device settings as memory that reads back what was last accepted. Each setter
 * first passes its arguments to Call, which records them and yields the scripted or default
 * result, and keeps the new value only when that result is not a failure. The matching getter runs
 * the same way and copies the kept value out. A test can therefore refuse any call by scripting a
 * failure for its method name, and neither the kept state nor the caller's variables change. The
 * handle is recorded but never selects a value, so two handles on one fake see the same settings.
 */
#include "support/FakeSettingParts.h"

namespace FakeVqx {

namespace {

// Stores the value when the call is not a failure.
template <typename T>
VQX::RetCode Store(VQX::RetCode result, T& setting, const T& value)
{
    // Success is wider than code 0: {999, 0} still stores, while {1000, 0} and {0, 0x10} leave the
    // setting as it was.
    if (!Failed(result))
        setting = value;
    return result;
}

// Reads the setting back when the call is not a failure.
template <typename T>
VQX::RetCode Read(VQX::RetCode result, const T& setting, T& value)
{
    // On a failure the caller's variable keeps whatever it held before the call, so a test can
    // tell an unwritten output from a written one.
    if (!Failed(result))
        value = setting;
    return result;
}

} // namespace

// The # operator turns the method name into the string under which the call is recorded and its
// results are scripted, so the two cannot drift apart. The class must already declare both methods
// and the int member. With FakeAnglePart, setting 2 on handle 7 records
// "SetMeasurementAngle(7,2)"; the getter then records "GetMeasurementAngle(7)" and yields 2.
#define FAKE_INT_SETTING(Class, SetMethod, GetMethod, member)                                  \
    VQX::RetCode Class::SetMethod(int handle, int value)                                       \
    {                                                                                          \
        return Store(Call(#SetMethod, handle, value), member, value);                          \
    }                                                                                          \
    VQX::RetCode Class::GetMethod(int handle, int& value)                                      \
    {                                                                                          \
        return Read(Call(#GetMethod, handle), member, value);                                  \
    }

// Each use defines one setter and getter pair. No range is checked here: any int is stored unless
// the test scripts a failure for the setter.
FAKE_INT_SETTING(FakeAnglePart, SetMeasurementAngle, GetMeasurementAngle, angle)
FAKE_INT_SETTING(FakeFrameModePart, SetFrameMode, GetFrameMode, frameMode)
FAKE_INT_SETTING(FakeDarklessPart, SetDarklessMode, GetDarklessMode, darklessMode)
FAKE_INT_SETTING(FakeBrightnessUnitPart, SetBrightnessUnit, GetBrightnessUnit, brightnessUnit)
FAKE_INT_SETTING(FakeNegativeValuePart, SetNegativeValueMode, GetNegativeValueMode, negativeValueMode)
FAKE_INT_SETTING(FakeIsoColorPart, SetIsoColorFunction, GetIsoColorFunction, isoColorFunction)
FAKE_INT_SETTING(FakeObserverPart, SetObserverMode, GetObserverMode, observer)
FAKE_INT_SETTING(FakeDisplayOnRemotePart, SetMeasuredValueDisplayOnRemoteMode, GetMeasuredValueDisplayOnRemoteMode,
                 displayOnRemote)
FAKE_INT_SETTING(FakeNdFilterPart, SetExternalNdFilter, GetExternalNdFilter, externalNdFilter)
FAKE_INT_SETTING(FakeCloseupLensPart, SetCloseUpLens, GetCloseUpLens, closeUpLens)
FAKE_INT_SETTING(FakeOptionalAccessoryPart, SetOptionalAccessory, GetOptionalAccessory, optionalAccessory)
FAKE_INT_SETTING(FakeUserCalChannelPart, SetUserCalibChannel, GetUserCalibChannel, userCalChannel)
FAKE_INT_SETTING(FakeRs232BaudRatePart, SetRs232BaudRate, GetRs232BaudRate, baudRate)
FAKE_INT_SETTING(FakeBacklightBrightnessPart, SetBacklightBrightnessMode, GetBacklightBrightnessMode, brightness)
FAKE_INT_SETTING(FakeDisplayFormatPart, SetDisplayFormat, GetDisplayFormat, displayFormat)
FAKE_INT_SETTING(FakeRsPowerSupplyPart, SetPowerSupplyFromRsTerminal, GetPowerSupplyFromRsTerminal, rsPowerSupply)
FAKE_INT_SETTING(FakeCalReminderPart, SetPeriodicCalibSetting, GetPeriodicCalibSetting, calReminder)
FAKE_INT_SETTING(FakeColorSpaceModePart, SetColorSpaceMode, GetColorSpaceMode, colorSpaceMode)

#undef FAKE_INT_SETTING

VQX::RetCode FakeSpeedPart::SetMeasurementSpeed(int handle, int mode, int value, int option)
{
    const VQX::RetCode result = Call("SetMeasurementSpeed", handle, mode, value, option);
    // The three values change together or not at all, so a refused call cannot leave a mode paired
    // with another call's value or option.
    if (!Failed(result)) {
        speedMode = mode;
        speedValue = value;
        speedOption = option;
    }
    return result;
}

VQX::RetCode FakeSpeedPart::GetMeasurementSpeed(int handle, int& mode, int& value, int& option)
{
    const VQX::RetCode result = Call("GetMeasurementSpeed", handle);
    if (!Failed(result)) {
        mode = speedMode;
        value = speedValue;
        option = speedOption;
    }
    return result;
}

VQX::RetCode FakeSyncModePart::SetSyncMode(int handle, int mode, double frequency)
{
    // The record holds the frequency in default stream format, with six significant digits: 120.0
    // is recorded as "120" and 59.94 as "59.94". The stored double keeps its full precision.
    const VQX::RetCode result = Call("SetSyncMode", handle, mode, frequency);
    if (!Failed(result)) {
        syncMode = mode;
        syncFrequency = frequency;
    }
    return result;
}

VQX::RetCode FakeSyncModePart::GetSyncMode(int handle, int& mode, double& frequency)
{
    const VQX::RetCode result = Call("GetSyncMode", handle);
    if (!Failed(result)) {
        mode = syncMode;
        frequency = syncFrequency;
    }
    return result;
}

VQX::RetCode FakeBacklightPart::SetBacklightMode(int handle, int mode, int option)
{
    const VQX::RetCode result = Call("SetBacklightMode", handle, mode, option);
    // Mode and option are one setting here, so a refused call keeps the previous pair.
    if (!Failed(result)) {
        backlightMode = mode;
        backlightOption = option;
    }
    return result;
}

VQX::RetCode FakeBacklightPart::GetBacklightMode(int handle, int& mode, int& option)
{
    const VQX::RetCode result = Call("GetBacklightMode", handle);
    if (!Failed(result)) {
        mode = backlightMode;
        option = backlightOption;
    }
    return result;
}

VQX::RetCode FakeUserCalChannelPart::SetUserCalibChannelId(int handle, int channel, std::string id)
{
    // The id is recorded without quotes, unlike in the accessory id setters further down: id AB
    // for channel 3 on handle 7 gives "SetUserCalibChannelId(7,3,AB)".
    const VQX::RetCode result = Call("SetUserCalibChannelId", handle, channel, id);
    // Besides naming the channel, this entry is what makes it count as listed when
    // listedChannelsOnly is set.
    if (!Failed(result))
        channelIds[channel] = id;
    return result;
}

VQX::RetCode FakeUserCalChannelPart::GetUserCalibChannelId(int handle, int channel, std::string& id)
{
    VQX::RetCode result = Call("GetUserCalibChannelId", handle, channel);
    // In listed-only mode an accepted read of a channel without an entry turns into code 1005,
    // which Failed treats as a failure, so id stays unwritten. A failure scripted by the test
    // keeps its own code, and the call is already recorded either way.
    if (listedChannelsOnly && !Failed(result) && channelIds.count(channel) == 0)
        result = {1005, 0};
    if (!Failed(result)) {
        // Looking up with find rather than a subscript keeps a read from adding an entry, which
        // would make the channel listed. A channel without an entry gets a made-up id, such as
        // "CH3" for channel 3; this is reached only when listedChannelsOnly is off.
        const auto found = channelIds.find(channel);
        id = found != channelIds.end() ? found->second : "CH" + std::to_string(channel);
    }
    return result;
}

VQX::RetCode FakeUserCalChannelPart::DeleteUserCalibData(int handle, int channel)
{
    const VQX::RetCode result = Call("DeleteUserCalibData", handle, channel);
    // The entry goes away only in listed-only mode, after which reading the id gives 1005.
    // Otherwise the call is just recorded and the id stays readable. Erasing a channel that has no
    // entry does nothing and still returns the call's result.
    if (listedChannelsOnly && !Failed(result))
        channelIds.erase(channel);
    return result;
}

VQX::RetCode FakeUserCalibrationPart::SetUserWavelengthCalibration(int handle, int channel,
                                                                   const std::vector<double>& values)
{
    // Only the number of values is recorded, not the values: three values for channel 2 on handle
    // 7 give "SetUserWavelengthCalibration(7,2,3)". One vector serves all channels, so the last
    // accepted set replaces it whatever its channel.
    return Store(Call("SetUserWavelengthCalibration", handle, channel, values.size()), wavelengthCalibration, values);
}

VQX::RetCode FakeUserCalibrationPart::GetUserWavelengthCalibration(int handle, int channel, std::vector<double>& values)
{
    return Read(Call("GetUserWavelengthCalibration", handle, channel), wavelengthCalibration, values);
}

VQX::RetCode FakeUserCalibrationPart::SetUserLevelCalibration(int handle, int channel,
                                                              const std::vector<double>& values)
{
    return Store(Call("SetUserLevelCalibration", handle, channel, values.size()), levelCalibration, values);
}

VQX::RetCode FakeUserCalibrationPart::GetUserLevelCalibration(int handle, int channel, std::vector<double>& values)
{
    // The channel only shows up in the record; the vector returned is the last one accepted for
    // any channel.
    return Read(Call("GetUserLevelCalibration", handle, channel), levelCalibration, values);
}

VQX::RetCode FakeSpectralDataPart::SetUserCalibrationSpectralData(int handle, int channel,
                                                                  const std::vector<double>& measured,
                                                                  const std::vector<double>& target)
{
    // The last recorded argument is the size of measured alone; the size of target does not appear
    // in the record.
    const VQX::RetCode result = Call("SetUserCalibrationSpectralData", handle, channel, measured.size());
    if (!Failed(result)) {
        measuredSpectrum = measured;
        targetSpectrum = target;
    }
    return result;
}

VQX::RetCode FakeSpectralDataPart::GetUserCalibrationSpectralData(int handle, int channel,
                                                                  std::vector<double>& measured,
                                                                  std::vector<double>& target)
{
    const VQX::RetCode result = Call("GetUserCalibrationSpectralData", handle, channel);
    if (!Failed(result)) {
        measured = measuredSpectrum;
        target = targetSpectrum;
    }
    return result;
}

VQX::RetCode FakeCloseupCalibrationPart::SetCloseupLensLevelCalibration(int handle, int level,
                                                                        const std::vector<double>& values)
{
    // Values are kept per level. The subscript is an argument of Store, so it is evaluated even
    // when the call turns out to be a failure; only the assignment is skipped.
    return Store(Call("SetCloseupLensLevelCalibration", handle, level, values.size()), closeupLevels[level], values);
}

VQX::RetCode FakeCloseupCalibrationPart::GetCloseupLensLevelCalibration(int handle, int level,
                                                                        std::vector<double>& values)
{
    return Read(Call("GetCloseupLensLevelCalibration", handle, level), closeupLevels[level], values);
}

VQX::RetCode FakeNdCalibrationPart::SetExternalNdFilterLevelCalibration(int handle, int level, int filter,
                                                                        const std::vector<double>& values)
{
    // The level alone picks the slot, while the filter is just recorded. Setting filter 1 and then
    // filter 2 at the same level leaves the second set of values for both.
    return Store(Call("SetExternalNdFilterLevelCalibration", handle, level, filter, values.size()), ndLevels[level],
                 values);
}

VQX::RetCode FakeNdCalibrationPart::GetExternalNdFilterLevelCalibration(int handle, int level, int filter,
                                                                        std::vector<double>& values)
{
    return Read(Call("GetExternalNdFilterLevelCalibration", handle, level, filter), ndLevels[level], values);
}

VQX::RetCode FakeCloseupWavelengthPart::GetCloseupLensLevelCalibration(int handle, int level, int index,
                                                                       double& value)
{
    // Shares its method name with the vector overload above, so a script under that name serves
    // both when one sensor has both parts. The records differ by the extra index: "(7,1,4)"
    // against "(7,1)". The same value is returned for every level and index.
    return Read(Call("GetCloseupLensLevelCalibration", handle, level, index), closeupValue, value);
}

VQX::RetCode FakeExtInputVoltagePart::SetExtInputVoltage(int handle, double value)
{
    return Store(Call("SetExtInputVoltage", handle, value), voltage, value);
}

VQX::RetCode FakeExtInputVoltagePart::GetExtInputVoltage(int handle, double& value)
{
    return Read(Call("GetExtInputVoltage", handle), voltage, value);
}

VQX::RetCode FakeRsPowerSupplyPart::GetRsTerminalPowerFailureStatus(int handle, int& status)
{
    const VQX::RetCode result = Call("GetRsTerminalPowerFailureStatus", handle);
    // An accepted call reports status 0; other outcomes can only be had as a scripted failure.
    if (!Failed(result))
        status = 0;
    return result;
}

VQX::RetCode FakeCalReminderPart::GetPeriodicCalibDeadline(int handle, VQX::Date&, bool& expired)
{
    // Only expired is written, as false. The unnamed date parameter stays as the caller passed it.
    const VQX::RetCode result = Call("GetPeriodicCalibDeadline", handle);
    if (!Failed(result))
        expired = false;
    return result;
}

VQX::RetCode FakeDateFormatPart::SetDeviceDateFormat(int handle, int format, VQX::DateTime date, bool formatOnly)
{
    // The date is flattened to text because the recorder streams its arguments. Numbers are not
    // padded, so minute 5 appears as "5" and not "05"; expected call strings must match that.
    const std::string when = std::to_string(date.year) + "-" + std::to_string(date.month) + "-"
                             + std::to_string(date.day) + " " + std::to_string(date.hour) + ":"
                             + std::to_string(date.minute) + ":" + std::to_string(date.second);
    // A bool streams as 1 or 0, so formatOnly ends the record as a digit.
    const VQX::RetCode result = Call("SetDeviceDateFormat", handle, format, when, formatOnly);
    if (!Failed(result)) {
        dateFormat = format;
        dateTime = date;
    }
    return result;
}

VQX::RetCode FakeDateFormatPart::GetDeviceDateFormat(int handle, int& format, VQX::DateTime& date)
{
    const VQX::RetCode result = Call("GetDeviceDateFormat", handle);
    if (!Failed(result)) {
        format = dateFormat;
        date = dateTime;
    }
    return result;
}

VQX::RetCode FakeNdWavelengthPart::GetExternalNdFilterLevelCalibration(int handle, int level, int filter, int index,
                                                                       double& value)
{
    const VQX::RetCode result = Call("GetExternalNdFilterLevelCalibration", handle, level, filter, index);
    // The value is a fixed 1.0 for every level, filter and index, independent of the vectors set
    // through FakeNdCalibrationPart.
    if (!Failed(result))
        value = 1.0;
    return result;
}

VQX::RetCode FakeNdChannelIdPart::SetExternalNdFilterChannelId(int handle, int filter, std::string id)
{
    // Quotes around the id make an empty one visible in the record:
    // "SetExternalNdFilterChannelId(7,2,'')". The stored id has no quotes, and each filter has its
    // own.
    return Store(Call("SetExternalNdFilterChannelId", handle, filter, "'" + id + "'"), ndChannelIds[filter], id);
}

VQX::RetCode FakeNdChannelIdPart::GetExternalNdFilterChannelId(int handle, int filter, std::string& id)
{
    return Read(Call("GetExternalNdFilterChannelId", handle, filter), ndChannelIds[filter], id);
}

VQX::RetCode FakeCloseupChannelIdPart::SetCloseupLensChannelId(int handle, std::string id)
{
    // There is no channel argument here, so a single id is kept.
    return Store(Call("SetCloseupLensChannelId", handle, "'" + id + "'"), closeupChannelId, id);
}

VQX::RetCode FakeCloseupChannelIdPart::GetCloseupLensChannelId(int handle, std::string& id)
{
    return Read(Call("GetCloseupLensChannelId", handle), closeupChannelId, id);
}

VQX::RetCode FakeOptionalChannelIdPart::SetOptionalAccessoryChannelId(int handle, int channel, std::string id)
{
    // Ids are kept per channel, so setting one channel leaves the others as they were.
    return Store(Call("SetOptionalAccessoryChannelId", handle, channel, "'" + id + "'"), optionalChannelIds[channel],
                 id);
}

VQX::RetCode FakeOptionalChannelIdPart::GetOptionalAccessoryChannelId(int handle, int channel, std::string& id)
{
    return Read(Call("GetOptionalAccessoryChannelId", handle, channel), optionalChannelIds[channel], id);
}

VQX::RetCode FakeAccessoryDeletePart::DeleteCloseupLensCalibrationData(int handle)
{
    // Deleting is only recorded and answered; calibration values held by other parts stay readable
    // afterwards.
    return Call("DeleteCloseupLensCalibrationData", handle);
}

VQX::RetCode FakeAccessoryDeletePart::DeleteExternalNdFilterCalibrationData(int handle, int filter)
{
    return Call("DeleteExternalNdFilterCalibrationData", handle, filter);
}

} // namespace FakeVqx
