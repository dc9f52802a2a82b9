#pragma once

#include "app/records/ExportRecords.h"
#include "app/ViewControllerLogger.h"
#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "app/records/Language.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "views/BusyCursor.h"
#include "views/FrameCoalescer.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QList>
#include <QObject>
#include <QString>
#include <Qt>

#include <list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

class BitmapGenerator;
class IActionCreator;
class MainWindowView;
struct MainWindowListCellFormat;
class QApplication;
class QWidget;
class StoreSignals;

namespace Ui {
class MainWindowView;
}

// The main window's user-interface state: 0 ready, 1 measuring, 2 disconnected, 3 blocked (a
// dialog, a message box or a long job has the window; its overlay dims it).
using MainWindowUiState = int;

// The controller of the main window, on the GUI thread for the whole run. It keeps the window's
// presentation state, follows the store's signals, turns every input of the window into one action
// and enables the widgets by one table of states. It owns no widget; it reaches them through the
// view's form by object name.
//
// Its bodies are kept by topic: this file's .cpp (construction, connections, states, input),
// ...CurrentData.cpp (current-data panel and peak label), ...Status.cpp (status rows and device
// button), ...Rows.cpp (one result as one list row), ...List.cpp (list display, copy and CSV) and
// ...Settings.cpp (settings and display slots).
class MainWindowViewController : public QObject, public ViewControllerLogger<DebugLogger, DefaultPerfMeasurer> {
    Q_OBJECT

public:
    using ResultList = std::list<std::shared_ptr<App::MeasurementResult>>;
    using WarningFlags = std::map<QString, bool>;

    static constexpr MainWindowUiState StateReady = 0;
    static constexpr MainWindowUiState StateMeasuring = 1;
    static constexpr MainWindowUiState StateDisconnected = 2;
    static constexpr MainWindowUiState StateBlocked = 3;

    // Makes every connection; the window stays hidden and keeps the form's enabled flags until
    // receive_ShowMainWindow. A null store or application is allowed (tests).
    MainWindowViewController(std::shared_ptr<MainWindowView> view, std::shared_ptr<StoreSignals> store,
                             std::shared_ptr<IActionCreator> actionCreator,
                             std::shared_ptr<QApplication> application);
    ~MainWindowViewController() override;

    // Applies a state to every widget group and reports whether Measure may be pressed.
    void SetUiState(MainWindowUiState state);

    MainWindowUiState UiState() const { return m_uiState; }
    MainWindowUiState LastUiState() const { return m_lastUiState; }
    int SelectedRow() const { return m_selectedRow; }
    App::ColorSpace CurrentColorSpace() const { return m_colorSpace; }
    App::CmfStandard CurrentCmf() const { return m_cmf; }
    bool IsDialogShown() const { return m_isDialogShown; }
    bool IsConnecting() const { return m_isConnecting; }
    bool IsDisconnecting() const { return m_isDisconnecting; }
    bool IsColorSelectDataOpen() const { return m_isColorSelectDataOpen; }
    bool IsColorWindowOpen() const { return m_isColorWindowOpen; }
    // The widgets of a group of the enable table (0 to 19; 18 is the table's interactive switch).
    std::vector<QWidget*> GroupWidgets(int group) const;
    // The enable table: group to its flag in each of the four states.
    const std::map<int, std::vector<bool>>& UiStateTable() const { return m_uiStateTable; }

    // Current-data display.
    bool SelectColorSpaceTab(App::ColorSpace colorSpace);
    bool SetCmf(App::CmfStandard cmf);
    void UpdateCurrentDataTabsEnabled();
    void UpdateCurrentData(int row, App::ColorSpace colorSpace, App::CmfStandard cmf, bool isIlluminanceMode,
                           bool luminanceUnitFlag);
    void UpdateCurrentDataLabels(App::ColorSpace colorSpace, App::CmfStandard cmf, bool isIlluminanceMode);
    void UpdateCurrentDataValues(int row, App::ColorSpace colorSpace, App::CmfStandard cmf);
    void UpdateCurrentDataUnits(App::ColorSpace colorSpace, App::CmfStandard cmf, bool isIlluminanceMode,
                                bool luminanceUnitFlag);
    void ResetCurrentDataValues();
    void PublishCurrentData();
    void SetPeakLabel(QString text);
    void SetPeakWavelength(double wavelength);

    // Status rows and device button.
    void UpdateDeviceButtonConnected();
    void UpdateDeviceButtonDisconnected();
    void UpdateStatusRow1();
    void UpdateStatusRow2();
    void UpdateStatusRow3();
    void SetStatusTimeText(QString text);
    static QString FormatStatusField(QString value, int width, QString open, QString close);
    // Cells of the status rows that `text` fills: full-width characters take two.
    static int StatusColumns(QStringView text);
    // The time field's texts of a single measurement and of an interval average of t ms.
    static QString SingleMeasTimeText(double measTimeMsec);
    static QString IntervalMeasTimeText(double aveMeasTimeMsec);
    // Shows the text of kind 1 (single) or 2 (interval) for t ms and keeps both for a language
    // change; any other kind shows the ready text.
    void ShowMeasTime(int kind, double timeMsec);

    // List rows.
    int AddMeasRow(std::shared_ptr<App::MeasurementResult> result);
    // The rows of several results appended at once, as AddMeasRow for each would leave them: the
    // newest is the selected, current row. Returns its index, -1 when there was no result.
    int AddMeasRows(const std::vector<std::shared_ptr<App::MeasurementResult>>& results);
    void AddMeasErrorRow(std::shared_ptr<App::MeasurementResult> result, int row);
    QString MakeCellText(int id, std::shared_ptr<App::MeasurementResult> result);
    QString MakeWarningText(const WarningFlags& warningFlags, QString key);
    Qt::Alignment GetCellAlignment(int id, QString text);
    int GetListColumn(int id);
    // The list's result rows make their texts when asked for, from the column map, formats, flags
    // and list font of their last refresh. AddMeasRow refreshes them; a slot that changes one of
    // these calls it as well. True when something changed (the rows then show the new texts).
    bool RefreshListCellSource();
    // The list's column layout as shown: per column id its place among the shown columns (-1
    // hidden) and its width; a hidden column keeps the width of the applied settings.
    App::ListColumnSettings CurrentListLayout() const;
    // Sends the shown layout when it differs from the one last sent; at the close, also when it
    // differs from the applied one (an operation that ran at the drag's end did not take it).
    void SendListLayoutIfChanged(bool closing = false);

public slots:
    // Store: dialogs, message boxes and the user-interface states.
    void receive_UpdateDeviceLabelInMainWindow(std::shared_ptr<App::DeviceInfo> currentDevice);
    void received_UpdateUiForHidingMsgBox();
    void received_UpdateUiForShowingMsgBox();
    void received_ShowDialog();
    void received_HideDialog();
    void receive_EnableUiForCellDataCollate();
    void receive_DisableUiForCellDataCollate();
    void receive_EnableUiForClearData();
    void receive_DisableUiForClearData();
    void receive_DisableUiForSaveDialog();
    void receive_EnableUiForSaveDialog();
    void receive_EnableUiForCopying();
    void receive_DisableUiForCopying();
    void receive_EnableUiForSaving();
    void receive_DisableUiForSaving();
    void receive_ShowMainWindow();
    void receive_DisableUiForIntervalMeasurement();
    void receive_EnableUiForIntervalMeasurement();
    void receive_DisableUiForSingleMeasurement();
    void receive_EnableUiForSingleMeasurement();
    void receive_UpdateUiForDeviceConnected();
    void receive_UpdateUiForDeviceDisconnected();
    void receive_UpdateUiForDeviceConnecting();
    void receive_UpdateUiForDeviceDisconnecting();
    void receive_OpenColorSelectData();
    void receive_CloseColorSelectData();
    void receive_OpenColorWindow(QColor color);
    void receive_CloseColorWindow();
    void receive_CloseColorWindowSetting();

    // Store: the list area.
    void receive_ShowListOnly();
    void receive_ShowListSpectrum();
    void receive_ShowListTrend();

    // Store: list display, copy and CSV.
    void receive_UpdatedListLvValues(ResultList resultList);
    void receive_UpdateListDataAndDateFormat(ResultList resultList, App::DisplayNumberFormat displayFormat,
                                             App::DateFormat dateFormat);
    void receive_copyAllCells();
    void receive_copySelectedCells();
    void receive_saveAllCells();
    void receive_saveSelectedCells();
    void receive_copyHeaderTitleToClipboard();
    void receive_saveHeaderTitleToCsv();
    void receive_RequestTableCell(App::MeasListTableData measListTableData);
    void receive_MeasurementDataUpdated(App::MainWindowUIData mainWindowUIData);
    void receive_DisplayEndOfList();
    void receive_SingleMeasurementFinished();
    void receive_UpdateListHeaders(TableHeaderList headerList);
    void receive_CopyStringToClipboard(QString textToCopy);
    void receive_SaveStringToCsv(App::ExportText textToSave, QString defaultFileName);
    void receive_DeleteDataItemInUi(App::DeleteItemInUIData deleteItemUIData);

    // Store: round trips of the window's input.
    void receive_EscKeyPressed();
    void receive_CopyKeyComboPressed();
    void receive_CopyChromaticityToClipboard(QColor bgColor);
    void receive_CopySpectrumToClipboard(QColor bgColor);
    void receive_CopyTrendGraphToClipboard(QColor bgColor);

    // Store: settings and fixed displays.
    void receive_SetBusyCursor();
    void receive_UnsetCursor();
    void receive_UpdateSelectedColorSpace(App::ColorSpace colorSpace);
    void receive_UpdateSpectrumGraph(App::SpectrumGraphData spectrumGraphData);
    void receive_DisplayIntervalAverageMeasTime(double aveMeasTimeMsec);
    void receive_UpdateDisplayMeasSyncFreq(double syncFreq);
    void receive_DisplaySingleMeasTime(double measTimeMsec);
    void receive_UpdateGUIBasedOnDeviceSettings(App::LuminanceUnit luminanceUnit, bool isIlluminanceMode);
    void receive_RequestCurrentData();
    void receive_ColorWindowColorUpdated(QColor color);
    void receive_UpdatedGlobalAppInfo(App::AppSetupInfo appInfo);
    void receive_InitializeDefaultColorSpace(App::ColorSpace colorSpace);
    void receive_InitializeStatusDisplay(App::ApplicationMeasConditions measConditions,
                                         bool isExtSyncFreqScanSupported);
    void receive_InitializeCMF(App::CmfStandard cmf);
    void receive_DisplayLanguageChanged(App::Language language);
    void receive_MeasureSettingApplyDone(App::MeasureSettingModel settings);
    void receive_MeasureSettingMeasSettingApplyDone(App::MeasureSettingModel settings);
    void receive_UpdateMeasAngle(App::MeasAngle angle);
    void receive_ExternalFrequencyChanged(double extFreq);
    void receive_UpdatedACCSettingInfo(App::InstrumentUtilityACCSetting info);
    void receive_UpdatedAppMeasSettingUserCalChannel(int channelNo);

    // Widgets: selection in the list and the chromaticity diagram.
    void ChromaPointSelected(int measNo);
    void ClearCurrentDataAndGraphs();
    void ListSelectionChanged();
    void RowHeaderSelected(int rowIndex);

    // Widgets: check boxes.
    void receive_SetShowPeak(bool show);
    void receive_SetMatrixConversion(bool isChecked);

    // Widgets: the list table's context menu.
    void received_UserMainWindowPressedTableMeasureContextMenuToClipboard();
    void received_UserMainWindowPressedTableMeasureContextMenuToCsv();
    void received_UserMainWindowPressedTableMeasureContextMenuTitleToClipboard();
    void received_UserMainWindowPressedTableMeasureContextMenuTitleToCsv();
    void received_UserMainWindowPressedTableMeasureContextMenuLineClear();

    // USB arrival and removal from the view, after its notification handler has returned.
    void DeviceConnected(QString deviceInfo);
    void DeviceRemoved(QString deviceInfo);

    // The queue the store's signals reach this window through (null without a store).
    const FrameCoalescer* StoreCalls() const { return m_storeCalls; }

protected:
    // The end of a drag on the list's column titles (a move or a resize) sends the new layout.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildUiStateTable();
    void BuildColorSpaceValueKinds();
    void ConnectSelectionAndCheckBoxes();
    void ConnectButtonsAndEdits();
    void ConnectStore();
    void ConnectContextMenus();
    // Tells the store that a batch is in the list, at most once a frame: the results of a fast
    // series gather meanwhile and come as the next batch.
    void ReportBatchAdded();

    // The group's flag for the state (false for an unknown group or state).
    bool IsGroupEnabled(int group, MainWindowUiState state) const;
    void UpdateLargeCurrentDataButtonEnabled();
    void UpdateColorWindowButtonEnabled();
    // Enabled when the group allows the state and the button's window is closed; an allowed button
    // of an open window gives up the focus first.
    void UpdateOpenWindowButton(QWidget* button, int group, bool windowOpen);
    // Connected: state 0, the instrument on the device button, status rows shown; else state 2.
    void ShowConnection(bool connected);
    void ShowStatusRows(bool show);

    // Input handlers.
    void Press(const char* logText, void (IActionCreator::*send)());
    void OnMeasModeChanged(int index);
    void SendIntervalConditions();
    void SendAveragingTimes();
    void OnCloseRequested();
    void OnCellPressed(int row);
    // The graph on the background colour, as its export image.
    static QImage RenderGraph(BitmapGenerator* graph, const QColor& bgColor);
    void SaveGraph(BitmapGenerator* graph, const QColor& bgColor, void (IActionCreator::*send)(QImage));
    void CopyGraph(BitmapGenerator* graph, const QColor& bgColor);
    QColor RowColorOf(const App::MeasurementResult& result) const;
    void MakeCurrentRow(int row);
    // A request to collect the list's cells of a scope (0 titles, 1 selected cells, 2 all cells).
    App::MeasListTableData MakeTableDataRequest(int scope) const;

    Ui::MainWindowView* Form() const;

    std::map<int, std::vector<bool>> m_uiStateTable;
    std::map<int, QList<int>> m_colorSpaceValueKinds;
    QString m_dashText;
    TableHeaderList m_headerList;
    std::shared_ptr<App::DeviceInfo> m_currentDevice;
    App::AppSetupInfo m_appSetupInfo;
    double m_msecPerSecond = 1000.0;
    double m_rateNumerator = 1.0;
    int m_defaultColumnWidth = 104;
    std::shared_ptr<MainWindowView> m_view;
    std::shared_ptr<StoreSignals> m_store;
    FrameCoalescer* m_storeCalls = nullptr; // the store's signals to this window (a child of it)
    std::shared_ptr<IActionCreator> m_actionCreator;
    QElapsedTimer m_sinceBatchReport; // the last SystemMainWindowAddedMeasData
    bool m_batchReportWaiting = false;
    int m_selectedRow = -1;
    App::ColorSpace m_colorSpace = App::ColorSpace::LvXy;
    App::CmfStandard m_cmf = App::CmfStandard::Cie1931_2;
    App::MeasureSettingModel m_measureSettingModel;
    double m_extSyncFrequency = 0.0;
    bool m_isExtSyncFreqScanSupported = false;
    QString m_statusTimeText;
    int m_statusTimeFieldStart = 33; // cell of row 3 where the time field begins
    bool m_isIlluminanceMode = false;
    bool m_luminanceUnitFlag = true;
    int m_timeDisplayKind = 0;
    double m_lastTimeMsec = 0.0;
    bool m_isDisplayInitialised = false;
    QFont m_listFont;
    QString m_dateFormat = QStringLiteral("yyyy/MM/dd");
    App::DisplayNumberFormat m_numberFormat = App::DisplayNumberFormat::FixedPoint;
    bool m_isColorSelectDataOpen = false;
    bool m_isColorWindowOpen = false;
    MainWindowUiState m_lastUiState = StateReady;
    MainWindowUiState m_uiState = StateReady;
    bool m_isDeleting = false;
    bool m_lvFixedPoint = false; // the Lv column keeps format kind 0 since its last rewrite
    bool m_isConnecting = false;
    bool m_isDisconnecting = false;
    std::map<int, int> m_itemColumns;
    App::ListColumnSettings m_appliedListLayout; // as the last headers laid the list out
    App::ListColumnSettings m_sentListLayout;    // the layout last applied or sent
    std::pair<int, int> m_averagingRange{1, 100};
    std::pair<int, int> m_intervalTimesRange{1, 40000};
    std::pair<int, int> m_intervalSecondsRange{0, 9999};
    QString m_errorMark = QStringLiteral("ER");
    QString m_okMark = QStringLiteral("OK");
    QString m_timeFormat = QStringLiteral("hh:mm:ss");
    int m_maxListRows = 40000;
    int m_noRow = -1;
    App::ColorSpace m_defaultColorSpace = App::ColorSpace::LvXy;
    App::CmfStandard m_defaultCmf = App::CmfStandard::Cie1931_2;
    bool m_defaultIlluminanceMode = false;
    bool m_defaultLuminanceUnitFlag = true;
    bool m_isDialogShown = false;
    std::shared_ptr<QApplication> m_application;

    // What the list's result rows make their texts from, as of the last refresh.
    MainWindowListCellFormat CurrentListCellFormat() const;
    std::shared_ptr<const MainWindowListCellFormat> m_listCellFormat;

    // The window's busy cursor, watching the window from the controller's construction on.
    BusyCursor m_busyCursor;

    // Tests set the list's columns and formats through it where no slot of theirs does yet.
    friend struct MainWindowTestAccess;
};
