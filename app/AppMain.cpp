#include "app/AppMain.h"

#include "app/ActionCreator.h"
#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "app/MainApplication.h"
#include "app/UseCaseType.h"
#include "app/flux/Dispatcher.h"
#include "app/middleware/ActionLogger.h"
#include "app/middleware/TimedActionCompressor.h"
#include "app/records/MeasRecords.h"
#include "app/records/MetaTypes.h"
#include "common/CommonUtilLanguage.h"
#include "common/CommonUtilLook.h"
#include "common/LocalizationUtil.h"
#include "common/messagebox/MessageBoxView.h"
#include "common/messagebox/MessageBoxViewController.h"
#include "config/AppSetupInfoConfig.h"
#include "views/ApplicationSettingView.h"
#include "views/ApplicationSettingViewController.h"
#include "views/ChDataManagementView.h"
#include "views/ChDataManagementViewController.h"
#include "views/ColorSelectDataView.h"
#include "views/ColorSelectDataViewController.h"
#include "views/ColorWindowSettingView.h"
#include "views/ColorWindowView.h"
#include "views/ColorWindowViewController.h"
#include "views/EditUserCalibrationView.h"
#include "views/EditUserCalibrationViewController.h"
#include "views/FileSelectView.h"
#include "views/FileSelectViewController.h"
#include "views/InstrumentUtilityView.h"
#include "views/InstrumentUtilityViewController.h"
#include "views/ListItemSelectView.h"
#include "views/ListItemSelectViewController.h"
#include "views/MainWindowView.h"
#include "views/MainWindowViewController.h"
#include "views/MeasureSettingView.h"
#include "views/MeasureSettingViewController.h"
#include "views/PreMeasView.h"
#include "views/PreMeasViewController.h"
#include "views/ProgressBarWindowView.h"
#include "views/ProgressBarWindowViewController.h"
#include "views/SelectDeviceDialogView.h"
#include "views/SelectDeviceDialogViewController.h"
#include "views/SoftwareInformationView.h"
#include "views/SoftwareInformationViewController.h"
#include "views/SyncScanColorWindowViewController.h"

#include <QApplication>
#include <QDir>
#include <QThread>
#include <QThreadPool>

#include <memory>
#include <optional>

namespace {

std::optional<App::Language> SavedLanguage()
{
    App::Language language{};
    if (AppSetupInfoConfig::GetLanguageFromConfig(language))
        return language;
    return std::nullopt;
}

} // namespace

int RunLumivo(int& argc, char** argv)
{
    DebugLogger::Log("App Start Up", LogCategory::AppStatusLog);
    qInstallMessageHandler(DebugLogger::QtMessageHandler);

    auto application = std::make_shared<QApplication>(argc, argv);
    App::RegisterMetaTypes();
    if (!QDir::setCurrent(QCoreApplication::applicationDirPath()))
        DebugLogger::Log("Could not change the current working directory", LogCategory::WarningLog);
    LoadLocalizationResource(application.get(), CommonUtil::DetectSystemLanguage());
    if (CommonUtil::HasUsUnitArgument(argc, argv))
        CommonUtil::SetUsUnitSwitch(true);
    CommonUtil::RegisterAppFont();
    CommonUtil::ApplyAppFont(application, SavedLanguage());
    application->setStyleSheet(CommonUtil::LoadStyleSheet());

    auto dispatcher = std::make_shared<flux_qt::Dispatcher>();
    auto actionCreator = std::make_shared<ActionCreator>(dispatcher);
    auto store = std::make_shared<MainApplication>(actionCreator);
    dispatcher->AddStore(store);

    auto actionLogger = std::make_shared<ActionLogger>();
    dispatcher->AddMiddleware(actionLogger);
    auto removedCompressor = std::make_shared<TimedActionCompressor>(
        ActionType::USER_USB_PORT_REMOVED_INSTRUMENT,
        [actionCreator] { actionCreator->UserUsbPortRemovedInstrument(App::USBDeviceAddRemovePayload{}); }, 1000);
    dispatcher->AddMiddleware(removedCompressor);
    auto insertedCompressor = std::make_shared<TimedActionCompressor>(
        ActionType::USER_USB_PORT_INSERTED_INSTRUMENT,
        [actionCreator] { actionCreator->UserUsbPortInsertedInstrument(App::USBDeviceAddRemovePayload{}); }, 1000);
    dispatcher->AddMiddleware(insertedCompressor);

    // Views and controllers; they are released in the reverse order at the end of this function.
    auto mainWindowView = std::make_shared<MainWindowView>(nullptr);
    auto mainWindowViewController =
        std::make_shared<MainWindowViewController>(mainWindowView, store, actionCreator, application);
    auto selectDeviceDialogView = std::make_shared<SelectDeviceDialogView>(mainWindowView.get());
    auto selectDeviceDialogViewController =
        std::make_shared<SelectDeviceDialogViewController>(selectDeviceDialogView, store, actionCreator);
    auto messageBoxView = std::make_shared<MessageBoxView>(mainWindowView.get(), QString(),
                                                           QStringLiteral("Lumivo"), 2, 0);
    auto messageBoxViewController = std::make_shared<MessageBoxViewController>(messageBoxView, store, actionCreator);
    auto progressBarWindowView = std::make_shared<ProgressBarWindowView>(mainWindowView.get(), 1);
    auto progressBarWindowViewController =
        std::make_shared<ProgressBarWindowViewController>(progressBarWindowView, store, actionCreator);
    auto softwareInformationView = std::make_shared<SoftwareInformationView>(mainWindowView.get());
    auto softwareInformationViewController =
        std::make_shared<SoftwareInformationViewController>(softwareInformationView, store, actionCreator);
    auto measureSettingView = std::make_shared<MeasureSettingView>(mainWindowView.get());
    auto measureSettingViewController =
        std::make_shared<MeasureSettingViewController>(measureSettingView, store, actionCreator);
    auto applicationSettingView = std::make_shared<ApplicationSettingView>(mainWindowView.get());
    auto applicationSettingViewController =
        std::make_shared<ApplicationSettingViewController>(applicationSettingView, store, actionCreator);
    auto instrumentUtilityView = std::make_shared<InstrumentUtilityView>(mainWindowView.get());
    auto instrumentUtilityViewController =
        std::make_shared<InstrumentUtilityViewController>(instrumentUtilityView, store, actionCreator);
    auto preMeasView = std::make_shared<PreMeasView>(mainWindowView.get());
    auto preMeasViewController = std::make_shared<PreMeasViewController>(preMeasView, store, actionCreator);
    auto listItemSelectView = std::make_shared<ListItemSelectView>(mainWindowView.get());
    auto listItemSelectViewController =
        std::make_shared<ListItemSelectViewController>(listItemSelectView, store, actionCreator);
    auto colorSelectDataView = std::make_shared<ColorSelectDataView>(mainWindowView.get());
    auto colorSelectDataViewController =
        std::make_shared<ColorSelectDataViewController>(colorSelectDataView, store, actionCreator);
    auto colorWindowView = std::make_shared<ColorWindowView>(nullptr);
    auto colorWindowSettingView = std::make_shared<ColorWindowSettingView>(nullptr);
    auto colorWindowViewController =
        std::make_shared<ColorWindowViewController>(colorWindowView, colorWindowSettingView, store, actionCreator);
    auto syncScanColorWindowView = std::make_shared<ColorWindowView>(nullptr);
    auto syncScanColorWindowViewController =
        std::make_shared<SyncScanColorWindowViewController>(syncScanColorWindowView, store, actionCreator);
    auto chDataManagementView = std::make_shared<ChDataManagementView>(mainWindowView.get());
    auto chDataManagementViewController =
        std::make_shared<ChDataManagementViewController>(chDataManagementView, store, actionCreator);
    auto editUserCalibrationView = std::make_shared<EditUserCalibrationView>(mainWindowView.get());
    auto editUserCalibrationViewController =
        std::make_shared<EditUserCalibrationViewController>(editUserCalibrationView, store, actionCreator);
    auto fileSelectView = std::make_shared<FileSelectView>(mainWindowView.get());
    auto fileSelectViewController = std::make_shared<FileSelectViewController>(fileSelectView, store, actionCreator);
    fileSelectViewController->SetParentWidgets(colorWindowView.get(), colorWindowSettingView.get());

    auto dispatcherThread = std::make_unique<QThread>();
    dispatcher->moveToThread(dispatcherThread.get());
    auto storeThread = std::make_unique<QThread>();
    store->prepareMembersForMovingToThread(storeThread.get());
    store->moveToThread(storeThread.get());
    dispatcherThread->start(QThread::NormalPriority);
    storeThread->start(QThread::NormalPriority);

    actionCreator->SystemPushUseCase(StateChangePayload{UseCaseType::None, UseCaseType::LaunchApp, nullptr});

    const int exitCode = application->exec();

    storeThread->quit();
    storeThread->wait();
    dispatcherThread->quit();
    dispatcherThread->wait();
    // Pool jobs (polling, list formatting) may still use the store's members.
    QThreadPool::globalInstance()->waitForDone();
    DebugLogger::Log(QStringLiteral("App exited with code: %1").arg(exitCode), LogCategory::AppStatusLog);
    storeThread.reset();
    dispatcherThread.reset();
    // The dispatcher holds the store and the middlewares, which hold the action creator, which
    // holds the dispatcher: without this none of them would ever be destroyed.
    dispatcher->ReleaseStoresAndMiddlewares();
    return exitCode;
}
