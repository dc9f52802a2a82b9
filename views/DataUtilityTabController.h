#pragma once

#include "app/ViewControllerLogger.h"

#include <QObject>
#include <QString>

#include <memory>

class IActionCreator;
class InstrumentUtilityView;

// Drives the Data Utility tab of the instrument-utility dialog: its three buttons each write one log
// line and send one action (save the instrument's stored data to CSV, copy them, clear them); three
// read-only fields show the operation's CMF, white point and luminance unit.
class DataUtilityTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    DataUtilityTabController(std::shared_ptr<InstrumentUtilityView> view, std::shared_ptr<IActionCreator> actionCreator);
    ~DataUtilityTabController() override;

    // Connects Copy To Clipboard, Save to Csv and Clear (released, direct); called once.
    void ConnectUi();

public slots:
    // The white point is shown with the display locale's decimal separator, the others as they come.
    void receive_UpdatedDataUtilityInfo(QString cmf, QString whitePoint, QString luminanceUnit);
    void receive_UpdateDataUtilityLuminanceUnit(QString luminanceUnit);

private:
    void OnSaveToCsv();
    void OnCopyToClipboard();
    void OnClear();

    std::shared_ptr<InstrumentUtilityView> view;
    std::shared_ptr<IActionCreator> actionCreator;
};
