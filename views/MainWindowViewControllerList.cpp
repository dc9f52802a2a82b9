// The main window's list kept in step with the results: appending, deleting, re-formatting, the
// columns, and the requests and results of copying and saving the list.
#include "views/MainWindowViewController.h"

#include "app/IActionCreator.h"
#include "app/LogCategory.h"
#include "app/StoreSignals.h"
#include "common/FormatUtil.h"
#include "common/TableTextUtil.h"
#include "common/UiTexts.h"
#include "graphs/ChromaGraph.h"
#include "graphs/SpectrumGraph.h"
#include "graphs/TrendGraph.h"
#include "ui_MainWindowView.h"
#include "views/CustomQTableWidget.h"
#include "views/MainWindowView.h"

#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QTimer>

#include <algorithm>
#include <limits>
#include <map>

namespace {

// Both constants are list-item ids, not column numbers. GetListColumn turns an id into its table
// column, or -1 when the current layout has no such item.
constexpr int ListLvId = 3;
constexpr int ListPeakWavelengthId = 16;

// A chromaticity coordinate as the diagram takes it: the largest double when not valid.
double Coordinate(const App::ColorValues& values, App::ColorValueIndex index)
{
    const App::ColorValue& value = values[static_cast<std::size_t>(index)];
    return value.valid ? value.value : std::numeric_limits<double>::max();
}

// Whether the list shows the value (valid and in its kind's range) rather than "----".
bool IsShown(const App::ColorValues& values, App::ColorValueIndex index, int kind)
{
    // A valid value can still be hidden: the range test depends on the format kind, so the caller
    // must pass the kind that belongs to the index.
    const App::ColorValue& value = values[static_cast<std::size_t>(index)];
    return value.valid && !FormatUtil::IsOutOfItemRange(value.value, kind);
}

// The coordinates are filled in even when the point ends up not valid. A failed measurement
// therefore still yields a point object, which the caller adds to keep one point per row.
App::ChromaPointData ChromaPointOf(const App::MeasurementResult& result)
{
    using I = App::ColorValueIndex;
    const App::ColorValues& v = result.colorValues;
    App::ChromaPointData point;
    point.x = Coordinate(v, I::SmallX);
    point.y = Coordinate(v, I::SmallY);
    point.uPrime = Coordinate(v, I::UPrime);
    point.vPrime = Coordinate(v, I::VPrime);
    point.aStar = Coordinate(v, I::AStar);
    point.bStar = Coordinate(v, I::BStar);
    // A point only where the list shows x and y: a spectrum without light has no chromaticity.
    point.valid = result.completed && IsShown(v, I::SmallX, ColorValueSmallX)
                  && IsShown(v, I::SmallY, ColorValueSmallY);
    return point;
}

QString DateFormatText(App::DateFormat dateFormat)
{
    // A value outside 0 to 2 gives an empty text. The caller compares these texts, not the enum
    // values, to find out whether the date format changed.
    switch (static_cast<int>(dateFormat)) {
    case 0: return QStringLiteral("yyyy/MM/dd");
    case 1: return QStringLiteral("MM/dd/yyyy");
    case 2: return QStringLiteral("dd/MM/yyyy");
    default: return QString();
    }
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Appending

void MainWindowViewController::receive_MeasurementDataUpdated(App::MainWindowUIData mainWindowUIData)
{
    Ui::MainWindowView* ui = Form();
    CustomQTableWidget* table = ui->m_tblMeasList;
    const App::MeasurementResultList& results = mainWindowUIData.results;

    // Each result first takes row 0 away while the list is full. Done for the whole batch at once:
    // the rows that stay are the same, and so are the points and trend values.
    int rows = table->rowCount();
    // Counts the removals without touching the table. With a limit of 5, 4 rows and 3 results, the
    // counter goes 4 to 5, then twice down and up again, so removed is 2. The test for rows above
    // 0 means that nothing is taken from an empty list, even with a limit of 0.
    int removed = 0;
    for (std::size_t i = 0; i < results.size(); ++i) {
        if (rows >= m_maxListRows && rows > 0) {
            --rows;
            ++removed;
        }
        ++rows;
    }
    // Splits the removals between old rows and this batch. With a limit of 5, 4 rows and 12
    // results, removed is 11: the 4 old rows go, the first 7 results are skipped and the last 5
    // are added.
    const int removedExisting = std::min(removed, table->rowCount());
    if (removedExisting > 0) {
        // Rows, chromaticity points and trend values are matched by position alone, so the same
        // number must leave the front of all three.
        table->Model()->removeRows(0, removedExisting);
        ui->m_chromaGraph->RemoveFirstPoints(removedExisting);
        ui->m_trendGraph->RemoveFirstValues(removedExisting);
    }
    // Results of this batch that a later one of it would take away again.
    int skipped = removed - removedExisting;

    std::vector<std::shared_ptr<App::MeasurementResult>> added;
    added.reserve(results.size());
    for (const std::shared_ptr<App::MeasurementResult>& result : results) {
        if (skipped > 0) {
            --skipped;
            continue;
        }
        // A null entry was counted above but gives no row, no point and no trend value, so the
        // three stay aligned.
        if (result)
            added.push_back(result);
    }
    // One insertion for the batch; the newest row ends selected and current.
    AddMeasRows(added);
    for (const std::shared_ptr<App::MeasurementResult>& result : added) {
        // Linked to the row by its place: the points are kept in step with the rows.
        ui->m_chromaGraph->AddPoint(ChromaPointOf(*result), nullptr);
        ui->m_trendGraph->AddValue(*result);
    }

    // Needs the points added above, as the highlighted point has to belong to the newest row,
    // which AddMeasRows has just made current.
    ui->m_chromaGraph->HighlightLastPoint();
    ui->m_trendGraph->RefreshRanges();
    ui->m_spectrumGraph->SetSpectrum(mainWindowUIData.spectrumGraphData);
    // The peak marker follows the new spectrum only while the check box is on.
    if (ui->m_chkShowPeak->isChecked())
        SetPeakWavelength(mainWindowUIData.spectrumGraphData.peakWavelength);
    ReportBatchAdded();
    Log(QStringLiteral("MainWindowViewController::receive_MeasurementDataUpdated"), LogCategory::Unnamed);
}

// Limits how often the action is sent. The first batch reports at once; batches that follow within
// FrameMs share one delayed report. Callers can therefore call this for each batch, but must not
// expect one action per batch.
void MainWindowViewController::ReportBatchAdded()
{
    // The pending report also covers this batch, so no second timer is started.
    if (m_batchReportWaiting)
        return;
    // A clock that was never started counts as a full frame gone by, which lets the very first
    // report through without delay.
    const qint64 since = m_sinceBatchReport.isValid() ? m_sinceBatchReport.elapsed() : FrameCoalescer::FrameMs;
    if (since >= FrameCoalescer::FrameMs) {
        m_sinceBatchReport.start();
        m_actionCreator->SystemMainWindowAddedMeasData();
        return;
    }
    m_batchReportWaiting = true;
    // Waits only for the rest of the frame: 5 ms after the last report, the delay is FrameMs minus
    // 5. Passing this as the context object drops the call if the controller is destroyed first.
    QTimer::singleShot(static_cast<int>(FrameCoalescer::FrameMs - since), this, [this] {
        // Cleared before the action goes out, so that a batch arriving while the action is handled
        // can schedule a report of its own.
        m_batchReportWaiting = false;
        m_sinceBatchReport.start();
        m_actionCreator->SystemMainWindowAddedMeasData();
    });
}

void MainWindowViewController::receive_DisplayEndOfList()
{
    Form()->m_tblMeasList->scrollToBottom();
    Log(QStringLiteral("MainWindowViewController::receive_DisplayEndOfList"), LogCategory::Unnamed);
}

void MainWindowViewController::receive_SingleMeasurementFinished()
{
    Form()->m_tblMeasList->scrollToBottom();
    Log(QStringLiteral("MainWindowViewController::receive_SingleMeasurementFinished"), LogCategory::Unnamed);
}

// ---------------------------------------------------------------------------------------------
// Columns

void MainWindowViewController::receive_UpdateListHeaders(TableHeaderList headerList)
{
    CustomQTableWidget* table = Form()->m_tblMeasList;
    QHeaderView* header = table->horizontalHeader();
    // Stored before anything else, because GetListColumn's map, RefreshListCellSource and
    // CurrentListLayout all depend on the new header list.
    m_headerList = std::move(headerList);
    const QStringList names = m_headerList.GetSortedNames();

    // Columns are created only while the table has none. Later calls keep the column numbers and
    // change just titles, visibility and visual order, so the id to column map stays valid for the
    // existing rows.
    if (table->columnCount() == 0) {
        table->setRowCount(0);
        table->setColumnCount(m_headerList.size());
        table->setHorizontalHeaderLabels(names);
        table->resizeColumnsToContents();
        m_itemColumns.clear();
        // Columns are numbered in position order: if the first two ids are 7 and 3, then id 7 gets
        // column 0 and id 3 gets column 1.
        int column = 0;
        for (const auto& [position, id] : m_headerList.GetIdsByPosition())
            m_itemColumns[id] = column++;
        // A column takes the width of the applied settings (the saved one), else its default.
        const TableHeaderList::PositionPairs defaultWidths = m_headerList.GetWidthsByPosition();
        // Saved widths are looked up by id, since their order need not match the columns. For a
        // repeated id, emplace keeps the first width.
        std::map<int, int> savedWidths;
        for (const auto& [id, width] : m_headerList.GetCurrentWidthsById())
            savedWidths.emplace(id, width);
        int section = 0;
        // Runs over the same sequence that numbered the columns, so section is the column of id
        // and also the index of its default width.
        for (const auto& [position, id] : m_headerList.GetIdsByPosition()) {
            if (section >= table->columnCount())
                break;
            const auto saved = savedWidths.find(id);
            const int width = saved != savedWidths.end() ? saved->second : defaultWidths[section].second;
            // A saved or default width of 0 or less is replaced by the general default, so no
            // column starts out with zero width.
            header->resizeSection(section++, width > 0 ? width : m_defaultColumnWidth);
        }
    } else {
        table->setHorizontalHeaderLabels(names);
    }

    // Position -1 marks a hidden item. Only shown items enter this map, from place to id; an id
    // without a column is passed over.
    std::map<int, int> idAtPlace;
    for (const auto& [position, id] : m_headerList.GetCurrentIdsByPosition()) {
        const int column = GetListColumn(id);
        if (column < 0)
            continue;
        table->setColumnHidden(column, position == -1);
        if (position != -1)
            idAtPlace[position] = id;
    }
    const int visible = table->columnCount() - header->hiddenSectionCount();
    // Places are settled from left to right, so a move from further right does not disturb those
    // already done. For the order A B C with C A B wanted, place 0 moves C from 2 to 0, and places
    // 1 and 2 then already fit. Hidden sections end up behind the shown ones.
    for (int place = 0; place < visible; ++place) {
        const auto found = idAtPlace.find(place);
        if (found == idAtPlace.end())
            continue;
        const int column = GetListColumn(found->second);
        const int from = header->visualIndex(column);
        if (from >= 0 && from != place)
            header->moveSection(from, place);
    }

    RefreshListCellSource();
    // Both reference layouts are read back from the header after the changes, so
    // SendListLayoutIfChanged does not take what was just applied for a change by the user.
    m_appliedListLayout = CurrentListLayout();
    m_sentListLayout = m_appliedListLayout;
    m_actionCreator->SystemMainWindowUpdatedListHeaders();
}

App::ListColumnSettings MainWindowViewController::CurrentListLayout() const
{
    const CustomQTableWidget* table = Form()->m_tblMeasList;
    const QHeaderView* header = table->horizontalHeader();
    // Needed for the hidden columns: the header reports a size of 0 for a hidden section, so its
    // width has to come from the applied settings.
    std::map<int, int> appliedWidths;
    for (const auto& [id, width] : m_headerList.GetCurrentWidthsById())
        appliedWidths.emplace(id, width);
    std::map<int, int> idAtVisualIndex;
    App::ListColumnSettings layout;
    for (const auto& [id, column] : m_itemColumns) {
        if (column < 0 || column >= table->columnCount())
            continue;
        if (header->isSectionHidden(column)) {
            const auto applied = appliedWidths.find(id);
            // A hidden column is reported with position -1 and its applied width, or 0 when none
            // is known. This keeps its width for when it is shown again.
            layout[id] = {-1, applied != appliedWidths.end() ? static_cast<double>(applied->second) : 0.0};
            continue;
        }
        idAtVisualIndex[header->visualIndex(column)] = id;
        // The 0 is only a placeholder; the real place is known once all shown columns are
        // collected.
        layout[id] = {0, static_cast<double>(header->sectionSize(column))};
    }
    // Places count the shown columns only, in their visual order.
    int place = 0;
    // The map is ordered by visual index, so gaps left by hidden columns close up: visual indices
    // 0, 2 and 5 become places 0, 1 and 2.
    for (const auto& [visualIndex, id] : idAtVisualIndex)
        layout[id].pos = place++;
    return layout;
}

void MainWindowViewController::SendListLayoutIfChanged(bool closing)
{
    // Before the columns exist there is no layout to report, and an empty one must not be sent as
    // if the user had made it.
    if (Form()->m_tblMeasList->columnCount() == 0)
        return;
    App::ListColumnSettings layout = CurrentListLayout();
    // Compares ids, places and widths pair by pair; a different number of entries also counts as a
    // difference. It refers to layout, so it has to be used before layout is moved away.
    const auto same = [&layout](const App::ListColumnSettings& other) {
        return std::equal(layout.begin(), layout.end(), other.begin(), other.end(), [](const auto& a, const auto& b) {
            return a.first == b.first && a.second.pos == b.second.pos && a.second.widthPt == b.second.widthPt;
        });
    };
    // Normally a layout equal to the last one sent is not repeated. On closing it is sent again if
    // it differs from the applied one, even when it was sent before.
    if (same(m_sentListLayout) && (!closing || same(m_appliedListLayout)))
        return;
    m_sentListLayout = layout;
    m_actionCreator->UserMainWindowChangedListLayout(std::move(layout));
}

bool MainWindowViewController::eventFilter(QObject* watched, QEvent* event)
{
    // Mouse events of the header arrive at its viewport, so that is the object to watch. Moves and
    // width changes by mouse both end in a release; a plain click sends nothing, because the
    // layout is compared first.
    if (event->type() == QEvent::MouseButtonRelease && watched == Form()->m_tblMeasList->horizontalHeader()->viewport()) {
        // After the header has finished the release: a dragged title is moved only then.
        QTimer::singleShot(0, this, [this] { SendListLayoutIfChanged(); });
    }
    // The event is only observed, never consumed, so the header still handles the release itself.
    return QObject::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------
// Formats

void MainWindowViewController::receive_UpdateListDataAndDateFormat(ResultList resultList,
                                                                   App::DisplayNumberFormat displayFormat,
                                                                   App::DateFormat dateFormat)
{
    Ui::MainWindowView* ui = Form();
    CustomQTableWidget* table = ui->m_tblMeasList;
    // Compared before the member is overwritten; the result decides below whether the rows need a
    // refresh.
    const bool numberFormatChanged = displayFormat != m_numberFormat;
    m_numberFormat = displayFormat;
    const QString dateText = DateFormatText(dateFormat);
    const bool dateFormatChanged = dateText != m_dateFormat;
    m_dateFormat = dateText;

    // Only the size of resultList is used, to check that it matches the table. If it does not, the
    // rows are not refreshed here, but the new formats are already stored and the next
    // RefreshListCellSource picks them up.
    const int rows = table->rowCount();
    if (rows > 0 && resultList.size() == static_cast<std::size_t>(rows)
        && (numberFormatChanged || dateFormatChanged)) {
        // The cells make their texts from the shared format: one refresh re-formats every row,
        // the Lv column included (it follows the number format again).
        m_lvFixedPoint = false;
        RefreshListCellSource();
        const int peakColumn = GetListColumn(ListPeakWavelengthId);
        // The label takes its text from the cell, so this has to follow the refresh to show the
        // new format.
        if (ui->m_chkShowPeak->isChecked() && m_selectedRow >= 0 && m_selectedRow < rows && peakColumn >= 0) {
            if (const CustomQTableWidgetItem peak = table->item(m_selectedRow, peakColumn))
                SetPeakLabel(peak.text());
        }
        Log(QStringLiteral("MainWindowViewController::receive_UpdateListDataAndDateFormat")
                + QStringLiteral(" Updated List Data and Date Formats."),
            LogCategory::Unnamed);
    }

    // The current-data area is brought up to date even when the list was not refreshed, since it
    // is separate from the cells.
    UpdateCurrentDataLabels(m_colorSpace, m_cmf, m_isIlluminanceMode);
    UpdateCurrentDataValues(m_selectedRow, m_colorSpace, m_cmf);
    UpdateCurrentDataUnits(m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
    PublishCurrentData();
    ui->m_trendGraph->SetNumberFormat(m_numberFormat, true);
    ui->m_spectrumGraph->SetNumberFormat(m_numberFormat);
    m_actionCreator->SystemMainWindowUpdatedListDataAndDateFormat();
}

void MainWindowViewController::receive_UpdatedListLvValues(ResultList resultList)
{
    const int rows = Form()->m_tblMeasList->rowCount();
    if (rows > 0 && resultList.size() == static_cast<std::size_t>(rows) && GetListColumn(ListLvId) != -1) {
        // Lv in the unit of the luminance flag, with format kind 0 whatever the number format.
        m_lvFixedPoint = true;
        // With the flag set, CurrentListCellFormat overrides the Lv format kind with 0. This lasts
        // until a change of number or date format clears the flag.
        RefreshListCellSource();
        Log(QStringLiteral("%1: Lv value update was executed")
                .arg(QStringLiteral("MainWindowViewController::receive_UpdatedListLvValues")),
            LogCategory::Unnamed);
    }
    UpdateCurrentDataLabels(m_colorSpace, m_cmf, m_isIlluminanceMode);
    UpdateCurrentDataValues(m_selectedRow, m_colorSpace, m_cmf);
    UpdateCurrentDataUnits(m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
    PublishCurrentData();
}

// ---------------------------------------------------------------------------------------------
// Deleting

void MainWindowViewController::receive_DeleteDataItemInUi(App::DeleteItemInUIData deleteItemUIData)
{
    Ui::MainWindowView* ui = Form();
    CustomQTableWidget* table = ui->m_tblMeasList;
    // Stays set while rows vanish and m_selectedRow may still hold an old row number. It is
    // cleared just before the closing action, so an added early return would have to clear it too.
    m_isDeleting = true;

    // Each index refers to the table as it stands after the removals before it, so the order of
    // the list matters and it must not be sorted.
    const std::vector<int>& indices = deleteItemUIData.deletedIndices;
    for (std::size_t i = 0; i < indices.size();) {
        // Indices n, n-1, n-2 ... or n, n, n ... removed one after the other are one block of rows.
        const int first = indices[i];
        std::size_t next = i + 1;
        int low = first;
        // The second index decides the kind of block. 7, 6, 5 gives low 5 and count 3, removing
        // rows 5 to 7. 4, 4, 4 gives low 4 and count 3, removing rows 4 to 6, as each removal
        // moves the next row up to 4.
        if (next < indices.size() && indices[next] == first - 1) {
            while (next < indices.size() && indices[next] == indices[next - 1] - 1)
                ++next;
            low = indices[next - 1];
        } else {
            while (next < indices.size() && indices[next] == first)
                ++next;
        }
        const int count = static_cast<int>(next - i);
        // The whole block has to lie inside the table before it is removed in one step.
        if (low >= 0 && low + count <= table->rowCount()) {
            table->Model()->removeRows(low, count);
        } else {
            next = i + 1; // an index beyond the table: each on its own (the table ignores it)
            table->removeRow(first);
        }
        // The graphs take the indices one at a time in their given order, which leaves the same
        // entries as the block removal of the rows.
        for (std::size_t k = i; k < next; ++k) {
            ui->m_chromaGraph->RemovePointAt(indices[k]);
            ui->m_trendGraph->RemoveValueAt(indices[k]);
        }
        i = next;
    }

    if (table->rowCount() == 0) {
        SetStatusTimeText(MAIN_LBL_READY);
        m_timeDisplayKind = 0;
        m_lastTimeMsec = 0.0;
        SetPeakLabel(MAIN_SPECTRUM_LBL_PEAK_DEFAULT);
    }
    ui->m_trendGraph->RefreshRanges();
    // Set before the selection is examined, because the branch below may still clear the graph.
    ui->m_spectrumGraph->SetSpectrum(deleteItemUIData.spectrumGraphData);

    // Read after the removal, so the row numbers are already those of the shortened table.
    const QModelIndexList selectedRows = table->selectionModel()->selectedRows();
    if (deleteItemUIData.isListEmpty || selectedRows.isEmpty()) {
        m_selectedRow = m_noRow;
        ResetCurrentDataValues();
        ui->m_chromaGraph->UnhighlightSelectedPoint();
        // The spectrum the last batch hands over (the newest remaining row's) stays shown.
        if (table->rowCount() == 0 || deleteItemUIData.spectrumGraphData.values.empty()) {
            SetPeakLabel(MAIN_SPECTRUM_LBL_PEAK_DEFAULT);
            ui->m_spectrumGraph->Clear();
        }
        table->clearSelection();
    } else {
        // The old row number may have shifted or gone, so the current row is taken anew from the
        // selection before the values are read.
        m_selectedRow = selectedRows.constLast().row();
        UpdateCurrentDataLabels(m_colorSpace, m_cmf, m_isIlluminanceMode);
        UpdateCurrentDataValues(m_selectedRow, m_colorSpace, m_cmf);
        UpdateCurrentDataUnits(m_colorSpace, m_cmf, m_isIlluminanceMode, m_luminanceUnitFlag);
        PublishCurrentData();
    }
    m_isDeleting = false;
    m_actionCreator->SystemMainWindowDeletedMeasData();
}

// ---------------------------------------------------------------------------------------------
// Copy and CSV requests

App::MeasListTableData MainWindowViewController::MakeTableDataRequest(int scope) const
{
    const CustomQTableWidget* table = Form()->m_tblMeasList;
    // Counted in 64 bits, because rows times columns could exceed an int.
    const qint64 rows = table->rowCount();
    const qint64 columns = table->columnCount();
    qint64 expected = 0;
    // With 10 rows and 3 columns, scope 0 expects 4 cells and scope 2 expects 10 + 30 + 3 + 1 =
    // 44, which is one extra row and one extra column around the data. Scope 1 with 5 selected
    // cells expects 15. Hidden columns are counted too.
    switch (scope) {
    case 0: expected = columns + 1; break;
    case 1: expected = table->SelectedCellCount() + rows; break;
    default: expected = rows + columns * rows + columns + 1; break;
    }
    App::MeasListTableData request;
    request.scope = scope;
    request.displayFlag = m_luminanceUnitFlag;
    request.matrixConversion = Form()->m_chkMatrixConversion->isChecked();
    request.hasRows = rows > 0;
    request.itemsShown = false;
    // Stops at the first visible column; itemsShown stays false if there are no columns or all are
    // hidden.
    for (qint64 column = 0; column < columns && !request.itemsShown; ++column)
        request.itemsShown = !table->isColumnHidden(int(column));
    // A larger count is capped at the int maximum instead of wrapping to a negative number.
    request.expectedCellCount = static_cast<int>(std::min<qint64>(expected, std::numeric_limits<int>::max()));
    return request;
}

void MainWindowViewController::receive_copyHeaderTitleToClipboard()
{
    // The request carries counts and flags but no cell texts. Its scope uses the numbers that
    // receive_RequestTableCell understands: 0 for titles, 1 for selected cells, 2 for all cells.
    m_actionCreator->SystemMainWindowCollectedTableDataForCopyToClipboard(MakeTableDataRequest(0));
}

void MainWindowViewController::receive_copySelectedCells()
{
    m_actionCreator->SystemMainWindowCollectedTableDataForCopyToClipboard(MakeTableDataRequest(1));
}

void MainWindowViewController::receive_copyAllCells()
{
    m_actionCreator->SystemMainWindowCollectedTableDataForCopyToClipboard(MakeTableDataRequest(2));
}

void MainWindowViewController::receive_saveHeaderTitleToCsv()
{
    // Builds the same request as the copy command; only the action differs, and with it where the
    // text goes.
    m_actionCreator->SystemMainWindowCollectedTableDataForSaveToCsv(MakeTableDataRequest(0));
}

void MainWindowViewController::receive_saveSelectedCells()
{
    m_actionCreator->SystemMainWindowCollectedTableDataForSaveToCsv(MakeTableDataRequest(1));
}

void MainWindowViewController::receive_saveAllCells()
{
    m_actionCreator->SystemMainWindowCollectedTableDataForSaveToCsv(MakeTableDataRequest(2));
}

// ---------------------------------------------------------------------------------------------
// Collection and output

void MainWindowViewController::receive_RequestTableCell(App::MeasListTableData measListTableData)
{
    CustomQTableWidget* table = Form()->m_tblMeasList;
    // The collation reads the table through a snapshot taken here, with the texts of now.
    RefreshListCellSource();
    // The tag is handed through so that the outcome can be matched to its request. An unknown
    // scope starts no collation.
    switch (measListTableData.scope) {
    case 0: table->CollateSelectedHeaderTitles(measListTableData.requestTag); break;
    case 1: table->CollateSelectedCells(measListTableData.requestTag); break;
    case 2: table->CollateAllCells(measListTableData.requestTag); break;
    default: break;
    }
}

void MainWindowViewController::receive_CopyStringToClipboard(QString textToCopy)
{
    // The outcome of the copy goes straight into the action, so success and failure are both
    // reported.
    m_actionCreator->SystemMainWindowUpdatedCopyToClipboardStatus(CommonUtil::CopyTextToClipboard(std::move(textToCopy)));
}

void MainWindowViewController::receive_SaveStringToCsv(App::ExportText textToSave, QString defaultFileName)
{
    SafeFileWriter::Error error;
    // Success ends here without a message; error is read only after a failed write.
    if (CommonUtil::WriteTextFile(textToSave, defaultFileName, &error))
        return;
    // The save operation has ended; the list stays, so the user can save again.
    Log(QStringLiteral("MainWindowViewController::receive_SaveStringToCsv: failed to write the file: ")
            + defaultFileName + QStringLiteral(": ") + error.text,
        LogCategory::ErrorLog);
    // Without a store the failure is only logged. With one, the user gets an error dialog with
    // just an Ok button, naming the file and the reason.
    if (m_store)
        emit m_store->broadcast_WaitingForUserResponse(MESSAGE_MSG_ERR_APP_FILE_IO_ERROR,
                                                       CommonUtil::SaveFailureText(defaultFileName, error), defaultFileName,
                                                       MESSAGE_TITLE_APPLICATION_ERROR, App::UserDialogType::Error,
                                                       App::UserDialogResponseConfig::Ok);
}
