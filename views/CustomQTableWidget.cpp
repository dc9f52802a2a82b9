/*
 * Extends a table view over a MeasListTableModel with its own rules for selection, the corner
 * button and the context menus. Cells are handed out as small handles that hold the table and an
 * index and read from the model at each call. The selection is reduced to sorted column intervals
 * per row, and from these come the cell count and the whole-row test that helps decide whether a
 * menu offers line clear. One flag, set by SetInteractive, gates mouse, keyboard and corner button
 * together.
 */
#include "views/CustomQTableWidget.h"

#include "common/CommonUtilLook.h"
#include "common/UiTexts.h"
#include "common/widgets/TableWidgets.h"
#include "graphs/TableContextMenu.h"

#include <QAbstractButton>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

// CustomQTableWidgetItem

CustomQTableWidgetItem::CustomQTableWidgetItem(const CustomQTableWidget* table, const QModelIndex& index)
    : table(table), index(index)
{
}

// The null test comes first, so Model() is not called through a missing table. The other accessors
// go through this test and return an empty value for a cell that does not exist.
CustomQTableWidgetItem::operator bool() const
{
    return table != nullptr && index.isValid() && table->Model()->HasCell(index.row(), index.column());
}

QString CustomQTableWidgetItem::text() const
{
    return *this ? table->Model()->CellText(index.row(), index.column()) : QString();
}

QString CustomQTableWidgetItem::RawText() const
{
    return *this ? table->Model()->CellRawText(index.row(), index.column()) : QString();
}

// Formatting comes from the model's roles. If the model gives nothing for the role, the conversion
// yields a default brush.
QBrush CustomQTableWidgetItem::foreground() const
{
    return *this ? index.data(Qt::ForegroundRole).value<QBrush>() : QBrush();
}

QFont CustomQTableWidgetItem::font() const
{
    return *this ? index.data(Qt::FontRole).value<QFont>() : QFont();
}

Qt::Alignment CustomQTableWidgetItem::textAlignment() const
{
    return *this ? index.data(Qt::TextAlignmentRole).value<Qt::Alignment>() : Qt::Alignment();
}

bool CustomQTableWidgetItem::isSelected() const
{
    return *this && table->selectionModel()->isSelected(index);
}

// CustomQTableWidget

CustomQTableWidget::CustomQTableWidget(QWidget* parent)
    : QTableView(parent), cellModel(new MeasListTableModel(this)), contextMenu(new TableContextMenu(this))
{
    // Has to precede whatever uses selectionModel(), since setModel creates it.
    setModel(cellModel);
    rowHeaderFilter = std::make_shared<RowColExclusiveSelectFilter>(this, RowColExclusiveSelectFilter::RowHeader);
    columnHeaderFilter =
        std::make_shared<RowColExclusiveSelectFilter>(this, RowColExclusiveSelectFilter::ColumnHeader);
    setShowGrid(false);

    // QTableView has no accessor for its corner button, so the first QAbstractButton among the
    // children is taken. The search can fail, hence the null tests on cornerButton.
    cornerButton = findChild<QAbstractButton*>();
    if (cornerButton) {
        cornerLayout = new QVBoxLayout(cornerButton);
        cornerLayout->setContentsMargins(0, 0, 0, 0);
        // The corner button draws no text of its own; a label laid out inside it provides the
        // title.
        cornerTitle = new QLabel(MAIN_LBL_MODEL_NO, cornerButton);
        cornerTitle->setAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
        cornerTitle->setContentsMargins(2, 2, 2, 2);
        cornerLayout->addWidget(cornerTitle);
    }

    horizontalHeader()->setMinimumHeight(rowHeightPx);
    // A title dragged sideways takes its column to another place; a press alone still selects it.
    horizontalHeader()->setSectionsMovable(true);
    verticalHeader()->setMinimumSize(headerWidthPx, rowHeightPx);
    verticalHeader()->setDefaultAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    verticalHeader()->setDefaultSectionSize(rowHeightPx);

    if (cornerButton) {
        // Removes the base view's connection from this button to selectAll. If it stayed, a click
        // that CornerToggle answers by clearing the selection would select everything again.
        QObject::disconnect(cornerButton, nullptr, this, nullptr);
        connect(cornerButton, &QAbstractButton::pressed, this, &CustomQTableWidget::CornerToggle);
        // Slots run in the order they were connected, so a right click on the corner selects the
        // table here before ShowCornerContextMenu, connected further down, opens the menu.
        connect(cornerButton, &QWidget::customContextMenuRequested, this, &CustomQTableWidget::CornerSelectAll);
    }

    setFocusPolicy(Qt::NoFocus);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);

    // With this policy the table, the headers and the corner just emit a signal with the position.
    // That position is relative to the sender, which is why the handlers shift it differently.
    setContextMenuPolicy(Qt::CustomContextMenu);
    horizontalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    verticalHeader()->setContextMenuPolicy(Qt::CustomContextMenu);
    if (cornerButton)
        cornerButton->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this, &CustomQTableWidget::ShowMainBodyContextMenu);
    connect(horizontalHeader(), &QWidget::customContextMenuRequested, this, &CustomQTableWidget::ShowColContextMenu);
    connect(verticalHeader(), &QWidget::customContextMenuRequested, this, &CustomQTableWidget::ShowRowContextMenu);
    if (cornerButton)
        connect(cornerButton, &QWidget::customContextMenuRequested, this, &CustomQTableWidget::ShowCornerContextMenu);

    ApplyCornerStyle(false);
    allSelected = false;

    // A header is a scroll area and gets its mouse events through its viewport, so a filter on the
    // header itself would miss them.
    horizontalHeader()->viewport()->installEventFilter(columnHeaderFilter.get());
    verticalHeader()->viewport()->installEventFilter(rowHeaderFilter.get());

    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerItem);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // Comes at the end because it sets the menu, both headers and the selection mode, which must
    // exist by then.
    SetInteractive(true);
}

CustomQTableWidget::~CustomQTableWidget()
{
    // Waits first, while the table's members and its model still exist.
    WaitForCollation();
    // The filters are members and are destroyed before the headers, which as child widgets live
    // until the base class destructor runs.
    horizontalHeader()->viewport()->removeEventFilter(columnHeaderFilter.get());
    verticalHeader()->viewport()->removeEventFilter(rowHeaderFilter.get());
}

// The list holds one row after this call; an earlier entry is replaced, not added to.
void CustomQTableWidget::RegisterRow(int row)
{
    registeredRows.clear();
    registeredRows.append(row);
    setRowHeight(row, rowHeightPx);
}

void CustomQTableWidget::SelectOnlyRow(int row)
{
    if (row < 0 || row >= rowCount())
        return;
    const QModelIndex first = cellModel->index(row, 0);
    // Moves the current cell without touching the selection, so keyboard steps and Shift selection
    // start from this row.
    selectionModel()->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
    // Without columns there is no cell to select, and the result is an empty selection.
    if (columnCount() < 1) {
        selectionModel()->clearSelection();
        return;
    }
    // One range with ClearAndSelect replaces the old selection in a single change. For row 3 of a
    // table with 5 columns it runs from (3, 0) to (3, 4).
    selectionModel()->select(QItemSelection(first, cellModel->index(row, columnCount() - 1)),
                             QItemSelectionModel::ClearAndSelect);
}

// Returns one list per row, empty where nothing is selected. Intervals are inclusive at both ends,
// sorted, and neither overlap nor touch, so callers can add up their lengths without counting a
// cell twice.
std::vector<TableCollationSnapshot::Intervals> CustomQTableWidget::SelectedIntervals() const
{
    std::vector<TableCollationSnapshot::Intervals> selected(static_cast<std::size_t>(rowCount()));
    const QItemSelection selection = selectionModel()->selection();
    for (const QItemSelectionRange& range : selection) {
        if (!range.isValid())
            continue;
        // A range taller than the table is cut at the last row, which keeps the index inside the
        // vector.
        for (int r = range.top(); r <= range.bottom() && r < rowCount(); ++r)
            selected[static_cast<std::size_t>(r)].emplace_back(range.left(), range.right());
    }
    for (auto& intervals : selected) {
        if (intervals.size() < 2)
            continue;
        std::sort(intervals.begin(), intervals.end());
        std::size_t kept = 0;
        for (std::size_t i = 1; i < intervals.size(); ++i) {
            // Merges in place, with kept as the last finished interval. (5, 6), (0, 2), (3, 4)
            // sort to (0, 2), (3, 4), (5, 6); 3 is not above 2 + 1, so the first grows to (0, 4)
            // and then to (0, 6). With (0, 2) and (4, 5), column 3 is missing and both stay. The
            // maximum matters for nested intervals: (0, 9) followed by (2, 3) has to keep its end
            // at 9.
            if (intervals[i].first <= intervals[kept].second + 1)
                intervals[kept].second = std::max(intervals[kept].second, intervals[i].second);
            else
                intervals[++kept] = intervals[i];
        }
        intervals.resize(kept + 1);
    }
    return selected;
}

// Compares a single range with the table's corners instead of walking through the rows. A
// selection made of several ranges gives false even if together they cover the table.
bool CustomQTableWidget::IsWholeTableSelected() const
{
    const QItemSelection selection = selectionModel()->selection();
    if (selection.size() != 1 || !HasRows() || columnCount() < 1)
        return false;
    const QItemSelectionRange& range = selection.front();
    return range.top() == 0 && range.left() == 0 && range.bottom() == rowCount() - 1
           && range.right() == columnCount() - 1;
}

bool CustomQTableWidget::OnlyWholeRowsSelected() const
{
    TableCollationSnapshot s;
    s.columnCount = columnCount();
    s.selected = SelectedIntervals();
    qint64 cells = 0;
    qint64 fullRows = 0;
    for (int r = 0; r < rowCount(); ++r) {
        for (const auto& [from, to] : s.selected[static_cast<std::size_t>(r)])
            cells += to - from + 1;
        fullRows += s.IsRowFullySelected(r) ? 1 : 0;
    }
    // The counts agree only if no selected cell lies outside a full row. With 4 columns and two
    // full rows, 8 equals 2 * 4; one cell more in another row makes 9 and gives false. An empty
    // selection gives true, as 0 equals 0, so a caller that needs a selected row must test for it.
    return cells == fullRows * columnCount();
}

qint64 CustomQTableWidget::SelectedCellCount() const
{
    qint64 cells = 0;
    for (const TableCollationSnapshot::Intervals& intervals : SelectedIntervals()) {
        for (const auto& [from, to] : intervals)
            cells += to - from + 1;
    }
    return cells;
}

bool CustomQTableWidget::IsCellSelected(int row, int column) const
{
    return selectionModel()->isSelected(cellModel->index(row, column));
}

void CustomQTableWidget::ApplyCornerStyle(bool highlighted)
{
    if (!cornerButton)
        return;
    const QString sheet = QStringLiteral("background-color: ") + (highlighted ? "#303030" : "#202020")
                          + QStringLiteral("; font-weight: ") + (highlighted ? "bold" : "normal")
                          + QStringLiteral("; border: 1px solid #505050; font-size: ")
                          + QString::number(CommonUtil::AdjustFontSize(14)) + QStringLiteral("px;");
    // Every selection change asks for a style; setting an unchanged sheet would restyle anyway.
    if (cornerButton->styleSheet() != sheet)
        cornerButton->setStyleSheet(sheet);
}

// When off, the headers are disabled, input handlers drop their events, and the table is set to
// single selection of rows. Code can still select, for example through SelectOnlyRow, since the
// selection model does not depend on these modes.
void CustomQTableWidget::SetInteractive(bool on)
{
    interactive = on;
    contextMenu->SetMenuEnabled(on);
    horizontalHeader()->setEnabled(on);
    verticalHeader()->setEnabled(on);
    setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
    setSelectionBehavior(on ? QAbstractItemView::SelectItems : QAbstractItemView::SelectRows);
}

void CustomQTableWidget::RetranslateContextMenu()
{
    contextMenu->Retranslate();
}

void CustomQTableWidget::RetranslateCornerTitle()
{
    if (cornerTitle)
        cornerTitle->setText(MAIN_LBL_MODEL_NO);
}

// Rows are added and removed at the end, so the rows before keep their numbers. Going from 5 to 3
// calls removeRows(3, 2). A negative count is treated as 0: from 5 rows, -2 calls removeRows(0,
// 5).
void CustomQTableWidget::setRowCount(int rows)
{
    const int now = rowCount();
    if (rows > now)
        cellModel->insertRows(now, rows - now);
    else if (rows < now)
        cellModel->removeRows(std::max(rows, 0), now - std::max(rows, 0));
}

void CustomQTableWidget::setColumnCount(int columns)
{
    const int now = columnCount();
    if (columns > now)
        cellModel->insertColumns(now, columns - now);
    else if (columns < now)
        cellModel->removeColumns(std::max(columns, 0), now - std::max(columns, 0));
}

CustomQTableWidgetItem CustomQTableWidget::item(int row, int column) const
{
    // A missing cell gives an empty handle that tests false, so callers check it the way they
    // would check a null item.
    if (!cellModel->HasCell(row, column))
        return {};
    return {this, cellModel->index(row, column)};
}

CustomQTableWidgetItem CustomQTableWidget::itemAt(const QPoint& viewportPos) const
{
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? item(index.row(), index.column()) : CustomQTableWidgetItem();
}

// Corner button

void CustomQTableWidget::CornerToggle()
{
    if (!interactive || !HasRows())
        return;
    // Asks the selection itself and not allSelected, because the user may have changed the
    // selection since the last press.
    if (IsWholeTableSelected()) {
        allSelected = false;
        clearSelection();
        ApplyCornerStyle(false);
    } else {
        allSelected = true;
        selectAll();
        ApplyCornerStyle(true);
    }
}

void CustomQTableWidget::CornerSelectAll()
{
    if (!interactive || !HasRows())
        return;
    allSelected = true;
    selectAll();
    ApplyCornerStyle(true);
}

// Context menus

void CustomQTableWidget::ShowMainBodyContextMenu(QPoint pos)
{
    if (!HasRows())
        return;
    const CustomQTableWidgetItem under = itemAt(pos);
    // The menu opens only over a selected cell, so its commands apply to something the user can
    // see marked.
    if (!under || !under.isSelected())
        return;
    // The first test is needed because OnlyWholeRowsSelected is also true for an empty selection.
    const bool lineClear = !selectionModel()->selectedRows(0).isEmpty() && OnlyWholeRowsSelected();
    // The position is relative to the viewport, but mapToGlobal counts from the table's own
    // corner, so the sizes of both headers are added. With headers 60 wide and 30 high, (10, 5)
    // becomes (70, 35).
    contextMenu->showTableContextMenu(mapToGlobal(pos + QPoint(verticalHeader()->width(), horizontalHeader()->height())),
                                      lineClear ? TableContextMenu::ShowLineClear : TableContextMenu::HideLineClear);
}

void CustomQTableWidget::ShowRowContextMenu(QPoint pos)
{
    if (!HasRows())
        return;
    const int row = verticalHeader()->logicalIndexAt(pos);
    // Below the last row logicalIndexAt gives -1, and no menu opens there.
    if (row < 0 || !itemAt(pos))
        return;
    // A row that is already selected keeps the whole selection, so the menu can serve several
    // rows. A click on another row selects that one instead.
    if (!selectionModel()->isRowSelected(row, QModelIndex())) {
        selectRow(row);
        RegisterRow(row);
        // QHeaderView reports presses of the left button only, so the signal is emitted by hand
        // for slots that follow the pressed row.
        emit verticalHeader()->sectionPressed(row);
    }
    // The row header starts at the table's left edge, so only the height of the column header is
    // added.
    contextMenu->showTableContextMenu(mapToGlobal(pos + QPoint(0, horizontalHeader()->height())),
                                      OnlyWholeRowsSelected() ? TableContextMenu::ShowLineClear
                                                              : TableContextMenu::HideLineClear);
}

void CustomQTableWidget::ShowColContextMenu(QPoint pos)
{
    if (!HasRows())
        return;
    const int column = horizontalHeader()->logicalIndexAt(pos);
    if (column < 0 || !itemAt(pos))
        return;
    // The same rule as for rows: a selected column keeps the selection, another one replaces it
    // and is announced by hand.
    if (!selectionModel()->isColumnSelected(column, QModelIndex())) {
        selectColumn(column);
        emit horizontalHeader()->sectionPressed(column);
    }
    // A column alone cuts through the rows, so line clear is offered only when the whole table is
    // selected, as it is after selecting the column of a one-column table.
    contextMenu->showTableContextMenu(mapToGlobal(pos + QPoint(verticalHeader()->width(), 0)),
                                      IsWholeTableSelected() ? TableContextMenu::ShowLineClear
                                                             : TableContextMenu::HideLineClear);
}

void CustomQTableWidget::ShowCornerContextMenu(QPoint pos)
{
    if (!HasRows() || !interactive)
        return;
    if (!IsWholeTableSelected())
        selectAll();
    // The corner button sits at the table's top left, so the position needs no shift. The whole
    // table is selected at this point, so line clear is offered.
    contextMenu->showTableContextMenu(mapToGlobal(pos), TableContextMenu::ShowLineClear);
}

// Input

void CustomQTableWidget::mousePressEvent(QMouseEvent* event)
{
    // Dropped before the base class sees it, so a click cannot change the selection while the
    // table is not interactive.
    if (!interactive)
        return;
    if (event->button() == Qt::RightButton && !itemAt(event->position().toPoint()))
        return; // the selection stays for the context menu
    QTableView::mousePressEvent(event);
}

void CustomQTableWidget::mouseReleaseEvent(QMouseEvent* event)
{
    // Release, double click and move follow the same flag as the press, so the base class does not
    // get the rest of a gesture whose start was dropped.
    if (interactive)
        QTableView::mouseReleaseEvent(event);
}

void CustomQTableWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (interactive)
        QTableView::mouseDoubleClickEvent(event);
}

void CustomQTableWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (interactive)
        QTableView::mouseMoveEvent(event);
}

void CustomQTableWidget::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys and Ctrl+A would change the selection too, so keys obey the flag as well.
    if (interactive)
        QTableView::keyPressEvent(event);
}
