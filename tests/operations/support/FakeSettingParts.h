/*
 * Pairs the instrument's setting interfaces with public fields that hold the current values. A
 * method goes through Call, which turns the arguments into text and gets the result from the core;
 * Failed then decides whether a value is stored or read. Tests can preset or inspect the fields
 * directly without leaving a record. The core is a virtual base, so parts composed into one sensor
 * use a single record.
 */
#pragma once

// Fake parts for the instrument's measurement settings, composed with the parts of
// support/FakeSensor.h:
//   FakeSensor<FakeConnectionPart, FakeInstrumentInfoPart, FakeSpeedPart, ...>
// Each part keeps its settings like an instrument: a setter stores what it was given when its
// result is not a failure, a getter reads the stored value back (written only when not failed).
// Calls are recorded as "Method(handle,args)" in the shared core like every other part.

#include "support/FakeSensor.h"

#include <map>
#include <sstream>
#include <string>

namespace InstrumentFake {

// Records a call with its arguments joined by commas.
class FakeSettingRecorder : public virtual FakeVqx::FakeSensorCore {
protected:
    // The fold over the comma operator writes the arguments from left to right, with a comma
    // before each but the first: 1, 2 and 60.0 become 1,2,60. Every argument type needs a stream
    // operator.
    template <typename... Args>
    VQX::RetCode Call(const std::string& method, const Args&... args)
    {
        std::ostringstream text;
        bool first = true;
        ((text << (first ? "" : ",") << args, first = false), ...);
        return Enter(method, text.str());
    }
    // A result fails by its code or by the upper four bits of its category. Code 999 with category
    // 0x0F still passes and the setting is stored; code 1000 fails, and category 0x10 fails even
    // with code 0.
    static bool Failed(const VQX::RetCode& result)
    {
        return result.code >= 1000 || (result.category & 0xF0) != 0;
    }
};

// Reading and setting the angle are separate interfaces, and this part offers both over one field.
class FakeAnglePart : public FakeSettingRecorder,
                      public VQX::IGetMeasurementAngle,
                      public VQX::ISetMeasurementAngle {
public:
    VQX::RetCode GetMeasurementAngle(int handle, int& value) override;
    VQX::RetCode SetMeasurementAngle(int handle, int value) override;
    int angle = 0;
};

class FakeSyncModePart : public FakeSettingRecorder, public VQX::ISyncMode {
public:
    VQX::RetCode SetSyncMode(int handle, int mode, double frequency) override;
    VQX::RetCode GetSyncMode(int handle, int& mode, double& frequency) override;
    int syncMode = 0;
    double syncFrequency = 60.0;
};

// The meaning of speedValue depends on speedMode, so a test that presets one field directly has to
// keep the other in step.
class FakeSpeedPart : public FakeSettingRecorder, public VQX::IMeasurementSpeed {
public:
    VQX::RetCode SetMeasurementSpeed(int handle, int mode, int value, int option) override;
    VQX::RetCode GetMeasurementSpeed(int handle, int& mode, int& value, int& option) override;
    int speedMode = 0;
    int speedValue = 0; // seconds in speed modes 2 and 4, microseconds otherwise
    int speedOption = 0;
};

class FakeFrameModePart : public FakeSettingRecorder, public VQX::IFrameMode {
public:
    VQX::RetCode SetFrameMode(int handle, int mode) override;
    VQX::RetCode GetFrameMode(int handle, int& mode) override;
    int frameMode = 0;
};

class FakeDarklessPart : public FakeSettingRecorder, public VQX::IDarklessMode {
public:
    VQX::RetCode SetDarklessMode(int handle, int mode) override;
    VQX::RetCode GetDarklessMode(int handle, int& mode) override;
    int darklessMode = 0;
};

// Selecting a channel and naming one are independent: storing an ID does not select its channel,
// and selecting a channel needs no ID.
class FakeUserCalChannelPart : public FakeSettingRecorder, public VQX::IUserCalibrationChannel {
public:
    VQX::RetCode SetUserCalibChannel(int handle, int channel) override;
    VQX::RetCode GetUserCalibChannel(int handle, int& channel) override;
    VQX::RetCode SetUserCalibChannelId(int handle, int channel, std::string id) override;
    VQX::RetCode GetUserCalibChannelId(int handle, int channel, std::string& id) override;
    VQX::RetCode DeleteUserCalibData(int handle, int channel) override;
    int userCalChannel = 0;
    std::map<int, std::string> channelIds; // a channel without an ID reads "CH<n>"
};

class FakeBrightnessUnitPart : public FakeSettingRecorder, public VQX::IBrightnessUnit {
public:
    VQX::RetCode SetBrightnessUnit(int handle, int unit) override;
    VQX::RetCode GetBrightnessUnit(int handle, int& unit) override;
    // Starts at 1, while the other int settings here start at 0, so a test that relies on 0 has to
    // set it first.
    int brightnessUnit = 1;
};

class FakeDisplayOnRemotePart : public FakeSettingRecorder, public VQX::IDisplayOnRemoteMode {
public:
    VQX::RetCode SetMeasuredValueDisplayOnRemoteMode(int handle, int mode) override;
    VQX::RetCode GetMeasuredValueDisplayOnRemoteMode(int handle, int& mode) override;
    int displayOnRemote = 0;
};

// An object with this part offers all three accessory interfaces, so it cannot stand for an
// instrument that lacks one of them.
class FakeAccessoryPart : public FakeSettingRecorder,
                          public VQX::IExternalNdFilter,
                          public VQX::ICloseupLens,
                          public VQX::IOptionalAccessory {
public:
    VQX::RetCode SetExternalNdFilter(int handle, int filter) override;
    VQX::RetCode GetExternalNdFilter(int handle, int& filter) override;
    VQX::RetCode SetCloseUpLens(int handle, int lens) override;
    VQX::RetCode GetCloseUpLens(int handle, int& lens) override;
    VQX::RetCode SetOptionalAccessory(int handle, int accessory) override;
    VQX::RetCode GetOptionalAccessory(int handle, int& accessory) override;
    int externalNdFilter = 0;
    int closeUpLens = 0;
    int optionalAccessory = 0;
};

class FakeNegativeValuePart : public FakeSettingRecorder, public VQX::INegativeValue {
public:
    VQX::RetCode SetNegativeValueMode(int handle, int mode) override;
    VQX::RetCode GetNegativeValueMode(int handle, int& mode) override;
    int negativeValueMode = 0;
};

// Colour function and observer are kept apart; changing one does not reset the other.
class FakeCmfPart : public FakeSettingRecorder, public VQX::IIsoColor, public VQX::IObserverMode {
public:
    VQX::RetCode SetIsoColorFunction(int handle, int function) override;
    VQX::RetCode GetIsoColorFunction(int handle, int& function) override;
    VQX::RetCode SetObserverMode(int handle, int mode) override;
    VQX::RetCode GetObserverMode(int handle, int& mode) override;
    int isoColorFunction = 0;
    int observer = 0;
};

} // namespace InstrumentFake
