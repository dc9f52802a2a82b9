#pragma once

// The formatting of a cell list (TableFormatJob.cpp), its shared limits and context, and the order
// of the cells in the text: the survey of their lines and places, and their order by slots or by
// a sort. Included only by the formatting's own sources.

#include "common/ParallelWork.h"
#include "common/TableFormatJob.h"

#include <atomic>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>
#include <vector>

namespace CommonUtil::TableFormat {

enum class FormatKind { Csv, TabSeparated };

using Cell = App::TableCellData;

// Lists of fewer cells are formatted on the job's own thread alone.
constexpr qsizetype ParallelMinimumCells = 20000;
constexpr int MaximumThreads = 8;
// Cells handed to a thread at a time; every thread checks the cancel flag at least this often.
constexpr qsizetype ChunkCells = 4096;
// Cells whose text a thread writes at a time (the flag is checked at each cell there).
constexpr qsizetype TextChunkCells = 16384;
static_assert(TextChunkCells <= FormatProgressInterval, "at most one progress report a chunk");

// How many cells ahead memory is asked for, so that the scattered reads of the cells overlap.
constexpr qsizetype PrefetchAhead = 8;

inline void Prefetch(const void* address)
{
#if defined(__GNUC__)
    __builtin_prefetch(address);
#else
    (void)address;
#endif
}

// The line of a cell in the text (its row, or its column with byColumn) and its place in the line.
// Both order as unsigned numbers.
inline std::uint32_t LineOf(const Cell& cell, bool byColumn)
{
    return static_cast<std::uint32_t>(byColumn ? cell.column : cell.row);
}
inline std::uint32_t PlaceOf(const Cell& cell, bool byColumn)
{
    return static_cast<std::uint32_t>(byColumn ? cell.row : cell.column);
}

struct Extent {
    std::int64_t lowest = std::numeric_limits<std::int64_t>::max();
    std::int64_t highest = std::numeric_limits<std::int64_t>::min();
    void Add(std::uint32_t value)
    {
        lowest = std::min<std::int64_t>(lowest, value);
        highest = std::max<std::int64_t>(highest, value);
    }
    void Add(const Extent& other)
    {
        lowest = std::min(lowest, other.lowest);
        highest = std::max(highest, other.highest);
    }
    std::int64_t Size() const { return highest < lowest ? 0 : highest - lowest + 1; } // 0 when empty
};

struct Survey {
    Extent lines;
    Extent places;
    qsizetype present = 0;    // cells that are not null
    qsizetype textLength = 0; // of their texts
    void Add(const Survey& other)
    {
        lines.Add(other.lines);
        places.Add(other.places);
        present += other.present;
        textLength += other.textLength;
    }
};

// Calls visit(cell) for each cell of cells[first, last) that is not null, in list order, until it
// returns false; false then. The cells lie scattered in memory, so each is asked for ahead of its turn.
template <typename Visit> bool VisitCells(const CellList& cells, qsizetype first, qsizetype last, Visit visit)
{
    const std::shared_ptr<Cell>* list = cells.constData();
    for (qsizetype i = first; i < last; ++i) {
        if (i + PrefetchAhead < last)
            Prefetch(list[i + PrefetchAhead].get());
        const Cell* cell = list[i].get();
        if (cell && !visit(*cell)) // a missing cell has no place in the text
            return false;
    }
    return true;
}

// What a formatting needs besides the cells; shared by its threads.
struct FormatContext {
    FormatKind kind;
    bool byColumn;
    const std::atomic<bool>& cancel;
    int threads;
    bool Cancelled() const { return cancel.load(std::memory_order_relaxed); }
};

// The cells in the order of the text.
class CellOrder {
public:
    const Cell* operator[](qsizetype i) const { return cells[i]; }
    qsizetype size() const { return count; }

    void Adopt(const Cell** slotted, qsizetype size)
    {
        owned.reset(slotted);
        cells = slotted;
        count = size;
    }
    void Shorten(qsizetype size) { count = size; }
    void Adopt(std::vector<const Cell*> order)
    {
        sorted = std::move(order);
        owned.reset();
        cells = sorted.data();
        count = static_cast<qsizetype>(sorted.size());
    }

private:
    struct Free {
        void operator()(const Cell** p) const { std::free(p); }
    };
    std::unique_ptr<const Cell*, Free> owned;
    std::vector<const Cell*> sorted;
    const Cell* const* cells = nullptr;
    qsizetype count = 0;
};

enum class Placed { Done, NotDense, Cancelled };

// Threads for a list of this many cells.
int ThreadsFor(qsizetype cells);
// The lines, places, cells and text length of the list; false when cancelled.
bool SurveyCells(const CellList& cells, const FormatContext& context, Survey& survey);
Placed OrderBySlots(const CellList& cells, const FormatContext& context, const Survey& survey, CellOrder& order);
std::vector<const Cell*> OrderBySort(const CellList& cells, bool byColumn, const Survey& survey);

} // namespace CommonUtil::TableFormat
