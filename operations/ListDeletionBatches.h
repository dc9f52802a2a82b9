#pragma once

// The paced deletion of results from the measurement list, shared by clearing the whole list and
// by removing the selected rows. One run removes the rows from the highest down, in batches of 100
// and then 500, one batch per 100 ms tick; each batch goes to the main window, which removes the
// same rows and answers before the owner starts the next tick. Meanwhile the user sees a busy
// cursor, after 2.8 s the progress window and after 9.8 s the window with its bar.
//
// The owner runs the substates and forwards the reports (ForwardListDeletionReports); this class
// keeps the rows, the counts, the progress display and the two kinds of timer. Everything runs on
// the owner's thread; the timers come back as actions through the action creator.

#include "app/IActionCreator.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QObject>

#include <memory>
#include <vector>

class ProcessTimerUtil;
class QTimer;

class ListDeletionBatches : public QObject {
    Q_OBJECT

public:
    static constexpr int FirstBatchSize = 100;
    static constexpr int BatchSize = 500;
    static constexpr int TickMs = 100;

    // With barWithWindow the progress window gets the bar data as soon as it opens at 2.8 s;
    // otherwise only from 9.8 s on.
    ListDeletionBatches(QObject* owner, std::shared_ptr<App::ApplicationData> applicationData,
                        std::shared_ptr<IActionCreator> actionCreator, bool barWithWindow);
    ~ListDeletionBatches() override;

    // Starts a run over every result of the list, or over the given rows (distinct, ascending,
    // each an index of the list): blocks the main window, shows the busy cursor and starts the
    // two thresholds.
    void BeginWholeList();
    void BeginRows(std::vector<int> rows);

    // The owner's deletion step: SYSTEM_CONTINUE_CURRENT_USE_CASE starts the tick, and the tick
    // (SYSTEM_TIMER_FIRED) stops it and removes one batch, from the list and, by report, from the
    // main window; the owner then waits for the window's answer. Other actions are not taken.
    enum class Step { Ticking, BatchSent, NotTaken };
    Step TakeDeletionStep(ActionType type);
    // Whether the run still has rows to remove.
    bool RowsLeft() const;
    // Stops the thresholds, takes the cursor or progress window away, forgets the rows left and
    // unblocks the main window.
    void EndRun();
    // Zeroes the deleted count and resets the progress bar data.
    void ResetCounts();

    // Takes SYSTEM_MESSAGE_DIALOG_TIME_THRESHOLD_REACHED and SYSTEM_PROGRESS_DIALOG_TIME_THRESHOLD_REACHED,
    // each acting only in its own progress step; false for any other action.
    bool TakeThreshold(const flux_qt::Action& action);

    void MarkInstrumentLost() { instrumentLost = true; }
    // The follow-up action of the owner's pop: a new SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT when the
    // instrument was lost during the run, else none. Clears the mark, so no later run inherits it.
    std::shared_ptr<flux_qt::Action> TakeFollowUp();

    // Removes the results at the given indices, which descend, walking the list once.
    static void EraseDescending(App::MeasurementResultList& list, const std::vector<int>& rows);

signals:
    void broadcast_DeleteDataItemInUi(App::DeleteItemInUIData deleteItemUIData);
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_ClearDataOngoing();
    void broadcast_EnableUiForClearData();
    void broadcast_DisableUiForClearData();
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();

private:
    enum Progress : int { Nothing = 0, BusyCursor = 1, Window = 2, WindowWithBar = 3 };

    void Begin(int rowCount);
    void DeleteBatch();
    void ChangeProgress(int target);
    std::vector<int> TakeBatchRows();

    const std::shared_ptr<App::ApplicationData> applicationData;
    const std::shared_ptr<IActionCreator> actionCreator;
    const bool barWithWindow;
    ProcessTimerUtil* processTimer; // children of this object
    QTimer* tickTimer;

    bool wholeList = false;
    std::vector<int> rows; // of a selection run, ascending; taken from the end
    int progress = Nothing;
    int deletedCount = 0;
    App::ProgressBarData progressData; // uses jobProgress: {deleted count, rows at the start}
    bool firstBatch = true;
    bool instrumentLost = false;
};

// Connects the nine reports of a list deletion from one object to the signals of the same names
// of another: the batches to their operation, or an operation to the store.
template <typename From, typename To>
void ForwardListDeletionReports(From* from, To* to)
{
    QObject::connect(from, &From::broadcast_DeleteDataItemInUi, to, &To::broadcast_DeleteDataItemInUi);
    QObject::connect(from, &From::broadcast_UpdateProgressBar, to, &To::broadcast_UpdateProgressBar);
    QObject::connect(from, &From::broadcast_DisplayProgressDialog, to, &To::broadcast_DisplayProgressDialog);
    QObject::connect(from, &From::broadcast_CloseProgressDialog, to, &To::broadcast_CloseProgressDialog);
    QObject::connect(from, &From::broadcast_ClearDataOngoing, to, &To::broadcast_ClearDataOngoing);
    QObject::connect(from, &From::broadcast_EnableUiForClearData, to, &To::broadcast_EnableUiForClearData);
    QObject::connect(from, &From::broadcast_DisableUiForClearData, to, &To::broadcast_DisableUiForClearData);
    QObject::connect(from, &From::broadcast_SetBusyCursor, to, &To::broadcast_SetBusyCursor);
    QObject::connect(from, &From::broadcast_UnsetCursor, to, &To::broadcast_UnsetCursor);
}
