#pragma once

#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/records/ApplicationData.h"
#include "app/records/SettingsRecords.h"
#include "common/SingleInstanceUtil.h"
#include "config/IAppSetupInfoConfig.h"
#include "device/IDiscoveryUtil.h"
#include "operations/SubstateRunner.h"

#include <QObject>
#include <QString>

#include <memory>
#include <span>

// Use case 0, the first operation of every run: makes sure only one copy runs, restores and
// checks the application settings, initialises the main window, finds the instrument (asking
// through use case 1 when there are several), pushes the connection and then switches to idle
// (connected) or exit (every other ending).
class OP_LaunchApp : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, private BaseState {
    Q_OBJECT

public:
    OP_LaunchApp(std::shared_ptr<IDiscoveryUtil> discovery, std::shared_ptr<App::ApplicationData> applicationData,
                 std::shared_ptr<IActionCreator> actionCreator, std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig);
    // Releases the single-instance guard.
    ~OP_LaunchApp() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_ShowMainWindow();
    void broadcast_UpdatedGlobalAppInfo(const App::AppSetupInfo& appInfo);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_DisplayLanguageChanged(App::Language language);
    void broadcast_InitializeDefaultColorSpace(App::ColorSpace colorSpace);
    void broadcast_InitializeCMF(App::CmfStandard cmf);

private:
    using ActionPtr = SubstateRunner::ActionPtr;
    using Substate = SubstateRunner::Substate<OP_LaunchApp>;
    static std::span<const Substate> Substates();
    static const char* LogName(int index);

    bool do_SubState_00_Start(ActionPtr& action);
    bool do_SubState_01_StartUp(ActionPtr& action);
    bool do_SubState_02_RestoreAppSettings(ActionPtr& action);
    bool do_SubState_03_ShowErrorFailedToReadAppSettingsFile(ActionPtr& action);
    bool do_SubState_04_InitializeGui(ActionPtr& action);
    bool do_SubState_05_DiscoverDevices(ActionPtr& action);
    bool do_SubState_06_CancelStartUp(ActionPtr& action);
    bool do_SubState_07_01_GetDeviceInfo(ActionPtr& action);
    bool do_SubState_07_02_WaitForDeviceConnection(ActionPtr& action);
    // A change of the main window's fields that came while the switch to the idle state was on
    // its way: sent again, so that it reaches the idle state. False for any other action.
    bool HandOnToIdle(const ActionPtr& action);
    bool do_SubState_08_SelectMeasInstrument(ActionPtr& action);
    bool do_SubState_09_ShowErrorOpenMultipleApp(ActionPtr& action);
    bool do_SubState_10_ShowErrorDeviceUnsupported(ActionPtr& action);
    // The temporary folder's runtime folder was another user's: the box says which one was used.
    bool do_SubState_11_ShowWarningRuntimeFolderRefused(ActionPtr& action);

    // A box whose only button is OK ends the run without saving the settings.
    bool ShowBoxThenExitWithoutSaving(int index, ActionPtr& action, const QString& message, const QString& title,
                                      App::UserDialogType type);
    void ShowBox(const QString& message, const QString& title, App::UserDialogType type,
                 App::UserDialogResponseConfig buttons);

    std::shared_ptr<IDiscoveryUtil> discovery;
    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig;
    int substate = 0;
    bool switchingToIdle = false; // the switch to the idle state has been asked for
    std::unique_ptr<SingleInstanceUtil::InstanceLock> instanceGuard;
    QString startWarning;      // shown before the start goes on at afterStartWarning
    int afterStartWarning = 2;
    const App::ColorSpace defaultColorSpace = App::ColorSpace::LvXy;
    const App::CmfStandard defaultCmf = App::CmfStandard::Cie1931_2;
};
