#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/Language.h"
#include "views/DialogSlots.h"

#include <QObject>
#include <QString>

#include <memory>

class IActionCreator;
class SoftwareInformationView;
class StoreSignals;

// Opens and hides the About dialog for the store and sends its Close (button, Escape, window
// close) as one action; also opens the manual the store asks for.
class SoftwareInformationViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    SoftwareInformationViewController(std::shared_ptr<SoftwareInformationView> view,
                                      std::shared_ptr<StoreSignals> store,
                                      std::shared_ptr<IActionCreator> actionCreator);
    ~SoftwareInformationViewController() override;

    // "1.10.0007": major, minor with at least two digits, build with at least four.
    static QString VersionText();

public slots:
    // Fills the texts in the current language and runs the dialog modally; returns when it is hidden.
    void receive_ShowDialog();
    void receive_HideDialog();
    // Hands the language's manual in the program folder to the desktop's viewer, as a local-file
    // URL (no shell). Without a viewer a box says so and names the file.
    void receive_OpenManual(App::Language language);

private:
    void OnClose();
    void ShowNoViewer(const QString& path);

    std::shared_ptr<SoftwareInformationView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
    ModalRun modalRun;
};
