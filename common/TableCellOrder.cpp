/*
 * Puts a table's cells into the order of the text, by line and then by place within the line.
 * SurveyCells runs first, because its extents and count size the slot array and the sort's
 * storage. The caller then tries OrderBySlots and turns to OrderBySort on NotDense. The survey and
 * the slots share the list out in chunks among threads, which stop early on a cancel; the sort
 * runs on the calling thread alone.
 */
#include "common/TableCellOrder.h"

#include "common/LargePages.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>

namespace CommonUtil::TableFormat {

using ParallelWork::ChunkCounter;
using ParallelWork::RunOnThreads;

int ThreadsFor(qsizetype cells)
{
    return ParallelWork::ThreadsFor(cells, ParallelMinimumCells, MaximumThreads);
}

// False when cancelled.
bool SurveyCells(const CellList& cells, const FormatContext& context, Survey& survey)
{
    ChunkCounter chunks(cells.size(), ChunkCells);
    std::mutex mutex;
    RunOnThreads(context.threads, [&] {
        Survey own;
        qsizetype first = 0;
        qsizetype last = 0;
        while (!context.Cancelled() && chunks.Next(first, last)) {
            VisitCells(cells, first, last, [&](const Cell& cell) {
                own.lines.Add(LineOf(cell, context.byColumn));
                own.places.Add(PlaceOf(cell, context.byColumn));
                ++own.present;
                own.textLength += cell.text.size();
                return true;
            });
        }
        // Each thread counts into its own survey and merges once, so the lock is not taken per
        // cell.
        std::lock_guard lock(mutex);
        survey.Add(own);
    });
    return !context.Cancelled();
}

// The usual table: positions dense and each taken once. Every cell drops into the slot of its
// position; the taken slotted, read in order, are the output order. NotDense (order untouched) when
// the positions are sparse or one is taken twice.
Placed OrderBySlots(const CellList& cells, const FormatContext& context, const Survey& survey, CellOrder& order)
{
    // 1000 cells give a limit of 6096: 100 lines of 60 places fit, 100 of 61 go to the sort.
    const std::int64_t limit = 2 * std::int64_t{survey.present} + 4096;
    const std::int64_t width = survey.places.Size();
    // Each factor is checked first: both can reach 2^32, and their product would overflow.
    if (survey.lines.Size() > limit || width > limit || survey.lines.Size() * width > limit)
        return Placed::NotDense;
    const auto slotCount = static_cast<std::size_t>(survey.lines.Size() * width);
    // Zeroed pages straight from the system: threads touch them where their cells fall.
    auto* slotted = static_cast<const Cell**>(std::calloc(slotCount, sizeof(const Cell*)));
    if (!slotted)
        return Placed::NotDense;
    LargePages::Advise(slotted, slotCount * sizeof(const Cell*));
    // The order owns the array from here, so no return below has to free it.
    order.Adopt(slotted, static_cast<qsizetype>(slotCount));

    ChunkCounter chunks(cells.size(), ChunkCells);
    std::atomic<bool> taken{false}; // a position came twice
    const bool byColumn = context.byColumn;
    RunOnThreads(context.threads, [&] {
        qsizetype first = 0;
        qsizetype last = 0;
        while (!context.Cancelled() && !taken.load(std::memory_order_relaxed) && chunks.Next(first, last)) {
            const bool unique = VisitCells(cells, first, last, [&](const Cell& cell) {
                const auto slot = static_cast<std::size_t>((LineOf(cell, byColumn) - survey.lines.lowest) * width
                                                           + (PlaceOf(cell, byColumn) - survey.places.lowest));
                const Cell* empty = nullptr;
                // Succeeds only on a null slot, so of two cells with one position the second fails
                // and ends the visit.
                return std::atomic_ref<const Cell*>(slotted[slot]).compare_exchange_strong(
                    empty, &cell, std::memory_order_relaxed);
            });
            if (!unique)
                taken.store(true, std::memory_order_relaxed);
        }
    });
    if (context.Cancelled())
        return Placed::Cancelled;
    if (taken.load())
        return Placed::NotDense;
    // With no position taken twice, fewer cells than slots means gaps. They are closed in place:
    // filled never passes i, so no unread slot is overwritten.
    if (static_cast<std::size_t>(survey.present) < slotCount) {
        std::size_t filled = 0;
        for (std::size_t i = 0; i < slotCount; ++i) {
            if (slotted[i])
                slotted[filled++] = slotted[i];
        }
        order.Shorten(static_cast<qsizetype>(filled));
    }
    return Placed::Done;
}

// Any positions: a general sort by (line, place, index in the list).
std::vector<const Cell*> OrderBySort(const CellList& cells, bool byColumn, const Survey& survey)
{
    std::vector<std::pair<std::uint64_t, std::uint32_t>> keyed;
    keyed.reserve(static_cast<std::size_t>(survey.present));
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (!cells[i])
            continue;
        const std::uint32_t line = LineOf(*cells[i], byColumn);
        const std::uint32_t place = PlaceOf(*cells[i], byColumn);
        // The line fills the upper half, so places matter only within a line; the index keeps
        // cells of equal position in list order.
        keyed.emplace_back((std::uint64_t{line} << 32) | place, static_cast<std::uint32_t>(i));
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<const Cell*> order;
    order.reserve(keyed.size());
    for (const auto& entry : keyed)
        order.push_back(cells[entry.second].get());
    return order;
}

} // namespace CommonUtil::TableFormat
