/*
 * Declares an export operation that is at once a use case on the stack, a source of Qt signals and
 * the private receiver of reports from its `work` member. Actions enter through process() and are
 * dispatched to a substate handler, which often delegates to `work`. `work` answers through the
 * Reports overrides, and these turn each callback into one of this class's signals. Because that
 * base is private, only this class can pass itself on as a Reports object.
 */
#pragma once

#include "app/records/ExportRecords.h"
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

// Use case 29: saves the list, or the part the main window's request names, as a CSV file. Asks
// for the file, has the main window collate the cells, formats them on the pool and hands text
// and path to the main window, which writes the file.
class OP_SaveTableBufferToCsv : public QObject,
                                public IUserOperation<DebugLogger, DefaultPerfMeasurer>,
                                public BaseState,
                                private TableBufferExport::Reports {
    Q_OBJECT

public:
    OP_SaveTableBufferToCsv(std::shared_ptr<App::ApplicationData> applicationData,
                            std::shared_ptr<IActionCreator> actionCreator);
    ~OP_SaveTableBufferToCsv() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    // `requestCode` identifies the request; the answer must carry the same code to be accepted.
    void broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                        QString dialogTitle, QString filter,
                                        App::FileSelectRequestCode requestCode);
    // The second argument carries the full path accepted in the file dialog, despite its parameter
    // name.
    void broadcast_RequestSaveStringToCsv(App::ExportText textToSave, QString defaultFileName);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_HideMessageBox();
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    void broadcast_SaveToCsvOngoing();
    // Sent from the exit substate together with `broadcast_EnableUiForSaving`, so both locks are
    // released on one path however far the export came.
    void broadcast_EnableUiForCellDataCollate();
    void broadcast_DisableUiForCellDataCollate();
    void broadcast_RequestTableCell(App::MeasListTableData measListTableData);
    // Sent right after the file dialog is requested; accepting or cancelling the dialog sends the
    // enabling counterpart.
    void broadcast_DisableUiForSaveDialog();
    void broadcast_EnableUiForSaveDialog();
    void broadcast_HideFileSelectDialog(); // wired for the file dialog; not sent by this operation
    void broadcast_EnableUiForSaving();
    void broadcast_DisableUiForSaving();
    void broadcast_ShowSaveProgressBarInDialog();
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_SaveTableBufferToCsv>;
    static std::span<const Substate> Substates();
    // Static, so the constructor can use it while `work` is being initialised.
    static const char* LogName(int index);

    bool do_Substate_00_StartState(ActionPtr& action);
    bool do_Substate_01_CheckTableHasData(ActionPtr& action);
    bool do_Substate_02_GetFilenameToSaveAs(ActionPtr& action);
    bool do_Substate_03_GetCellData(ActionPtr& action);
    // The numbers in the names skip 04, so from here on they no longer equal the table index: this
    // handler sits at index 4 and the next one at 5.
    bool do_Substate_05_FormatTableDataToCsv(ActionPtr& action);
    bool do_Substate_06_SavingDataStringToCsv(ActionPtr& action);
    bool do_Substate_90_01_ConfirmStopSaving(ActionPtr& action);
    bool do_Substate_90_02_ConfirmSavePartialResults(ActionPtr& action);
    bool do_Substate_91_InformUserNoDataToSave(ActionPtr& action);
    bool do_Substate_99_ExitUseCase(ActionPtr& action);

    // `work` supplies only the message, title, type and buttons; the override fills the two
    // communication error texts of the signal with empty strings.
    void ReportUserQuestion(const QString& message, const QString& title, App::UserDialogType type,
                            App::UserDialogResponseConfig buttons) override;
    void ReportHideMessageBox() override { emit broadcast_HideMessageBox(); }
    // The shared export logic does not name a progress type, so the CSV variant is chosen here.
    void ReportDisplayProgressDialog() override { emit broadcast_DisplayProgressDialog(App::ProgressBarType::ListSaveCsv); }
    void ReportCloseProgressDialog() override { emit broadcast_CloseProgressDialog(); }
    void ReportUpdateProgressBar(const App::ProgressBarData& data) override { emit broadcast_UpdateProgressBar(data); }
    void ReportOngoing() override { emit broadcast_SaveToCsvOngoing(); }
    void ReportShowProgressBarInDialog() override { emit broadcast_ShowSaveProgressBarInDialog(); }
    void ReportDisableUiForCellDataCollate() override { emit broadcast_DisableUiForCellDataCollate(); }
    void ReportRequestTableCell(const App::MeasListTableData& request) override
    {
        emit broadcast_RequestTableCell(request);
    }
    // The general report about work in progress becomes the saving lock here, which is separate
    // from the lock for cell collection above.
    void ReportDisableUiForWork() override { emit broadcast_DisableUiForSaving(); }
    void ReportSetBusyCursor() override { emit broadcast_SetBusyCursor(); }
    void ReportUnsetCursor() override { emit broadcast_UnsetCursor(); }

    std::shared_ptr<App::ApplicationData> applicationData;
    // Holds the current substate as well as the formatted text, which is why this class has no
    // substate field of its own. It is given the address of `filePath`, so the two must stay
    // members of the same object.
    TableBufferExport work;
    // Set when the file dialog is accepted, read by the save request and emptied on exit, so no
    // path carries over into the next export.
    QString filePath;
};
