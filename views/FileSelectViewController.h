#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/SettingsRecords.h"

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class FileSelectView;
class IActionCreator;
class StoreSignals;

// The one open and save dialog service: shows a new modal dialog for each request of the store and
// answers with the chosen file (and the request's code) or a cancel. The folder of the last chosen
// file is where the next dialog opens.
class FileSelectViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    FileSelectViewController(std::shared_ptr<FileSelectView> view, std::shared_ptr<StoreSignals> store,
                             std::shared_ptr<IActionCreator> actionCreator);
    ~FileSelectViewController() override;

    // The colour window and its setting view, top-level windows that may parent the dialog.
    void SetParentWidgets(QWidget* colorWindow, QWidget* colorWindowSetting);
    // The next dialog's folder, when it exists; otherwise a warning and the folder stays.
    void SetDirectoryPath(const QString& path);

    // The folder the next dialog opens in; the current dialog (null before the first request).
    QString DirectoryPath() const { return directory.absolutePath(); }
    FileSelectView* CurrentView() const { return viewGuard.data(); }

public slots:
    void receive_UpdatedGlobalAppInfo(const App::AppSetupInfo& appInfo);
    // Runs the dialog modally and returns after the answer has been sent.
    void receive_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName, QString dialogTitle,
                                      QString fileFilter, App::FileSelectRequestCode requestCode);
    // Closes the open dialog without an answer.
    void receive_HideFileSelectDialog();

private:
    QWidget* ChooseParent() const;
    void ReplaceView(QWidget* parent);
    static void DetachFromParent(FileSelectView* dialog, QWidget* parent);

    std::shared_ptr<FileSelectView> view;
    QPointer<FileSelectView> viewGuard;  // the same dialog; null once its parent has deleted it
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    QDir directory;
    QPointer<QWidget> defaultParent;
    QPointer<QWidget> colorWindow;
    QPointer<QWidget> colorWindowSetting;
    bool closedByRequest = false;
    bool running = false;
};
