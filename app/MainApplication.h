#pragma once

#include "app/ActionCreator.h"
#include "app/DebugLogger.h"
#include "app/DefaultPerfMeasurer.h"
#include "app/StoreSignals.h"
#include "app/UseCaseRouter.h"
#include "app/UseCaseType.h"
#include "app/flux/Action.h"
#include "app/flux/Store.h"
#include "app/records/ApplicationData.h"
#include "plugins/vqx/VQX.h"

#include <QObject>

#include <atomic>
#include <memory>
#include <vector>

class AppSetupInfoConfig;
class DataProfileUtil;
class DiscoveryUtil;
class MeasConditionsConfig;
class MeasurementService;
class QThread;
class OP_AbnormalDisconnect;
class OP_ApplicationSettings;
class OP_ClearList;
class OP_ColorSelectData;
class OP_ColorWindow;
class OP_Connect;
class OP_CopyTableBufferToClipboard;
class OP_DarkMeas;
class OP_DevicePolling;
class OP_Disconnect;
class OP_ExitApp;
class OP_Idle;
class OP_InstrumentUtility;
class OP_IntervalMeasure;
class OP_LaunchApp;
class OP_List;
class OP_ListItemSelect;
class OP_MeasureSetting;
class OP_OpenManual;
class OP_PreMeas;
class OP_ReflectMeasConditions;
class OP_RemoveDataItem;
class OP_SaveTableBufferToCsv;
class OP_SelectMeasDevice;
class OP_SingleMeasure;
class OP_SoftwareInformation;
class OP_SubAveragingMeasure;
class OP_SubSingleMeasure;
class OP_SyncScan;
class OP_UserCalibMeas;

// Logging base of the store.
template <typename Logger = DebugLogger, typename PerfMeasurer = DefaultPerfMeasurer>
class BaseMainApplication : public Logger {
};

// The program's one store. Owns the state record, the plug-ins, the instrument services, the two
// settings objects and one instance of every user operation, and re-emits the operations' reports
// as its own signals. Built in the GUI thread, then moved with all its members to a thread of its
// own, where every action is routed; only `process` runs in the dispatcher's thread.
class MainApplication : public StoreSignals, public flux_qt::Store, public BaseMainApplication<> {
    Q_OBJECT

public:
    explicit MainApplication(std::shared_ptr<ActionCreator> actionCreator);
    ~MainApplication() override;

    // Makes the store the QObject parent of its operations, services and settings objects, so that
    // moving the store to `thread` moves them too. Only a warning when the store is there already.
    void prepareMembersForMovingToThread(QThread* thread);

    // Dispatcher thread: hands the action on to the store's thread.
    void process(const std::shared_ptr<flux_qt::Action>& action) override;

    std::shared_ptr<flux_qt::Action> PreprocessAction(const std::shared_ptr<flux_qt::Action>& action);
    static int GetStackIDForType(UseCaseType type);
    UseCaseRouter::OperationPtr GetUseCaseForType(UseCaseType type) const;

    // Wires the operations' reports to the store's signals; a repeated call adds nothing.
    VQX::RetCode ConnectSignals();

    // The use-case stacks, for inspection.
    const std::array<UseCaseRouter::UseCaseStack, UseCaseRouter::StackCount>& Stacks() const;

    // Once the store's thread has ended: tells the instrument polling task to end and waits for its
    // thread (a polling start queued behind the exit would otherwise poll for ever).
    void StopPolling();

    // Store thread, once a termination signal came: carries the exit out as soon as the main flow is
    // back in its idle state with no measurement running (an interval series is stopped as by its
    // Stop button). Called after every action and when the signal comes.
    void FollowTermination();
    // Any thread, when a termination signal came: no reply of the instrument is waited for longer
    // than DeviceCommUtil::ExitReplyLimitMs from now on, a wait under way included.
    void LimitReplyTimeForExit() const;
    // After the last resort ended the event loop (GUI thread), or when the GUI thread is stuck (the
    // termination watchdog's thread): from now on the store takes no more actions; in its own
    // thread, once the call under way (if any) has returned, it returns the instrument to local
    // operation and saves the settings, as the exit would have (FinishAfterLastResort), and ends
    // its thread's event loop. Only the store's thread talks to the instrument and writes the
    // settings. A second call adds nothing.
    void HandOverLastResort();

private slots:
    void receive_ActionReceived(std::shared_ptr<flux_qt::Action> action);

private:
    VQX::RetCode LoadPlugins();

    // Store thread: the exit's last steps after the last resort.
    void FinishAfterLastResort();

    // A close of the main window that came while the main flow was still busy (a use case finishing
    // after the window already showed its result) waits for the idle state instead of being lost.
    bool MainFlowTakesClose() const;
    void FollowPendingClose();

    bool terminationClosePending = false; // a close is queued for the exit after a signal
    bool userClosePending = false;        // a close waits for the idle state
    bool terminationStopSent = false;     // the interval series was asked to stop
    std::atomic<bool> lastResortTaken{false}; // actions still to come are dropped
    VQX::RetCode CreateMembers();

    void ConnectOperation(Qt::ConnectionType& type, OP_LaunchApp& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_ExitApp& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_SelectMeasDevice& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_Connect& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_Disconnect& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_AbnormalDisconnect& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_Idle& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_ReflectMeasConditions& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_SubSingleMeasure& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_IntervalMeasure& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_SingleMeasure& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_ColorSelectData& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_ColorWindow& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_List& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_ListItemSelect& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_ClearList& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_OpenManual& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_MeasureSetting& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_DevicePolling& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_SyncScan& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_DarkMeas& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_PreMeas& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_UserCalibMeas& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_ApplicationSettings& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_InstrumentUtility& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_SoftwareInformation& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_CopyTableBufferToClipboard& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_SaveTableBufferToCsv& op);
    void ConnectOperation(Qt::ConnectionType& type, OP_RemoveDataItem& op);

    // Every operation, service and settings object; empty pointers left out.
    std::vector<QObject*> MemberObjects() const;
    UseCaseRouter::OperationTable OperationsByUseCase() const;

    VQX::VersionNumber requiredPluginInterfaceVersion{};
    std::shared_ptr<App::ApplicationData> applicationData;
    std::vector<std::shared_ptr<VQX::ISensor>> plugins;
    std::unique_ptr<UseCaseRouter> useCaseStacks;
    std::shared_ptr<ActionCreator> actionCreator;
    std::shared_ptr<MeasurementService> measurementService;
    std::shared_ptr<DiscoveryUtil> discoveryUtil;
    std::shared_ptr<DataProfileUtil> dataProfileUtil;
    std::shared_ptr<AppSetupInfoConfig> appSetupInfoConfig;
    std::shared_ptr<MeasConditionsConfig> measConditionsConfig;
    std::shared_ptr<OP_Connect> opConnect;
    std::shared_ptr<OP_Disconnect> opDisconnect;
    std::shared_ptr<OP_AbnormalDisconnect> opAbnormalDisconnect;
    std::shared_ptr<OP_ExitApp> opExitApp;
    std::shared_ptr<OP_Idle> opIdle;
    std::shared_ptr<OP_LaunchApp> opLaunchApp;
    std::shared_ptr<OP_ReflectMeasConditions> opReflectMeasConditions;
    std::shared_ptr<OP_ColorSelectData> opColorSelectData;
    std::shared_ptr<OP_ColorWindow> opColorWindow;
    std::shared_ptr<OP_List> opList;
    std::shared_ptr<OP_ListItemSelect> opListItemSelect;
    std::shared_ptr<OP_ClearList> opClearList;
    std::shared_ptr<OP_SelectMeasDevice> opSelectMeasDevice;
    std::shared_ptr<OP_SingleMeasure> opSingleMeasure;
    std::shared_ptr<OP_IntervalMeasure> opIntervalMeasure;
    std::shared_ptr<OP_SubAveragingMeasure> opSubAveragingMeasure;
    std::shared_ptr<OP_SubSingleMeasure> opSubSingleMeasure;
    std::shared_ptr<OP_SoftwareInformation> opSoftwareInformation;
    std::shared_ptr<OP_OpenManual> opOpenManual;
    std::shared_ptr<OP_MeasureSetting> opMeasureSetting;
    std::shared_ptr<OP_SyncScan> opSyncScan;
    std::shared_ptr<OP_PreMeas> opPreMeas;
    std::shared_ptr<OP_DarkMeas> opDarkMeas;
    std::shared_ptr<OP_UserCalibMeas> opUserCalibMeas;
    std::shared_ptr<OP_ApplicationSettings> opApplicationSettings;
    std::shared_ptr<OP_InstrumentUtility> opInstrumentUtility;
    std::shared_ptr<OP_DevicePolling> opDevicePolling;
    std::shared_ptr<OP_CopyTableBufferToClipboard> opCopyTableBufferToClipboard;
    std::shared_ptr<OP_SaveTableBufferToCsv> opSaveTableBufferToCsv;
    std::shared_ptr<OP_RemoveDataItem> opRemoveDataItem;
};
