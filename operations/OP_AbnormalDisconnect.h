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
#include "config/MeasConditionsConfig.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Use case 4. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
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
    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<MeasConditionsConfig> measConditionsConfig;
};
