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
#include "config/IAppSetupInfoConfig.h"
#include "config/IMeasConditionsConfig.h"

#include <QColor>
#include <QObject>
#include <QString>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

// Use case 8. Placeholder: keeps its constructor arguments and declares its reports;
// it does not act on any action yet.
class OP_MeasureSetting : public QObject, public IUserOperation<DebugLogger, DefaultPerfMeasurer>, public BaseState {
    Q_OBJECT

public:
    OP_MeasureSetting(std::shared_ptr<App::ApplicationData> applicationData,
                      std::shared_ptr<ActionCreator> actionCreator,
                      std::shared_ptr<IMeasConditionsConfig> measConditionsConfig,
                      std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig);
    ~OP_MeasureSetting() override;

    void process(const std::shared_ptr<flux_qt::Action>& action) override;

signals:
    void broadcast_OpenMeasureSetting(const App::MeasureSettingModel& settings);
    void broadcast_CloseMeasureSetting();
    void broadcast_InitMeasSettingInfo(const App::MeasConditions& measSettingInfo,
                                       bool isMeasCondDeterminable);
    void broadcast_InitCalcSettingInfo(const App::CalcSettings& calcSettings);
    void broadcast_UpdatedMeasSettingInfo(const App::MeasConditions& measSettingInfo,
                                          bool isMeasCondDeterminable);
    void broadcast_UpdatedCalcSettingInfo(const App::CalcSettings& calcSettings);
    void broadcast_UpdatedSupportedMeasSettings(App::MeasureSupportedSettings measSupportedSettings,
                                                App::SpeedMode speedMode);
    void broadcast_UpdatedSupportedCalcSettings(App::MeasureSupportedSettings supportedSettings,
                                                App::CalcSettings calcSettings);
    void broadcast_UpdatedSupportedCmfSettings(std::map<App::CmfStandard,std::pair<int,QString>> cmf,
                                               App::CalcSettings calcSettings);
    void broadcast_UpdatedApplyStatusEnable(bool isEnabled);
    void broadcast_UpdatedScanResult(double frequency, App::SyncMode syncMode, App::SpeedMode speedMode,
                                     App::DarklessMode darklessMode, bool isMeasCondDeterminable);
    void broadcast_WaitingForUserResponse(QString message, QString commErrorMsg, QString commErrorDetails,
                                          QString title, App::UserDialogType dialogType,
                                          App::UserDialogResponseConfig responseConfig);
    void broadcast_EnableMeasureSettingUi(bool enable);
    void broadcast_MeasureSettingApplyDone(App::MeasureSettingModel settings);
    void broadcast_MeasSettingTabApplyDone(App::MeasureSettingModel settings);
    void broadcast_ShowFileSelectDialog(App::FileSelectType fileSelectType, QString fileName,
                                        QString dialogTitle, QString filter,
                                        App::FileSelectRequestCode requestCode);
    void broadcast_UpdateSelectedColorSpace(const App::ColorSpace& colorSpace);
    void broadcast_UpdateMeasAngle(App::MeasAngle angle);
    void broadcast_HideFileSelectDialog();
    void broadcast_SetBusyCursor();
    void broadcast_UnsetCursor();

private:
    std::shared_ptr<App::ApplicationData> applicationData;
    std::shared_ptr<ActionCreator> creator;
    std::shared_ptr<IMeasConditionsConfig> measConditionsConfig;
    std::shared_ptr<IAppSetupInfoConfig> appSetupInfoConfig;
};
