/*
 * Keeps the plug-in's operations as macro tables, from which declarations, forwarding and dispatch
 * can be generated without writing an operation twice. A user defines a macro of three arguments
 * and passes it as X; a row then becomes one use of it. VQX_INTERFACE_OPERATIONS picks a single
 * table by name, while VQX_DEVICE_OPERATIONS strings many together. Rows carry neither a return
 * type nor a separator, so the macro passed in must supply both.
 */
#pragma once

// The operations of the plug-in interfaces, one list per interface in slot order:
//     X(Name, (parameters), (arguments))
// The parameters are those of the interface operation; the arguments name them in order. A
// plug-in object forwards the arguments of every operation to its core. The core answers the
// identity, search and connection operations itself; for every other one it looks the handle
// (the first parameter) up and calls the device's operation of the same name with the arguments
// after the handle.
//
// VQX_INTERFACE_OPERATIONS(Interface, X) expands the list of one interface. VQX_DEVICE_OPERATIONS
// lists every device operation that both models' devices have, in the order of model A's bases.

#include "plugins/vqx/VQX.h"

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// The arguments after the handle, as a call's parenthesised list.
#define VQX_ARGUMENTS_AFTER_HANDLE(handle, ...) (__VA_ARGS__)

// Pastes the name onto the prefix: IMeasurement selects VQX_OPS_IMeasurement. An operand of ## is
// not expanded first, so the interface name must be written out literally and not passed as
// another macro. A name without a table leaves an unknown identifier, which stops the build.
#define VQX_INTERFACE_OPERATIONS(Interface, X) VQX_OPS_##Interface(X)

// The backslashes join a table into one logical line, so a // comment inside would swallow the
// rows after it, and a blank after a backslash can break the join. These operations take no
// handle, because they describe the plug-in and not a device.
#define VQX_OPS_IPluginInfo(X) \
    X(GetPluginTypeName, (std::string& a), (a)) \
    X(GetSupportedInterfaceVersion, (VQX::VersionNumber& a), (a)) \
    X(GetPluginVersion, (VQX::VersionNumber& a), (a))

// Parameters and arguments stand in parentheses of their own so that commas inside them do not
// split the row; X receives three arguments whatever the operation takes.
#define VQX_OPS_IDiscovery(X) \
    X(SearchAllDevices, (std::vector<VQX::DeviceInfo>& a), (a))

// Connect takes its description by value and its argument list moves from it. An expansion must
// therefore use that list once per call and not read `a` afterwards. Disconnect starts with a
// handle like a device operation, but the core answers it, so this table is not part of
// VQX_DEVICE_OPERATIONS.
#define VQX_OPS_IConnection(X) \
    X(Connect, (VQX::DeviceInfo a, int b, int& c), (std::move(a), b, c)) \
    X(Disconnect, (int handle), (handle))

// Writing VQX_ARGUMENTS_AFTER_HANDLE directly before a row's argument list calls it with that
// list: (handle, a) becomes (a), ready to follow the device's operation name. This works because
// the handle comes first in the row.
#define VQX_OPS_ISetRemoteMode(X) \
    X(SetRemoteMode, (int handle, int a), (handle, a))

// Reading has a table apart from setting, so a class can expand one without the other.
#define VQX_OPS_IGetRemoteMode(X) \
    X(GetRemoteMode, (int handle, int& a), (handle, a))

// Non-const references are outputs. They must reach the device as the caller's own variables; a
// layer that copied them would lose the results.
#define VQX_OPS_IInstrumentInfo(X) \
    X(GetIdentificationDetails, (int handle, std::string& a, int& b, std::string& c), (handle, a, b, c)) \
    X(GetDataProfile, (int handle, std::string& a), (handle, a))

// Setter and getter differ in the reference alone: the setter takes `a` by value, the getter
// writes to it.
#define VQX_OPS_IFinderShutter(X) \
    X(SetFinderShutterStatus, (int handle, int a), (handle, a)) \
    X(GetFinderShutterStatus, (int handle, int& a), (handle, a))

#define VQX_OPS_IDisplayOnRemoteMode(X) \
    X(SetMeasuredValueDisplayOnRemoteMode, (int handle, int a), (handle, a)) \
    X(GetMeasuredValueDisplayOnRemoteMode, (int handle, int& a), (handle, a))

// The output is a bool here, where most state getters use int. A bool& does not bind to an int, so
// the types must agree in all layers.
#define VQX_OPS_IHardwareMeasureButtonPressedState(X) \
    X(GetHardwareMeasureButtonPressedState, (int handle, bool& a), (handle, a))

// A row with the handle alone leaves empty parentheses once the handle is dropped: (handle)
// becomes (). GetResult and GetResultFromInstrument have the same parameters, so the compiler
// would not notice the two names being exchanged.
#define VQX_OPS_IMeasurement(X) \
    X(Measure, (int handle), (handle)) \
    X(MeasureAsync, (int handle, int& a), (handle, a)) \
    X(GetResult, (int handle, VQX::MeasurementResult& a), (handle, a)) \
    X(GetResultFromInstrument, (int handle, VQX::MeasurementResult& a), (handle, a)) \
    X(CancelMeasureAsync, (int handle), (handle))

// The commas in the callback's type are shielded by parentheses; angle brackets would not protect
// them from the preprocessor. The argument list names `a` without moving it, so a layer that takes
// the callback by value receives a copy. The const on `b` applies to the pointer, not to what it
// points to.
#define VQX_OPS_IMeasurementCompletionCallback(X) \
    X(RegisterMeasurementCompletionCallback, \
      (int handle, std::function<void(VQX::MeasurementResult, VQX::RetCode, void*)> a, void* const b), (handle, a, b))

// The two selectors come first and the output last, an order that the other tables with selectors
// follow as well.
#define VQX_OPS_IColorData(X) \
    X(GetColorData, (int handle, int a, int b, VQX::ColorData& c), (handle, a, b, c))

#define VQX_OPS_IHardwareMeasure(X) \
    X(EnableHardwareMeasureButton, (int handle, bool a), (handle, a))

// The callback here gets a return code and the user pointer but no result, unlike the one for
// ordinary measurements; the result is fetched with GetDarkResult. Its registration belongs to
// this table and stands before the cancel row, so the slot order differs from IMeasurement.
#define VQX_OPS_IDarkMeasure(X) \
    X(DarkMeasure, (int handle), (handle)) \
    X(DarkMeasureAsync, (int handle, int& a), (handle, a)) \
    X(GetDarkResult, (int handle, VQX::DarkMeasInfo& a), (handle, a)) \
    X(RegisterDarkMeasurementCompletionCallback, (int handle, std::function<void(VQX::RetCode, void*)> a, void* const b), \
      (handle, a, b)) \
    X(CancelDarkMeasureAsync, (int handle), (handle))

// `a` and `b` go in, `c` and `d` come back. All four are int, so a swapped pair in the argument
// list would still compile.
#define VQX_OPS_IPreliminaryMeasure(X) \
    X(PreliminaryMeasure, (int handle, int a, int b, int& c, int& d), (handle, a, b, c, d))

// Setter and getter list their values in the same order, so what was read can be written back
// position by position.
#define VQX_OPS_IMeasurementSpeed(X) \
    X(SetMeasurementSpeed, (int handle, int a, int b, int c), (handle, a, b, c)) \
    X(GetMeasurementSpeed, (int handle, int& a, int& b, int& c), (handle, a, b, c))

// Mixed types: exchanging `a` and `b` in the setter's arguments would compile through implicit
// conversion, while the getter's references would refuse it.
#define VQX_OPS_ISyncMode(X) \
    X(SetSyncMode, (int handle, int a, double b), (handle, a, b)) \
    X(GetSyncMode, (int handle, int& a, double& b), (handle, a, b))

// For the angle the reading table precedes the setting one, the reverse of the remote mode pair.
// VQX_DEVICE_OPERATIONS keeps this order too.
#define VQX_OPS_IGetMeasurementAngle(X) \
    X(GetMeasurementAngle, (int handle, int& a), (handle, a))

#define VQX_OPS_ISetMeasurementAngle(X) \
    X(SetMeasurementAngle, (int handle, int a), (handle, a))

#define VQX_OPS_IBrightnessUnit(X) \
    X(SetBrightnessUnit, (int handle, int a), (handle, a)) \
    X(GetBrightnessUnit, (int handle, int& a), (handle, a))

#define VQX_OPS_IDarklessMode(X) \
    X(SetDarklessMode, (int handle, int a), (handle, a)) \
    X(GetDarklessMode, (int handle, int& a), (handle, a))

#define VQX_OPS_IExtInputVoltage(X) \
    X(SetExtInputVoltage, (int handle, double a), (handle, a)) \
    X(GetExtInputVoltage, (int handle, double& a), (handle, a))

// Read only: there is no row to set this frequency.
#define VQX_OPS_IExtSyncFrequency(X) \
    X(GetExternalSyncFrequency, (int handle, double& a), (handle, a))

#define VQX_OPS_IScanSyncFrequency(X) \
    X(ScanSyncFrequency, (int handle, VQX::SyncFrequency& a), (handle, a))

// Fills the same record type as ScanSyncFrequency but needs an input value first, so the two rows
// cannot share an expansion that assumes one argument after the handle.
#define VQX_OPS_IVerticalSyncSignal(X) \
    X(DetectVerticalSyncSignal, (int handle, double a, VQX::SyncFrequency& b), (handle, a, b))

#define VQX_OPS_IFrameMode(X) \
    X(SetFrameMode, (int handle, int a), (handle, a)) \
    X(GetFrameMode, (int handle, int& a), (handle, a))

#define VQX_OPS_IColorSpaceMode(X) \
    X(SetColorSpaceMode, (int handle, int a), (handle, a)) \
    X(GetColorSpaceMode, (int handle, int& a), (handle, a))

#define VQX_OPS_IRs232BaudRate(X) \
    X(SetRs232BaudRate, (int handle, int a), (handle, a)) \
    X(GetRs232BaudRate, (int handle, int& a), (handle, a))

#define VQX_OPS_IObserverMode(X) \
    X(SetObserverMode, (int handle, int a), (handle, a)) \
    X(GetObserverMode, (int handle, int& a), (handle, a))

#define VQX_OPS_IDisplayMode(X) \
    X(SetDisplayMode, (int handle, int a), (handle, a)) \
    X(GetDisplayMode, (int handle, int& a), (handle, a))

// Not a setter and getter pair: the first row fills a date and time, the second takes a selector
// and returns nothing but its code.
#define VQX_OPS_IFactorySetting(X) \
    X(GetFactoryCalibrationDateTime, (int handle, VQX::DateTime& a), (handle, a)) \
    X(ResetDataToFactoryDefaults, (int handle, int a), (handle, a))

#define VQX_OPS_IBackLight(X) \
    X(SetBacklightMode, (int handle, int a, int b), (handle, a, b)) \
    X(GetBacklightMode, (int handle, int& a, int& b), (handle, a, b))

#define VQX_OPS_IBackLightBrightness(X) \
    X(SetBacklightBrightnessMode, (int handle, int a), (handle, a)) \
    X(GetBacklightBrightnessMode, (int handle, int& a), (handle, a))

// The deadline has two outputs, a date and a flag, and no setter.
#define VQX_OPS_IPeriodicCalibration(X) \
    X(SetPeriodicCalibSetting, (int handle, int a), (handle, a)) \
    X(GetPeriodicCalibSetting, (int handle, int& a), (handle, a)) \
    X(GetPeriodicCalibDeadline, (int handle, VQX::Date& a, bool& b), (handle, a, b))

// The two rows are not mirror images: the setter's flag `c` has no counterpart in the getter, so a
// format read back does not contain everything a later set call needs.
#define VQX_OPS_IDateFormat(X) \
    X(SetDeviceDateFormat, (int handle, int a, VQX::DateTime b, bool c), (handle, a, b, c)) \
    X(GetDeviceDateFormat, (int handle, int& a, VQX::DateTime& b), (handle, a, b))

#define VQX_OPS_IDisplayFormat(X) \
    X(SetDisplayFormat, (int handle, int a), (handle, a)) \
    X(GetDisplayFormat, (int handle, int& a), (handle, a))

#define VQX_OPS_IIsoColor(X) \
    X(SetIsoColorFunction, (int handle, int a), (handle, a)) \
    X(GetIsoColorFunction, (int handle, int& a), (handle, a))

#define VQX_OPS_INegativeValue(X) \
    X(SetNegativeValueMode, (int handle, int a), (handle, a)) \
    X(GetNegativeValueMode, (int handle, int& a), (handle, a))

#define VQX_OPS_IWhitePoint(X) \
    X(SetWhitePoint, (int handle, double a, double b), (handle, a, b)) \
    X(GetWhitePoint, (int handle, double& a, double& b), (handle, a, b))

#define VQX_OPS_IPowerOnDateTime(X) \
    X(GetPowerOnDateTime, (int handle, VQX::DateTime& a), (handle, a))

// Both getters have one int output and identical signatures; the name alone separates the setting
// from the failure status.
#define VQX_OPS_IPowerSupplyRsTerminal(X) \
    X(SetPowerSupplyFromRsTerminal, (int handle, int a), (handle, a)) \
    X(GetPowerSupplyFromRsTerminal, (int handle, int& a), (handle, a)) \
    X(GetRsTerminalPowerFailureStatus, (int handle, int& a), (handle, a))

#define VQX_OPS_IRsBluetoothConversionAdapter(X) \
    X(InitializeRsBluetoothConversionAdapter, (int handle, int a), (handle, a))

// From the third row on, `a` is an input that selects, in the getter as well; there the output is
// `b`. In GetUserCalibChannel `a` is itself the output.
#define VQX_OPS_IUserCalibrationChannel(X) \
    X(SetUserCalibChannel, (int handle, int a), (handle, a)) \
    X(GetUserCalibChannel, (int handle, int& a), (handle, a)) \
    X(SetUserCalibChannelId, (int handle, int a, std::string b), (handle, a, b)) \
    X(GetUserCalibChannelId, (int handle, int a, std::string& b), (handle, a, b)) \
    X(DeleteUserCalibData, (int handle, int a), (handle, a))

// Setters take the vector by const reference, so forwarding makes no copy, and getters fill the
// caller's vector. The wavelength and level rows have equal signatures and differ by name alone.
#define VQX_OPS_IUserCalibration(X) \
    X(SetUserWavelengthCalibration, (int handle, int a, const std::vector<double>& b), (handle, a, b)) \
    X(GetUserWavelengthCalibration, (int handle, int a, std::vector<double>& b), (handle, a, b)) \
    X(SetUserLevelCalibration, (int handle, int a, const std::vector<double>& b), (handle, a, b)) \
    X(GetUserLevelCalibration, (int handle, int a, std::vector<double>& b), (handle, a, b))

// Two vectors per row, both const when setting and both outputs when getting. Their order must be
// the same in the parameters and the arguments, since a swap would still compile.
#define VQX_OPS_IUserCalibrationSpectralData(X) \
    X(SetUserCalibrationSpectralData, (int handle, int a, const std::vector<double>& b, const std::vector<double>& c), \
      (handle, a, b, c)) \
    X(GetUserCalibrationSpectralData, (int handle, int a, std::vector<double>& b, std::vector<double>& c), \
      (handle, a, b, c))

#define VQX_OPS_ICloseupLens(X) \
    X(SetCloseUpLens, (int handle, int a), (handle, a)) \
    X(GetCloseUpLens, (int handle, int& a), (handle, a))

// GetCloseupLensLevelCalibration also occurs in ICloseupLensCalibrationWavelength with other
// parameters. The two are overloads, so an expansion must not build a unique identifier from the
// operation name alone.
#define VQX_OPS_ICloseupLensCalibration(X) \
    X(SetCloseupLensLevelCalibration, (int handle, int a, const std::vector<double>& b), (handle, a, b)) \
    X(GetCloseupLensLevelCalibration, (int handle, int a, std::vector<double>& b), (handle, a, b))

// These rows have no selector after the handle, unlike the corresponding rows for the filter and
// the accessory.
#define VQX_OPS_ICloseupLensCalibrationId(X) \
    X(SetCloseupLensChannelId, (int handle, std::string a), (handle, a)) \
    X(GetCloseupLensChannelId, (int handle, std::string& a), (handle, a))

#define VQX_OPS_ICloseupLensCalibrationDate(X) \
    X(SetCloseupLensChannelDate, (int handle, VQX::Date a), (handle, a)) \
    X(GetCloseupLensChannelDate, (int handle, VQX::Date& a), (handle, a))

// Deletes without a selector, so the handle is the whole input.
#define VQX_OPS_IDeleteCloseupLensCalibrationData(X) \
    X(DeleteCloseupLensCalibrationData, (int handle), (handle))

#define VQX_OPS_IExternalNdFilter(X) \
    X(SetExternalNdFilter, (int handle, int a), (handle, a)) \
    X(GetExternalNdFilter, (int handle, int& a), (handle, a))

// Two selectors precede the vector, one more than for the close-up lens.
#define VQX_OPS_IExternalNdFilterCalibration(X) \
    X(SetExternalNdFilterLevelCalibration, (int handle, int a, int b, const std::vector<double>& c), (handle, a, b, c)) \
    X(GetExternalNdFilterLevelCalibration, (int handle, int a, int b, std::vector<double>& c), (handle, a, b, c))

#define VQX_OPS_IExternalNdFilterCalibrationId(X) \
    X(SetExternalNdFilterChannelId, (int handle, int a, std::string b), (handle, a, b)) \
    X(GetExternalNdFilterChannelId, (int handle, int a, std::string& b), (handle, a, b))

// The date is passed by value as VQX::Date, not as the VQX::DateTime of the date format and
// factory rows.
#define VQX_OPS_IExternalNdFilterCalibrationDate(X) \
    X(SetExternalNdFilterChannelDate, (int handle, int a, VQX::Date b), (handle, a, b)) \
    X(GetExternalNdFilterChannelDate, (int handle, int a, VQX::Date& b), (handle, a, b))

#define VQX_OPS_IDeleteExternalNdFilterCalibrationData(X) \
    X(DeleteExternalNdFilterCalibrationData, (int handle, int a), (handle, a))

#define VQX_OPS_IOptionalAccessory(X) \
    X(SetOptionalAccessory, (int handle, int a), (handle, a)) \
    X(GetOptionalAccessory, (int handle, int& a), (handle, a))

// All four rows take two selectors and a vector. Wavelength and level rows are interchangeable to
// the compiler, so a row copied from another needs its name checked with care.
#define VQX_OPS_IOptionalAccessoryCalibration(X) \
    X(SetOptionalAccessoryWavelengthCalibration, (int handle, int a, int b, const std::vector<double>& c), \
      (handle, a, b, c)) \
    X(GetOptionalAccessoryWavelengthCalibration, (int handle, int a, int b, std::vector<double>& c), (handle, a, b, c)) \
    X(SetOptionalAccessoryLevelCalibration, (int handle, int a, int b, const std::vector<double>& c), (handle, a, b, c)) \
    X(GetOptionalAccessoryLevelCalibration, (int handle, int a, int b, std::vector<double>& c), (handle, a, b, c))

#define VQX_OPS_IOptionalAccessoryCalibrationId(X) \
    X(SetOptionalAccessoryChannelId, (int handle, int a, std::string b), (handle, a, b)) \
    X(GetOptionalAccessoryChannelId, (int handle, int a, std::string& b), (handle, a, b))

#define VQX_OPS_IOptionalAccessoryCalibrationDate(X) \
    X(SetOptionalAccessoryChannelDate, (int handle, int a, VQX::Date b), (handle, a, b)) \
    X(GetOptionalAccessoryChannelDate, (int handle, int a, VQX::Date& b), (handle, a, b))

#define VQX_OPS_IDeleteOptionalAccessoryCalibrationData(X) \
    X(DeleteOptionalAccessoryCalibrationData, (int handle, int a), (handle, a))

// An operation name must match the interface and the devices letter for letter, GetTargeChannelId
// included, because the expansion uses it as the member's name. Changing it here alone would break
// the build.
#define VQX_OPS_ITargetChannel(X) \
    X(SetTargetChannel, (int handle, int a), (handle, a)) \
    X(GetTargetChannel, (int handle, int& a), (handle, a)) \
    X(SetTargetChannelId, (int handle, int a, std::string b), (handle, a, b)) \
    X(GetTargeChannelId, (int handle, int a, std::string& b), (handle, a, b))

// The record is passed by value and named without a move, so each forwarding layer that takes it
// by value copies it.
#define VQX_OPS_ITargetSpectralData(X) \
    X(SetTargetSpectralData, (int handle, int a, VQX::SpectralData b), (handle, a, b)) \
    X(GetTargetSpectralData, (int handle, int a, VQX::SpectralData& b), (handle, a, b))

// Three selectors come before the record. Dropping the handle turns (handle, a, b, c, d) into (a,
// b, c, d).
#define VQX_OPS_ITargetColorData(X) \
    X(SetTargetColorData, (int handle, int a, int b, int c, VQX::ColorData d), (handle, a, b, c, d)) \
    X(GetTargetColorData, (int handle, int a, int b, int c, VQX::ColorData& d), (handle, a, b, c, d))

// The names differ by "All" and the parameters by the selector, so a call that omits the selector
// from DeleteTargetData fails to compile and cannot delete everything by mistake.
#define VQX_OPS_IDeleteTargetData(X) \
    X(DeleteAllTargetData, (int handle), (handle)) \
    X(DeleteTargetData, (int handle, int a), (handle, a))

// Stored results come back in the same record type as GetResult fills, here with a selector before
// it.
#define VQX_OPS_IStoredData(X) \
    X(StoreMeasurementData, (int handle, int a), (handle, a)) \
    X(GetStoredMeasurementData, (int handle, int a, VQX::MeasurementResult& b), (handle, a, b)) \
    X(DeleteStoredMeasurementData, (int handle, int a), (handle, a)) \
    X(DeleteAllStoredMeasurementData, (int handle), (handle))

// The log entries are shared pointers, so an entry stays alive for as long as the caller keeps it,
// even if the log lets go of it.
#define VQX_OPS_IComCommand(X) \
    X(GetComCommandLog, (int handle, std::vector<std::shared_ptr<VQX::AbstractComCommand>>& a), (handle, a))

// The command text goes in by value and the reply comes back through `b`.
#define VQX_OPS_IExecuteComCommand(X) \
    X(ExecuteComCommand, (int handle, std::string a, std::string& b), (handle, a, b))

// Returns a single value through `c`, selected by two ints, where the overload in
// ICloseupLensCalibration fills a whole vector.
#define VQX_OPS_ICloseupLensCalibrationWavelength(X) \
    X(GetCloseupLensLevelCalibration, (int handle, int a, int b, double& c), (handle, a, b, c))

// The filter's counterpart, with three ints before the output; it likewise overloads a getter that
// fills a vector.
#define VQX_OPS_IExternalNdFilterCalibrationWavelength(X) \
    X(GetExternalNdFilterLevelCalibration, (int handle, int a, int b, int c, double& d), (handle, a, b, c, d))

// Answered by the core for every connection of the plug-in, not by a device.
#define VQX_OPS_IReplyTimeLimit(X) \
    X(LimitReplyTime, (int a), (a))

// Its rows all begin with `int handle`, which generated dispatch code relies on to look up the
// device and strip the handle. That is why the identity, search and reply-time tables must stay
// out: stripping LimitReplyTime's first argument would drop the limit itself. The two wavelength
// overload tables are not listed either, so code that needs them has to expand them separately. A
// table listed twice would generate its operations twice.
#define VQX_DEVICE_OPERATIONS(X) \
    VQX_OPS_ISetRemoteMode(X) \
    VQX_OPS_IGetRemoteMode(X) \
    VQX_OPS_IInstrumentInfo(X) \
    VQX_OPS_IFinderShutter(X) \
    VQX_OPS_IDisplayOnRemoteMode(X) \
    VQX_OPS_IHardwareMeasureButtonPressedState(X) \
    VQX_OPS_IMeasurement(X) \
    VQX_OPS_IMeasurementCompletionCallback(X) \
    VQX_OPS_IColorData(X) \
    VQX_OPS_IHardwareMeasure(X) \
    VQX_OPS_IDarkMeasure(X) \
    VQX_OPS_IPreliminaryMeasure(X) \
    VQX_OPS_IMeasurementSpeed(X) \
    VQX_OPS_ISyncMode(X) \
    VQX_OPS_IGetMeasurementAngle(X) \
    VQX_OPS_ISetMeasurementAngle(X) \
    VQX_OPS_IBrightnessUnit(X) \
    VQX_OPS_IDarklessMode(X) \
    VQX_OPS_IExtInputVoltage(X) \
    VQX_OPS_IExtSyncFrequency(X) \
    VQX_OPS_IScanSyncFrequency(X) \
    VQX_OPS_IVerticalSyncSignal(X) \
    VQX_OPS_IFrameMode(X) \
    VQX_OPS_IColorSpaceMode(X) \
    VQX_OPS_IRs232BaudRate(X) \
    VQX_OPS_IObserverMode(X) \
    VQX_OPS_IDisplayMode(X) \
    VQX_OPS_IFactorySetting(X) \
    VQX_OPS_IBackLight(X) \
    VQX_OPS_IBackLightBrightness(X) \
    VQX_OPS_IPeriodicCalibration(X) \
    VQX_OPS_IDateFormat(X) \
    VQX_OPS_IDisplayFormat(X) \
    VQX_OPS_IIsoColor(X) \
    VQX_OPS_INegativeValue(X) \
    VQX_OPS_IWhitePoint(X) \
    VQX_OPS_IPowerOnDateTime(X) \
    VQX_OPS_IPowerSupplyRsTerminal(X) \
    VQX_OPS_IRsBluetoothConversionAdapter(X) \
    VQX_OPS_IUserCalibrationChannel(X) \
    VQX_OPS_IUserCalibration(X) \
    VQX_OPS_IUserCalibrationSpectralData(X) \
    VQX_OPS_ICloseupLens(X) \
    VQX_OPS_ICloseupLensCalibration(X) \
    VQX_OPS_ICloseupLensCalibrationId(X) \
    VQX_OPS_ICloseupLensCalibrationDate(X) \
    VQX_OPS_IDeleteCloseupLensCalibrationData(X) \
    VQX_OPS_IExternalNdFilter(X) \
    VQX_OPS_IExternalNdFilterCalibration(X) \
    VQX_OPS_IExternalNdFilterCalibrationId(X) \
    VQX_OPS_IExternalNdFilterCalibrationDate(X) \
    VQX_OPS_IDeleteExternalNdFilterCalibrationData(X) \
    VQX_OPS_IOptionalAccessory(X) \
    VQX_OPS_IOptionalAccessoryCalibration(X) \
    VQX_OPS_IOptionalAccessoryCalibrationId(X) \
    VQX_OPS_IOptionalAccessoryCalibrationDate(X) \
    VQX_OPS_IDeleteOptionalAccessoryCalibrationData(X) \
    VQX_OPS_ITargetChannel(X) \
    VQX_OPS_ITargetSpectralData(X) \
    VQX_OPS_ITargetColorData(X) \
    VQX_OPS_IDeleteTargetData(X) \
    VQX_OPS_IStoredData(X) \
    VQX_OPS_IComCommand(X) \
    VQX_OPS_IExecuteComCommand(X)
