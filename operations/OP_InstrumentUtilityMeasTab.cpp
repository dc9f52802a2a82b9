// The Meas Setting tab's actions: refreshing the tab, the sync scan, reading the application's conditions.
// Not built yet: each substate logs, enables the dialog and returns to the idle state.

#include "operations/OP_InstrumentUtility.h"

bool OP_InstrumentUtility::do_SubState_21_UpdatingMeasSettingTab(ActionPtr& action)
{
    return NotBuiltYet(S21_UpdatingMeasSettingTab, action);
}

bool OP_InstrumentUtility::do_SubState_22_RunningSyncScan(ActionPtr& action)
{
    return NotBuiltYet(S22_RunningSyncScan, action);
}

bool OP_InstrumentUtility::do_SubState_22_01_WaitingForSyncScanResult(ActionPtr& action)
{
    return NotBuiltYet(S22_01_WaitingForSyncScanResult, action);
}

bool OP_InstrumentUtility::do_SubState_23_00_ShowingConfirmReadApplicationSettings(ActionPtr& action)
{
    return NotBuiltYet(S23_00_ShowingConfirmReadApplicationSettings, action);
}

bool OP_InstrumentUtility::do_SubState_23_01_ReadingApplicationSettings(ActionPtr& action)
{
    return NotBuiltYet(S23_01_ReadingApplicationSettings, action);
}

bool OP_InstrumentUtility::do_SubState_23_01_01_ShowingCannotUnsupportedCmf(ActionPtr& action)
{
    return NotBuiltYet(S23_01_01_ShowingCannotUnsupportedCmf, action);
}

