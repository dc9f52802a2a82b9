/*
 * Declares, in one small abstract class per feature, the calls a program makes on an instrument
 * plug-in. A session runs from SearchAllDevices, whose DeviceInfo records are passed to Connect,
 * through the device operations that take the resulting handle, to Disconnect. Strings, vectors
 * and shared pointers cross the library boundary in the signatures, so program and plug-in need
 * compatible standard libraries. A new operation needs an interface of its own; a plug-in built
 * without it then answers the cast with null.
 */
#pragma once

// The plug-in interfaces. A plug-in object derives from ISensor first and then from each
// interface it offers; the program reaches every interface by dynamic_cast from ISensor and
// treats a null result as a feature the plug-in does not offer.
//
// The program calls through the virtual tables of objects built in another library, so the order
// of the operations inside each interface is fixed: never reorder, insert or remove one. Only
// ISensor has a destructor; plug-in objects are destroyed through it.
//
// Every operation returns a RetCode. Device operations take the handle returned by Connect
// first. Non-const reference parameters are out-parameters.

#include "plugins/vqx/VQXComCommand.h"
#include "plugins/vqx/VQXExport.h"
#include "plugins/vqx/VQXRecords.h"

#include <memory>
#include <string>
#include <vector>

namespace VQX {

// The root of every plug-in object; it declares nothing but its destructor.
class VQX_EXPORT ISensor
{
public:
    // Virtual, so that deleting through ISensor runs the plug-in's own destructor; for model A
    // that is what withdraws the object from GetRootObject. Being pure, it also keeps ISensor from
    // being created by itself.
    virtual ~ISensor() = 0;
};

// A pure destructor still needs a body, because the destructor of each derived class calls it.
// Inline lets several source files include this header without defining it twice.
inline ISensor::~ISensor() = default;

// These calls take no handle, so the program can ask them before it has connected to an
// instrument.
class VQX_EXPORT IPluginInfo
{
public:
    virtual RetCode GetPluginTypeName(std::string& typeName) = 0;
    virtual RetCode GetSupportedInterfaceVersion(VersionNumber& version) = 0;
    virtual RetCode GetPluginVersion(VersionNumber& version) = 0;
};

// The records found here are the input of IConnection::Connect; the search itself opens no handle
// for the caller.
class VQX_EXPORT IDiscovery
{
public:
    virtual RetCode SearchAllDevices(std::vector<DeviceInfo>& devices) = 0;
};

// Connect delivers the handle through its last parameter, and the device operations of the other
// interfaces are addressed with it until Disconnect. DeviceInfo is passed by value, so the
// caller's record stays as it was.
class VQX_EXPORT IConnection
{
public:
    virtual RetCode Connect(DeviceInfo device, int remoteMode, int& handle) = 0;
    virtual RetCode Disconnect(int handle) = 0;
};

// Changes the mode after the connection is made; the first remote mode is already an argument of
// Connect.
class VQX_EXPORT ISetRemoteMode
{
public:
    virtual RetCode SetRemoteMode(int handle, int remoteMode) = 0;
};

// Kept apart from ISetRemoteMode, so the program has to cast for each of the two and may find just
// one of them.
class VQX_EXPORT IGetRemoteMode
{
public:
    virtual RetCode GetRemoteMode(int handle, int& remoteMode) = 0;
};

class VQX_EXPORT IInstrumentInfo
{
public:
    // Fills three out-parameters in one call. Product name and variation code are also the values
    // from which model A's profile works out the optional features.
    virtual RetCode GetIdentificationDetails(int handle, std::string& productName, int& variationCode,
                                             std::string& serialNumber) = 0;
    // Hands over the profile as text, so the program can read an instrument's options and ranges
    // without sharing the profile classes with the plug-in.
    virtual RetCode GetDataProfile(int handle, std::string& json) = 0;
};

class VQX_EXPORT IFinderShutter
{
public:
    virtual RetCode SetFinderShutterStatus(int handle, int status) = 0;
    virtual RetCode GetFinderShutterStatus(int handle, int& status) = 0;
};

class VQX_EXPORT IDisplayOnRemoteMode
{
public:
    virtual RetCode SetMeasuredValueDisplayOnRemoteMode(int handle, int mode) = 0;
    virtual RetCode GetMeasuredValueDisplayOnRemoteMode(int handle, int& mode) = 0;
};

// A non-null cast speaks for the plug-in, not for the connected instrument; the model-A profile
// document carries a separate flag for detecting the pressed button.
class VQX_EXPORT IHardwareMeasureButtonPressedState
{
public:
    virtual RetCode GetHardwareMeasureButtonPressedState(int handle, bool& pressed) = 0;
};

// Neither way of starting a measurement has a result parameter, so the values are always fetched
// by a further call. MeasureAsync gives back an expected time in seconds instead. The plain and
// the instrument form of GetResult fill the same record type and can replace each other in a
// caller's code without conversion.
class VQX_EXPORT IMeasurement
{
public:
    virtual RetCode Measure(int handle) = 0;
    virtual RetCode MeasureAsync(int handle, int& expectedTimeSecs) = 0;
    virtual RetCode GetResult(int handle, MeasurementResult& result) = 0;
    virtual RetCode GetResultFromInstrument(int handle, MeasurementResult& result) = 0;
    virtual RetCode CancelMeasureAsync(int handle) = 0;
};

class VQX_EXPORT IMeasurementCompletionCallback
{
public:
    // The context is an untyped pointer, so the callback has to cast it to the type that was
    // registered. The const applies to the parameter itself and is not part of the signature; an
    // override may leave it out.
    virtual RetCode RegisterMeasurementCompletionCallback(
        int handle, MeasurementCompletionCallback callback, void* const context) = 0;
};

class VQX_EXPORT IColorData
{
public:
    // Colour space and observer are both plain int, so the compiler does not notice if a caller
    // swaps them. The same pair, in the same order, appears in ITargetColorData.
    virtual RetCode GetColorData(int handle, int colorSpace, int observer, ColorData& data) = 0;
};

class VQX_EXPORT IHardwareMeasure
{
public:
    virtual RetCode EnableHardwareMeasureButton(int handle, bool enable) = 0;
};

// Mirrors IMeasurement and its callback for dark measurements, but with registration in the same
// interface and its own record and callback types. A callback registered for normal measurements
// therefore does not fit here.
class VQX_EXPORT IDarkMeasure
{
public:
    virtual RetCode DarkMeasure(int handle) = 0;
    virtual RetCode DarkMeasureAsync(int handle, int& expectedTimeSecs) = 0;
    virtual RetCode GetDarkResult(int handle, DarkMeasInfo& info) = 0;
    virtual RetCode RegisterDarkMeasurementCompletionCallback(
        int handle, DarkMeasurementCompletionCallback callback, void* const context) = 0;
    virtual RetCode CancelDarkMeasureAsync(int handle) = 0;
};

class VQX_EXPORT IPreliminaryMeasure
{
public:
    // Speed mode and ND filter go in as plain int and two int results come out, so the order of
    // the arguments is the only thing that tells them apart.
    virtual RetCode PreliminaryMeasure(int handle, int speedMode, int inNdFilter, int& result1,
                                       int& result2) = 0;
};

// The three values travel together. To change just one of them, read all three first and pass the
// other two back unchanged.
class VQX_EXPORT IMeasurementSpeed
{
public:
    virtual RetCode SetMeasurementSpeed(int handle, int speedMode, int speedValue, int option) = 0;
    virtual RetCode GetMeasurementSpeed(int handle, int& speedMode, int& speedValue, int& option) = 0;
};

// Mode and frequency are set in one call, so a caller always supplies a frequency, whatever the
// mode.
class VQX_EXPORT ISyncMode
{
public:
    virtual RetCode SetSyncMode(int handle, int syncMode, double frequency) = 0;
    virtual RetCode GetSyncMode(int handle, int& syncMode, double& frequency) = 0;
};

// Separate from the setter, so a plug-in can report the angle without offering to change it.
class VQX_EXPORT IGetMeasurementAngle
{
public:
    virtual RetCode GetMeasurementAngle(int handle, int& angle) = 0;
};

// The model-A object has this interface for each of its products, while the profile reports angle
// control as not supported on a VQ-5500Max. A successful cast is therefore not enough; the
// profile's flag has to be read as well.
class VQX_EXPORT ISetMeasurementAngle
{
public:
    virtual RetCode SetMeasurementAngle(int handle, int angle) = 0;
};

class VQX_EXPORT IBrightnessUnit
{
public:
    virtual RetCode SetBrightnessUnit(int handle, int unit) = 0;
    virtual RetCode GetBrightnessUnit(int handle, int& unit) = 0;
};

class VQX_EXPORT IDarklessMode
{
public:
    virtual RetCode SetDarklessMode(int handle, int mode) = 0;
    virtual RetCode GetDarklessMode(int handle, int& mode) = 0;
};

// Model A's profile gives 0.8 to 5.0 as the range for the external voltage.
class VQX_EXPORT IExtInputVoltage
{
public:
    virtual RetCode SetExtInputVoltage(int handle, double voltage) = 0;
    virtual RetCode GetExtInputVoltage(int handle, double& voltage) = 0;
};

class VQX_EXPORT IExtSyncFrequency
{
public:
    virtual RetCode GetExternalSyncFrequency(int handle, double& frequency) = 0;
};

// Fills a SyncFrequency record, whereas IExtSyncFrequency gives a bare number.
class VQX_EXPORT IScanSyncFrequency
{
public:
    virtual RetCode ScanSyncFrequency(int handle, SyncFrequency& result) = 0;
};

class VQX_EXPORT IVerticalSyncSignal
{
public:
    // Takes a frequency as input and reports in the same record type as ScanSyncFrequency. The
    // model-A profile has no vertical-sync range for a VQ-5500Max.
    virtual RetCode DetectVerticalSyncSignal(int handle, double frequency, SyncFrequency& result) = 0;
};

class VQX_EXPORT IFrameMode
{
public:
    virtual RetCode SetFrameMode(int handle, int mode) = 0;
    virtual RetCode GetFrameMode(int handle, int& mode) = 0;
};

class VQX_EXPORT IColorSpaceMode
{
public:
    virtual RetCode SetColorSpaceMode(int handle, int mode) = 0;
    virtual RetCode GetColorSpaceMode(int handle, int& mode) = 0;
};

// Model A's profile lists plain rates here, from 1200 to 921600, rather than small codes with
// names.
class VQX_EXPORT IRs232BaudRate
{
public:
    virtual RetCode SetRs232BaudRate(int handle, int baudRate) = 0;
    virtual RetCode GetRs232BaudRate(int handle, int& baudRate) = 0;
};

class VQX_EXPORT IObserverMode
{
public:
    virtual RetCode SetObserverMode(int handle, int mode) = 0;
    virtual RetCode GetObserverMode(int handle, int& mode) = 0;
};

class VQX_EXPORT IDisplayMode
{
public:
    virtual RetCode SetDisplayMode(int handle, int mode) = 0;
    virtual RetCode GetDisplayMode(int handle, int& mode) = 0;
};

// The calibration time can be read but not set through this interface. The reset takes a kind, so
// the caller has to choose what is reset.
class VQX_EXPORT IFactorySetting
{
public:
    virtual RetCode GetFactoryCalibrationDateTime(int handle, DateTime& dateTime) = 0;
    virtual RetCode ResetDataToFactoryDefaults(int handle, int kind) = 0;
};

// Mode and option are written together; a caller that wants to change one reads both first.
class VQX_EXPORT IBackLight
{
public:
    virtual RetCode SetBacklightMode(int handle, int mode, int option) = 0;
    virtual RetCode GetBacklightMode(int handle, int& mode, int& option) = 0;
};

class VQX_EXPORT IBackLightBrightness
{
public:
    virtual RetCode SetBacklightBrightnessMode(int handle, int mode) = 0;
    virtual RetCode GetBacklightBrightnessMode(int handle, int& mode) = 0;
};

class VQX_EXPORT IPeriodicCalibration
{
public:
    virtual RetCode SetPeriodicCalibSetting(int handle, int setting) = 0;
    virtual RetCode GetPeriodicCalibSetting(int handle, int& setting) = 0;
    virtual RetCode GetPeriodicCalibDeadline(int handle, Date& deadline, bool& flag) = 0;
};

class VQX_EXPORT IDateFormat
{
public:
    // A date and time must be passed even when formatOnly is true, because the parameter has no
    // default.
    virtual RetCode SetDeviceDateFormat(int handle, int format, DateTime dateTime, bool formatOnly) = 0;
    virtual RetCode GetDeviceDateFormat(int handle, int& format, DateTime& dateTime) = 0;
};

class VQX_EXPORT IDisplayFormat
{
public:
    virtual RetCode SetDisplayFormat(int handle, int format) = 0;
    virtual RetCode GetDisplayFormat(int handle, int& format) = 0;
};

class VQX_EXPORT IIsoColor
{
public:
    virtual RetCode SetIsoColorFunction(int handle, int function) = 0;
    virtual RetCode GetIsoColorFunction(int handle, int& function) = 0;
};

class VQX_EXPORT INegativeValue
{
public:
    virtual RetCode SetNegativeValueMode(int handle, int mode) = 0;
    virtual RetCode GetNegativeValueMode(int handle, int& mode) = 0;
};

// Both coordinates are double, so x before y is a matter of order alone, in the setter and in the
// getter.
class VQX_EXPORT IWhitePoint
{
public:
    virtual RetCode SetWhitePoint(int handle, double x, double y) = 0;
    virtual RetCode GetWhitePoint(int handle, double& x, double& y) = 0;
};

class VQX_EXPORT IPowerOnDateTime
{
public:
    virtual RetCode GetPowerOnDateTime(int handle, DateTime& dateTime) = 0;
};

class VQX_EXPORT IPowerSupplyRsTerminal
{
public:
    virtual RetCode SetPowerSupplyFromRsTerminal(int handle, int mode) = 0;
    virtual RetCode GetPowerSupplyFromRsTerminal(int handle, int& mode) = 0;
    virtual RetCode GetRsTerminalPowerFailureStatus(int handle, int& status) = 0;
};

// Has an action but no getter, so the program cannot read back through this interface which kind
// was initialised.
class VQX_EXPORT IRsBluetoothConversionAdapter
{
public:
    virtual RetCode InitializeRsBluetoothConversionAdapter(int handle, int kind) = 0;
};

// The first two operations deal with the current channel, while the others name the channel they
// act on in their own argument. SetUserCalibChannelId takes the text by value, so the caller's
// string is not changed.
class VQX_EXPORT IUserCalibrationChannel
{
public:
    virtual RetCode SetUserCalibChannel(int handle, int channel) = 0;
    virtual RetCode GetUserCalibChannel(int handle, int& channel) = 0;
    virtual RetCode SetUserCalibChannelId(int handle, int channel, std::string id) = 0;
    virtual RetCode GetUserCalibChannelId(int handle, int channel, std::string& id) = 0;
    virtual RetCode DeleteUserCalibData(int handle, int channel) = 0;
};

// Wavelength and level values use the same types and argument lists, so passing one set to the
// other operation compiles without a warning.
class VQX_EXPORT IUserCalibration
{
public:
    virtual RetCode SetUserWavelengthCalibration(int handle, int channel,
                                                 const std::vector<double>& values) = 0;
    virtual RetCode GetUserWavelengthCalibration(int handle, int channel, std::vector<double>& values) = 0;
    virtual RetCode SetUserLevelCalibration(int handle, int channel, const std::vector<double>& values) = 0;
    virtual RetCode GetUserLevelCalibration(int handle, int channel, std::vector<double>& values) = 0;
};

class VQX_EXPORT IUserCalibrationSpectralData
{
public:
    // Measured values come before target values in both operations. The two vectors have the same
    // type, so exchanging them goes unnoticed by the compiler.
    virtual RetCode SetUserCalibrationSpectralData(int handle, int channel,
                                                   const std::vector<double>& measured,
                                                   const std::vector<double>& target) = 0;
    virtual RetCode GetUserCalibrationSpectralData(int handle, int channel, std::vector<double>& measured,
                                                   std::vector<double>& target) = 0;
};

class VQX_EXPORT ICloseupLens
{
public:
    virtual RetCode SetCloseUpLens(int handle, int lens) = 0;
    virtual RetCode GetCloseUpLens(int handle, int& lens) = 0;
};

// The vector carries its own length and the signature sets no count, so a caller should not take a
// particular size for granted.
class VQX_EXPORT ICloseupLensCalibration
{
public:
    virtual RetCode SetCloseupLensLevelCalibration(int handle, int level,
                                                   const std::vector<double>& values) = 0;
    virtual RetCode GetCloseupLensLevelCalibration(int handle, int level, std::vector<double>& values) = 0;
};

// Takes no channel or filter number, unlike the matching interfaces for ND filters and optional
// accessories.
class VQX_EXPORT ICloseupLensCalibrationId
{
public:
    virtual RetCode SetCloseupLensChannelId(int handle, std::string id) = 0;
    virtual RetCode GetCloseupLensChannelId(int handle, std::string& id) = 0;
};

class VQX_EXPORT ICloseupLensCalibrationDate
{
public:
    virtual RetCode SetCloseupLensChannelDate(int handle, Date date) = 0;
    virtual RetCode GetCloseupLensChannelDate(int handle, Date& date) = 0;
};

class VQX_EXPORT IDeleteCloseupLensCalibrationData
{
public:
    virtual RetCode DeleteCloseupLensCalibrationData(int handle) = 0;
};

class VQX_EXPORT IExternalNdFilter
{
public:
    virtual RetCode SetExternalNdFilter(int handle, int filter) = 0;
    virtual RetCode GetExternalNdFilter(int handle, int& filter) = 0;
};

// A set of values is addressed by level and filter together, with level first. Both are int, and
// the neighbouring identifier and date operations take the filter straight after the handle, so
// the order needs care.
class VQX_EXPORT IExternalNdFilterCalibration
{
public:
    virtual RetCode SetExternalNdFilterLevelCalibration(int handle, int level, int filter,
                                                        const std::vector<double>& values) = 0;
    virtual RetCode GetExternalNdFilterLevelCalibration(int handle, int level, int filter,
                                                        std::vector<double>& values) = 0;
};

class VQX_EXPORT IExternalNdFilterCalibrationId
{
public:
    virtual RetCode SetExternalNdFilterChannelId(int handle, int filter, std::string id) = 0;
    virtual RetCode GetExternalNdFilterChannelId(int handle, int filter, std::string& id) = 0;
};

class VQX_EXPORT IExternalNdFilterCalibrationDate
{
public:
    virtual RetCode SetExternalNdFilterChannelDate(int handle, int filter, Date date) = 0;
    virtual RetCode GetExternalNdFilterChannelDate(int handle, int filter, Date& date) = 0;
};

class VQX_EXPORT IDeleteExternalNdFilterCalibrationData
{
public:
    virtual RetCode DeleteExternalNdFilterCalibrationData(int handle, int filter) = 0;
};

class VQX_EXPORT IOptionalAccessory
{
public:
    virtual RetCode SetOptionalAccessory(int handle, int accessory) = 0;
    virtual RetCode GetOptionalAccessory(int handle, int& accessory) = 0;
};

// Here the channel comes before the level, in contrast to the ND filter form, where the level
// comes first. Wavelength and level calibrations are again told apart by the operation's name
// alone.
class VQX_EXPORT IOptionalAccessoryCalibration
{
public:
    virtual RetCode SetOptionalAccessoryWavelengthCalibration(int handle, int channel, int level,
                                                              const std::vector<double>& values) = 0;
    virtual RetCode GetOptionalAccessoryWavelengthCalibration(int handle, int channel, int level,
                                                              std::vector<double>& values) = 0;
    virtual RetCode SetOptionalAccessoryLevelCalibration(int handle, int channel, int level,
                                                         const std::vector<double>& values) = 0;
    virtual RetCode GetOptionalAccessoryLevelCalibration(int handle, int channel, int level,
                                                         std::vector<double>& values) = 0;
};

class VQX_EXPORT IOptionalAccessoryCalibrationId
{
public:
    virtual RetCode SetOptionalAccessoryChannelId(int handle, int channel, std::string id) = 0;
    virtual RetCode GetOptionalAccessoryChannelId(int handle, int channel, std::string& id) = 0;
};

class VQX_EXPORT IOptionalAccessoryCalibrationDate
{
public:
    virtual RetCode SetOptionalAccessoryChannelDate(int handle, int channel, Date date) = 0;
    virtual RetCode GetOptionalAccessoryChannelDate(int handle, int channel, Date& date) = 0;
};

class VQX_EXPORT IDeleteOptionalAccessoryCalibrationData
{
public:
    virtual RetCode DeleteOptionalAccessoryCalibrationData(int handle, int channel) = 0;
};

// Selecting a target channel and naming one are separate: the operations on the identifier carry
// their own channel number.
class VQX_EXPORT ITargetChannel
{
public:
    virtual RetCode SetTargetChannel(int handle, int channel) = 0;
    virtual RetCode GetTargetChannel(int handle, int& channel) = 0;
    virtual RetCode SetTargetChannelId(int handle, int channel, std::string id) = 0;
    // The missing "t" is part of the interface.
    virtual RetCode GetTargeChannelId(int handle, int channel, std::string& id) = 0;
};

class VQX_EXPORT ITargetSpectralData
{
public:
    virtual RetCode SetTargetSpectralData(int handle, int channel, SpectralData data) = 0;
    virtual RetCode GetTargetSpectralData(int handle, int channel, SpectralData& data) = 0;
};

// Colour space and observer are given when writing as well as when reading. Channel, colour space
// and observer are three int arguments in a row, so their order is not checked by the compiler.
class VQX_EXPORT ITargetColorData
{
public:
    virtual RetCode SetTargetColorData(int handle, int channel, int colorSpace, int observer,
                                       ColorData data) = 0;
    virtual RetCode GetTargetColorData(int handle, int channel, int colorSpace, int observer,
                                       ColorData& data) = 0;
};

// Deleting everything is a separate operation without a channel, so no special channel number is
// needed for it.
class VQX_EXPORT IDeleteTargetData
{
public:
    virtual RetCode DeleteAllTargetData(int handle) = 0;
    virtual RetCode DeleteTargetData(int handle, int channel) = 0;
};

// StoreMeasurementData takes an index but no result, so the values to store are not supplied by
// the caller. Reading back fills the same record type as GetResult.
class VQX_EXPORT IStoredData
{
public:
    virtual RetCode StoreMeasurementData(int handle, int index) = 0;
    virtual RetCode GetStoredMeasurementData(int handle, int index, MeasurementResult& result) = 0;
    virtual RetCode DeleteStoredMeasurementData(int handle, int index) = 0;
    virtual RetCode DeleteAllStoredMeasurementData(int handle) = 0;
};

// The log is appended to, so a caller that reuses its vector has to clear it first. The entries
// are objects made by the plug-in, whose code may lie in its library; let go of them before that
// library is unloaded.
class VQX_EXPORT IComCommand
{
public:
    // Appends, oldest first, a copy of each exchange of the device's last operation.
    virtual RetCode GetComCommandLog(int handle, std::vector<std::shared_ptr<AbstractComCommand>>& log) = 0;
};

// The command is free text rather than one of the typed operations, and the reply comes back as
// text for the caller to interpret.
class VQX_EXPORT IExecuteComCommand
{
public:
    virtual RetCode ExecuteComCommand(int handle, std::string command, std::string& response) = 0;
};

// Single-value forms of the level calibrations; wavelengthIndex i stands for 380 + i nm.
class VQX_EXPORT ICloseupLensCalibrationWavelength
{
public:
    // Index 0 is 380 nm and index 400 is 780 nm. The name is the same as in
    // ICloseupLensCalibration, so in a class with both bases an unqualified call can be ambiguous;
    // calling through the interface pointer avoids this. The model-A object does not derive from
    // this interface, so the cast gives null there.
    virtual RetCode GetCloseupLensLevelCalibration(int handle, int level, int wavelengthIndex,
                                                   double& value) = 0;
};

// Adds the wavelength index after level and filter, which keep the order of the vector form. Model
// A does not offer this one either.
class VQX_EXPORT IExternalNdFilterCalibrationWavelength
{
public:
    virtual RetCode GetExternalNdFilterLevelCalibration(int handle, int level, int filter, int wavelengthIndex,
                                                        double& value) = 0;
};

// A bound on every wait for an instrument's reply, for an exit that must not hang on an
// instrument that stopped answering: from the call on, no read of any connection of the plug-in
// waits longer than `milliseconds` (a read waiting at the call only what is left of that); 0
// gives every command its own time-out again.
class VQX_EXPORT IReplyTimeLimit
{
public:
    // Has no handle, because the bound covers all connections of the plug-in. With a limit of 500,
    // a command whose own time-out is 3000 ms waits at most 500 ms for a read; after a call with 0
    // it may wait 3000 ms again.
    virtual RetCode LimitReplyTime(int milliseconds) = 0;
};

} // namespace VQX
