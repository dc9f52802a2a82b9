#pragma once

// Every plug-in operation that takes a device handle and is answered by the connected device,
// in the order of the interfaces that declare them:
//     X(Name, (parameters), (arguments))
// The parameters are those of the interface operation, the handle first; the arguments name
// them in order. A plug-in object forwards the arguments to its core, and the core looks the
// handle up and calls the device's operation of the same name with the arguments after the handle.

#include "plugins/vqx/VQX.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// The arguments after the handle, as a call's parenthesised list.
#define VQX_ARGUMENTS_AFTER_HANDLE(handle, ...) (__VA_ARGS__)

#define VQX_DEVICE_OPERATIONS(X) \
    X(SetRemoteMode, (int handle, int a), (handle, a)) \
    X(GetRemoteMode, (int handle, int& a), (handle, a)) \
    X(GetIdentificationDetails, (int handle, std::string& a, int& b, std::string& c), (handle, a, b, c)) \
    X(GetDataProfile, (int handle, std::string& a), (handle, a)) \
    X(SetFinderShutterStatus, (int handle, int a), (handle, a)) \
    X(GetFinderShutterStatus, (int handle, int& a), (handle, a)) \
    X(SetMeasuredValueDisplayOnRemoteMode, (int handle, int a), (handle, a)) \
    X(GetMeasuredValueDisplayOnRemoteMode, (int handle, int& a), (handle, a)) \
    X(GetHardwareMeasureButtonPressedState, (int handle, bool& a), (handle, a)) \
    X(Measure, (int handle), (handle)) \
    X(MeasureAsync, (int handle, int& a), (handle, a)) \
    X(GetResult, (int handle, VQX::MeasurementResult& a), (handle, a)) \
    X(GetResultFromInstrument, (int handle, VQX::MeasurementResult& a), (handle, a)) \
    X(CancelMeasureAsync, (int handle), (handle)) \
    X(RegisterMeasurementCompletionCallback, \
      (int handle, std::function<void(VQX::MeasurementResult, VQX::RetCode, void*)> a, void* const b), (handle, a, b)) \
    X(GetColorData, (int handle, int a, int b, VQX::ColorData& c), (handle, a, b, c)) \
    X(EnableHardwareMeasureButton, (int handle, bool a), (handle, a)) \
    X(DarkMeasure, (int handle), (handle)) \
    X(DarkMeasureAsync, (int handle, int& a), (handle, a)) \
    X(GetDarkResult, (int handle, VQX::DarkMeasInfo& a), (handle, a)) \
    X(RegisterDarkMeasurementCompletionCallback, (int handle, std::function<void(VQX::RetCode, void*)> a, void* const b), \
      (handle, a, b)) \
    X(CancelDarkMeasureAsync, (int handle), (handle)) \
    X(PreliminaryMeasure, (int handle, int a, int b, int& c, int& d), (handle, a, b, c, d)) \
    X(SetMeasurementSpeed, (int handle, int a, int b, int c), (handle, a, b, c)) \
    X(GetMeasurementSpeed, (int handle, int& a, int& b, int& c), (handle, a, b, c)) \
    X(SetSyncMode, (int handle, int a, double b), (handle, a, b)) \
    X(GetSyncMode, (int handle, int& a, double& b), (handle, a, b)) \
    X(GetMeasurementAngle, (int handle, int& a), (handle, a)) \
    X(SetMeasurementAngle, (int handle, int a), (handle, a)) \
    X(SetBrightnessUnit, (int handle, int a), (handle, a)) \
    X(GetBrightnessUnit, (int handle, int& a), (handle, a)) \
    X(SetDarklessMode, (int handle, int a), (handle, a)) \
    X(GetDarklessMode, (int handle, int& a), (handle, a)) \
    X(SetExtInputVoltage, (int handle, double a), (handle, a)) \
    X(GetExtInputVoltage, (int handle, double& a), (handle, a)) \
    X(GetExternalSyncFrequency, (int handle, double& a), (handle, a)) \
    X(ScanSyncFrequency, (int handle, VQX::SyncFrequency& a), (handle, a)) \
    X(DetectVerticalSyncSignal, (int handle, double a, VQX::SyncFrequency& b), (handle, a, b)) \
    X(SetFrameMode, (int handle, int a), (handle, a)) \
    X(GetFrameMode, (int handle, int& a), (handle, a)) \
    X(SetColorSpaceMode, (int handle, int a), (handle, a)) \
    X(GetColorSpaceMode, (int handle, int& a), (handle, a)) \
    X(SetRs232BaudRate, (int handle, int a), (handle, a)) \
    X(GetRs232BaudRate, (int handle, int& a), (handle, a)) \
    X(SetObserverMode, (int handle, int a), (handle, a)) \
    X(GetObserverMode, (int handle, int& a), (handle, a)) \
    X(SetDisplayMode, (int handle, int a), (handle, a)) \
    X(GetDisplayMode, (int handle, int& a), (handle, a)) \
    X(GetFactoryCalibrationDateTime, (int handle, VQX::DateTime& a), (handle, a)) \
    X(ResetDataToFactoryDefaults, (int handle, int a), (handle, a)) \
    X(SetBacklightMode, (int handle, int a, int b), (handle, a, b)) \
    X(GetBacklightMode, (int handle, int& a, int& b), (handle, a, b)) \
    X(SetBacklightBrightnessMode, (int handle, int a), (handle, a)) \
    X(GetBacklightBrightnessMode, (int handle, int& a), (handle, a)) \
    X(SetPeriodicCalibSetting, (int handle, int a), (handle, a)) \
    X(GetPeriodicCalibSetting, (int handle, int& a), (handle, a)) \
    X(GetPeriodicCalibDeadline, (int handle, VQX::Date& a, bool& b), (handle, a, b)) \
    X(SetDeviceDateFormat, (int handle, int a, VQX::DateTime b, bool c), (handle, a, b, c)) \
    X(GetDeviceDateFormat, (int handle, int& a, VQX::DateTime& b), (handle, a, b)) \
    X(SetDisplayFormat, (int handle, int a), (handle, a)) \
    X(GetDisplayFormat, (int handle, int& a), (handle, a)) \
    X(SetIsoColorFunction, (int handle, int a), (handle, a)) \
    X(GetIsoColorFunction, (int handle, int& a), (handle, a)) \
    X(SetNegativeValueMode, (int handle, int a), (handle, a)) \
    X(GetNegativeValueMode, (int handle, int& a), (handle, a)) \
    X(SetWhitePoint, (int handle, double a, double b), (handle, a, b)) \
    X(GetWhitePoint, (int handle, double& a, double& b), (handle, a, b)) \
    X(GetPowerOnDateTime, (int handle, VQX::DateTime& a), (handle, a)) \
    X(SetPowerSupplyFromRsTerminal, (int handle, int a), (handle, a)) \
    X(GetPowerSupplyFromRsTerminal, (int handle, int& a), (handle, a)) \
    X(GetRsTerminalPowerFailureStatus, (int handle, int& a), (handle, a)) \
    X(InitializeRsBluetoothConversionAdapter, (int handle, int a), (handle, a)) \
    X(SetUserCalibChannel, (int handle, int a), (handle, a)) \
    X(GetUserCalibChannel, (int handle, int& a), (handle, a)) \
    X(SetUserCalibChannelId, (int handle, int a, std::string b), (handle, a, b)) \
    X(GetUserCalibChannelId, (int handle, int a, std::string& b), (handle, a, b)) \
    X(DeleteUserCalibData, (int handle, int a), (handle, a)) \
    X(SetUserWavelengthCalibration, (int handle, int a, const std::vector<double>& b), (handle, a, b)) \
    X(GetUserWavelengthCalibration, (int handle, int a, std::vector<double>& b), (handle, a, b)) \
    X(SetUserLevelCalibration, (int handle, int a, const std::vector<double>& b), (handle, a, b)) \
    X(GetUserLevelCalibration, (int handle, int a, std::vector<double>& b), (handle, a, b)) \
    X(SetUserCalibrationSpectralData, (int handle, int a, const std::vector<double>& b, const std::vector<double>& c), \
      (handle, a, b, c)) \
    X(GetUserCalibrationSpectralData, (int handle, int a, std::vector<double>& b, std::vector<double>& c), \
      (handle, a, b, c)) \
    X(SetCloseUpLens, (int handle, int a), (handle, a)) \
    X(GetCloseUpLens, (int handle, int& a), (handle, a)) \
    X(SetCloseupLensLevelCalibration, (int handle, int a, const std::vector<double>& b), (handle, a, b)) \
    X(GetCloseupLensLevelCalibration, (int handle, int a, std::vector<double>& b), (handle, a, b)) \
    X(SetCloseupLensChannelId, (int handle, std::string a), (handle, a)) \
    X(GetCloseupLensChannelId, (int handle, std::string& a), (handle, a)) \
    X(SetCloseupLensChannelDate, (int handle, VQX::Date a), (handle, a)) \
    X(GetCloseupLensChannelDate, (int handle, VQX::Date& a), (handle, a)) \
    X(DeleteCloseupLensCalibrationData, (int handle), (handle)) \
    X(SetExternalNdFilter, (int handle, int a), (handle, a)) \
    X(GetExternalNdFilter, (int handle, int& a), (handle, a)) \
    X(SetExternalNdFilterLevelCalibration, (int handle, int a, int b, const std::vector<double>& c), (handle, a, b, c)) \
    X(GetExternalNdFilterLevelCalibration, (int handle, int a, int b, std::vector<double>& c), (handle, a, b, c)) \
    X(SetExternalNdFilterChannelId, (int handle, int a, std::string b), (handle, a, b)) \
    X(GetExternalNdFilterChannelId, (int handle, int a, std::string& b), (handle, a, b)) \
    X(SetExternalNdFilterChannelDate, (int handle, int a, VQX::Date b), (handle, a, b)) \
    X(GetExternalNdFilterChannelDate, (int handle, int a, VQX::Date& b), (handle, a, b)) \
    X(DeleteExternalNdFilterCalibrationData, (int handle, int a), (handle, a)) \
    X(SetOptionalAccessory, (int handle, int a), (handle, a)) \
    X(GetOptionalAccessory, (int handle, int& a), (handle, a)) \
    X(SetOptionalAccessoryWavelengthCalibration, (int handle, int a, int b, const std::vector<double>& c), \
      (handle, a, b, c)) \
    X(GetOptionalAccessoryWavelengthCalibration, (int handle, int a, int b, std::vector<double>& c), (handle, a, b, c)) \
    X(SetOptionalAccessoryLevelCalibration, (int handle, int a, int b, const std::vector<double>& c), (handle, a, b, c)) \
    X(GetOptionalAccessoryLevelCalibration, (int handle, int a, int b, std::vector<double>& c), (handle, a, b, c)) \
    X(SetOptionalAccessoryChannelId, (int handle, int a, std::string b), (handle, a, b)) \
    X(GetOptionalAccessoryChannelId, (int handle, int a, std::string& b), (handle, a, b)) \
    X(SetOptionalAccessoryChannelDate, (int handle, int a, VQX::Date b), (handle, a, b)) \
    X(GetOptionalAccessoryChannelDate, (int handle, int a, VQX::Date& b), (handle, a, b)) \
    X(DeleteOptionalAccessoryCalibrationData, (int handle, int a), (handle, a)) \
    X(SetTargetChannel, (int handle, int a), (handle, a)) \
    X(GetTargetChannel, (int handle, int& a), (handle, a)) \
    X(SetTargetChannelId, (int handle, int a, std::string b), (handle, a, b)) \
    X(GetTargeChannelId, (int handle, int a, std::string& b), (handle, a, b)) \
    X(SetTargetSpectralData, (int handle, int a, VQX::SpectralData b), (handle, a, b)) \
    X(GetTargetSpectralData, (int handle, int a, VQX::SpectralData& b), (handle, a, b)) \
    X(SetTargetColorData, (int handle, int a, int b, int c, VQX::ColorData d), (handle, a, b, c, d)) \
    X(GetTargetColorData, (int handle, int a, int b, int c, VQX::ColorData& d), (handle, a, b, c, d)) \
    X(DeleteAllTargetData, (int handle), (handle)) \
    X(DeleteTargetData, (int handle, int a), (handle, a)) \
    X(StoreMeasurementData, (int handle, int a), (handle, a)) \
    X(GetStoredMeasurementData, (int handle, int a, VQX::MeasurementResult& b), (handle, a, b)) \
    X(DeleteStoredMeasurementData, (int handle, int a), (handle, a)) \
    X(DeleteAllStoredMeasurementData, (int handle), (handle)) \
    X(GetComCommandLog, (int handle, std::vector<std::shared_ptr<VQX::AbstractComCommand>>& a), (handle, a)) \
    X(ExecuteComCommand, (int handle, std::string a, std::string& b), (handle, a, b))
