/*
 * Joins two directions of traffic around one object. Actions come in through process and reach the
 * handler for the current substate, while the shared export work reports outward through the
 * private Reports interface, whose overrides turn the calls into Qt signals. Requests made by
 * signal are answered by later actions, so a handler that needs an answer returns and leaves the
 * substate unchanged.
 */
#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "operations/SubstateRunner.h"
#include "operations/TableBufferExport.h"

#include <QObject>
#include <QString>

#include <memory>
#include <span>

// Use case 28: puts the list, or the part the main window's request names, on the clipboard as
// tab-separated text. Has the main window collate the cells, formats them on the pool, asks the
// main window to set the clipboard and tells the user when it did not take the text.
class OP_CopyTableBufferToClipboard : public QObject,
                                      public IUserOperation<DebugLogger, DefaultPerfMeasurer>,
                                      public BaseState,
                                      private TableBufferExport::Reports {
    Q_OBJECT

public:
    OP_CopyTableBufferToClipboard(std::shared_ptr<App::ApplicationData> applicationData,
                                  std::shared_ptr<IActionCreator> actionCreator);
    ~OP_CopyTableBufferToClipboard() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    // The receiver has to answer with the clipboard status action carrying a bool, on failure too,
    // because the copying substate waits for it.
    void broadcast_RequestForCopyStringToClipboard(QString textToCopy);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_HideMessageBox();
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    void broadcast_CopyToClipboardOngoing();
    // Sent once the clipboard has answered, before the result is examined;
    // broadcast_EnableUiForCopying follows only at the exit.
    void broadcast_EnableUiForCellDataCollate();
    void broadcast_DisableUiForCellDataCollate();
    void broadcast_RequestTableCell(App::MeasListTableData measListTableData);
    void broadcast_DisableUiForCopying();
    void broadcast_EnableUiForCopying();
    void broadcast_ShowCopyProgressBarInDialog();
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_CopyTableBufferToClipboard>;
    // Static, so that the constructor can look up a log name while the members are still being
    // built.
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    // In the handlers, true asks for the substate now set to be run at once and false waits for
    // the next action. The action is passed by reference so that a handler can replace a button
    // press with a continue action.
    bool do_Substate_00_StartState(ActionPtr& action);
    bool do_Substate_01_CheckTableHasData(ActionPtr& action);
    bool do_Substate_02_GetCellData(ActionPtr& action);
    bool do_Substate_05_FormatTableDataToTabSeparatedValue(ActionPtr& action);
    bool do_Substate_06_CopyingDataStringToClipboard(ActionPtr& action);
    bool do_Substate_07_CheckCopyClipboardStatus(ActionPtr& action);
    bool do_Substate_90_01_ConfirmStopCopying(ActionPtr& action);
    bool do_Substate_90_02_ConfirmCopyPartialResults(ActionPtr& action);
    bool do_Substate_91_InformUserNoDataToCopy(ActionPtr& action);
    bool do_Substate_99_ExitUseCase(ActionPtr& action);

    // The overrides are private and the base is too, so work reaches them only through the Reports
    // reference it gets in the constructor.
    void ReportUserQuestion(const QString& message, const QString& title, App::UserDialogType type,
                            App::UserDialogResponseConfig buttons) override;
    void ReportHideMessageBox() override { emit broadcast_HideMessageBox(); }
    // The shared work does not know which use case it serves, so the kind of progress bar is
    // chosen here.
    void ReportDisplayProgressDialog() override { emit broadcast_DisplayProgressDialog(App::ProgressBarType::ListCopy); }
    void ReportCloseProgressDialog() override { emit broadcast_CloseProgressDialog(); }
    void ReportUpdateProgressBar(const App::ProgressBarData& data) override { emit broadcast_UpdateProgressBar(data); }
    void ReportOngoing() override { emit broadcast_CopyToClipboardOngoing(); }
    void ReportShowProgressBarInDialog() override { emit broadcast_ShowCopyProgressBarInDialog(); }
    void ReportDisableUiForCellDataCollate() override { emit broadcast_DisableUiForCellDataCollate(); }
    void ReportRequestTableCell(const App::MeasListTableData& request) override
    {
        emit broadcast_RequestTableCell(request);
    }
    void ReportDisableUiForWork() override { emit broadcast_DisableUiForCopying(); }
    void ReportSetBusyCursor() override { emit broadcast_SetBusyCursor(); }
    void ReportUnsetCursor() override { emit broadcast_UnsetCursor(); }

    // Holds what must last from one action to the next: the substate, the collected cells, the
    // formatted text and the timers.
    TableBufferExport work;
    // Set by the copying substate, read by the one after it and cleared at the exit.
    bool copyStatus = false; // the clipboard took the text
};
