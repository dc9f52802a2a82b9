#include "views/CalcSettingTabController.h"

#include "app/IActionCreator.h"
#include "views/MeasureSettingView.h"

CalcSettingTabController::CalcSettingTabController(std::shared_ptr<MeasureSettingView> v,
                                                   std::shared_ptr<IActionCreator> a)
    : view(std::move(v)), actionCreator(std::move(a))
{
}

CalcSettingTabController::~CalcSettingTabController() = default;

void CalcSettingTabController::ConnectUi() {}

void CalcSettingTabController::receive_InitInfo(App::CalcSettings calcSettings)
{
    received.push_back({"receive_InitInfo", {QVariant::fromValue(calcSettings)}});
}

void CalcSettingTabController::receive_UpdatedInfo(App::CalcSettings calcSettings)
{
    received.push_back({"receive_UpdatedInfo", {QVariant::fromValue(calcSettings)}});
}

void CalcSettingTabController::receive_UpdatedSupportedSettings(App::MeasureSupportedSettings supportedSettings,
                                                                App::CalcSettings calcSettings)
{
    received.push_back(
        {"receive_UpdatedSupportedSettings", {QVariant::fromValue(supportedSettings), QVariant::fromValue(calcSettings)}});
}

void CalcSettingTabController::receive_UpdatedSupportedCmfSettings(
    std::map<App::CmfStandard, std::pair<int, QString>> cmf, App::CalcSettings calcSettings)
{
    received.push_back(
        {"receive_UpdatedSupportedCmfSettings", {QVariant::fromValue(cmf), QVariant::fromValue(calcSettings)}});
}
