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
#include "operations/SubstateRunner.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// Use case 5 (stack 0): shows the connected instrument's brightness unit and illuminance mode in
// the main window, then hands its place to the list layout (use case 12), so that the list's
// luminance columns follow and the pusher goes on when the list pops. A lost instrument ends it
// with that action.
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
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_ReflectMeasConditions>;
    static std::span<const Substate> Substates();

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_UpdateGUIBasedOnDeviceSettings(ActionPtr& action);
    bool do_SubState_02_UpdateResultList(ActionPtr& action);

    std::shared_ptr<App::ApplicationData> applicationData;
    int substate = 0;
};
