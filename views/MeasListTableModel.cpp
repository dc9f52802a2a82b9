/*
 * Serves a table's cells from compact rows: a cell set directly wins, and otherwise the text is
 * made from the row's result by the cell source at the moment it is asked for. The column count is
 * kept apart from the rows, and a cell can be set or read only below that count, so columns have
 * to be inserted before cells are filled. Methods that add or remove rows or columns change the
 * storage between Qt's begin and end calls, while the setters change it first and then announce
 * the touched range.
 */
#include "views/MeasListTableModel.h"

#include <QBrush>

MeasListTableModel::MeasListTableModel(QObject* parent) : QAbstractTableModel(parent) {}

int MeasListTableModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(rows.size());
}

int MeasListTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns;
}

QVariant MeasListTableModel::data(const QModelIndex& index, int role) const
{
    // A valid index has a row and column of at least 0, so only the upper bounds need testing
    // before the row is subscripted.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columns)
        return {};
    const MeasListRow& row = rows[static_cast<std::size_t>(index.row())];
    const int column = index.column();
    const MeasListCell* cell = row.DirectCell(column);
    // A column with neither kind of cell answers empty for every role, so the row's colour and the
    // list font do not reach it either.
    if (!cell && !row.HasResultCell(column))
        return {};
    switch (role) {
    case Qt::DisplayRole:
        if (cell)
            return cell->text;
        // Without a direct cell, getting this far means HasResultCell was true, which requires a
        // non-null result, so it can be dereferenced here and below.
        return source.text ? source.text(*row.result, row.failed, column) : QString();
    case Qt::TextAlignmentRole:
        if (cell)
            return QVariant::fromValue(cell->alignment);
        // The alignment can depend on the shown text, so this asks data() again for the display
        // role; the source then formats the text once more.
        if (source.alignment)
            return QVariant::fromValue(source.alignment(column, data(index, Qt::DisplayRole).toString()));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    case Qt::ForegroundRole: {
        // The cell's own colour comes first, then the row's. If neither is valid, the empty
        // variant leaves the colour to the view.
        const QColor color = cell && cell->foreground.isValid() ? cell->foreground : row.foreground;
        return color.isValid() ? QVariant(QBrush(color)) : QVariant();
    }
    case Qt::FontRole:
        return hasListFont ? QVariant(listFont) : QVariant();
    default:
        return {};
    }
}

QVariant MeasListTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || section < 0)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (orientation == Qt::Vertical)
        return QString::number(section + 1);
    // Sections without a label show their number counted from 1: with three labels, section 3
    // shows "4".
    return section < headers.size() ? QVariant(headers[section]) : QVariant(QString::number(section + 1));
}

bool MeasListTableModel::insertRows(int row, int count, const QModelIndex& parent)
{
    // A row equal to the row count is accepted and appends.
    if (parent.isValid() || row < 0 || row > rowCount() || count < 1)
        return false;
    // Qt expects the last new row, not the one after it: three rows inserted at 2 are announced as
    // 2 to 4.
    beginInsertRows(QModelIndex(), row, row + count - 1);
    rows.insert(rows.begin() + row, static_cast<std::size_t>(count), MeasListRow{});
    endInsertRows();
    return true;
}

bool MeasListTableModel::removeRows(int row, int count, const QModelIndex& parent)
{
    // With five rows, removing two from row 3 passes (3 + 2 = 5), while removing three is refused.
    if (parent.isValid() || row < 0 || count < 1 || row + count > rowCount())
        return false;
    beginRemoveRows(QModelIndex(), row, row + count - 1);
    rows.erase(rows.begin() + row, rows.begin() + row + count);
    endRemoveRows();
    return true;
}

bool MeasListTableModel::insertColumns(int column, int count, const QModelIndex& parent)
{
    if (parent.isValid() || column < 0 || column > columns || count < 1)
        return false;
    beginInsertColumns(QModelIndex(), column, column + count - 1);
    // Rows hold nothing for a column until a cell is set or a result row marks it, so adding
    // columns only raises the count.
    columns += count;
    endInsertColumns();
    return true;
}

bool MeasListTableModel::removeColumns(int column, int count, const QModelIndex& parent)
{
    if (parent.isValid() || column < 0 || count < 1 || column + count > columns)
        return false;
    beginRemoveColumns(QModelIndex(), column, column + count - 1);
    columns -= count;
    // There may be fewer labels than columns, so the list is cut only when it is longer. Columns
    // added again later show numbers until they are labelled.
    if (headers.size() > columns)
        headers.resize(columns);
    endRemoveColumns();
    return true;
}

void MeasListTableModel::SetCellSource(MeasListCellSource cellSource)
{
    source = std::move(cellSource);
    // No generated text is stored, so announcing the whole table is enough to make views fetch
    // texts from the new source. An empty table has no corner cells to name and is skipped.
    if (!rows.empty() && columns > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1));
}

void MeasListTableModel::SetListFont(const QFont& font)
{
    listFont = font;
    hasListFont = true;
    // Naming the font role alone tells views that the texts are unchanged.
    if (!rows.empty() && columns > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columns - 1), {Qt::FontRole});
}

void MeasListTableModel::SetHeaderLabels(const QStringList& labels)
{
    // Labels past the current column count are stored too, and show once columns are inserted for
    // them.
    for (qsizetype i = 0; i < labels.size(); ++i) {
        if (i < headers.size())
            headers[i] = labels[i];
        else
            headers.append(labels[i]);
    }
    if (columns > 0)
        emit headerDataChanged(Qt::Horizontal, 0, columns - 1);
}

QString MeasListTableModel::HeaderText(int column) const
{
    return headerData(column, Qt::Horizontal).toString();
}

int MeasListTableModel::AppendResultRow(std::shared_ptr<const App::MeasurementResult> result, bool failed,
                                        const QColor& foreground, std::shared_ptr<const std::vector<bool>> filled)
{
    // The count before the insertion is the index of the new row.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    MeasListRow entry;
    entry.result = std::move(result);
    entry.failed = failed;
    entry.foreground = foreground;
    entry.filled = std::move(filled);
    rows.push_back(std::move(entry));
    endInsertRows();
    return row;
}

int MeasListTableModel::AppendRows(std::vector<MeasListRow> newRows)
{
    const int first = rowCount();
    // An empty batch must leave before beginInsertRows: with four rows it would announce 4 to 3,
    // which is not a valid range.
    if (newRows.empty())
        return first;
    beginInsertRows(QModelIndex(), first, first + static_cast<int>(newRows.size()) - 1);
    // Moving hands over each row's shared pointers instead of copying them and dropping the
    // originals.
    rows.insert(rows.end(), std::make_move_iterator(newRows.begin()), std::make_move_iterator(newRows.end()));
    endInsertRows();
    return first;
}

bool MeasListTableModel::SetResultRow(int row, std::shared_ptr<const App::MeasurementResult> result, bool failed,
                                      const QColor& foreground, std::shared_ptr<const std::vector<bool>> filled)
{
    if (row < 0 || row >= rowCount())
        return false;
    // The entry's cells are not touched, so a directly set cell goes on hiding the new result's
    // text in its column.
    MeasListRow& entry = rows[static_cast<std::size_t>(row)];
    entry.result = std::move(result);
    entry.failed = failed;
    entry.foreground = foreground;
    entry.filled = std::move(filled);
    if (columns > 0)
        emit dataChanged(index(row, 0), index(row, columns - 1));
    return true;
}

bool MeasListTableModel::SetCell(int row, int column, const MeasListCell& cell)
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns)
        return false;
    MeasListRow& entry = rows[static_cast<std::size_t>(row)];
    // The map is created with the first direct cell, so a row that shows only a result carries
    // just a null pointer.
    if (!entry.cells)
        entry.cells = std::make_shared<std::map<int, MeasListCell>>();
    (*entry.cells)[column] = cell;
    emit dataChanged(index(row, column), index(row, column));
    return true;
}

bool MeasListTableModel::HasCell(int row, int column) const
{
    // The bounds come first because the row is subscripted without a check of its own.
    return row >= 0 && row < rowCount() && column >= 0 && column < columns
           && rows[static_cast<std::size_t>(row)].HasCell(column);
}

QString MeasListTableModel::CellText(int row, int column) const
{
    // Outside the table index() gives an invalid index, for which data() returns an empty variant
    // and so an empty text.
    return data(index(row, column), Qt::DisplayRole).toString();
}

QString MeasListTableModel::CellRawText(int row, int column) const
{
    if (row < 0 || row >= rowCount() || column < 0 || column >= columns)
        return {};
    return rows[static_cast<std::size_t>(row)].RawText(source, column);
}
