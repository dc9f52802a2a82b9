/*
 * Builds the program's state record, services and operations in a fixed order and then steers each
 * action through them. An action enters at process, crosses to the store's thread as a signal and
 * arrives in receive_ActionReceived, which hands it to the use-case router. Around that routing
 * sits the exit logic: a window close that comes too early is remembered and sent again later, and
 * a termination signal is turned into an ordinary Stop or close action. If that normal exit does
 * not end in time, HandOverLastResort blocks further actions and queues a shortened exit. The
 * destructor undoes the set-up, operations before services and the state record last.
 */
#include "app/MainApplication.h"

#include "app/LogCategory.h"
#include "app/PluginLoader.h"
#include "app/StartupReport.h"
#include "app/TerminationSignals.h"
#include "config/AppSetupInfoConfig.h"
#include "config/MeasConditionsConfig.h"
#include "device/DataProfileUtil.h"
#include "device/DiscoveryUtil.h"
#include "device/MeasurementService.h"
#include "operations/OP_AbnormalDisconnect.h"
#include "operations/OP_ApplicationSettings.h"
#include "operations/OP_ClearList.h"
#include "operations/OP_ColorSelectData.h"
#include "operations/OP_ColorWindow.h"
#include "operations/OP_Connect.h"
#include "operations/OP_CopyTableBufferToClipboard.h"
#include "operations/OP_DarkMeas.h"
#include "operations/OP_DevicePolling.h"
#include "operations/OP_Disconnect.h"
#include "operations/OP_ExitApp.h"
#include "operations/OP_Idle.h"
#include "operations/OP_InstrumentUtility.h"
#include "operations/OP_IntervalMeasure.h"
#include "operations/OP_LaunchApp.h"
#include "operations/OP_List.h"
#include "operations/OP_ListItemSelect.h"
#include "operations/OP_MeasureSetting.h"
#include "operations/OP_OpenManual.h"
#include "operations/OP_PreMeas.h"
#include "operations/OP_ReflectMeasConditions.h"
#include "operations/OP_RemoveDataItem.h"
#include "operations/OP_SaveTableBufferToCsv.h"
#include "operations/OP_SelectMeasDevice.h"
#include "operations/OP_SingleMeasure.h"
#include "operations/OP_SoftwareInformation.h"
#include "operations/OP_SubAveragingMeasure.h"
#include "operations/OP_SubSingleMeasure.h"
#include "operations/OP_SyncScan.h"
#include "operations/OP_UserCalibMeas.h"
#include "operations/SaveAppSetupInfo.h"
#include "device/DeviceCommUtil.h"

#include <QFileInfo>
#include <QCoreApplication>
#include <QThread>

#include <utility>

// The order of the steps matters. LoadPlugins compares against the required version and may write
// refusals into the state record, CreateMembers hands the measurement service to several
// operations, and the router's table takes the operation pointers as they stand, so it comes last.
MainApplication::MainApplication(std::shared_ptr<ActionCreator> actionCreator)
    : actionCreator(std::move(actionCreator))
{
    applicationData = std::make_shared<App::ApplicationData>();
    requiredPluginInterfaceVersion.major = 1;
    requiredPluginInterfaceVersion.minor = 0;
    LoadPlugins();
    // The parameter of the same name was moved from in the initialiser list and is empty here;
    // this-> picks the member that now holds the pointer.
    measurementService = std::make_shared<MeasurementService>(
        applicationData->connectedDevice, std::static_pointer_cast<IActionCreator>(this->actionCreator));
    CreateMembers();
    ConnectSignals();
    useCaseStacks = std::make_unique<UseCaseRouter>(OperationsByUseCase(), applicationData, discoveryUtil, this);
}

MainApplication::~MainApplication()
{
    // The shared pointers own the members; a share held elsewhere must not be deleted again by
    // the QObject part.
    for (QObject* member : MemberObjects())
        member->setParent(nullptr);

    // Operations go before the settings and services they were built with. Each reset drops only
    // the store's own share, so an object that is held elsewhere lives on.
    opRemoveDataItem.reset();
    opSaveTableBufferToCsv.reset();
    opCopyTableBufferToClipboard.reset();
    opDevicePolling.reset();
    opInstrumentUtility.reset();
    opApplicationSettings.reset();
    opUserCalibMeas.reset();
    opDarkMeas.reset();
    opPreMeas.reset();
    opSyncScan.reset();
    opMeasureSetting.reset();
    opOpenManual.reset();
    opSoftwareInformation.reset();
    opSubSingleMeasure.reset();
    opSubAveragingMeasure.reset();
    opIntervalMeasure.reset();
    opSingleMeasure.reset();
    opSelectMeasDevice.reset();
    opClearList.reset();
    opListItemSelect.reset();
    opList.reset();
    opColorWindow.reset();
    opColorSelectData.reset();
    opReflectMeasConditions.reset();
    opLaunchApp.reset();
    opIdle.reset();
    opExitApp.reset();
    opAbnormalDisconnect.reset();
    opDisconnect.reset();
    opConnect.reset();
    measConditionsConfig.reset();
    appSetupInfoConfig.reset();
    dataProfileUtil.reset();
    discoveryUtil.reset();
    measurementService.reset();
    actionCreator.reset();
    useCaseStacks.reset();
    // The discovery pointers made in CreateMembers share ownership of their plug-ins, so this ends
    // a plug-in only if no such share is left.
    plugins.clear();
    applicationData.reset();
}

// The constructor does not look at the result. An empty plug-in list is what triggers the report,
// and the store is built all the same, just without discoveries.
VQX::RetCode MainApplication::LoadPlugins()
{
    const QString programFolder = QCoreApplication::applicationDirPath();
    const VQX::RetCode result = PluginLoader::LoadPlugins(programFolder, requiredPluginInterfaceVersion, plugins);
    if (plugins.empty()) {
        // Without a plug-in no instrument can be found; the user learns why here, the box that
        // follows says only that no instrument is connected.
        const QFileInfo folder(programFolder);
        // The existence test must come first, because a missing folder also counts as not readable
        // and would otherwise get the wrong reason. A folder that passes both tests was searched
        // without success.
        const QString reason = !folder.isDir()        ? QStringLiteral("the folder does not exist")
                               : !folder.isReadable() ? QStringLiteral("the folder cannot be read")
                                                      : QStringLiteral("it holds no usable instrument plug-in");
        StartupReport::ToStandardError(
            QStringLiteral("no instrument plug-in could be loaded from \"%1\": %2.").arg(programFolder, reason));
        // One refusal per line, kept in the state record. This needs applicationData to exist
        // before the plug-ins are loaded.
        applicationData->pluginRefusals = PluginLoader::LastRefusals().join(u'\n');
    }
    return result;
}

// Creates the services first and then the operations, which receive them as constructor arguments.
// A new operation also needs an entry in MemberObjects, or it stays behind when the store changes
// threads, and one in OperationsByUseCase, or the router is not given it.
VQX::RetCode MainApplication::CreateMembers()
{
    if (!discoveryUtil) {
        std::vector<std::shared_ptr<VQX::IDiscovery>> discoveries;
        for (const auto& plugin : plugins) {
            // Plug-ins are held as sensors, so the cast asks each one whether it offers discovery
            // as well. One that does not is skipped, and the list may end up empty.
            if (auto* discovery = dynamic_cast<VQX::IDiscovery*>(plugin.get()))
                discoveries.emplace_back(plugin, discovery);  // shares the plug-in's ownership
        }
        discoveryUtil = std::make_shared<DiscoveryUtil>(std::move(discoveries));
    }
    appSetupInfoConfig = std::make_shared<AppSetupInfoConfig>();
    measConditionsConfig = std::make_shared<MeasConditionsConfig>();
    dataProfileUtil = std::make_shared<DataProfileUtil>();

    // Converts to the interface types once, so that the operations share the same objects instead
    // of getting copies. The few operations given actionCreator itself receive the concrete type.
    const std::shared_ptr<IActionCreator> creator = actionCreator;
    const std::shared_ptr<IDiscoveryUtil> discovery = discoveryUtil;
    const std::shared_ptr<IAppSetupInfoConfig> appSetup = appSetupInfoConfig;
    const std::shared_ptr<IMeasConditionsConfig> measConditions = measConditionsConfig;
    const std::shared_ptr<IDataProfileUtil> dataProfile = dataProfileUtil;
    const std::shared_ptr<IMeasurementService> measurement = measurementService;
    const auto& data = applicationData;

    opLaunchApp = std::make_shared<OP_LaunchApp>(discovery, data, creator, appSetup);
    opExitApp = std::make_shared<OP_ExitApp>(data, creator, appSetup);
    opConnect = std::make_shared<OP_Connect>(data, creator, measConditions, dataProfile, measurement);
    opDisconnect = std::make_shared<OP_Disconnect>(data, creator, measConditions, measurement);
    opAbnormalDisconnect = std::make_shared<OP_AbnormalDisconnect>(data, creator, measConditionsConfig);
    opSelectMeasDevice = std::make_shared<OP_SelectMeasDevice>(discovery, data, creator);
    opReflectMeasConditions = std::make_shared<OP_ReflectMeasConditions>(data, creator);
    opColorSelectData = std::make_shared<OP_ColorSelectData>(data, creator);
    opColorWindow = std::make_shared<OP_ColorWindow>(data, creator);
    opList = std::make_shared<OP_List>(data, creator);
    opListItemSelect = std::make_shared<OP_ListItemSelect>(data, actionCreator, measConditions);
    opClearList = std::make_shared<OP_ClearList>(data, creator);
    opIdle = std::make_shared<OP_Idle>(data, creator, appSetup, measConditions);
    opSingleMeasure = std::make_shared<OP_SingleMeasure>(data, creator);
    opIntervalMeasure = std::make_shared<OP_IntervalMeasure>(data, creator);
    opSubAveragingMeasure = std::make_shared<OP_SubAveragingMeasure>(data, creator);
    opSubSingleMeasure = std::make_shared<OP_SubSingleMeasure>(measurement, data, creator);
    opDevicePolling = std::make_shared<OP_DevicePolling>(data, creator);
    opSoftwareInformation = std::make_shared<OP_SoftwareInformation>(creator);
    opOpenManual = std::make_shared<OP_OpenManual>(data, creator);
    opMeasureSetting = std::make_shared<OP_MeasureSetting>(data, creator, measConditions, appSetup);
    opSyncScan = std::make_shared<OP_SyncScan>(data, creator);
    opPreMeas = std::make_shared<OP_PreMeas>(data, creator);
    opDarkMeas = std::make_shared<OP_DarkMeas>(measurement, data, creator);
    opUserCalibMeas = std::make_shared<OP_UserCalibMeas>(measurement, data, creator);
    opApplicationSettings = std::make_shared<OP_ApplicationSettings>(data, actionCreator, measConditions, appSetup);
    opInstrumentUtility = std::make_shared<OP_InstrumentUtility>(data, actionCreator, measConditions);
    opCopyTableBufferToClipboard = std::make_shared<OP_CopyTableBufferToClipboard>(data, creator);
    opSaveTableBufferToCsv = std::make_shared<OP_SaveTableBufferToCsv>(data, creator);
    opRemoveDataItem = std::make_shared<OP_RemoveDataItem>(data, creator);
    return VQX::RetCode{0, 0};
}

// Must run before the store is moved: Qt moves children along with their parent, and parent and
// child have to be in the same thread when they are joined. The destructor takes the parents away
// again.
void MainApplication::prepareMembersForMovingToThread(QThread* thread)
{
    if (QObject::thread() == thread) {
        Log("MainApplication::prepareMembersForMovingToThread: moveToThread was already called on this object!",
            LogCategory::WarningLog);
        return;
    }
    for (QObject* member : MemberObjects())
        member->setParent(this);
}

void MainApplication::process(const std::shared_ptr<flux_qt::Action>& action)
{
    emit broadcast_ActionReceived(action);
}

// Takes one action at a time in the store's thread. A close is either held back here or routed
// like other actions; after routing, the state may have changed, so waiting closes and a
// termination request are looked at again.
void MainApplication::receive_ActionReceived(std::shared_ptr<flux_qt::Action> action)
{
    // The router is set only at the end of the constructor. Actions already queued when the last
    // resort is taken also end here.
    if (!useCaseStacks || lastResortTaken.load())
        return;
    if (action && action->type == ActionType::USER_MAIN_WINDOW_PRESSED_CLOSE_BUTTON) {
        // Cleared for a close from either source, so FollowTermination can send a new one if this
        // one does not lead to the exit.
        terminationClosePending = false; // taken by the idle state, or kept below
        const auto& main = useCaseStacks->Stacks()[0];
        const bool exitUnderWay = opIdle && opIdle->ExitUnderWay();
        // Holds the close only if the main flow is busy, no exit is running and the main stack has
        // an entry. Example: during a single measurement the idle operation may be on top of stack
        // 0, but the measuring stack is not empty, so the close is stored and not routed. The
        // action that empties that stack lets FollowPendingClose send it again.
        if (!MainFlowTakesClose() && !exitUnderWay && !main.empty()) {
            // Further presses while one close is waiting change nothing: they are not logged and
            // lead to one close later, not several.
            if (!userClosePending)
                Log("MainApplication: the main window's close waits for the idle state", LogCategory::InfoLog);
            userClosePending = true;
            // The return below skips the check at the end of the method, so a termination request
            // has to be followed up here.
            if (TerminationSignals::Received())
                FollowTermination();
            return;
        }
        // This close goes to the router now. Leaving the flag set would make FollowPendingClose
        // send a second one.
        userClosePending = false;
    }
    useCaseStacks->Route(action);
    // Comes after Route because it may be this very action that brought the main flow back to
    // idle.
    FollowPendingClose();
    if (TerminationSignals::Received())
        FollowTermination();
}

// Being on top of the main stack is not enough: the idle operation must also be at rest, and the
// measuring stack, which is separate, must be empty. An empty main stack gives false.
bool MainApplication::MainFlowTakesClose() const
{
    const auto& stacks = useCaseStacks->Stacks();
    const auto& main = stacks[0];
    return !main.empty() && main.top() == opIdle && opIdle->AtRest()
           && stacks[GetStackIDForType(UseCaseType::SingleMeasure)].empty();
}

void MainApplication::FollowPendingClose()
{
    if (!userClosePending || !MainFlowTakesClose())
        return;
    // Cleared before sending, so that one remembered close is sent once. The new close passes
    // through receive_ActionReceived like any other and is held again if the main flow has become
    // busy by then.
    userClosePending = false;
    Log("MainApplication: the main window's close is taken now that the main flow is idle", LogCategory::InfoLog);
    actionCreator->UserMainWindowPressedCloseButton();
}

// Runs after every action and does at most one step per call. With an interval series running, the
// first call sends Stop, later calls return while the measuring stack still has entries, and the
// first call that finds it empty and the idle operation at rest sends the close.
void MainApplication::FollowTermination()
{
    if (!useCaseStacks || !TerminationSignals::Received() || lastResortTaken.load())
        return;
    const auto& stacks = useCaseStacks->Stacks();
    const auto& measuring = stacks[GetStackIDForType(UseCaseType::SingleMeasure)];
    if (!measuring.empty()) {
        // A single or averaged measurement ends by itself; an interval series waits for its Stop.
        if (!terminationStopSent && measuring.top() == opIntervalMeasure) {
            // Keeps the following actions of the same series from sending Stop again.
            terminationStopSent = true;
            Log("MainApplication: termination requested, stopping the interval measurement", LogCategory::InfoLog);
            actionCreator->UserProgressDialogPressedStop();
        }
        // Leaves even when nothing was sent: the exit must not start while a measurement is on the
        // stack.
        return;
    }
    const auto& main = stacks[0];
    // The pending flag blocks a second close until receive_ActionReceived has taken the first.
    if (terminationClosePending || main.empty() || main.top() != opIdle || !opIdle->AtRest())
        return;
    terminationClosePending = true;
    Log("MainApplication: termination requested, exiting from the idle state", LogCategory::InfoLog);
    actionCreator->UserMainWindowPressedCloseButton();
}

// Reads the plug-in list without a lock from whichever thread calls. This relies on the list being
// filled in the constructor and cleared only in the destructor.
void MainApplication::LimitReplyTimeForExit() const
{
    DeviceCommUtil::LimitReplyTime(plugins, DeviceCommUtil::ExitReplyLimitMs);
}

void MainApplication::HandOverLastResort()
{
    // The exchange returns the old value, so if the GUI thread and the watchdog call at the same
    // moment, just one of them goes on.
    if (lastResortTaken.exchange(true))
        return;
    // Queued, so it runs in the store's thread after the call under way. Actions queued ahead of
    // it find the flag already set and return at once, so they do not delay it.
    QMetaObject::invokeMethod(this, [this] {
        FinishAfterLastResort();
        // Runs inside the queued call, so the current thread is the store's and not the caller's.
        QThread::currentThread()->quit();
    }, Qt::QueuedConnection);
}

void MainApplication::FinishAfterLastResort()
{
    if (!applicationData)
        return;
    Log("MainApplication: the exit did not end in time; finishing it after the last resort", LogCategory::WarningLog);
    // Polling is told to end before the instrument is disconnected below; this does not wait for
    // it.
    applicationData->stopPolling = true;
    // The settings first: they need no instrument, whose reply may take the whole reply limit.
    if (applicationData->saveSettingsOnExit && appSetupInfoConfig
        && !SaveAppSetupInfo(*appSetupInfoConfig, applicationData->appSetupInfo))
        Log("MainApplication: the settings could not be saved after the last resort", LogCategory::ErrorLog);
    // With no instrument connected there is nothing to return to local operation.
    if (applicationData->connectedDevice)
        DeviceCommUtil::Disconnect(applicationData->connectedDevice); // ends the remote mode
}

// Like the three accessors below that ask the router object, it needs a completed constructor; the
// router pointer is not checked.
std::shared_ptr<flux_qt::Action> MainApplication::PreprocessAction(const std::shared_ptr<flux_qt::Action>& action)
{
    return useCaseStacks->PreprocessAction(action);
}

int MainApplication::GetStackIDForType(UseCaseType type)
{
    return UseCaseRouter::GetStackIDForType(type);
}

UseCaseRouter::OperationPtr MainApplication::GetUseCaseForType(UseCaseType type) const
{
    return useCaseStacks->GetUseCaseForType(type);
}

// Refers to the router's own array, so later actions show through it and it must not be kept
// beyond the store's life.
const std::array<UseCaseRouter::UseCaseStack, UseCaseRouter::StackCount>& MainApplication::Stacks() const
{
    return useCaseStacks->Stacks();
}

void MainApplication::StopPolling()
{
    // The flag has to be set before the wait, or the wait would be for a task that was not yet
    // told to end.
    if (applicationData)
        applicationData->stopPolling = true;
    if (opDevicePolling)
        opDevicePolling->WaitForPollingTask(-1);
}

// Used both to set the parents and to remove them, so the two always cover the same kinds of
// object. The raw pointers stay valid only while the members hold their shares. The router and the
// plug-ins are not in the list.
std::vector<QObject*> MainApplication::MemberObjects() const
{
    const std::initializer_list<QObject*> all = {
        opConnect.get(), opDisconnect.get(), opAbnormalDisconnect.get(), opExitApp.get(), opIdle.get(),
        opLaunchApp.get(), opReflectMeasConditions.get(), opColorSelectData.get(), opColorWindow.get(),
        opList.get(), opListItemSelect.get(), opClearList.get(), opSelectMeasDevice.get(),
        opSingleMeasure.get(), opIntervalMeasure.get(), opSubAveragingMeasure.get(), opSubSingleMeasure.get(),
        opSoftwareInformation.get(), opOpenManual.get(), opMeasureSetting.get(), opSyncScan.get(),
        opPreMeas.get(), opDarkMeas.get(), opUserCalibMeas.get(), opApplicationSettings.get(),
        opInstrumentUtility.get(), opDevicePolling.get(), opCopyTableBufferToClipboard.get(),
        opSaveTableBufferToCsv.get(), opRemoveDataItem.get(), measurementService.get(), discoveryUtil.get(),
        dataProfileUtil.get(), appSetupInfoConfig.get(), measConditionsConfig.get()};
    std::vector<QObject*> members;
    for (QObject* member : all) {
        // Both callers use the pointers without a check, so empty ones must not get in.
        if (member)
            members.push_back(member);
    }
    return members;
}

// Called once, when the router is built. An operation replaced after that would not reach the
// router through this table.
UseCaseRouter::OperationTable MainApplication::OperationsByUseCase() const
{
    return {
        {UseCaseType::LaunchApp, opLaunchApp},
        {UseCaseType::SelectMeasDevice, opSelectMeasDevice},
        {UseCaseType::Connect, opConnect},
        {UseCaseType::Disconnect, opDisconnect},
        {UseCaseType::AbnormalDisconnect, opAbnormalDisconnect},
        {UseCaseType::ReflectMeasConditions, opReflectMeasConditions},
        {UseCaseType::ColorSelectData, opColorSelectData},
        {UseCaseType::MeasureSetting, opMeasureSetting},
        {UseCaseType::ApplicationSettings, opApplicationSettings},
        {UseCaseType::InstrumentUtility, opInstrumentUtility},
        {UseCaseType::ColorWindow, opColorWindow},
        {UseCaseType::List, opList},
        {UseCaseType::ListItemSelect, opListItemSelect},
        {UseCaseType::ClearList, opClearList},
        {UseCaseType::SyncScan, opSyncScan},
        {UseCaseType::PreMeas, opPreMeas},
        {UseCaseType::DarkMeas, opDarkMeas},
        {UseCaseType::UserCalibMeas, opUserCalibMeas},
        {UseCaseType::Idle, opIdle},
        {UseCaseType::SingleMeasure, opSingleMeasure},
        {UseCaseType::IntervalMeasure, opIntervalMeasure},
        {UseCaseType::SubSingleMeasure, opSubSingleMeasure},
        {UseCaseType::SubAveragingMeasure, opSubAveragingMeasure},
        {UseCaseType::DevicePolling, opDevicePolling},
        {UseCaseType::SoftwareInformation, opSoftwareInformation},
        {UseCaseType::OpenManual, opOpenManual},
        {UseCaseType::ExitApp, opExitApp},
        {UseCaseType::CopyTableBufferToClipboard, opCopyTableBufferToClipboard},
        {UseCaseType::SaveTableBufferToCsv, opSaveTableBufferToCsv},
        {UseCaseType::RemoveDataItem, opRemoveDataItem},
    };
}
