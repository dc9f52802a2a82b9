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

// Use case 5. Stand-in until the operation is built: on its start it hands over to the list use
// case (12), as the operation does once it has shown the instrument's settings, so that the
// operation that pushed it goes on. Declares its reports.
class OP_ReflectMeasConditions : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_ReflectMeasConditions(std::shared_ptr<App::ApplicationData> applicationData,
                             std::shared_ptr<IActionCreator> actionCreator);
    ~OP_ReflectMeasConditions() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_UpdateGUIBasedOnDeviceSettings(App::LuminanceUnit unit, bool isIlluminanceMode);

private:
    std::shared_ptr<App::ApplicationData> applicationData;
};
