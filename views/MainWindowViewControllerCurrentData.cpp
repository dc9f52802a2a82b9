// The current-data panel of the main window: colour space, CMF, the three value rows, the peak label
// and the selection in the list and the chromaticity diagram.
#include "views/MainWindowViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "common/CommonUtilLabels.h"
#include "common/FormatUtil.h"
#include "common/UiTexts.h"
#include "graphs/ChromaGraph.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TrendGraph.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"

#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QScrollBar>

#include <array>

namespace {

// Takes the text the list already shows for one row, puts it into three rows of name, value and
// unit labels, and sends those labels on as one payload. A row becomes current through a press in
// the diagram or a selection in the list; both paths store m_selectedRow, refresh the labels and
// report the row through the action creator. The colour space and the CMF choose which list
// columns feed the labels, by way of m_colorSpaceValueKinds. The setters store the new choice
// before refreshing, because the helpers read the members, and publishing comes last because it
// reads the labels back.
constexpr int PeakWavelengthId = 16;

// Tests the enumerator's number, so reordering App::ColorSpace changes the answer. Both ends are
// included: 3, 4 and 5 give true, 2 and 6 give false.
bool IsStandardObserverOnly(App::ColorSpace colorSpace)
{
    const int value = static_cast<int>(colorSpace);
    return value >= 3 && value <= 5;
}

// The chromaticity diagram of a colour space: 0 xy, 1 u'v', 2 a*b*.
int DiagramOf(App::ColorSpace colorSpace)
{
    switch (colorSpace) {
    case App::ColorSpace::LvUv: return 1;
    case App::ColorSpace::Lab: return 2;
    // Colour spaces without a diagram of their own, such as XYZ or TcpDuv, share the xy diagram.
    default: return 0;
    }
}

// Null for a value outside the enumerators, which SelectColorSpaceTab uses to refuse it.
QAbstractButton* TabOf(Ui::MainWindowView* ui, App::ColorSpace colorSpace)
{
    switch (colorSpace) {
    case App::ColorSpace::XYZ: return ui->m_btnXyzDataTab;
    case App::ColorSpace::LvXy: return ui->m_btnLvxyDataTab;
    case App::ColorSpace::LvUv: return ui->m_btnUvDataTab;
    case App::ColorSpace::TcpDuv: return ui->m_btnTcpDuvDataTab;
    case App::ColorSpace::DominantWavelengthPurity: return ui->m_btnLdPeDataTab;
    case App::ColorSpace::Lab: return ui->m_btnLabDataTab;
    }
    return nullptr;
}

// Index i means the same panel row here, in ValueLabels, in UnitLabels and in the kinds list of a
// colour space, so the order must match in all four.
std::array<QLabel*, 3> NameLabels(Ui::MainWindowView* ui)
{
    return {ui->m_lblCurrentData1, ui->m_lblCurrentData2, ui->m_lblCurrentData3};
}

std::array<QLabel*, 3> ValueLabels(Ui::MainWindowView* ui)
{
    return {ui->m_lblCurrentDataValue1, ui->m_lblCurrentDataValue2, ui->m_lblCurrentDataValue3};
}

std::array<QLabel*, 3> UnitLabels(Ui::MainWindowView* ui)
{
    return {ui->m_lblCurrentDataUnit1, ui->m_lblCurrentDataUnit2, ui->m_lblCurrentDataUnit3};
}

} // namespace

// Returns true only when the selection changed. It switches the tab and both graphs but leaves the
// three value rows as they are; UpdateCurrentData refreshes those.
bool MainWindowViewController::SelectColorSpaceTab(App::ColorSpace colorSpace)
{
    if (colorSpace == m_colorSpace)
        return false;
    Ui::MainWindowView* ui = Form();
    // Looked up before anything is stored, so a colour space without a tab leaves the old
    // selection whole.
    QAbstractButton* tab = TabOf(ui, colorSpace);
    if (!tab)
        return false;
    // Stored before the tab is checked: a slot that reacts to the check and calls back with the
    // same colour space then stops at the equality test.
    m_colorSpace = colorSpace;
    tab->setChecked(true);
    ui->m_trendGraph->SetColorSpace(colorSpace);
    ui->m_chromaGraph->SetColorSpace(DiagramOf(colorSpace));
    return true;
}

bool MainWindowViewController::SetCmf(App::CmfStandard cmf)
{
    if (cmf == m_cmf)
        return false;
    m_cmf = cmf;
    // Reads m_cmf, so it has to follow the assignment above.
    UpdateCurrentDataTabsEnabled();
    Ui::MainWindowView* ui = Form();
    ui->m_btnLvxyDataTab->setText(CommonUtil::GetCurrentDataTitle(static_cast<int>(cmf), m_isIlluminanceMode));
    ui->m_trendGraph->SetCmf(cmf, true);
    // With CMF 2 and colour space 4 the panel is not refreshed and a reset is requested instead;
    // CMF 2 with colour space 1, or CMF 1 with colour space 4, refreshes at once.
    if (static_cast<int>(cmf) < 2 || !IsStandardObserverOnly(m_colorSpace)) {
        UpdateCurrentData(m_selectedRow, m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
    } else {
        // The shown colour space does not exist for this CMF; the measure-setting operation answers
        // with the colour space to select.
        m_actionCreator->SystemMainWindowResetColorSpaceSelection(m_defaultColorSpace);
    }
    // Requested after either branch, but not when the CMF was already the current one, since that
    // call has returned above.
    m_actionCreator->SystemMainWindowRequestedClearList();
    UpdateStatusRow1();
    return true;
}

void MainWindowViewController::UpdateCurrentDataTabsEnabled()
{
    Ui::MainWindowView* ui = m_view->ui;
    const auto group = m_uiStateTable.find(0);
    // A missing group, a negative state or a state beyond the flags leaves the tabs disabled; the
    // range tests must stay ahead of the index.
    const bool on = group != m_uiStateTable.end() && m_uiState >= 0
                    && m_uiState < static_cast<int>(group->second.size())
                    && group->second[static_cast<std::size_t>(m_uiState)];
    const bool standardObserver = static_cast<int>(m_cmf) < 2;
    for (QWidget* tab : {ui->m_btnXyzDataTab, ui->m_btnLvxyDataTab, ui->m_btnUvDataTab})
        tab->setEnabled(on);
    // These three also need a CMF numbered below 2, so they can stay disabled while the other tabs
    // are enabled.
    for (QWidget* tab : {ui->m_btnTcpDuvDataTab, ui->m_btnLdPeDataTab, ui->m_btnLabDataTab})
        tab->setEnabled(on && standardObserver);
}

void MainWindowViewController::UpdateCurrentData(int row, App::ColorSpace colorSpace, App::CmfStandard cmf,
                                                 bool isIlluminanceMode, bool luminanceUnitFlag)
{
    UpdateCurrentDataLabels(colorSpace, cmf, isIlluminanceMode);
    UpdateCurrentDataValues(row, colorSpace, cmf);
    UpdateCurrentDataUnits(colorSpace, cmf, isIlluminanceMode, luminanceUnitFlag);
    // Has to come last: the payload is read from the labels, so an earlier call would send the
    // previous units.
    PublishCurrentData();
}

void MainWindowViewController::UpdateCurrentDataLabels(App::ColorSpace colorSpace, App::CmfStandard cmf,
                                                       bool isIlluminanceMode)
{
    const auto kinds = m_colorSpaceValueKinds.find(static_cast<int>(colorSpace));
    // An unknown colour space leaves the present texts standing.
    if (kinds == m_colorSpaceValueKinds.end())
        return;
    const std::array<QLabel*, 3> labels = NameLabels(Form());
    for (std::size_t i = 0; i < labels.size(); ++i)
        labels[i]->setText(
            CommonUtil::GetColorValueLabel(kinds->second.value(static_cast<qsizetype>(i), -1), static_cast<int>(cmf),
                                           isIlluminanceMode));
    // A relative Y beside u' and v' keeps the width of "Lv" and "Ev".
    if (labels[0]->text() == QLatin1String("Y") && labels[1]->text() == QLatin1String("u'")
        && labels[2]->text() == QLatin1String("v'"))
        labels[0]->setText(QStringLiteral("Y "));
}

void MainWindowViewController::UpdateCurrentDataValues(int row, App::ColorSpace colorSpace, App::CmfStandard cmf)
{
    const CustomQTableWidget* table = Form()->m_tblMeasList;
    // Row -1, meaning no selection, and a row beyond the table's end both give the default texts.
    if (row < 0 || row >= table->rowCount()) {
        ResetCurrentDataValues();
        return;
    }
    const auto kinds = m_colorSpaceValueKinds.find(static_cast<int>(colorSpace));
    if (kinds == m_colorSpaceValueKinds.end())
        return;
    const std::array<QLabel*, 3> values = ValueLabels(Form());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The column is found in steps: panel row to value kind, kind and CMF to list item id, id
        // to column. The cell's text is copied as shown, so the panel follows the list's number
        // format.
        const int id =
            CommonUtil::LookupListItemId(kinds->second.value(static_cast<qsizetype>(i), -1), static_cast<int>(cmf));
        const CustomQTableWidgetItem cell = table->item(row, GetListColumn(id));
        values[i]->setText(cell ? cell.text() : QString());
    }
    // Lays the row out now with the new text widths instead of waiting for a later layout event.
    Form()->m_mainWindowCurrentDataLayout->activate();
}

// Needs no row, so the units are set even when nothing is selected.
void MainWindowViewController::UpdateCurrentDataUnits(App::ColorSpace colorSpace, App::CmfStandard cmf,
                                                      bool isIlluminanceMode, bool luminanceUnitFlag)
{
    const auto kinds = m_colorSpaceValueKinds.find(static_cast<int>(colorSpace));
    if (kinds == m_colorSpaceValueKinds.end())
        return;
    const std::array<QLabel*, 3> units = UnitLabels(Form());
    for (std::size_t i = 0; i < units.size(); ++i)
        units[i]->setText(CommonUtil::GetColorValueUnitLabel(kinds->second.value(static_cast<qsizetype>(i), -1),
                                                             static_cast<int>(cmf), isIlluminanceMode,
                                                             luminanceUnitFlag));
}

void MainWindowViewController::ResetCurrentDataValues()
{
    const std::array<QLabel*, 3> values = ValueLabels(Form());
    values[0]->setText(MAIN_DEF_CURRENT_DATA_VAL_1);
    values[1]->setText(MAIN_DEF_CURRENT_DATA_VAL_2);
    values[2]->setText(MAIN_DEF_CURRENT_DATA_VAL_3);
    // Publishes here as well, so callers that only reset, such as ClearCurrentDataAndGraphs, still
    // pass the default texts on.
    PublishCurrentData();
}

void MainWindowViewController::PublishCurrentData()
{
    Ui::MainWindowView* ui = Form();
    App::CurrentDataPayload payload;
    const std::array<QLabel*, 3> names = NameLabels(ui);
    const std::array<QLabel*, 3> values = ValueLabels(ui);
    const std::array<QLabel*, 3> units = UnitLabels(ui);
    for (std::size_t i = 0; i < 3; ++i) {
        payload.names[i] = names[i]->text();
        payload.values[i] = values[i]->text();
        payload.units[i] = units[i]->text();
    }
    m_actionCreator->SystemMainWindowUpdatedCurrentData(payload);
}

void MainWindowViewController::SetPeakLabel(QString text)
{
    // The unit is added here, so callers pass the bare number or placeholder.
    m_view->ui->m_lblPeakValue->setText(MAIN_LBL_WITH_UNIT_FORMAT.arg(text, MAIN_LBL_COMMON_UNIT_NM));
}

void MainWindowViewController::SetPeakWavelength(double wavelength)
{
    QString text = FormatUtil::FormatWavelengthText(App::ColorValue{wavelength, true}, 2);
    // A wavelength that formats as invalid shows the peak label's own default text instead of the
    // general invalid mark.
    if (text == MAIN_LBL_INVALID_DATA)
        text = MAIN_SPECTRUM_LBL_PEAK_DEFAULT;
    SetPeakLabel(text);
}

void MainWindowViewController::ChromaPointSelected(int measNo)
{
    Log(QStringLiteral("MainWindow user pressed chromaPoint Selected:") + QString::number(measNo),
        LogCategory::UserActionLog);
    Ui::MainWindowView* ui = Form();
    CustomQTableWidget* table = ui->m_tblMeasList;
    // measNo is used directly as a zero-based row: with 10 rows, 0 to 9 are accepted. Anything
    // else is logged and changes nothing.
    if (measNo < 0 || measNo >= table->rowCount())
        return;
    table->SelectOnlyRow(measNo);
    table->RegisterRow(measNo);
    m_selectedRow = measNo;

    const QModelIndexList selected = table->selectionModel()->selectedIndexes();
    if (!selected.isEmpty()) {
        // The list follows the point vertically only.
        QScrollBar* horizontal = table->horizontalScrollBar();
        // scrollTo may move both scroll bars to reach the cell, so the horizontal position is
        // saved and put back.
        const int position = horizontal->value();
        table->scrollTo(selected.constFirst());
        horizontal->setValue(position);
    }
    if (ui->m_chkShowPeak->isChecked()) {
        const CustomQTableWidgetItem peak = table->item(measNo, GetListColumn(PeakWavelengthId));
        SetPeakLabel(peak ? peak.text() : QString());
    }
    UpdateCurrentData(measNo, m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
    m_actionCreator->UserMainWindowSelectedDataList(measNo);
}

void MainWindowViewController::ClearCurrentDataAndGraphs()
{
    Ui::MainWindowView* ui = Form();
    // Without a current row, a later refresh such as the one in SetCmf falls back to the default
    // texts.
    m_selectedRow = m_noRow;
    ResetCurrentDataValues();
    ui->m_chromaGraph->UnhighlightSelectedPoint();
    SetPeakLabel(MAIN_SPECTRUM_LBL_PEAK_DEFAULT);
    ui->m_spectrumGraph->Clear();
}

void MainWindowViewController::ListSelectionChanged()
{
    // Removing rows changes the selection too; while the flag is set those changes neither move
    // the current row nor send an action.
    if (m_isDeleting)
        return;
    Ui::MainWindowView* ui = Form();
    CustomQTableWidget* table = ui->m_tblMeasList;
    const QItemSelectionModel* selection = table->selectionModel();
    table->ApplyCornerStyle(true);
    if (table->IsAllSelected()) {
        // With everything selected the last row becomes current, for example row 4 of 5. An empty
        // table gives -1.
        RowHeaderSelected(table->rowCount() - 1);
    } else if (selection->selectedRows().isEmpty()) {
        table->SetAllSelected(false);
        table->SetRegisteredRows({});
        m_selectedRow = m_noRow;
        ResetCurrentDataValues();
        ui->m_chromaGraph->UnhighlightSelectedPoint();
        SetPeakLabel(MAIN_SPECTRUM_LBL_PEAK_DEFAULT);
        ui->m_spectrumGraph->Clear();
        // Single selected cells still count as a selection, so the corner style is withdrawn only
        // when no cell is selected.
        if (!selection->hasSelection())
            table->ApplyCornerStyle(false);
    }
    m_actionCreator->SystemMainWindowTableMeasListUpdatedSelectedRows(selection->selectedIndexes());
}

// Decides which row is current after a press, from the modifier keys and the registered rows,
// which keep the order in which they were added.
void MainWindowViewController::RowHeaderSelected(int rowIndex)
{
    Ui::MainWindowView* ui = Form();
    CustomQTableWidget* table = ui->m_tblMeasList;
    const QItemSelectionModel* selection = table->selectionModel();
    const QModelIndexList selectedRows = selection->selectedRows();
    QList<int> registered = table->RegisteredRows();
    int row = rowIndex;

    if (selectedRows.isEmpty()) {
        registered.clear();
        row = m_noRow;
    } else {
        const int last = selectedRows.constLast().row();
        // The key state is that of the moment of this call, so a delayed call could take a Ctrl or
        // Shift press for a plain one.
        const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
        if (modifiers & Qt::ControlModifier) {
            if (!selection->isRowSelected(row, QModelIndex())) {
                // The press took the row out of the selection.
                registered.removeAll(row);
                // Falls back to the row registered before: with 2, 5 and 7 registered, releasing 7
                // makes 5 current. With none left, the last selected row is taken.
                row = registered.isEmpty() ? last : registered.constLast();
            } else {
                if (!registered.contains(row))
                    registered.append(row);
                table->SetAllSelected(false);
            }
        } else if (modifiers & Qt::ShiftModifier) {
            registered.clear();
            // A Shift range is not registered row by row; its last entry in the selection becomes
            // current.
            row = last;
        } else {
            registered.clear();
            // A plain press on one row registers just that row. Several selected rows register
            // none, and the last of them becomes current.
            if (selectedRows.size() == 1)
                registered.append(row);
            else
                row = last;
            table->SetAllSelected(false);
        }
    }
    if (registered.size() == 1 && registered.constFirst() == row)
        table->RegisterRow(row); // also gives the row its standard height
    else
        table->SetRegisteredRows(registered);

    // Leaves before the highlight and the cell lookup, which need a real row, and sends no
    // selected-row action.
    if (row == m_noRow) {
        ClearCurrentDataAndGraphs();
        table->SetRegisteredRows({});
        return;
    }
    m_selectedRow = row;
    ui->m_chromaGraph->HighlightPointAt(row);
    if (ui->m_chkShowPeak->isChecked()) {
        const CustomQTableWidgetItem peak = table->item(row, GetListColumn(PeakWavelengthId));
        SetPeakLabel(peak ? peak.text() : QString());
    }
    UpdateCurrentData(row, m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
    m_actionCreator->UserMainWindowSelectedDataList(row);
}
