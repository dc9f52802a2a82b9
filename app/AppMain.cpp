#include "app/AppMain.h"

#include "app/ActionCreator.h"
#include "app/CommandLine.h"
#include "app/DebugLogger.h"
#include "app/DisplayCheck.h"
#include "app/LogCategory.h"
#include "app/MainApplication.h"
#include "app/StartupReport.h"
#include "app/TerminationSignals.h"
#include "app/UseCaseType.h"
#include "app/flux/Dispatcher.h"
#include "app/middleware/ActionLogger.h"
#include "app/middleware/TimedActionCompressor.h"
#include "app/records/MeasRecords.h"
#include "app/records/MetaTypes.h"
#include "common/CommonUtilLanguage.h"
#include "common/CommonUtilLook.h"
#include "common/CommonUtilPaths.h"
#include "common/LocalizationUtil.h"
#include "common/ProgramPool.h"
#include "common/WindowFit.h"
#include "common/messagebox/MessageBoxView.h"
#include "common/messagebox/MessageBoxViewController.h"
#include "config/AppSetupInfoConfig.h"
#include "config/SafeFileWriter.h"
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
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <cstdlib>
#include <memory>
#include <optional>
#include <utility>

namespace {

// A view and its controller, which is given the view, the store and the action creator. The
// controller is released first.
template <typename View, typename Controller>
struct ViewAndController {
    std::shared_ptr<View> view;
    std::shared_ptr<Controller> controller;
};

template <typename View, typename Controller, typename... ViewArgs>
ViewAndController<View, Controller> MakeViewAndController(const std::shared_ptr<MainApplication>& store,
                                                          const std::shared_ptr<ActionCreator>& actionCreator,
                                                          ViewArgs&&... viewArgs)
{
    auto view = std::make_shared<View>(std::forward<ViewArgs>(viewArgs)...);
    auto controller = std::make_shared<Controller>(view, store, actionCreator);
    return {std::move(view), std::move(controller)};
}

std::optional<App::Language> SavedLanguage()
{
    App::Language language{};
    if (AppSetupInfoConfig::GetLanguageFromConfig(language))
        return language;
    return std::nullopt;
}

// The settings, conditions and logs live in the per-user folder: say at once when it cannot be
// made, not only when the first save fails.
void ReportPerUserFolderProblem()
{
    const QString folder = CommonUtil::GetAppDataPath();
    const QFileInfo info(folder);
    if (!info.isDir())
        StartupReport::ToStandardError(
            QStringLiteral("cannot create the per-user folder \"%1\": settings and results cannot be saved.").arg(folder));
    else if (!info.isWritable())
        StartupReport::ToStandardError(
            QStringLiteral("the per-user folder \"%1\" is not writable: settings and results cannot be saved.").arg(folder));
}

} // namespace

int RunLumivo(int& argc, char** argv, const RunWatcher& watcher)
{
    if (const std::optional<int> answered = AnswerInformationOptions(argc, argv))
        return *answered;
    if (const std::optional<QString> missing = DisplayCheck::MissingDisplay(argc, argv)) {
        StartupReport::ToStandardError(*missing);
        return StartupReport::StartFailureExitCode;
    }
    // A write past the file-size limit fails as on a full disk, never ends the program.
    SafeFileWriter::IgnoreFileSizeSignal();
    DebugLogger::Log("App Start Up", LogCategory::AppStatusLog);
    qInstallMessageHandler(DebugLogger::QtMessageHandler);

    // The desktop entry's id: a desktop finds the entry, its icon and its pin for the window by it
    // (the Wayland app id; on X11 the entry's StartupWMClass names the window's class).
    QGuiApplication::setDesktopFileName(QStringLiteral(LUMIVO_APP_ID));
    // The X11 window's class, which Qt takes from the application's name, else from the name that
    // started the program ("lumivo", the link): the entry's StartupWMClass whatever the name.
    QCoreApplication::setApplicationName(QStringLiteral("Lumivo"));
    StartupReport::SetStarting(true);
    // A host that already made the application (the benchmarks) lends it for the run.
    std::shared_ptr<QApplication> application;
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
        application = std::shared_ptr<QApplication>(existing, [](QApplication*) {});
    else
        application = std::make_shared<QApplication>(argc, argv);
    StartupReport::SetStarting(false);
    ReportPerUserFolderProblem();
    App::RegisterMetaTypes();
    if (!QDir::setCurrent(QCoreApplication::applicationDirPath()))
        DebugLogger::Log("Could not change the current working directory", LogCategory::WarningLog);
    LoadLocalizationResource(application.get(), CommonUtil::DetectSystemLanguage());
    if (CommonUtil::HasUsUnitArgument(argc, argv))
        CommonUtil::SetUsUnitSwitch(true);
    CommonUtil::RegisterAppFont();
    CommonUtil::ApplyAppIcon();
    CommonUtil::ApplyAppFont(application, SavedLanguage());
    application->setStyleSheet(CommonUtil::LoadStyleSheet());
    application->installEventFilter(new WindowFit::ScreenFitFilter(application.get()));

    auto dispatcher = std::make_shared<flux_qt::Dispatcher>();
    auto actionCreator = std::make_shared<ActionCreator>(dispatcher);
    auto store = std::make_shared<MainApplication>(actionCreator);
    dispatcher->AddStore(store);

    auto actionLogger = std::make_shared<ActionLogger>();
    dispatcher->AddMiddleware(actionLogger);
    // Each compressor recognises the action it publishes: dispatched as the creator would.
    const auto dispatchPublished = TimedActionCompressor::DispatchThrough(dispatcher);
    const QVariant usbPayload = QVariant::fromValue(App::USBDeviceAddRemovePayload{});
    auto removedCompressor = std::make_shared<TimedActionCompressor>(ActionType::USER_USB_PORT_REMOVED_INSTRUMENT,
                                                                     dispatchPublished, usbPayload, 1000);
    dispatcher->AddMiddleware(removedCompressor);
    auto insertedCompressor = std::make_shared<TimedActionCompressor>(ActionType::USER_USB_PORT_INSERTED_INSTRUMENT,
                                                                      dispatchPublished, usbPayload, 1000);
    dispatcher->AddMiddleware(insertedCompressor);

    // Views and controllers; they are released in the reverse order at the end of this function.
    auto mainWindowView = std::make_shared<MainWindowView>(nullptr);
    auto mainWindowViewController =
        std::make_shared<MainWindowViewController>(mainWindowView, store, actionCreator, application);
    QWidget* const mainWindow = mainWindowView.get();
    const auto selectDeviceDialog =
        MakeViewAndController<SelectDeviceDialogView, SelectDeviceDialogViewController>(store, actionCreator, mainWindow);
    const auto messageBox = MakeViewAndController<MessageBoxView, MessageBoxViewController>(
        store, actionCreator, mainWindow, QString(), QStringLiteral("Lumivo"), 2, 0);
    const auto progressBarWindow =
        MakeViewAndController<ProgressBarWindowView, ProgressBarWindowViewController>(store, actionCreator, mainWindow, 1);
    const auto softwareInformation = MakeViewAndController<SoftwareInformationView, SoftwareInformationViewController>(
        store, actionCreator, mainWindow);
    const auto measureSetting =
        MakeViewAndController<MeasureSettingView, MeasureSettingViewController>(store, actionCreator, mainWindow);
    const auto applicationSetting =
        MakeViewAndController<ApplicationSettingView, ApplicationSettingViewController>(store, actionCreator, mainWindow);
    const auto instrumentUtility =
        MakeViewAndController<InstrumentUtilityView, InstrumentUtilityViewController>(store, actionCreator, mainWindow);
    const auto preMeas = MakeViewAndController<PreMeasView, PreMeasViewController>(store, actionCreator, mainWindow);
    const auto listItemSelect =
        MakeViewAndController<ListItemSelectView, ListItemSelectViewController>(store, actionCreator, mainWindow);
    const auto colorSelectData =
        MakeViewAndController<ColorSelectDataView, ColorSelectDataViewController>(store, actionCreator, mainWindow);
    auto colorWindowView = std::make_shared<ColorWindowView>(nullptr);
    auto colorWindowSettingView = std::make_shared<ColorWindowSettingView>(nullptr);
    auto colorWindowViewController =
        std::make_shared<ColorWindowViewController>(colorWindowView, colorWindowSettingView, store, actionCreator);
    auto syncScanColorWindowView = std::make_shared<ColorWindowView>(nullptr);
    auto syncScanColorWindowViewController =
        std::make_shared<SyncScanColorWindowViewController>(syncScanColorWindowView, store, actionCreator);
    const auto chDataManagement =
        MakeViewAndController<ChDataManagementView, ChDataManagementViewController>(store, actionCreator, mainWindow);
    const auto editUserCalibration = MakeViewAndController<EditUserCalibrationView, EditUserCalibrationViewController>(
        store, actionCreator, mainWindow);
    const auto fileSelect =
        MakeViewAndController<FileSelectView, FileSelectViewController>(store, actionCreator, mainWindow);
    fileSelect.controller->SetParentWidgets(colorWindowView.get(), colorWindowSettingView.get());

    TerminationSignals termination(mainWindow);
    // On a signal, on whichever thread sees it first (the watchdog's, as the GUI thread may be
    // stuck): no reply of the instrument is waited for long from now on, a wait under way included
    // (the store's thread may be waiting for an instrument that stopped answering), and the store
    // follows the signal in its own thread, also while no action comes.
    const auto followSignal = [rawStore = store.get()] {
        rawStore->LimitReplyTimeForExit();
        QMetaObject::invokeMethod(rawStore, [rawStore] { rawStore->FollowTermination(); }, Qt::QueuedConnection);
    };
    QObject::connect(&termination, &TerminationSignals::received, store.get(), followSignal, Qt::DirectConnection);

    auto dispatcherThread = std::make_unique<QThread>();
    dispatcher->moveToThread(dispatcherThread.get());
    auto storeThread = std::make_unique<QThread>();
    store->prepareMembersForMovingToThread(storeThread.get());
    store->moveToThread(storeThread.get());
    // A GUI thread still stuck when the exit should be over: its last steps in the store's thread.
    const auto finishInStore = [rawStore = store.get(), thread = storeThread.get()](QDeadlineTimer deadline) {
        rawStore->HandOverLastResort();
        if (!thread->wait(deadline))
            DebugLogger::Log(QStringLiteral("The store was still busy when the watchdog ended the program"),
                             LogCategory::AppStatusLog);
    };
    termination.WatchGuiThread({followSignal, finishInStore});
    if (watcher)
        watcher(store, actionCreator);
    dispatcherThread->start(QThread::NormalPriority);
    storeThread->start(QThread::NormalPriority);

    actionCreator->SystemPushUseCase(StateChangePayload{UseCaseType::None, UseCaseType::LaunchApp, nullptr});

    const int exitCode = application->exec();

    if (termination.LastResortFired()) {
        // The exit did not come in time: its use case may still wait for the instrument, whose
        // replies are waited for a second at most now. The store finishes the exit in its thread.
        store->HandOverLastResort();
        dispatcherThread->quit();
        if (!storeThread->wait(QDeadlineTimer(TerminationSignals::LastResortFinishMs))) {
            DebugLogger::Log(QStringLiteral("App exited after the last resort with a busy store"), LogCategory::AppStatusLog);
            DebugLogger::Flush();
            std::_Exit(exitCode);
        }
    }
    storeThread->quit();
    dispatcherThread->quit();
    storeThread->wait();
    dispatcherThread->wait();
    // The polling thread and the program's pool jobs (list formatting, progress jobs) may still use
    // the store's members. Qt's global pool holds none of them (common/ProgramPool.h).
    store->StopPolling();
    ProgramPool::WaitForDone();
    DebugLogger::Log(QStringLiteral("App exited with code: %1").arg(exitCode), LogCategory::AppStatusLog);
    termination.StopWatching(); // it waits on the store's thread
    storeThread.reset();
    dispatcherThread.reset();
    // The dispatcher holds the store and the middlewares, which hold the action creator, which
    // holds the dispatcher: without this none of them would ever be destroyed.
    dispatcher->ReleaseStoresAndMiddlewares();
    return exitCode;
}
