#pragma once

// The measurement list's cells, stored compactly: a row keeps the result it shows (its numbers and
// few texts), its text colour and which columns have a cell; a cell's text is made when it is
// asked for. Texts set cell by cell are kept beside (rows without a result, header-like rows).

#include "app/records/MeasRecords.h"
#include "app/records/Utf8Text.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QFont>
#include <QStringList>

#include <functional>
#include <map>
#include <memory>
#include <vector>

// Texts of one cell set directly.
struct MeasListCell
{
    QString text;    // shown
    QString rawText; // copied and saved
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor foreground; // invalid: the row's colour
};

// How the cells of a result row get their texts. `text` runs on the GUI thread; `rawText` also on
// pool threads while the list is collated, so it must only read the result and its own copies.
struct MeasListCellSource
{
    using TextFunction = std::function<QString(const App::MeasurementResult& result, bool failed, int column)>;
    TextFunction text;
    TextFunction rawText;
    // rawText's text appended in UTF-8 (the exports); null: rawText's, encoded.
    std::function<void(App::Utf8Text& out, const App::MeasurementResult& result, bool failed, int column)> rawUtf8;
    std::function<Qt::Alignment(int column, const QString& text)> alignment;
};

// One row as stored. The result and the column marks are never changed once set; a collation
// snapshot shares them and copies the directly set cells.
struct MeasListRow
{
    std::shared_ptr<const App::MeasurementResult> result; // null: only cells set directly
    std::shared_ptr<const std::vector<bool>> filled;       // columns with a result cell; null: none
    std::shared_ptr<std::map<int, MeasListCell>> cells; // set directly, by column; owned by one row
    QColor foreground;
    bool failed = false;

    bool HasResultCell(int column) const
    {
        return result && filled && column >= 0 && static_cast<std::size_t>(column) < filled->size()
               && (*filled)[static_cast<std::size_t>(column)];
    }
    const MeasListCell* DirectCell(int column) const
    {
        if (!cells)
            return nullptr;
        const auto it = cells->find(column);
        return it != cells->end() ? &it->second : nullptr;
    }
    bool HasCell(int column) const { return DirectCell(column) != nullptr || HasResultCell(column); }
    QString RawText(const MeasListCellSource& source, int column) const
    {
        if (const MeasListCell* cell = DirectCell(column))
            return cell->rawText;
        if (HasResultCell(column) && source.rawText)
            return source.rawText(*result, failed, column);
        return {};
    }
    // RawText appended in UTF-8.
    void AppendRawText(App::Utf8Text& out, const MeasListCellSource& source, int column) const
    {
        if (const MeasListCell* cell = DirectCell(column))
            out.Append(QStringView(cell->rawText));
        else if (HasResultCell(column) && source.rawUtf8)
            source.rawUtf8(out, *result, failed, column);
        else if (HasResultCell(column) && source.rawText)
            out.Append(QStringView(source.rawText(*result, failed, column)));
    }
};

class MeasListTableModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit MeasListTableModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool insertRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeRows(int row, int count, const QModelIndex& parent = QModelIndex()) override;
    bool insertColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;
    bool removeColumns(int column, int count, const QModelIndex& parent = QModelIndex()) override;

    void SetCellSource(MeasListCellSource source);
    const MeasListCellSource& CellSource() const { return source; }
    void SetListFont(const QFont& font);

    // Header texts of the columns from 0; columns beyond the list keep theirs.
    void SetHeaderLabels(const QStringList& labels);
    QString HeaderText(int column) const;

    // Appends a row showing the result in the columns marked in `filled`; returns its index.
    int AppendResultRow(std::shared_ptr<const App::MeasurementResult> result, bool failed, const QColor& foreground,
                        std::shared_ptr<const std::vector<bool>> filled);
    // Appends the rows at once (one insertion); returns the index of the first.
    int AppendRows(std::vector<MeasListRow> newRows);
    // Makes an existing row show the result as AppendResultRow does (its directly set cells stay);
    // false outside the table.
    bool SetResultRow(int row, std::shared_ptr<const App::MeasurementResult> result, bool failed,
                      const QColor& foreground, std::shared_ptr<const std::vector<bool>> filled);
    // Sets one cell's texts directly; false outside the table.
    bool SetCell(int row, int column, const MeasListCell& cell);
    bool HasCell(int row, int column) const;
    QString CellText(int row, int column) const;
    QString CellRawText(int row, int column) const;

    const std::vector<MeasListRow>& Rows() const { return rows; }

private:
    std::vector<MeasListRow> rows;
    QStringList headers;
    int columns = 0;
    MeasListCellSource source;
    QFont listFont;
    bool hasListFont = false;
};
