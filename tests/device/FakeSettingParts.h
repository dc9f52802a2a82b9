/*
 * Supplies fakes for one plug-in interface or a pair at a time, which a test can combine into a
 * single sensor object. A setter hands its arguments to `Call` or `SetVector`, a getter asks in
 * the same way and then copies a preset value out, and both pass back the return code of `Enter`
 * unchanged. The parts inherit `ValueStore` virtually, so a combined sensor has one set of maps
 * for all of them. Presets must be in the maps before the getter runs. What a setter received is
 * not played back by the matching getter.
 */
#pragma once

// Fake plug-in parts for the setting and calibration operations. Each getter answers the value
// set in `ints`/`doubles`/`vectors` under its method name (when the result is not a failure);
// each call is recorded with its arguments as "Method(handle,args)".

#include "device/DeviceCommUtil.h"
#include "support/FakeSensor.h"

#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace FakeVqx {

// Inheritance has to be virtual here and in the parts: with plain inheritance a sensor made of two
// parts would hold two stores, and naming `ints` on it would be ambiguous.
class ValueStore : public virtual FakeSensorCore {
public:
    // Read with `operator[]`, so a key that no test has set answers 0 and is added to the map. In
    // the same way a missing double gives 0.0 and a missing vector gives an empty one.
    std::map<std::string, int> ints;
    std::map<std::string, double> doubles;
    std::map<std::string, std::string> texts;
    std::map<std::string, std::vector<double>> vectors;
    // Vectors the setters received, by method name.
    std::map<std::string, std::vector<double>> received;

protected:
    // Builds the argument text of a log entry by folding the values into one stream. `Join(7, 2,
    // 59.94)` gives "7,2,59.94", and no arguments give an empty text. Doubles take the stream's
    // default six significant digits, so 1234.5678 appears as 1234.57.
    template <typename... Args>
    static std::string Join(const Args&... args)
    {
        std::ostringstream text;
        // Turns false once a value has been written, so commas stand between values and none leads
        // or trails.
        bool first = true;
        ((text << (first ? "" : ",") << args, first = false), ...);
        return text.str();
    }
    // Takes arguments that can be streamed. A vector can't, which is why vectors go through
    // `GetVector` and `SetVector`.
    template <typename... Args>
    VQX::RetCode Call(const std::string& method, const Args&... args)
    {
        return Enter(method, Join(args...));
    }
    // On a failed result `out` keeps what the caller had in it. The call goes through `Enter`
    // either way, so a failing getter is logged too.
    VQX::RetCode GetInt(const std::string& method, int handle, int& out)
    {
        const VQX::RetCode result = Call(method, handle);
        if (!DeviceCommUtil::IsFailed(result))
            out = ints[method];
        return result;
    }
    // Takes its arguments already joined, since the callers have two or three of them. The caller
    // gets a copy, so changing it leaves the preset as it was.
    VQX::RetCode GetVector(const std::string& method, const std::string& arguments, std::vector<double>& out)
    {
        const VQX::RetCode result = Enter(method, arguments);
        if (!DeviceCommUtil::IsFailed(result))
            out = vectors[method];
        return result;
    }
    // The log entry ends with the length of the vector, not its values: handle 7, channel 2 and
    // three values give "7,2,3". The values are in `received`, where a second call under the same
    // name replaces those of the first.
    VQX::RetCode SetVector(const std::string& method, const std::string& arguments, const std::vector<double>& in)
    {
        // Stored before `Enter`, so the values can be checked even when the call answers a
        // failure.
        received[method] = in;
        return Enter(method, arguments + "," + std::to_string(in.size()));
    }
};

class FakeSpeedPart : public virtual ValueStore, public VQX::IMeasurementSpeed {
public:
    VQX::RetCode SetMeasurementSpeed(int h, int mode, int value, int option) override
    {
        return Call("SetMeasurementSpeed", h, mode, value, option);
    }
    VQX::RetCode GetMeasurementSpeed(int h, int& mode, int& value, int& option) override
    {
        const VQX::RetCode result = Call("GetMeasurementSpeed", h);
        if (!DeviceCommUtil::IsFailed(result)) {
            // One call fills three outputs of the same type, so the method name can't serve as the
            // key for all of them; each has its own.
            mode = ints["speedMode"];
            value = ints["speedValue"];
            option = ints["speedOption"];
        }
        return result;
    }
};

class FakeSyncModePart : public virtual ValueStore, public VQX::ISyncMode {
public:
    VQX::RetCode SetSyncMode(int h, int mode, double frequency) override { return Call("SetSyncMode", h, mode, frequency); }
    // One key serves both outputs because they live in different maps: the mode is in `ints` and
    // the frequency in `doubles`.
    VQX::RetCode GetSyncMode(int h, int& mode, double& frequency) override
    {
        const VQX::RetCode result = Call("GetSyncMode", h);
        if (!DeviceCommUtil::IsFailed(result)) {
            mode = ints["GetSyncMode"];
            frequency = doubles["GetSyncMode"];
        }
        return result;
    }
};

// Makes a part for an interface with one int to set and get. `#SetName` and `#GetName` turn the
// method names into text, so the log entry and the key in `ints` match the interface's spelling,
// as in `ints["GetFrameMode"]`.
#define FAKE_INT_PART(Part, Interface, SetName, GetName)                                                     \
    class Part : public virtual ValueStore, public VQX::Interface {                                          \
    public:                                                                                                  \
        VQX::RetCode SetName(int h, int value) override { return Call(#SetName, h, value); }                 \
        VQX::RetCode GetName(int h, int& value) override { return GetInt(#GetName, h, value); }              \
    };

FAKE_INT_PART(FakeFramePart, IFrameMode, SetFrameMode, GetFrameMode)
FAKE_INT_PART(FakeIsoPart, IIsoColor, SetIsoColorFunction, GetIsoColorFunction)
FAKE_INT_PART(FakeObserverPart, IObserverMode, SetObserverMode, GetObserverMode)
FAKE_INT_PART(FakeDarklessPart, IDarklessMode, SetDarklessMode, GetDarklessMode)
FAKE_INT_PART(FakeBrightnessPart, IBrightnessUnit, SetBrightnessUnit, GetBrightnessUnit)
FAKE_INT_PART(FakeNegativePart, INegativeValue, SetNegativeValueMode, GetNegativeValueMode)
FAKE_INT_PART(FakeCloseupLensPart, ICloseupLens, SetCloseUpLens, GetCloseUpLens)
#undef FAKE_INT_PART

class FakeAnglePart : public virtual ValueStore, public VQX::IGetMeasurementAngle, public VQX::ISetMeasurementAngle {
public:
    // Reading and setting the angle are separate interfaces, joined in this one part.
    VQX::RetCode GetMeasurementAngle(int h, int& angle) override { return GetInt("GetMeasurementAngle", h, angle); }
    VQX::RetCode SetMeasurementAngle(int h, int angle) override { return Call("SetMeasurementAngle", h, angle); }
};

class FakeBacklightPart : public virtual ValueStore, public VQX::IBackLight {
public:
    VQX::RetCode SetBacklightMode(int h, int mode, int option) override { return Call("SetBacklightMode", h, mode, option); }
    VQX::RetCode GetBacklightMode(int h, int& mode, int& option) override
    {
        const VQX::RetCode result = Call("GetBacklightMode", h);
        if (!DeviceCommUtil::IsFailed(result)) {
            // These keys differ from the method name: a preset under "GetBacklightMode" would have
            // no effect here.
            mode = ints["backlight"];
            option = ints["backlightOption"];
        }
        return result;
    }
};

class FakeUserChannelPart : public virtual ValueStore, public VQX::IUserCalibrationChannel {
public:
    VQX::RetCode SetUserCalibChannel(int h, int channel) override { return Call("SetUserCalibChannel", h, channel); }
    VQX::RetCode GetUserCalibChannel(int h, int& channel) override { return GetInt("GetUserCalibChannel", h, channel); }
    // The id goes into the log as the last argument: handle 7, channel 2 and id "A" give "7,2,A".
    VQX::RetCode SetUserCalibChannelId(int h, int channel, std::string id) override
    {
        return Call("SetUserCalibChannelId", h, channel, id);
    }
    VQX::RetCode GetUserCalibChannelId(int h, int channel, std::string& id) override
    {
        const VQX::RetCode result = Call("GetUserCalibChannelId", h, channel);
        // The id is made from the channel, so channel 3 answers "ID3" whatever was set before.
        if (!DeviceCommUtil::IsFailed(result))
            id = "ID" + std::to_string(channel);
        return result;
    }
    VQX::RetCode DeleteUserCalibData(int h, int channel) override { return Call("DeleteUserCalibData", h, channel); }
};

class FakeUserCalibrationPart : public virtual ValueStore, public VQX::IUserCalibration {
public:
    // The four methods differ only in the name they pass on, which keeps wavelength and level
    // values under separate keys in `received` and `vectors`.
    VQX::RetCode SetUserWavelengthCalibration(int h, int channel, const std::vector<double>& values) override
    {
        return SetVector("SetUserWavelengthCalibration", Join(h, channel), values);
    }
    VQX::RetCode GetUserWavelengthCalibration(int h, int channel, std::vector<double>& values) override
    {
        return GetVector("GetUserWavelengthCalibration", Join(h, channel), values);
    }
    VQX::RetCode SetUserLevelCalibration(int h, int channel, const std::vector<double>& values) override
    {
        return SetVector("SetUserLevelCalibration", Join(h, channel), values);
    }
    VQX::RetCode GetUserLevelCalibration(int h, int channel, std::vector<double>& values) override
    {
        return GetVector("GetUserLevelCalibration", Join(h, channel), values);
    }
};

class FakeSpectralDataPart : public virtual ValueStore, public VQX::IUserCalibrationSpectralData {
public:
    // Two vectors arrive in one call. The measured one is kept under the method name and its
    // length is logged; the target is kept under "target" and leaves no trace in the log.
    VQX::RetCode SetUserCalibrationSpectralData(int h, int channel, const std::vector<double>& measured,
                                                const std::vector<double>& target) override
    {
        received["target"] = target;
        return SetVector("SetUserCalibrationSpectralData", Join(h, channel), measured);
    }
    VQX::RetCode GetUserCalibrationSpectralData(int h, int channel, std::vector<double>& measured,
                                                std::vector<double>& target) override
    {
        const VQX::RetCode result = Call("GetUserCalibrationSpectralData", h, channel);
        if (!DeviceCommUtil::IsFailed(result)) {
            // Both presets have short keys of their own, as one method name can't stand for two
            // vectors.
            measured = vectors["measured"];
            target = vectors["target"];
        }
        return result;
    }
};

class FakeCloseupCalibrationPart : public virtual ValueStore, public VQX::ICloseupLensCalibration {
public:
    VQX::RetCode SetCloseupLensLevelCalibration(int h, int level, const std::vector<double>& values) override
    {
        return SetVector("SetCloseupLensLevelCalibration", Join(h, level), values);
    }
    VQX::RetCode GetCloseupLensLevelCalibration(int h, int level, std::vector<double>& values) override
    {
        return GetVector("GetCloseupLensLevelCalibration", Join(h, level), values);
    }
};

class FakeNdCalibrationPart : public virtual ValueStore, public VQX::IExternalNdFilterCalibration {
public:
    VQX::RetCode SetExternalNdFilterLevelCalibration(int h, int level, int filter,
                                                     const std::vector<double>& values) override
    {
        // The filter is a third argument ahead of the count, so handle 7, level 1, filter 2 and
        // three values are logged as "7,1,2,3".
        return SetVector("SetExternalNdFilterLevelCalibration", Join(h, level, filter), values);
    }
    VQX::RetCode GetExternalNdFilterLevelCalibration(int h, int level, int filter, std::vector<double>& values) override
    {
        return GetVector("GetExternalNdFilterLevelCalibration", Join(h, level, filter), values);
    }
};

class FakeCloseupWavelengthPart : public virtual ValueStore, public VQX::ICloseupLensCalibrationWavelength {
public:
    // Shares its method name with the getter in `FakeCloseupCalibrationPart`. In a sensor with
    // both parts the log entries differ only in their arguments: this one has the index as a
    // third.
    VQX::RetCode GetCloseupLensLevelCalibration(int h, int level, int index, double& value) override
    {
        const VQX::RetCode result = Call("GetCloseupLensLevelCalibration", h, level, index);
        // The answer is the same for each level and index; no map is read.
        if (!DeviceCommUtil::IsFailed(result))
            value = 1.0;
        return result;
    }
};

} // namespace FakeVqx
