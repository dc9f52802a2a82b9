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

// Use case 14. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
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
    std::shared_ptr<App::ApplicationData> applicationData;
};
