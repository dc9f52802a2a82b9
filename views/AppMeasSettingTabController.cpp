#include "views/AppMeasSettingTabController.h"

#include "app/IActionCreator.h"
#include "views/MeasureSettingView.h"

AppMeasSettingTabController::AppMeasSettingTabController(std::shared_ptr<MeasureSettingView> v,
                                                         std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), actionCreator(std::move(a))
{
}

AppMeasSettingTabController::~AppMeasSettingTabController() = default;

void AppMeasSettingTabController::ConnectUi() {}

void AppMeasSettingTabController::receive_InitInfo(App::MeasConditions info, bool isMeasCondDeterminable)
{
    received.push_back({"receive_InitInfo", {QVariant::fromValue(info), isMeasCondDeterminable}});
}

void AppMeasSettingTabController::receive_UpdatedInfo(App::MeasConditions info, bool isMeasCondDeterminable)
{
    received.push_back({"receive_UpdatedInfo", {QVariant::fromValue(info), isMeasCondDeterminable}});
}

void AppMeasSettingTabController::receive_UpdatedSupportedSettings(App::MeasureSupportedSettings supportedSettings,
                                                                   App::SpeedMode speedMode)
{
    received.push_back(
        {"receive_UpdatedSupportedSettings", {QVariant::fromValue(supportedSettings), QVariant::fromValue(speedMode)}});
}

void AppMeasSettingTabController::receive_UpdatedScanResult(double frequency, App::SyncMode syncMode,
                                                            App::SpeedMode speedMode, App::DarklessMode darklessMode,
                                                            bool isMeasCondDeterminable)
{
    received.push_back({"receive_UpdatedScanResult",
                        {frequency, QVariant::fromValue(syncMode), QVariant::fromValue(speedMode),
                         QVariant::fromValue(darklessMode), isMeasCondDeterminable}});
}

void AppMeasSettingTabController::receive_UpdatedMeasAngle(App::MeasAngle angle)
{
    received.push_back({"receive_UpdatedMeasAngle", {QVariant::fromValue(angle)}});
}
