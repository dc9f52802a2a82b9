// Accessories: the ACC Setting tab's initialisation and actions, calibration files and the write-back check.
// Not built yet: each substate logs, enables the dialog and returns to the idle state.

#include "operations/OP_InstrumentUtility.h"

bool OP_InstrumentUtility::do_SubState_41_UpdatingACCSettingTab(ActionPtr& action)
{
    return NotBuiltYet(S41_UpdatingACCSettingTab, action);
}

bool OP_InstrumentUtility::do_SubState_42_GettingAccessoryCalibFile(ActionPtr& action)
{
    return NotBuiltYet(S42_GettingAccessoryCalibFile, action);
}

bool OP_InstrumentUtility::do_SubState_43_ValidatingAccessoryCalibFile(ActionPtr& action)
{
    return NotBuiltYet(S43_ValidatingAccessoryCalibFile, action);
}

bool OP_InstrumentUtility::do_SubState_43_01_ShowingAccessoryCalibFileValidationFailed(ActionPtr& action)
{
    return NotBuiltYet(S43_01_ShowingAccessoryCalibFileValidationFailed, action);
}

bool OP_InstrumentUtility::do_SubState_44_SettingAccessoryCalibData(ActionPtr& action)
{
    return NotBuiltYet(S44_SettingAccessoryCalibData, action);
}

bool OP_InstrumentUtility::do_SubState_45_ConfirmingDeleteAccessoryCalibData(ActionPtr& action)
{
    return NotBuiltYet(S45_ConfirmingDeleteAccessoryCalibData, action);
}

bool OP_InstrumentUtility::do_SubState_45_01_DeletingAccessoryCalibData(ActionPtr& action)
{
    return NotBuiltYet(S45_01_DeletingAccessoryCalibData, action);
}

// The frame steps of the tab initialisation only.
bool OP_InstrumentUtility::do_SubState_02_InitializingACCSettingTab(ActionPtr& action)
{
    if (!OnlyContinue(S02_InitializingACCSettingTab, action))
        return false;
    substate = S03_InitializingUserCalibTab;
    return true;
}

bool OP_InstrumentUtility::IsACCSettingChanged() const
{
    return false;
}
