#pragma once

#include "app/DebugLogger.h"
#include "app/DefaultPerfMeasurer.h"
#include "app/IUserOperation.h"
#include "app/StoreSignals.h"
#include "app/UseCaseType.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "device/IDiscoveryUtil.h"

#include <array>
#include <deque>
#include <map>
#include <memory>
#include <stack>

// The store's use-case stacks and its routing of each action: stack 0 the main flow, stack 1 the
// measurements, stack 2 the large current-data window, stack 3 the colour window. The top of each
// stack is the active use case of that stack.
//
// Routing of one action: preprocessing (USB changes become the loss or the return of the
// instrument in use; four reports are consumed here), then a switch, push or pop request is
// carried out and its start or continue action goes to the one stack it concerns; every other
// action goes to the top of each non-empty stack, stack 0 first. Runs only in the store's thread.
// Log texts carry the store's name, whose routing this is.
class UseCaseRouter {
public:
    using Operation = IUserOperation<DebugLogger, DefaultPerfMeasurer>;
    using OperationPtr = std::shared_ptr<Operation>;
    // The store's instance of the operation of each use case.
    using OperationTable = std::map<UseCaseType, OperationPtr>;
    using UseCaseStack = std::stack<OperationPtr, std::deque<OperationPtr>>;
    static constexpr int StackCount = 4;

    // `storeSignals` is the store that emits the message-box signals; it may be null.
    UseCaseRouter(OperationTable operations, std::shared_ptr<App::ApplicationData> applicationData,
                  std::shared_ptr<IDiscoveryUtil> discoveryUtil, StoreSignals* storeSignals);

    void Route(const std::shared_ptr<flux_qt::Action>& action);

    // The action to route: the given one, a replacement, or null when the action is consumed.
    std::shared_ptr<flux_qt::Action> PreprocessAction(const std::shared_ptr<flux_qt::Action>& action);

    // The stack a use case runs on; 0, with an error line, for a value without an operation.
    static int GetStackIDForType(UseCaseType type);
    // The operation of a use case; null for a value without one.
    OperationPtr GetUseCaseForType(UseCaseType type) const;

    const std::array<UseCaseStack, StackCount>& Stacks() const { return useCaseStacks; }

private:
    void Deliver(int stackId, const std::shared_ptr<flux_qt::Action>& action);
    void RefreshDeviceList();
    bool IsListed(const App::DeviceInfo& device) const;

    const OperationTable operations;
    const std::shared_ptr<App::ApplicationData> applicationData;
    const std::shared_ptr<IDiscoveryUtil> discoveryUtil;
    StoreSignals* const storeSignals;
    std::array<UseCaseStack, StackCount> useCaseStacks;
};
