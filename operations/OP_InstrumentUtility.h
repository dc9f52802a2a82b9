#pragma once

#include "app/ActionCreator.h"
#include "app/BaseState.h"
#include "app/IActionCreator.h"
#include "app/IUserOperation.h"
#include "app/flux/Action.h"
#include "app/records/ApplicationData.h"
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "config/IMeasConditionsConfig.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Use case 10. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
class OP_InstrumentUtility : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_InstrumentUtility(std::shared_ptr<App::ApplicationData> applicationData,
                         std::shared_ptr<ActionCreator> actionCreator,
                         std::shared_ptr<IMeasConditionsConfig> measConditionsConfig);
    ~OP_InstrumentUtility() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_InitInstrumentUtility();
    void broadcast_OpenInstrumentUtility();
    void broadcast_CloseInstrumentUtility();
    void broadcast_InitMeasSettingInfo(const App::MeasConditions& measSettingInfo);
    void broadcast_UpdatedMeasSettingInfo(const App::MeasConditions& measSettingInfo);
    void broadcast_UpdatedACCSettingInfo(const App::InstrumentUtilityACCSetting& accSettingInfo);
    void broadcast_UpdatedUserCalibInfo(const App::InstrumentUtilityUserCalib& userCalibInfo);
    void broadcast_UpdatedSetupInfo(const App::InstrumentUtilitySetup& setupInfo);
    void broadcast_UpdatedDataUtilityInfo(QString cmf, QString whitePoint, QString luminanceUnit);
    void broadcast_UpdateDataUtilityLuminanceUnit(QString luminanceUnit);
    void broadcast_UpdatedDeviceInfo(std::shared_ptr<App::DeviceInfo> deviceInfo);
    void broadcast_UpdatedSupportedMeasSettings(App::MeasureSupportedSettings measSupportedSettings,
                                                bool showUSBrightnessUnits);
    void broadcast_UpdatedSupportedACCSettings(App::InstUtilitySupportedACCSettings supportedSettings);
    void broadcast_UpdatedSupportedUserCalibSettings(
                                                     App::InstUtilitySupportedUserCalibSettings supportedSettings);
    void broadcast_UpdatedSupportedSetupSettings(App::InstUtilitySupportedSetupSettings supportedSettings);
    void broadcast_UpdatedScanResult(double frequency);
    void broadcast_UpdatedMeasAngle(App::MeasAngle angle);
    void broadcast_UpdatedSelectedAccessory(App::Accessory selectedAccessory);
    void broadcast_UpdatedUnappliedACCCalibrationData(App::Accessory accessory, QString idStr,
                                                      QString serialNoStr, bool hasChanged,
                                                      bool isCalibDataLoaded);
    void broadcast_UpdatedApplyStatusEnable(bool isEnabled);
    void broadcast_UpdatedBacklightAtMeasEnable(bool isEnabled);
    void broadcast_UpdatedUserCalibChannelList(std::map<int,QString> deviceChannelIDs);
    void broadcast_UpdateInstUtilMeasSettingUserCalCmb(std::vector<App::UserCalChInfo> chIDs,
                                                       int selectedChNo);
    void broadcast_UpdatedAppMeasSettingUserCalChannel(int channelNo);
    void broadcast_UpdatedUserCalibSelectedChannel(int channelNo);
    void broadcast_CancelUpdateUserCalibSelectedChannel();
    void broadcast_LoadedUserCalib(App::UserCalData data);
    void broadcast_UpdatedSelectedChannelID(QString validatedID);
    void broadcast_UserCalibMeasureResults(App::UserCalData data);
    void broadcast_UpdateUserCalibColorWindowButtonColor(QColor color);
    void broadcast_ColorWindowUpdateParent();
    void broadcast_ColorWindowUpdateCloseButtonEnabled(bool isEnabled);
    void broadcast_OpenChDataManagement(std::map<int,QString> deviceChannelIDs);
    void broadcast_CloseChDataManagement();
    void broadcast_EnableChDataManagementUi(bool isEnabled);
    void broadcast_UpdateChDataManagementDisplayedSettings(App::InstrumentUtilityUserCalib userCalibSettings);
    void broadcast_ChDataManagementApplyFinished(std::map<int,QString> deviceChannelIDs);
    void broadcast_OpenEditUserCalibration(bool isChannelEmpty);
    void broadcast_CloseEditUserCalibration();
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_HideMessageBox();
    void broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                        QString dialogTitle, QString filter,
                                        App::FileSelectRequestCode requestCode);
    void broadcast_RequestForCopyStringToClipboard(QString textToCopy);
    void broadcast_RequestSaveStringToCsv(QString textToSave, QString defaultFileName);
    void broadcast_EnableInstrumentUtilitySettingUi(bool enable);
    void broadcast_CommunicationToInstrumentOngoing(bool showBar);
    void broadcast_HideFileSelectDialog();
    void broadcast_DisplayProgressDialog(App::ProgressBarType type);
    void broadcast_SaveToCsvOngoing();
    void broadcast_CopyToClipboardOngoing();
    void broadcast_CloseProgressDialog();
    void broadcast_UpdateProgressBar(App::ProgressBarData pData);
    void broadcast_ShowSaveProgressBarInDialog();
    void broadcast_ShowCopyProgressBarInDialog();
    void broadcast_ShowClearDataProgressBarInDialog();
    void broadcast_UpdateDeviceLabelInMainWindow(std::shared_ptr<App::DeviceInfo> currentDevice);
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();

private:
    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<ActionCreator> creator;
    std::shared_ptr<IMeasConditionsConfig> measConditionsConfig;
};
