#pragma once

#include "app/ViewControllerLogger.h"
#include "app/records/InstUtilityRecords.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <map>
#include <memory>

class IActionCreator;
class InstrumentUtilityView;

// Drives the User Calib tab of the instrument-utility dialog: select a channel, load a target, edit
// the ID, measure and register. The table keeps its 401 wavelength rows (380 to 780 nm) for the
// dialog's life; only its data columns are replaced.
class UserCalibTabController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    UserCalibTabController(std::shared_ptr<InstrumentUtilityView> view, std::shared_ptr<IActionCreator> actionCreator);
    ~UserCalibTabController() override;

    // Connects the tab's widgets to their handlers (direct connections); called once.
    void ConnectUi();

    // At most 10 characters, each printable ASCII and none a comma.
    static bool IsValidUserCalibId(const QString& text);

public slots:
    void receive_UpdatedInfo(App::InstrumentUtilityUserCalib info);
    void receive_UpdatedSupportedSettings(App::InstUtilitySupportedUserCalibSettings supportedSettings);
    void receive_UpdatedChannelList(std::map<int, QString> deviceChannelIDs);
    void receive_UpdatedSelectedChannel(int channelNo);
    void receive_CancelUpdateSelectedChannel();
    void receive_LoadedUserCalib(App::UserCalData data);
    void receive_UpdatedSelectedChannelID(QString validatedID);
    void receive_UserCalibMeasureResults(App::UserCalData data);
    void receive_OpenColorWindow(QColor color);
    void receive_CloseColorWindow();
    void receive_CloseColorWindowSetting();
    void receive_UpdateColorWindowButtonColor(QColor color);

private:
    void InitUi();
    void RefreshChannelComboBox();
    void SelectChannelInComboBox();
    void RemoveDataColumns();
    void ShowUserCalData(bool isMeasured);
    void UpdateRegisterButtonEnabled();
    void OnUserCalibIdEdited();
    void ResetSteps();

    std::shared_ptr<InstrumentUtilityView> view;
    std::shared_ptr<IActionCreator> actionCreator;
    App::InstUtilitySupportedUserCalibSettings supportedSettings;
    int selectedChannel = 0;
    App::UserCalData shownData;
    std::map<int, QString> deviceChannelIds;
    QFont tableFont;
    bool colorWindowOpen = false;
    QBrush normalBrush{QColor(192, 192, 192, 255)};
    QBrush measuredBrush{QColor(255, 208, 60, 255)};
    QBrush coefficientBrush{QColor(0, 255, 255, 255)};
    QString noChannelText = QStringLiteral("--");
    int comboRows = 5;
};
