/*
 * The setting calls follow one scheme: record the call, take the result from the shared core, and
 * touch the stored value or the output only when that result is not a failure. Two macros write
 * the methods that carry a single int; the others are written out. Values are stored without a
 * range check, and the handle is only recorded.
 */
#include "operations/support/FakeSettingParts.h"

namespace InstrumentFake {


// #Method makes the recorded name from the method's own, so the two cannot drift apart.
// SetMeasurementAngle with handle 1 and value 2 records the arguments 1,2 and then sets angle to
// 2, unless the result is a failure.
#define FAKE_SETTER(Class, Method, member)                                     \
    VQX::RetCode Class::Method(int handle, int value)                          \
    {                                                                          \
        const VQX::RetCode result = Call(#Method, handle, value);              \
        if (!Failed(result))                                                   \
            member = value;                                                    \
        return result;                                                         \
    }
// The record holds the handle alone, since value is an output. On failure the caller's variable
// keeps what it held before.
#define FAKE_GETTER(Class, Method, member)                                     \
    VQX::RetCode Class::Method(int handle, int& value)                         \
    {                                                                          \
        const VQX::RetCode result = Call(#Method, handle);                     \
        if (!Failed(result))                                                   \
            value = member;                                                    \
        return result;                                                         \
    }

FAKE_GETTER(FakeAnglePart, GetMeasurementAngle, angle)
FAKE_SETTER(FakeAnglePart, SetMeasurementAngle, angle)

VQX::RetCode FakeSyncModePart::SetSyncMode(int handle, int mode, double frequency)
{
    // The frequency is recorded in the stream's default format, so 60.0 appears as 60 and 59.94 as
    // 59.94.
    const VQX::RetCode result = Call("SetSyncMode", handle, mode, frequency);
    // Mode and frequency change together or not at all, so a refused call leaves the former pair
    // readable.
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

VQX::RetCode FakeSpeedPart::SetMeasurementSpeed(int handle, int mode, int value, int option)
{
    const VQX::RetCode result = Call("SetMeasurementSpeed", handle, mode, value, option);
    // The unit of value depends on mode, so the three are stored as one set.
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

FAKE_SETTER(FakeFrameModePart, SetFrameMode, frameMode)
FAKE_GETTER(FakeFrameModePart, GetFrameMode, frameMode)
FAKE_SETTER(FakeDarklessPart, SetDarklessMode, darklessMode)
FAKE_GETTER(FakeDarklessPart, GetDarklessMode, darklessMode)
FAKE_SETTER(FakeUserCalChannelPart, SetUserCalibChannel, userCalChannel)
FAKE_GETTER(FakeUserCalChannelPart, GetUserCalibChannel, userCalChannel)

VQX::RetCode FakeUserCalChannelPart::SetUserCalibChannelId(int handle, int channel, std::string id)
{
    const VQX::RetCode result = Call("SetUserCalibChannelId", handle, channel, id);
    if (!Failed(result))
        channelIds[channel] = id;
    return result;
}

VQX::RetCode FakeUserCalChannelPart::GetUserCalibChannelId(int handle, int channel, std::string& id)
{
    const VQX::RetCode result = Call("GetUserCalibChannelId", handle, channel);
    if (!Failed(result)) {
        // find leaves the map unchanged, where operator[] would add an empty ID. Channel 2 reads
        // CH2 until an ID is stored for it; an ID stored as empty text reads back empty.
        const auto found = channelIds.find(channel);
        id = found != channelIds.end() ? found->second : "CH" + std::to_string(channel);
    }
    return result;
}

VQX::RetCode FakeUserCalChannelPart::DeleteUserCalibData(int handle, int channel)
{
    // Only the call is recorded; the channel's ID and the selected channel stay as they were.
    return Call("DeleteUserCalibData", handle, channel);
}

// The three accessory settings below share a class but have a field each, so setting one leaves
// the others alone.
FAKE_SETTER(FakeBrightnessUnitPart, SetBrightnessUnit, brightnessUnit)
FAKE_GETTER(FakeBrightnessUnitPart, GetBrightnessUnit, brightnessUnit)
FAKE_SETTER(FakeDisplayOnRemotePart, SetMeasuredValueDisplayOnRemoteMode, displayOnRemote)
FAKE_GETTER(FakeDisplayOnRemotePart, GetMeasuredValueDisplayOnRemoteMode, displayOnRemote)
FAKE_SETTER(FakeAccessoryPart, SetExternalNdFilter, externalNdFilter)
FAKE_GETTER(FakeAccessoryPart, GetExternalNdFilter, externalNdFilter)
FAKE_SETTER(FakeAccessoryPart, SetCloseUpLens, closeUpLens)
FAKE_GETTER(FakeAccessoryPart, GetCloseUpLens, closeUpLens)
FAKE_SETTER(FakeAccessoryPart, SetOptionalAccessory, optionalAccessory)
FAKE_GETTER(FakeAccessoryPart, GetOptionalAccessory, optionalAccessory)
FAKE_SETTER(FakeNegativeValuePart, SetNegativeValueMode, negativeValueMode)
FAKE_GETTER(FakeNegativeValuePart, GetNegativeValueMode, negativeValueMode)
FAKE_SETTER(FakeCmfPart, SetIsoColorFunction, isoColorFunction)
FAKE_GETTER(FakeCmfPart, GetIsoColorFunction, isoColorFunction)
FAKE_SETTER(FakeCmfPart, SetObserverMode, observer)
FAKE_GETTER(FakeCmfPart, GetObserverMode, observer)

#undef FAKE_SETTER
#undef FAKE_GETTER

} // namespace InstrumentFake
