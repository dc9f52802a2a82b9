#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "operations/SubstateRunner.h"

#include <QList>
#include <QModelIndex>
#include <QObject>
#include <QString>

#include <memory>
#include <span>
#include <vector>

class ListDeletionBatches;

// Use case 30 (stack 0): after the user confirms, removes the results of the selected list rows in
// paced batches from the highest row down, each removed by the main window before the next, with
// the busy cursor, then the progress window, then its bar. A disconnection while the question is
// open ends it at once; during the deletion it is handed on by the pop at the end.
class OP_RemoveDataItem : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_RemoveDataItem(std::shared_ptr<App::ApplicationData> applicationData,
                      std::shared_ptr<IActionCreator> actionCreator);
    ~OP_RemoveDataItem() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // The distinct rows of the selection, ascending; the selection is sorted in place. A row that
    // is not an index of a list of listSize results is left out with a warning naming logName.
    static std::vector<int> DistinctRows(QList<QModelIndex>& selection, int listSize, const char* logName);

signals:
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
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
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_RemoveDataItem>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    bool do_Substate_00_StartState(ActionPtr& action);
    bool do_Substate_01_ConfirmSelectedMeasurementDeletion(ActionPtr& action);
    bool do_Substate_02_DeleteSelectedMeasurements(ActionPtr& action);
    bool do_Substate_03_WaitForDeletingMeasurements(ActionPtr& action);
    bool do_Substate_04_FinishDeletion(ActionPtr& action);

    std::shared_ptr<App::ApplicationData> applicationData;
    ListDeletionBatches* batches; // child of this operation
    int substate = 0;
};
