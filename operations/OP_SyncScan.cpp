/*
 * Asks the user to confirm, has the instrument scan for the light's frequency, and shows the
 * outcome in a box. `process` dispatches each action to the handler for `substate`; the scan
 * handler picks one of four result states from the return code, and these share `ShowResult`
 * before Exit pops the use case. The measured frequency and the one held to the instrument's range
 * are both left in `applicationData`, together with a success flag. The colour window is open from
 * the question until the scan ends, while busy cursor and progress display last until `EndWork`.
 */
#include "operations/OP_SyncScan.h"

#include "common/CommonUtil.h"
#include "common/UiTexts.h"
#include "device/DeviceCommUtil.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <utility>

using SubstateRunner::Is;

namespace {

// Index into the table in `Substates()`; the two orders must match, since both dispatch and log
// names rely on it.
enum : int {
    Confirm = 0,
    Scan = 1,
    Success = 2,
    Warning = 3,
    OutOfRange = 4,
    CommError = 5,
    Exit = 6,
};

constexpr int NoPeriodicityCode = 8;   // a success: the instrument found no periodic light
constexpr int EscKeyCode = 1000;
constexpr int OutOfRangeCode = 1071;

} // namespace

OP_SyncScan::OP_SyncScan(std::shared_ptr<App::ApplicationData> applicationData,
                         std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::SyncScan, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_SyncScan::~OP_SyncScan() = default;

std::span<const OP_SyncScan::Substate> OP_SyncScan::Substates()
{
    static constexpr std::array<Substate, 7> table{{
        {"OP_SyncScan::do_Substate_00_Confirming_StartSyncScan", &OP_SyncScan::do_Substate_00_Confirming_StartSyncScan},
        {"OP_SyncScan::do_Substate_01_Starting_SyncScan", &OP_SyncScan::do_Substate_01_Starting_SyncScan},
        {"OP_SyncScan::do_Substate_02_Showing_SyncScan_Success", &OP_SyncScan::do_Substate_02_Showing_SyncScan_Success},
        {"OP_SyncScan::do_Substate_03_Showing_SyncScan_Warning", &OP_SyncScan::do_Substate_03_Showing_SyncScan_Warning},
        {"OP_SyncScan::do_Substate_04_Showing_SyncScan_Failure", &OP_SyncScan::do_Substate_04_Showing_SyncScan_Failure},
        {"OP_SyncScan::do_Substate_05_Showing_CommunicationError",
         &OP_SyncScan::do_Substate_05_Showing_CommunicationError},
        {"OP_SyncScan::do_Substate_XX_Exiting", &OP_SyncScan::do_Substate_XX_Exiting},
    }};
    return table;
}

const char* OP_SyncScan::LogName(int index)
{
    return Substates()[static_cast<std::size_t>(index)].logName;
}

void OP_SyncScan::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    ActionPtr action = incoming;
    if (SubstateRunner::IsUnwinding(action)) {
        // Only in these two states can the colour window still be open and the scan unannounced as
        // finished. Later states come after the scan handler has sent both signals, so they are
        // not repeated.
        if (substate == Confirm || substate == Scan) {
            emit broadcast_SyncScanFinished();
            emit broadcast_CloseColorWindow();
        }
        EndWork();
        PopUseCase(action);
        return;
    }
    if (Is(action, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = Confirm;
    SubstateRunner::Run(*this, Substates(), substate, action, "OP_SyncScan::process");
}

// Ends the busy display in one place for the result boxes, the ESC exit and unwinding. It can run
// before the job was ever started, when unwinding hits the question. The job is finished before
// the close signal because its callback is what opens the progress dialog.
void OP_SyncScan::EndWork()
{
    progressJob.Finish();
    emit broadcast_CloseProgressDialog();
    emit broadcast_UnsetCursor();
}

// Common body of the four result states: continue opens the box, OK moves to Exit. `self` only
// supplies the log name. `withResult` adds the return code's message and the command log.
// `logLine` needs a %1 for that name, or is null for no log entry.
bool OP_SyncScan::ShowResult(int self, ActionPtr& action, const QString& message, App::UserDialogType type,
                             const char* logLine, int category, bool withResult)
{
    switch (action->type) {
    case ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE: {
        // Cursor and progress dialog are cleared before the box opens, so the user doesn't have to
        // answer it behind a busy display.
        EndWork();
        const QString error = withResult ? CommonUtil::GetRetCodeMessage(lastResult.code) : QString();
        const QString details =
            withResult ? CommonUtil::GetComCommandLogText(applicationData->connectedDevice) : QString();
        // `withResult` takes precedence over `type`: a communication error keeps its own title,
        // and only without it does the box type choose between information and application error.
        const QString& title = withResult ? MESSAGE_TITLE_COMMUNICATION_ERROR
                               : type == App::UserDialogType::Information ? MESSAGE_TITLE_INFORMATION
                                                                          : MESSAGE_TITLE_APPLICATION_ERROR;
        emit broadcast_WaitingForUserResponse(message, error, details, title, type, App::UserDialogResponseConfig::Ok);
        if (logLine)
            DebugLogger::Log(QString::fromLatin1(logLine).arg(QString::fromLatin1(LogName(self))), category);
        return false;
    }
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_OK:
        return SubstateRunner::ContinueAt(substate, Exit, action);
    default:
        SubstateRunner::LogUnhandled(LogName(self), action);
        return false;
    }
}

bool OP_SyncScan::do_Substate_00_Confirming_StartSyncScan(ActionPtr& action)
{
    switch (action->type) {
    case ActionType::SYSTEM_START_CURRENT_USE_CASE:
        // Cleared before the question is asked, so answering No or leaving early can't pass off an
        // older scan as a success.
        applicationData->syncScanSucceeded = false;
        emit broadcast_SyncScanStarted();
        emit broadcast_WaitingForUserResponse(MESSAGE_MSG_SYNCSCAN_START_CONFIRM, QString(), QString(),
                                              MESSAGE_TITLE_CONFIRMATION, App::UserDialogType::Warning,
                                              App::UserDialogResponseConfig::YesNo);
        emit broadcast_OpenColorWindow(colour);
        return false;
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_YES:
        emit broadcast_SetBusyCursor();
        // The callback captures `this`, so the job must not outlive the operation; `EndWork`
        // finishes it on the paths that leave after Yes.
        progressJob.Start([this] {
            emit broadcast_DisplayProgressDialog(App::ProgressBarType::SyncScan);
            emit broadcast_SyncScanOngoing();
        });
        // The scan handler closes the window itself, so the user can't close it while the scan
        // runs.
        emit broadcast_ColorWindowUpdateCloseButtonEnabled(false);
        return SubstateRunner::ContinueAt(substate, Scan, action);
    // Nothing was started yet, so only the window and the scan announcement are taken back and
    // `EndWork` isn't needed.
    case ActionType::USER_MESSAGE_DIALOG_PRESSED_NO:
        emit broadcast_SyncScanFinished();
        emit broadcast_CloseColorWindow();
        return SubstateRunner::ContinueAt(substate, Exit, action);
    case ActionType::USER_COLOR_WINDOW_DIALOG_PRESSED_CLOSE_BUTTON:
        emit broadcast_CloseColorWindow(); // the question stays
        return false;
    default:
        SubstateRunner::LogUnhandled(LogName(Confirm), action);
        return false;
    }
}

bool OP_SyncScan::do_Substate_01_Starting_SyncScan(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Scan), action))
        return false;
    VQX::SyncFrequency found{-1.0, {}};
    // The call returns the finished scan's result, so this handler keeps control until the
    // instrument is done. The two signals after it go out for every outcome.
    lastResult = DeviceCommUtil::ScanSyncFrequency(found, applicationData->connectedDevice);
    emit broadcast_SyncScanFinished();
    emit broadcast_CloseColorWindow();
    if (!DeviceCommUtil::IsFailed(lastResult)) {
        // This code counts as a success, so it has to be tested before a frequency is stored. The
        // frequencies from an earlier scan stay as they were.
        if (lastResult.code == NoPeriodicityCode) {
            applicationData->syncScanSucceeded = false;
            return SubstateRunner::ContinueAt(substate, Warning, action);
        }
        applicationData->syncScanFrequency = found.frequency;
        applicationData->syncScanAppliedFrequency = InRange(found.frequency);
        applicationData->syncScanSucceeded = true;
        return SubstateRunner::ContinueAt(substate, Success, action);
    }
    switch (lastResult.code) {
    // Cancelled at the instrument: there is no box, so `EndWork` must be called here, and the pop
    // passes the ESC action on to the use case below.
    case EscKeyCode:
        EndWork();
        PopUseCase(flux_qt::Action::Create(ActionType::USER_INSTRUMENT_PRESSED_ESC_BUTTON));
        return false;
    case OutOfRangeCode:
        return SubstateRunner::ContinueAt(substate, OutOfRange, action);
    default:
        return SubstateRunner::ContinueAt(substate, CommError, action);
    }
}

App::IntervalRange OP_SyncScan::FrequencyRange() const
{
    const auto& device = applicationData->connectedDevice;
    if (!device || !device->dataProfile.syncFrequency.supported)
        return {};
    return device->dataProfile.syncFrequency.internal;
}

double OP_SyncScan::InRange(double frequency) const
{
    const App::IntervalRange range = FrequencyRange();
    // Also guards `std::clamp`, whose behaviour is undefined if the lower bound exceeds the upper
    // one. The negated comparison rejects NaN bounds as well. With a range of 20 to 200, 250.5
    // becomes 200, 15 becomes 20 and 60 stays 60.
    if (range.min < 0.0 || !(range.max >= range.min))
        return frequency; // no range known: nothing to hold it to
    return std::clamp(frequency, range.min, range.max);
}

bool OP_SyncScan::do_Substate_02_Showing_SyncScan_Success(ActionPtr& action)
{
    // A frequency outside the instrument's range is kept for display; the value a setting takes is
    // the nearest one inside, and the box says so.
    QString message = MESSAGE_MSG_INFO_SYNCSCAN_SUCCESS;
    const double measured = applicationData->syncScanFrequency;
    const double applied = applicationData->syncScanAppliedFrequency;
    // The exact comparison of doubles works because `InRange` returns a value inside the range
    // unchanged. The extra text is built only when the box opens, not again on OK.
    if (applied != measured && Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE)) {
        const App::IntervalRange range = FrequencyRange();
        const QLocale locale;
        const auto hz = [&locale](double value) { return locale.toString(value, 'f', 2); };
        // For 250.5 Hz and a range of 20 to 200, the added line gets 250.50, 20.00, 200.00 and
        // 200.00, written with the locale's decimal sign.
        message += u'\n'
                   + MESSAGE_MSG_INFO_SYNCSCAN_CLAMPED.arg(hz(measured), hz(range.min), hz(range.max), hz(applied));
        DebugLogger::Log(QStringLiteral("%1: detected %2 Hz is outside %3 to %4 Hz; %5 Hz is applied")
                             .arg(QString::fromLatin1(LogName(Success)))
                             .arg(measured)
                             .arg(range.min)
                             .arg(range.max)
                             .arg(applied),
                         LogCategory::WarningLog);
    }
    // Listeners get the measured frequency, not the applied one, and only once, since the later OK
    // comes through this handler too.
    if (Is(action, ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE))
        emit broadcast_SyncScanDetectedFrequency(measured);
    return ShowResult(Success, action, message, App::UserDialogType::Information, "%1: Sync scan succeeded",
                      LogCategory::InfoLog);
}

bool OP_SyncScan::do_Substate_03_Showing_SyncScan_Warning(ActionPtr& action)
{
    return ShowResult(Warning, action, MESSAGE_MSG_WARN_VQ_PERIODIC_UNDETECTED_MSG, App::UserDialogType::Error,
                      "%1: Sync scan failed", LogCategory::ErrorLog);
}

bool OP_SyncScan::do_Substate_04_Showing_SyncScan_Failure(ActionPtr& action)
{
    return ShowResult(OutOfRange, action, MESSAGE_MSG_ERR_VQ_SYNC_OUT_OF_RANGE_MSG, App::UserDialogType::Error,
                      "%1: Sync scan failed: Detected frequency out of range", LogCategory::ErrorLog);
}

bool OP_SyncScan::do_Substate_05_Showing_CommunicationError(ActionPtr& action)
{
    // The null log line means that `ShowResult` writes no entry of its own; the category is passed
    // only to reach the last argument, which adds the error text and command log.
    return ShowResult(CommError, action, MESSAGE_MSG_ERR_COMM_ERR, App::UserDialogType::Error, nullptr,
                      LogCategory::ErrorLog, true);
}

// Normal end after a result box or a No. Unlike the ESC exit, the pop carries no action.
bool OP_SyncScan::do_Substate_XX_Exiting(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(LogName(Exit), action))
        return false;
    PopUseCase();
    return false;
}
