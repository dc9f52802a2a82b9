// OP_MeasureSetting: the dialog's buttons that run instrument work beyond writing settings — the
// synchronisation scan, the pre-measurement, the dark measurement after an Apply, and reading the
// instrument's own conditions into the dialog.

#include "operations/OP_MeasureSetting.h"
#include "operations/MeasureSettingValues.h"
#include "operations/OperationCommon.h"

#include "app/LogCategory.h"
#include "common/UiTexts.h"
#include "config/SettingsUtil.h"
#include "device/DeviceCommSettings.h"
#include "device/DeviceCommUtil.h"
#include "operations/OP_MeasureSettingSubstates.h"

#include <algorithm>

using SubstateRunner::Is;
using SubstateRunner::OnlyContinue;
using namespace MeasureSettingSubstates;

namespace {

using Operations::Text;

// The reading step switches to mode 1 and the writing step back to mode 2. Once the first switch
// has been made the second must follow, or the instrument stays in the mode used for reading.
constexpr int RemoteModeForReading = 1;
constexpr int RemoteModeForWriting = 2;

// Measurement-condition items read back: sync, frame mode, angle, channel, speed; and darkless.
const std::vector<int> ConditionItems{0, 1, 2, 4, 5};
// The darkless item is asked for after a pre-measurement. Reading the instrument's own settings
// leaves it out, since that step derives the darkless mode from the speed mode.
const std::vector<int> ConditionItemsWithDarkless{0, 1, 2, 4, 5, 6};

using MeasureSettingValues::Clamp;

// The valid flags of the frequency and integration time follow the sync and speed modes.
void MarkModeDependentItems(App::MeasConditions& c)
{
    // Only the flags change, the stored values stay. The sync and speed modes must be final before
    // the call, otherwise the flags describe the old modes.
    c.frequency.valid = SettingsUtil::IsMode1(c.syncMode.value);
    c.integrationTimeUsec.valid = SettingsUtil::IsIntegrationTimeEditable(c.speedMode.value);
}

} // namespace

// Fills the caller's object in place and leaves the reaction to the caller: a failure is logged
// and returned as false, with no change of substate made here.
bool OP_MeasureSetting::GetMeasConditionsFromDevice(App::MeasConditions& conditions, bool withDarkless)
{
    if (Accept(DeviceCommUtil::GetMeasConditionsFromDevice(
            conditions, withDarkless ? ConditionItemsWithDarkless : ConditionItems, applicationData->connectedDevice)))
        return true;
    DebugLogger::Log(Text("%1: Failed to get application measurement conditions from device!")
                         .arg(Text("OP_MeasureSetting::GetMeasConditionsFromDevice")),
                     LogCategory::ErrorLog);
    return false;
}

bool OP_MeasureSetting::SetRemoteMode(int mode)
{
    if (Accept(DeviceCommUtil::SetRemoteModeSettings(mode, applicationData->connectedDevice)))
        return true;
    DebugLogger::Log(Text("%1: Failed to set remote mode settings!").arg(Text("OP_MeasureSetting::SetRemoteMode")),
                     LogCategory::ErrorLog);
    return false;
}

// ---- Scan -------------------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_03_00_Initializing_SyncScan(ActionPtr& action)
{
    return BeginSequence(action, RunningSyncScan, PreDarkMeasConfirmation);
}

bool OP_MeasureSetting::do_Substate_03_01_Running_SyncScan(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // The scan runs as a use case of its own and leaves its outcome in applicationData. This step
    // can therefore only lock the dialog and wait; the waiting step reads the outcome and unlocks
    // it.
    PushUseCase(UseCaseType::SyncScan);
    emit broadcast_EnableMeasureSettingUi(false);
    return WaitAt(WaitingForSyncScan);
}

bool OP_MeasureSetting::do_Substate_03_02_Waiting_For_SyncScan_Result(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    App::MeasConditions& working = Working();
    if (applicationData->syncScanSucceeded) {
        // Shown as found; the setting takes the frequency the scan held to the instrument's range.
        working.frequency = {true, applicationData->syncScanAppliedFrequency};
        emit broadcast_UpdatedScanResult(applicationData->syncScanFrequency,
                                         static_cast<App::SyncMode>(working.syncMode.value),
                                         static_cast<App::SpeedMode>(working.speedMode.value),
                                         static_cast<App::DarklessMode>(working.darklessMode.value),
                                         IsMeasCondDeterminable(working));
        UpdateApplyStatus();
    } else {
        // After a failed scan the unchanged conditions are sent again, so the dialog shows the
        // values still in force.
        ReportWorkingConditions();
    }
    emit broadcast_EnableMeasureSettingUi(true);
    return WaitAt(Idle);
}

// ---- Pre Meas ---------------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_04_00_Running_PreMeas(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // The pre-measurement gets its conditions through applicationData, so the working ones must be
    // copied there before the use case is pushed.
    applicationData->preMeasConditions = model.appMeasConditions;
    PushUseCase(UseCaseType::PreMeas);
    emit broadcast_EnableMeasureSettingUi(false);
    return WaitAt(WaitingForPreMeas);
}

bool OP_MeasureSetting::do_Substate_04_01_Waiting_For_PreMeas_Result(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // Tested first, because after a declined retry the connection is given up and none of the
    // results below are taken over.
    if (!applicationData->preMeasContinue) // a communication retry was declined there
        return ContinueAt(DisconnectingFromDevice, action);
    App::MeasConditions& working = Working();
    App::MeasConditions& applied = Applied();
    // The three items a pre-measurement determines are copied from the applied conditions; other
    // edits the user has made in the dialog but not applied stay.
    if (applicationData->preMeasResultReturned) {
        working.speedMode = applied.speedMode;
        working.integrationTimeUsec = applied.integrationTimeUsec;
        working.inNdFilter = applied.inNdFilter;
    }
    // If the settings were also written to the instrument, the complete applied conditions replace
    // the working copy, including edits not yet applied. Dialog, application and instrument then
    // start from the same values.
    const bool written = applicationData->preMeasSettingsApplied;
    if (written) {
        // What the instrument now has; a failed read keeps the stored conditions as they are.
        GetMeasConditionsFromDevice(applied, true);
        // The read may have changed the sync or speed mode, so the flags are renewed before the
        // copy to the working conditions takes them along.
        MarkModeDependentItems(applied);
        working = applied;
    }
    emit broadcast_EnableMeasureSettingUi(true);
    if (!written)
        return WaitAt(Idle);
    ReportWorkingConditions();
    UpdateApplyStatus();
    emit broadcast_MeasSettingTabApplyDone(model);
    // The new applied conditions still have to be saved; the next step writes the file, and its
    // failure does not undo what was taken over here.
    return ContinueAt(WritingPreMeasCondFile, action);
}

bool OP_MeasureSetting::do_Substate_04_02_Writing_App_Meas_Condition_File(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    if (WriteMeasCondFile())
        return WaitAt(Idle);
    substate = PreMeasCondFileFailed;
    return true;
}

bool OP_MeasureSetting::do_Substate_04_02_01_Showing_App_Meas_Cond_File_Write_Failed(ActionPtr& action)
{
    return ShowMeasCondFileFailed(action, WritingPreMeasCondFile, Idle);
}

// ---- Acquire Dark -----------------------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_05_00_Running_DarkMeas(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_START_DARKMEAS_CONFIRMATION, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        applyOrigin = RunningDarkMeas; // the Apply sequence goes on with the dark measurement
        // The measurement is not started here. The Apply sequence runs first, and applyOrigin has
        // to be set before it begins, because that is how it knows where to continue.
        return ContinueAt(InitializingApply, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

bool OP_MeasureSetting::do_Substate_05_01_Calling_DarkMeas_UseCase(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    PushUseCase(UseCaseType::DarkMeas);
    return WaitAt(WaitingForDarkMeas);
}

bool OP_MeasureSetting::do_Substate_05_02_Waiting_For_DarkMeas_Result(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // The outcome is not examined: however the dark measurement ended, the dialog is unlocked and
    // waits for the user.
    emit broadcast_EnableMeasureSettingUi(true);
    return WaitAt(Idle);
}

// ---- Read from Instrument Setting -------------------------------------------------------------

bool OP_MeasureSetting::do_Substate_07_00_Showing_Confirm_Read_Instrument_Settings(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        ShowBox(MESSAGE_MSG_READ_MEAS_COND_FROM_INSTRUMENT, MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // Must be set before the confirmation step is entered. That step is shared with the scan
        // and the import, and this value tells it where this sequence goes on.
        resumeSubstate = ReadingInstrumentSettings;
        return ContinueAt(PreDarkMeasConfirmation, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return WaitAt(Idle);
    default:
        return Unhandled(action);
    }
}

// Builds the result in readBuffer: a copy of the working conditions, then the instrument's kept
// conditions, then a fresh reading where needed, and last the darkless mode and flags. Working()
// is not touched, so a communication failure leaves the dialog's values alone.
bool OP_MeasureSetting::do_Substate_07_01_Reading_Instrument_Settings_RMTS1(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    // The working conditions, with the instrument's own conditions kept since the connection.
    readBuffer = Working();
    const App::MeasConditions& own = applicationData->deviceMeasConditions;
    readBuffer.syncMode.value = own.syncMode.value;
    readBuffer.frequency.valid = SettingsUtil::IsMode1(own.syncMode.value);
    // Brought into the supported range, since the dialog offers nothing outside it: with a range
    // of 20 to 240, a value of 300 would become 240. In other sync modes the working frequency
    // stays, marked as not valid.
    if (readBuffer.frequency.valid)
        readBuffer.frequency.value = Clamp(own.frequency.value, model.supportedSettings.frequencyRange.min,
                                           model.supportedSettings.frequencyRange.max);
    readBuffer.intgMode.value = own.intgMode.value;
    // An instrument whose angle cannot be controlled from here keeps the angle already in the
    // working conditions.
    if (Profile().supportedFeatures.measurementAngleControlling)
        readBuffer.angle.value = own.angle.value;
    readBuffer.userCalCh.value = own.userCalCh.value;
    readBuffer.speedMode.value = own.speedMode.value;
    readBuffer.integrationTimeUsec.valid = SettingsUtil::IsIntegrationTimeEditable(own.speedMode.value);
    if (readBuffer.integrationTimeUsec.valid)
        readBuffer.integrationTimeUsec.value = own.integrationTimeUsec.value;
    readBuffer.inNdFilter.value = own.inNdFilter.value;

    // For other instruments the conditions kept since the connection are enough, and no
    // communication takes place.
    if (Profile().supportedFeatures.volatileMemory) {
        // Such an instrument shows its own settings only in remote mode 1.
        Busy();
        // The order matters: if the switch to remote mode 1 fails, && skips the read, which would
        // otherwise not return the instrument's own settings.
        const bool read = SetRemoteMode(RemoteModeForReading) && GetMeasConditionsFromDevice(readBuffer, false);
        Unbusy();
        if (!read) {
            // The error step needs to know where to return. Coming back here repeats the whole
            // step, and readBuffer is filled anew from its first line, so nothing half read
            // survives.
            errorReturnSubstate = ReadingInstrumentSettings;
            substate = CommunicationError;
            return true;
        }
    }
    // Taken from readBuffer, not from the kept conditions, because the read above may have
    // replaced the speed mode. Both super-fast modes get IntelligentDarkAuto and the remaining
    // ones StandardDark.
    const int speed = readBuffer.speedMode.value;
    const bool superFast = speed == static_cast<int>(App::SpeedMode::SuperFast1)
                           || speed == static_cast<int>(App::SpeedMode::SuperFast2);
    readBuffer.darklessMode.value =
        static_cast<int>(superFast ? App::DarklessMode::IntelligentDarkAuto : App::DarklessMode::StandardDark);
    MarkModeDependentItems(readBuffer);
    substate = WritingInstrumentSettings;
    return true;
}

bool OP_MeasureSetting::do_Substate_07_02_Writing_Instrument_Settings_RMTS2(ActionPtr& action)
{
    if (!OnlyContinue(LogName(), action))
        return false;
    if (Profile().supportedFeatures.volatileMemory) {
        // Back in remote mode 2 the instrument gets the application's stored conditions again.
        Busy();
        // The conditions are written only after the switch to remote mode 2 has succeeded.
        const bool restored =
            SetRemoteMode(RemoteModeForWriting) && ApplyMeasConditionsToDevice(readBuffer, Applied());
        Unbusy();
        if (!restored) {
            // A return to this step repeats the restoring alone; readBuffer still holds what was
            // read, so the instrument need not be read again.
            errorReturnSubstate = WritingInstrumentSettings;
            substate = CommunicationError;
            return true;
        }
    }
    // The values reach the dialog's working copy only now, after the instrument has been put back.
    // The applied conditions are not changed, so the user still has to press Apply to use them.
    Working() = readBuffer;
    // The correction comes before the report, so that the dialog shows the darkless mode as
    // corrected and the Apply status is judged on the final values.
    ApplyDarklessCorrection(Working(), model.supportedSettings);
    ReportWorkingConditions();
    UpdateApplyStatus();
    return WaitAt(Idle);
}
