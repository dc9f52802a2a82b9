// The Meas Setting tab's actions: refreshing the tab's angle, the sync scan and reading the
// application's conditions into the edited settings. Nothing reaches the instrument before Apply.

#include "operations/OP_InstrumentUtility.h"

#include "common/UiTexts.h"
#include "config/SettingsUtil.h"
#include "device/ColorCalcUtil.h"

using SubstateRunner::Continue;

// Hands the work to the shared angle substate, which takes the measurement angle from the
// hardware. `action` is left as the continue action it was, because the next substate runs on it.
bool OP_InstrumentUtility::do_SubState_21_UpdatingMeasSettingTab(ActionPtr& action)
{
    if (!OnlyContinue(S21_UpdatingMeasSettingTab, action))
        return false;
    // S90 has no fixed successor, so the substate to go to afterwards is stored here before the
    // switch.
    substateAfterAngleUpdate = S08_IdleState;
    substate = S90_Updating_MeasAngle_From_Hardware;
    return true;
}

bool OP_InstrumentUtility::do_SubState_22_RunningSyncScan(ActionPtr& action)
{
    if (!OnlyContinue(S22_RunningSyncScan, action))
        return false;
    // The waiting substate is set before the scan is pushed, so that the continue action that
    // follows the scan lands there. If the substate stayed at S22, that action would push a second
    // scan.
    substate = S22_01_WaitingForSyncScanResult;
    PushUseCase(UseCaseType::SyncScan);
    emit broadcast_EnableInstrumentUtilitySettingUi(false);
    return false;
}

bool OP_InstrumentUtility::do_SubState_22_01_WaitingForSyncScanResult(ActionPtr& action)
{
    if (!OnlyContinue(S22_01_WaitingForSyncScanResult, action))
        return false;
    // Success also marks the frequency valid, which CheckMeasSettingsBeforeWrite demands in mode
    // 1. After a failed scan the edited settings are unchanged and are sent to the tab again.
    if (appData->syncScanSucceeded) {
        // Shown as found; the setting takes the frequency the scan held to the instrument's range.
        measSettingInfo.frequency = {true, appData->syncScanAppliedFrequency};
        emit broadcast_UpdatedScanResult(appData->syncScanFrequency);
        UpdateApplyStatus();
    } else {
        emit broadcast_UpdatedMeasSettingInfo(measSettingInfo);
    }
    return BackToIdleEnabled();
}

// Entered more than once: the continue action puts the question and the substate stays, so the
// user's answer arrives here as a second action. Any other action is logged and the question stays
// open.
bool OP_InstrumentUtility::do_SubState_23_00_ShowingConfirmReadApplicationSettings(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        AskUser(MESSAGE_MSG_READ_MEAS_COND_FROM_APPLICATION, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::YesNo);
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        // The next substate accepts nothing but a continue action, so the Yes answer is replaced
        // before it runs.
        action = Continue();
        substate = S23_01_ReadingApplicationSettings;
        return true;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return BackToIdleEnabled();
    default:
        SubstateRunner::LogUnhandled(LogName(S23_00_ShowingConfirmReadApplicationSettings), action);
        return false;
    }
}

bool OP_InstrumentUtility::do_SubState_23_01_ReadingApplicationSettings(ActionPtr& action)
{
    if (!OnlyContinue(S23_01_ReadingApplicationSettings, action))
        return false;
    const App::MeasConditions& a = appData->appMeasConditions.measSettings;
    App::MeasConditions& e = measSettingInfo;
    // For the plain copies just `value` is taken over; `valid` keeps what the edited settings
    // already held.
    e.syncMode.value = a.syncMode.value;
    // Limited to the entry range, as a typed frequency would be.
    SetClampedSyncFrequency(a.frequency.value, a.syncMode.value, e);
    e.intgMode.value = a.intgMode.value;
    if (Profile()->supportedFeatures.measurementAngleControlling)
        e.angle.value = a.angle.value;
    e.userCalCh.value = a.userCalCh.value;
    e.speedMode.value = a.speedMode.value;
    // Validity follows the speed mode just copied, not the one edited before. If the new mode has
    // no editable time, the old number stays in `value` but no longer counts.
    e.integrationTimeUsec.valid = SettingsUtil::IsIntegrationTimeEditable(a.speedMode.value);
    if (e.integrationTimeUsec.valid)
        e.integrationTimeUsec.value = a.integrationTimeUsec.value;
    e.inNdFilter.value = a.inNdFilter.value;

    // The CMF is taken only when the instrument offers the application's one.
    const App::CalcSettings& calc = appData->appSetupInfo.calcSettings;
    int type = -1;
    // The lookup must come first, as `type` is still -1 until it succeeds. A failed lookup is
    // handled like a CMF that is not offered. The values copied above stay in either case; just
    // the CMF keeps its earlier setting.
    if (!ColorCalcUtil::GetCmfTypeAt(calc.selectedCmfIndex, calc.cmfList, type)
        || measSupportedSettings.instrumentCmfs.count(static_cast<App::CmfStandard>(type)) == 0) {
        substate = S23_01_01_ShowingCannotUnsupportedCmf;
        return true;
    }
    e.cmf.value = type;
    emit broadcast_EnableInstrumentUtilitySettingUi(true);
    emit broadcast_UpdatedMeasSettingInfo(e);
    UpdateApplyStatus();
    substate = S08_IdleState;
    return false;
}

bool OP_InstrumentUtility::do_SubState_23_01_01_ShowingCannotUnsupportedCmf(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_EnableInstrumentUtilitySettingUi(false);
        AskUser(MESSAGE_MSG_CANNOT_SET_UNSUPPORTED_CMF, MESSAGE_TITLE_INFORMATION, App::UserDialogType::Information,
                App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        emit broadcast_EnableInstrumentUtilitySettingUi(true);
        // The tab learns of the values copied in S23_01 here, since that substate left before its
        // own broadcast.
        emit broadcast_UpdatedMeasSettingInfo(measSettingInfo);
        UpdateApplyStatus();
        substate = S08_IdleState;
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(S23_01_01_ShowingCannotUnsupportedCmf), action);
        return false;
    }
}
