/*
 * Carries one press of Measure through ten handlers picked by `substate`: a handler returning true
 * lets the next one run at once, false waits for another action. The usual path checks the list,
 * opens the shutter, pushes a measuring use case, then checks, lists and displays what came back.
 * That use case and this one meet in `applicationData->currentResult`, which is emptied before the
 * push and read after it. A full list adds a Yes/No question, and a shutter failure or an angle
 * mismatch adds an error dialog. Apart from an unwinding in `process`, the paths end in Finalize,
 * which gives the UI back.
 */
#include "operations/OP_SingleMeasure.h"

#include "app/records/MeasResultFill.h"
#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "graphs/GraphPainter.h"
#include "operations/FinderShutter.h"

#include <array>
#include <utility>

using SubstateRunner::Is;

namespace {

// These values are indexes into the table in Substates(), so both must keep the same order. They
// differ from the numbers in the handler names: ConfirmDeletion is 7 but runs do_SubState_05.
enum : int {
    Start = 0,
    SpecifyMode = 1,
    CheckListCount = 2,
    StartMeasurement = 3,
    CheckResult = 4,
    AddToList = 5,
    Display = 6,
    ConfirmDeletion = 7,
    CommunicationError = 8,
    Finalize = 9,
};

// Used only to look up the message text for a result marked `angleMismatch`.
constexpr int AngleAbnormalityCode = 1083;

} // namespace

OP_SingleMeasure::OP_SingleMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                                   std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SingleMeasure, std::move(actionCreator))
    , applicationData(std::move(applicationData))
{
}

OP_SingleMeasure::~OP_SingleMeasure() = default;

std::span<const OP_SingleMeasure::Substate> OP_SingleMeasure::Substates()
{
    // Static storage keeps the returned span valid after the call.
    static constexpr std::array<Substate, 10> table{{
        {"OP_SingleMeasure::do_SubState_00_Start", &OP_SingleMeasure::do_SubState_00_Start},
        {"OP_SingleMeasure::do_SubState_01_SpecifyMeasurementMode", &OP_SingleMeasure::do_SubState_01_SpecifyMeasurementMode},
        {"OP_SingleMeasure::do_SubState_02_01_CheckMeasurementListCount",
         &OP_SingleMeasure::do_SubState_02_01_CheckMeasurementListCount},
        {"OP_SingleMeasure::do_SubState_02_02_StartSingleMeasurement",
         &OP_SingleMeasure::do_SubState_02_02_StartSingleMeasurement},
        {"OP_SingleMeasure::do_SubState_02_03_CheckMeasurementResult",
         &OP_SingleMeasure::do_SubState_02_03_CheckMeasurementResult},
        {"OP_SingleMeasure::do_SubState_03_AddMeasurementToList", &OP_SingleMeasure::do_SubState_03_AddMeasurementToList},
        {"OP_SingleMeasure::do_SubState_04_DisplayMeasurementResult",
         &OP_SingleMeasure::do_SubState_04_DisplayMeasurementResult},
        {"OP_SingleMeasure::do_SubState_05_ConfirmMeasurementResultDeletion",
         &OP_SingleMeasure::do_SubState_05_ConfirmMeasurementResultDeletion},
        {"OP_SingleMeasure::do_SubState_06_ShowErrorOccurredDeviceCommunication",
         &OP_SingleMeasure::do_SubState_06_ShowErrorOccurredDeviceCommunication},
        {"OP_SingleMeasure::do_SubState_07_FinalizeSingleMeasurement",
         &OP_SingleMeasure::do_SubState_07_FinalizeSingleMeasurement},
    }};
    return table;
}

// `index` must be one of the enum values above; it is used as a table index without a range check.
const char* OP_SingleMeasure::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_SingleMeasure::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    // A local copy, because Enter and the handlers take the action by reference and may replace it
    // while substates follow one another.
    ActionPtr action = incoming;
    // When the use case has to unwind, the callback closes the progress window first and then pops
    // with the action, so the use case below can react to it too.
    if (!SubstateRunner::Enter(action, substate, [&] {
            emit broadcast_CloseProgressDialog();
            PopUseCase(action);
        }))
        return;
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_SingleMeasure::process");
}

// Guard for substates that wait for no user answer. On false the callers return at once and leave
// `substate` as it was.
bool OP_SingleMeasure::OnlyContinue(int index, const ActionPtr& action)
{
    return SubstateRunner::OnlyContinue(LogName(index), action);
}

bool OP_SingleMeasure::do_SubState_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(LogName(Start), action))
        return false;
    substate = SpecifyMode;
    return true;
}

bool OP_SingleMeasure::do_SubState_01_SpecifyMeasurementMode(ActionPtr& action)
{
    if (!OnlyContinue(SpecifyMode, action))
        return false;
    substate = CheckListCount;
    return true;
}

bool OP_SingleMeasure::do_SubState_02_01_CheckMeasurementListCount(ActionPtr& action)
{
    if (!OnlyContinue(CheckListCount, action))
        return false;
    // A full list only leads to the question here; nothing is removed yet. Answering No goes to
    // Finalize without measuring.
    substate = App::HasRoomInList(*applicationData) ? StartMeasurement : ConfirmDeletion;
    return true;
}

bool OP_SingleMeasure::do_SubState_02_02_StartSingleMeasurement(ActionPtr& action)
{
    if (!OnlyContinue(StartMeasurement, action))
        return false;
    App::ApplicationData& data = *applicationData;
    emit broadcast_DisableUiForSingleMeasurement();
    emit broadcast_SetStatusDisplayToBusy();

    // The return code goes into a member because the error text is built later, in the
    // CommunicationError substate.
    switch (FinderShutter::Open(data.connectedDevice, lastRetCode)) {
    case FinderShutter::Outcome::Ready:
        break;
    case FinderShutter::Outcome::EscapePressed:
        actionCreator->UserInstrumentPressedEscButton(); // unwinds this operation
        return false;
    case FinderShutter::Outcome::Failed:
        substate = CommunicationError;
        return true;
    }

    emit broadcast_DisplayProgressDialog(App::ProgressBarType::SingleMeasurement);
    App::ProgressBarData& progress = data.progressBarData;
    // Starts from default values so that no counts from an earlier run remain. With averaging, the
    // pushed use case replaces the 1 of 1 in `averagingCount` with its own count, such as 0 of 5.
    progress = {};
    progress.measCount = {1, 1};
    progress.intervalTime = {0, 0};
    progress.averagingCount = {1, 1};
    progress.measTime = {0, -1};
    emit broadcast_UpdateProgressBar(progress);

    // Without this, a measurement that ends without a result would leave the previous one here,
    // and CheckResult would list it a second time.
    data.currentResult.reset();
    // Set before the push, so that the continue action that follows the measurement arrives in
    // CheckResult.
    substate = CheckResult;
    // An averaging setting of 1 measures directly; 2 or more goes through the averaging use case,
    // which pushes the single measurement once per round.
    PushUseCase(data.appSetupInfo.averagingTimes > 1 ? UseCaseType::SubAveragingMeasure
                                                     : UseCaseType::SubSingleMeasure);
    return false;
}

bool OP_SingleMeasure::do_SubState_02_03_CheckMeasurementResult(ActionPtr& action)
{
    App::ApplicationData& data = *applicationData;
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        const std::shared_ptr<App::MeasurementResult> result = data.currentResult;
        if (result && !result->failed) {
            // Microseconds to milliseconds; the divisor is a double, so 2500 is shown as 2.5
            // instead of being cut to 2.
            emit broadcast_DisplaySingleMeasTime(result->measTimeUsec / usecPerMsec);
            const std::shared_ptr<App::DeviceInfo>& device = data.connectedDevice;
            // An unreported frequency has nothing to show.
            if (device && device->dataProfile.supportedFeatures.extSyncFrequencyScan
                && result->info.syncFrequency != App::NoConditionValue) {
                // The frequency is held in hundredths: 5994 becomes 59.94.
                data.measSyncFrequency = result->info.syncFrequency / 100.0;
                emit broadcast_UpdateDisplayMeasSyncFreq(data.measSyncFrequency);
            }
            substate = AddToList;
            return true;
        }
        // A missing result, or a failure without `angleMismatch`, ends quietly. The mismatch is
        // found only after the averaging rounds are compared, so its message is shown from here.
        if (!result || !result->angleMismatch) {
            substate = Finalize; // the measurement has told the user
            return true;
        }
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_ERR_COULD_NOT_MEASURE,
                                              CommonUtil::GetRetCodeMessage(AngleAbnormalityCode), QString(),
                                              MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                                              App::UserDialogResponseConfig::Ok);
        // `substate` stays at CheckResult, so the OK press comes back to this switch.
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        // Finalize accepts only a continue action, so the OK press must be replaced as well as the
        // substate changed.
        return SubstateRunner::ContinueAt(substate, Finalize, action);
    default:
        SubstateRunner::LogUnhandled(LogName(CheckResult), action);
        return false;
    }
}

bool OP_SingleMeasure::do_SubState_03_AddMeasurementToList(ActionPtr& action)
{
    if (!OnlyContinue(AddToList, action))
        return false;
    App::AddCurrentResultToList(*applicationData);
    substate = Display;
    return true;
}

bool OP_SingleMeasure::do_SubState_04_DisplayMeasurementResult(ActionPtr& action)
{
    if (!OnlyContinue(Display, action))
        return false;
    App::ApplicationData& data = *applicationData;
    App::MainWindowUIData uiData;
    uiData.results.push_back(data.currentResult);
    // The dereference relies on CheckResult, the only way into AddToList and Display, having found
    // a non-null result.
    uiData.spectrumGraphData = GraphPainter::MakeSpectrumGraphData(*data.currentResult);
    // Cleared before the signal, so that a receiver that sets the flag again while handling it
    // does not have its value overwritten.
    data.mainWindowReadyForData.exchange(false);
    emit broadcast_MeasurementDataUpdated(uiData);
    emit broadcast_AdjustListColumnWidths();
    substate = Finalize;
    return true;
}

bool OP_SingleMeasure::do_SubState_05_ConfirmMeasurementResultDeletion(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_WARN_LIST_DATA_FULL, QString(), QString(),
                                              MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                                              App::UserDialogResponseConfig::YesNo);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        // Goes straight to the measurement. Returning to CheckListCount would find the list still
        // full and ask again.
        return SubstateRunner::ContinueAt(substate, StartMeasurement, action);
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        return SubstateRunner::ContinueAt(substate, Finalize, action);
    default:
        SubstateRunner::LogUnhandled(LogName(ConfirmDeletion), action);
        return false;
    }
}

// Entered only when the shutter could not be opened; failures of the measurement itself are dealt
// with in CheckResult. The first pass shows the dialog, the second handles its OK.
bool OP_SingleMeasure::do_SubState_06_ShowErrorOccurredDeviceCommunication(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE:
        emit broadcast_CloseProgressDialog();
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_ERR_COMM_ERR, CommonUtil::GetRetCodeMessage(lastRetCode.code),
                                              CommonUtil::GetComCommandLogText(applicationData->connectedDevice),
                                              MESSAGE_TITLE_COMMUNICATION_ERROR, App::UserDialogType::Error,
                                              App::UserDialogResponseConfig::Ok);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return SubstateRunner::ContinueAt(substate, Finalize, action);
    default:
        SubstateRunner::LogUnhandled(LogName(CommunicationError), action);
        return false;
    }
}

bool OP_SingleMeasure::do_SubState_07_FinalizeSingleMeasurement(ActionPtr& action)
{
    if (!OnlyContinue(Finalize, action))
        return false;
    // Also reached after No or a shutter failure, when no progress window was opened, and after No
    // the UI was not disabled either. Receivers must therefore accept these signals without their
    // counterparts.
    emit broadcast_CloseProgressDialog();
    emit broadcast_SingleMeasurementFinished();
    emit broadcast_EnableUiForSingleMeasurement();
    emit broadcast_SetStatusDisplayToReady();
    // Popped last, after the signals that give the UI back, and without a follow-up action, unlike
    // the unwinding in `process`.
    PopUseCase();
    DebugLogger::Log(QStringLiteral("%1: Measured successfully!").arg(QString::fromLatin1(LogName(Finalize))),
                     LogCategory::InfoLog);
    return false;
}
