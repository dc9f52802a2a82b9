#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "device/IMeasurementService.h"
#include "operations/MeasurementClock.h"
#include "operations/MeasurementTimeline.h"
#include "operations/SubstateRunner.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>

// The frame of an instrument measurement that one operation runs through the measurement service
// with the progress window: the request, the first response, the deadline, Stop with its cancel
// (retried on request) and the closing boxes. The substates are numbered alike in every such
// operation; each keeps its own table of log names and handlers, and the handlers call the steps
// here. Unwinding (184, 185) stops the ticks, closes the progress window and pops with the action;
// the instrument's measurement is not cancelled.
class TimedMeasurementOperation : public QObject,
                                  public IUserOperation<DebugLogger, DefaultPerfMeasurer>,
                                  public BaseState {
    Q_OBJECT

public:
    ~TimedMeasurementOperation() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    void broadcast_UpdateExpectedMeasTimeValueLabel();
    void broadcast_WaitingForMeasurementCompletion();
    void broadcast_MeasurementCancelling();

protected:
    using ActionPtr = SubstateRunner::ActionPtr;

    enum Substates : int {
        Start = 0,
        Request = 1,
        RequestRefused = 2,
        FirstResponse = 3,
        Completion = 4,
        Failure = 5,
        Timeout = 6,
        Finalize = 7,
        Success = 8,
        Cancel = 9,
        CancelFailed = 10,
        Exit = 11,
    };

    struct Kind {
        UseCaseType useCase;
        App::MeasurementType measurementType;
        const char* measurementTypeName; // for the assertion line, such as "MEAS_TYPE_DARK_MEAS"
        App::ProgressBarType progressWindow;
        std::int64_t timeoutMarginNs;
        std::int64_t tickIntervalNs;
    };

    TimedMeasurementOperation(const Kind& kind, std::shared_ptr<IMeasurementService> measurementService,
                              std::shared_ptr<App::ApplicationData> applicationData,
                              std::shared_ptr<IActionCreator> actionCreator,
                              std::shared_ptr<IMeasurementClock> clock);

    virtual const char* LogName(int index) const = 0;
    // Runs the operation's table from the current substate.
    virtual void RunSubstates(ActionPtr action) = 0;
    // The service took the request: the operation's own "ongoing" report.
    virtual void Requested() = 0;

    // Substate 01: the progress window and record, then the request; 03 or, refused, 02.
    bool RequestStep(ActionPtr& action);
    // Substate 03: the instrument's first response with its expected time.
    bool FirstResponseStep(ActionPtr& action);
    // Substate 09: the cancel and its answer.
    bool CancelStep(ActionPtr& action);
    // Substate 10: "could not stop, retry?"; YES cancels again, NO ends.
    bool CancelFailedStep(ActionPtr& action, const QString& message);
    // A box on CONTINUE (with the log line unless it is null; the success box closes the progress
    // window first); OK then ends. `withResult` fills the error line and command log.
    bool BoxThenExit(ActionPtr& action, const QString& message, const QString& title, App::UserDialogType type,
                     bool withResult, const char* logLine = nullptr, int category = 0);
    // Substate 11: closes the progress window and pops.
    bool ExitStep(ActionPtr& action);

    bool GoTo(int next, ActionPtr& action);
    void EmitProgress();
    void ShowBox(const QString& message, const QString& title, App::UserDialogType type, bool withResult,
                 App::UserDialogResponseConfig buttons = App::UserDialogResponseConfig::Ok);
    // The format with %1 = the current substate's log name.
    QString LogLine(const char* format) const;
    // False, with "<substate>: assertion failed: measType != <own type>" logged, for another type.
    bool IsOwnType(App::MeasurementType type) const;
    bool Unhandled(const ActionPtr& action) const;

    const Kind kind;
    std::shared_ptr<IMeasurementService> measurementService;
    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    MeasurementTimeline timeline;
};
