// The main window's settings and fixed displays: cursor, language, status inputs, colour space,
// CMF, luminance unit and illuminance mode, the application settings, the spectrum graph and the
// colour window button.
#include "views/MainWindowViewController.h"

void MainWindowViewController::receive_SetBusyCursor() {}

void MainWindowViewController::receive_UnsetCursor() {}

void MainWindowViewController::receive_ColorWindowColorUpdated(QColor) {}

void MainWindowViewController::receive_UpdateSpectrumGraph(App::SpectrumGraphData) {}

void MainWindowViewController::receive_RequestCurrentData()
{
    PublishCurrentData();
}

void MainWindowViewController::receive_InitializeStatusDisplay(App::ApplicationMeasConditions, bool) {}

void MainWindowViewController::receive_MeasureSettingApplyDone(App::MeasureSettingModel) {}

void MainWindowViewController::receive_MeasureSettingMeasSettingApplyDone(App::MeasureSettingModel) {}

void MainWindowViewController::receive_UpdateMeasAngle(App::MeasAngle) {}

void MainWindowViewController::receive_UpdatedAppMeasSettingUserCalChannel(int) {}

void MainWindowViewController::receive_ExternalFrequencyChanged(double) {}

void MainWindowViewController::receive_UpdateDisplayMeasSyncFreq(double) {}

void MainWindowViewController::receive_UpdatedACCSettingInfo(App::InstrumentUtilityACCSetting) {}

void MainWindowViewController::receive_DisplaySingleMeasTime(double measTimeMsec)
{
    ShowMeasTime(1, measTimeMsec);
}

void MainWindowViewController::receive_DisplayIntervalAverageMeasTime(double aveMeasTimeMsec)
{
    ShowMeasTime(2, aveMeasTimeMsec);
}

void MainWindowViewController::receive_UpdatedGlobalAppInfo(App::AppSetupInfo) {}

void MainWindowViewController::receive_UpdateDeviceLabelInMainWindow(std::shared_ptr<App::DeviceInfo> currentDevice)
{
    m_currentDevice = std::move(currentDevice);
}

void MainWindowViewController::receive_InitializeCMF(App::CmfStandard cmf)
{
    SetCmf(cmf);
}

void MainWindowViewController::receive_InitializeDefaultColorSpace(App::ColorSpace) {}

void MainWindowViewController::receive_UpdateSelectedColorSpace(App::ColorSpace) {}

void MainWindowViewController::receive_UpdateGUIBasedOnDeviceSettings(App::LuminanceUnit, bool) {}

void MainWindowViewController::receive_DisplayLanguageChanged(App::Language) {}
