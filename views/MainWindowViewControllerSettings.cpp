// The main window's settings and fixed displays: cursor, language, status inputs, colour space,
// CMF, luminance unit and illuminance mode, the application settings, the spectrum graph and the
// colour window button.
#include "views/MainWindowViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "common/CommonUtilLabels.h"
#include "common/CommonUtilLook.h"
#include "common/CommonUtilRetCode.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/widgets/TableWidgets.h"
#include "device/ColorCalcUtil.h"
#include "device/ReplyCodeTable.h"
#include "graphs/ChromaGraph.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TrendGraph.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"

#include <QApplication>

#include <utility>

namespace {

// ShowMeasTime switches on the same kinds written as the literals 1 and 2, so a change here has to
// be made there as well. Any other number makes it show the ready text and store kind 0.
constexpr int TimeKindSingle = 1;
constexpr int TimeKindInterval = 2;
// The syncMode value at which a measured sync frequency is taken over. UpdateStatusRow2 tests the
// same state with a literal 2, so the two have to stay equal.
constexpr int ExtSyncMode = 2;
constexpr int PupilApertureFirstState = 3; // optional-attachment value of "PUPIL 01"

} // namespace

void MainWindowViewController::receive_SetBusyCursor()
{
    m_busyCursor.Set();
}

void MainWindowViewController::receive_UnsetCursor()
{
    m_busyCursor.Unset();
}

void MainWindowViewController::receive_ColorWindowColorUpdated(QColor color)
{
    Form()->m_btnColorWindow->SetColor(color);
}

// The graph gets the data even when it holds no values. The peak label then falls back to its
// default text, so that the peak of an earlier spectrum does not stay beside an empty graph.
void MainWindowViewController::receive_UpdateSpectrumGraph(App::SpectrumGraphData spectrumGraphData)
{
    Ui::MainWindowView* ui = Form();
    ui->m_spectrumGraph->SetSpectrum(spectrumGraphData);
    if (!spectrumGraphData.values.empty() && ui->m_chkShowPeak->isChecked())
        SetPeakWavelength(spectrumGraphData.peakWavelength);
    else
        SetPeakLabel(MAIN_SPECTRUM_LBL_PEAK_DEFAULT);
}

void MainWindowViewController::receive_RequestCurrentData()
{
    PublishCurrentData();
}

void MainWindowViewController::receive_InitializeStatusDisplay(App::ApplicationMeasConditions measConditions,
                                                               bool isExtSyncFreqScanSupported)
{
    // Stored before the rows are built: UpdateStatusRow2 reads this flag to decide whether the
    // external sync frequency is printed after the mode name.
    m_isExtSyncFreqScanSupported = isExtSyncFreqScanSupported;
    m_measureSettingModel.appMeasConditions = std::move(measConditions);
    UpdateStatusRow1();
    UpdateStatusRow2();
    UpdateStatusRow3();
}

void MainWindowViewController::receive_MeasureSettingApplyDone(App::MeasureSettingModel settings)
{
    m_measureSettingModel.supportedSettings = std::move(settings.supportedSettings);
    m_measureSettingModel.appMeasConditions = std::move(settings.appMeasConditions);
    m_measureSettingModel.calcSettings = std::move(settings.calcSettings);
    // Refers to the member, because the parameter's calcSettings has been moved from by now.
    const App::CalcSettings& calc = m_measureSettingModel.calcSettings;
    int standard = 0;
    // Turns the selected list index into a CMF standard. When the lookup fails, the 0 in
    // `standard` is not used and the current CMF stays. This comes before the rows because row 1
    // prints the name found for m_cmf.
    if (ColorCalcUtil::GetCmfTypeAt(calc.selectedCmfIndex, calc.cmfList, standard))
        SetCmf(static_cast<App::CmfStandard>(standard));
    UpdateStatusRow1();
    UpdateStatusRow2();
    UpdateStatusRow3();
}

// Unlike receive_MeasureSettingApplyDone, this replaces the conditions alone. The supported
// settings, the calculation settings and the CMF stay as they are.
void MainWindowViewController::receive_MeasureSettingMeasSettingApplyDone(App::MeasureSettingModel settings)
{
    m_measureSettingModel.appMeasConditions = std::move(settings.appMeasConditions);
    UpdateStatusRow1();
    UpdateStatusRow2();
    UpdateStatusRow3();
}

void MainWindowViewController::receive_UpdateMeasAngle(App::MeasAngle angle)
{
    // The flag beside the number marks the angle as valid. Row 1 is the one row that prints the
    // angle, so the other two are left alone.
    m_measureSettingModel.appMeasConditions.measSettings.angle = {true, static_cast<int>(angle)};
    UpdateStatusRow1();
}

void MainWindowViewController::receive_UpdatedAppMeasSettingUserCalChannel(int channelNo)
{
    // Channel 0 is stored like any other number; UpdateStatusRow2 is where it turns into a blank
    // field.
    m_measureSettingModel.appMeasConditions.measSettings.userCalCh = {true, channelNo};
    UpdateStatusRow1();
    UpdateStatusRow2();
    UpdateStatusRow3();
}

void MainWindowViewController::receive_ExternalFrequencyChanged(double extFreq)
{
    // Stored whatever the sync mode is. Row 2 prints it only in mode 2 with the frequency scan
    // supported, so a value that arrives earlier is ready when the mode changes.
    m_extSyncFrequency = extFreq;
    UpdateStatusRow2();
}

void MainWindowViewController::receive_UpdateDisplayMeasSyncFreq(double syncFreq)
{
    // Outside external sync the frequency is dropped, not kept for later, which is the difference
    // from receive_ExternalFrequencyChanged.
    if (m_measureSettingModel.appMeasConditions.measSettings.syncMode.value != ExtSyncMode)
        return;
    if (syncFreq == m_extSyncFrequency) // false for a NaN on either side
        return;
    m_extSyncFrequency = syncFreq;
    UpdateStatusRow2();
}

void MainWindowViewController::receive_UpdatedACCSettingInfo(App::InstrumentUtilityACCSetting info)
{
    App::MeasConditions& conditions = m_measureSettingModel.appMeasConditions.measSettings;
    const App::ValidPair<int> absent{false, 0};
    // Writes all three conditions at once, so that at most one accessory is in force.
    // UpdateStatusRow3 shows the first non-zero one in the order ND filter, lens, attachment.
    // After a change from ExternalNd10 to CloseUpLens, an ND value left at 1 would still win and
    // hide the lens.
    const auto set = [&](App::ValidPair<int> nd, App::ValidPair<int> lens, App::ValidPair<int> attachment) {
        conditions.externalNdFilter = nd;
        conditions.closeUpLens = lens;
        conditions.optionalAttachment = attachment;
    };
    switch (info.selectedAccessory) {
    case App::Accessory::None: set(absent, absent, absent); break;
    case App::Accessory::ExternalNd10: set({true, 1}, absent, absent); break;
    case App::Accessory::ExternalNd100: set({true, 2}, absent, absent); break;
    case App::Accessory::CloseUpLens: set(absent, {true, 1}, absent); break;
    case App::Accessory::Illuminance: set(absent, absent, {true, 1}); break;
    case App::Accessory::PupilAperture:
        // The aperture index 0 to 11 as the condition's value, 3 ("PUPIL 01") to 14.
        set(absent, absent, {true, static_cast<int>(info.pupilAperture) + PupilApertureFirstState});
        break;
    // An accessory not listed above leaves the three conditions as they were, and the row is drawn
    // again from them.
    default: break;
    }
    UpdateStatusRow3();
}

void MainWindowViewController::receive_DisplaySingleMeasTime(double measTimeMsec)
{
    ShowMeasTime(TimeKindSingle, measTimeMsec);
}

void MainWindowViewController::receive_DisplayIntervalAverageMeasTime(double aveMeasTimeMsec)
{
    ShowMeasTime(TimeKindInterval, aveMeasTimeMsec);
}

void MainWindowViewController::receive_UpdatedGlobalAppInfo(App::AppSetupInfo appInfo)
{
    m_appSetupInfo = std::move(appInfo);
    // From here on the values are read through the member, since appInfo has been moved from. The
    // calculation settings are copied out of it, so m_appSetupInfo stays complete.
    const App::AppSetupInfo& info = m_appSetupInfo;
    m_measureSettingModel.calcSettings = info.calcSettings;

    Ui::MainWindowView* ui = Form();
    m_numberFormat = info.numberFormat;
    ui->m_trendGraph->InitNumberFormat(m_numberFormat);
    ui->m_spectrumGraph->InitNumberFormat(m_numberFormat);
    RefreshListCellSource();

    // The check box and the number fields are filled before the mode box below, so that handlers
    // run by its index change find the new numbers in place.
    ui->m_chkMatrixConversion->setChecked(info.matrixConversion);
    ui->m_editAveTime->SetValue(info.averagingTimes);
    ui->m_editTimes->SetValue(info.intervalMeasConditions.measurementTimes);
    ui->m_editSec->SetValue(info.intervalMeasConditions.intervalSec);
    // A changed index runs the box's handlers: the log line, the interval widgets, the conditions.
    ui->m_cmbMeasMode->setCurrentIndex(info.intervalMeasConditions.isEnabled ? 1 : 0);
    const App::RgbColor& rgb = info.colorWindowRgb;
    ui->m_btnColorWindow->SetColor(QColor(rgb.red, rgb.green, rgb.blue, 255));
}

void MainWindowViewController::receive_UpdateDeviceLabelInMainWindow(std::shared_ptr<App::DeviceInfo> currentDevice)
{
    // Only the pointer is replaced here; the button keeps its text. UpdateDeviceButtonConnected
    // reads the pointer when it is called and takes a null one as an empty name and serial number.
    m_currentDevice = std::move(currentDevice);
}

void MainWindowViewController::receive_InitializeCMF(App::CmfStandard cmf)
{
    SetCmf(cmf);
}

// When a different colour space is asked for and its tab cannot be selected, the default one is
// tried instead. The current data is refreshed in either case, and after the selection, because
// the call passes m_colorSpace.
void MainWindowViewController::receive_InitializeDefaultColorSpace(App::ColorSpace colorSpace)
{
    // A colour space already shown counts as selected: the tab and the trend graph then agree.
    if (colorSpace != m_colorSpace && !SelectColorSpaceTab(colorSpace))
        SelectColorSpaceTab(m_defaultColorSpace);
    UpdateCurrentData(m_selectedRow, m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
    Form()->m_trendGraph->InitColorSpace(colorSpace);
}

void MainWindowViewController::receive_UpdateSelectedColorSpace(App::ColorSpace colorSpace)
{
    // There is no fallback here: a failed selection leaves the displayed data untouched.
    if (SelectColorSpaceTab(colorSpace))
        UpdateCurrentData(m_selectedRow, m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
}

void MainWindowViewController::receive_UpdateGUIBasedOnDeviceSettings(App::LuminanceUnit luminanceUnit,
                                                                      bool isIlluminanceMode)
{
    Ui::MainWindowView* ui = Form();
    // The mode is handled before the unit, so that the refresh in the unit branch already passes
    // the new mode. Each branch runs only on a real change; if both values change, the current
    // data is refreshed twice.
    if (isIlluminanceMode != m_isIlluminanceMode) {
        m_isIlluminanceMode = isIlluminanceMode;
        ui->m_btnLvxyDataTab->setText(CommonUtil::GetCurrentDataTitle(static_cast<int>(m_cmf), m_isIlluminanceMode));
        UpdateCurrentData(m_selectedRow, m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
        ui->m_trendGraph->SetIlluminanceMode(m_isIlluminanceMode, true);
        RefreshListCellSource();
    }
    // The unit is reduced to a flag: true for candela per square metre, false for any other unit.
    // A switch between two other units would therefore count as no change.
    const bool unitFlag = luminanceUnit == App::LuminanceUnit::CandelaPerSquareMetre;
    if (unitFlag != m_luminanceUnitFlag) {
        m_luminanceUnitFlag = unitFlag;
        UpdateCurrentData(m_selectedRow, m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
        ui->m_trendGraph->SetLuminanceUnitFlag(m_luminanceUnitFlag, true);
        RefreshListCellSource();
        // Sent for a changed unit only; a change of illuminance mode alone does not raise it.
        m_actionCreator->SystemMainWindowUpdatedLuminanceUnitSetting();
    }
}

void MainWindowViewController::receive_DisplayLanguageChanged(App::Language language)
{
    // m_application may be null, in which case the running instance receives the translation. The
    // style sheet further down needs m_application itself and is skipped without it.
    QCoreApplication* application = m_application ? m_application.get() : QCoreApplication::instance();
    // The texts already loaded are not swapped again: operations on other threads read them.
    const bool loaded = LocalizationUtil::LoadedTranslationPath() == LocalizationUtil::TranslationFilePath(language);
    if (!loaded && !LoadLocalizationResource(application, language))
        Log(QStringLiteral("Localization change to %1 failed").arg(static_cast<int>(language)),
            LogCategory::WarningLog);
    CommonUtil::ApplyAppFont(m_application, language);
    if (m_application)
        m_application->setStyleSheet(CommonUtil::LoadStyleSheet());

    Ui::MainWindowView* ui = Form();
    // The texts are renewed only after the translation has been loaded. A failed load is just
    // logged, and the steps from here on still run with whatever texts are in place.
    m_view->Retranslate();
    ui->m_tblMeasList->RetranslateContextMenu();
    ui->m_tblMeasList->RetranslateCornerTitle();
    ui->m_chromaGraph->Retranslate();
    ui->m_trendGraph->Retranslate();
    ui->m_spectrumGraph->Retranslate();
    m_view->InstallOverlayEffect();
    ReplyCodeTable::Rebuild();
    CommonUtil::RebuildRetCodeMessageTable();

    // The last time text again (interval, single or the ready text), in the new language.
    ShowMeasTime(m_timeDisplayKind, m_lastTimeMsec);
    // The rows follow ShowMeasTime because row 3 appends the time text that call has just renewed.
    // Building row 3 also works out anew where the time field starts, as the translated fields may
    // have other widths.
    UpdateStatusRow1();
    UpdateStatusRow2();
    UpdateStatusRow3();

    // The first call sets up the list font, the list's cell source and the default peak label.
    // Later calls renew the title and values of the current data instead, and leave the peak label
    // alone.
    if (m_isDisplayInitialised) {
        ui->m_btnLvxyDataTab->setText(CommonUtil::GetCurrentDataTitle(static_cast<int>(m_cmf), m_isIlluminanceMode));
        UpdateCurrentData(m_selectedRow, m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
    } else {
        m_listFont = QFont(CommonUtil::GetUiFontFamily());
        m_listFont.setPixelSize(CommonUtil::AdjustFontSize(14));
        RefreshListCellSource();
        SetPeakLabel(MAIN_SPECTRUM_LBL_PEAK_DEFAULT);
    }
    // Set after the branch, so that the first call still takes the set-up path.
    m_isDisplayInitialised = true;
}
