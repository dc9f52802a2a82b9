/*
 * Keeps stacks of use cases and hands each action to the use case on top. Route first lets
 * PreprocessAction update the shared application data, and swallow or replace the action. A
 * switch, push or pop then changes the stacks, and its follow-up goes to one stack only; other
 * actions go to the top of every stack. Operations come from a table keyed by use case type, and
 * the type also decides the stack.
 */
#include "app/UseCaseRouter.h"

#include "app/LogCategory.h"

#include <algorithm>
#include <utility>

namespace {

using flux_qt::Action;
using ActionPtr = std::shared_ptr<Action>;

// Used when a switch or pop finds its stack empty, and when the entry on top is null.
void LogNoActiveUseCase(int stackId)
{
    DebugLogger::Log(QStringLiteral("MainApplication::process: unhandled Action; no active Use Case at Stack #")
                         + QString::number(stackId),
                     LogCategory::WarningLog);
    DebugLogger::Log("MainApplication::process: No active Use Case!", LogCategory::WarningLog);
}

} // namespace

// The signals object is held by raw pointer, so it must outlive the router. It may be null, as may
// the application data and the discovery utility: PreprocessAction then skips the steps that need
// them.
UseCaseRouter::UseCaseRouter(OperationTable operations, std::shared_ptr<App::ApplicationData> applicationData,
                             std::shared_ptr<IDiscoveryUtil> discoveryUtil, StoreSignals* storeSignals)
    : operations(std::move(operations))
    , applicationData(std::move(applicationData))
    , discoveryUtil(std::move(discoveryUtil))
    , storeSignals(storeSignals)
{
}

// The result can be used as an index in every case: types without a case of their own, even
// invalid ones, give stack 0. A new type meant for another stack needs a case here, as a valid one
// falls to 0 without a log.
int UseCaseRouter::GetStackIDForType(UseCaseType type)
{
    const auto value = static_cast<std::int32_t>(type);
    switch (type) {
    case UseCaseType::SingleMeasure:
    case UseCaseType::IntervalMeasure:
    case UseCaseType::SubSingleMeasure:
    case UseCaseType::SubAveragingMeasure:
        // These types share a stack, so one pushed over another hides it from actions until it is
        // popped.
        return 1;
    case UseCaseType::ColorSelectData:
        return 2;
    case UseCaseType::ColorWindow:
        return 3;
    default:
        break;
    }
    // Valid values run from 0 up to, but not including, None. Anything else is logged and still
    // gets stack 0.
    if (type == UseCaseType::Unassigned || value < 0 || value >= static_cast<std::int32_t>(UseCaseType::None)) {
        DebugLogger::Log("MainApplication::GetStackIDForType: Error: Unhandled UseCaseType. Add your "
                         "UseCaseType to this function.",
                         LogCategory::ErrorLog);
    }
    return 0;
}

// Gives null for a type missing from the table. Route pushes that null as well, so a later pop
// still removes the entry that belongs to it.
UseCaseRouter::OperationPtr UseCaseRouter::GetUseCaseForType(UseCaseType type) const
{
    const auto found = operations.find(type);
    return found == operations.end() ? nullptr : found->second;
}

void UseCaseRouter::RefreshDeviceList()
{
    if (!discoveryUtil || !applicationData)
        return;
    discoveryUtil->RefreshDeviceList();  // failures are logged by the utility; the list is read anyway
    applicationData->deviceList = discoveryUtil->GetDeviceList();
}

// Needs application data; the callers test for it first.
bool UseCaseRouter::IsListed(const App::DeviceInfo& device) const
{
    return App::IsListed(applicationData->deviceList, device);
}

// Null means the action is finished here, the same pointer means it goes on unchanged, and a new
// action takes its place.
ActionPtr UseCaseRouter::PreprocessAction(const ActionPtr& action)
{
    if (!action)
        return nullptr;
    switch (action->type) {
    case ActionType::USER_USB_PORT_REMOVED_INSTRUMENT:
        // The refresh comes first, or the check below would still find the unplugged device in the
        // old list.
        RefreshDeviceList();
        // Unplugging some other device leaves the connected one listed, and the original action
        // goes on.
        if (applicationData && applicationData->connectedDevice && !IsListed(*applicationData->connectedDevice))
            return Action::Create(ActionType::SYSTEM_DISCONNECTED_ACTIVE_INSTRUMENT);
        return action;
    case ActionType::USER_USB_PORT_INSERTED_INSTRUMENT:
        RefreshDeviceList();
        // Counts as a reconnection only while no device is selected and the last connected one is
        // back in the list.
        if (applicationData && applicationData->lastConnectedDevice && !applicationData->selectedDevice
            && IsListed(*applicationData->lastConnectedDevice))
            return Action::Create(ActionType::SYSTEM_RECONNECTED_ACTIVE_INSTRUMENT);
        return action;
    case ActionType::SYSTEM_MAIN_WINDOW_UPDATED_MEASURE_BUTTON_STATUS:
        if (applicationData)
            applicationData->measureButtonEnabled = action->payload.toBool();
        return nullptr;
    case ActionType::SYSTEM_MESSAGE_DIALOG_HIDE:
        if (storeSignals)
            emit storeSignals->broadcast_UpdateUiForHidingMsgBox();
        return nullptr;
    case ActionType::SYSTEM_MESSAGE_DIALOG_SHOW:
        if (storeSignals)
            emit storeSignals->broadcast_UpdateUiForShowingMsgBox();
        return nullptr;
    case ActionType::SYSTEM_COMPLETED_COLLATED_CELL_DATA: {
        // The cells of a request its export gave up belong to no use case on any stack.
        const auto tag = action->payload.value<App::CollatedCells>().RequestTag();
        // Cells with any other tag go on to the stacks, as do all cells when there is no
        // application data.
        if (applicationData && applicationData->collationTags.TakeAbandoned(tag)) {
            DebugLogger::Log(QStringLiteral("MainApplication::process: dropped the collated cells of the abandoned "
                                            "list request %1")
                                 .arg(tag),
                             LogCategory::InfoLog);
            return nullptr;
        }
        return action;
    }
    case ActionType::SYSTEM_MAIN_WINDOW_ADDED_MEAS_DATA:
        if (applicationData)
            applicationData->mainWindowReadyForData.exchange(true);
        return nullptr;
    default:
        return action;
    }
}

void UseCaseRouter::Route(const ActionPtr& received)
{
    // From here on only the preprocessed action counts; a replacement such as the disconnect goes
    // to all stacks.
    ActionPtr action = PreprocessAction(received);
    if (!action)
        return;

    // The one stack a request concerns, or -1 for delivery to all four.
    int onlyStack = -1;
    switch (action->type) {
    // `from` only picks the stack; whatever is on top there is popped. Switching from
    // SingleMeasure to ColorWindow pops stack 1 and pushes on stack 3, and only stack 3 gets the
    // start action. A use case uncovered on stack 1 is told nothing.
    case ActionType::SYSTEM_SWITCH_TO_USE_CASE: {
        const StateChangePayload request = StateChangePayload::FromAction(*action);
        const int fromStack = GetStackIDForType(request.from);
        // Tested before anything changes, so an ignored request leaves both stacks as they were.
        if (useCaseStacks[fromStack].empty()) {
            LogNoActiveUseCase(fromStack);  // nothing to switch away from: the request is ignored
            return;
        }
        useCaseStacks[fromStack].pop();
        onlyStack = GetStackIDForType(request.to);
        useCaseStacks[onlyStack].push(GetUseCaseForType(request.to));
        action = Action::Create(ActionType::SYSTEM_START_CURRENT_USE_CASE);
        break;
    }
    case ActionType::SYSTEM_PUSH_USE_CASE: {
        StateChangePayload request = StateChangePayload::FromAction(*action);
        onlyStack = GetStackIDForType(request.to);
        useCaseStacks[onlyStack].push(GetUseCaseForType(request.to));
        // A follow-up replaces the start action, so the new use case does not get both. It goes
        // straight to Deliver: it is not preprocessed, and a stack request inside it would not be
        // carried out here.
        action = request.followUpAction ? std::move(request.followUpAction)
                                        : Action::Create(ActionType::SYSTEM_START_CURRENT_USE_CASE);
        break;
    }
    case ActionType::SYSTEM_POP_USE_CASE: {
        StateChangePayload request = StateChangePayload::FromAction(*action);
        onlyStack = GetStackIDForType(request.from);
        if (useCaseStacks[onlyStack].empty()) {
            LogNoActiveUseCase(onlyStack);  // nothing to pop: the request is ignored
            return;
        }
        useCaseStacks[onlyStack].pop();
        // Goes to the use case uncovered by the pop. If the stack is now empty, Deliver drops it.
        action = request.followUpAction ? std::move(request.followUpAction)
                                        : Action::Create(ActionType::SYSTEM_CONTINUE_CURRENT_USE_CASE);
        break;
    }
    default:
        break;
    }

    if (onlyStack >= 0) {
        Deliver(onlyStack, action);
        return;
    }
    // Each top is read when its turn comes, so a stack changed by an earlier operation in this
    // loop is seen in its new state.
    for (int stackId = 0; stackId < StackCount; ++stackId)
        Deliver(stackId, action);
}

// An empty stack is normal here and is passed over without a log, unlike a null top.
void UseCaseRouter::Deliver(int stackId, const ActionPtr& action)
{
    UseCaseStack& stack = useCaseStacks[stackId];
    if (stack.empty())
        return;
    const OperationPtr top = stack.top();  // the operation stays alive while it runs
    if (top)
        top->process(action);
    else
        LogNoActiveUseCase(stackId);
}
