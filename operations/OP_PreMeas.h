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

// Use case 16. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
class OP_PreMeas : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_PreMeas(std::shared_ptr<App::ApplicationData> applicationData,
               std::shared_ptr<IActionCreator> actionCreator);
    ~OP_PreMeas() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_OpenPreMeas(const App::PreMeasModel& settings);
    void broadcast_ClosePreMeas();
    void broadcast_ReloadPreMeas(const App::PreMeasModel& settings, bool enableUI);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_PreMeasurementOngoing();
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_CloseProgressDialog();
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();
    void broadcast_ColorWindowUpdateParent();
    void broadcast_ColorWindowUpdateCloseButtonEnabled(bool isEnabled);

private:
    std::shared_ptr<App::ApplicationData> applicationData;
};
