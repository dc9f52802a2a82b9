#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/SettingsRecords.h"
#include "config/MeasConditionsConfig.h"
#include "operations/SubstateRunner.h"

#include <QObject>
#include <QString>

#include <memory>
#include <span>

// Use case 4, the loss of the instrument: closes what is left of the connection, drops the
// instrument's saved conditions, remembers the instrument in `lastConnectedDevice` and tells the
// user. Pops after OK, or with the reconnection action when the instrument comes back. Started
// without a connected instrument (a duplicate request) it logs and pops at once.
class OP_AbnormalDisconnect : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_AbnormalDisconnect(std::shared_ptr<App::ApplicationData> applicationData,
                          std::shared_ptr<IActionCreator> actionCreator,
                          std::shared_ptr<MeasConditionsConfig> measConditionsConfig);
    ~OP_AbnormalDisconnect() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_UpdateUiForDeviceDisconnected();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_HideMessageBox();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_AbnormalDisconnect>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    // Without a connected instrument this run is a duplicate: log, pop, keep the substate.
    void UnwindDuplicate();

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_HandleAbnormalDisconnection(ActionPtr& action);
    bool do_SubState_02_WaitForUserActionAfterDisconnection(ActionPtr& action);
    bool do_SubState_03_HandleSporadicReconnectionRequests(ActionPtr& action);

    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<MeasConditionsConfig> measConditionsConfig;
    int substate = 0;
};
