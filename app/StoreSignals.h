/*
 * Declares a QObject made up of signals alone, so that senders and receivers share this one object
 * and need not know each other. An emission runs directly connected slots at once and posts a copy
 * of its arguments to each queued one, which runs later in the receiver's thread. Queued calls
 * posted from one thread to one receiver arrive in the order they were emitted, even across
 * different signals, so the order of emission matters. Emissions from different threads have no
 * such order between them.
 */
#pragma once

// The store's signals: everything the views learn of the application side. The store emits
// broadcast_ActionReceived (in the dispatcher's thread) and the two message-box signals itself;
// every other signal re-emits the operation signals wired to it. Controllers connect queued.

#include "app/records/ExportRecords.h"
#include "app/flux/Action.h"
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// There is no state here: a receiver connected after an emission does not get it again and has to
// learn the current values another way. Queued connections copy the arguments, so each parameter
// type must be copyable and known to Qt's metatype system.
class StoreSignals : public QObject {
    Q_OBJECT

public:
    // A parent deletes this object with itself and must live in the same thread. Without a parent,
    // the creator is responsible for deleting it.
    explicit StoreSignals(QObject* parent = nullptr);
    // QObject's destructor drops the connections, but calls already queued to a receiver may still
    // be delivered afterwards.
    ~StoreSignals() override;

signals:
    // The store itself.
    void broadcast_ActionReceived(std::shared_ptr<flux_qt::Action> action);

    // Message box, dialogs and cursor.
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_AutoFocusMessageDialogFirstButton();
    void broadcast_UpdateUiForHidingMsgBox();
    void broadcast_UpdateUiForShowingMsgBox();
    void broadcast_HideDialog();
    void broadcast_SetBusyCursor();
    // Neither this nor broadcast_SetBusyCursor carries a count or a token, so a receiver cannot
    // tell which busy period has ended when two overlap.
    void broadcast_UnsetCursor();

    // File selection, clipboard and CSV export, list clearing.
    void broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                        QString dialogTitle, QString filter,
                                        App::FileSelectRequestCode requestCode);
    // A signal returns nothing here, so the emitter cannot learn from this call whether the text
    // was saved.
    void broadcast_RequestSaveStringToCsv(App::ExportText textToSave, QString defaultFileName);
    // A queued copy of a QString shares its buffer until one side changes it, so even a long text
    // is cheap to pass on.
    void broadcast_RequestForCopyStringToClipboard(QString textToCopy);
    // This and its Disable counterpart are two separate signals, so a receiver must connect both
    // or its controls stay in one state. The later delivery wins: Disable followed by Enable from
    // the same thread leaves the controls enabled.
    void broadcast_EnableUiForCellDataCollate();
    void broadcast_DisableUiForCellDataCollate();
    void broadcast_RequestTableCell(App::MeasListTableData measListTableData);
    void broadcast_ClearDataOngoing();
    void broadcast_EnableUiForClearData();
    void broadcast_DisableUiForClearData();
    void broadcast_EnableUiForSaving();
    void broadcast_DisableUiForSaving();
    void broadcast_EnableUiForCopying();
    void broadcast_DisableUiForCopying();
    void broadcast_ShowCopyProgressBarInDialog();
    void broadcast_ShowSaveProgressBarInDialog();
    void broadcast_ShowClearDataProgressBarInDialog();
    void broadcast_HideFileSelectDialog();

    // Device list, device selection and connection state.
    void broadcast_ShowTransientMessage_UpdatingDeviceList();
    void broadcast_HideTransientMessage_UpdatingDeviceList();
    // The current device travels as a value of its own, not as an index or pointer into the list,
    // so a receiver has to find it by comparing contents. It cannot be null either, unlike the
    // pointer in broadcast_UpdateDeviceLabelInMainWindow.
    void broadcast_UpdateDeviceList(std::vector<App::DeviceInfo> deviceList, App::DeviceInfo currentDevice);
    void broadcast_ShowDialog_DeviceSelection();
    void broadcast_HideDialog_DeviceSelection();
    void broadcast_UpdateUiForDeviceConnected();
    void broadcast_UpdateUiForDeviceConnecting();
    // The pointer may be null as far as its type goes, so check it before use. A queued call
    // copies the pointer and not the DeviceInfo, so both threads then look at the same object.
    void broadcast_UpdateDeviceLabelInMainWindow(std::shared_ptr<App::DeviceInfo> currentDevice);
    void broadcast_HideMessageBox();
    void broadcast_UpdateUiForDeviceDisconnected();
    void broadcast_UpdateUiForDeviceDisconnecting();

    // Application settings, main-window start-up, list tabs and list data.
    void broadcast_UpdatedGlobalAppInfo(const App::AppSetupInfo& appInfo);
    void broadcast_InitializeDefaultColorSpace(App::ColorSpace colorSpace);
    void broadcast_InitializeStatusDisplay(App::ApplicationMeasConditions measConditions,
                                           bool isExtSyncFreqScanSupported);
    void broadcast_InitializeCMF(App::CmfStandard cmf);
    void broadcast_ShowMainWindow();
    void broadcast_SelectedListTab();
    void broadcast_SelectedListSpectrumTab();
    void broadcast_SelectedListTrendTab();
    // Qt treats a const reference and a value as the same argument type, so a slot taking
    // App::ColorSpace in either form can be connected here.
    void broadcast_UpdateSelectedColorSpace(const App::ColorSpace& colorSpace);
    // A queued call copies the list but not the results in it: with 1000 results and two queued
    // receivers, 2000 pointers are copied and no MeasurementResult. Emitter and receivers
    // therefore share the results, and a change made to one after the emission is seen by all of
    // them without any lock.
    void broadcast_UpdatedListLvValues(const std::list<std::shared_ptr<App::MeasurementResult>>& resultList);
    // List and both formats come in one call, so a receiver never has to redraw with new data and
    // an old format between two deliveries.
    void broadcast_UpdateListDataAndDateFormat(const std::list<std::shared_ptr<App::MeasurementResult>>& resultList,
                                               App::DisplayNumberFormat displayFormat,
                                               App::DateFormat dateFormat);
    void broadcast_EscKeyPressed();

    // Copy and save commands of the graphs and the list table.
    void broadcast_CopyChromaticityToClipboard(QColor bgColor);
    void broadcast_CopySpectrumToClipboard(QColor bgColor);
    void broadcast_CopyTrendGraphToClipboard(QColor bgColor);
    void broadcast_CopyKeyComboPressed();
    void broadcast_CopyTableMeasListAllCells();
    // No cell range is passed. A receiver that looks up the selection itself finds the one present
    // when its slot runs, which in a queued connection is later than the emission.
    void broadcast_CopyTableMeasListSelectedCells();
    void broadcast_SaveTableMeasListAllCells();
    void broadcast_SaveTableMeasListSelectedCells();
    void broadcast_CopyTableMeasListHeaderTitleToClipboard();
    void broadcast_SaveTableMeasListHeaderTitleToCsv();

    // Spectrum graph, luminance display and external frequency.
    void broadcast_UpdateSpectrumGraph(App::SpectrumGraphData spectrumGraphData);
    void broadcast_UpdateGUIBasedOnDeviceSettings(App::LuminanceUnit unit, bool isIlluminanceMode);
    void broadcast_ExternalFrequencyChanged(double extFreq);

    // Colour-select data and colour window.
    void broadcast_OpenColorSelectData();
    void broadcast_CloseColorSelectData();
    // The request has no return value and no identifier, so the data must come back by another
    // route and cannot be matched to one particular request.
    void broadcast_RequestCurrentData();
    void broadcast_CurrentDataUpdated(const App::CurrentDataPayload& displayValues);
    // A default-constructed QColor is invalid, not black; a receiver that must tell the two apart
    // has to ask isValid().
    void broadcast_OpenColorWindow(QColor color);
    void broadcast_CloseColorWindow();
    void broadcast_CloseColorWindowSetting();
    void broadcast_ColorWindowColorUpdated(QColor color);
    void broadcast_ColorWindowSettingValueUpdated(QColor color);

    // List headers and list-item selection.
    void broadcast_UpdateListHeaders(const TableHeaderList& headerList);
    void broadcast_ShowListOnly();
    void broadcast_ShowListSpectrum();
    void broadcast_ShowListTrend();
    void broadcast_CloseListItemSelect();
    void broadcast_OpenListItemSelect(App::ListItemSelectModel settings);
    // One signal covers both directions through its flag, so a single connection is enough, unlike
    // the Enable and Disable pairs.
    void broadcast_EnableListItemSelectUI(bool enable);
    void broadcast_ListItemSelectApplyDone(App::ListItemSelectModel settings);

    // Measurement progress and results.
    void broadcast_MeasurementOngoing();
    void broadcast_WaitingForMeasurementCompletion();
    void broadcast_MeasurementCancelling();
    // No time is passed, in contrast to broadcast_DisplaySingleMeasTime; a receiver needs another
    // source for the value.
    void broadcast_UpdateExpectedMeasTimeValueLabel();
    void broadcast_UpdateActualMeasTimeValueLabel();
    void broadcast_DisableUiForIntervalMeasurement();
    void broadcast_EnableUiForIntervalMeasurement();
    void broadcast_DisableList();
    void broadcast_WaitingForNextMeasurement();
    void broadcast_UpdateProgressBarWindow();
    void broadcast_UnselectList();
    void broadcast_DisplayEndOfList();
    // The time is in milliseconds and may have a fraction: 1500.0 stands for 1.5 seconds.
    void broadcast_DisplayIntervalAverageMeasTime(double aveMeasTimeMsec);
    void broadcast_UpdateDisplayMeasSyncFreq(double syncFreq);
    void broadcast_DisableUiForSingleMeasurement();
    void broadcast_EnableUiForSingleMeasurement();
    void broadcast_SingleMeasurementFinished();
    void broadcast_DisplaySingleMeasTime(double measTimeMsec);
    void broadcast_RemoveBeginOfList();
    void broadcast_AdjustListColumnWidths();
    void broadcast_MeasurementDataUpdated(App::MainWindowUIData mainWindowUIData);

    // Progress dialog.
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    // Qt does not merge queued calls: 100 emissions mean 100 slot calls in the receiver's event
    // loop. An update emitted after broadcast_CloseProgressDialog from the same thread also
    // arrives after it.
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);

    // Manual, software information and language.
    void broadcast_OpenManual(App::Language language);
    void broadcast_OpenAbout();
    void broadcast_CloseAbout();
    void broadcast_DisplayLanguageChanged(App::Language language);

    // Measure settings dialog.
    void broadcast_OpenMeasureSetting(const App::MeasureSettingModel& settings);
    void broadcast_CloseMeasureSetting();
    void broadcast_InitMeasureSettingMeasSettingInfo(const App::MeasConditions& measSettingInfo,
                                                     bool isMeasCondDeterminable);
    void broadcast_InitCalcSettingInfo(const App::CalcSettings& calcSettings);
    // The parameters match those of broadcast_InitMeasureSettingMeasSettingInfo, so one slot fits
    // both; a receiver that must tell the first fill from a later update needs two slots.
    void broadcast_UpdatedMeasureSettingMeasSettingInfo(const App::MeasConditions& measSettingInfo,
                                                        bool isMeasCondDeterminable);
    void broadcast_UpdatedCalcSettingInfo(const App::CalcSettings& calcSettings);
    void broadcast_UpdatedSupportedMeasureSettingMeasSettings(App::MeasureSupportedSettings measSupportedSettings,
                                                              App::SpeedMode speedMode);
    void broadcast_UpdatedSupportedCalcSettings(App::MeasureSupportedSettings supportedSettings,
                                                App::CalcSettings calcSettings);
    // A std::map iterates by ascending key, here the CmfStandard value, and not in the order of
    // insertion.
    void broadcast_UpdatedSupportedCmfSettings(std::map<App::CmfStandard,std::pair<int,QString>> cmf,
                                               App::CalcSettings calcSettings);
    void broadcast_UpdatedMeasureSettingApplyStatusEnable(bool isEnabled);
    void broadcast_UpdatedMeasureSettingScanResult(double frequency, App::SyncMode syncMode,
                                                   App::SpeedMode speedMode,
                                                   App::DarklessMode darklessMode,
                                                   bool isMeasCondDeterminable);
    void broadcast_EnableMeasureSettingUi(bool enable);
    void broadcast_MeasureSettingApplyDone(App::MeasureSettingModel settings);
    // It has the same parameter as broadcast_MeasureSettingApplyDone, so the compiler will not
    // notice a slot connected to the wrong one of the two.
    void broadcast_MeasureSettingMeasSettingApplyDone(App::MeasureSettingModel settings);
    void broadcast_UpdateMeasAngle(App::MeasAngle angle);
    void broadcast_UpdateUserCalibColorWindowButtonColor(QColor color);
    void broadcast_ColorWindowUpdateParent();
    void broadcast_ColorWindowUpdateCloseButtonEnabled(bool isEnabled);

    // Synchronisation scan.
    void broadcast_SyncScanStarted();
    void broadcast_SyncScanFinished();
    void broadcast_SyncScanOngoing();
    void broadcast_SyncScanDetectedFrequency(double frequency);
    // Being separate from broadcast_OpenColorWindow, it does not reach receivers connected to that
    // signal alone.
    void broadcast_SyncScanOpenColorWindow(QColor color);
    void broadcast_SyncScanCloseColorWindow();
    void broadcast_SyncScanColorWindowUpdateParent();
    void broadcast_SyncScanColorWindowUpdateCloseButtonEnabled(bool isEnabled);

    // Pre-measurement, dark measurement and user-calibration measurement.
    void broadcast_OpenPreMeas(const App::PreMeasModel& settings);
    void broadcast_ClosePreMeas();
    // In a direct connection the reference is to the emitter's own object, so a slot that needs
    // the settings after it returns must copy them.
    void broadcast_ReloadPreMeas(const App::PreMeasModel& settings, bool enableUI);
    void broadcast_PreMeasurementOngoing();
    void broadcast_DarkMeasurementOngoing();
    void broadcast_DarkMeasurementCancelling();
    void broadcast_UserCalibMeasurementOngoing();
    void broadcast_UserCalibMeasurementCancelling();

    // Application settings dialog.
    void broadcast_OpenApplicationSettings(App::ApplicationSettingsModel settings);
    void broadcast_CloseApplicationSettings();
    void broadcast_ApplicationSettingsApplied(App::ApplicationSettingsModel settings);
    void broadcast_EnableApplicationSettingUI(bool enable);

    // Instrument utility dialog, channel data management and user-calibration editing.
    void broadcast_InitInstrumentUtility();
    void broadcast_OpenInstrumentUtility();
    void broadcast_CloseInstrumentUtility();
    void broadcast_InitInstUtilMeasSettingInfo(const App::MeasConditions& measSettingInfo);
    void broadcast_UpdatedInstUtilMeasSettingInfo(const App::MeasConditions& measSettingInfo);
    void broadcast_UpdatedACCSettingInfo(const App::InstrumentUtilityACCSetting& accSettingInfo);
    void broadcast_UpdatedUserCalibInfo(const App::InstrumentUtilityUserCalib& userCalibInfo);
    void broadcast_UpdatedSetupInfo(const App::InstrumentUtilitySetup& setupInfo);
    // Three strings in a row: swapped arguments still compile, so keep the order of colour
    // matching function, white point and unit.
    void broadcast_UpdatedDataUtilityInfo(QString cmf, QString whitePoint, QString luminanceUnit);
    void broadcast_UpdatedDataUtilityLuminanceUnit(QString luminanceUnit);
    void broadcast_UpdatedDeviceInfo(std::shared_ptr<App::DeviceInfo> deviceInfo);
    void broadcast_UpdatedSupportedInstUtilMeasSettings(App::MeasureSupportedSettings measSupportedSettings,
                                                        bool showUSBrightnessUnits);
    void broadcast_UpdatedSupportedACCSettings(App::InstUtilitySupportedACCSettings supportedSettings);
    void broadcast_UpdatedSupportedUserCalibSettings(App::InstUtilitySupportedUserCalibSettings supportedSettings);
    void broadcast_UpdatedSupportedSetupSettings(App::InstUtilitySupportedSetupSettings supportedSettings);
    void broadcast_UpdatedInstUtilScanResult(double frequency);
    void broadcast_UpdatedSelectedAccessory(App::Accessory selectedAccessory);
    // The two strings and the two flags can likewise be swapped unnoticed; idStr comes before
    // serialNoStr, and hasChanged before isCalibDataLoaded.
    void broadcast_UpdatedUnappliedACCCalibrationData(App::Accessory accessory, QString idStr,
                                                      QString serialNoStr, bool hasChanged,
                                                      bool isCalibDataLoaded);
    void broadcast_UpdatedInstUtilApplyStatusEnable(bool isEnabled);
    void broadcast_UpdatedBacklightAtMeasEnable(bool isEnabled);
    void broadcast_EnableInstrumentUtilitySettingUi(bool enable);
    void broadcast_CommunicationToInstrumentOngoing(bool showBar);
    // Look channels up with find(): operator[] on a missing number would add an entry with an
    // empty QString to the receiver's copy.
    void broadcast_UpdatedUserCalibChannelList(std::map<int,QString> deviceChannelIDs);
    // Nothing in the signature ties selectedChNo to an entry of chIDs, so a receiver should be
    // ready for a number that the list does not contain.
    void broadcast_UpdateInstUtilMeasSettingUserCalCmb(std::vector<App::UserCalChInfo> chIDs,
                                                       int selectedChNo);
    void broadcast_UpdatedAppMeasSettingUserCalChannel(int channelNo);
    void broadcast_UpdatedUserCalibSelectedChannel(int channelNo);
    // No channel number is passed, so a receiver that goes back to an earlier channel must have
    // remembered it.
    void broadcast_CancelUpdateUserCalibSelectedChannel();
    void broadcast_LoadedUserCalib(App::UserCalData data);
    void broadcast_UpdatedSelectedChannelID(QString validatedID);
    void broadcast_UserCalibMeasureResults(App::UserCalData data);
    void broadcast_OpenChDataManagement(std::map<int,QString> deviceChannelIDs);
    void broadcast_CloseChDataManagement();
    void broadcast_EnableChDataManagementUi(bool isEnabled);
    void broadcast_UpdateChDataManagementDisplayedSettings(App::InstrumentUtilityUserCalib userCalibSettings);
    void broadcast_ChDataManagementApplyFinished(std::map<int,QString> deviceChannelIDs);
    void broadcast_OpenEditUserCalibration(bool isChannelEmpty);
    void broadcast_CloseEditUserCalibration();

    // Copy and save progress, data removal.
    void broadcast_CopyToClipboardOngoing();
    void broadcast_SaveToCsvOngoing();
    void broadcast_DisableUiForSaveDialog();
    void broadcast_EnableUiForSaveDialog();
    // The data is passed by value, so a queued receiver works on its own copy and the emitter may
    // reuse or destroy the original at once.
    void broadcast_DeleteDataItemInUi(App::DeleteItemInUIData deleteItemUIData);
};
