/*
 * Links the main window with the rest of the program in both directions. User input leaves through
 * widget signals that end in calls on the action creator; answers come back as store signals, pass
 * in order through one FrameCoalescer queue and reach the receive slots. Many of these call
 * SetUiState, which combines the enable table, the measuring mode and the flags for open windows.
 * m_lastUiState holds the last state that was not blocked, so that closing a dialog or message box
 * can return to it. The lookup tables are built before the connections that depend on them.
 */
#include "views/MainWindowViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "app/records/ListItemCatalog.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "common/ValueTextUtil.h"
#include "common/widgets/CustomQDialog.h"
#include "graphs/BitmapGenerator.h"
#include "graphs/ChromaGraph.h"
#include "graphs/GraphContextMenu.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TableContextMenu.h"
#include "graphs/TrendGraph.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"

#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>

#include <utility>

namespace {

// The enable table: for each widget group, whether it is enabled in states 0 ready, 1 measuring,
// 2 disconnected and 3 blocked.
struct GroupFlags {
    // Key of the row, shared by IsGroupEnabled and GroupWidgets; a new group needs an entry in
    // both the table and the switch.
    int group;
    // The order of the flags is the numeric order of the states, because IsGroupEnabled uses the
    // state as an index into them.
    bool ready, measuring, disconnected, blocked;
};

// Read a row across: group 5, {true, false, true, false}, can be used when ready or disconnected
// but not while measuring or blocked. The last column is false in every row, so the blocked state
// switches off all groups. During a measurement only groups 0, 3, 17 and 19 stay on.
constexpr GroupFlags kEnableTable[] = {
    {0, true, true, true, false},    // colour-space tabs, large current data
    {1, true, false, false, false},  // colour window
    {2, true, false, true, false},   // instrument selection
    {3, true, true, true, false},    // list tabs
    {4, true, false, false, false},  // measure, application and instrument settings
    {5, true, false, true, false},   // save, copy, clear
    {6, true, false, false, false},  // Measure
    {7, true, false, false, false},  // measurement mode
    {8, true, false, false, false},  // interval times (interval mode only)
    {9, true, false, false, false},  // interval seconds (interval mode only)
    {10, true, false, false, false}, // averaging
    {11, true, false, true, false},  // About
    {12, true, false, true, false},  // Manual
    {13, true, false, true, false},  // matrix conversion
    {14, true, false, true, false},  // chromaticity diagram
    {15, true, false, true, false},  // trend graph
    {16, true, false, true, false},  // spectrum graph
    {17, true, true, true, false},   // show peak and its labels
    {18, true, false, true, false},  // the list's interactive switch
    {19, true, true, false, false},  // status rows
};

// The order of the plain groups in SetUiState.
constexpr int kPlainGroupOrder[] = {4, 2, 11, 12, 3, 5, 14, 15, 16, 17, 13, 8, 9, 10, 7, 6};

} // namespace

// Shares ownership of its four collaborators, so they live at least as long as the controller. A
// null store is accepted by ConnectStore; the view and the action creator are used without a test
// and must be given.
MainWindowViewController::MainWindowViewController(std::shared_ptr<MainWindowView> view,
                                                   std::shared_ptr<StoreSignals> store,
                                                   std::shared_ptr<IActionCreator> actionCreator,
                                                   std::shared_ptr<QApplication> application)
    : QObject(nullptr)
    , ViewControllerLogger<DebugLogger, DefaultPerfMeasurer>()
    , m_dashText(ValueTextUtil::DashText())
    , m_view(std::move(view))
    , m_store(std::move(store))
    , m_actionCreator(std::move(actionCreator))
    , m_application(std::move(application))
{
    m_busyCursor.Watch(m_view.get());
    // Both tables are filled before any signal is connected, so a handler that looks up a group or
    // a colour space finds them complete.
    BuildUiStateTable();
    BuildColorSpaceValueKinds();

    ConnectSelectionAndCheckBoxes();
    ConnectButtonsAndEdits();
    ConnectStore();
    ConnectContextMenus();

    ListItemCatalog::Build();

    Ui::MainWindowView* ui = Form();
    // Drops the columns the view's constructor had set up, so the list starts without any.
    ui->m_tblMeasList->setColumnCount(0);
    // The ranges concern the edits alone. SendIntervalConditions and SendAveragingTimes read the
    // text as it stands and do not check it against them.
    ui->m_editTimes->SetRange(m_intervalTimesRange.first, m_intervalTimesRange.second);
    ui->m_editSec->SetRange(m_intervalSecondsRange.first, m_intervalSecondsRange.second);
    ui->m_editAveTime->SetRange(m_averagingRange.first, m_averagingRange.second);

    // From here to m_isDisplayInitialised the display state gets its starting values. No row is
    // selected yet, which is why receive_SetShowPeak tests the row before it reads a cell.
    m_selectedRow = m_noRow;
    m_colorSpace = m_defaultColorSpace;
    m_cmf = m_defaultCmf;
    m_isIlluminanceMode = m_defaultIlluminanceMode;
    m_luminanceUnitFlag = m_defaultLuminanceUnitFlag;
    m_isColorSelectDataOpen = false;
    m_isColorWindowOpen = false;
    m_timeDisplayKind = 0;
    m_lastTimeMsec = 0.0;
    m_isDisplayInitialised = false;

    // Called directly, not through the store queue, so that the list with the spectrum is the
    // layout before the first store signal arrives.
    receive_ShowListSpectrum();
    SetPeakLabel(MAIN_SPECTRUM_LBL_PEAK_DEFAULT);

    // Until the window shows, closing a message box must not end the program: the exit use case
    // does, after saving the settings.
    QApplication::setQuitOnLastWindowClosed(false);
}

MainWindowViewController::~MainWindowViewController() = default;

// The form belongs to the view. The pointer stays valid because m_view keeps the view alive for as
// long as this controller exists; callers must not delete it.
Ui::MainWindowView* MainWindowViewController::Form() const
{
    return m_view->ui;
}

// Turns the rows of the constant table into a map from group to four flags. The position in the
// list is the state number, so the flags must be listed here in the order ready, measuring,
// disconnected, blocked. Clearing first makes a repeated call harmless.
void MainWindowViewController::BuildUiStateTable()
{
    m_uiStateTable.clear();
    for (const GroupFlags& row : kEnableTable)
        m_uiStateTable[row.group] = {row.ready, row.measuring, row.disconnected, row.blocked};
}

void MainWindowViewController::BuildColorSpaceValueKinds()
{
    // Each colour space names the three value kinds it shows, in display order: LvUv, for example,
    // gives 3, 6 and 7. Kind 3 leads in four of the six lists. The keys are the enumerators cast
    // to int, so a lookup has to cast in the same way.
    m_colorSpaceValueKinds = {
        {static_cast<int>(App::ColorSpace::XYZ), {0, 1, 2}},
        {static_cast<int>(App::ColorSpace::LvXy), {3, 4, 5}},
        {static_cast<int>(App::ColorSpace::LvUv), {3, 6, 7}},
        {static_cast<int>(App::ColorSpace::TcpDuv), {3, 8, 9}},
        {static_cast<int>(App::ColorSpace::DominantWavelengthPurity), {3, 10, 11}},
        {static_cast<int>(App::ColorSpace::Lab), {12, 13, 14}},
    };
}

// ---------------------------------------------------------------------------------------------
// Connections

void MainWindowViewController::ConnectSelectionAndCheckBoxes()
{
    using C = MainWindowViewController;
    Ui::MainWindowView* ui = Form();
    CustomQTableWidget* table = ui->m_tblMeasList;

    // First of the mode box's two handlers: the interval widgets follow before the conditions go.
    connect(ui->m_cmbMeasMode, &QComboBox::currentIndexChanged, this, [this](int index) { OnMeasModeChanged(index); });
    // The slot of this connection, like most in this function, may change what is shown as current
    // data, so the chart and the list act on the same selection state.
    connect(ui->m_chromaGraph, &App::ChromaGraph::ChromaPointPressed, this, &C::ChromaPointSelected);
    // Bound to the selection model the table has at this moment. If the table were later given
    // another model or selection model, this connection would not follow and would have to be made
    // again.
    connect(table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &C::ListSelectionChanged);
    // sectionPressed covers the first press and sectionEntered the rows passed while the button is
    // held, so dragging along the row headers reports each row as it is reached.
    for (auto signal : {&QHeaderView::sectionPressed, &QHeaderView::sectionEntered})
        connect(table->verticalHeader(), signal, this, [this](int row) { RowHeaderSelected(row); });
    // Queued: the table has finished the press, its selection included.
    for (auto signal : {&QAbstractItemView::pressed, &QAbstractItemView::clicked})
        connect(table, signal, this, [this](const QModelIndex& index) { OnCellPressed(index.row()); },
                Qt::QueuedConnection);
    // A column header stands for no single measurement, so pressing one, or dragging across
    // several, empties the current data and the graphs.
    for (auto signal : {&QHeaderView::sectionPressed, &QHeaderView::sectionEntered})
        connect(table->horizontalHeader(), signal, this, [this](int) { ClearCurrentDataAndGraphs(); });
    // The header is a scroll area, whose mouse events go to its viewport; a filter on the header
    // object itself would not see them.
    table->horizontalHeader()->viewport()->installEventFilter(this);
    // clicked is emitted for the user's clicks but not when the program calls setChecked, so
    // restoring a stored setting does not send it back as a new user action. The same holds for
    // the matrix check box.
    connect(ui->m_chkShowPeak, &QCheckBox::clicked, this, &C::receive_SetShowPeak);
    connect(ui->m_chkMatrixConversion, &QCheckBox::clicked, this, &C::receive_SetMatrixConversion);
}

void MainWindowViewController::ConnectButtonsAndEdits()
{
    using C = MainWindowViewController;
    using A = IActionCreator;
    Ui::MainWindowView* ui = Form();
    MainWindowView* window = m_view.get();
    // Direct handlers run inside the emitting call. An action has therefore been passed on by the
    // time the click, key press or close request returns.
    const auto direct = Qt::DirectConnection;
    // Outer references are used only during this function. The connected lambda copies the text
    // pointer and the member pointer, so logText must be a string that outlives the connection, as
    // the literals below do.
    const auto button = [&](QAbstractButton* b, const char* logText, void (A::*send)()) {
        connect(b, &QAbstractButton::clicked, this, [this, logText, send] { Press(logText, send); }, direct);
    };

    button(ui->m_btnMainMeasure, "MainWindow user pressed MainMeasure button", &A::UserMainWindowPressedMeasureButton);
    // The view has only announced the wish to close and then ignores its event; OnCloseRequested
    // decides whether anything follows.
    connect(window, &MainWindowView::broadcast_CloseEventReceived, this, [this] { OnCloseRequested(); }, direct);
    button(ui->m_btnClearList, "MainWindow user pressed Clear button", &A::UserMainWindowPressedClearButton);
    button(ui->m_btnSelectDevice, "MainWindow user pressed SelectDevice button",
           &A::UserMainWindowPressedInstrumentSelectionButton);
    connect(window, &MainWindowView::broadcast_EscKeyPressed, this,
            [this] { Press("MainWindow user pressed Esc key", &A::UserMainWindowPressedEscKey); }, direct);
    connect(window, &MainWindowView::broadcast_KeyComboCopyPress, this,
            [this] { Press("MainWindow user pressed Copy key combo", &A::UserMainWindowPressedCopyKeyCombo); }, direct);
    button(ui->m_btnListTab, "MainWindow user pressed ListTab", &A::UserMainWindowPressedListTab);
    button(ui->m_btnListSpectrumTab, "MainWindow user pressed ListSpectrumTab", &A::UserMainWindowPressedListSpectrumTab);
    button(ui->m_btnListTrendGraphTab, "MainWindow user pressed ListTrendTab", &A::UserMainWindowPressedListTrendTab);
    button(ui->m_btnXyzDataTab, "MainWindow user pressed XyzDataTab", &A::UserMainWindowPressedXYZButton);
    button(ui->m_btnLvxyDataTab, "MainWindow user pressed LvxyDataTab", &A::UserMainWindowPressedLvSxSyButton);
    button(ui->m_btnUvDataTab, "MainWindow user pressed UvDataTab", &A::UserMainWindowPressedLvUdVdButton);
    button(ui->m_btnTcpDuvDataTab, "MainWindow user pressed TcpDuvDataTab", &A::UserMainWindowPressedTcpDuvButton);
    button(ui->m_btnLdPeDataTab, "MainWindow user pressed LdPeDataTab", &A::UserMainWindowPressedLdPeButton);
    button(ui->m_btnLabDataTab, "MainWindow user pressed LabDataTab", &A::UserMainWindowPressedLabStarButton);
    button(ui->m_btnLargeCurrentData, "MainWindow user pressed LargeCurrentDataTab",
           &A::UserMainWindowPressedLargeCurrentDataButton);
    // Second of the mode box's handlers.
    connect(ui->m_cmbMeasMode, &QComboBox::currentIndexChanged, this, [this](int) { SendIntervalConditions(); },
            direct);
    // The casts give both edits one pointer type, which the braced list needs. editingFinished
    // comes on Enter or when the focus leaves, not with each typed digit, so half-typed numbers
    // are not sent.
    for (QLineEdit* edit : {static_cast<QLineEdit*>(ui->m_editTimes), static_cast<QLineEdit*>(ui->m_editSec)})
        connect(edit, &QLineEdit::editingFinished, this, [this] { SendIntervalConditions(); }, direct);
    connect(ui->m_editAveTime, &QLineEdit::editingFinished, this, [this] { SendAveragingTimes(); }, direct);
    // Queued: the slots run after the window's notification handler has returned.
    connect(window, &MainWindowView::DeviceConnected, this, &C::DeviceConnected, Qt::QueuedConnection);
    connect(window, &MainWindowView::DeviceRemoved, this, &C::DeviceRemoved, Qt::QueuedConnection);
    button(ui->m_btnManual, "MainWindow user pressed Manual button", &A::UserMainWindowPressedManualButton);
    button(ui->m_btnAbout, "MainWindow user pressed About button", &A::UserMainWindowPressedAboutButton);
    button(ui->m_btnMeasSetting, "MainWindow user pressed MeasSetting button",
           &A::UserMainWindowPressedMeasureSettingButton);
    button(ui->m_btnAppSetting, "MainWindow user pressed AppSetting button",
           &A::UserMainWindowPressedApplicationSettingsButton);
    button(ui->m_btnDeviceUtility, "MainWindow user pressed DeviceUtility button",
           &A::UserMainWindowPressedInstrumentUtilityButton);
    button(ui->m_btnColorWindow, "MainWindow user pressed Color Window button",
           &A::UserMainWindowPressedColorWindowButton);
    button(ui->m_btnCopyToCb, "MainWindow user pressed CopyToCb button", &A::UserMainWindowPressedCopyToClipboardButton);
    button(ui->m_btnSaveToCsv, "MainWindow user pressed SaveToCsv button", &A::UserMainWindowPressedSaveToCsvButton);
    // Direct: the collation job emits from a pool thread, and the action creator serves any thread.
    connect(ui->m_tblMeasList, &CustomQTableWidget::broadcast_TableCellDataCollationFinished, this,
            [this](App::CollatedCells cells) {
                // Runs on the emitting thread, so this handler must stay away from widgets and
                // from the controller's display state. The cells arrive by value, and the move
                // passes this copy on without making another.
                m_actionCreator->SystemCompletedCollatedCellData(std::move(cells));
            },
            direct);
}

// Without a store nothing is connected and no queue is created: the window can then still send
// actions but receives no answers.
void MainWindowViewController::ConnectStore()
{
    if (!m_store)
        return;
    using C = MainWindowViewController;
    using S = StoreSignals;
    const S* s = m_store.get();
    // In one queue of the window's own, in order; the average time and the frequency that a fast
    // series updates with every result are shown at most once a frame.
    m_storeCalls = new FrameCoalescer(this);
    // Keep is for calls of which each one matters. A disable followed by its enable has to arrive
    // complete and in that order, or the window would end up in the wrong state. Latest, used for
    // two displays only, lets a newer value replace one that is still waiting.
    m_storeCalls->Keep(s, &S::broadcast_UpdateDeviceLabelInMainWindow, this, &C::receive_UpdateDeviceLabelInMainWindow);
    m_storeCalls->Keep(s, &S::broadcast_UpdateUiForHidingMsgBox, this, &C::received_UpdateUiForHidingMsgBox);
    m_storeCalls->Keep(s, &S::broadcast_UpdateUiForShowingMsgBox, this, &C::received_UpdateUiForShowingMsgBox);
    // Device selection, About, instrument utility, application settings and measure setting all
    // report to the same pair of slots, since the main window reacts alike to each: blocked while
    // open, restored when closed.
    m_storeCalls->Keep(s, &S::broadcast_ShowDialog_DeviceSelection, this, &C::received_ShowDialog);
    m_storeCalls->Keep(s, &S::broadcast_HideDialog_DeviceSelection, this, &C::received_HideDialog);
    m_storeCalls->Keep(s, &S::broadcast_OpenAbout, this, &C::received_ShowDialog);
    m_storeCalls->Keep(s, &S::broadcast_CloseAbout, this, &C::received_HideDialog);
    m_storeCalls->Keep(s, &S::broadcast_UpdatedListLvValues, this, &C::receive_UpdatedListLvValues);
    m_storeCalls->Keep(s, &S::broadcast_UpdateListDataAndDateFormat, this, &C::receive_UpdateListDataAndDateFormat);
    m_storeCalls->Keep(s, &S::broadcast_SetBusyCursor, this, &C::receive_SetBusyCursor);
    m_storeCalls->Keep(s, &S::broadcast_UnsetCursor, this, &C::receive_UnsetCursor);
    m_storeCalls->Keep(s, &S::broadcast_EscKeyPressed, this, &C::receive_EscKeyPressed);
    m_storeCalls->Keep(s, &S::broadcast_HideDialog, this, &C::received_HideDialog);
    m_storeCalls->Keep(s, &S::broadcast_CopyKeyComboPressed, this, &C::receive_CopyKeyComboPressed);
    m_storeCalls->Keep(s, &S::broadcast_CopyTableMeasListAllCells, this, &C::receive_copyAllCells);
    m_storeCalls->Keep(s, &S::broadcast_CopyTableMeasListSelectedCells, this, &C::receive_copySelectedCells);
    m_storeCalls->Keep(s, &S::broadcast_SaveTableMeasListAllCells, this, &C::receive_saveAllCells);
    m_storeCalls->Keep(s, &S::broadcast_SaveTableMeasListSelectedCells, this, &C::receive_saveSelectedCells);
    m_storeCalls->Keep(s, &S::broadcast_CopyTableMeasListHeaderTitleToClipboard, this, &C::receive_copyHeaderTitleToClipboard);
    m_storeCalls->Keep(s, &S::broadcast_SaveTableMeasListHeaderTitleToCsv, this, &C::receive_saveHeaderTitleToCsv);
    // Init and Open both lead to the show slot. It only sets a flag and the blocked state, so
    // running it twice for one dialog changes nothing, and a single close undoes both.
    m_storeCalls->Keep(s, &S::broadcast_InitInstrumentUtility, this, &C::received_ShowDialog);
    m_storeCalls->Keep(s, &S::broadcast_OpenInstrumentUtility, this, &C::received_ShowDialog);
    m_storeCalls->Keep(s, &S::broadcast_CloseInstrumentUtility, this, &C::received_HideDialog);
    m_storeCalls->Keep(s, &S::broadcast_OpenApplicationSettings, this, &C::received_ShowDialog);
    m_storeCalls->Keep(s, &S::broadcast_CloseApplicationSettings, this, &C::received_HideDialog);
    m_storeCalls->Keep(s, &S::broadcast_OpenMeasureSetting, this, &C::received_ShowDialog);
    m_storeCalls->Keep(s, &S::broadcast_CloseMeasureSetting, this, &C::received_HideDialog);
    m_storeCalls->Keep(s, &S::broadcast_EnableUiForCellDataCollate, this, &C::receive_EnableUiForCellDataCollate);
    m_storeCalls->Keep(s, &S::broadcast_DisableUiForCellDataCollate, this, &C::receive_DisableUiForCellDataCollate);
    m_storeCalls->Keep(s, &S::broadcast_EnableUiForClearData, this, &C::receive_EnableUiForClearData);
    m_storeCalls->Keep(s, &S::broadcast_DisableUiForClearData, this, &C::receive_DisableUiForClearData);
    m_storeCalls->Keep(s, &S::broadcast_RequestTableCell, this, &C::receive_RequestTableCell);
    m_storeCalls->Keep(s, &S::broadcast_DisableUiForSaveDialog, this, &C::receive_DisableUiForSaveDialog);
    m_storeCalls->Keep(s, &S::broadcast_EnableUiForSaveDialog, this, &C::receive_EnableUiForSaveDialog);
    m_storeCalls->Keep(s, &S::broadcast_EnableUiForCopying, this, &C::receive_EnableUiForCopying);
    m_storeCalls->Keep(s, &S::broadcast_DisableUiForCopying, this, &C::receive_DisableUiForCopying);
    m_storeCalls->Keep(s, &S::broadcast_EnableUiForSaving, this, &C::receive_EnableUiForSaving);
    m_storeCalls->Keep(s, &S::broadcast_DisableUiForSaving, this, &C::receive_DisableUiForSaving);
    m_storeCalls->Keep(s, &S::broadcast_ShowMainWindow, this, &C::receive_ShowMainWindow);
    // The tab signals share their slots with the ShowList signals further down, so a pressed tab
    // and a layout requested by the store give the same arrangement.
    m_storeCalls->Keep(s, &S::broadcast_SelectedListTab, this, &C::receive_ShowListOnly);
    m_storeCalls->Keep(s, &S::broadcast_SelectedListSpectrumTab, this, &C::receive_ShowListSpectrum);
    m_storeCalls->Keep(s, &S::broadcast_SelectedListTrendTab, this, &C::receive_ShowListTrend);
    m_storeCalls->Keep(s, &S::broadcast_UpdateSelectedColorSpace, this, &C::receive_UpdateSelectedColorSpace);
    m_storeCalls->Keep(s, &S::broadcast_UpdateSpectrumGraph, this, &C::receive_UpdateSpectrumGraph);
    // An intermediate average would be overwritten before it could be read, so only the newest one
    // needs to be shown.
    m_storeCalls->Latest(s, &S::broadcast_DisplayIntervalAverageMeasTime, this, &C::receive_DisplayIntervalAverageMeasTime);
    m_storeCalls->Keep(s, &S::broadcast_DisableUiForIntervalMeasurement, this, &C::receive_DisableUiForIntervalMeasurement);
    m_storeCalls->Keep(s, &S::broadcast_EnableUiForIntervalMeasurement, this, &C::receive_EnableUiForIntervalMeasurement);
    m_storeCalls->Keep(s, &S::broadcast_MeasurementDataUpdated, this, &C::receive_MeasurementDataUpdated);
    m_storeCalls->Keep(s, &S::broadcast_DisplayEndOfList, this, &C::receive_DisplayEndOfList);
    m_storeCalls->Latest(s, &S::broadcast_UpdateDisplayMeasSyncFreq, this, &C::receive_UpdateDisplayMeasSyncFreq);
    m_storeCalls->Keep(s, &S::broadcast_DisplaySingleMeasTime, this, &C::receive_DisplaySingleMeasTime);
    m_storeCalls->Keep(s, &S::broadcast_DisableUiForSingleMeasurement, this, &C::receive_DisableUiForSingleMeasurement);
    m_storeCalls->Keep(s, &S::broadcast_EnableUiForSingleMeasurement, this, &C::receive_EnableUiForSingleMeasurement);
    m_storeCalls->Keep(s, &S::broadcast_SingleMeasurementFinished, this, &C::receive_SingleMeasurementFinished);
    m_storeCalls->Keep(s, &S::broadcast_UpdateGUIBasedOnDeviceSettings, this, &C::receive_UpdateGUIBasedOnDeviceSettings);
    m_storeCalls->Keep(s, &S::broadcast_OpenColorSelectData, this, &C::receive_OpenColorSelectData);
    m_storeCalls->Keep(s, &S::broadcast_CloseColorSelectData, this, &C::receive_CloseColorSelectData);
    m_storeCalls->Keep(s, &S::broadcast_RequestCurrentData, this, &C::receive_RequestCurrentData);
    m_storeCalls->Keep(s, &S::broadcast_OpenColorWindow, this, &C::receive_OpenColorWindow);
    m_storeCalls->Keep(s, &S::broadcast_CloseColorWindow, this, &C::receive_CloseColorWindow);
    m_storeCalls->Keep(s, &S::broadcast_CloseColorWindowSetting, this, &C::receive_CloseColorWindowSetting);
    m_storeCalls->Keep(s, &S::broadcast_ColorWindowColorUpdated, this, &C::receive_ColorWindowColorUpdated);
    m_storeCalls->Keep(s, &S::broadcast_UpdateListHeaders, this, &C::receive_UpdateListHeaders);
    m_storeCalls->Keep(s, &S::broadcast_ShowListOnly, this, &C::receive_ShowListOnly);
    m_storeCalls->Keep(s, &S::broadcast_ShowListSpectrum, this, &C::receive_ShowListSpectrum);
    m_storeCalls->Keep(s, &S::broadcast_ShowListTrend, this, &C::receive_ShowListTrend);
    m_storeCalls->Keep(s, &S::broadcast_UpdatedGlobalAppInfo, this, &C::receive_UpdatedGlobalAppInfo);
    m_storeCalls->Keep(s, &S::broadcast_InitializeDefaultColorSpace, this, &C::receive_InitializeDefaultColorSpace);
    m_storeCalls->Keep(s, &S::broadcast_InitializeStatusDisplay, this, &C::receive_InitializeStatusDisplay);
    m_storeCalls->Keep(s, &S::broadcast_InitializeCMF, this, &C::receive_InitializeCMF);
    m_storeCalls->Keep(s, &S::broadcast_UpdateUiForDeviceConnected, this, &C::receive_UpdateUiForDeviceConnected);
    m_storeCalls->Keep(s, &S::broadcast_UpdateUiForDeviceDisconnected, this, &C::receive_UpdateUiForDeviceDisconnected);
    m_storeCalls->Keep(s, &S::broadcast_UpdateUiForDeviceConnecting, this, &C::receive_UpdateUiForDeviceConnecting);
    m_storeCalls->Keep(s, &S::broadcast_UpdateUiForDeviceDisconnecting, this, &C::receive_UpdateUiForDeviceDisconnecting);
    m_storeCalls->Keep(s, &S::broadcast_DisplayLanguageChanged, this, &C::receive_DisplayLanguageChanged);
    m_storeCalls->Keep(s, &S::broadcast_MeasureSettingApplyDone, this, &C::receive_MeasureSettingApplyDone);
    m_storeCalls->Keep(s, &S::broadcast_MeasureSettingMeasSettingApplyDone, this, &C::receive_MeasureSettingMeasSettingApplyDone);
    m_storeCalls->Keep(s, &S::broadcast_UpdateMeasAngle, this, &C::receive_UpdateMeasAngle);
    m_storeCalls->Keep(s, &S::broadcast_RequestForCopyStringToClipboard, this, &C::receive_CopyStringToClipboard);
    m_storeCalls->Keep(s, &S::broadcast_RequestSaveStringToCsv, this, &C::receive_SaveStringToCsv);
    m_storeCalls->Keep(s, &S::broadcast_CopyChromaticityToClipboard, this, &C::receive_CopyChromaticityToClipboard);
    m_storeCalls->Keep(s, &S::broadcast_CopySpectrumToClipboard, this, &C::receive_CopySpectrumToClipboard);
    m_storeCalls->Keep(s, &S::broadcast_CopyTrendGraphToClipboard, this, &C::receive_CopyTrendGraphToClipboard);
    m_storeCalls->Keep(s, &S::broadcast_DeleteDataItemInUi, this, &C::receive_DeleteDataItemInUi);
    m_storeCalls->Keep(s, &S::broadcast_ExternalFrequencyChanged, this, &C::receive_ExternalFrequencyChanged);
    m_storeCalls->Keep(s, &S::broadcast_UpdatedACCSettingInfo, this, &C::receive_UpdatedACCSettingInfo);
    m_storeCalls->Keep(s, &S::broadcast_UpdatedAppMeasSettingUserCalChannel, this, &C::receive_UpdatedAppMeasSettingUserCalChannel);
}

// Copy and save take different routes. Copy sends just the background colour, and the picture is
// drawn when the store's copy signal reaches CopyGraph. Save draws the picture at once in
// SaveGraph and sends the finished image along with the action. The table menu has slots of its
// own, which send actions without touching the cells.
void MainWindowViewController::ConnectContextMenus()
{
    using C = MainWindowViewController;
    using A = IActionCreator;
    Ui::MainWindowView* ui = Form();
    // One row per graph, so that the loop below can make the same two connections for each. The
    // member pointers name the actions that differ between them.
    struct GraphMenu {
        GraphContextMenu* menu;
        BitmapGenerator* graph;
        void (A::*copy)(QColor);
        void (A::*save)(QImage);
    };
    const GraphMenu graphs[] = {
        {ui->m_chromaGraph->ContextMenu(), ui->m_chromaGraph, &A::UserMainWindowChromaGraphSelectedCopyToClipboard,
         &A::UserMainWindowChromaGraphSelectedSaveToFile},
        {ui->m_spectrumGraph->ContextMenu(), ui->m_spectrumGraph,
         &A::UserMainWindowSpectrumGraphSelectedCopyToClipboard, &A::UserMainWindowSpectrumGraphSelectedSaveToFile},
        {ui->m_trendGraph->ContextMenu(), ui->m_trendGraph, &A::UserMainWindowTrendGraphSelectedCopyToClipboard,
         &A::UserMainWindowTrendGraphSelectedSaveToFile},
    };
    for (const GraphMenu& g : graphs) {
        // A graph without a menu is passed over; the others are still connected.
        if (!g.menu)
            continue;
        // g refers to an array that ends with this function, so the lambdas copy the member
        // pointers and the graph pointer they need later.
        connect(g.menu, &GraphContextMenu::broadcast_UserRequestCopyGraphPixmapToClipboardWithBgColor, this,
                [this, copy = g.copy](QColor bgColor) { (m_actionCreator.get()->*copy)(bgColor); });
        connect(g.menu, &GraphContextMenu::broadcast_UserRequestSaveGraphPixmapToFileWithBgColor, this,
                [this, graph = g.graph, save = g.save](QColor bgColor) { SaveGraph(graph, bgColor, save); });
    }

    TableContextMenu* tableMenu = ui->m_tblMeasList->ContextMenu();
    // Must stay after the graph menus: the early return skips only the table's connections.
    if (!tableMenu)
        return;
    connect(tableMenu, &TableContextMenu::broadcast_TitleToClipboardClicked, this,
            &C::received_UserMainWindowPressedTableMeasureContextMenuTitleToClipboard);
    connect(tableMenu, &TableContextMenu::broadcast_TitleToCsvClicked, this,
            &C::received_UserMainWindowPressedTableMeasureContextMenuTitleToCsv);
    connect(tableMenu, &TableContextMenu::broadcast_ToClipboardClicked, this,
            &C::received_UserMainWindowPressedTableMeasureContextMenuToClipboard);
    connect(tableMenu, &TableContextMenu::broadcast_ToCsvClicked, this,
            &C::received_UserMainWindowPressedTableMeasureContextMenuToCsv);
    connect(tableMenu, &TableContextMenu::broadcast_LineClearClicked, this,
            &C::received_UserMainWindowPressedTableMeasureContextMenuLineClear);
}

// ---------------------------------------------------------------------------------------------
// User-interface states

bool MainWindowViewController::IsGroupEnabled(int group, MainWindowUiState state) const
{
    // An unknown group or a state outside the stored flags counts as not enabled, so a gap in the
    // table leaves a control off instead of reading past the end. For group 8 the answer is true
    // in state 0 and false in states 1 to 3.
    const auto found = m_uiStateTable.find(group);
    if (found == m_uiStateTable.end() || state < 0 || state >= static_cast<int>(found->second.size()))
        return false;
    return found->second[static_cast<std::size_t>(state)];
}

// Gives the widgets that are switched together, such as a label with its edit, so that both grey
// out at once. The pointers are borrowed from the form. An unknown group gives an empty list, over
// which the callers' loops simply do nothing.
std::vector<QWidget*> MainWindowViewController::GroupWidgets(int group) const
{
    Ui::MainWindowView* ui = Form();
    switch (group) {
    case 0:
        return {ui->m_btnXyzDataTab,   ui->m_btnLvxyDataTab, ui->m_btnUvDataTab,       ui->m_btnTcpDuvDataTab,
                ui->m_btnLdPeDataTab,  ui->m_btnLabDataTab,  ui->m_btnLargeCurrentData};
    case 1: return {ui->m_btnColorWindow};
    case 2: return {ui->m_btnSelectDevice};
    case 3: return {ui->m_btnListTab, ui->m_btnListSpectrumTab, ui->m_btnListTrendGraphTab};
    case 4: return {ui->m_btnMeasSetting, ui->m_btnAppSetting, ui->m_btnDeviceUtility};
    case 5: return {ui->m_btnSaveToCsv, ui->m_btnCopyToCb, ui->m_btnClearList};
    case 6: return {ui->m_btnMainMeasure};
    case 7: return {ui->m_cmbMeasMode};
    case 8: return {ui->m_lblTimes, ui->m_editTimes};
    case 9: return {ui->m_lblSec, ui->m_editSec};
    case 10: return {ui->m_lblAveTime, ui->m_editAveTime};
    case 11: return {ui->m_btnAbout};
    case 12: return {ui->m_btnManual};
    case 13: return {ui->m_chkMatrixConversion};
    case 14: return {ui->m_chromaGraph};
    case 15: return {ui->m_trendGraph};
    case 16: return {ui->m_spectrumGraph};
    case 17: return {ui->m_chkShowPeak, ui->m_lblPeak, ui->m_lblPeakValue};
    case 18: return {ui->m_tblMeasList};
    case 19: return {ui->m_lblStatusRow1, ui->m_lblStatusRow2, ui->m_lblStatusRow3};
    default: return {};
    }
}

// Applies one state to the whole window. Flags such as an open colour window are not part of the
// state but are read again on each call, so they survive any change of state. It may be called
// again with the current state, which just repeats the settings.
void MainWindowViewController::SetUiState(MainWindowUiState state)
{
    // Blocked is a temporary cover and is not remembered. From ready, a dialog sets blocked while
    // m_lastUiState stays ready, and closing the dialog brings ready back. If the instrument is
    // reported disconnected meanwhile, disconnected becomes the state to return to.
    if (state != StateBlocked)
        m_lastUiState = state;
    OverlayEffect::SetDimmed(m_view.get(), state == StateBlocked);
    // Set before the update calls below, because UpdateOpenWindowButton takes the state from this
    // member and not from the argument.
    m_uiState = state;

    UpdateCurrentDataTabsEnabled();
    // Follows the tabs, so that for this button the rule with the open-window flag has the last
    // word.
    UpdateLargeCurrentDataButtonEnabled();
    UpdateColorWindowButtonEnabled();

    Ui::MainWindowView* ui = Form();
    const bool intervalMode = ui->m_cmbMeasMode->currentIndex() != 0;
    // Groups 0 and 1 are handled above because they depend on more than the state; 18 and 19
    // follow after the loop. The remaining sixteen are set here.
    for (const int group : kPlainGroupOrder) {
        bool on = IsGroupEnabled(group, state);
        // Times and seconds have a meaning in interval mode only. With the mode box at index 0 the
        // ready state gives true and false, so both stay off; at index 1 they come on. Without
        // this, each return to ready would undo what OnMeasModeChanged had set.
        if (group == 8 || group == 9)
            on = on && intervalMode;
        for (QWidget* widget : GroupWidgets(group))
            widget->setEnabled(on);
    }

    // Reported on each call, also when the value is the same as before. It is true in the ready
    // state alone, as group 6 is off in the other three.
    m_actionCreator->SystemMainWindowUpdatedMeasureButtonStatus(IsGroupEnabled(6, state));

    // The list is switched through its own interactive flag and not through setEnabled, which
    // would grey out the measured values as well.
    ui->m_tblMeasList->SetInteractive(IsGroupEnabled(18, state));
    for (QWidget* row : GroupWidgets(19))
        row->setEnabled(IsGroupEnabled(19, state));
}

// The button is usable when the state allows it and its window is not open yet, so the same window
// cannot be requested twice.
void MainWindowViewController::UpdateOpenWindowButton(QWidget* button, int group, bool windowOpen)
{
    const bool allowed = IsGroupEnabled(group, m_uiState);
    // Disabling a widget that has the focus makes Qt move the focus to the next one in the tab
    // order. Giving it up first keeps it from landing in some other control just because a window
    // was opened.
    if (allowed && windowOpen)
        button->clearFocus();
    button->setEnabled(allowed && !windowOpen);
}

void MainWindowViewController::UpdateLargeCurrentDataButtonEnabled()
{
    UpdateOpenWindowButton(Form()->m_btnLargeCurrentData, 0, m_isColorSelectDataOpen);
}

void MainWindowViewController::UpdateColorWindowButtonEnabled()
{
    UpdateOpenWindowButton(Form()->m_btnColorWindow, 1, m_isColorWindowOpen);
}

// The window appears blocked, with the button showing no instrument and the status rows hidden,
// and stays so until a later store signal sets another state. All this precedes show(), so no
// enabled controls flash up first.
void MainWindowViewController::receive_ShowMainWindow()
{
    SetUiState(StateBlocked);
    UpdateDeviceButtonDisconnected();
    ShowStatusRows(false);
    m_view->show();
    // The constructor had switched this off. With the main window visible, a closing message box
    // is no longer the last window, so the usual rule can apply again.
    QApplication::setQuitOnLastWindowClosed(true);
}

void MainWindowViewController::receive_UpdateUiForDeviceConnecting()
{
    // While this is set, closing a message box does not unblock the window; ShowConnection clears
    // it when the result arrives.
    m_isConnecting = true;
    SetUiState(StateBlocked);
}

void MainWindowViewController::receive_UpdateUiForDeviceDisconnecting()
{
    m_isDisconnecting = true;
    SetUiState(StateBlocked);
}

// Common end of connecting and disconnecting. Both flags are cleared whatever the result, so
// neither can remain set and keep the window blocked after a later message box. The device button
// and the status rows then follow the same result as the state.
void MainWindowViewController::ShowConnection(bool connected)
{
    m_isConnecting = false;
    m_isDisconnecting = false;
    SetUiState(connected ? StateReady : StateDisconnected);
    if (connected)
        UpdateDeviceButtonConnected();
    else
        UpdateDeviceButtonDisconnected();
    ShowStatusRows(connected);
}

// Concerns visibility only. Whether the rows are enabled is set by SetUiState, so during a blocked
// state they can remain visible but greyed.
void MainWindowViewController::ShowStatusRows(bool show)
{
    for (QWidget* row : GroupWidgets(19))
        row->setVisible(show);
}

void MainWindowViewController::receive_UpdateUiForDeviceConnected()
{
    ShowConnection(true);
}

void MainWindowViewController::receive_UpdateUiForDeviceDisconnected()
{
    ShowConnection(false);
}

void MainWindowViewController::received_ShowDialog()
{
    // A flag and not a counter: the first hide signal ends the dialog state, however many show
    // signals came before.
    m_isDialogShown = true;
    SetUiState(StateBlocked);
}

void MainWindowViewController::received_HideDialog()
{
    // Cleared before the state is restored, so that the hiding of a message box is from then on
    // handled in the normal way.
    m_isDialogShown = false;
    SetUiState(m_lastUiState);
}

// Blocks without setting m_isDialogShown, so that a message box over an open dialog does not alter
// what is known about the dialog.
void MainWindowViewController::received_UpdateUiForShowingMsgBox()
{
    SetUiState(StateBlocked);
}

void MainWindowViewController::received_UpdateUiForHidingMsgBox()
{
    // Someone else still needs the window blocked. For a box shown over an open dialog, closing
    // the box changes nothing, and received_HideDialog restores the state later; during connecting
    // or disconnecting, ShowConnection does so.
    if (m_isDialogShown || m_isConnecting || m_isDisconnecting)
        return;
    SetUiState(m_lastUiState);
}

// Measuring is remembered as the last state, so a message box that opens and closes during a
// measurement returns the window to measuring and not to ready.
void MainWindowViewController::receive_DisableUiForSingleMeasurement() { SetUiState(StateMeasuring); }
void MainWindowViewController::receive_DisableUiForIntervalMeasurement() { SetUiState(StateMeasuring); }
void MainWindowViewController::receive_EnableUiForSingleMeasurement() { SetUiState(StateReady); }
void MainWindowViewController::receive_EnableUiForIntervalMeasurement() { SetUiState(StateReady); }
// This and the next four block the window for the length of one job. The state before it stays in
// m_lastUiState.
void MainWindowViewController::receive_DisableUiForSaveDialog() { SetUiState(StateBlocked); }
void MainWindowViewController::receive_DisableUiForCopying() { SetUiState(StateBlocked); }
void MainWindowViewController::receive_DisableUiForSaving() { SetUiState(StateBlocked); }
void MainWindowViewController::receive_DisableUiForCellDataCollate() { SetUiState(StateBlocked); }
void MainWindowViewController::receive_DisableUiForClearData() { SetUiState(StateBlocked); }
void MainWindowViewController::receive_EnableUiForSaveDialog() { SetUiState(StateReady); }
void MainWindowViewController::receive_EnableUiForCopying() { SetUiState(StateReady); }
void MainWindowViewController::receive_EnableUiForSaving() { SetUiState(StateReady); }
void MainWindowViewController::receive_EnableUiForCellDataCollate() { SetUiState(StateReady); }

void MainWindowViewController::receive_EnableUiForClearData()
{
    // Clearing can end while a dialog is open. The window then stays blocked, and
    // received_HideDialog restores the state when the dialog closes.
    if (m_isDialogShown)
        return;
    SetUiState(StateReady);
}

void MainWindowViewController::receive_OpenColorSelectData()
{
    // The flag outlives the present state: when the window goes through blocked and back to ready,
    // SetUiState reads it again and the button stays off until the close signal.
    m_isColorSelectDataOpen = true;
    UpdateLargeCurrentDataButtonEnabled();
}

void MainWindowViewController::receive_CloseColorSelectData()
{
    m_isColorSelectDataOpen = false;
    UpdateLargeCurrentDataButtonEnabled();
}

// The colour itself is of no interest here; the signal counts only as news that the window is
// open.
void MainWindowViewController::receive_OpenColorWindow(QColor)
{
    m_isColorWindowOpen = true;
    UpdateColorWindowButtonEnabled();
}

void MainWindowViewController::receive_CloseColorWindow()
{
    m_isColorWindowOpen = false;
    UpdateColorWindowButtonEnabled();
}

void MainWindowViewController::receive_CloseColorWindowSetting()
{
    // Has the same effect as receive_CloseColorWindow, so the button becomes available again if
    // the state allows it.
    m_isColorWindowOpen = false;
    UpdateColorWindowButtonEnabled();
}

// ---------------------------------------------------------------------------------------------
// The list area

void MainWindowViewController::receive_ShowListOnly()
{
    // The list is shown in all three layouts; they differ in which graph, if any, stands beside
    // it.
    Ui::MainWindowView* ui = Form();
    ui->m_tblMeasList->show();
    ui->m_trendGraph->hide();
    ui->m_spectrumGraphGroup->hide();
}

void MainWindowViewController::receive_ShowListSpectrum()
{
    Ui::MainWindowView* ui = Form();
    ui->m_tblMeasList->show();
    // The graph that leaves is hidden before the other is shown, so the layout never has to make
    // room for both. receive_ShowListTrend keeps the same order.
    ui->m_trendGraph->hide();
    ui->m_spectrumGraphGroup->show();
}

void MainWindowViewController::receive_ShowListTrend()
{
    Ui::MainWindowView* ui = Form();
    ui->m_tblMeasList->show();
    ui->m_spectrumGraphGroup->hide();
    ui->m_trendGraph->show();
}

// ---------------------------------------------------------------------------------------------
// Input

void MainWindowViewController::Press(const char* logText, void (IActionCreator::*send)())
{
    // Logged before the action is sent, so the press stands in the log ahead of anything the
    // action causes.
    Log(logText, LogCategory::UserActionLog);
    (m_actionCreator.get()->*send)();
}

// Switches the interval widgets by the mode alone, without asking the enable table. The next
// SetUiState applies both conditions together again.
void MainWindowViewController::OnMeasModeChanged(int index)
{
    Log(QStringLiteral("MainWindow user changed measMode comboBox index:") + QString::number(index),
        LogCategory::UserActionLog);
    Ui::MainWindowView* ui = Form();
    const bool interval = index != 0;
    for (QWidget* widget : std::initializer_list<QWidget*>{ui->m_editTimes, ui->m_editSec, ui->m_lblTimes, ui->m_lblSec})
        widget->setEnabled(interval);
}

// Reads the mode and both numbers afresh whichever of them changed, so each action carries the
// full set. With index 1 and the texts "10" and "abc" it sends enabled, 10 times and 0 seconds.
void MainWindowViewController::SendIntervalConditions()
{
    Ui::MainWindowView* ui = Form();
    App::IntervalMeasConditions conditions;
    conditions.isEnabled = ui->m_cmbMeasMode->currentIndex() != 0;
    // Sent as typed: an empty or non-numeric text gives 0, which the idle operation brings into range.
    conditions.measurementTimes = static_cast<int>(ui->m_editTimes->text().toUInt());
    conditions.intervalSec = static_cast<int>(ui->m_editSec->text().toUInt());
    m_actionCreator->UserMainWindowUpdatedAppIntervalMeasCondition(conditions);
}

// Follows the rule for the interval edits: "4" is sent as 4, and an empty text as 0.
void MainWindowViewController::SendAveragingTimes()
{
    m_actionCreator->UserMainWindowUpdatedAveragingTimes(static_cast<int>(Form()->m_editAveTime->text().toUInt()));
}

void MainWindowViewController::OnCloseRequested()
{
    // While measuring or blocked the request is dropped. As the view has already ignored its close
    // event, the window just stays open and the user can try again later.
    if (m_uiState != StateReady && m_uiState != StateDisconnected)
        return;
    Ui::MainWindowView* ui = Form();
    // An edit that had the focus with a changed text sends its value first (editingFinished).
    for (QWidget* edit : std::initializer_list<QWidget*>{ui->m_editAveTime, ui->m_editTimes, ui->m_editSec})
        edit->clearFocus();
    // Sent even if no edit had the focus, so that mode, times and seconds as now shown are known
    // before the close action.
    SendIntervalConditions();
    SendListLayoutIfChanged(true);
    // Has to be last, since the exit it starts saves the settings and the values above must have
    // arrived by then.
    m_actionCreator->UserMainWindowPressedCloseButton();
}

// Treats a press on a cell of a fully selected row like a press on the row's header. isRowSelected
// wants every column, so a single marked cell leads to the other branch and empties the display. A
// plain click emits both pressed and clicked and so comes here twice. An invalid index has row -1
// and also ends in the clearing branch.
void MainWindowViewController::OnCellPressed(int row)
{
    const QItemSelectionModel* selection = Form()->m_tblMeasList->selectionModel();
    if (selection && row >= 0 && selection->isRowSelected(row, QModelIndex()))
        RowHeaderSelected(row);
    else
        ClearCurrentDataAndGraphs();
}

void MainWindowViewController::receive_SetMatrixConversion(bool isChecked)
{
    m_actionCreator->UserMainWindowChangedMatrixConversion(isChecked);
}

// Keeps the marker in the graph and the label beside it in step. With the peak shown and a row
// selected, the label takes the text from that row; in any other case it gets the default text.
void MainWindowViewController::receive_SetShowPeak(bool show)
{
    Ui::MainWindowView* ui = Form();
    ui->m_spectrumGraph->SetShowPeak(show);
    if (show && m_selectedRow >= 0) {
        const int column = GetListColumn(16);
        // A negative column means the list has no such column at present. The default-constructed
        // item then tests false, as a cell without content would, and the label becomes empty.
        const CustomQTableWidgetItem cell =
            column >= 0 ? ui->m_tblMeasList->item(m_selectedRow, column) : CustomQTableWidgetItem();
        SetPeakLabel(cell ? cell.text() : QString());
        return;
    }
    SetPeakLabel(MAIN_SPECTRUM_LBL_PEAK_DEFAULT);
}

// The menu slots send an action and nothing more. Copying is done by the slots connected to the
// store's copy signals, so a copy from the menu and one from the keyboard can use the same code.
void MainWindowViewController::received_UserMainWindowPressedTableMeasureContextMenuToClipboard()
{
    m_actionCreator->UserMainWindowTableMeasListSelectedCellsSelectedCopyToClipboard();
}

void MainWindowViewController::received_UserMainWindowPressedTableMeasureContextMenuToCsv()
{
    m_actionCreator->UserMainWindowTableMeasListSelectedCellsSelectedSaveToCsv();
}

void MainWindowViewController::received_UserMainWindowPressedTableMeasureContextMenuTitleToClipboard()
{
    m_actionCreator->UserMainWindowTableMeasListHeaderSelectedCopyToClipboard();
}

void MainWindowViewController::received_UserMainWindowPressedTableMeasureContextMenuTitleToCsv()
{
    m_actionCreator->UserMainWindowTableMeasListHeaderSelectedSaveToCsv();
}

// No row is removed here; the list changes only when the store reports a deletion.
void MainWindowViewController::received_UserMainWindowPressedTableMeasureContextMenuLineClear()
{
    m_actionCreator->UserMainWindowTableMeasListSelectedRowSelectedLineClear();
}

// The text from the USB source is wrapped as it came, without any check, and whether it names a
// known instrument is left to the receiver of the action.
void MainWindowViewController::DeviceConnected(QString deviceInfo)
{
    m_actionCreator->UserUsbPortInsertedInstrument(App::USBDeviceAddRemovePayload{deviceInfo});
}

void MainWindowViewController::DeviceRemoved(QString deviceInfo)
{
    m_actionCreator->UserUsbPortRemovedInstrument(App::USBDeviceAddRemovePayload{deviceInfo});
}

// ---------------------------------------------------------------------------------------------
// Round trips

void MainWindowViewController::receive_EscKeyPressed()
{
    // End of a round trip: the key press went out as an action and came back as a store signal.
    // Clearing emits selectionChanged if something was selected, so ListSelectionChanged runs as
    // after a change by mouse.
    Form()->m_tblMeasList->clearSelection();
}

// With an empty list or no selection nothing is copied, and the clipboard keeps what it held.
void MainWindowViewController::receive_CopyKeyComboPressed()
{
    const CustomQTableWidget* table = Form()->m_tblMeasList;
    const QItemSelectionModel* selection = table->selectionModel();
    if (table->rowCount() > 0 && selection && !selection->selectedIndexes().isEmpty())
        receive_copySelectedCells();
}

// Gives a null image when there is no graph, so SaveGraph and CopyGraph need no test of their own.
QImage MainWindowViewController::RenderGraph(BitmapGenerator* graph, const QColor& bgColor)
{
    return graph ? graph->RenderToPixmap(bgColor) : QImage();
}

// Draws before sending, so the image shows the graph as it was when the user chose the menu entry,
// even if new results arrive while a file is being chosen.
void MainWindowViewController::SaveGraph(BitmapGenerator* graph, const QColor& bgColor,
                                         void (IActionCreator::*send)(QImage))
{
    (m_actionCreator.get()->*send)(RenderGraph(graph, bgColor));
}

// Draws when the store's signal arrives, so results shown since the menu entry was chosen are
// included in the picture.
void MainWindowViewController::CopyGraph(BitmapGenerator* graph, const QColor& bgColor)
{
    CommonUtil::CopyImageToClipboard(RenderGraph(graph, bgColor));
}

void MainWindowViewController::receive_CopyChromaticityToClipboard(QColor bgColor)
{
    CopyGraph(Form()->m_chromaGraph, bgColor);
}

void MainWindowViewController::receive_CopySpectrumToClipboard(QColor bgColor)
{
    CopyGraph(Form()->m_spectrumGraph, bgColor);
}

void MainWindowViewController::receive_CopyTrendGraphToClipboard(QColor bgColor)
{
    CopyGraph(Form()->m_trendGraph, bgColor);
}
