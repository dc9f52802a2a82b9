/*
 * Runs the list-item selection dialog as a table of substates, one handler per step. process()
 * passes an action to the handler of the current substate; a handler that returns true is followed
 * at once by the next one, while false waits for another action. The edits live in model and the
 * applied order in applicationData->appMeasConditions.listSettings, and IsEdited compares the two
 * both on Apply and on closing. Apply goes from memory to file to list reload, then back to Idle
 * with the dialog still open.
 */
#include "operations/OP_ListItemSelect.h"
#include "operations/OperationCommon.h"

#include "app/LogCategory.h"
#include "app/records/DialogModels.h"
#include "app/records/ListItemCatalog.h"
#include "common/UiTexts.h"
#include "config/ConfigValidationUtil.h"
#include "config/MeasConditionsConfig.h"

#include <array>
#include <utility>

using SubstateRunner::ContinueAt;
using SubstateRunner::Is;
using SubstateRunner::OnlyContinue;

namespace {

// The values index the table in Substates(), so a new step needs its row at the same position
// there. StepCount stays last because it gives the table its size.
enum Step : int {
    Showing,
    Idle,
    Applying,
    WritingFile,
    FileWriteFailed,
    ReloadingList,
    WaitingForReload,
    Exiting,
    StepCount,
};

using Operations::Text;

// Every entry of the catalogue, the fallback name included.
std::map<int, QString> CatalogueNames()
{
    std::map<int, QString> names;
    // The bound is inclusive: with UnknownId at 3 the map would get four entries, 0 to 3.
    for (int id = 0; id <= ListItemCatalog::UnknownId; ++id)
        names.emplace(id, ListItemCatalog::Name(id));
    return names;
}

} // namespace

OP_ListItemSelect::OP_ListItemSelect(std::shared_ptr<App::ApplicationData> applicationData,
                                     std::shared_ptr<IActionCreator> actionCreator,
                                     std::shared_ptr<IMeasConditionsConfig> measConditionsConfig)
    : BaseState(UseCaseType::ListItemSelect, std::move(actionCreator))
    , applicationData(std::move(applicationData))
    , measConditionsConfig(std::move(measConditionsConfig))
{
}

OP_ListItemSelect::~OP_ListItemSelect() = default;

std::span<const OP_ListItemSelect::Substate> OP_ListItemSelect::Substates()
{
    using Op = OP_ListItemSelect;
    // A surplus row fails to compile, but a missing one goes unnoticed and leaves an empty row at
    // the end, since std::array fills up the rest.
    static constexpr std::array<Substate, StepCount> table{{
        {"OP_ListItemSelect::do_Substate_00_Showing_List_Item_Select", &Op::do_Substate_00_Showing_List_Item_Select},
        {"OP_ListItemSelect::do_Substate_01_Idle_State", &Op::do_Substate_01_Idle_State},
        {"OP_ListItemSelect::do_Substate_02_Applying_List_Item_Select", &Op::do_Substate_02_Applying_List_Item_Select},
        {"OP_ListItemSelect::do_Substate_02_01_Writing_App_Meas_Cond_File",
         &Op::do_Substate_02_01_Writing_App_Meas_Cond_File},
        {"OP_ListItemSelect::do_Substate_02_02_Showing_File_Write_Failed",
         &Op::do_Substate_02_02_Showing_File_Write_Failed},
        {"OP_ListItemSelect::do_Substate_02_03_Reloading_List", &Op::do_Substate_02_03_Reloading_List},
        {"OP_ListItemSelect::do_Substate_02_04_Waiting_For_List_Reload",
         &Op::do_Substate_02_04_Waiting_For_List_Reload},
        {"OP_ListItemSelect::do_SubState_XX_Exiting", &Op::do_SubState_XX_Exiting},
    }};
    return table;
}

void OP_ListItemSelect::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    // Dealt with ahead of the table, so it ends the dialog from any substate, even while a
    // question is open. The action goes along with the pop, whereas Close() pops without one.
    if (Is(incoming, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)) {
        emit broadcast_CloseListItemSelect();
        PopUseCase(incoming);
        return;
    }
    // Close() leaves substate where it was, so a new start has to set it back before the table is
    // used.
    if (Is(incoming, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = Showing;
    SubstateRunner::Run(*this, Substates(), substate, incoming, "OP_ListItemSelect::process");
}

bool OP_ListItemSelect::IsSameOrder(const std::map<int, App::ListColumnSetting>& a,
                                    const std::map<int, App::ListColumnSetting>& b)
{
    // With equal sizes, finding each id of a in b proves that both hold the same ids, so b needs
    // no loop of its own. For example, {1: pos 0, 2: pos 1} against {1: pos 1, 2: pos 0} differs
    // at id 1, while two empty maps count as the same.
    if (a.size() != b.size())
        return false;
    for (const auto& [id, setting] : a) {
        const auto other = b.find(id);
        if (other == b.end() || other->second.pos != setting.pos)
            return false; // an id of one set missing from the other is a change
    }
    return true;
}

const char* OP_ListItemSelect::LogName() const
{
    return Substates()[static_cast<std::size_t>(substate)].logName;
}

// The substate stays as it is, so after an unexpected action the step goes on waiting for one it
// knows.
bool OP_ListItemSelect::Unhandled(const ActionPtr& action) const
{
    SubstateRunner::LogUnhandled(LogName(), action);
    return false;
}

// Widths are not compared, so a change of width alone is no edit: Apply then writes nothing and
// closing asks nothing.
bool OP_ListItemSelect::IsEdited() const
{
    return !IsSameOrder(applicationData->appMeasConditions.listSettings, model.columns);
}

void OP_ListItemSelect::Close()
{
    emit broadcast_CloseListItemSelect();
    PopUseCase();
}

bool OP_ListItemSelect::do_Substate_00_Showing_List_Item_Select(ActionPtr& action)
{
    if (!Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        return Unhandled(action);
    std::map<int, App::ListColumnSetting>& saved = applicationData->appMeasConditions.listSettings;
    model = App::MakeListItemSelectModel(saved, CatalogueNames());
    // The defaults go into the model and, through the reference, into the saved settings. Filling
    // only the model could make IsEdited report a change the user did not make.
    if (!ConfigValidationUtil::IsListItemOrderValid(model.columns)) {
        // Written to the file only with the next applied change.
        model.columns = MeasConditionsConfig::MakeDefaultListSettings();
        saved = model.columns;
    }
    // A single column id without a name keeps the dialog from opening and leads to Exiting
    // instead.
    for (const auto& [id, setting] : model.columns) {
        if (!model.columnNames.contains(id)) {
            DebugLogger::Log(QStringLiteral("%1: itemNameMap invalid. (internal data structures are NG)")
                                 .arg(Text(LogName())),
                             LogCategory::ErrorLog);
            return ContinueAt(substate, Exiting, action);
        }
    }
    emit broadcast_OpenListItemSelect(model);
    substate = Idle;
    return false;
}

bool OP_ListItemSelect::do_Substate_01_Idle_State(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::USER_LIST_ITEM_DIALOG_UPDATED_SELECT_ITEMS:
        model = action->payload.value<App::ListItemSelectModel>();
        return false;
    // Apply brings its own copy of the model, so it does not depend on an earlier update action.
    case ActionType::USER_LIST_ITEM_DIALOG_PRESSED_APPLY_BUTTON:
        model = action->payload.value<App::ListItemSelectModel>();
        return ContinueAt(substate, Applying, action);
    case ActionType::USER_DIALOG_PRESSED_CLOSE:
        return ContinueAt(substate, Exiting, action);
    default:
        return Unhandled(action);
    }
}

bool OP_ListItemSelect::do_Substate_02_Applying_List_Item_Select(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // Back to Idle without touching the file, reloading the list or sending the apply-done signal.
    if (!IsEdited()) {
        substate = Idle;
        return false;
    }
    // Memory comes first because the next step builds the file record from applicationData. From
    // here on IsEdited is false, even if the write fails.
    applicationData->appMeasConditions.listSettings = model.columns;
    return ContinueAt(substate, WritingFile, action);
}

bool OP_ListItemSelect::do_Substate_02_01_Writing_App_Meas_Cond_File(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    const App::ApplicationMeasConditions& applied = applicationData->appMeasConditions;
    App::ApplicationMeasConditions record;
    record.measSettings = applied.measSettings;
    record.listSettings = applied.listSettings;
    record.showDataOnInstrument = applied.showDataOnInstrument;
    // The real file is overwritten only after the temporary one was written, as && stops at the
    // first failure.
    const bool written = measConditionsConfig->WriteToAppMeasConditionsTempFile(record)
                         && measConditionsConfig->OverWriteAppMeasConditionsFile();
    // Runs after success and failure alike, so a retry writes the temporary file anew.
    measConditionsConfig->DeleteAppMeasConditionsTempFile();
    return ContinueAt(substate, written ? ReloadingList : FileWriteFailed, action);
}

// The continue action shows the question, and the step then waits here for the answer. Yes repeats
// the write from the settings in memory and comes back here if it fails again.
bool OP_ListItemSelect::do_Substate_02_02_Showing_File_Write_Failed(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_ERR_SAVE_SYSTEM_FILE_RETRY, QString(), QString(),
                                              MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                                              App::UserDialogResponseConfig::YesNo);
        DebugLogger::Log(QStringLiteral("%1: Failed to write to setting file").arg(Text(LogName())),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        return ContinueAt(substate, WritingFile, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return ContinueAt(substate, ReloadingList, action); // the new settings stay in memory
    default:
        return Unhandled(action);
    }
}

bool OP_ListItemSelect::do_Substate_02_03_Reloading_List(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // The list use case is put on top of this one and the dialog is disabled meanwhile. The
    // substate moves on now, so that the next continue action lands in the waiting step.
    PushUseCase(UseCaseType::List);
    emit broadcast_EnableListItemSelectUI(false);
    substate = WaitingForReload;
    return false;
}

bool OP_ListItemSelect::do_Substate_02_04_Waiting_For_List_Reload(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // Undoes the disabling done in the reload step, so the user can edit and apply again.
    emit broadcast_EnableListItemSelectUI(true);
    emit broadcast_ListItemSelectApplyDone(model);
    substate = Idle;
    return false;
}

// Settings that were applied but could not be written to the file raise no question here, because
// IsEdited compares with the settings in memory.
bool OP_ListItemSelect::do_SubState_XX_Exiting(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        if (!IsEdited()) {
            Close();
            return false;
        }
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_INF_CLOSE_WITHOUT_APPLYING_CHANGE, QString(), QString(),
                                              MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                                              App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        Close();
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        substate = Idle; // the dialog stays open with the edits
        return false;
    default:
        return Unhandled(action);
    }
}
