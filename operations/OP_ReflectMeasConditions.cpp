/*
 * Walks three substates in a row: begin, report the connected instrument's unit and mode to the
 * GUI, then switch to the list use case. The handlers share only `substate`; each one that
 * succeeds sets the next index and returns true, while a false return ends the handling of that
 * action. No step waits for the user.
 */
#include "operations/OP_ReflectMeasConditions.h"

#include "app/ActionType.h"
#include "app/LogCategory.h"

#include <array>
#include <utility>

using SubstateRunner::Is;

OP_ReflectMeasConditions::OP_ReflectMeasConditions(std::shared_ptr<App::ApplicationData> applicationData,
                                                   std::shared_ptr<IActionCreator> actionCreator)
    : BaseState(UseCaseType::ReflectMeasConditions, actionCreator)
    , applicationData(std::move(applicationData))
{
}

OP_ReflectMeasConditions::~OP_ReflectMeasConditions() = default;

std::span<const OP_ReflectMeasConditions::Substate> OP_ReflectMeasConditions::Substates()
{
    // The position in this table is the substate number, so the order of the entries must match
    // the values the handlers assign to `substate`.
    static constexpr std::array<Substate, 3> table{{
        {"OP_ReflectMeasConditions::do_SubState_00_Start", &OP_ReflectMeasConditions::do_SubState_00_Start},
        {"OP_ReflectMeasConditions::do_SubState_01_UpdateGUIBasedOnDeviceSettings",
         &OP_ReflectMeasConditions::do_SubState_01_UpdateGUIBasedOnDeviceSettings},
        {"OP_ReflectMeasConditions::do_SubState_02_UpdateResultList",
         &OP_ReflectMeasConditions::do_SubState_02_UpdateResultList},
    }};
    return table;
}

void OP_ReflectMeasConditions::process(const std::shared_ptr<flux_qt::Action>& incoming)
{
    if (!incoming)
        return;
    // Tested ahead of the substates, so a lost instrument ends the use case from whichever one is
    // current, and the pop passes the action on.
    if (Is(incoming, ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT)) {
        PopUseCase(incoming);
        return;
    }
    if (Is(incoming, ActionType::SYSTEM_START_CURRENT_USE_CASE))
        substate = 0;
    SubstateRunner::Run(*this, Substates(), substate, incoming, "OP_ReflectMeasConditions::process");
}

bool OP_ReflectMeasConditions::do_SubState_00_Start(ActionPtr& action)
{
    if (!SubstateRunner::Begin(Substates()[0].logName, action))
        return false;
    substate = 1;
    return true;
}

bool OP_ReflectMeasConditions::do_SubState_01_UpdateGUIBasedOnDeviceSettings(ActionPtr& action)
{
    const char* logName = Substates()[1].logName;
    if (!SubstateRunner::OnlyContinue(logName, action))
        return false;
    // The local shared pointer keeps the device record alive during the emit even if a slot
    // replaces `connectedDevice`. Having no instrument only logs a warning; the list layout is
    // still entered.
    if (const std::shared_ptr<App::DeviceInfo> device = applicationData->connectedDevice)
        emit broadcast_UpdateGUIBasedOnDeviceSettings(static_cast<App::LuminanceUnit>(device->luminanceUnit),
                                                      device->isIlluminanceMode);
    else
        DebugLogger::Log(QStringLiteral("%1: no connected instrument").arg(QString::fromLatin1(logName)),
                         LogCategory::WarningLog);
    substate = 2;
    return true;
}

bool OP_ReflectMeasConditions::do_SubState_02_UpdateResultList(ActionPtr& action)
{
    if (!SubstateRunner::OnlyContinue(Substates()[2].logName, action))
        return false;
    // `substate` stays at 2 after the switch; the next start action sets it back to 0.
    SwitchUseCase(UseCaseType::List);
    return false;
}
