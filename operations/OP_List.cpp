/*
 * Lays out the result list step by step, with the main window confirming the two larger updates.
 * The start action resets the step index; the steps then prepare the shared column headers in
 * applicationData, send them, send the results, and finally choose how the list area is divided.
 * After sending headers or results the sequence stands still until the matching answer from the
 * window arrives. Either display step at the end pops the use case, while a few actions are
 * handled in process before the steps see them.
 */
#include "operations/OP_List.h"

#include "app/ActionType.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"

#include <array>
#include <cmath>
#include <limits>
#include <utility>

using SubstateRunner::ContinueAt;
using SubstateRunner::Is;

namespace {

// These values are both the content of substate and the row numbers of the table in Substates, so
// the two orders must match. The order of work follows this list and not the numbers in the method
// names: do_Substate_01_10 runs before do_Substate_01_07.
enum Step : int {
    Start,
    ReadListInformation,
    CheckIlluminanceAdapterState,
    DisplayTitle,
    SetTitleWidth,
    UpdatingListDataAndDateFormat,
    SetListDisplay,
    SetListDisplayToEntireArea,
    SetListDisplayToHalfArea,
};

constexpr int LvColumnId = 3;
constexpr int LeColumnId = 15;
constexpr int IlluminanceAdapter = 1;
// Values of selectedListTab. Any value other than these two shows the list with the trend.
constexpr int ListOnlyTab = 0;
constexpr int ListSpectrumTab = 1;

// A saved width in points as the column's whole width, truncated toward zero; 0 (the view's
// default) for a value that is not a number or does not fit.
int ColumnWidth(double widthPt)
{
    // The range is tested before the cast because converting a double that does not fit into an
    // int is undefined behaviour. For example, 72.9 gives 72 and -0.5 gives 0 through truncation,
    // while -1.0, NaN and 2147483647.0 give 0 through this test.
    if (!std::isfinite(widthPt) || widthPt <= -1.0 || widthPt >= static_cast<double>(std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(widthPt);
}

} // namespace

OP_List::OP_List(std::shared_ptr<App::ApplicationData> applicationData,
                 std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::List, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_List::~OP_List() = default;

std::span<const OP_List::Substate> OP_List::Substates()
{
    // Rows are in the order of Step; a new step has to be added at the same position in both.
    static constexpr std::array<Substate, 9> table{{
        {"OP_List::do_Substate_00_Start", &OP_List::do_Substate_00_Start},
        {"OP_List::do_Substate_01_01_ReadListInformation", &OP_List::do_Substate_01_01_ReadListInformation},
        {"OP_List::do_Substate_01_03_CheckIlluminanceAdapterState",
         &OP_List::do_Substate_01_03_CheckIlluminanceAdapterState},
        {"OP_List::do_Substate_01_05_DisplayTitle", &OP_List::do_Substate_01_05_DisplayTitle},
        {"OP_List::do_Substate_01_06_SetTitleWidth", &OP_List::do_Substate_01_06_SetTitleWidth},
        {"OP_List::do_Substate_01_10_UpdatingListDataAndDateFormat",
         &OP_List::do_Substate_01_10_UpdatingListDataAndDateFormat},
        {"OP_List::do_Substate_01_07_SetListDisplay", &OP_List::do_Substate_01_07_SetListDisplay},
        {"OP_List::do_Substate_01_08_SetListDisplayToEntireArea", &OP_List::do_Substate_01_08_SetListDisplayToEntireArea},
        {"OP_List::do_Substate_01_09_SetListDisplayToHalfArea", &OP_List::do_Substate_01_09_SetListDisplayToHalfArea},
    }};
    return table;
}

void OP_List::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    // These actions are dealt with at any step, so the handlers do not need cases for them.
    switch (action->type) {
    case ActionType::SYSTEM_START_CURRENT_USE_CASE:
        substate = Start;
        break;
    // Needs no layout: the values are sent again and the use case ends. The step index keeps its
    // old value, which does no harm because the next start action resets it.
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LUMINANCE_UNIT_SETTING:
        emit broadcast_UpdatedListLvValues(applicationData->measurementList);
        PopUseCase();
        return;
    // Ignored without a log entry, and the current step goes on waiting.
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_CURRENT_DATA:
        return;
    case ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT:
    case ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT:
        // The action is passed along with the pop, unlike at the normal end, so the news about the
        // instrument is not lost with this use case.
        PopUseCase(action);
        return;
    default:
        break;
    }
    SubstateRunner::Run(*this, Substates(), substate, std::move(action), "OP_List::process");
}

bool OP_List::do_Substate_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(Substates()[Start].logName, action))
        return false;
    substate = ReadListInformation;
    return true;
}

bool OP_List::do_Substate_01_01_ReadListInformation(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(Substates()[ReadListInformation].logName, action))
        return false;
    TableHeaderList& headers = applicationData->appSetupInfo.listHeaders;
    // The columns are reset first, so the saved positions and widths are applied to a fresh set
    // and not on top of an earlier pass. The headers are a reference into applicationData, so the
    // later steps rename and send this same object.
    headers.ResetColumns();
    std::map<int, TableHeaderList::ColumnSetting> settings;
    for (const auto& [id, saved] : applicationData->appMeasConditions.listSettings)
        settings[id] = {saved.pos, ColumnWidth(saved.widthPt)};
    headers.ApplyColumnSettings(settings);
    return ContinueAt(substate, CheckIlluminanceAdapterState, action);
}

bool OP_List::do_Substate_01_03_CheckIlluminanceAdapterState(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(Substates()[CheckIlluminanceAdapterState].logName, action))
        return false;
    const App::ValidPair<int>& attachment = applicationData->appMeasConditions.measSettings.optionalAttachment;
    // Both parts are needed: a value of 1 with valid false still counts as no adapter, and the
    // luminance names are used.
    const bool illuminance = attachment.valid && attachment.value == IlluminanceAdapter;
    TableHeaderList& headers = applicationData->appSetupInfo.listHeaders;
    // Runs after the reset and before the headers are sent, so the window receives the final
    // names. Both branches set a name, so removing the adapter brings the luminance names back.
    headers.RenameColumn(LvColumnId, LocalizationUtil::UiText(illuminance ? MAIN_LBL_MODEL_EV : MAIN_LBL_MODEL_LV));
    headers.RenameColumn(LeColumnId, LocalizationUtil::UiText(illuminance ? MAIN_LBL_MODEL_EE : MAIN_LBL_MODEL_LE));
    return ContinueAt(substate, DisplayTitle, action);
}

bool OP_List::do_Substate_01_05_DisplayTitle(ActionPtr& action)
{
    // Met twice: the continue action sends the headers and waits, and the window's answer moves
    // on. Without that answer the results are never sent.
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_UpdateListHeaders(applicationData->appSetupInfo.listHeaders);
        return false;
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_HEADERS:
        // The next step accepts only the continue action, so this relies on ContinueAt replacing
        // the window's answer with one.
        return ContinueAt(substate, SetTitleWidth, action);
    default:
        SubstateRunner::LogUnhandled(Substates()[DisplayTitle].logName, action);
        return false;
    }
}

bool OP_List::do_Substate_01_06_SetTitleWidth(ActionPtr& action)
{
    // The widths travel inside the headers.
    if (!SubstateRunner::OnlyContinue(Substates()[SetTitleWidth].logName, action))
        return false;
    return ContinueAt(substate, UpdatingListDataAndDateFormat, action);
}

bool OP_List::do_Substate_01_10_UpdatingListDataAndDateFormat(ActionPtr& action)
{
    // Works like the title step: send on the continue action, then wait for the window to confirm
    // before the display is arranged.
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        const App::AppSetupInfo& info = applicationData->appSetupInfo;
        emit broadcast_UpdateListDataAndDateFormat(applicationData->measurementList, info.numberFormat,
                                                   info.dateFormat);
        return false;
    }
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_LIST_DATA_AND_DATE_FORMAT:
        return ContinueAt(substate, SetListDisplay, action);
    default:
        SubstateRunner::LogUnhandled(Substates()[UpdatingListDataAndDateFormat].logName, action);
        return false;
    }
}

bool OP_List::do_Substate_01_07_SetListDisplay(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(Substates()[SetListDisplay].logName, action))
        return false;
    // Tab 0 leads to the list alone; tab 1 and any other value lead to the divided area, where the
    // next step picks the second part.
    const int next = applicationData->selectedListTab == ListOnlyTab ? SetListDisplayToEntireArea
                                                                      : SetListDisplayToHalfArea;
    return ContinueAt(substate, next, action);
}

bool OP_List::do_Substate_01_08_SetListDisplayToEntireArea(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(Substates()[SetListDisplayToEntireArea].logName, action))
        return false;
    // The display signal goes out before the pop, while this use case is still the current one.
    emit broadcast_ShowListOnly();
    PopUseCase();
    return false;
}

bool OP_List::do_Substate_01_09_SetListDisplayToHalfArea(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(Substates()[SetListDisplayToHalfArea].logName, action))
        return false;
    // Tab 0 has already been sent to the other step, so the else branch covers what remains, for
    // example tab 2.
    if (applicationData->selectedListTab == ListSpectrumTab)
        emit broadcast_ShowListSpectrum();
    else
        emit broadcast_ShowListTrend();
    PopUseCase();
    return false;
}
