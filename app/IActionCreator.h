/*
 * Keeps a table of actions as a macro and expands it into an abstract interface with one pure
 * virtual method per row. A row names a method, the payload if it has one, and the action type;
 * whoever expands the table passes two macros, one for rows without payload and one for rows with
 * it. Data flows one way: a producer picks the method for what happened and hands over the
 * payload, and since the methods return void, no result comes back through the call. The table
 * stays defined after the class, so a file that includes this header can expand the same rows for
 * its own use.
 */
#pragma once

#include "app/UseCaseType.h"
#include "app/records/DeviceRecords.h"
#include "app/records/ExportRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QModelIndex>
#include <QString>

#include <memory>

// Every action a producer can send, in the interface's slot order:
//   NONE(Method, ACTION_TYPE)              an action without payload
//   WITH(Method, PayloadType, ACTION_TYPE) an action whose payload is the argument
// The types 3, 4, 185 and 186 are made by the store itself and 93 by nobody; 29 has two methods.
#define LUMIVO_ACTION_CREATOR_METHODS(NONE, WITH) \
    WITH(SystemSwitchToUseCase, StateChangePayload, SYSTEM_SWITCH_TO_USE_CASE) \
    WITH(SystemPushUseCase, StateChangePayload, SYSTEM_PUSH_USE_CASE) \
    WITH(SystemPopUseCase, StateChangePayload, SYSTEM_POP_USE_CASE) \
    WITH(SystemPremeasCompleted, App::PreMeasPayload, SYSTEM_PREMEAS_COMPLETED) \
    WITH(SystemPremeasFailed, App::PreMeasPayload, SYSTEM_PREMEAS_FAILED) \
    WITH(SystemMeasCompleted, App::MeasResultPayload, SYSTEM_MEAS_COMPLETED) \
    WITH(SystemMeasFailed, App::MeasResultPayload, SYSTEM_MEAS_FAILED) \
    WITH(SystemMeasCancelled, App::MeasStatusPayload, SYSTEM_MEAS_CANCELLED) \
    WITH(SystemCancelmeasFailed, App::MeasStatusPayload, SYSTEM_CANCELMEAS_FAILED) \
    NONE(SystemTimerFired, SYSTEM_TIMER_FIRED) \
    NONE(SystemMessageDialogTimeThresholdReached, SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED) \
    NONE(SystemProgressDialogTimeThresholdReached, SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED) \
    WITH(SystemCompletedCollatedCellData, App::CollatedCells, SYSTEM_COMPLETED_COLLATED_CELL_DATA) \
    WITH(SystemUpdateStatusTabSeparatedFormat, std::shared_ptr<App::FormatProgressStatus>, SYSTEM_UPDATE_STATUS_TAB_SEPARATED_FORMAT) \
    WITH(SystemCompletedTabSeparatedFormat, QString, SYSTEM_COMPLETED_TAB_SEPARATED_FORMAT) \
    WITH(SystemUpdateStatusCsvFormat, std::shared_ptr<App::FormatProgressStatus>, SYSTEM_UPDATE_STATUS_CSV_FORMAT) \
    WITH(SystemCompletedCsvFormat, QString, SYSTEM_COMPLETED_CSV_FORMAT) \
    NONE(UserMessageDialogPressedYes, USER_MESSAGE_DIALOG_PRESSED_YES) \
    NONE(UserMessageDialogPressedNo, USER_MESSAGE_DIALOG_PRESSED_NO) \
    NONE(UserMessageDialogPressedRetry, USER_MESSAGE_DIALOG_PRESSED_RETRY) \
    NONE(UserMessageDialogPressedOk, USER_MESSAGE_DIALOG_PRESSED_OK) \
    NONE(UserMessageDialogPressedCancel, USER_MESSAGE_DIALOG_PRESSED_CANCEL) \
    NONE(UserDialogPressedClose, USER_DIALOG_PRESSED_CLOSE) \
    NONE(UserMessageDialogPressedDetails, USER_MESSAGE_DIALOG_PRESSED_DETAILS) \
    NONE(SystemMessageDialogHide, SYSTEM_MESSAGE_DIALOG_HIDE) \
    NONE(SystemMessageDialogShow, SYSTEM_MESSAGE_DIALOG_SHOW) \
    NONE(UserProgressDialogPressedStop, USER_PROGRESS_DIALOG_PRESSED_STOP) \
    WITH(UserInstSelectDialogChangedSelectInstrumentItem, std::shared_ptr<App::DeviceInfo>, USER_INST_SELECT_DIALOG_CHANGED_SELECT_INSTRUMENT_ITEM) \
    WITH(UserInstSelectDialogChangedSelectInstrumentItem, int, USER_INST_SELECT_DIALOG_CHANGED_SELECT_INSTRUMENT_ITEM) \
    NONE(UserMainWindowPressedListTab, USER_MAIN_WINDOW_PRESSED_LIST_TAB) \
    NONE(UserMainWindowPressedListSpectrumTab, USER_MAIN_WINDOW_PRESSED_LIST_SPECTRUM_TAB) \
    NONE(UserMainWindowPressedListTrendTab, USER_MAIN_WINDOW_PRESSED_LIST_TREND_TAB) \
    NONE(UserMainWindowPressedXYZButton, USER_MAIN_WINDOW_PRESSED_X_Y_Z_BUTTON) \
    NONE(UserMainWindowPressedLvSxSyButton, USER_MAIN_WINDOW_PRESSED_LV_SX_SY_BUTTON) \
    NONE(UserMainWindowPressedLvUdVdButton, USER_MAIN_WINDOW_PRESSED_LV_UD_VD_BUTTON) \
    NONE(UserMainWindowPressedTcpDuvButton, USER_MAIN_WINDOW_PRESSED_TCP_DUV_BUTTON) \
    NONE(UserMainWindowPressedLdPeButton, USER_MAIN_WINDOW_PRESSED_LD_PE_BUTTON) \
    NONE(UserMainWindowPressedLabStarButton, USER_MAIN_WINDOW_PRESSED_LAB_STAR_BUTTON) \
    NONE(UserMainWindowPressedLargeCurrentDataButton, USER_MAIN_WINDOW_PRESSED_LARGE_CURRENT_DATA_BUTTON) \
    NONE(UserMainWindowPressedCloseButton, USER_MAIN_WINDOW_PRESSED_CLOSE_BUTTON) \
    NONE(UserMainWindowPressedInstrumentSelectionButton, USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON) \
    NONE(UserMainWindowPressedMeasureButton, USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON) \
    WITH(UserMainWindowChangedMatrixConversion, bool, USER_MAIN_WINDOW_CHANGED_MATRIX_CONVERSION) \
    NONE(UserMainWindowPressedClearButton, USER_MAIN_WINDOW_PRESSED_CLEAR_BUTTON) \
    NONE(UserMainWindowPressedMeasureSettingButton, USER_MAIN_WINDOW_PRESSED_MEASURE_SETTING_BUTTON) \
    NONE(UserMainWindowPressedApplicationSettingsButton, USER_MAIN_WINDOW_PRESSED_APPLICATION_SETTINGS_BUTTON) \
    NONE(UserMainWindowPressedInstrumentUtilityButton, USER_MAIN_WINDOW_PRESSED_INSTRUMENT_UTILITY_BUTTON) \
    NONE(UserMainWindowPressedColorWindowButton, USER_MAIN_WINDOW_PRESSED_COLOR_WINDOW_BUTTON) \
    NONE(UserMainWindowPressedManualButton, USER_MAIN_WINDOW_PRESSED_MANUAL_BUTTON) \
    NONE(UserMainWindowPressedAboutButton, USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON) \
    NONE(UserMainWindowPressedCopyToClipboardButton, USER_MAIN_WINDOW_PRESSED_COPY_TO_CLIPBOARD_BUTTON) \
    NONE(UserMainWindowPressedSaveToCsvButton, USER_MAIN_WINDOW_PRESSED_SAVE_TO_CSV_BUTTON) \
    NONE(UserMainWindowTableMeasListSelectedCellsSelectedCopyToClipboard, USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_CELLS_SELECTED_COPY_TO_CLIPBOARD) \
    NONE(UserMainWindowTableMeasListHeaderSelectedCopyToClipboard, USER_MAIN_WINDOW_TABLE_MEAS_LIST_HEADER_SELECTED_COPY_TO_CLIPBOARD) \
    NONE(UserMainWindowTableMeasListSelectedSaveToCsv, USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_SAVE_TO_CSV) \
    NONE(UserMainWindowTableMeasListSelectedCellsSelectedSaveToCsv, USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_CELLS_SELECTED_SAVE_TO_CSV) \
    NONE(UserMainWindowTableMeasListHeaderSelectedSaveToCsv, USER_MAIN_WINDOW_TABLE_MEAS_LIST_HEADER_SELECTED_SAVE_TO_CSV) \
    NONE(UserMainWindowTableMeasListSelectedRowSelectedLineClear, USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_ROW_SELECTED_LINE_CLEAR) \
    WITH(UserMainWindowChromaGraphSelectedCopyToClipboard, QColor, USER_MAIN_WINDOW_CHROMA_GRAPH_SELECTED_COPY_TO_CLIPBOARD) \
    WITH(UserMainWindowChromaGraphSelectedSaveToFile, QImage, USER_MAIN_WINDOW_CHROMA_GRAPH_SELECTED_SAVE_TO_FILE) \
    WITH(UserMainWindowSpectrumGraphSelectedCopyToClipboard, QColor, USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_COPY_TO_CLIPBOARD) \
    WITH(UserMainWindowSpectrumGraphSelectedSaveToFile, QImage, USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_SAVE_TO_FILE) \
    WITH(UserMainWindowTrendGraphSelectedCopyToClipboard, QColor, USER_MAIN_WINDOW_TREND_GRAPH_SELECTED_COPY_TO_CLIPBOARD) \
    WITH(UserMainWindowTrendGraphSelectedSaveToFile, QImage, USER_MAIN_WINDOW_TREND_GRAPH_SELECTED_SAVE_TO_FILE) \
    WITH(UserMainWindowSelectedDataList, int, USER_MAIN_WINDOW_SELECTED_DATA_LIST) \
    NONE(UserMainWindowPressedCopyKeyCombo, USER_MAIN_WINDOW_PRESSED_COPY_KEY_COMBO) \
    WITH(UserMainWindowUpdatedAppIntervalMeasCondition, App::IntervalMeasConditions, USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION) \
    WITH(UserMainWindowUpdatedAveragingTimes, int, USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES) \
    NONE(UserColorSelectDataDialogPressedCloseButton, USER_COLOR_SELECT_DATA_DIALOG_PRESSED_CLOSE_BUTTON) \
    NONE(UserColorWindowDialogPressedCloseButton, USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON) \
    NONE(UserColorWindowSettingDialogPressedCloseButton, USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_CLOSE_BUTTON) \
    WITH(UserColorWindowSettingDialogUpdatedRValue, int, USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_R_VALUE) \
    WITH(UserColorWindowSettingDialogUpdatedGValue, int, USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_G_VALUE) \
    WITH(UserColorWindowSettingDialogUpdatedBValue, int, USER_COLOR_WINDOW_SETTING_DIALOG_UPDATED_B_VALUE) \
    NONE(UserColorWindowSettingDialogPressedUpButton, USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_UP_BUTTON) \
    NONE(UserColorWindowSettingDialogPressedDownButton, USER_COLOR_WINDOW_SETTING_DIALOG_PRESSED_DOWN_BUTTON) \
    NONE(SystemColorWindowForceClose, SYSTEM_COLOR_WINDOW_FORCE_CLOSE) \
    WITH(SystemMainWindowUpdatedCurrentData, App::CurrentDataPayload, SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA) \
    WITH(SystemMainWindowResetColorSpaceSelection, App::ColorSpace, SYSTEM_MAIN_WINDOW_RESET_COLOR_SPACE_SELECTION) \
    NONE(SystemMainWindowUpdatedLuminanceUnitSetting, SYSTEM_MAIN_WINDOW_UPDATED_LUMINANCE_UNIT_SETTING) \
    WITH(SystemMainWindowUpdatedAttachmentSetting, int, SYSTEM_MAIN_WINDOW_UPDATED_ATTACHMENT_SETTING) \
    NONE(SystemMainWindowRequestedClearList, SYSTEM_MAIN_WINDOW_REQUESTED_CLEAR_LIST) \
    WITH(SystemMainWindowCollectedTableDataForCopyToClipboard, App::MeasListTableData, SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_COPY_TO_CLIPBOARD) \
    WITH(SystemMainWindowCollectedTableDataForSaveToCsv, App::MeasListTableData, SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_SAVE_TO_CSV) \
    WITH(SystemMainWindowUpdatedCopyToClipboardStatus, bool, SYSTEM_MAIN_WINDOW_UPDATED_COPY_TO_CLIPBOARD_STATUS) \
    WITH(SystemMainWindowTableMeasListUpdatedSelectedRows, QList<QModelIndex>, SYSTEM_MAIN_WINDOW_TABLE_MEAS_LIST_UPDATED_SELECTED_ROWS) \
    NONE(SystemMainWindowUpdatedListDataAndDateFormat, SYSTEM_MAIN_WINDOW_UPDATED_LIST_DATA_AND_DATE_FORMAT) \
    NONE(SystemMainWindowUpdatedListHeaders, SYSTEM_MAIN_WINDOW_UPDATED_LIST_HEADERS) \
    NONE(SystemMainWindowAddedMeasData, SYSTEM_MAIN_WINDOW_ADDED_MEAS_DATA) \
    NONE(SystemMainWindowDeletedMeasData, SYSTEM_MAIN_WINDOW_DELETED_MEAS_DATA) \
    WITH(SystemMainWindowUpdatedMeasureButtonStatus, bool, SYSTEM_MAIN_WINDOW_UPDATED_MEASURE_BUTTON_STATUS) \
    NONE(UserMainWindowPressedEscKey, USER_MAIN_WINDOW_PRESSED_ESC_KEY) \
    NONE(UserMeasureSettingDialogPressedMeasSettingTab, USER_MEASURE_SETTING_DIALOG_PRESSED_MEAS_SETTING_TAB) \
    NONE(UserMeasureSettingDialogPressedCalcSettingTab, USER_MEASURE_SETTING_DIALOG_PRESSED_CALC_SETTING_TAB) \
    NONE(UserMeasureSettingDialogPressedApplyButton, USER_MEASURE_SETTING_DIALOG_PRESSED_APPLY_BUTTON) \
    WITH(UserMeasureSettingDialogSelectedSyncMode, App::SyncSettingsPayload, USER_MEASURE_SETTING_DIALOG_SELECTED_SYNC_MODE) \
    WITH(UserMeasureSettingDialogEditedSyncFrequency, QString, USER_MEASURE_SETTING_DIALOG_EDITED_SYNC_FREQUENCY) \
    NONE(UserMeasureSettingDialogPressedSyncScanButton, USER_MEASURE_SETTING_DIALOG_PRESSED_SYNC_SCAN_BUTTON) \
    WITH(UserMeasureSettingDialogSelectedFrameMode, App::FrameMode, USER_MEASURE_SETTING_DIALOG_SELECTED_FRAME_MODE) \
    WITH(UserMeasureSettingDialogSelectedAngle, App::MeasAngle, USER_MEASURE_SETTING_DIALOG_SELECTED_ANGLE) \
    WITH(UserMeasureSettingDialogSelectedMeasTabUserCal, int, USER_MEASURE_SETTING_DIALOG_SELECTED_MEAS_TAB_USER_CAL) \
    NONE(UserMeasureSettingDialogPressedImportButton, USER_MEASURE_SETTING_DIALOG_PRESSED_IMPORT_BUTTON) \
    NONE(UserMeasureSettingDialogPressedExportButton, USER_MEASURE_SETTING_DIALOG_PRESSED_EXPORT_BUTTON) \
    NONE(UserMeasureSettingDialogPressedReadButton, USER_MEASURE_SETTING_DIALOG_PRESSED_READ_BUTTON) \
    WITH(UserMeasureSettingDialogSelectedSpeedMode, App::SpeedMode, USER_MEASURE_SETTING_DIALOG_SELECTED_SPEED_MODE) \
    WITH(UserMeasureSettingDialogEditedIntegTime, QString, USER_MEASURE_SETTING_DIALOG_EDITED_INTEG_TIME) \
    NONE(UserMeasureSettingDialogPressedPremeasButton, USER_MEASURE_SETTING_DIALOG_PRESSED_PREMEAS_BUTTON) \
    WITH(UserMeasureSettingDialogSelectedBuiltInNdMode, App::BuiltInNDMode, USER_MEASURE_SETTING_DIALOG_SELECTED_BUILT_IN_ND_MODE) \
    WITH(UserMeasureSettingDialogSelectedDarklessMode, App::DarklessMode, USER_MEASURE_SETTING_DIALOG_SELECTED_DARKLESS_MODE) \
    NONE(UserMeasureSettingDialogPressedDarkmeasButton, USER_MEASURE_SETTING_DIALOG_PRESSED_DARKMEAS_BUTTON) \
    WITH(UserMeasureSettingDialogSelectedCmf, App::CmfStandard, USER_MEASURE_SETTING_DIALOG_SELECTED_CMF) \
    NONE(UserMeasureSettingDialogPressedRegisterCmf, USER_MEASURE_SETTING_DIALOG_PRESSED_REGISTER_CMF) \
    NONE(UserMeasureSettingDialogPressedDeleteCmf, USER_MEASURE_SETTING_DIALOG_PRESSED_DELETE_CMF) \
    WITH(UserMeasureSettingDialogSelectedWhitepoint, App::WhitePointType, USER_MEASURE_SETTING_DIALOG_SELECTED_WHITEPOINT) \
    WITH(UserMeasureSettingDialogEditedWhitepointField, App::WhitePointPayload, USER_MEASURE_SETTING_DIALOG_EDITED_WHITEPOINT_FIELD) \
    NONE(UserPremeasDialogPressedCancelButton, USER_PREMEAS_DIALOG_PRESSED_CANCEL_BUTTON) \
    WITH(UserPremeasDialogPressedOkButton, App::PreMeasModel, USER_PREMEAS_DIALOG_PRESSED_OK_BUTTON) \
    WITH(UserFileDialogPressedAcceptButton, App::FileSelectOutputPayLoad, USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON) \
    NONE(UserFileDialogPressedCancelButton, USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON) \
    WITH(UserApplicationSettingsDialogPressedApplyButton, App::ApplicationSettingsModel, USER_APPLICATION_SETTINGS_DIALOG_PRESSED_APPLY_BUTTON) \
    WITH(UserApplicationSettingsDialogPressedListItemButton, App::ApplicationSettingsModel, USER_APPLICATION_SETTINGS_DIALOG_PRESSED_LIST_ITEM_BUTTON) \
    NONE(UserApplicationSettingsDialogSelectedShowDataRadioButtonOn, USER_APPLICATION_SETTINGS_DIALOG_SELECTED_SHOW_DATA_RADIO_BUTTON_ON) \
    WITH(UserApplicationSettingsDialogUpdatedGui, App::ApplicationSettingsModel, USER_APPLICATION_SETTINGS_DIALOG_UPDATED_GUI) \
    WITH(UserListItemDialogPressedApplyButton, App::ListItemSelectModel, USER_LIST_ITEM_DIALOG_PRESSED_APPLY_BUTTON) \
    WITH(UserListItemDialogUpdatedSelectItems, App::ListItemSelectModel, USER_LIST_ITEM_DIALOG_UPDATED_SELECT_ITEMS) \
    NONE(UserInstUtilityDialogPressedMeasSettingTab, USER_INST_UTILITY_DIALOG_PRESSED_MEAS_SETTING_TAB) \
    NONE(UserInstUtilityDialogPressedAccSettingTab, USER_INST_UTILITY_DIALOG_PRESSED_ACC_SETTING_TAB) \
    NONE(UserInstUtilityDialogPressedUserCalibTab, USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_TAB) \
    NONE(UserInstUtilityDialogPressedSetupTab, USER_INST_UTILITY_DIALOG_PRESSED_SETUP_TAB) \
    NONE(UserInstUtilityDialogPressedDataUtilityTab, USER_INST_UTILITY_DIALOG_PRESSED_DATA_UTILITY_TAB) \
    NONE(UserInstUtilityDialogPressedInfoTab, USER_INST_UTILITY_DIALOG_PRESSED_INFO_TAB) \
    NONE(UserInstUtilityDialogPressedApply, USER_INST_UTILITY_DIALOG_PRESSED_APPLY) \
    WITH(UserInstUtilityDialogSelectedSyncMode, App::SyncSettingsPayload, USER_INST_UTILITY_DIALOG_SELECTED_SYNC_MODE) \
    WITH(UserInstUtilityDialogEditedSyncFrequency, QString, USER_INST_UTILITY_DIALOG_EDITED_SYNC_FREQUENCY) \
    NONE(UserInstUtilityDialogPressedSyncScanButton, USER_INST_UTILITY_DIALOG_PRESSED_SYNC_SCAN_BUTTON) \
    WITH(UserInstUtilityDialogSelectedFrameMode, App::FrameMode, USER_INST_UTILITY_DIALOG_SELECTED_FRAME_MODE) \
    WITH(UserInstUtilityDialogSelectedAngle, App::MeasAngle, USER_INST_UTILITY_DIALOG_SELECTED_ANGLE) \
    WITH(UserInstUtilityDialogSelectedCmf, App::CmfStandard, USER_INST_UTILITY_DIALOG_SELECTED_CMF) \
    WITH(UserInstUtilityDialogSelectedMeasTabUserCal, int, USER_INST_UTILITY_DIALOG_SELECTED_MEAS_TAB_USER_CAL) \
    NONE(UserInstUtilityDialogPressedReadButton, USER_INST_UTILITY_DIALOG_PRESSED_READ_BUTTON) \
    WITH(UserInstUtilityDialogSelectedSpeedMode, App::SpeedMode, USER_INST_UTILITY_DIALOG_SELECTED_SPEED_MODE) \
    WITH(UserInstUtilityDialogEditedIntegTime, QString, USER_INST_UTILITY_DIALOG_EDITED_INTEG_TIME) \
    WITH(UserInstUtilityDialogSelectedBuiltInNdMode, App::BuiltInNDMode, USER_INST_UTILITY_DIALOG_SELECTED_BUILT_IN_ND_MODE) \
    WITH(UserInstUtilityDialogSelectedLuminanceUnit, App::LuminanceUnit, USER_INST_UTILITY_DIALOG_SELECTED_LUMINANCE_UNIT) \
    WITH(UserInstUtilityDialogSelectedNegativeValueMode, App::NegativeValue, USER_INST_UTILITY_DIALOG_SELECTED_NEGATIVE_VALUE_MODE) \
    WITH(UserInstUtilityDialogSelectedAccessory, App::Accessory, USER_INST_UTILITY_DIALOG_SELECTED_ACCESSORY) \
    WITH(UserInstUtilityDialogEditedAccessoryId, App::AccessoryIDPayload, USER_INST_UTILITY_DIALOG_EDITED_ACCESSORY_ID) \
    WITH(UserInstUtilityDialogPressedAccLoad, App::Accessory, USER_INST_UTILITY_DIALOG_PRESSED_ACC_LOAD) \
    WITH(UserInstUtilityDialogPressedAccDelete, App::Accessory, USER_INST_UTILITY_DIALOG_PRESSED_ACC_DELETE) \
    WITH(UserInstUtilityDialogSelectedPupilAperture, App::PupilAperture, USER_INST_UTILITY_DIALOG_SELECTED_PUPIL_APERTURE) \
    WITH(UserInstUtilityDialogSelectedUserCalibChannel, int, USER_INST_UTILITY_DIALOG_SELECTED_USER_CALIB_CHANNEL) \
    NONE(UserInstUtilityDialogPressedLoadUserCalibFromFile, USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_FILE) \
    NONE(UserInstUtilityDialogPressedLoadUserCalibFromInst, USER_INST_UTILITY_DIALOG_PRESSED_LOAD_USER_CALIB_FROM_INST) \
    WITH(UserInstUtilityDialogEditedUserCalibId, App::UserCalChInfo, USER_INST_UTILITY_DIALOG_EDITED_USER_CALIB_ID) \
    NONE(UserInstUtilityDialogInputInvalidUserCalibId, USER_INST_UTILITY_DIALOG_INPUT_INVALID_USER_CALIB_ID) \
    NONE(UserInstUtilityDialogPressedUserCalibMeasure, USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_MEASURE) \
    NONE(UserInstUtilityDialogPressedUserCalibColorWindow, USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_COLOR_WINDOW) \
    NONE(UserInstUtilityDialogPressedUserCalibRegister, USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER) \
    NONE(UserInstUtilityDialogPressedUserCalibRegisterAsDecimal, USER_INST_UTILITY_DIALOG_PRESSED_USER_CALIB_REGISTER_AS_DECIMAL) \
    NONE(UserInstUtilityDialogPressedOpenChDataManagement, USER_INST_UTILITY_DIALOG_PRESSED_OPEN_CH_DATA_MANAGEMENT) \
    WITH(UserInstUtilityDialogSelectedRsBaudrate, App::Rs232BaudRate, USER_INST_UTILITY_DIALOG_SELECTED_RS_BAUDRATE) \
    WITH(UserInstUtilityDialogSelectedExtVoltage, QString, USER_INST_UTILITY_DIALOG_SELECTED_EXT_VOLTAGE) \
    WITH(UserInstUtilityDialogSelectedBacklight, App::Backlight, USER_INST_UTILITY_DIALOG_SELECTED_BACKLIGHT) \
    WITH(UserInstUtilityDialogSelectedBacklightAtMeas, App::BacklightAtMeas, USER_INST_UTILITY_DIALOG_SELECTED_BACKLIGHT_AT_MEAS) \
    WITH(UserInstUtilityDialogSelectedDataFormat, App::DisplayNumberFormat, USER_INST_UTILITY_DIALOG_SELECTED_DATA_FORMAT) \
    WITH(UserInstUtilityDialogSelectedRsPowerSupply, App::RsPowerSupply, USER_INST_UTILITY_DIALOG_SELECTED_RS_POWER_SUPPLY) \
    WITH(UserInstUtilityDialogSelectedCalReminder, App::PeriodicCalibSetting, USER_INST_UTILITY_DIALOG_SELECTED_CAL_REMINDER) \
    WITH(UserInstUtilityDialogSelectedColor, App::ColorSpaceMode, USER_INST_UTILITY_DIALOG_SELECTED_COLOR) \
    WITH(UserInstUtilityDialogSelectedDateFormat, App::DateFormat, USER_INST_UTILITY_DIALOG_SELECTED_DATE_FORMAT) \
    NONE(UserInstUtilityDialogPressedCopyToClipboard, USER_INST_UTILITY_DIALOG_PRESSED_COPY_TO_CLIPBOARD) \
    NONE(UserInstUtilityDialogPressedSaveToCsv, USER_INST_UTILITY_DIALOG_PRESSED_SAVE_TO_CSV) \
    NONE(UserInstUtilityDialogPressedClearInstData, USER_INST_UTILITY_DIALOG_PRESSED_CLEAR_INST_DATA) \
    WITH(UserChDataManagerDialogPressedEditCh, int, USER_CH_DATA_MANAGER_DIALOG_PRESSED_EDIT_CH) \
    NONE(UserChDataManagerDialogPressedApply, USER_CH_DATA_MANAGER_DIALOG_PRESSED_APPLY) \
    NONE(UserChDataManagerDialogPressedClose, USER_CH_DATA_MANAGER_DIALOG_PRESSED_CLOSE) \
    NONE(UserChDataManagerEditDialogPressedLoadFromFile, USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_LOAD_FROM_FILE) \
    NONE(UserChDataManagerEditDialogPressedDeleteFromInstrument, USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_DELETE_FROM_INSTRUMENT) \
    NONE(UserChDataManagerEditDialogPressedBackupToPc, USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_BACKUP_TO_PC) \
    NONE(UserChDataManagerEditDialogPressedCancel, USER_CH_DATA_MANAGER_EDIT_DIALOG_PRESSED_CANCEL) \
    NONE(UserInstrumentPressedMeasureButton, USER_INSTRUMENT_PRESSED_MEASURE_BUTTON) \
    NONE(UserInstrumentPressedEscButton, USER_INSTRUMENT_PRESSED_ESC_BUTTON) \
    WITH(UserUsbPortInsertedInstrument, App::USBDeviceAddRemovePayload, USER_USB_PORT_INSERTED_INSTRUMENT) \
    WITH(UserUsbPortRemovedInstrument, App::USBDeviceAddRemovePayload, USER_USB_PORT_REMOVED_INSTRUMENT) \
    WITH(UserMainWindowChangedListLayout, App::ListColumnSettings, USER_MAIN_WINDOW_CHANGED_LIST_LAYOUT)

// The one way into the action stream. Each method sends one action of its type and returns at
// once; none waits, logs or reports. Objects are owned through a shared pointer to the class
// that implements the interface, never deleted through it.
class IActionCreator {
public:
// Turns a row without payload into a method without parameters: NONE(SystemTimerFired,
// SYSTEM_TIMER_FIRED) becomes "virtual void SystemTimerFired() = 0;". The type argument is
// accepted because each row carries it, but it doesn't appear in the result, so this expansion
// compiles even when a type is misspelled; only an expansion that uses the type can catch that.
// The semicolon belongs here, since the rows are separated by nothing but white space. The helper
// names are undefined right after their use, so they can't clash with macros of files that include
// this header, while the table itself remains.
#define LUMIVO_DECLARE_NONE(method, type) virtual void method() = 0;
// Turns a row with payload into a method with one by-value parameter:
// WITH(UserMainWindowSelectedDataList, int, USER_MAIN_WINDOW_SELECTED_DATA_LIST) becomes "virtual
// void UserMainWindowSelectedDataList(int value) = 0;". The preprocessor splits arguments at
// commas even inside angle brackets, so a payload such as QMap<int, QString> would count as two
// arguments and break the row; give such a type an alias without a comma first. By value means the
// callee has its own parameter object, but a shared_ptr payload still refers to the caller's
// object, and the signature doesn't keep out a null one.
#define LUMIVO_DECLARE_WITH(method, payload, type) virtual void method(payload value) = 0;
    // Declares the methods in row order, so a row put in the middle moves the virtual functions
    // after it, and all code built against this header must be rebuilt together. A new row also
    // makes each implementing class abstract until it defines the method. The two
    // UserInstSelectDialogChangedSelectInstrumentItem rows become overloads: an argument of 2 or 0
    // picks the int one, nullptr the shared_ptr one, and a class that overrides just one hides the
    // other for calls made through that class. The table is one logical line joined by
    // backslashes, so compiler errors in any row are reported here, and a "//" comment inside it
    // would swallow the rows that follow.
    LUMIVO_ACTION_CREATOR_METHODS(LUMIVO_DECLARE_NONE, LUMIVO_DECLARE_WITH)
#undef LUMIVO_DECLARE_NONE
#undef LUMIVO_DECLARE_WITH

protected:
    // Has to be written out because declaring the copy constructor stops the compiler from
    // supplying a default one, and an implementing class could then not be constructed without
    // naming another base constructor. It is protected as the interface exists only as the base
    // part of an implementing object. Keep it free of calls to the action methods: while the base
    // part is being built the overrides of the derived class are not yet in effect, so such a call
    // would land on a pure virtual function.
    IActionCreator() = default;
    // Lets an implementing class be copyable if it wants to, while other code can't copy through a
    // reference to the interface. The base has no data members, so copying it carries nothing
    // over; whatever an implementation holds is copied by its own constructor. Declaring the copy
    // operations also means that no move operations are generated here. Moving an implementing
    // object therefore copies this base part, which costs nothing as long as it stays without
    // data.
    IActionCreator(const IActionCreator&) = default;
    // Protected so that "*a = *b" on two interface references doesn't compile outside derived
    // classes. With a public operator it would compile and yet assign only the empty base part,
    // leaving the state of the implementing object unchanged. The implicitly generated assignment
    // of a derived class can still call it.
    IActionCreator& operator=(const IActionCreator&) = default;
    // Protected and not virtual, so deleting through an IActionCreator pointer is a compile error
    // outside derived classes, and a std::unique_ptr<IActionCreator> with the default deleter
    // can't destroy its object. A shared_ptr made for the implementing class, as by
    // std::make_shared, may still be converted to shared_ptr<IActionCreator>: its control block
    // remembers how to destroy the full object, whichever pointer is released last. Making this
    // destructor public without also making it virtual would let a delete through the interface
    // compile, with undefined behaviour. A class derived from an implementation needs the same
    // care, because its base's destructor isn't virtual unless declared so there.
    ~IActionCreator() = default;
};
