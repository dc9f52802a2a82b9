#pragma once

// Fake parts for the instrument's measurement settings, calibrations and accessories, composed
// with the parts of support/FakeSensor.h:
//   FakeSensor<FakeConnectionPart, FakeInstrumentInfoPart, FakeSpeedPart, FakeAnglePart, ...>
// One part per setting. Each keeps its setting like an instrument: a setter stores what it was
// given when its result is not a failure, a getter reads the stored value back (and writes its
// out-parameters only when not failed). Calls are recorded as "Method(handle,args)" in the shared
// core like every other part, so results can be scripted per method.

#include "support/FakeSensor.h"

#include <map>
#include <string>
#include <vector>

namespace FakeVqx {

class FakeSpeedPart : public virtual FakeSensorCore, public VQX::IMeasurementSpeed {
public:
    VQX::RetCode SetMeasurementSpeed(int handle, int mode, int value, int option) override;
    VQX::RetCode GetMeasurementSpeed(int handle, int& mode, int& value, int& option) override;
    int speedMode = 0;
    int speedValue = 0; // seconds in speed modes 2 and 4, microseconds otherwise
    int speedOption = 0;
};

class FakeSyncModePart : public virtual FakeSensorCore, public VQX::ISyncMode {
public:
    VQX::RetCode SetSyncMode(int handle, int mode, double frequency) override;
    VQX::RetCode GetSyncMode(int handle, int& mode, double& frequency) override;
    int syncMode = 0;
    double syncFrequency = 60.0;
};

class FakeAnglePart : public virtual FakeSensorCore,
                      public VQX::IGetMeasurementAngle,
                      public VQX::ISetMeasurementAngle {
public:
    VQX::RetCode GetMeasurementAngle(int handle, int& value) override;
    VQX::RetCode SetMeasurementAngle(int handle, int value) override;
    int angle = 0;
};

class FakeFrameModePart : public virtual FakeSensorCore, public VQX::IFrameMode {
public:
    VQX::RetCode SetFrameMode(int handle, int mode) override;
    VQX::RetCode GetFrameMode(int handle, int& mode) override;
    int frameMode = 0;
};

class FakeDarklessPart : public virtual FakeSensorCore, public VQX::IDarklessMode {
public:
    VQX::RetCode SetDarklessMode(int handle, int mode) override;
    VQX::RetCode GetDarklessMode(int handle, int& mode) override;
    int darklessMode = 0;
};

class FakeBrightnessUnitPart : public virtual FakeSensorCore, public VQX::IBrightnessUnit {
public:
    VQX::RetCode SetBrightnessUnit(int handle, int unit) override;
    VQX::RetCode GetBrightnessUnit(int handle, int& unit) override;
    int brightnessUnit = 1;
};

class FakeNegativeValuePart : public virtual FakeSensorCore, public VQX::INegativeValue {
public:
    VQX::RetCode SetNegativeValueMode(int handle, int mode) override;
    VQX::RetCode GetNegativeValueMode(int handle, int& mode) override;
    int negativeValueMode = 0;
};

// The colour-matching function is two settings on the instrument: iso-colour function and observer.
class FakeIsoColorPart : public virtual FakeSensorCore, public VQX::IIsoColor {
public:
    VQX::RetCode SetIsoColorFunction(int handle, int function) override;
    VQX::RetCode GetIsoColorFunction(int handle, int& function) override;
    int isoColorFunction = 0;
};

class FakeObserverPart : public virtual FakeSensorCore, public VQX::IObserverMode {
public:
    VQX::RetCode SetObserverMode(int handle, int mode) override;
    VQX::RetCode GetObserverMode(int handle, int& mode) override;
    int observer = 0;
};

class FakeDisplayOnRemotePart : public virtual FakeSensorCore, public VQX::IDisplayOnRemoteMode {
public:
    VQX::RetCode SetMeasuredValueDisplayOnRemoteMode(int handle, int mode) override;
    VQX::RetCode GetMeasuredValueDisplayOnRemoteMode(int handle, int& mode) override;
    int displayOnRemote = 0;
};

class FakeBacklightPart : public virtual FakeSensorCore, public VQX::IBackLight {
public:
    VQX::RetCode SetBacklightMode(int handle, int mode, int option) override;
    VQX::RetCode GetBacklightMode(int handle, int& mode, int& option) override;
    int backlightMode = 1;
    int backlightOption = 0;
};

class FakeNdFilterPart : public virtual FakeSensorCore, public VQX::IExternalNdFilter {
public:
    VQX::RetCode SetExternalNdFilter(int handle, int filter) override;
    VQX::RetCode GetExternalNdFilter(int handle, int& filter) override;
    int externalNdFilter = 0;
};

class FakeCloseupLensPart : public virtual FakeSensorCore, public VQX::ICloseupLens {
public:
    VQX::RetCode SetCloseUpLens(int handle, int lens) override;
    VQX::RetCode GetCloseUpLens(int handle, int& lens) override;
    int closeUpLens = 0;
};

class FakeOptionalAccessoryPart : public virtual FakeSensorCore, public VQX::IOptionalAccessory {
public:
    VQX::RetCode SetOptionalAccessory(int handle, int accessory) override;
    VQX::RetCode GetOptionalAccessory(int handle, int& accessory) override;
    int optionalAccessory = 0;
};

class FakeUserCalChannelPart : public virtual FakeSensorCore, public VQX::IUserCalibrationChannel {
public:
    VQX::RetCode SetUserCalibChannel(int handle, int channel) override;
    VQX::RetCode GetUserCalibChannel(int handle, int& channel) override;
    VQX::RetCode SetUserCalibChannelId(int handle, int channel, std::string id) override;
    VQX::RetCode GetUserCalibChannelId(int handle, int channel, std::string& id) override;
    VQX::RetCode DeleteUserCalibData(int handle, int channel) override;
    int userCalChannel = 0;
    std::map<int, std::string> channelIds; // a channel without an ID reads "CH<n>"
    // Like an instrument: a channel holds data only while it is in channelIds; the ID read of any
    // other answers 1005 (no data registered), and a deletion removes the channel.
    bool listedChannelsOnly = false;
};

// The user calibration of one channel: the vectors the last setter wrote, which the getters read.
class FakeUserCalibrationPart : public virtual FakeSensorCore, public VQX::IUserCalibration {
public:
    VQX::RetCode SetUserWavelengthCalibration(int handle, int channel, const std::vector<double>& values) override;
    VQX::RetCode GetUserWavelengthCalibration(int handle, int channel, std::vector<double>& values) override;
    VQX::RetCode SetUserLevelCalibration(int handle, int channel, const std::vector<double>& values) override;
    VQX::RetCode GetUserLevelCalibration(int handle, int channel, std::vector<double>& values) override;
    std::vector<double> wavelengthCalibration;
    std::vector<double> levelCalibration;
};

class FakeSpectralDataPart : public virtual FakeSensorCore, public VQX::IUserCalibrationSpectralData {
public:
    VQX::RetCode SetUserCalibrationSpectralData(int handle, int channel, const std::vector<double>& measured,
                                                const std::vector<double>& target) override;
    VQX::RetCode GetUserCalibrationSpectralData(int handle, int channel, std::vector<double>& measured,
                                                std::vector<double>& target) override;
    std::vector<double> measuredSpectrum;
    std::vector<double> targetSpectrum;
};

// Level calibrations by level; a set call records the level and the number of values.
class FakeCloseupCalibrationPart : public virtual FakeSensorCore, public VQX::ICloseupLensCalibration {
public:
    VQX::RetCode SetCloseupLensLevelCalibration(int handle, int level, const std::vector<double>& values) override;
    VQX::RetCode GetCloseupLensLevelCalibration(int handle, int level, std::vector<double>& values) override;
    std::map<int, std::vector<double>> closeupLevels;
};

class FakeNdCalibrationPart : public virtual FakeSensorCore, public VQX::IExternalNdFilterCalibration {
public:
    VQX::RetCode SetExternalNdFilterLevelCalibration(int handle, int level, int filter,
                                                     const std::vector<double>& values) override;
    VQX::RetCode GetExternalNdFilterLevelCalibration(int handle, int level, int filter,
                                                     std::vector<double>& values) override;
    std::map<int, std::vector<double>> ndLevels; // of the last filter written
};

// One value of a close-up lens level calibration at a wavelength index.
class FakeCloseupWavelengthPart : public virtual FakeSensorCore, public VQX::ICloseupLensCalibrationWavelength {
public:
    VQX::RetCode GetCloseupLensLevelCalibration(int handle, int level, int index, double& value) override;
    double closeupValue = 1.0;
};

// One value of an external ND filter level calibration at a wavelength index.
class FakeNdWavelengthPart : public virtual FakeSensorCore, public VQX::IExternalNdFilterCalibrationWavelength {
public:
    VQX::RetCode GetExternalNdFilterLevelCalibration(int handle, int level, int filter, int index,
                                                     double& value) override;
};

// Accessory channel identities by channel; a channel without one reads an empty text.
class FakeNdChannelIdPart : public virtual FakeSensorCore, public VQX::IExternalNdFilterCalibrationId {
public:
    VQX::RetCode SetExternalNdFilterChannelId(int handle, int filter, std::string id) override;
    VQX::RetCode GetExternalNdFilterChannelId(int handle, int filter, std::string& id) override;
    std::map<int, std::string> ndChannelIds;
};

class FakeCloseupChannelIdPart : public virtual FakeSensorCore, public VQX::ICloseupLensCalibrationId {
public:
    VQX::RetCode SetCloseupLensChannelId(int handle, std::string id) override;
    VQX::RetCode GetCloseupLensChannelId(int handle, std::string& id) override;
    std::string closeupChannelId;
};

class FakeOptionalChannelIdPart : public virtual FakeSensorCore, public VQX::IOptionalAccessoryCalibrationId {
public:
    VQX::RetCode SetOptionalAccessoryChannelId(int handle, int channel, std::string id) override;
    VQX::RetCode GetOptionalAccessoryChannelId(int handle, int channel, std::string& id) override;
    std::map<int, std::string> optionalChannelIds;
};

class FakeAccessoryDeletePart : public virtual FakeSensorCore,
                                public VQX::IDeleteCloseupLensCalibrationData,
                                public VQX::IDeleteExternalNdFilterCalibrationData {
public:
    VQX::RetCode DeleteCloseupLensCalibrationData(int handle) override;
    VQX::RetCode DeleteExternalNdFilterCalibrationData(int handle, int filter) override;
};

// The instrument's set-up: one part per item.
class FakeRs232BaudRatePart : public virtual FakeSensorCore, public VQX::IRs232BaudRate {
public:
    VQX::RetCode SetRs232BaudRate(int handle, int baudRate) override;
    VQX::RetCode GetRs232BaudRate(int handle, int& baudRate) override;
    int baudRate = 9600;
};

class FakeExtInputVoltagePart : public virtual FakeSensorCore, public VQX::IExtInputVoltage {
public:
    VQX::RetCode SetExtInputVoltage(int handle, double voltage) override;
    VQX::RetCode GetExtInputVoltage(int handle, double& voltage) override;
    double voltage = 1.5;
};

class FakeBacklightBrightnessPart : public virtual FakeSensorCore, public VQX::IBackLightBrightness {
public:
    VQX::RetCode SetBacklightBrightnessMode(int handle, int mode) override;
    VQX::RetCode GetBacklightBrightnessMode(int handle, int& mode) override;
    int brightness = 1;
};

class FakeDisplayFormatPart : public virtual FakeSensorCore, public VQX::IDisplayFormat {
public:
    VQX::RetCode SetDisplayFormat(int handle, int format) override;
    VQX::RetCode GetDisplayFormat(int handle, int& format) override;
    int displayFormat = 0;
};

class FakeRsPowerSupplyPart : public virtual FakeSensorCore, public VQX::IPowerSupplyRsTerminal {
public:
    VQX::RetCode SetPowerSupplyFromRsTerminal(int handle, int mode) override;
    VQX::RetCode GetPowerSupplyFromRsTerminal(int handle, int& mode) override;
    VQX::RetCode GetRsTerminalPowerFailureStatus(int handle, int& status) override;
    int rsPowerSupply = 0;
};

class FakeCalReminderPart : public virtual FakeSensorCore, public VQX::IPeriodicCalibration {
public:
    VQX::RetCode SetPeriodicCalibSetting(int handle, int setting) override;
    VQX::RetCode GetPeriodicCalibSetting(int handle, int& setting) override;
    VQX::RetCode GetPeriodicCalibDeadline(int handle, VQX::Date& deadline, bool& expired) override;
    int calReminder = 1;
};

class FakeColorSpaceModePart : public virtual FakeSensorCore, public VQX::IColorSpaceMode {
public:
    VQX::RetCode SetColorSpaceMode(int handle, int mode) override;
    VQX::RetCode GetColorSpaceMode(int handle, int& mode) override;
    int colorSpaceMode = 0;
};

// The set call is recorded with the format, the date as y-m-d h:m:s and the format-only flag.
class FakeDateFormatPart : public virtual FakeSensorCore, public VQX::IDateFormat {
public:
    VQX::RetCode SetDeviceDateFormat(int handle, int format, VQX::DateTime dateTime, bool formatOnly) override;
    VQX::RetCode GetDeviceDateFormat(int handle, int& format, VQX::DateTime& dateTime) override;
    int dateFormat = 0;
    VQX::DateTime dateTime{2026, 12, 15, 9, 30, 0};
};

} // namespace FakeVqx
