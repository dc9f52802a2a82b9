// User calibration: choosing a channel, loading, measuring, registering, channel management.
// Not built yet: each substate logs, enables the dialog and returns to the idle state.

#include "operations/OP_InstrumentUtility.h"

bool OP_InstrumentUtility::do_SubState_32_ConfirmingUserCalibDeleteLoadedData(ActionPtr& action)
{
    return NotBuiltYet(S32_ConfirmingUserCalibDeleteLoadedData, action);
}

bool OP_InstrumentUtility::do_SubState_32_01_ConfirmingUserCalibOverwrite(ActionPtr& action)
{
    return NotBuiltYet(S32_01_ConfirmingUserCalibOverwrite, action);
}

bool OP_InstrumentUtility::do_SubState_32_02_ConfirmingUserCalibDeleteLoadedDataToOpenChManagementDialog(ActionPtr& action)
{
    return NotBuiltYet(S32_02_ConfirmingUserCalibDeleteLoadedDataToOpenChManagementDialog, action);
}

bool OP_InstrumentUtility::do_SubState_33_GettingUserCalibFromFile(ActionPtr& action)
{
    return NotBuiltYet(S33_GettingUserCalibFromFile, action);
}

bool OP_InstrumentUtility::do_SubState_34_ValidatingUserCalibFile(ActionPtr& action)
{
    return NotBuiltYet(S34_ValidatingUserCalibFile, action);
}

bool OP_InstrumentUtility::do_SubState_34_01_ShowingUserCalibFileValidationFailed(ActionPtr& action)
{
    return NotBuiltYet(S34_01_ShowingUserCalibFileValidationFailed, action);
}

bool OP_InstrumentUtility::do_SubState_35_GettingUserCalibFromInst(ActionPtr& action)
{
    return NotBuiltYet(S35_GettingUserCalibFromInst, action);
}

bool OP_InstrumentUtility::do_SubState_36_ShowingMessageInvalidUserCalibID(ActionPtr& action)
{
    return NotBuiltYet(S36_ShowingMessageInvalidUserCalibID, action);
}

bool OP_InstrumentUtility::do_SubState_37_UserCalibMeasurement(ActionPtr& action)
{
    return NotBuiltYet(S37_UserCalibMeasurement, action);
}

bool OP_InstrumentUtility::do_SubState_37_01_WaitingForUserCalibMeasurementResult(ActionPtr& action)
{
    return NotBuiltYet(S37_01_WaitingForUserCalibMeasurementResult, action);
}

bool OP_InstrumentUtility::do_SubState_37_02_ShowingMessageUserCalibOutOfRange(ActionPtr& action)
{
    return NotBuiltYet(S37_02_ShowingMessageUserCalibOutOfRange, action);
}

bool OP_InstrumentUtility::do_SubState_38_RegisteringUserCalibToInstrument(ActionPtr& action)
{
    return NotBuiltYet(S38_RegisteringUserCalibToInstrument, action);
}

bool OP_InstrumentUtility::do_SubState_38_01_SavingUserCalibFile(ActionPtr& action)
{
    return NotBuiltYet(S38_01_SavingUserCalibFile, action);
}

bool OP_InstrumentUtility::do_SubState_39_ShowingUserCalibManageDialog(ActionPtr& action)
{
    return NotBuiltYet(S39_ShowingUserCalibManageDialog, action);
}

bool OP_InstrumentUtility::do_SubState_39_01_UserCalibManageLoadFromFile(ActionPtr& action)
{
    return NotBuiltYet(S39_01_UserCalibManageLoadFromFile, action);
}

bool OP_InstrumentUtility::do_SubState_39_02_UserCalibManageDeleteFromDevice(ActionPtr& action)
{
    return NotBuiltYet(S39_02_UserCalibManageDeleteFromDevice, action);
}

bool OP_InstrumentUtility::do_SubState_39_03_UserCalibManageBackUpToPc(ActionPtr& action)
{
    return NotBuiltYet(S39_03_UserCalibManageBackUpToPc, action);
}

bool OP_InstrumentUtility::do_SubState_39_04_UserCalibManageShowingMessageInvalidUserCalibID(ActionPtr& action)
{
    return NotBuiltYet(S39_04_UserCalibManageShowingMessageInvalidUserCalibID, action);
}

bool OP_InstrumentUtility::do_SubState_39_98_ApplyingUserCalibManageDialogChanges(ActionPtr& action)
{
    return NotBuiltYet(S39_98_ApplyingUserCalibManageDialogChanges, action);
}

bool OP_InstrumentUtility::do_Substate_39_99_ClosingUserCalibManageDialog(ActionPtr& action)
{
    return NotBuiltYet(S39_99_ClosingUserCalibManageDialog, action);
}
