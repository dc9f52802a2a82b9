#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QObject>
#include <QString>

#include <memory>
#include <span>

// Use case 20, one press of Measure without interval measurement: checks that the list has room
// (or that the user lets the oldest result go), opens the finder shutter where the instrument has
// one, shows the progress window, measures through use case 22 or, with averaging, 23, appends the
// result to the list and hands it to the main window. 184 and 185 unwind it in any substate.
class OP_SingleMeasure : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_SingleMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                     std::shared_ptr<IActionCreator> actionCreator);
    ~OP_SingleMeasure() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_DisableUiForSingleMeasurement();
    void broadcast_EnableUiForSingleMeasurement();
    void broadcast_SetStatusDisplayToBusy();
    void broadcast_SetStatusDisplayToReady();
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_DisplaySingleMeasTime(double measTimeMsec);
    void broadcast_UpdateDisplayMeasSyncFreq(double syncFreq);
    void broadcast_SingleMeasurementFinished();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_MeasurementDataUpdated(App::MainWindowUIData mainWindowUIData);
    void broadcast_AdjustListColumnWidths();
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    // Wired for the main window; the main window trims its own list when it is full.
    void broadcast_RemoveBeginOfList();

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_SingleMeasure>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_SpecifyMeasurementMode(ActionPtr& action);
    bool do_SubState_02_01_CheckMeasurementListCount(ActionPtr& action);
    bool do_SubState_02_02_StartSingleMeasurement(ActionPtr& action);
    bool do_SubState_02_03_CheckMeasurementResult(ActionPtr& action);
    bool do_SubState_03_AddMeasurementToList(ActionPtr& action);
    bool do_SubState_04_DisplayMeasurementResult(ActionPtr& action);
    bool do_SubState_05_ConfirmMeasurementResultDeletion(ActionPtr& action);
    bool do_SubState_06_ShowErrorOccurredDeviceCommunication(ActionPtr& action);
    bool do_SubState_07_FinalizeSingleMeasurement(ActionPtr& action);

    bool OnlyContinue(int index, const ActionPtr& action);

    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
    VQX::RetCode lastRetCode{0, 0};
    const double usecPerMsec = 1000.0;
};
