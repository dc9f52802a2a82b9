// The store's re-emission of every operation report, driven by signal name from the table below.
#include "StoreFixture.h"
#include "operations/OP_Idle.h"
#include "operations/OP_InstrumentUtility.h"
#include "operations/OP_DevicePolling.h"
#include "support/BoundedQtWait.h"

#include <gtest/gtest.h>

#include <QMetaMethod>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

// One row of the wiring: which operation reports, under what name, and under what name the store
// passes it on. The names mostly agree, but they can differ, as in SyncScan, where
// "OpenColorWindow" becomes "SyncScanOpenColorWindow" so that it stays apart from the ColorWindow
// operation's own report.
struct Forwarding {
    // Part of the key, because the same signal name occurs in many operations and can be forwarded
    // by one and not by another.
    UseCaseType operation;
    // The tests put the prefix in front before they look the signal up, so a name written with it
    // here would not be found.
    const char* operationSignal;  // without "broadcast_"
    // Several rows may name the same store signal: "WaitingForUserResponse" is fed by many
    // operations.
    const char* storeSignal;
};

// Every report an operation hands to the store, in the order of the wiring steps.
const Forwarding kForwardings[] = {
    {UseCaseType::LaunchApp, "ShowMainWindow", "ShowMainWindow"},
    {UseCaseType::LaunchApp, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::LaunchApp, "UpdatedGlobalAppInfo", "UpdatedGlobalAppInfo"},
    {UseCaseType::LaunchApp, "DisplayLanguageChanged", "DisplayLanguageChanged"},
    {UseCaseType::LaunchApp, "InitializeDefaultColorSpace", "InitializeDefaultColorSpace"},
    {UseCaseType::LaunchApp, "InitializeCMF", "InitializeCMF"},
    {UseCaseType::ExitApp, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::SelectMeasDevice, "ShowTransientMessage_UpdatingDeviceList", "ShowTransientMessage_UpdatingDeviceList"},
    {UseCaseType::SelectMeasDevice, "HideTransientMessage_UpdatingDeviceList", "HideTransientMessage_UpdatingDeviceList"},
    {UseCaseType::SelectMeasDevice, "UpdateDeviceList", "UpdateDeviceList"},
    {UseCaseType::SelectMeasDevice, "ShowDialog_DeviceSelection", "ShowDialog_DeviceSelection"},
    {UseCaseType::SelectMeasDevice, "HideDialog_DeviceSelection", "HideDialog_DeviceSelection"},
    {UseCaseType::SelectMeasDevice, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::Connect, "UpdateDeviceLabelInMainWindow", "UpdateDeviceLabelInMainWindow"},
    {UseCaseType::Connect, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::Connect, "UpdateUiForDeviceConnected", "UpdateUiForDeviceConnected"},
    {UseCaseType::Connect, "InitializeStatusDisplay", "InitializeStatusDisplay"},
    {UseCaseType::Connect, "UpdateUiForDeviceDisconnected", "UpdateUiForDeviceDisconnected"},
    {UseCaseType::Connect, "UpdateUiForDeviceConnecting", "UpdateUiForDeviceConnecting"},
    {UseCaseType::Connect, "HideMessageBox", "HideMessageBox"},
    {UseCaseType::Disconnect, "UpdateUiForDeviceDisconnected", "UpdateUiForDeviceDisconnected"},
    {UseCaseType::Disconnect, "UpdateUiForDeviceConnected", "UpdateUiForDeviceConnected"},
    {UseCaseType::Disconnect, "UpdateUiForDeviceDisconnecting", "UpdateUiForDeviceDisconnecting"},
    {UseCaseType::Disconnect, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::Disconnect, "HideMessageBox", "HideMessageBox"},
    {UseCaseType::AbnormalDisconnect, "UpdateUiForDeviceDisconnected", "UpdateUiForDeviceDisconnected"},
    {UseCaseType::AbnormalDisconnect, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::AbnormalDisconnect, "HideMessageBox", "HideMessageBox"},
    {UseCaseType::Idle, "SelectedListTab", "SelectedListTab"},
    {UseCaseType::Idle, "SelectedListSpectrumTab", "SelectedListSpectrumTab"},
    {UseCaseType::Idle, "SelectedListTrendTab", "SelectedListTrendTab"},
    {UseCaseType::Idle, "UpdateSelectedColorSpace", "UpdateSelectedColorSpace"},
    {UseCaseType::Idle, "UpdatedListLvValues", "UpdatedListLvValues"},
    {UseCaseType::Idle, "EscKeyPressed", "EscKeyPressed"},
    {UseCaseType::Idle, "UpdateUiForDeviceDisconnected", "UpdateUiForDeviceDisconnected"},
    {UseCaseType::Idle, "CopyKeyComboPressed", "CopyKeyComboPressed"},
    {UseCaseType::Idle, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::Idle, "CopyChromaticityToClipboard", "CopyChromaticityToClipboard"},
    {UseCaseType::Idle, "CopySpectrumToClipboard", "CopySpectrumToClipboard"},
    {UseCaseType::Idle, "CopyTrendGraphToClipboard", "CopyTrendGraphToClipboard"},
    {UseCaseType::Idle, "ShowFileSelectDialog", "ShowFileSelectDialog"},
    {UseCaseType::Idle, "CopyTableMeasListAllCells", "CopyTableMeasListAllCells"},
    {UseCaseType::Idle, "CopyTableMeasListSelectedCells", "CopyTableMeasListSelectedCells"},
    {UseCaseType::Idle, "SaveTableMeasListAllCells", "SaveTableMeasListAllCells"},
    {UseCaseType::Idle, "SaveTableMeasListSelectedCells", "SaveTableMeasListSelectedCells"},
    {UseCaseType::Idle, "CopyTableMeasListHeaderTitleToClipboard", "CopyTableMeasListHeaderTitleToClipboard"},
    {UseCaseType::Idle, "SaveTableMeasListHeaderTitleToCsv", "SaveTableMeasListHeaderTitleToCsv"},
    {UseCaseType::Idle, "UpdateSpectrumGraph", "UpdateSpectrumGraph"},
    {UseCaseType::Idle, "HideMessageBox", "HideMessageBox"},
    {UseCaseType::Idle, "DisableUiForSaveDialog", "DisableUiForSaveDialog"},
    {UseCaseType::Idle, "EnableUiForSaveDialog", "EnableUiForSaveDialog"},
    {UseCaseType::Idle, "HideFileSelectDialog", "HideFileSelectDialog"},
    {UseCaseType::Idle, "UpdateMeasAngle", "UpdateMeasAngle"},
    {UseCaseType::ReflectMeasConditions, "UpdateGUIBasedOnDeviceSettings", "UpdateGUIBasedOnDeviceSettings"},
    {UseCaseType::SubSingleMeasure, "MeasurementOngoing", "MeasurementOngoing"},
    {UseCaseType::SubSingleMeasure, "WaitingForMeasurementCompletion", "WaitingForMeasurementCompletion"},
    {UseCaseType::SubSingleMeasure, "MeasurementCancelling", "MeasurementCancelling"},
    {UseCaseType::SubSingleMeasure, "UpdateExpectedMeasTimeValueLabel", "UpdateExpectedMeasTimeValueLabel"},
    {UseCaseType::SubSingleMeasure, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::SubSingleMeasure, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::SubSingleMeasure, "UpdateMeasAngle", "UpdateMeasAngle"},
    {UseCaseType::IntervalMeasure, "DisableUiForIntervalMeasurement", "DisableUiForIntervalMeasurement"},
    {UseCaseType::IntervalMeasure, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::IntervalMeasure, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::IntervalMeasure, "DisableList", "DisableList"},
    {UseCaseType::IntervalMeasure, "WaitingForNextMeasurement", "WaitingForNextMeasurement"},
    {UseCaseType::IntervalMeasure, "UpdateProgressBarWindow", "UpdateProgressBarWindow"},
    {UseCaseType::IntervalMeasure, "EnableUiForIntervalMeasurement", "EnableUiForIntervalMeasurement"},
    {UseCaseType::IntervalMeasure, "UnselectList", "UnselectList"},
    {UseCaseType::IntervalMeasure, "DisplayEndOfList", "DisplayEndOfList"},
    {UseCaseType::IntervalMeasure, "RemoveBeginOfList", "RemoveBeginOfList"},
    {UseCaseType::IntervalMeasure, "DisplayIntervalAverageMeasTime", "DisplayIntervalAverageMeasTime"},
    {UseCaseType::IntervalMeasure, "UpdateDisplayMeasSyncFreq", "UpdateDisplayMeasSyncFreq"},
    {UseCaseType::IntervalMeasure, "AdjustListColumnWidths", "AdjustListColumnWidths"},
    {UseCaseType::IntervalMeasure, "MeasurementDataUpdated", "MeasurementDataUpdated"},
    {UseCaseType::IntervalMeasure, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::IntervalMeasure, "AutoFocusMessageDialogFirstButton", "AutoFocusMessageDialogFirstButton"},
    {UseCaseType::IntervalMeasure, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::SingleMeasure, "DisableUiForSingleMeasurement", "DisableUiForSingleMeasurement"},
    {UseCaseType::SingleMeasure, "EnableUiForSingleMeasurement", "EnableUiForSingleMeasurement"},
    {UseCaseType::SingleMeasure, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::SingleMeasure, "SingleMeasurementFinished", "SingleMeasurementFinished"},
    {UseCaseType::SingleMeasure, "RemoveBeginOfList", "RemoveBeginOfList"},
    {UseCaseType::SingleMeasure, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::SingleMeasure, "DisplaySingleMeasTime", "DisplaySingleMeasTime"},
    {UseCaseType::SingleMeasure, "UpdateDisplayMeasSyncFreq", "UpdateDisplayMeasSyncFreq"},
    {UseCaseType::SingleMeasure, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::SingleMeasure, "MeasurementDataUpdated", "MeasurementDataUpdated"},
    {UseCaseType::SingleMeasure, "AdjustListColumnWidths", "AdjustListColumnWidths"},
    {UseCaseType::SingleMeasure, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::ColorSelectData, "OpenColorSelectData", "OpenColorSelectData"},
    {UseCaseType::ColorSelectData, "CloseColorSelectData", "CloseColorSelectData"},
    {UseCaseType::ColorSelectData, "RequestCurrentData", "RequestCurrentData"},
    {UseCaseType::ColorSelectData, "CurrentDataUpdated", "CurrentDataUpdated"},
    {UseCaseType::ColorWindow, "OpenColorWindow", "OpenColorWindow"},
    {UseCaseType::ColorWindow, "CloseColorWindow", "CloseColorWindow"},
    {UseCaseType::ColorWindow, "CloseColorWindowSetting", "CloseColorWindowSetting"},
    {UseCaseType::ColorWindow, "ColorWindowColorUpdated", "ColorWindowColorUpdated"},
    {UseCaseType::ColorWindow, "ColorWindowSettingValueUpdated", "ColorWindowSettingValueUpdated"},
    {UseCaseType::List, "UpdateListHeaders", "UpdateListHeaders"},
    {UseCaseType::List, "ShowListOnly", "ShowListOnly"},
    {UseCaseType::List, "ShowListSpectrum", "ShowListSpectrum"},
    {UseCaseType::List, "ShowListTrend", "ShowListTrend"},
    {UseCaseType::List, "UpdatedListLvValues", "UpdatedListLvValues"},
    {UseCaseType::List, "UpdateListDataAndDateFormat", "UpdateListDataAndDateFormat"},
    {UseCaseType::ListItemSelect, "OpenListItemSelect", "OpenListItemSelect"},
    {UseCaseType::ListItemSelect, "CloseListItemSelect", "CloseListItemSelect"},
    {UseCaseType::ListItemSelect, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::ListItemSelect, "EnableListItemSelectUI", "EnableListItemSelectUI"},
    {UseCaseType::ListItemSelect, "ListItemSelectApplyDone", "ListItemSelectApplyDone"},
    {UseCaseType::ClearList, "DeleteDataItemInUi", "DeleteDataItemInUi"},
    {UseCaseType::ClearList, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::ClearList, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::ClearList, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::ClearList, "ClearDataOngoing", "ClearDataOngoing"},
    {UseCaseType::ClearList, "EnableUiForClearData", "EnableUiForClearData"},
    {UseCaseType::ClearList, "DisableUiForClearData", "DisableUiForClearData"},
    {UseCaseType::ClearList, "SetBusyCursor", "SetBusyCursor"},
    {UseCaseType::ClearList, "UnsetCursor", "UnsetCursor"},
    {UseCaseType::OpenManual, "OpenManual", "OpenManual"},
    {UseCaseType::MeasureSetting, "OpenMeasureSetting", "OpenMeasureSetting"},
    {UseCaseType::MeasureSetting, "CloseMeasureSetting", "CloseMeasureSetting"},
    {UseCaseType::MeasureSetting, "InitMeasSettingInfo", "InitMeasureSettingMeasSettingInfo"},
    {UseCaseType::MeasureSetting, "InitCalcSettingInfo", "InitCalcSettingInfo"},
    {UseCaseType::MeasureSetting, "UpdatedMeasSettingInfo", "UpdatedMeasureSettingMeasSettingInfo"},
    {UseCaseType::MeasureSetting, "UpdatedCalcSettingInfo", "UpdatedCalcSettingInfo"},
    {UseCaseType::MeasureSetting, "UpdatedSupportedMeasSettings", "UpdatedSupportedMeasureSettingMeasSettings"},
    {UseCaseType::MeasureSetting, "UpdatedSupportedCalcSettings", "UpdatedSupportedCalcSettings"},
    {UseCaseType::MeasureSetting, "UpdatedSupportedCmfSettings", "UpdatedSupportedCmfSettings"},
    {UseCaseType::MeasureSetting, "UpdatedApplyStatusEnable", "UpdatedMeasureSettingApplyStatusEnable"},
    {UseCaseType::MeasureSetting, "UpdatedScanResult", "UpdatedMeasureSettingScanResult"},
    {UseCaseType::MeasureSetting, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::MeasureSetting, "EnableMeasureSettingUi", "EnableMeasureSettingUi"},
    {UseCaseType::MeasureSetting, "MeasureSettingApplyDone", "MeasureSettingApplyDone"},
    {UseCaseType::MeasureSetting, "MeasSettingTabApplyDone", "MeasureSettingMeasSettingApplyDone"},
    {UseCaseType::MeasureSetting, "ShowFileSelectDialog", "ShowFileSelectDialog"},
    {UseCaseType::MeasureSetting, "UpdateSelectedColorSpace", "UpdateSelectedColorSpace"},
    {UseCaseType::MeasureSetting, "UpdateMeasAngle", "UpdateMeasAngle"},
    {UseCaseType::MeasureSetting, "HideFileSelectDialog", "HideFileSelectDialog"},
    {UseCaseType::MeasureSetting, "SetBusyCursor", "SetBusyCursor"},
    {UseCaseType::MeasureSetting, "UnsetCursor", "UnsetCursor"},
    {UseCaseType::DevicePolling, "ExternalFrequencyChanged", "ExternalFrequencyChanged"},
    {UseCaseType::SyncScan, "SyncScanStarted", "SyncScanStarted"},
    {UseCaseType::SyncScan, "SyncScanFinished", "SyncScanFinished"},
    {UseCaseType::SyncScan, "SyncScanOngoing", "SyncScanOngoing"},
    {UseCaseType::SyncScan, "SyncScanDetectedFrequency", "SyncScanDetectedFrequency"},
    {UseCaseType::SyncScan, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::SyncScan, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::SyncScan, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::SyncScan, "OpenColorWindow", "SyncScanOpenColorWindow"},
    {UseCaseType::SyncScan, "CloseColorWindow", "SyncScanCloseColorWindow"},
    {UseCaseType::SyncScan, "SyncScanColorWindowUpdateParent", "SyncScanColorWindowUpdateParent"},
    {UseCaseType::SyncScan, "ColorWindowUpdateCloseButtonEnabled", "SyncScanColorWindowUpdateCloseButtonEnabled"},
    {UseCaseType::SyncScan, "SetBusyCursor", "SetBusyCursor"},
    {UseCaseType::SyncScan, "UnsetCursor", "UnsetCursor"},
    {UseCaseType::DarkMeas, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::DarkMeas, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::DarkMeas, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::DarkMeas, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::DarkMeas, "DarkMeasurementOngoing", "DarkMeasurementOngoing"},
    {UseCaseType::DarkMeas, "UpdateExpectedMeasTimeValueLabel", "UpdateExpectedMeasTimeValueLabel"},
    {UseCaseType::DarkMeas, "WaitingForMeasurementCompletion", "WaitingForMeasurementCompletion"},
    {UseCaseType::DarkMeas, "MeasurementCancelling", "DarkMeasurementCancelling"},
    {UseCaseType::PreMeas, "OpenPreMeas", "OpenPreMeas"},
    {UseCaseType::PreMeas, "ClosePreMeas", "ClosePreMeas"},
    {UseCaseType::PreMeas, "ReloadPreMeas", "ReloadPreMeas"},
    {UseCaseType::PreMeas, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::PreMeas, "PreMeasurementOngoing", "PreMeasurementOngoing"},
    {UseCaseType::PreMeas, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::PreMeas, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::PreMeas, "SetBusyCursor", "SetBusyCursor"},
    {UseCaseType::PreMeas, "UnsetCursor", "UnsetCursor"},
    {UseCaseType::PreMeas, "ColorWindowUpdateParent", "ColorWindowUpdateParent"},
    {UseCaseType::PreMeas, "ColorWindowUpdateCloseButtonEnabled", "ColorWindowUpdateCloseButtonEnabled"},
    {UseCaseType::UserCalibMeas, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::UserCalibMeas, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::UserCalibMeas, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::UserCalibMeas, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::UserCalibMeas, "UserCalibMeasurementOngoing", "UserCalibMeasurementOngoing"},
    {UseCaseType::UserCalibMeas, "UpdateExpectedMeasTimeValueLabel", "UpdateExpectedMeasTimeValueLabel"},
    {UseCaseType::UserCalibMeas, "WaitingForMeasurementCompletion", "WaitingForMeasurementCompletion"},
    {UseCaseType::UserCalibMeas, "MeasurementCancelling", "UserCalibMeasurementCancelling"},
    {UseCaseType::UserCalibMeas, "ColorWindowUpdateParent", "ColorWindowUpdateParent"},
    {UseCaseType::ApplicationSettings, "OpenApplicationSettings", "OpenApplicationSettings"},
    {UseCaseType::ApplicationSettings, "CloseApplicationSettings", "CloseApplicationSettings"},
    {UseCaseType::ApplicationSettings, "ApplicationSettingsApplied", "ApplicationSettingsApplied"},
    {UseCaseType::ApplicationSettings, "EnableApplicationSettingUI", "EnableApplicationSettingUI"},
    {UseCaseType::ApplicationSettings, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::ApplicationSettings, "DisplayLanguageChanged", "DisplayLanguageChanged"},
    {UseCaseType::InstrumentUtility, "InitInstrumentUtility", "InitInstrumentUtility"},
    {UseCaseType::InstrumentUtility, "OpenInstrumentUtility", "OpenInstrumentUtility"},
    {UseCaseType::InstrumentUtility, "CloseInstrumentUtility", "CloseInstrumentUtility"},
    {UseCaseType::InstrumentUtility, "InitMeasSettingInfo", "InitInstUtilMeasSettingInfo"},
    {UseCaseType::InstrumentUtility, "UpdatedMeasSettingInfo", "UpdatedInstUtilMeasSettingInfo"},
    {UseCaseType::InstrumentUtility, "UpdatedACCSettingInfo", "UpdatedACCSettingInfo"},
    {UseCaseType::InstrumentUtility, "UpdatedUserCalibInfo", "UpdatedUserCalibInfo"},
    {UseCaseType::InstrumentUtility, "UpdatedSetupInfo", "UpdatedSetupInfo"},
    {UseCaseType::InstrumentUtility, "UpdatedDataUtilityInfo", "UpdatedDataUtilityInfo"},
    {UseCaseType::InstrumentUtility, "UpdateDataUtilityLuminanceUnit", "UpdatedDataUtilityLuminanceUnit"},
    {UseCaseType::InstrumentUtility, "UpdatedDeviceInfo", "UpdatedDeviceInfo"},
    {UseCaseType::InstrumentUtility, "UpdatedSupportedMeasSettings", "UpdatedSupportedInstUtilMeasSettings"},
    {UseCaseType::InstrumentUtility, "UpdatedSupportedACCSettings", "UpdatedSupportedACCSettings"},
    {UseCaseType::InstrumentUtility, "UpdatedSupportedUserCalibSettings", "UpdatedSupportedUserCalibSettings"},
    {UseCaseType::InstrumentUtility, "UpdatedSupportedSetupSettings", "UpdatedSupportedSetupSettings"},
    {UseCaseType::InstrumentUtility, "UpdatedScanResult", "UpdatedInstUtilScanResult"},
    {UseCaseType::InstrumentUtility, "UpdatedMeasAngle", "UpdateMeasAngle"},
    {UseCaseType::InstrumentUtility, "UpdatedSelectedAccessory", "UpdatedSelectedAccessory"},
    {UseCaseType::InstrumentUtility, "UpdatedUnappliedACCCalibrationData", "UpdatedUnappliedACCCalibrationData"},
    {UseCaseType::InstrumentUtility, "UpdatedApplyStatusEnable", "UpdatedInstUtilApplyStatusEnable"},
    {UseCaseType::InstrumentUtility, "UpdatedBacklightAtMeasEnable", "UpdatedBacklightAtMeasEnable"},
    {UseCaseType::InstrumentUtility, "UpdatedUserCalibChannelList", "UpdatedUserCalibChannelList"},
    {UseCaseType::InstrumentUtility, "UpdateInstUtilMeasSettingUserCalCmb", "UpdateInstUtilMeasSettingUserCalCmb"},
    {UseCaseType::InstrumentUtility, "UpdatedAppMeasSettingUserCalChannel", "UpdatedAppMeasSettingUserCalChannel"},
    {UseCaseType::InstrumentUtility, "UpdatedUserCalibSelectedChannel", "UpdatedUserCalibSelectedChannel"},
    {UseCaseType::InstrumentUtility, "CancelUpdateUserCalibSelectedChannel", "CancelUpdateUserCalibSelectedChannel"},
    {UseCaseType::InstrumentUtility, "LoadedUserCalib", "LoadedUserCalib"},
    {UseCaseType::InstrumentUtility, "UpdatedSelectedChannelID", "UpdatedSelectedChannelID"},
    {UseCaseType::InstrumentUtility, "UserCalibMeasureResults", "UserCalibMeasureResults"},
    {UseCaseType::InstrumentUtility, "UpdateUserCalibColorWindowButtonColor", "UpdateUserCalibColorWindowButtonColor"},
    {UseCaseType::InstrumentUtility, "ColorWindowUpdateParent", "ColorWindowUpdateParent"},
    {UseCaseType::InstrumentUtility, "ColorWindowUpdateCloseButtonEnabled", "ColorWindowUpdateCloseButtonEnabled"},
    {UseCaseType::InstrumentUtility, "OpenChDataManagement", "OpenChDataManagement"},
    {UseCaseType::InstrumentUtility, "CloseChDataManagement", "CloseChDataManagement"},
    {UseCaseType::InstrumentUtility, "EnableChDataManagementUi", "EnableChDataManagementUi"},
    {UseCaseType::InstrumentUtility, "UpdateChDataManagementDisplayedSettings", "UpdateChDataManagementDisplayedSettings"},
    {UseCaseType::InstrumentUtility, "ChDataManagementApplyFinished", "ChDataManagementApplyFinished"},
    {UseCaseType::InstrumentUtility, "OpenEditUserCalibration", "OpenEditUserCalibration"},
    {UseCaseType::InstrumentUtility, "CloseEditUserCalibration", "CloseEditUserCalibration"},
    {UseCaseType::InstrumentUtility, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::InstrumentUtility, "HideMessageBox", "HideMessageBox"},
    {UseCaseType::InstrumentUtility, "ShowFileSelectDialog", "ShowFileSelectDialog"},
    {UseCaseType::InstrumentUtility, "RequestForCopyStringToClipboard", "RequestForCopyStringToClipboard"},
    {UseCaseType::InstrumentUtility, "RequestSaveStringToCsv", "RequestSaveStringToCsv"},
    {UseCaseType::InstrumentUtility, "EnableInstrumentUtilitySettingUi", "EnableInstrumentUtilitySettingUi"},
    {UseCaseType::InstrumentUtility, "CommunicationToInstrumentOngoing", "CommunicationToInstrumentOngoing"},
    {UseCaseType::InstrumentUtility, "HideFileSelectDialog", "HideFileSelectDialog"},
    {UseCaseType::InstrumentUtility, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::InstrumentUtility, "SaveToCsvOngoing", "SaveToCsvOngoing"},
    {UseCaseType::InstrumentUtility, "CopyToClipboardOngoing", "CopyToClipboardOngoing"},
    {UseCaseType::InstrumentUtility, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::InstrumentUtility, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::InstrumentUtility, "ShowSaveProgressBarInDialog", "ShowSaveProgressBarInDialog"},
    {UseCaseType::InstrumentUtility, "ShowCopyProgressBarInDialog", "ShowCopyProgressBarInDialog"},
    {UseCaseType::InstrumentUtility, "ShowClearDataProgressBarInDialog", "ShowClearDataProgressBarInDialog"},
    {UseCaseType::InstrumentUtility, "UpdateDeviceLabelInMainWindow", "UpdateDeviceLabelInMainWindow"},
    {UseCaseType::InstrumentUtility, "SetBusyCursor", "SetBusyCursor"},
    {UseCaseType::InstrumentUtility, "UnsetCursor", "UnsetCursor"},
    {UseCaseType::SoftwareInformation, "OpenAbout", "OpenAbout"},
    {UseCaseType::SoftwareInformation, "CloseAbout", "CloseAbout"},
    {UseCaseType::CopyTableBufferToClipboard, "RequestForCopyStringToClipboard", "RequestForCopyStringToClipboard"},
    {UseCaseType::CopyTableBufferToClipboard, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::CopyTableBufferToClipboard, "HideMessageBox", "HideMessageBox"},
    {UseCaseType::CopyTableBufferToClipboard, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::CopyTableBufferToClipboard, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::CopyTableBufferToClipboard, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::CopyTableBufferToClipboard, "CopyToClipboardOngoing", "CopyToClipboardOngoing"},
    {UseCaseType::CopyTableBufferToClipboard, "EnableUiForCellDataCollate", "EnableUiForCellDataCollate"},
    {UseCaseType::CopyTableBufferToClipboard, "DisableUiForCellDataCollate", "DisableUiForCellDataCollate"},
    {UseCaseType::CopyTableBufferToClipboard, "RequestTableCell", "RequestTableCell"},
    {UseCaseType::CopyTableBufferToClipboard, "DisableUiForCopying", "DisableUiForCopying"},
    {UseCaseType::CopyTableBufferToClipboard, "EnableUiForCopying", "EnableUiForCopying"},
    {UseCaseType::CopyTableBufferToClipboard, "ShowCopyProgressBarInDialog", "ShowCopyProgressBarInDialog"},
    {UseCaseType::CopyTableBufferToClipboard, "SetBusyCursor", "SetBusyCursor"},
    {UseCaseType::CopyTableBufferToClipboard, "UnsetCursor", "UnsetCursor"},
    {UseCaseType::SaveTableBufferToCsv, "ShowFileSelectDialog", "ShowFileSelectDialog"},
    {UseCaseType::SaveTableBufferToCsv, "RequestSaveStringToCsv", "RequestSaveStringToCsv"},
    {UseCaseType::SaveTableBufferToCsv, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::SaveTableBufferToCsv, "HideMessageBox", "HideMessageBox"},
    {UseCaseType::SaveTableBufferToCsv, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::SaveTableBufferToCsv, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::SaveTableBufferToCsv, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::SaveTableBufferToCsv, "SaveToCsvOngoing", "SaveToCsvOngoing"},
    {UseCaseType::SaveTableBufferToCsv, "EnableUiForCellDataCollate", "EnableUiForCellDataCollate"},
    {UseCaseType::SaveTableBufferToCsv, "DisableUiForCellDataCollate", "DisableUiForCellDataCollate"},
    {UseCaseType::SaveTableBufferToCsv, "RequestTableCell", "RequestTableCell"},
    {UseCaseType::SaveTableBufferToCsv, "DisableUiForSaveDialog", "DisableUiForSaveDialog"},
    {UseCaseType::SaveTableBufferToCsv, "EnableUiForSaveDialog", "EnableUiForSaveDialog"},
    {UseCaseType::SaveTableBufferToCsv, "HideFileSelectDialog", "HideFileSelectDialog"},
    {UseCaseType::SaveTableBufferToCsv, "DisableUiForSaving", "DisableUiForSaving"},
    {UseCaseType::SaveTableBufferToCsv, "EnableUiForSaving", "EnableUiForSaving"},
    {UseCaseType::SaveTableBufferToCsv, "ShowSaveProgressBarInDialog", "ShowSaveProgressBarInDialog"},
    {UseCaseType::SaveTableBufferToCsv, "SetBusyCursor", "SetBusyCursor"},
    {UseCaseType::SaveTableBufferToCsv, "UnsetCursor", "UnsetCursor"},
    {UseCaseType::RemoveDataItem, "WaitingForUserResponse", "WaitingForUserResponse"},
    {UseCaseType::RemoveDataItem, "DeleteDataItemInUi", "DeleteDataItemInUi"},
    {UseCaseType::RemoveDataItem, "UpdateProgressBar", "UpdateProgressBar"},
    {UseCaseType::RemoveDataItem, "DisplayProgressDialog", "DisplayProgressDialog"},
    {UseCaseType::RemoveDataItem, "CloseProgressDialog", "CloseProgressDialog"},
    {UseCaseType::RemoveDataItem, "ClearDataOngoing", "ClearDataOngoing"},
    {UseCaseType::RemoveDataItem, "EnableUiForClearData", "EnableUiForClearData"},
    {UseCaseType::RemoveDataItem, "DisableUiForClearData", "DisableUiForClearData"},
    {UseCaseType::RemoveDataItem, "SetBusyCursor", "SetBusyCursor"},
    {UseCaseType::RemoveDataItem, "UnsetCursor", "UnsetCursor"},
};

// Finds a signal by its bare name, without a parameter list. With overloads, the one with the
// lowest index would be returned, so the table relies on each name standing for one signal.
QMetaMethod SignalNamed(const QMetaObject* meta, const QByteArray& name)
{
    // Starts at 0 rather than at methodOffset, so signals that a base class declares are found as
    // well.
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // The check of the method type keeps a slot or invokable method of the same name from
        // being taken for the signal.
        if (method.methodType() == QMetaMethod::Signal && method.name() == name)
            return method;
    }
    // A default-constructed QMetaMethod is invalid, so callers tell a missing signal by isValid()
    // and must ask before they emit.
    return {};
}

// Emits the signal with default-constructed arguments of its own parameter types.
bool EmitWithDefaults(QObject* sender, const QMetaMethod& signal)
{
    // Keeps each value together with its type, since the type is needed again to destroy it.
    std::vector<std::pair<QMetaType, void*>> values;
    // The fixed size matches the ten arguments that invoke can take. Those beyond the signal's own
    // parameters stay empty and are ignored, so one call serves signals of different lengths.
    QGenericArgument args[10];
    for (int i = 0; i < signal.parameterCount(); ++i) {
        const QMetaType type = signal.parameterMetaType(i);
        // Without a known type no value can be created, so the function gives up before emitting
        // anything and the caller's assertion fails.
        if (!type.isValid())
            return false;
        // Default construction is enough here, as the tests using this function check which
        // signals come out and not what they carry.
        values.emplace_back(type, type.create());
        args[i] = QGenericArgument(type.name(), values.back().second);
    }
    // The direct call returns after the signal's direct receivers have run. The tests depend on
    // this: they read the recorder immediately afterwards, without running an event loop.
    const bool ok = signal.invoke(sender, Qt::DirectConnection, args[0], args[1], args[2], args[3], args[4],
                                  args[5], args[6], args[7], args[8], args[9]);
    // The values may be released now because invoke has returned. Each goes back to the type that
    // created it.
    for (auto& [type, value] : values)
        type.destroy(value);
    // False means the call was not made, for example because an argument's type name did not match
    // the signal's parameter.
    return ok;
}

// Records the names of the store signals emitted, whatever their arguments.
class EmissionRecorder {
public:
    // Sets one spy on every broadcast signal of the store, so that a report arriving at the wrong
    // signal is noticed as well as one that does not arrive at all.
    explicit EmissionRecorder(QObject* store)
    {
        const QMetaObject* meta = store->metaObject();
        // Covers inherited methods too. The order found here is also the order in which Take()
        // groups the names.
        for (int i = 0; i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            if (method.methodType() == QMetaMethod::Signal && method.name().startsWith("broadcast_")) {
                // The spy's string constructor expects the text that the SIGNAL() macro produces,
                // which is the signature with a leading "2". For the about box this gives
                // "2broadcast_OpenAbout()".
                const QByteArray signature = "2" + method.methodSignature();  // the SIGNAL() form
                // A QSignalSpy can't be copied or moved, so it is held by pointer. This also keeps
                // it in place while the vector grows, which matters because the connection refers
                // to it.
                spies.emplace_back(method.name(), std::make_unique<QSignalSpy>(store, signature.constData()));
            }
        }
    }

    // One name per emission since the last call, grouped by signal.
    std::vector<QByteArray> Take()
    {
        // Starts empty, so a store that has emitted nothing since the last call yields an empty
        // vector.
        std::vector<QByteArray> names;
        for (auto& [name, spy] : spies) {
            // Adds the name once per recorded emission. Two emissions of one signal give the name
            // twice, and a count of 0 adds nothing. The order between different signals is lost
            // here, so a test about order needs a spy of its own.
            names.insert(names.end(), spy->count(), name);
            // Emptying the spy makes each call report just what is new. Without it, the second row
            // of a table test would still see the emissions of the first.
            spy->clear();
        }
        return names;
    }

    // Tells whether the recorder can be relied on. A spy that failed to connect would stay at zero
    // and look exactly like a signal that was not emitted.
    bool AllValid() const
    {
        for (const auto& entry : spies) {
            if (!entry.second->isValid())
                return false;
        }
        // Having no spies counts as a failure. Otherwise a store without a matching signal would
        // pass, and the tests that expect silence would succeed without watching anything.
        return !spies.empty();
    }

private:
    // The name is stored beside its spy so that Take() can report it without going back to the
    // meta-object. The spies watch the store but do not own it.
    std::vector<std::pair<QByteArray, std::unique_ptr<QSignalSpy>>> spies;
};

// GoogleTest makes a new fixture for each test, so every test gets its own dispatcher, creator and
// store, and connections or emissions of one test cannot affect another.
class StoreWiring : public ::testing::Test, protected StoreObjects {
protected:
    // Runs after the StoreObjects base has been built, so the store exists and can be watched
    // here.
    void SetUp() override
    {
        // Whatever the store emitted while it was being constructed came before the spies and is
        // not counted.
        recorder = std::make_unique<EmissionRecorder>(store.get());
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // recorder that misses signals.
        ASSERT_TRUE(recorder->AllValid());
    }

    // Gives the operation as a QObject so that its signals can be found by name. The result is
    // null if the store has none for this type or if it is not a QObject; callers have to check.
    QObject* Operation(UseCaseType type) const
    {
        // The cast has to be dynamic because it may cross from the use case's interface to its
        // QObject side. Applied to a null pointer it simply gives null. The result is a bare
        // pointer, which doesn't keep the operation alive.
        return dynamic_cast<QObject*>(store->GetUseCaseForType(type).get());
    }

    // As a member of the derived class it is destroyed before the StoreObjects base, so the spies
    // are gone before the store they watch.
    std::unique_ptr<EmissionRecorder> recorder;
};

// Goes through the table row by row: finds both signals, compares their parameters, emits the
// report twice and looks at everything the store sent in return.
TEST_F(StoreWiring, EachListedReportReachesItsStoreSignalOncePerEmissionEvenAfterASecondWiring)
{
    // Wiring again must not add connections. If it did, two emissions of a report would lead to
    // four of the store's signal, and the comparison at the end of the loop would fail.
    store->ConnectSignals();  // the constructor wired once already
    for (const Forwarding& row : kForwardings) {
        // Adds the pair of names to any failure message. Without it, a failure in this long loop
        // would not tell which row it belongs to.
        SCOPED_TRACE(std::string(row.operationSignal) + " -> " + row.storeSignal);
        QObject* operation = Operation(row.operation);
        // Must be fatal, as the next statement asks the operation for its meta-object.
        ASSERT_NE(operation, nullptr);
        const QMetaMethod signal =
            SignalNamed(operation->metaObject(), QByteArray("broadcast_") + row.operationSignal);
        // A name in the table that the operation does not declare ends the test here; the class
        // name in the message shows where to look.
        ASSERT_TRUE(signal.isValid()) << operation->metaObject()->className();
        const QMetaMethod target = SignalNamed(store->metaObject(), QByteArray("broadcast_") + row.storeSignal);
        ASSERT_TRUE(target.isValid());
        // The types must agree in number, order and spelling. A renamed store signal may differ in
        // its name but not in what it carries.
        EXPECT_EQ(signal.parameterTypes(), target.parameterTypes());

        // Two emissions instead of one show that the forwarding lasts and does not merge equal
        // reports. They also make a doubled connection easy to see.
        ASSERT_TRUE(EmitWithDefaults(operation, signal));
        ASSERT_TRUE(EmitWithDefaults(operation, signal));
        const QByteArray expected = QByteArray("broadcast_") + row.storeSignal;
        // The comparison covers all of the store's broadcast signals. A missing connection gives
        // an empty list, a doubled one gives four names, and a report that also reaches a second
        // signal adds that one's name. Taking the names also clears the spies for the next row.
        EXPECT_EQ(recorder->Take(), (std::vector<QByteArray>{expected, expected}));
    }
}

// The reverse of the test above: it emits each signal that an operation declares but the table
// does not list, and expects the store to stay silent. A new connection without a row in the table
// is found this way.
TEST_F(StoreWiring, ReportsNotInTheTableReachNoStoreSignal)
{
    // The key is the pair and not the name alone. "UpdateProgressBar" is listed for
    // SubSingleMeasure, yet the same name on SubAveragingMeasure must not be forwarded.
    std::set<std::pair<UseCaseType, QByteArray>> listed;
    for (const Forwarding& row : kForwardings)
        listed.emplace(row.operation, QByteArray("broadcast_") + row.operationSignal);

    // Guards against an empty success: it becomes true when the loops have really tried one known
    // unlisted report, the progress bar signal of the averaging measurement.
    bool averagingSeen = false;
    // Walks the enum by its numbers, 0 to 30, because C++ offers no way to list its members. A use
    // case with a higher number is not visited until this limit is raised.
    for (int value = 0; value <= 30; ++value) {
        QObject* operation = Operation(UseCaseType(value));
        // Not every number needs to have an operation behind it, so a gap is skipped and is not a
        // failure.
        if (!operation)
            continue;
        const QMetaObject* meta = operation->metaObject();
        // Looks at what the operation's own class declares. Signals from its base classes, such as
        // those of QObject, are left out.
        for (int i = meta->methodOffset(); i < meta->methodCount(); ++i) {
            const QMetaMethod method = meta->method(i);
            // No prefix is asked for here, so a signal with another kind of name is emitted as
            // well. Listed pairs are skipped because they are meant to reach the store.
            if (method.methodType() != QMetaMethod::Signal || listed.count({UseCaseType(value), method.name()}))
                continue;
            SCOPED_TRACE(std::string(meta->className()) + "::" + method.name().toStdString());
            // The emission itself must succeed. A signal that could not be emitted would leave the
            // store silent too and would look like a pass.
            ASSERT_TRUE(EmitWithDefaults(operation, method));
            // Take() also clears the spies, so one forwarded report fails for its own signal and
            // not again for those after it.
            EXPECT_TRUE(recorder->Take().empty());
            // The flag is combined with "or", so a later signal that doesn't match cannot reset
            // it.
            averagingSeen |= UseCaseType(value) == UseCaseType::SubAveragingMeasure &&
                             method.name() == "broadcast_UpdateProgressBar";
        }
    }
    // Fails if the averaging operation is missing, has lost this signal or has gained a row for it
    // in the table. In each of these cases the loops above would have passed without testing it.
    EXPECT_TRUE(averagingSeen);
}

// Splits the store's signals into two groups, those fed by the table and the five named below, and
// requires each signal to belong to exactly one of them.
TEST_F(StoreWiring, EveryStoreSignalIsFedByAnOperationButTheStoresOwnThreeAndTwoWithoutSource)
{
    // A set, because many rows lead to the same store signal and just its presence matters here.
    std::set<QByteArray> fed;
    for (const Forwarding& row : kForwardings)
        fed.insert(QByteArray("broadcast_") + row.storeSignal);
    // When one of these gets an operation as its source, it must move from this list to the table;
    // being in both fails just like being in neither.
    const std::set<QByteArray> own = {"broadcast_ActionReceived", "broadcast_UpdateUiForShowingMsgBox",
                                      "broadcast_UpdateUiForHidingMsgBox", "broadcast_HideDialog",
                                      "broadcast_UpdateActualMeasTimeValueLabel"};
    const QMetaObject* meta = store->metaObject();
    int count = 0;
    for (int i = 0; i < meta->methodCount(); ++i) {
        const QMetaMethod method = meta->method(i);
        // Inherited signals without the prefix, such as QObject's, are passed over so that they
        // need no entry in either group.
        if (method.methodType() != QMetaMethod::Signal || !method.name().startsWith("broadcast_"))
            continue;
        ++count;
        // Comparing two truth values for inequality acts as an exclusive "or".
        // "broadcast_OpenAbout" is fed and not in the list, true against false, which passes.
        // "broadcast_HideDialog" is false against true and passes too. A signal in both groups or
        // in neither gives equal values and fails.
        EXPECT_NE(fed.count(method.name()) == 1, own.count(method.name()) == 1) << method.name().constData();
    }
    // Ensures that the loop has seen the full set. Of the 186 signals 5 are in the list above,
    // which leaves 181 that the table has to feed.
    EXPECT_EQ(count, 186);
}

// The table tests send default values and ignore the arguments, so a changed value would escape
// them. This one sends distinct angles through a renamed and an unrenamed report that share one
// store signal.
TEST_F(StoreWiring, RenamedReportsKeepTheirArgumentsAndOrder)
{
    // The concrete types are needed because the signals are emitted here by a normal call with
    // real arguments, not by name.
    auto* utility = dynamic_cast<OP_InstrumentUtility*>(Operation(UseCaseType::InstrumentUtility));
    auto* idle = dynamic_cast<OP_Idle*>(Operation(UseCaseType::Idle));
    // Both casts must have worked before the pointers are used; a null result would mean the store
    // holds something else under that type.
    ASSERT_TRUE(utility && idle);
    // A separate spy, because the recorder keeps counts per signal but gives back neither
    // arguments nor order.
    QSignalSpy angles(store.get(), &MainApplication::broadcast_UpdateMeasAngle);
    // The two operations take turns and each angle occurs once. A lost, repeated or exchanged
    // report therefore shows up at a definite position below.
    emit utility->broadcast_UpdatedMeasAngle(App::MeasAngle::Angle0_2);
    emit idle->broadcast_UpdateMeasAngle(App::MeasAngle::Angle1_0);
    emit utility->broadcast_UpdatedMeasAngle(App::MeasAngle::Angle0_1);
    // Fatal, because the lines below read entries 0 to 2.
    ASSERT_EQ(angles.count(), 3);
    // The first index is the emission and the second the argument. The spy stores arguments as
    // QVariant, so the enum has to be taken out with its type.
    EXPECT_EQ(angles[0][0].value<App::MeasAngle>(), App::MeasAngle::Angle0_2);
    EXPECT_EQ(angles[1][0].value<App::MeasAngle>(), App::MeasAngle::Angle1_0);
    EXPECT_EQ(angles[2][0].value<App::MeasAngle>(), App::MeasAngle::Angle0_1);
}

// Emits from a pool thread, away from the thread in which store and receiver live, and checks that
// values, order and receiving thread are right.
TEST_F(StoreWiring, AReportFromAPoolThreadReachesAQueuedReceiverOnTheGuiThread)
{
    auto* polling = dynamic_cast<OP_DevicePolling*>(Operation(UseCaseType::DevicePolling));
    ASSERT_NE(polling, nullptr);
    // Created here, so it belongs to the test's thread; the queued connection below delivers its
    // calls there.
    QObject receiver;
    // Stores the thread next to each value, so both can be compared after the wait. The lambda
    // runs in this thread, so the vector is not shared with the pool.
    std::vector<std::pair<double, QThread*>> received;
    QObject::connect(store.get(), &MainApplication::broadcast_ExternalFrequencyChanged, &receiver,
                     [&](double frequency) { received.emplace_back(frequency, QThread::currentThread()); },
                     Qt::QueuedConnection);
    // The task captures a bare pointer to the operation, which doesn't extend its life. The test
    // must therefore not end before the task does.
    QThreadPool::globalInstance()->start([polling] {
        emit polling->broadcast_ExternalFrequencyChanged(59.94);
        emit polling->broadcast_ExternalFrequencyChanged(60.0);
    });
    // Runs the event loop while it waits, for at most five seconds. A plain sleep would not do,
    // since the queued calls are delivered by this very thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return received.size() == 2; }, 5000));
    // Both values can arrive while the task is still on its way out of its last emit. Waiting for
    // the pool keeps the fixture from destroying the operation and the store underneath it.
    BoundedWait::PoolIdle("the emitting pool task's end");
    // Exact comparison of doubles is fine here, because the number is passed through without
    // arithmetic and both sides come from the same literal.
    EXPECT_EQ(received[0], std::make_pair(59.94, QThread::currentThread()));
    // Queued calls from one thread to one receiver keep their order, so 60.0 has to be the second
    // entry.
    EXPECT_EQ(received[1], std::make_pair(60.0, QThread::currentThread()));
}

} // namespace
