// Apply: validating, confirming and writing the edited settings, and handing the instrument back on close.
// Not built yet: each substate logs, enables the dialog and returns to the idle state.

#include "operations/OP_InstrumentUtility.h"

bool OP_InstrumentUtility::do_SubState_09_00_InitializingApply(ActionPtr& action)
{
    return NotBuiltYet(S09_00_InitializingApply, action);
}

bool OP_InstrumentUtility::do_SubState_09_01_ValidatingSettings(ActionPtr& action)
{
    return NotBuiltYet(S09_01_ValidatingSettings, action);
}

bool OP_InstrumentUtility::do_SubState_09_01_01_ShowingUIValidationFailed(ActionPtr& action)
{
    return NotBuiltYet(S09_01_01_ShowingUIValidationFailed, action);
}

bool OP_InstrumentUtility::do_SubState_09_01_02_ConfirmingWriteMeasSettingToInstrument(ActionPtr& action)
{
    return NotBuiltYet(S09_01_02_ConfirmingWriteMeasSettingToInstrument, action);
}

bool OP_InstrumentUtility::do_SubState_09_01_03_CheckingListDataUpdateRequired(ActionPtr& action)
{
    return NotBuiltYet(S09_01_03_CheckingListDataUpdateRequired, action);
}

bool OP_InstrumentUtility::do_SubState_09_02_01_ApplyingSettingChanges(ActionPtr& action)
{
    return NotBuiltYet(S09_02_01_ApplyingSettingChanges, action);
}

bool OP_InstrumentUtility::do_SubState_09_02_02_WritingInstMeasCondLogFile(ActionPtr& action)
{
    return NotBuiltYet(S09_02_02_WritingInstMeasCondLogFile, action);
}

bool OP_InstrumentUtility::do_SubState_09_02_03_ShowingInstMeasCondLogFileWriteFailed(ActionPtr& action)
{
    return NotBuiltYet(S09_02_03_ShowingInstMeasCondLogFileWriteFailed, action);
}

bool OP_InstrumentUtility::do_SubState_09_04_UpdatingListDataSetting(ActionPtr& action)
{
    return NotBuiltYet(S09_04_UpdatingListDataSetting, action);
}

bool OP_InstrumentUtility::do_SubState_09_05_WaitingForClearList(ActionPtr& action)
{
    return NotBuiltYet(S09_05_WaitingForClearList, action);
}

bool OP_InstrumentUtility::do_SubState_09_06_UpdatingDeviceLabelInMainWindow(ActionPtr& action)
{
    return NotBuiltYet(S09_06_UpdatingDeviceLabelInMainWindow, action);
}

bool OP_InstrumentUtility::do_SubState_09_07_WaitingForReflectingMeasCondition(ActionPtr& action)
{
    return NotBuiltYet(S09_07_WaitingForReflectingMeasCondition, action);
}

// Until the hand-back is built: straight on to the end of the use case.
bool OP_InstrumentUtility::do_SubState_09_03_RestoringAppSettingsToInstrument(ActionPtr& action)
{
    if (!OnlyContinue(S09_03_RestoringAppSettingsToInstrument, action))
        return false;
    substate = SXX_Exiting;
    return true;
}
