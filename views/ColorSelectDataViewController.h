#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"

#include <QObject>

#include <memory>

class ColorSelectDataView;
class IActionCreator;
class StoreSignals;

// Shows the colour-select data window on the operation's signals and fills it with the current
// data; its Close, Esc and title-bar close become one action, and the operation decides.
class ColorSelectDataViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    ColorSelectDataViewController(std::shared_ptr<ColorSelectDataView> view, std::shared_ptr<StoreSignals> store,
                                  std::shared_ptr<IActionCreator> actionCreator);
    ~ColorSelectDataViewController() override;

public slots:
    void receive_ShowDialog();
    void receive_HideDialog();
    void receive_UpdateFields(App::CurrentDataPayload displayValues);
    void receive_DisplayLanguageChanged(App::Language language);

private:
    void OnClose();

    std::shared_ptr<ColorSelectDataView> view;
    std::shared_ptr<StoreSignals> store;
    std::shared_ptr<IActionCreator> actionCreator;
};
