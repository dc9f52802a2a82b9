/*
 * Leads a CSV export from the data check through file choice, cell collection and formatting to
 * the save request, then cleans up and pops. Most handlers delegate to `work`, which holds the
 * current substate and the formatted text; the file dialog, the save request and the final cleanup
 * are handled here. The file is chosen before the cells are collected, so cancelling the dialog
 * costs no collection work. Cancelling and saving both end in the exit substate.
 */
#include "operations/OP_SaveTableBufferToCsv.h"

#include "common/LocalizationUtil.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"

#include <array>
#include <utility>

using SubstateRunner::ContinueAt;

namespace {

// These are positions in the Substates() table, not the numbers in the handler names:
// do_Substate_05_FormatTableDataToCsv is at index 4 and do_Substate_06_SavingDataStringToCsv at
// index 5. `work` receives the last two so that it can refer to substates which differ per export.
enum : int {
    GetFilenameSubstate = 2,
    GetCellDataSubstate = 3,
    FormatSubstate = 4,
    SaveSubstate = 5,
};

} // namespace

// `work` is declared before `filePath`, so the address passed here belongs to a string that is not
// constructed yet; it may be stored during construction but not read through. LogName() is static
// and so can be called while members are still being initialised.
OP_SaveTableBufferToCsv::OP_SaveTableBufferToCsv(std::shared_ptr<App::ApplicationData> applicationData,
                                                 std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SaveTableBufferToCsv, actionCreator), applicationData(applicationData),
      work({TableBufferExport::Format::Csv, LogName(TableBufferExport::StartSubstate), FormatSubstate, SaveSubstate,
            false, true, &MESSAGE_MSG_SAVE_ABORT_CONFIRM, &MESSAGE_MSG_SAVE_PARTIAL_CONFIRM,
            &MESSAGE_MSG_INFO_NO_DATA_TO_SAVE, &filePath},
           applicationData, actionCreator, *this, this)
{
}

OP_SaveTableBufferToCsv::~OP_SaveTableBufferToCsv() = default;

std::span<const OP_SaveTableBufferToCsv::Substate> OP_SaveTableBufferToCsv::Substates()
{
    using Op = OP_SaveTableBufferToCsv;
    // Entries outside the local enum are addressed through TableBufferExport's constants, so their
    // order must agree with those constants as well; moving a row would run the wrong handler.
    static constexpr std::array<Substate, 10> table{{
        {"OP_SaveTableBufferToCsv::do_Substate_00_StartState", &Op::do_Substate_00_StartState},
        {"OP_SaveTableBufferToCsv::do_Substate_01_CheckTableHasData", &Op::do_Substate_01_CheckTableHasData},
        {"OP_SaveTableBufferToCsv::do_Substate_02_GetFilenameToSaveAs", &Op::do_Substate_02_GetFilenameToSaveAs},
        {"OP_SaveTableBufferToCsv::do_Substate_03_GetCellData", &Op::do_Substate_03_GetCellData},
        {"OP_SaveTableBufferToCsv::do_Substate_05_FormatTableDataToCsv", &Op::do_Substate_05_FormatTableDataToCsv},
        {"OP_SaveTableBufferToCsv::do_Substate_06_SavingDataStringToCsv", &Op::do_Substate_06_SavingDataStringToCsv},
        {"OP_SaveTableBufferToCsv::do_Substate_90_01_ConfirmStopSaving", &Op::do_Substate_90_01_ConfirmStopSaving},
        {"OP_SaveTableBufferToCsv::do_Substate_90_02_ConfirmSavePartialResults",
         &Op::do_Substate_90_02_ConfirmSavePartialResults},
        {"OP_SaveTableBufferToCsv::do_Substate_91_InformUserNoDataToSave",
         &Op::do_Substate_91_InformUserNoDataToSave},
        {"OP_SaveTableBufferToCsv::do_Substate_99_ExitUseCase", &Op::do_Substate_99_ExitUseCase},
    }};
    return table;
}

const char* OP_SaveTableBufferToCsv::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_SaveTableBufferToCsv::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    ActionPtr action = incoming;
    // `work` sees each action before the substates do, and a false result means that nothing more
    // is done with it here.
    if (!work.PreFilter(action))
        return;
    SubstateRunner::Run(*this, Substates(), work.substate, std::move(action), "OP_SaveTableBufferToCsv::process");
}

void OP_SaveTableBufferToCsv::ReportUserQuestion(const QString& message, const QString& title,
                                                 App::UserDialogType type, App::UserDialogResponseConfig buttons)
{
    emit broadcast_WaitingForUserResponse(message, QString(), QString(), title, type, buttons);
}

bool OP_SaveTableBufferToCsv::do_Substate_00_StartState(ActionPtr& action)
{
    return work.Start(action, LogName(TableBufferExport::StartSubstate));
}

bool OP_SaveTableBufferToCsv::do_Substate_01_CheckTableHasData(ActionPtr& action)
{
    // The last argument names the substate that follows the check, here the file dialog.
    return work.CheckTableHasData(action, LogName(TableBufferExport::CheckTableHasDataSubstate), GetFilenameSubstate);
}

bool OP_SaveTableBufferToCsv::do_Substate_02_GetFilenameToSaveAs(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        // The suggested name is built from "Meas" and the instrument's serial number. The request
        // code travels with the request so that the answer can be matched below.
        emit broadcast_ShowFileSelectDialog(
            App::FileSelectType::Save,
            CommonUtil::MakeStampedFileName(QStringLiteral("Meas"), App::SerialNumberForFileName(*applicationData)),
            LocalizationUtil::UiText(FILE_DIALOG_MAIN_WINDOW_SAVE_TO_CSV),
            LocalizationUtil::UiText(FILE_DIALOG_CSV_FILE_FILTER), App::FileSelectRequestCode::SaveListCsv);
        emit broadcast_DisableUiForSaveDialog();
        return false;
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        emit broadcast_EnableUiForSaveDialog();
        const auto answer = action->payload.value<App::FileSelectOutputPayLoad>();
        // A payload of another type yields a default-constructed answer. On a mismatch neither the
        // stored path nor the substate changes, so the operation keeps waiting for its own dialog.
        if (answer.requestCode != App::FileSelectRequestCode::SaveListCsv)
            return false; // another dialog's answer
        filePath = answer.filePath;
        // The folder goes into the shared setup data and outlives this operation, whereas
        // `filePath` is cleared on exit.
        applicationData->appSetupInfo.lastFileSelectPath = answer.folderPath;
        return ContinueAt(work.substate, GetCellDataSubstate, action);
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
        emit broadcast_EnableUiForSaveDialog();
        return ContinueAt(work.substate, TableBufferExport::ExitSubstate, action);
    default:
        SubstateRunner::LogUnhandled(LogName(GetFilenameSubstate), action);
        return false;
    }
}

bool OP_SaveTableBufferToCsv::do_Substate_03_GetCellData(ActionPtr& action)
{
    return work.CollateCells(action, LogName(GetCellDataSubstate));
}

bool OP_SaveTableBufferToCsv::do_Substate_05_FormatTableDataToCsv(ActionPtr& action)
{
    // The save substate reads the outcome from `work.text`.
    return work.FormatCells(action, LogName(FormatSubstate));
}

bool OP_SaveTableBufferToCsv::do_Substate_06_SavingDataStringToCsv(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(SaveSubstate), action))
        return false;
    // The signal takes the path by value, so clearing `filePath` in the exit substate does not
    // affect the request. The operation moves on without waiting for an answer from the writer.
    emit broadcast_RequestSaveStringToCsv(work.text, filePath);
    return ContinueAt(work.substate, TableBufferExport::ExitSubstate, action);
}

bool OP_SaveTableBufferToCsv::do_Substate_90_01_ConfirmStopSaving(ActionPtr& action)
{
    return work.ConfirmStop(action, LogName(TableBufferExport::ConfirmStopSubstate));
}

bool OP_SaveTableBufferToCsv::do_Substate_90_02_ConfirmSavePartialResults(ActionPtr& action)
{
    return work.ConfirmPartial(action, LogName(TableBufferExport::ConfirmPartialSubstate));
}

bool OP_SaveTableBufferToCsv::do_Substate_91_InformUserNoDataToSave(ActionPtr& action)
{
    return work.InformNoData(action, LogName(TableBufferExport::InformNoDataSubstate));
}

// Also reached by cancelling the file dialog, before any cells were collected, so both enable
// signals are sent whether or not the matching disable signals were.
bool OP_SaveTableBufferToCsv::do_Substate_99_ExitUseCase(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(TableBufferExport::ExitSubstate), action))
        return false;
    filePath.clear();
    // Timers are stopped before the progress display is ended and the UI released. The pop comes
    // last, once this operation has finished its own reports.
    work.StopTimers();
    work.EndProgressDisplay();
    emit broadcast_EnableUiForCellDataCollate();
    emit broadcast_EnableUiForSaving();
    work.FinishAndPop(*this);
    return false;
}
