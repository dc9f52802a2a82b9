#pragma once

#include "app/records/Language.h"

#include <QObject>

#include <memory>

class ActionCreator;
class MainApplication;
class SoftwareInformationView;

// Placeholder for the About dialog: keeps its view, the store and the action creator. It already
// opens the manual the store asks for.
class SoftwareInformationViewController : public QObject {
    Q_OBJECT

public:
    SoftwareInformationViewController(std::shared_ptr<SoftwareInformationView> view,
                                      std::shared_ptr<MainApplication> store,
                                      std::shared_ptr<ActionCreator> actionCreator);
    ~SoftwareInformationViewController() override;

public slots:
    // Hands the language's manual in the program folder to the desktop's viewer, as a local-file
    // URL (no shell). A missing file or viewer changes nothing.
    void receive_OpenManual(App::Language language);

private:
    std::shared_ptr<SoftwareInformationView> view;
    std::shared_ptr<MainApplication> store;
    std::shared_ptr<ActionCreator> actionCreator;
};
