#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "operations/SubstateRunner.h"

#include <QObject>

#include <memory>
#include <span>

class ListDeletionBatches;

// Use case 14 (stack 0): empties the measurement list in paced batches from its end, each removed
// by the main window before the next, with the busy cursor, then the progress window, then its
// bar. A lost instrument does not stop it; the pop hands the disconnection on at the end.
class OP_ClearList : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_ClearList(std::shared_ptr<App::ApplicationData> applicationData,
                 std::shared_ptr<IActionCreator> actionCreator);
    ~OP_ClearList() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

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
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_ClearList>;
    static std::span<const Substate> Substates();

    bool do_Substate_00_StartState(ActionPtr& action);
    bool do_Substate_01_DeleteMeasurements(ActionPtr& action);
    bool do_Substate_02_WaitForDeletingMeasurements(ActionPtr& action);

    void LogUnhandled(int index, const ActionPtr& action) const;

    std::shared_ptr<App::ApplicationData> applicationData;
    ListDeletionBatches* batches; // child of this operation
    int substate = 0;
};
