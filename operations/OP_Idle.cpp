#include "operations/OP_Idle.h"
#include "operations/OperationCommon.h"

#include "common/CommonUtil.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "config/ConfigValidationUtil.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"
#include "graphs/GraphPainter.h"
#include "operations/SaveAppSetupInfo.h"

#include <QList>
#include <QModelIndex>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <array>
#include <iterator>
#include <utility>

using SubstateRunner::Continue;
using SubstateRunner::Is;

namespace {

enum : int {
    Start = 0,
    Idle = 1,
    WaitForSelectDevice = 2,
    UpdateIntervalConditions = 3,
    WaitForDisconnect = 4,
    Reconnect = 5,
    WaitForReconnect = 6,
    ClearListConfirmation = 7,
    WaitForClearList = 8,
    SaveSettings = 9,
    MeasureRequest = 10,
    CommunicationError = 11,
};

using Operations::NoResponseCode;

using Operations::Text;

// The main window sends its edits as typed, so an empty field arrives as 0: every count is brought
// into its allowed range before it is kept (and later saved).
int ClampToRange(int value, int minimum, int maximum)
{
    return std::clamp(value, minimum, std::max(minimum, maximum));
}

App::IntervalMeasConditions ClampedIntervalConditions(App::IntervalMeasConditions conditions,
                                                      const App::NumericLimits& limits)
{
    conditions.measurementTimes =
        ClampToRange(conditions.measurementTimes, limits.minMeasurementTimes, limits.maxMeasurementTimes);
    conditions.intervalSec = ClampToRange(conditions.intervalSec, limits.minIntervalSec, limits.maxIntervalSec);
    return conditions;
}

} // namespace

OP_Idle::OP_Idle(std::shared_ptr<App::ApplicationData> applicationData,
                 std::shared_ptr<IActionCreator> actionCreator,
                 std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig,
                 std::shared_ptr<IMeasConditionsConfig> measConditionsConfig)
    : BaseState(UseCaseType::Idle, std::move(actionCreator))
    , applicationData(std::move(applicationData))
    , appSetupInfoConfig(std::move(appSetupInfoConfig))
    , measConditionsConfig(std::move(measConditionsConfig))
{
}

OP_Idle::~OP_Idle() = default;

std::span<const OP_Idle::Substate> OP_Idle::Substates()
{
    static constexpr std::array<Substate, 12> table{{
        {"OP_Idle::do_SubState_00_Start", &OP_Idle::do_SubState_00_Start},
        {"OP_Idle::do_SubState_01_Idle", &OP_Idle::do_SubState_01_Idle},
        {"OP_Idle::do_SubState_02_WaitForCompletionOfSelectMeasDevice",
         &OP_Idle::do_SubState_02_WaitForCompletionOfSelectMeasDevice},
        {"OP_Idle::do_SubState_03_UpdateIntervalMeasConditions", &OP_Idle::do_SubState_03_UpdateIntervalMeasConditions},
        {"OP_Idle::do_SubState_04_WaitForCompletionOfDeviceDisconnect",
         &OP_Idle::do_SubState_04_WaitForCompletionOfDeviceDisconnect},
        {"OP_Idle::do_SubState_05_HandleDeviceReconnect", &OP_Idle::do_SubState_05_HandleDeviceReconnect},
        {"OP_Idle::do_SubState_05_01_WaitForCompletionOfDeviceReconnect",
         &OP_Idle::do_SubState_05_01_WaitForCompletionOfDeviceReconnect},
        {"OP_Idle::do_SubState_06_ShowDialogClearListConfirmation",
         &OP_Idle::do_SubState_06_ShowDialogClearListConfirmation},
        {"OP_Idle::do_Substate_06_01_WaitingForClearList", &OP_Idle::do_Substate_06_01_WaitingForClearList},
        {"OP_Idle::do_Substate_07_SaveApplicationSetupInfo", &OP_Idle::do_Substate_07_SaveApplicationSetupInfo},
        {"OP_Idle::do_Substate_08_HandleUserPressedMeasureBtn", &OP_Idle::do_Substate_08_HandleUserPressedMeasureBtn},
        {"OP_Idle::do_Substate_09_ShowCommunicationErrorMsg", &OP_Idle::do_Substate_09_ShowCommunicationErrorMsg},
    }};
    return table;
}

const char* OP_Idle::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_Idle::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE) || Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        exitPushed = false; // the exit, if one was pushed, was given up
    if (!HandleCommonAction(action))
        return;
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_Idle::process");
}

bool OP_Idle::AtRest() const
{
    return substate == Idle && !exitPushed;
}

void OP_Idle::ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                      App::UserDialogResponseConfig buttons, const QString& commErrorMsg,
                      const QString& commErrorDetails)
{
    emit broadcast_WaitingForUserResponse(message, commErrorMsg, commErrorDetails, title, type, buttons);
}

// ---- Actions of every substate ------------------------------------------------------------------

void OP_Idle::SaveListLayout(const App::ListColumnSettings& layout)
{
    App::ApplicationMeasConditions& applied = applicationData->appMeasConditions;
    App::ListColumnSettings next = applied.listSettings;
    bool changed = false;
    for (const auto& [id, column] : layout) {
        const auto saved = next.find(id);
        if (saved == next.end())
            continue; // not a column of the applied settings
        // The file keeps whole widths: a fraction alone is no change.
        if (saved->second.pos != column.pos || std::trunc(saved->second.widthPt) != std::trunc(column.widthPt)) {
            saved->second = column;
            changed = true;
        }
    }
    if (!changed)
        return;
    if (!ConfigValidationUtil::IsListItemOrderValid(next)) {
        DebugLogger::Log(QStringLiteral("OP_Idle::SaveListLayout: list layout dropped: column positions invalid"),
                         LogCategory::ErrorLog);
        return;
    }
    applied.listSettings = next;
    if (!measConditionsConfig || !applicationData->connectedDevice)
        return; // written with the next applied change
    const bool written = measConditionsConfig->WriteToAppMeasConditionsTempFile(applied)
                         && measConditionsConfig->OverWriteAppMeasConditionsFile();
    measConditionsConfig->DeleteAppMeasConditionsTempFile();
    if (!written)
        DebugLogger::Log(QStringLiteral("OP_Idle::SaveListLayout: Failed to write to setting file"),
                         LogCategory::ErrorLog);
}

bool OP_Idle::HandleCommonAction(ActionPtr& action)
{
    // Pushes that leave the dispatcher in charge when the pushed use case returns.
    const auto pushFromIdle = [this](UseCaseType target) {
        substate = Idle;
        PushUseCase(target);
        return false;
    };
    switch (action->type) {
    case ActionType::SYSTEM_START_CURRENT_USE_CASE:
        substate = Idle;
        action = Continue();
        return true;
    case ActionType::SYSTEM_TIMER_FIRED:
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA:
        return false;
    case ActionType::SYSTEM_PREMEAS_COMPLETED:
    case ActionType::SYSTEM_PREMEAS_FAILED:
    case ActionType::SYSTEM_MEAS_COMPLETED:
    case ActionType::SYSTEM_MEAS_FAILED:
    case ActionType::SYSTEM_MEAS_CANCELLED:
    case ActionType::SYSTEM_CANCELMEAS_FAILED:
        // The late outcome of a measurement whose operation has ended already (a time-out, the
        // escape key): expected here, and nothing is left to do with it.
        DebugLogger::Log(QStringLiteral("OP_Idle::process: outcome of an ended measurement dropped: ")
                             + ActionTypeName(action->type),
                         LogCategory::InfoLog);
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_SETTING_BUTTON:
        return pushFromIdle(UseCaseType::MeasureSetting);
    case ActionType::USER_MAIN_WINDOW_PRESSED_APPLICATION_SETTINGS_BUTTON:
        return pushFromIdle(UseCaseType::ApplicationSettings);
    case ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_UTILITY_BUTTON:
        return pushFromIdle(UseCaseType::InstrumentUtility);
    case ActionType::USER_MAIN_WINDOW_PRESSED_MANUAL_BUTTON:
        return pushFromIdle(UseCaseType::OpenManual);
    case ActionType::USER_MAIN_WINDOW_PRESSED_ABOUT_BUTTON:
        return pushFromIdle(UseCaseType::SoftwareInformation);
    case ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON:
        return pushFromIdle(UseCaseType::AbnormalDisconnect);
    case ActionType::USER_MAIN_WINDOW_PRESSED_COPY_TO_CLIPBOARD_BUTTON:
        emit broadcast_CopyTableMeasListAllCells();
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_SAVE_TO_CSV_BUTTON:
    case ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_SAVE_TO_CSV:
        emit broadcast_SaveTableMeasListAllCells();
        return false;
    case ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_CELLS_SELECTED_COPY_TO_CLIPBOARD:
        emit broadcast_CopyTableMeasListSelectedCells();
        return false;
    case ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_HEADER_SELECTED_COPY_TO_CLIPBOARD:
        emit broadcast_CopyTableMeasListHeaderTitleToClipboard();
        return false;
    case ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_CELLS_SELECTED_SAVE_TO_CSV:
        emit broadcast_SaveTableMeasListSelectedCells();
        return false;
    case ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_HEADER_SELECTED_SAVE_TO_CSV:
        emit broadcast_SaveTableMeasListHeaderTitleToCsv();
        return false;
    case ActionType::USER_MAIN_WINDOW_TABLE_MEAS_LIST_SELECTED_ROW_SELECTED_LINE_CLEAR:
        PushUseCase(UseCaseType::RemoveDataItem);
        return false;
    case ActionType::USER_MAIN_WINDOW_SELECTED_DATA_LIST: {
        bool isInt = false;
        const int row = action->payload.toInt(&isInt);
        ShowSpectrumOfRow(isInt ? row : -1);
        return false;
    }
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LUMINANCE_UNIT_SETTING:
        substate = Idle;
        PushUseCase(UseCaseType::List, action);
        return false;
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_ATTACHMENT_SETTING:
        substate = Idle;
        applicationData->attachmentSetting = {true, action->payload.toInt()};
        PushUseCase(UseCaseType::List, action);
        return false;
    case ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_COPY_TO_CLIPBOARD:
    case ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_SAVE_TO_CSV:
        substate = Idle;
        applicationData->tableDataRequest =
            std::make_shared<App::MeasListTableData>(action->payload.value<App::MeasListTableData>());
        PushUseCase(Is(action, ActionType::SYSTEM_MAIN_WINDOW_COLLECTED_TABLE_DATA_FOR_COPY_TO_CLIPBOARD)
                        ? UseCaseType::CopyTableBufferToClipboard
                        : UseCaseType::SaveTableBufferToCsv);
        return false;
    default:
        return true;
    }
}

void OP_Idle::ShowSpectrumOfRow(int row)
{
    const App::MeasurementResultList& list = applicationData->measurementList;
    if (row < 0 || static_cast<std::size_t>(row) >= list.size()) {
        emit broadcast_UpdateSpectrumGraph(App::SpectrumGraphData{});
        return;
    }
    const auto& result = *std::next(list.begin(), row);
    emit broadcast_UpdateSpectrumGraph(result ? GraphPainter::MakeSpectrumGraphData(*result)
                                              : App::SpectrumGraphData{});
}

void OP_Idle::ShowGraphImageSaveDialog(const ActionPtr& action)
{
    QString prefix;
    QString title;
    switch (action->type) {
    case ActionType::USER_MAIN_WINDOW_CHROMA_GRAPH_SELECTED_SAVE_TO_FILE:
        prefix = QStringLiteral("Chromaticity");
        title = FILE_DIALOG_CHROMA_MENU_ITEM_TO_FILE;
        break;
    case ActionType::USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_SAVE_TO_FILE:
        prefix = QStringLiteral("Spectrum");
        title = FILE_DIALOG_SPECTRUM_MENU_ITEM_TO_FILE;
        break;
    default:
        prefix = QStringLiteral("Trend");
        title = FILE_DIALOG_TREND_MENU_ITEM_TO_FILE;
        break;
    }
    pendingImage = action->payload.value<QImage>();
    const QString serial = App::SerialNumberForFileName(*applicationData);
    emit broadcast_ShowFileSelectDialog(App::FileSelectType::Save, CommonUtil::MakeStampedFileName(prefix, serial),
                                        title, QStringLiteral("PNG (*.png)"),
                                        App::FileSelectRequestCode::SaveGraphImage);
    emit broadcast_DisableUiForSaveDialog();
}

void OP_Idle::RestoreUiAfterSaveDialog()
{
    if (applicationData->connectedDevice)
        emit broadcast_EnableUiForSaveDialog();
    else
        emit broadcast_UpdateUiForDeviceDisconnected();
}

// ---- Substates ----------------------------------------------------------------------------------

bool OP_Idle::do_SubState_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    substate = Idle;
    return true;
}

bool OP_Idle::do_SubState_01_Idle(ActionPtr& action)
{
    App::ApplicationData& data = *applicationData;
    const auto selectTab = [this, &data](int tab, void (OP_Idle::*report)()) {
        if (data.selectedListTab != tab) {
            data.selectedListTab = tab;
            emit(this->*report)();
        }
    };
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        if (!data.connectedDevice)
            emit broadcast_UpdateUiForDeviceDisconnected();
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TAB:
        selectTab(0, &OP_Idle::broadcast_SelectedListTab);
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_LIST_SPECTRUM_TAB:
        selectTab(1, &OP_Idle::broadcast_SelectedListSpectrumTab);
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_LIST_TREND_TAB:
        selectTab(2, &OP_Idle::broadcast_SelectedListTrendTab);
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_X_Y_Z_BUTTON:
    case ActionType::USER_MAIN_WINDOW_PRESSED_LV_SX_SY_BUTTON:
    case ActionType::USER_MAIN_WINDOW_PRESSED_LV_UD_VD_BUTTON:
    case ActionType::USER_MAIN_WINDOW_PRESSED_TCP_DUV_BUTTON:
    case ActionType::USER_MAIN_WINDOW_PRESSED_LD_PE_BUTTON:
    case ActionType::USER_MAIN_WINDOW_PRESSED_LAB_STAR_BUTTON:
        // The six buttons are numbered in the order of the colour spaces.
        emit broadcast_UpdateSelectedColorSpace(static_cast<App::ColorSpace>(
            static_cast<int>(action->type) - static_cast<int>(ActionType::USER_MAIN_WINDOW_PRESSED_X_Y_Z_BUTTON)));
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_LARGE_CURRENT_DATA_BUTTON:
        PushUseCase(UseCaseType::ColorSelectData);
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_CLOSE_BUTTON:
        if (exitPushed)
            return false;
        exitPushed = true;
        PushUseCase(UseCaseType::ExitApp);
        return false;
    case ActionType::USER_MAIN_WINDOW_CHANGED_LIST_LAYOUT:
        SaveListLayout(action->payload.value<App::ListColumnSettings>());
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_INSTRUMENT_SELECTION_BUTTON:
        PushUseCase(UseCaseType::SelectMeasDevice);
        substate = WaitForSelectDevice;
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_MEASURE_BUTTON:
    case ActionType::USER_INSTRUMENT_PRESSED_MEASURE_BUTTON:
        action = Continue();
        substate = MeasureRequest;
        return true;
    case ActionType::USER_MAIN_WINDOW_CHANGED_MATRIX_CONVERSION:
        data.appSetupInfo.matrixConversion = action->payload.toBool();
        action = Continue();
        substate = SaveSettings;
        return true;
    case ActionType::USER_MAIN_WINDOW_PRESSED_CLEAR_BUTTON:
    case ActionType::SYSTEM_MAIN_WINDOW_REQUESTED_CLEAR_LIST:
        action = Continue();
        substate = ClearListConfirmation;
        return true;
    case ActionType::USER_MAIN_WINDOW_PRESSED_COLOR_WINDOW_BUTTON:
        PushUseCase(UseCaseType::ColorWindow);
        return false;
    case ActionType::USER_MAIN_WINDOW_CHROMA_GRAPH_SELECTED_COPY_TO_CLIPBOARD:
        emit broadcast_CopyChromaticityToClipboard(action->payload.value<QColor>());
        return false;
    case ActionType::USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_COPY_TO_CLIPBOARD:
        emit broadcast_CopySpectrumToClipboard(action->payload.value<QColor>());
        return false;
    case ActionType::USER_MAIN_WINDOW_TREND_GRAPH_SELECTED_COPY_TO_CLIPBOARD:
        emit broadcast_CopyTrendGraphToClipboard(action->payload.value<QColor>());
        return false;
    case ActionType::USER_MAIN_WINDOW_CHROMA_GRAPH_SELECTED_SAVE_TO_FILE:
    case ActionType::USER_MAIN_WINDOW_SPECTRUM_GRAPH_SELECTED_SAVE_TO_FILE:
    case ActionType::USER_MAIN_WINDOW_TREND_GRAPH_SELECTED_SAVE_TO_FILE:
        ShowGraphImageSaveDialog(action);
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_COPY_KEY_COMBO:
        emit broadcast_CopyKeyComboPressed();
        return false;
    case ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION:
        substate = UpdateIntervalConditions;
        return true;
    case ActionType::USER_MAIN_WINDOW_UPDATED_AVERAGING_TIMES:
        data.appSetupInfo.averagingTimes = ClampToRange(action->payload.toInt(), data.numericLimits.minAveragingTimes,
                                                        data.numericLimits.maxAveragingTimes);
        return false;
    case ActionType::SYSTEM_MAIN_WINDOW_TABLE_MEAS_LIST_UPDATED_SELECTED_ROWS:
        data.selectedRows = action->payload.value<QList<QModelIndex>>();
        return false;
    case ActionType::USER_MAIN_WINDOW_PRESSED_ESC_KEY:
        emit broadcast_EscKeyPressed();
        return false;
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        const auto answer = action->payload.value<App::FileSelectOutputPayLoad>();
        if (answer.requestCode != App::FileSelectRequestCode::SaveGraphImage)
            return false;
        data.appSetupInfo.lastFileSelectPath = answer.folderPath;
        SafeFileWriter::Error error;
        const bool saved = CommonUtil::SaveImagePng(pendingImage, answer.filePath, &error);
        RestoreUiAfterSaveDialog();
        if (!saved) {
            DebugLogger::Log(Text("%1: %2").arg(Text(LogName(Idle)), error.text), LogCategory::ErrorLog);
            ShowBox(MESSAGE_MSG_ERR_APP_FILE_IO_ERROR, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                    App::UserDialogResponseConfig::Ok, CommonUtil::SaveFailureText(answer.filePath, error));
        }
        return false;
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
        RestoreUiAfterSaveDialog();
        return false;
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        emit broadcast_HideFileSelectDialog();
        PushUseCase(UseCaseType::AbnormalDisconnect);
        substate = WaitForDisconnect;
        return false;
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        substate = Reconnect;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(Idle), action);
        return false;
    }
}

bool OP_Idle::do_SubState_02_WaitForCompletionOfSelectMeasDevice(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        if (applicationData->selectedDevice)
            PushUseCase(UseCaseType::Connect);
        substate = Idle;
        return false;
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        PushUseCase(UseCaseType::AbnormalDisconnect);
        substate = WaitForDisconnect;
        return false;
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        substate = Reconnect;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(WaitForSelectDevice), action);
        return false;
    }
}

bool OP_Idle::do_SubState_03_UpdateIntervalMeasConditions(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::USER_MAIN_WINDOW_UPDATED_APP_INTERVAL_MEAS_CONDITION:
        applicationData->appSetupInfo.intervalMeasConditions = ClampedIntervalConditions(
            action->payload.value<App::IntervalMeasConditions>(), applicationData->numericLimits);
        substate = Idle;
        return false;
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        substate = Idle;
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(UpdateIntervalConditions), action);
        return false;
    }
}

bool OP_Idle::do_SubState_04_WaitForCompletionOfDeviceDisconnect(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        substate = Idle;
        return false;
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        substate = Reconnect;
        return true;
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        DebugLogger::Log(Text("%1: Safely ignored another request to disconnect while awaiting resolution of "
                              "previous request.")
                             .arg(Text(LogName(WaitForDisconnect))),
                         LogCategory::DeviceConnectionLog);
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(WaitForDisconnect), action);
        return false;
    }
}

bool OP_Idle::do_SubState_05_HandleDeviceReconnect(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT)) {
        SubstateRunner::LogUnhandled(LogName(Reconnect), action);
        return false;
    }
    emit broadcast_HideFileSelectDialog();
    QThread::msleep(100); // the file dialog closes before the connection starts
    applicationData->selectedDevice = applicationData->lastConnectedDevice;
    PushUseCase(UseCaseType::Connect, action);
    substate = WaitForReconnect;
    return false;
}

bool OP_Idle::do_SubState_05_01_WaitForCompletionOfDeviceReconnect(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        substate = Idle;
        return false;
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        DebugLogger::Log(Text("%1: Safely ignored another request to reconnect while awaiting resolution of "
                              "previous request.")
                             .arg(Text(LogName(WaitForReconnect))),
                         LogCategory::DeviceConnectionLog);
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(WaitForReconnect), action);
        return false;
    }
}

bool OP_Idle::do_SubState_06_ShowDialogClearListConfirmation(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        if (applicationData->measurementList.empty()) {
            // The later OK reaches the dispatcher, which only logs it.
            ShowBox(MESSAGE_MSG_INFO_NO_DATA_TO_CLEAR, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information,
                    App::UserDialogResponseConfig::Ok);
            substate = Idle;
            return false;
        }
        ShowBox(MESSAGE_MSG_CLEAR_ASK, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        PushUseCase(UseCaseType::ClearList);
        substate = WaitForClearList;
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        substate = Idle;
        return false;
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        PushUseCase(UseCaseType::AbnormalDisconnect);
        substate = WaitForDisconnect;
        return false;
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        substate = Reconnect;
        return true;
    default:
        SubstateRunner::LogUnhandled(LogName(ClearListConfirmation), action);
        return false;
    }
}

bool OP_Idle::do_Substate_06_01_WaitingForClearList(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        if (!applicationData->connectedDevice)
            emit broadcast_UpdateUiForDeviceDisconnected();
        substate = Idle;
        return false;
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
        PushUseCase(UseCaseType::AbnormalDisconnect);
        substate = WaitForDisconnect;
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(WaitForClearList), action);
        return false;
    }
}

bool OP_Idle::do_Substate_07_SaveApplicationSetupInfo(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        if (SaveAppSetupInfo(*appSetupInfoConfig, applicationData->appSetupInfo)) {
            substate = Idle;
            return false;
        }
        ShowBox(MESSAGE_MSG_WARN_FILE_WRITE_FAILED, MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(Text("%1: Failed to write application setting").arg(Text(LogName(SaveSettings))),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        substate = Idle;
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(SaveSettings), action);
        return false;
    }
}

bool OP_Idle::do_Substate_08_HandleUserPressedMeasureBtn(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        SubstateRunner::LogUnhandled(LogName(MeasureRequest), action);
        return false;
    }
    const auto& device = applicationData->connectedDevice;
    if (!device) {
        DebugLogger::Log(Text("%1: measure request without a connected instrument ignored")
                             .arg(Text(LogName(MeasureRequest))),
                         LogCategory::WarningLog);
        substate = Idle;
        return false;
    }
    if (!device->dataProfile.supportedFeatures.measurementAngleControlling) {
        int angle = 0;
        lastResult = DeviceCommUtil::GetMeasAngleSettings(angle, device);
        if (!DeviceCommUtil::IsFailed(lastResult)) {
            emit broadcast_UpdateMeasAngle(static_cast<App::MeasAngle>(angle));
        } else if (lastResult.code == NoResponseCode) {
            substate = Idle;
            PushUseCase(UseCaseType::AbnormalDisconnect);
            return false;
        } else if (lastResult.code != DeviceCommUtil::NotOffered.code) {
            substate = CommunicationError;
            return true;
        }
    }
    PushUseCase(applicationData->appSetupInfo.intervalMeasConditions.isEnabled ? UseCaseType::IntervalMeasure
                                                                               : UseCaseType::SingleMeasure);
    substate = Idle;
    return false;
}

bool OP_Idle::do_Substate_09_ShowCommunicationErrorMsg(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_ERR_COMM_ERR, MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                App::UserDialogResponseConfig::Ok, CommonUtil::GetRetCodeMessage(lastResult.code),
                CommonUtil::GetComCommandLogText(applicationData->connectedDevice));
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        substate = Idle;
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(CommunicationError), action);
        return false;
    }
}
