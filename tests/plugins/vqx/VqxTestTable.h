/*
 * Holds the two lists as macros that apply a macro given by the caller to each row, so a single
 * list can yield base classes, overrides, type lists and case tables. The test module turns the
 * rows into an object that implements them, and the case header turns them into names, slots and
 * callers for the tests. Row order carries meaning: the rows of one interface must follow its
 * virtual-table order, because the layout test counts slots from it. Parameter types stand in
 * parentheses so that their commas do not split a macro argument.
 */
#pragma once

// Reference table of the plug-in interface, shared by the test module and the tests: every
// interface below the root in base order, and every operation in slot order with its parameter
// types. The tests check the headers against it.

#include "plugins/vqx/VQX.h"

#include <string>

// X(Interface)
#define VQX_TEST_INTERFACES(X) \
    X(IPluginInfo) \
    X(IDiscovery) \
    X(IConnection) \
    X(ISetRemoteMode) \
    X(IGetRemoteMode) \
    X(IInstrumentInfo) \
    X(IFinderShutter) \
    X(IDisplayOnRemoteMode) \
    X(IHardwareMeasureButtonPressedState) \
    X(IMeasurement) \
    X(IMeasurementCompletionCallback) \
    X(IColorData) \
    X(IHardwareMeasure) \
    X(IDarkMeasure) \
    X(IPreliminaryMeasure) \
    X(IMeasurementSpeed) \
    X(ISyncMode) \
    X(IGetMeasurementAngle) \
    X(ISetMeasurementAngle) \
    X(IBrightnessUnit) \
    X(IDarklessMode) \
    X(IExtInputVoltage) \
    X(IExtSyncFrequency) \
    X(IScanSyncFrequency) \
    X(IVerticalSyncSignal) \
    X(IFrameMode) \
    X(IColorSpaceMode) \
    X(IRs232BaudRate) \
    X(IObserverMode) \
    X(IDisplayMode) \
    X(IFactorySetting) \
    X(IBackLight) \
    X(IBackLightBrightness) \
    X(IPeriodicCalibration) \
    X(IDateFormat) \
    X(IDisplayFormat) \
    X(IIsoColor) \
    X(INegativeValue) \
    X(IWhitePoint) \
    X(IPowerOnDateTime) \
    X(IPowerSupplyRsTerminal) \
    X(IRsBluetoothConversionAdapter) \
    X(IUserCalibrationChannel) \
    X(IUserCalibration) \
    X(IUserCalibrationSpectralData) \
    X(ICloseupLens) \
    X(ICloseupLensCalibration) \
    X(ICloseupLensCalibrationId) \
    X(ICloseupLensCalibrationDate) \
    X(IDeleteCloseupLensCalibrationData) \
    X(IExternalNdFilter) \
    X(IExternalNdFilterCalibration) \
    X(IExternalNdFilterCalibrationId) \
    X(IExternalNdFilterCalibrationDate) \
    X(IDeleteExternalNdFilterCalibrationData) \
    X(IOptionalAccessory) \
    X(IOptionalAccessoryCalibration) \
    X(IOptionalAccessoryCalibrationId) \
    X(IOptionalAccessoryCalibrationDate) \
    X(IDeleteOptionalAccessoryCalibrationData) \
    X(ITargetChannel) \
    X(ITargetSpectralData) \
    X(ITargetColorData) \
    X(IDeleteTargetData) \
    X(IStoredData) \
    X(IComCommand) \
    X(IExecuteComCommand) \
    X(ICloseupLensCalibrationWavelength) \
    X(IExternalNdFilterCalibrationWavelength) \
    X(IReplyTimeLimit)

// X(Interface, Operation, (parameter types))
#define VQX_TEST_OPERATIONS(X) \
    X(IPluginInfo, GetPluginTypeName, (std::string&)) \
    X(IPluginInfo, GetSupportedInterfaceVersion, (VQX::VersionNumber&)) \
    X(IPluginInfo, GetPluginVersion, (VQX::VersionNumber&)) \
    X(IDiscovery, SearchAllDevices, (std::vector<VQX::DeviceInfo>&)) \
    X(IConnection, Connect, (VQX::DeviceInfo, int, int&)) \
    X(IConnection, Disconnect, (int)) \
    X(ISetRemoteMode, SetRemoteMode, (int, int)) \
    X(IGetRemoteMode, GetRemoteMode, (int, int&)) \
    X(IInstrumentInfo, GetIdentificationDetails, (int, std::string&, int&, std::string&)) \
    X(IInstrumentInfo, GetDataProfile, (int, std::string&)) \
    X(IFinderShutter, SetFinderShutterStatus, (int, int)) \
    X(IFinderShutter, GetFinderShutterStatus, (int, int&)) \
    X(IDisplayOnRemoteMode, SetMeasuredValueDisplayOnRemoteMode, (int, int)) \
    X(IDisplayOnRemoteMode, GetMeasuredValueDisplayOnRemoteMode, (int, int&)) \
    X(IHardwareMeasureButtonPressedState, GetHardwareMeasureButtonPressedState, (int, bool&)) \
    X(IMeasurement, Measure, (int)) \
    X(IMeasurement, MeasureAsync, (int, int&)) \
    X(IMeasurement, GetResult, (int, VQX::MeasurementResult&)) \
    X(IMeasurement, GetResultFromInstrument, (int, VQX::MeasurementResult&)) \
    X(IMeasurement, CancelMeasureAsync, (int)) \
    X(IMeasurementCompletionCallback, RegisterMeasurementCompletionCallback, (int, std::function<void(VQX::MeasurementResult, VQX::RetCode, void*)>, void* const)) \
    X(IColorData, GetColorData, (int, int, int, VQX::ColorData&)) \
    X(IHardwareMeasure, EnableHardwareMeasureButton, (int, bool)) \
    X(IDarkMeasure, DarkMeasure, (int)) \
    X(IDarkMeasure, DarkMeasureAsync, (int, int&)) \
    X(IDarkMeasure, GetDarkResult, (int, VQX::DarkMeasInfo&)) \
    X(IDarkMeasure, RegisterDarkMeasurementCompletionCallback, (int, std::function<void(VQX::RetCode, void*)>, void* const)) \
    X(IDarkMeasure, CancelDarkMeasureAsync, (int)) \
    X(IPreliminaryMeasure, PreliminaryMeasure, (int, int, int, int&, int&)) \
    X(IMeasurementSpeed, SetMeasurementSpeed, (int, int, int, int)) \
    X(IMeasurementSpeed, GetMeasurementSpeed, (int, int&, int&, int&)) \
    X(ISyncMode, SetSyncMode, (int, int, double)) \
    X(ISyncMode, GetSyncMode, (int, int&, double&)) \
    X(IGetMeasurementAngle, GetMeasurementAngle, (int, int&)) \
    X(ISetMeasurementAngle, SetMeasurementAngle, (int, int)) \
    X(IBrightnessUnit, SetBrightnessUnit, (int, int)) \
    X(IBrightnessUnit, GetBrightnessUnit, (int, int&)) \
    X(IDarklessMode, SetDarklessMode, (int, int)) \
    X(IDarklessMode, GetDarklessMode, (int, int&)) \
    X(IExtInputVoltage, SetExtInputVoltage, (int, double)) \
    X(IExtInputVoltage, GetExtInputVoltage, (int, double&)) \
    X(IExtSyncFrequency, GetExternalSyncFrequency, (int, double&)) \
    X(IScanSyncFrequency, ScanSyncFrequency, (int, VQX::SyncFrequency&)) \
    X(IVerticalSyncSignal, DetectVerticalSyncSignal, (int, double, VQX::SyncFrequency&)) \
    X(IFrameMode, SetFrameMode, (int, int)) \
    X(IFrameMode, GetFrameMode, (int, int&)) \
    X(IColorSpaceMode, SetColorSpaceMode, (int, int)) \
    X(IColorSpaceMode, GetColorSpaceMode, (int, int&)) \
    X(IRs232BaudRate, SetRs232BaudRate, (int, int)) \
    X(IRs232BaudRate, GetRs232BaudRate, (int, int&)) \
    X(IObserverMode, SetObserverMode, (int, int)) \
    X(IObserverMode, GetObserverMode, (int, int&)) \
    X(IDisplayMode, SetDisplayMode, (int, int)) \
    X(IDisplayMode, GetDisplayMode, (int, int&)) \
    X(IFactorySetting, GetFactoryCalibrationDateTime, (int, VQX::DateTime&)) \
    X(IFactorySetting, ResetDataToFactoryDefaults, (int, int)) \
    X(IBackLight, SetBacklightMode, (int, int, int)) \
    X(IBackLight, GetBacklightMode, (int, int&, int&)) \
    X(IBackLightBrightness, SetBacklightBrightnessMode, (int, int)) \
    X(IBackLightBrightness, GetBacklightBrightnessMode, (int, int&)) \
    X(IPeriodicCalibration, SetPeriodicCalibSetting, (int, int)) \
    X(IPeriodicCalibration, GetPeriodicCalibSetting, (int, int&)) \
    X(IPeriodicCalibration, GetPeriodicCalibDeadline, (int, VQX::Date&, bool&)) \
    X(IDateFormat, SetDeviceDateFormat, (int, int, VQX::DateTime, bool)) \
    X(IDateFormat, GetDeviceDateFormat, (int, int&, VQX::DateTime&)) \
    X(IDisplayFormat, SetDisplayFormat, (int, int)) \
    X(IDisplayFormat, GetDisplayFormat, (int, int&)) \
    X(IIsoColor, SetIsoColorFunction, (int, int)) \
    X(IIsoColor, GetIsoColorFunction, (int, int&)) \
    X(INegativeValue, SetNegativeValueMode, (int, int)) \
    X(INegativeValue, GetNegativeValueMode, (int, int&)) \
    X(IWhitePoint, SetWhitePoint, (int, double, double)) \
    X(IWhitePoint, GetWhitePoint, (int, double&, double&)) \
    X(IPowerOnDateTime, GetPowerOnDateTime, (int, VQX::DateTime&)) \
    X(IPowerSupplyRsTerminal, SetPowerSupplyFromRsTerminal, (int, int)) \
    X(IPowerSupplyRsTerminal, GetPowerSupplyFromRsTerminal, (int, int&)) \
    X(IPowerSupplyRsTerminal, GetRsTerminalPowerFailureStatus, (int, int&)) \
    X(IRsBluetoothConversionAdapter, InitializeRsBluetoothConversionAdapter, (int, int)) \
    X(IUserCalibrationChannel, SetUserCalibChannel, (int, int)) \
    X(IUserCalibrationChannel, GetUserCalibChannel, (int, int&)) \
    X(IUserCalibrationChannel, SetUserCalibChannelId, (int, int, std::string)) \
    X(IUserCalibrationChannel, GetUserCalibChannelId, (int, int, std::string&)) \
    X(IUserCalibrationChannel, DeleteUserCalibData, (int, int)) \
    X(IUserCalibration, SetUserWavelengthCalibration, (int, int, const std::vector<double>&)) \
    X(IUserCalibration, GetUserWavelengthCalibration, (int, int, std::vector<double>&)) \
    X(IUserCalibration, SetUserLevelCalibration, (int, int, const std::vector<double>&)) \
    X(IUserCalibration, GetUserLevelCalibration, (int, int, std::vector<double>&)) \
    X(IUserCalibrationSpectralData, SetUserCalibrationSpectralData, (int, int, const std::vector<double>&, const std::vector<double>&)) \
    X(IUserCalibrationSpectralData, GetUserCalibrationSpectralData, (int, int, std::vector<double>&, std::vector<double>&)) \
    X(ICloseupLens, SetCloseUpLens, (int, int)) \
    X(ICloseupLens, GetCloseUpLens, (int, int&)) \
    X(ICloseupLensCalibration, SetCloseupLensLevelCalibration, (int, int, const std::vector<double>&)) \
    X(ICloseupLensCalibration, GetCloseupLensLevelCalibration, (int, int, std::vector<double>&)) \
    X(ICloseupLensCalibrationId, SetCloseupLensChannelId, (int, std::string)) \
    X(ICloseupLensCalibrationId, GetCloseupLensChannelId, (int, std::string&)) \
    X(ICloseupLensCalibrationDate, SetCloseupLensChannelDate, (int, VQX::Date)) \
    X(ICloseupLensCalibrationDate, GetCloseupLensChannelDate, (int, VQX::Date&)) \
    X(IDeleteCloseupLensCalibrationData, DeleteCloseupLensCalibrationData, (int)) \
    X(IExternalNdFilter, SetExternalNdFilter, (int, int)) \
    X(IExternalNdFilter, GetExternalNdFilter, (int, int&)) \
    X(IExternalNdFilterCalibration, SetExternalNdFilterLevelCalibration, (int, int, int, const std::vector<double>&)) \
    X(IExternalNdFilterCalibration, GetExternalNdFilterLevelCalibration, (int, int, int, std::vector<double>&)) \
    X(IExternalNdFilterCalibrationId, SetExternalNdFilterChannelId, (int, int, std::string)) \
    X(IExternalNdFilterCalibrationId, GetExternalNdFilterChannelId, (int, int, std::string&)) \
    X(IExternalNdFilterCalibrationDate, SetExternalNdFilterChannelDate, (int, int, VQX::Date)) \
    X(IExternalNdFilterCalibrationDate, GetExternalNdFilterChannelDate, (int, int, VQX::Date&)) \
    X(IDeleteExternalNdFilterCalibrationData, DeleteExternalNdFilterCalibrationData, (int, int)) \
    X(IOptionalAccessory, SetOptionalAccessory, (int, int)) \
    X(IOptionalAccessory, GetOptionalAccessory, (int, int&)) \
    X(IOptionalAccessoryCalibration, SetOptionalAccessoryWavelengthCalibration, (int, int, int, const std::vector<double>&)) \
    X(IOptionalAccessoryCalibration, GetOptionalAccessoryWavelengthCalibration, (int, int, int, std::vector<double>&)) \
    X(IOptionalAccessoryCalibration, SetOptionalAccessoryLevelCalibration, (int, int, int, const std::vector<double>&)) \
    X(IOptionalAccessoryCalibration, GetOptionalAccessoryLevelCalibration, (int, int, int, std::vector<double>&)) \
    X(IOptionalAccessoryCalibrationId, SetOptionalAccessoryChannelId, (int, int, std::string)) \
    X(IOptionalAccessoryCalibrationId, GetOptionalAccessoryChannelId, (int, int, std::string&)) \
    X(IOptionalAccessoryCalibrationDate, SetOptionalAccessoryChannelDate, (int, int, VQX::Date)) \
    X(IOptionalAccessoryCalibrationDate, GetOptionalAccessoryChannelDate, (int, int, VQX::Date&)) \
    X(IDeleteOptionalAccessoryCalibrationData, DeleteOptionalAccessoryCalibrationData, (int, int)) \
    X(ITargetChannel, SetTargetChannel, (int, int)) \
    X(ITargetChannel, GetTargetChannel, (int, int&)) \
    X(ITargetChannel, SetTargetChannelId, (int, int, std::string)) \
    X(ITargetChannel, GetTargeChannelId, (int, int, std::string&)) \
    X(ITargetSpectralData, SetTargetSpectralData, (int, int, VQX::SpectralData)) \
    X(ITargetSpectralData, GetTargetSpectralData, (int, int, VQX::SpectralData&)) \
    X(ITargetColorData, SetTargetColorData, (int, int, int, int, VQX::ColorData)) \
    X(ITargetColorData, GetTargetColorData, (int, int, int, int, VQX::ColorData&)) \
    X(IDeleteTargetData, DeleteAllTargetData, (int)) \
    X(IDeleteTargetData, DeleteTargetData, (int, int)) \
    X(IStoredData, StoreMeasurementData, (int, int)) \
    X(IStoredData, GetStoredMeasurementData, (int, int, VQX::MeasurementResult&)) \
    X(IStoredData, DeleteStoredMeasurementData, (int, int)) \
    X(IStoredData, DeleteAllStoredMeasurementData, (int)) \
    X(IComCommand, GetComCommandLog, (int, std::vector<std::shared_ptr<VQX::AbstractComCommand>>&)) \
    X(IExecuteComCommand, ExecuteComCommand, (int, std::string, std::string&)) \
    X(ICloseupLensCalibrationWavelength, GetCloseupLensLevelCalibration, (int, int, int, double&)) \
    X(IExternalNdFilterCalibrationWavelength, GetExternalNdFilterLevelCalibration, (int, int, int, int, double&)) \
    X(IReplyTimeLimit, LimitReplyTime, (int))

namespace VqxTest {

// Kept by hand and separate from the lists on purpose: the layout test compares it with the number
// of expanded rows. A new interface therefore needs a row above, at least one operation row if its
// slots and calls are to be tested, and a higher number here.
inline constexpr int InterfaceCount = 70;   // the root not counted
// Counts rows and not distinct names, as an operation name may appear in two interfaces with
// different parameters. It has to change together with the operation list, or the layout test
// fails.
inline constexpr int OperationCount = 137;

// Implemented by the test module's objects: the interface and name of the operation that ran last.
class VQX_EXPORT ICallProbe
{
public:
    // The text has the form "IConnection::Connect", the same that OperationCase::QualifiedName
    // builds, so the two can be compared directly. Tests get here by dynamic_cast from the root
    // and must check for null, since the minimal object does not implement it. There is no virtual
    // destructor, so an object must not be deleted through this type.
    virtual std::string LastCall() = 0;
};

} // namespace VqxTest
