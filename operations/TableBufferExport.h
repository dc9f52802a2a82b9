#pragma once

// The road the list's two exports share: check the request, have the main window collate the
// cells, format them on the pool, show progress in three steps (busy cursor, dialog after
// 2800 ms, bar after 9800 ms) and let the user stop with or without the text formatted so far.
// The operations keep their own substate tables and signals; this holds their common state and
// the handlers of their common substates.

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "common/TableFormatJob.h"

#include <QList>
#include <QString>

#include <memory>

class TableBufferExport {
public:
    using ActionPtr = std::shared_ptr<flux_qt::Action>;

    // The substates both exports number alike.
    enum CommonSubstate : int {
        StartSubstate = 0,
        CheckTableHasDataSubstate = 1,
        ConfirmStopSubstate = 6,
        ConfirmPartialSubstate = 7,
        InformNoDataSubstate = 8,
        ExitSubstate = 9,
    };

    enum class Format { Csv, TabSeparated };

    // The operation's own signals, one method each.
    class Reports {
    public:
        virtual void ReportUserQuestion(const QString& message, const QString& title, App::UserDialogType type,
                                        App::UserDialogResponseConfig buttons) = 0;
        virtual void ReportHideMessageBox() = 0;
        virtual void ReportDisplayProgressDialog() = 0;
        virtual void ReportCloseProgressDialog() = 0;
        virtual void ReportUpdateProgressBar(const App::ProgressBarData& data) = 0;
        virtual void ReportOngoing() = 0;                 // SaveToCsvOngoing / CopyToClipboardOngoing
        virtual void ReportShowProgressBarInDialog() = 0; // ShowSave... / ShowCopyProgressBarInDialog
        virtual void ReportDisableUiForCellDataCollate() = 0;
        virtual void ReportRequestTableCell(const App::MeasListTableData& request) = 0;
        virtual void ReportDisableUiForWork() = 0;        // DisableUiForSaving / DisableUiForCopying
        virtual void ReportSetBusyCursor() = 0;
        virtual void ReportUnsetCursor() = 0;

    protected:
        ~Reports() = default;
    };

    struct Setup {
        Format format;
        const char* startLogName; // of substate 0
        // The substates that format and hand the text on.
        int formatSubstate;
        int deliverSubstate;
        // Progress reports move the counter the dialog opens with (else it opens at 0 done).
        bool reportsMoveCounter;
        // Declining the partial text closes the question at once (else the exit does).
        bool hideOnPartialDeclined;
        // The translated text globals of the questions.
        const QString* stopQuestion;
        const QString* partialQuestion;
        const QString* noDataMessage;
        // The file the CSV text is streamed to as it is formatted (its ".tmp" sibling until the
        // text is saved); null: the text is held.
        const QString* streamTarget = nullptr;
    };

    // `timerParent` owns the progress timers, which fire on its thread.
    TableBufferExport(const Setup& setup, std::shared_ptr<App::ApplicationData> applicationData,
                      std::shared_ptr<IActionCreator> actionCreator, Reports& reports, QObject* timerParent);
    TableBufferExport(const TableBufferExport&) = delete;
    TableBufferExport& operator=(const TableBufferExport&) = delete;

    // The pre-filter: true when the action (perhaps replaced) goes on to the substate machine.
    bool PreFilter(ActionPtr& action);

    // Handlers of the common substates, each with the substate's log name.
    bool Start(ActionPtr& action, const char* logName);
    bool CheckTableHasData(ActionPtr& action, const char* logName, int next);
    bool CollateCells(ActionPtr& action, const char* logName);
    bool FormatCells(ActionPtr& action, const char* logName);
    bool ConfirmStop(ActionPtr& action, const char* logName);
    bool ConfirmPartial(ActionPtr& action, const char* logName);
    bool InformNoData(ActionPtr& action, const char* logName);

    // Shown work ends: the cursor or the dialog goes.
    void EndProgressDisplay();
    void StopTimers();
    // Back to substate 0 with no cells and no text; pops, handing a loss of the instrument on.
    void FinishAndPop(BaseState& state);

    int substate = StartSubstate;
    int resumeSubstate = StartSubstate;
    CommonUtil::CollatedCells cells;
    App::ExportText text; // held, or the bytes of the stream formatted so far

    App::MeasListTableData request{};
    std::uint64_t awaitedCells = 0; // tag of the cell request whose cells have not come yet
    int progressDisplay = 0; // 0 nothing, 1 busy cursor, 2 dialog, 3 dialog with bar
    bool disconnected = false;

private:
    struct ProgressCounter {
        int done = 0;
        int total = 0;
    };

    void StartFormatting();
    void StopFormatting();
    void UpdateProgressBar(int total, int done);
    ActionType CompletedAction() const;
    // The text a report or the completion stands for.
    App::ExportText TextOf(const QString& held, qint64 streamedBytes) const;

    const Setup setup;
    const std::shared_ptr<App::ApplicationData> applicationData;
    Reports& reports;
    CommonUtil::AsyncTask exportTask;
    std::shared_ptr<ProgressCounter> progressCounter;
    std::shared_ptr<App::TextFileStream> stream; // of the running or last formatting
    ProcessTimerUtil* progressTimers; // child of the operation
};
