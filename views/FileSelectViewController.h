#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <memory>

class ActionCreator;
class MainApplication;
class FileSelectView;

// Placeholder: keeps its view, the store and the action creator; connects nothing yet.
class FileSelectViewController : public QObject {
    Q_OBJECT

public:
    FileSelectViewController(std::shared_ptr<FileSelectView> view,
                             std::shared_ptr<MainApplication> store,
                             std::shared_ptr<ActionCreator> actionCreator);
    ~FileSelectViewController() override;

    // The colour window and its setting view, kept for the file dialog.
    void SetParentWidgets(QWidget* colorWindow, QWidget* colorWindowSetting);

private:
    std::shared_ptr<FileSelectView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
    QPointer<QWidget> colorWindow;
    QPointer<QWidget> colorWindowSetting;
};
