// The data stored on the instrument: saving as CSV, copying to the clipboard, clearing.
// Not built yet: each substate logs, enables the dialog and returns to the idle state.

#include "operations/OP_InstrumentUtility.h"

bool OP_InstrumentUtility::do_SubState_61_CheckingForStoredDataForSave(ActionPtr& action)
{
    return NotBuiltYet(S61_CheckingForStoredDataForSave, action);
}

bool OP_InstrumentUtility::do_SubState_62_GettingSaveFileName(ActionPtr& action)
{
    return NotBuiltYet(S62_GettingSaveFileName, action);
}

bool OP_InstrumentUtility::do_SubState_63_SavingInstrumentDataAsCsv(ActionPtr& action)
{
    return NotBuiltYet(S63_SavingInstrumentDataAsCsv, action);
}

bool OP_InstrumentUtility::do_SubState_71_GettingInstrumentDataAsTabSeparatedFormat(ActionPtr& action)
{
    return NotBuiltYet(S71_GettingInstrumentDataAsTabSeparatedFormat, action);
}

bool OP_InstrumentUtility::do_SubState_72_CopyingStringToClipboard(ActionPtr& action)
{
    return NotBuiltYet(S72_CopyingStringToClipboard, action);
}

bool OP_InstrumentUtility::do_SubState_72_01_CheckingCopyToClipboardStatus(ActionPtr& action)
{
    return NotBuiltYet(S72_01_CheckingCopyToClipboardStatus, action);
}

bool OP_InstrumentUtility::do_SubState_81_ShowingClearInstrumentDataConfirmation(ActionPtr& action)
{
    return NotBuiltYet(S81_ShowingClearInstrumentDataConfirmation, action);
}

bool OP_InstrumentUtility::do_SubState_82_ShowingClearInstrumentDataStatusInformation(ActionPtr& action)
{
    return NotBuiltYet(S82_ShowingClearInstrumentDataStatusInformation, action);
}

void OP_InstrumentUtility::BuildStoredDataColumns()
{
    storedDataColumns.clear();
}
