#pragma once

// The measurement list table: fixed row and header sizes, a corner button that selects or clears
// the whole table, row and column selections that exclude each other, an interactive switch, four
// context menus served by one TableContextMenu, and the collation of its visible cells for copying
// and saving. The cells live in a MeasListTableModel; CustomQTableWidgetItem is a light handle
// over one of them.

#include "app/records/ExportRecords.h"
#include "app/records/MeasRecords.h"
#include "views/MeasListTableModel.h"

#include <QBrush>
#include <QFont>
#include <QFuture>
#include <QList>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QStringList>
#include <QTableView>

#include <memory>
#include <utility>
#include <vector>

class CustomQTableWidget;
class QAbstractButton;
class QLabel;
class QVBoxLayout;
class RowColExclusiveSelectFilter;
class TableContextMenu;

// One cell of the table, followed through row insertions and removals. Null when the cell has no
// texts (or is gone).
class CustomQTableWidgetItem {
public:
    CustomQTableWidgetItem() = default;
    CustomQTableWidgetItem(const CustomQTableWidget* table, const QModelIndex& index);

    explicit operator bool() const;
    int row() const { return index.row(); }
    int column() const { return index.column(); }
    QString text() const;
    QString RawText() const;
    // The text colour, font and alignment the table draws the cell with.
    QBrush foreground() const;
    QFont font() const;
    Qt::Alignment textAlignment() const;
    bool isSelected() const;
    const CustomQTableWidget* tableWidget() const { return table; }

private:
    const CustomQTableWidget* table = nullptr;
    QPersistentModelIndex index;
};

// What a collation reads from the table, taken on the GUI thread.
struct TableCollationSnapshot
{
    enum class Scope { HeaderTitles = 0, SelectedCells = 1, AllCells = 2 };
    using Intervals = std::vector<std::pair<int, int>>; // sorted, disjoint [first, last] columns

    Scope scope = Scope::AllCells;
    int rowCount = 0;
    int columnCount = 0;
    std::vector<int> visualColumn; // by logical column: visual index + 1, or 0 when hidden
    QStringList headerTexts;       // by logical column
    QString cornerTitle;
    std::vector<MeasListRow> rows;
    MeasListCellSource source;
    std::vector<Intervals> selected; // by row (empty unless the scope reads the selection)

    bool IsRowFullySelected(int row) const;
};

class CustomQTableWidget : public QTableView {
    Q_OBJECT

public:
    using CellList = QList<std::shared_ptr<App::TableCellData>>;
    static constexpr int HeaderWidth = 48;
    static constexpr int RowHeight = 32;

    explicit CustomQTableWidget(QWidget* parent = nullptr);
    ~CustomQTableWidget() override; // waits for a running collation

    void RegisterRow(int row);
    // Makes the row the whole selection and the current row, whatever keys are held.
    void SelectOnlyRow(int row);
    const QList<int>& RegisteredRows() const { return registeredRows; }
    // Replaces the registered rows as the main window's row-header selection keeps them.
    void SetRegisteredRows(const QList<int>& rows) { registeredRows = rows; }
    bool IsAllSelected() const { return allSelected; }
    void SetAllSelected(bool selected) { allSelected = selected; }
    TableContextMenu* ContextMenu() const { return contextMenu; }
    bool HasRows() const { return rowCount() > 0; }
    bool IsWholeTableSelected() const;
    bool OnlyWholeRowsSelected() const;
    void ApplyCornerStyle(bool highlighted);
    void SetInteractive(bool on);
    bool IsInteractive() const { return interactive; }
    void RetranslateContextMenu();
    // The corner's "No." in the current language, as the collations write it.
    void RetranslateCornerTitle();

    // Each takes a snapshot here (GUI thread), builds the cells on the program's pool
    // (common/ProgramPool.h) and emits broadcast_TableCellDataCollationFinished from there, the cells carrying `requestTag`.
    void CollateAllCells(std::uint64_t requestTag = 0);
    void CollateSelectedCells(std::uint64_t requestTag = 0);
    void CollateSelectedHeaderTitles(std::uint64_t requestTag = 0);
    // Blocks until the running collation, if any, has emitted its list.
    void WaitForCollation();
    // A collation is queued or running: it has not emitted its list yet.
    bool IsCollating() const { return !collation.isFinished(); }
    TableCollationSnapshot TakeCollationSnapshot(TableCollationSnapshot::Scope scope) const;
    // The cells of a snapshot, in the order of the collation; any thread.
    static CellList BuildCollatedCells(const TableCollationSnapshot& snapshot);
    // What a collation hands on: the cells of the header titles, or a source that makes the
    // cells of the others, in the order of the text, while they are formatted. Any thread.
    static App::CollatedCells CollatedCellsOf(TableCollationSnapshot snapshot);

    // Table-widget style access to the cells.
    MeasListTableModel* Model() const { return cellModel; }
    int rowCount() const { return cellModel->rowCount(); }
    int columnCount() const { return cellModel->columnCount(); }
    void setRowCount(int rows);
    void setColumnCount(int columns);
    void insertRow(int row) { cellModel->insertRows(row, 1); }
    void removeRow(int row) { cellModel->removeRows(row, 1); }
    void setHorizontalHeaderLabels(const QStringList& labels) { cellModel->SetHeaderLabels(labels); }
    QString HorizontalHeaderText(int column) const { return cellModel->HeaderText(column); }
    CustomQTableWidgetItem item(int row, int column) const;
    CustomQTableWidgetItem itemAt(const QPoint& viewportPos) const;
    bool IsCellSelected(int row, int column) const;
    // The number of selected cells (as many as selected model indexes), without listing them.
    qint64 SelectedCellCount() const;

signals:
    void broadcast_TableCellDataCollationFinished(App::CollatedCells tableCellDataList);

public slots:
    void ShowMainBodyContextMenu(QPoint pos);
    void ShowRowContextMenu(QPoint pos);
    void ShowColContextMenu(QPoint pos);
    void ShowCornerContextMenu(QPoint pos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void CornerToggle();
    void CornerSelectAll();
    void Collate(TableCollationSnapshot::Scope scope, std::uint64_t requestTag);
    std::vector<TableCollationSnapshot::Intervals> SelectedIntervals() const;

    MeasListTableModel* cellModel;
    QList<int> registeredRows;
    int headerWidthPx = HeaderWidth;
    int rowHeightPx = RowHeight;
    TableContextMenu* contextMenu;
    bool interactive = true;
    bool allSelected = false;
    std::shared_ptr<RowColExclusiveSelectFilter> rowHeaderFilter;
    std::shared_ptr<RowColExclusiveSelectFilter> columnHeaderFilter;
    QAbstractButton* cornerButton = nullptr;
    QVBoxLayout* cornerLayout = nullptr;
    QLabel* cornerTitle = nullptr;
    QFuture<void> collation;
};
