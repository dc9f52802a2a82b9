#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "config/IAppSetupInfoConfig.h"
#include "config/IMeasConditionsConfig.h"
#include "operations/SubstateRunner.h"
#include "plugins/vqx/VQXRecords.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QString>

#include <list>
#include <memory>
#include <span>

// Use case 19, the resting state of stack 0. Answers main-window and instrument actions itself,
// pushes the use case that does the work, or runs a short substate of its own (measure request,
// clearing confirmation, settings save, reconnection). Never pops.
class OP_Idle : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_Idle(std::shared_ptr<App::ApplicationData> applicationData,
            std::shared_ptr<IActionCreator> actionCreator,
            std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig,
            std::shared_ptr<IMeasConditionsConfig> measConditionsConfig = nullptr);
    ~OP_Idle() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    // True when the operation waits for the user's next request and no exit is under way: an exit
    // pushed now would not cut into one of its own steps.
    bool AtRest() const;
    // Whether the exit's use case was pushed and has not returned.
    bool ExitUnderWay() const { return exitPushed; }

signals:
    void broadcast_SelectedListTab();
    void broadcast_SelectedListSpectrumTab();
    void broadcast_SelectedListTrendTab();
    void broadcast_UpdateSelectedColorSpace(const App::ColorSpace& colorSpace);
    void broadcast_UpdatedListLvValues(const std::list<std::shared_ptr<App::MeasurementResult>>& resultList);
    void broadcast_EscKeyPressed();
    void broadcast_UpdateUiForDeviceDisconnected();
    void broadcast_CopyKeyComboPressed();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_CopyChromaticityToClipboard(QColor bgColor);
    void broadcast_CopySpectrumToClipboard(QColor bgColor);
    void broadcast_CopyTrendGraphToClipboard(QColor bgColor);
    void broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                        QString dialogTitle, QString filter,
                                        App::FileSelectRequestCode requestCode);
    void broadcast_CopyTableMeasListAllCells();
    void broadcast_CopyTableMeasListSelectedCells();
    void broadcast_SaveTableMeasListAllCells();
    void broadcast_SaveTableMeasListSelectedCells();
    void broadcast_CopyTableMeasListHeaderTitleToClipboard();
    void broadcast_SaveTableMeasListHeaderTitleToCsv();
    void broadcast_UpdateSpectrumGraph(App::SpectrumGraphData spectrumGraphData);
    void broadcast_HideMessageBox();
    void broadcast_DisableUiForSaveDialog();
    void broadcast_EnableUiForSaveDialog();
    void broadcast_HideFileSelectDialog();
    void broadcast_UpdateMeasAngle(App::MeasAngle angle);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_Idle>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    // Actions answered the same in every substate; false when the action is done with.
    bool HandleCommonAction(ActionPtr& action);
    void ShowSpectrumOfRow(int row);
    void ShowGraphImageSaveDialog(const ActionPtr& action);
    // The save dialog closed: the main window gets back its connected or disconnected state.
    void RestoreUiAfterSaveDialog();
    // The column order and widths the user gave the list: kept, and written to the connected
    // model's conditions file when they differ from the applied ones.
    void SaveListLayout(const App::ListColumnSettings& layout);
    void ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                 App::UserDialogResponseConfig buttons, const QString& commErrorMsg = {},
                 const QString& commErrorDetails = {});

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_Idle(ActionPtr& action);
    bool do_SubState_02_WaitForCompletionOfSelectMeasDevice(ActionPtr& action);
    bool do_SubState_03_UpdateIntervalMeasConditions(ActionPtr& action);
    bool do_SubState_04_WaitForCompletionOfDeviceDisconnect(ActionPtr& action);
    bool do_SubState_05_HandleDeviceReconnect(ActionPtr& action);
    bool do_SubState_05_01_WaitForCompletionOfDeviceReconnect(ActionPtr& action);
    bool do_SubState_06_ShowDialogClearListConfirmation(ActionPtr& action);
    bool do_Substate_06_01_WaitingForClearList(ActionPtr& action);
    bool do_Substate_07_SaveApplicationSetupInfo(ActionPtr& action);
    bool do_Substate_08_HandleUserPressedMeasureBtn(ActionPtr& action);
    bool do_Substate_09_ShowCommunicationErrorMsg(ActionPtr& action);

    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig;
    std::shared_ptr<IMeasConditionsConfig> measConditionsConfig;
    int substate = 0;
    bool exitPushed = false; // until a use case returns to this one
    VQX::RetCode lastResult{0, 0};
    QImage pendingImage;
};
