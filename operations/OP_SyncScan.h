#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "operations/DelayedProgressJob.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <memory>
#include <span>

// Use case 15: the instrument detects the frequency of the periodic light it synchronises to.
// Asks for confirmation while a white colour window shows, runs the scan on the store's thread
// (the progress window follows after 3 s), closes the colour window and reports the outcome. Its
// result is `syncScanFrequency` for display and `syncScanAppliedFrequency` for a setting, valid
// when `syncScanSucceeded`; pops without a follow-up, or with 184 / 185.
class OP_SyncScan : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_SyncScan(std::shared_ptr<App::ApplicationData> applicationData,
                std::shared_ptr<IActionCreator> actionCreator);
    ~OP_SyncScan() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // The delayed progress window (tests shorten its delay).
    DelayedProgressJob& ProgressJob() { return progressJob; }

signals:
    void broadcast_SyncScanStarted();
    void broadcast_SyncScanFinished();
    void broadcast_SyncScanOngoing();
    // The frequency found, before the success box: the dialog's field shows it while the box asks.
    void broadcast_SyncScanDetectedFrequency(double frequency);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_OpenColorWindow(QColor color);
    void broadcast_CloseColorWindow();
    void broadcast_SyncScanColorWindowUpdateParent();
    void broadcast_ColorWindowUpdateCloseButtonEnabled(bool isEnabled);
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_SyncScan>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    bool do_Substate_00_Confirming_StartSyncScan(ActionPtr& action);
    bool do_Substate_01_Starting_SyncScan(ActionPtr& action);
    bool do_Substate_02_Showing_SyncScan_Success(ActionPtr& action);
    bool do_Substate_03_Showing_SyncScan_Warning(ActionPtr& action);
    bool do_Substate_04_Showing_SyncScan_Failure(ActionPtr& action);
    bool do_Substate_05_Showing_CommunicationError(ActionPtr& action);
    bool do_Substate_XX_Exiting(ActionPtr& action);

    // The scan's end: the delayed window no longer opens, an open one closes, the cursor returns.
    void EndWork();
    // The instrument's internal synchronisation range (min -1 when unknown), and a frequency held to it.
    App::IntervalRange FrequencyRange() const;
    double InRange(double frequency) const;
    // A result box: on CONTINUE ends the work and shows the box (with the log line, if any); OK exits.
    bool ShowResult(int self, ActionPtr& action, const QString& message, App::UserDialogType type,
                    const char* logLine, int category, bool withResult = false);

    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    VQX::RetCode lastResult{0, 0};
    DelayedProgressJob progressJob;
    const QColor colour{255, 255, 255, 255};
};
