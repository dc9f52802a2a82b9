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

// Use case 21. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
class OP_IntervalMeasure : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_IntervalMeasure(std::shared_ptr<App::ApplicationData> applicationData,
                       std::shared_ptr<IActionCreator> actionCreator);
    ~OP_IntervalMeasure() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_DisableUiForIntervalMeasurement();
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_DisableList();
    void broadcast_WaitingForNextMeasurement();
    void broadcast_UpdateProgressBarWindow();
    void broadcast_EnableUiForIntervalMeasurement();
    void broadcast_UnselectList();
    void broadcast_DisplayEndOfList();
    void broadcast_RemoveBeginOfList();
    void broadcast_DisplayIntervalAverageMeasTime(double aveMeasTimeMsec);
    void broadcast_UpdateDisplayMeasSyncFreq(double syncFreq);
    void broadcast_AdjustListColumnWidths();
    void broadcast_MeasurementDataUpdated(App::MainWindowUIData mainWindowUIData);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_AutoFocusMessageDialogFirstButton();
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);

private:
    std::shared_ptr<App::ApplicationData> applicationData;
};
