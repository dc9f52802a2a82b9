#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Use case 29. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
class OP_SaveTableBufferToCsv : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_SaveTableBufferToCsv(std::shared_ptr<App::ApplicationData> applicationData,
                            std::shared_ptr<IActionCreator> actionCreator);
    ~OP_SaveTableBufferToCsv() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                        QString dialogTitle, QString filter,
                                        App::FileSelectRequestCode requestCode);
    void broadcast_RequestSaveStringToCsv(QString textToSave, QString defaultFileName);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_HideMessageBox();
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_SaveToCsvOngoing();
    void broadcast_EnableUiForCellDataCollate();
    void broadcast_DisableUiForCellDataCollate();
    void broadcast_RequestTableCell(App::MeasListTableData measListTableData);
    void broadcast_DisableUiForSaveDialog();
    void broadcast_EnableUiForSaveDialog();
    void broadcast_HideFileSelectDialog();
    void broadcast_DisableUiForSaving();
    void broadcast_EnableUiForSaving();
    void broadcast_ShowSaveProgressBarInDialog();
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();

private:
    std::shared_ptr<App::ApplicationData> applicationData;
};
