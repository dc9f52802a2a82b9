#include "views/CustomQTableWidget.h"

#include "common/LargePages.h"
#include "common/ParallelWork.h"
#include "common/ProgramPool.h"
#include "common/UiTexts.h"

#include <QHeaderView>

#include <algorithm>
#include <charconv>
#include <cstring>
#include <memory>

// The collation of the table's cells for copying and saving: the snapshot taken on the GUI
// thread, and the cells made from it on pool threads.

// Collation

bool TableCollationSnapshot::IsRowFullySelected(int row) const
{
    if (row < 0 || static_cast<std::size_t>(row) >= selected.size() || columnCount < 1)
        return false;
    const Intervals& intervals = selected[static_cast<std::size_t>(row)];
    return intervals.size() == 1 && intervals.front().first == 0 && intervals.front().second == columnCount - 1;
}

namespace {

using Cell = App::TableCellData;
using Snapshot = TableCollationSnapshot;

constexpr qsizetype ParallelMinimumCells = 20000;
constexpr int MaximumThreads = 8;
constexpr qsizetype RowsPerChunk = 16;
constexpr qsizetype CellsPerOwner = 4096;

// The cells of a collation in one block; the list holds them by pointers that share the block.
// The storage is taken uninitialised and its cells are made by several threads at once (so the
// fresh pages are touched in parallel), before anything that can throw; they are destroyed the
// same way.
class CellBlock {
public:
    CellBlock(qsizetype size, int threads)
        : count(static_cast<std::size_t>(size)), threads(threads), cells(std::allocator<Cell>().allocate(count))
    {
        LargePages::Advise(cells, count * sizeof(Cell));
        ForEachRun([](Cell* first, Cell* last) { std::uninitialized_value_construct(first, last); });
    }
    ~CellBlock()
    {
        ForEachRun([](Cell* first, Cell* last) { std::destroy(first, last); });
        std::allocator<Cell>().deallocate(cells, count);
    }
    CellBlock(const CellBlock&) = delete;
    CellBlock& operator=(const CellBlock&) = delete;

    qsizetype size() const { return static_cast<qsizetype>(count); }
    Cell* data() { return cells; }
    Cell& operator[](qsizetype i) { return cells[i]; }

private:
    template <typename Work> void ForEachRun(const Work& work) noexcept
    {
        ParallelWork::ForEachChunk(threads, size(), CellsPerOwner,
                                   [&](qsizetype first, qsizetype last) { work(cells + first, cells + last); });
    }

    std::size_t count;
    int threads;
    Cell* cells;
};

// Each run of cells gets an owner of its own, so that the threads that make the pointers do
// not all count on one shared counter. The list's storage is filled in place, in parallel.
CustomQTableWidget::CellList ListOf(std::shared_ptr<CellBlock> block, int threads)
{
    using Pointer = std::shared_ptr<Cell>;
    const qsizetype total = block->size();
    std::vector<std::shared_ptr<std::shared_ptr<CellBlock>>> owners(
        static_cast<std::size_t>((total + CellsPerOwner - 1) / CellsPerOwner));
    for (auto& owner : owners)
        owner = std::make_shared<std::shared_ptr<CellBlock>>(block);
    QArrayDataPointer<Pointer> storage(QTypedArrayData<Pointer>::allocate(total));
    Pointer* out = storage.data();
    LargePages::Advise(out, static_cast<std::size_t>(total) * sizeof(Pointer));
    ParallelWork::ForEachChunk(threads, total, CellsPerOwner, [&](qsizetype first, qsizetype last) {
        const auto& owner = owners[static_cast<std::size_t>(first / CellsPerOwner)];
        for (qsizetype i = first; i < last; ++i)
            new (out + i) Pointer(owner, &(*block)[i]);
    });
    storage.size = total;
    return CustomQTableWidget::CellList(std::move(storage));
}

// The texts of the cells one thread makes, kept in a few large buffers that the cells' texts
// share: one allocation for many cells instead of one a cell. A text is a slice of its buffer, so
// it is not NUL-terminated (read it by its size, as every Qt function does); changing one copies
// it out first. Only the owning thread writes a buffer, and only beyond the slices handed out.
class SharedTexts {
public:
    SharedTexts() = default;
    SharedTexts(const SharedTexts&) = delete;
    SharedTexts& operator=(const SharedTexts&) = delete;
    ~SharedTexts() { Count(); }

    void Add(Cell& cell, const QString& text)
    {
        const qsizetype length = text.size();
        if (length == 0) {
            cell.text = text;
            return;
        }
        if (capacity - used < length)
            NewBuffer(length);
        char16_t* at = begin + used;
        std::memcpy(at, text.constData(), static_cast<std::size_t>(length) * sizeof(char16_t));
        used += length;
        // The buffer's count is raised for these slices in one step (Count), before they can go.
        cell.text = QString(QArrayDataPointer<char16_t>(buffer.d_ptr(), at, length));
        ++uncounted;
    }

private:
    static constexpr qsizetype FirstLength = 1 << 15;
    static constexpr qsizetype LargestLength = 1 << 22;

    void Count()
    {
        if (uncounted > 0)
            buffer.d_ptr()->ref_.fetchAndAddRelaxed(uncounted);
        uncounted = 0;
    }
    void NewBuffer(qsizetype least)
    {
        const qsizetype length = std::max(least, next);
        QArrayDataPointer<char16_t> fresh(QTypedArrayData<char16_t>::allocate(length));
        LargePages::Advise(fresh.data(), static_cast<std::size_t>(length) * sizeof(char16_t));
        Count();
        buffer = std::move(fresh);
        begin = buffer.data();
        capacity = length;
        used = 0;
        next = std::min(2 * next, LargestLength);
    }

    QArrayDataPointer<char16_t> buffer;
    char16_t* begin = nullptr;
    qsizetype capacity = 0;
    qsizetype used = 0;
    qsizetype next = FirstLength;
    int uncounted = 0; // slices handed out since the last Count
};

// Body cells of the rows, row by row and within a row in logical column order: the visible
// columns, or with `selectedOnly` those of them that are selected. starts[r] is the index of row
// r's first cell in `cells`.
void FillBody(const Snapshot& s, bool selectedOnly, const std::vector<qsizetype>& starts, CellBlock& cells,
              int threads)
{
    ParallelWork::ChunkCounter chunks(s.rowCount, RowsPerChunk);
    ParallelWork::RunOnThreads(threads, [&] {
        SharedTexts texts;
        qsizetype first = 0;
        qsizetype last = 0;
        while (chunks.Next(first, last)) {
            for (qsizetype r = first; r < last; ++r) {
                const MeasListRow& row = s.rows[static_cast<std::size_t>(r)];
                Cell* out = cells.data() + starts[static_cast<std::size_t>(r)];
                const auto put = [&](int c) {
                    const int visual = s.visualColumn[static_cast<std::size_t>(c)];
                    if (visual > 0) {
                        out->row = static_cast<int>(r) + 1;
                        out->column = visual;
                        texts.Add(*out++, row.RawText(s.source, c));
                    }
                };
                if (!selectedOnly) {
                    for (int c = 0; c < s.columnCount; ++c)
                        put(c);
                } else {
                    for (const auto& [from, to] : s.selected[static_cast<std::size_t>(r)]) {
                        for (int c = from; c <= to; ++c)
                            put(c);
                    }
                }
            }
        }
    });
}

} // namespace

CustomQTableWidget::CellList CustomQTableWidget::BuildCollatedCells(const TableCollationSnapshot& s)
{
    const auto columns = static_cast<std::size_t>(std::max(s.columnCount, 0));
    std::vector<int> visibleBefore(columns + 1, 0); // visible columns among [0, c)
    for (std::size_t c = 0; c < columns; ++c)
        visibleBefore[c + 1] = visibleBefore[c] + (s.visualColumn[c] > 0 ? 1 : 0);
    const qsizetype visible = visibleBefore[columns];
    const QString& corner = s.cornerTitle;
    std::vector<Cell> head;

    if (s.scope == Snapshot::Scope::HeaderTitles) {
        bool anyFullRow = false;
        std::vector<int> starts(columns + 1, 0); // selected intervals opening minus closing, by column
        for (int r = 0; r < s.rowCount && static_cast<std::size_t>(r) < s.selected.size(); ++r) {
            anyFullRow = anyFullRow || s.IsRowFullySelected(r);
            for (const auto& [from, to] : s.selected[static_cast<std::size_t>(r)]) {
                ++starts[static_cast<std::size_t>(from)];
                --starts[static_cast<std::size_t>(to) + 1];
            }
        }
        if (anyFullRow)
            head.push_back({0, 0, corner});
        int open = 0;
        for (std::size_t c = 0; c < columns; ++c) {
            open += starts[c];
            if (open > 0 && s.visualColumn[c] > 0 && s.rowCount > 0)
                head.push_back({0, s.visualColumn[c], s.headerTexts.value(static_cast<qsizetype>(c))});
        }
        auto block = std::make_shared<CellBlock>(static_cast<qsizetype>(head.size()), 1);
        std::move(head.begin(), head.end(), block->data());
        return ListOf(std::move(block), 1);
    }

    const bool all = s.scope == Snapshot::Scope::AllCells;
    if (all) {
        head.push_back({0, 0, corner});
        for (std::size_t c = 0; c < columns; ++c) {
            if (s.visualColumn[c] > 0)
                head.push_back({0, s.visualColumn[c], s.headerTexts.value(static_cast<qsizetype>(c))});
        }
    }
    // Row numbers: every row, or the fully selected ones.
    std::vector<int> numbered;
    for (int r = 0; r < s.rowCount; ++r) {
        if (all || s.IsRowFullySelected(r))
            numbered.push_back(r);
    }
    std::vector<qsizetype> starts(static_cast<std::size_t>(std::max(s.rowCount, 0)));
    qsizetype total = static_cast<qsizetype>(head.size() + numbered.size());
    for (int r = 0; r < s.rowCount; ++r) {
        starts[static_cast<std::size_t>(r)] = total;
        if (all) {
            total += visible;
        } else {
            for (const auto& [from, to] : s.selected[static_cast<std::size_t>(r)])
                total += visibleBefore[static_cast<std::size_t>(to) + 1] - visibleBefore[static_cast<std::size_t>(from)];
        }
    }
    const int threads = ParallelWork::ThreadsFor(total, ParallelMinimumCells, MaximumThreads);
    auto block = std::make_shared<CellBlock>(total, threads);
    CellBlock& cells = *block;
    std::move(head.begin(), head.end(), cells.data());
    qsizetype next = static_cast<qsizetype>(head.size());
    for (const int r : numbered)
        cells[next++] = Cell{r + 1, 0, QString::number(r + 1)};
    FillBody(s, !all, starts, cells, threads);
    return ListOf(std::move(block), threads);
}

namespace {

// The cells of a snapshot made as they are formatted: every visible cell, or the selected ones,
// in the order of the text (by row, or by column), as BuildCollatedCells would list them.
class SnapshotCellSource final : public App::CellSource {
public:
    explicit SnapshotCellSource(Snapshot snapshot) : s(std::move(snapshot)), all(s.scope == Snapshot::Scope::AllCells)
    {
        for (int c = 0; c < s.columnCount; ++c) {
            if (s.visualColumn[static_cast<std::size_t>(c)] > 0)
                order.push_back(c);
        }
        std::sort(order.begin(), order.end(), [&](int a, int b) { return Visual(a) < Visual(b); });
        if (!all) {
            fullRow.resize(static_cast<std::size_t>(std::max(s.rowCount, 0)));
            for (int r = 0; r < s.rowCount; ++r)
                fullRow[static_cast<std::size_t>(r)] = s.IsRowFullySelected(r);
        }
    }

    std::vector<Run> Runs(bool byColumn, qsizetype longest) const override
    {
        return byColumn ? ColumnRuns(static_cast<int>(std::clamp<qsizetype>(longest, 1, 1 << 30))) : RowRuns();
    }

    void ForEachCell(const Run& run, bool byColumn, const Visit& visit) const override
    {
        VisitRun(run, byColumn,
                 [&](int row, int column, const QString& text) { visit(row, column, text); },
                 [&](int r, int c) { visit(r + 1, Visual(c), s.rows[static_cast<std::size_t>(r)].RawText(s.source, c)); },
                 [&](int r) { visit(r + 1, 0, QString::number(r + 1)); });
    }

    void AppendCellTexts(const Run& run, bool byColumn, App::Utf8Text& text, std::vector<qsizetype>& ends) const override
    {
        VisitRun(run, byColumn,
                 [&](int, int, const QString& title) {
                     text.Append(QStringView(title));
                     ends.push_back(text.size());
                 },
                 [&](int r, int c) {
                     s.rows[static_cast<std::size_t>(r)].AppendRawText(text, s.source, c);
                     ends.push_back(text.size());
                 },
                 [&](int r) {
                     char* at = text.Room(16);
                     text.SetEnd(std::to_chars(at, at + 16, r + 1).ptr);
                     ends.push_back(text.size());
                 });
    }

private:
    // The cells of a run in order: `title` for the corner and header titles, `cell` for row r's
    // cell of logical column c, `number` for row r's number.
    template <typename Title, typename Cell, typename Number>
    void VisitRun(const Run& run, bool byColumn, const Title& title, const Cell& cell, const Number& number) const
    {
        if (!byColumn) {
            if (run.first < 0) {
                title(0, 0, s.cornerTitle);
                for (const int c : order)
                    title(0, Visual(c), s.headerTexts.value(c));
                return;
            }
            const int r = run.first;
            if (all || fullRow[static_cast<std::size_t>(r)])
                number(r);
            for (const int c : order) {
                if (all || IsSelected(r, c))
                    cell(r, c);
            }
            return;
        }
        const int c = run.column;
        if (c < 0) {
            if (run.head)
                title(0, 0, s.cornerTitle);
            for (int r = run.first; r < run.last; ++r) {
                if (all || fullRow[static_cast<std::size_t>(r)])
                    number(r);
            }
            return;
        }
        if (run.head)
            title(0, Visual(c), s.headerTexts.value(c));
        for (int r = run.first; r < run.last; ++r) {
            if (all || IsSelected(r, c))
                cell(r, c);
        }
    }

    int Visual(int c) const { return s.visualColumn[static_cast<std::size_t>(c)]; }
    bool IsSelected(int r, int c) const
    {
        for (const auto& [from, to] : s.selected[static_cast<std::size_t>(r)]) {
            if (c >= from && c <= to)
                return true;
        }
        return false;
    }
    qsizetype SelectedVisibleIn(int r) const
    {
        qsizetype count = 0;
        for (const int c : order)
            count += IsSelected(r, c) ? 1 : 0;
        return count;
    }

    std::vector<Run> RowRuns() const
    {
        std::vector<Run> runs;
        const auto visible = static_cast<qsizetype>(order.size());
        if (all)
            runs.push_back({0, 1 + visible, -1, -1, 0, true});
        for (int r = 0; r < s.rowCount; ++r) {
            const qsizetype count = all ? 1 + visible : (fullRow[static_cast<std::size_t>(r)] ? 1 : 0) + SelectedVisibleIn(r);
            if (count > 0)
                runs.push_back({static_cast<std::uint32_t>(r) + 1, count, r, r + 1, 0, false});
        }
        return runs;
    }

    // Each line in blocks of rows; a block's cells: the line's title first (in the first block of
    // a whole collation), then one a row, or one a selected row.
    std::vector<Run> ColumnRuns(int block) const
    {
        const int blocks = (s.rowCount + block - 1) / block;
        // Selected cells by block and column, and fully selected rows by block.
        std::vector<std::vector<qsizetype>> selectedIn;
        std::vector<qsizetype> fullIn(static_cast<std::size_t>(blocks), 0);
        if (!all) {
            selectedIn.assign(static_cast<std::size_t>(blocks),
                              std::vector<qsizetype>(static_cast<std::size_t>(s.columnCount) + 1, 0));
            for (int r = 0; r < s.rowCount; ++r) {
                auto& counts = selectedIn[static_cast<std::size_t>(r / block)];
                for (const auto& [from, to] : s.selected[static_cast<std::size_t>(r)]) {
                    ++counts[static_cast<std::size_t>(from)];
                    --counts[static_cast<std::size_t>(to) + 1];
                }
                fullIn[static_cast<std::size_t>(r / block)] += fullRow[static_cast<std::size_t>(r)] ? 1 : 0;
            }
            for (auto& counts : selectedIn) {
                for (std::size_t c = 1; c < counts.size(); ++c)
                    counts[c] += counts[c - 1];
            }
        }
        std::vector<Run> runs;
        const auto line = [&](std::uint32_t key, int column) {
            if (all && blocks == 0)
                runs.push_back({key, 1, 0, 0, column, true});
            for (int b = 0; b < blocks; ++b) {
                const int first = b * block;
                const int last = std::min(s.rowCount, first + block);
                const bool head = all && b == 0;
                qsizetype count = 0;
                if (all)
                    count = (last - first) + (head ? 1 : 0);
                else
                    count = column < 0 ? fullIn[static_cast<std::size_t>(b)]
                                       : selectedIn[static_cast<std::size_t>(b)][static_cast<std::size_t>(column)];
                if (count > 0)
                    runs.push_back({key, count, first, last, column, head});
            }
        };
        line(0, -1);
        for (const int c : order)
            line(static_cast<std::uint32_t>(Visual(c)), c);
        return runs;
    }

    const Snapshot s;
    const bool all;
    std::vector<int> order;    // visible logical columns in visual order
    std::vector<bool> fullRow; // by row, for a selection
};

} // namespace

App::CollatedCells CustomQTableWidget::CollatedCellsOf(TableCollationSnapshot snapshot)
{
    if (snapshot.scope == Snapshot::Scope::HeaderTitles)
        return BuildCollatedCells(snapshot);
    return App::CollatedCells(std::make_shared<const SnapshotCellSource>(std::move(snapshot)));
}

// Collation

TableCollationSnapshot CustomQTableWidget::TakeCollationSnapshot(TableCollationSnapshot::Scope scope) const
{
    TableCollationSnapshot s;
    s.scope = scope;
    s.rowCount = rowCount();
    s.columnCount = columnCount();
    s.visualColumn.resize(static_cast<std::size_t>(std::max(s.columnCount, 0)));
    s.headerTexts.reserve(s.columnCount);
    for (int c = 0; c < s.columnCount; ++c) {
        s.visualColumn[static_cast<std::size_t>(c)] = isColumnHidden(c) ? 0 : horizontalHeader()->visualIndex(c) + 1;
        s.headerTexts.append(cellModel->HeaderText(c));
    }
    s.cornerTitle = MAIN_LBL_MODEL_NO;
    if (scope != TableCollationSnapshot::Scope::HeaderTitles) {
        s.rows = cellModel->Rows();
        for (MeasListRow& row : s.rows) {
            if (row.cells)
                row.cells = std::make_shared<std::map<int, MeasListCell>>(*row.cells);
        }
        s.source = cellModel->CellSource();
    }
    if (scope != TableCollationSnapshot::Scope::AllCells)
        s.selected = SelectedIntervals();
    return s;
}

void CustomQTableWidget::Collate(TableCollationSnapshot::Scope scope, std::uint64_t requestTag)
{
    WaitForCollation();
    // Every cell of a list is made only while it is formatted.
    collation = ProgramPool::Run([this, requestTag, snapshot = TakeCollationSnapshot(scope)]() mutable {
        App::CollatedCells cells = CollatedCellsOf(std::move(snapshot));
        cells.SetRequestTag(requestTag);
        emit broadcast_TableCellDataCollationFinished(std::move(cells));
    });
}

void CustomQTableWidget::CollateAllCells(std::uint64_t requestTag)
{
    Collate(TableCollationSnapshot::Scope::AllCells, requestTag);
}

void CustomQTableWidget::CollateSelectedCells(std::uint64_t requestTag)
{
    Collate(TableCollationSnapshot::Scope::SelectedCells, requestTag);
}

void CustomQTableWidget::CollateSelectedHeaderTitles(std::uint64_t requestTag)
{
    Collate(TableCollationSnapshot::Scope::HeaderTitles, requestTag);
}

void CustomQTableWidget::WaitForCollation()
{
    collation.waitForFinished();
}
