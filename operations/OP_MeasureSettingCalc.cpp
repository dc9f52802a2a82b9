// OP_MeasureSetting: the "Calc Setting" tab. The choice of colour-matching function and white
// point, the user white point, and the registration and deletion of the user's colour-matching
// function; all of it in the working calculation settings only.

#include "operations/OP_MeasureSetting.h"
#include "operations/FileRefusalText.h"
#include "operations/OperationCommon.h"

#include "app/LogCategory.h"
#include "common/UiTexts.h"
#include "config/AppSetupInfoConfig.h"
#include "config/DataFileUtilCmf.h"
#include "config/SettingsUtil.h"
#include "device/ColorCalcUtil.h"
#include "operations/OP_MeasureSettingSubstates.h"

#include <algorithm>
#include <cmath>
#include <limits>

using SubstateRunner::OnlyContinue;
using namespace MeasureSettingSubstates;

namespace {

using Operations::Text;

// These numbers are shared with the payload's editedField and with the component calls of
// WhitePointUtil, so they must not be renumbered on one side alone. Case matters: FieldX is
// chromaticity x, while FieldXTristimulus is X. Y has two numbers, 0 when typed together with x
// and y, and 4 when typed together with X and Z.
enum WhitePointField : int { FieldY = 0, FieldX = 1, Fieldy = 2, FieldXTristimulus = 3, FieldYTristimulus = 4, FieldZ = 5 };

// The largest finite double as the upper limit means that X and Z have no practical ceiling, yet
// infinity is still refused.
constexpr double MaxTristimulus = std::numeric_limits<double>::max();
constexpr double MaxLuminance = 99999.0;
constexpr double MinChromaticity = 0.2;
constexpr double MaxChromaticity = 0.45;

// Both limits belong to the range, so a chromaticity of exactly 0.45 passes. NaN is refused.
bool Within(double value, double low, double high)
{
    return !std::isnan(value) && value >= low && value <= high;
}

// All five values are tested together, so an edit of one component can be refused for what it does
// to another. X = 300, Y = 100, Z = 100 gives x = 300 / 500 = 0.6, above 0.45, and is refused
// although X itself is in range.
bool IsValidWhitePoint(const App::WhitePointEntry& e)
{
    return Within(e.X, 0.0, MaxTristimulus) && Within(e.Y, 0.0, MaxLuminance) && Within(e.Z, 0.0, MaxTristimulus)
        && Within(e.x, MinChromaticity, MaxChromaticity) && Within(e.y, MinChromaticity, MaxChromaticity);
}

// Only the user white point takes values; each component is clamped and rounded as stored.
void StoreWhitePoint(App::WhitePointEntry& target, const App::WhitePointEntry& source)
{
    // An edit made while another white point is selected ends here and changes nothing; the
    // broadcast in EditWhitePoint then shows the dialog the unchanged entry.
    if (target.type != App::WhitePointType::User)
        return;
    WhitePointUtil::SetComponentClamped(target, FieldX, source.x);
    WhitePointUtil::SetComponentClamped(target, Fieldy, source.y);
    WhitePointUtil::SetComponentClamped(target, FieldXTristimulus, source.X);
    WhitePointUtil::SetComponentClamped(target, FieldYTristimulus, source.Y);
    WhitePointUtil::SetComponentClamped(target, FieldZ, source.Z);
}

// Returns an int because the result goes straight into the selected index, where -1 stands for no
// entry. A start beyond the end, such as from = 1 on an empty list, also gives -1.
int FirstOfStandard(const std::vector<App::CmfEntry>& list, App::CmfStandard standard, std::size_t from = 0)
{
    for (std::size_t i = from; i < list.size(); ++i)
        if (list[i].standard == standard)
            return static_cast<int>(i);
    return -1;
}

} // namespace

// Reads the conditions in applicationData, not the working copy, so a display setting changed in
// the dialog but not yet applied has no influence. A value not marked valid counts as "no".
bool OP_MeasureSetting::InstrumentShowsValues() const
{
    const App::ValidPair<int>& show = applicationData->appMeasConditions.showDataOnInstrument;
    return show.valid && show.value == 1;
}

// The function is chosen by its standard, not by its place; with two user functions in the list
// the earlier one is selected.
bool OP_MeasureSetting::SelectCmf(App::CmfStandard standard, ActionPtr& action)
{
    const int index = FirstOfStandard(model.calcSettings.cmfList, standard);
    // A standard missing from the list leaves the selection as it was, and nothing is broadcast.
    if (index < 0)
        return false;
    model.calcSettings.selectedCmfIndex = index;
    emit broadcast_UpdatedCalcSettingInfo(model.calcSettings);
    UpdateApplyStatus();
    // The selection is already stored and broadcast here. The notice just informs: its OK leads to
    // Idle and does not take the choice back.
    if (InstrumentShowsValues() && standard == App::CmfStandard::User)
        return ContinueAt(ValuesMayDiffer, action);
    return false;
}

bool OP_MeasureSetting::SelectWhitePoint(App::WhitePointType type, ActionPtr& action)
{
    const int index = WhitePointUtil::IndexOfType(model.calcSettings.whitePointList, static_cast<int>(type));
    if (index < 0)
        return false;
    model.calcSettings.selectedWhitePointIndex = index;
    emit broadcast_UpdatedCalcSettingInfo(model.calcSettings);
    UpdateApplyStatus();
    // The condition is the other way round from SelectCmf: there the user function alone brings up
    // the notice, here each type except equal energy does.
    if (InstrumentShowsValues() && type != App::WhitePointType::EqualEnergy)
        return ContinueAt(ValuesMayDiffer, action);
    return false;
}

// The dialog sends a complete entry plus the number of the field that was typed. That field
// decides which set, xyY or XYZ, is taken as given; the other set is computed from it so that both
// describe the same colour.
bool OP_MeasureSetting::EditWhitePoint(const App::WhitePointPayload& edit)
{
    std::vector<App::WhitePointEntry>& list = model.calcSettings.whitePointList;
    const int index = model.calcSettings.selectedWhitePointIndex;
    // The negative test must come first, since a cast of -1 to size_t would give a huge number.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return false;
    App::WhitePointEntry& selected = list[static_cast<std::size_t>(index)];
    const int field = edit.editedField;
    const double before = WhitePointUtil::GetComponent(selected, field);
    const double typed = WhitePointUtil::GetComponent(edit.whitePoint, field);
    // Leaving a field without altering it causes no broadcast and no new Apply status. If either
    // value is NaN the edit goes on; a typed NaN then fails IsValidWhitePoint and the old values
    // return to the dialog.
    if (!std::isnan(before) && !std::isnan(typed) && before == typed)
        return false; // nothing changed

    const App::WhitePointEntry& e = edit.whitePoint;
    App::WhitePointEntry candidate = e;
    bool hasCandidate = true;
    if (field == FieldY || field == FieldX || field == Fieldy) {
        // With x = 0.3, y = 0.3 and Y = 100 this gives X = 0.3 * 100 / 0.3 = 100 and Z = 0.4 * 100
        // / 0.3 = 133.3. A typed y of 0 cannot get through, whatever the division yields, because
        // y itself must be at least 0.2.
        candidate.X = WhitePointUtil::XFromxyY(e.x, e.y, e.Y);
        candidate.Z = WhitePointUtil::ZFromxyY(e.x, e.y, e.Y);
    } else if (field == FieldXTristimulus || field == FieldYTristimulus || field == FieldZ) {
        // Y needs no conversion, as both sets share it. X = Y = Z = 100 gives x = y = 0.3333,
        // which lies inside the permitted range.
        candidate.x = WhitePointUtil::CalcX(e.X, e.Y, e.Z);
        candidate.y = WhitePointUtil::CalcY(e.X, e.Y, e.Z);
    } else {
        // An unknown field number stores nothing, but the broadcast below still sends the present
        // values back to the dialog.
        hasCandidate = false;
    }
    if (hasCandidate) {
        // A refused edit stores the entry's own values, so the dialog gets them back.
        const App::WhitePointEntry stored = IsValidWhitePoint(candidate) ? candidate : selected;
        StoreWhitePoint(selected, stored);
    }
    emit broadcast_UpdatedCalcSettingInfo(model.calcSettings);
    UpdateApplyStatus();
    return false;
}

// To be called after a change to the list of functions: the options offered by the dialog are
// rebuilt from the working settings and the instrument's profile. Without a connected instrument
// the options are built with an empty list of user calibration channels.
void OP_MeasureSetting::ReportSupportedCmfs()
{
    static const std::vector<App::UserCalChInfo> noChannels;
    const auto& device = applicationData->connectedDevice;
    model.supportedSettings = SettingsUtil::BuildMeasSettingOptions(Profile(), model.calcSettings,
                                                                    device ? device->userCalChannels : noChannels);
    emit broadcast_UpdatedSupportedCmfSettings(model.supportedSettings.cmfs, model.calcSettings);
    UpdateApplyStatus();
}

// ---- Registration -----------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_20_01_GettingFileForCmfRegistration(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_ShowFileSelectDialog(App::FileSelectType::Open, QString(), FILE_DIALOG_CALC_SETTING_REGISTER_CMF,
                                            FILE_DIALOG_USER_DEFINED_CMF_FILE_FILTER,
                                            App::FileSelectRequestCode::OpenCmfFile);
        // The dialog is locked while the file selection is open, so that no other setting is
        // changed meanwhile; a cancel unlocks it.
        emit broadcast_EnableMeasureSettingUi(false);
        return false;
    case ActionType::USER_FILE_DIALOG_PRESSED_ACCEPT_BUTTON: {
        const auto chosen = action->payload.value<App::FileSelectOutputPayLoad>();
        // Other file selections answer with the same action type. An answer to a different request
        // is dropped and this step goes on waiting for its own.
        if (chosen.requestCode != App::FileSelectRequestCode::OpenCmfFile)
            return false;
        // The folder is remembered before the file has been read, so it is kept even when the file
        // is refused.
        applicationData->appSetupInfo.lastFileSelectPath = chosen.folderPath;
        filePath = chosen.filePath;
        return ContinueAt(RegisteringCmfFile, action);
    }
    case ActionType::USER_FILE_DIALOG_PRESSED_CANCEL_BUTTON:
        emit broadcast_EnableMeasureSettingUi(true);
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

// Works on copies in the order read, place, check size, store. A refusal at either check leaves
// the working list exactly as it was.
bool OP_MeasureSetting::do_Substate_20_02_ValidatingAndRegisteringCmfFile(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    App::CmfEntry entry;
    DataFileUtil::ReadFailure failure;
    if (!DataFileUtil::ParseFromFile(filePath, entry, &failure)) {
        // In the box's details: the message keeps its room, the reason may be long.
        cmfFailure = Operations::FileRefusalDetails(filePath, failure);
        cmfRefusal = failure.unreadable ? MESSAGE_MSG_ERR_REGISTER_CMF_FILE_UNREADABLE
                                        : MESSAGE_MSG_ERR_REGISTER_CMF_INCORRECT_FORMAT;
        return ContinueAt(InvalidCmfFile, action);
    }
    // A user function in the first place of the list is kept; the new one goes behind it.
    std::vector<App::CmfEntry> list = model.calcSettings.cmfList;
    // The search starts at the second place. {User, Cie1931_2, User} gives 2 and that entry is
    // replaced; {User, Cie1931_2} gives -1 and the new one is appended. Registering again
    // therefore replaces the earlier registration instead of making the list longer.
    const int index = FirstOfStandard(list, App::CmfStandard::User, 1);
    if (index >= 0)
        list[static_cast<std::size_t>(index)] = std::move(entry);
    else
        list.push_back(std::move(entry));
    // Only a list the settings file can hold: else no exit could save the settings again.
    App::AppSetupInfo saved = applicationData->appSetupInfo;
    // The size is tested on the complete settings, with the working calculation settings and the
    // new list in place, because they are saved together.
    saved.calcSettings = model.calcSettings;
    saved.calcSettings.cmfList = list;
    if (const QString problem = AppSetupInfoConfig::SizeProblem(saved); !problem.isEmpty()) {
        cmfFailure = QString(MESSAGE_MSG_ERR_FILE_SAVE_DETAIL).arg(filePath.mid(filePath.lastIndexOf(u'/') + 1), problem);
        cmfRefusal = MESSAGE_MSG_ERR_REGISTER_CMF_SETTINGS_TOO_LARGE;
        return ContinueAt(InvalidCmfFile, action);
    }
    // The selected index needs no correction: an entry was either replaced in its place or added
    // at the end, so the others keep their numbers.
    model.calcSettings.cmfList = std::move(list);
    ReportSupportedCmfs();
    emit broadcast_EnableMeasureSettingUi(true);
    return WaitAt(Idle);
}

// One box serves all refusals of the registering step, which must have set cmfRefusal and
// cmfFailure before it comes here.
bool OP_MeasureSetting::do_Substate_20_99_ShowingInvalidCmfFile(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(cmfRefusal, MESSAGE_TITLE_APPLICATION_ERROR,
                App::UserDialogType::Error, App::UserDialogResponseConfig::Ok, QString(), cmfFailure);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

// ---- Deletion ---------------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_21_01_ConfirmingDeleteUserDefinedCmf(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_CONFIRM_DELETE_CMF, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        return ContinueAt(DeletingCmf, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

// The search begins at the first place here, unlike in registration, so with two user functions
// the earlier one is removed.
bool OP_MeasureSetting::do_Substate_21_02_DeletingUserDefinedCmf(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    std::vector<App::CmfEntry>& list = model.calcSettings.cmfList;
    int& selected = model.calcSettings.selectedCmfIndex;
    const int index = FirstOfStandard(list, App::CmfStandard::User);
    // The replacement selection is chosen before the removal, so its index still counts the entry
    // about to go. With {Cie1931_2, User} and 1 selected it becomes 0 and stays there; with {User,
    // Cie1931_2} and 0 selected it becomes 1, and the shift below brings it back to 0.
    if (index >= 0 && index == selected) {
        const int standard = FirstOfStandard(list, App::CmfStandard::Cie1931_2);
        if (standard >= 0)
            selected = standard;
    }
    if (index >= 0) {
        list.erase(list.begin() + index);
        // The entries behind the removed one move up; the selection moves with its entry.
        if (selected > index)
            --selected;
        // Needed when the removed entry was selected, stood last and had no Cie1931_2 to fall back
        // on: index 1 of a list now holding one entry becomes 0.
        if (selected >= static_cast<int>(list.size()))
            selected = static_cast<int>(list.size()) - 1;
    }
    // Also covers a list that was empty on entry, where the steps above are skipped.
    if (list.empty())
        selected = -1;
    ReportSupportedCmfs();
    return WaitAt(Idle);
}

// ---- Notice -----------------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_30_ShowMessageDifferentMeasuredValues(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_MEASURED_VALUES_DIFFERENT, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information,
                App::UserDialogResponseConfig::Ok);
        DebugLogger::Log(QStringLiteral("%1: The measured values displayed by the application and the instrument may "
                                        "be different.")
                             .arg(Text(LogName())),
                         LogCategory::ErrorLog);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}
