#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "config/IMeasConditionsConfig.h"
#include "operations/SubstateRunner.h"

#include <QObject>
#include <QString>

#include <map>
#include <memory>
#include <span>

// Use case 13 (stack 0): the list-item selection dialog. Builds the dialog's model from the saved
// column settings and the column catalogue, keeps the user's edits, and on Apply stores them, writes
// the application's conditions file and lays the list out again (use case 12). Close asks before
// unapplied edits are dropped; a lost instrument ends it with that action.
class OP_ListItemSelect : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_ListItemSelect(std::shared_ptr<App::ApplicationData> applicationData,
                      std::shared_ptr<IActionCreator> actionCreator,
                      std::shared_ptr<IMeasConditionsConfig> measConditionsConfig);
    ~OP_ListItemSelect() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // Same number of entries and every id of `a` at the same position in `b`; widths do not count.
    static bool IsSameOrder(const std::map<int, App::ListColumnSetting>& a,
                            const std::map<int, App::ListColumnSetting>& b);

signals:
    void broadcast_OpenListItemSelect(App::ListItemSelectModel settings);
    void broadcast_CloseListItemSelect();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_EnableListItemSelectUI(bool enable);
    void broadcast_ListItemSelectApplyDone(App::ListItemSelectModel settings);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_ListItemSelect>;
    static std::span<const Substate> Substates();

    bool do_Substate_00_Showing_List_Item_Select(ActionPtr& action);
    bool do_Substate_01_Idle_State(ActionPtr& action);
    bool do_Substate_02_Applying_List_Item_Select(ActionPtr& action);
    bool do_Substate_02_01_Writing_App_Meas_Cond_File(ActionPtr& action);
    bool do_Substate_02_02_Showing_File_Write_Failed(ActionPtr& action);
    bool do_Substate_02_03_Reloading_List(ActionPtr& action);
    bool do_Substate_02_04_Waiting_For_List_Reload(ActionPtr& action);
    bool do_SubState_XX_Exiting(ActionPtr& action);

    const char* LogName() const;
    bool Unhandled(const ActionPtr& action) const;
    bool IsEdited() const;
    void Close();

    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IMeasConditionsConfig> measConditionsConfig;
    int substate = 0;
    App::ListItemSelectModel model;
};
