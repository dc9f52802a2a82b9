/*
 * Keeps one process-wide map from column id to display name, and builds the table's column lists
 * from it. Constructing a TableHeaderList refills the map; ResetColumns then creates the columns
 * in id order and saves a copy of them in items2. ApplyColumnSettings changes `items` alone, so
 * the getters that read items2 keep the default layout while the "Current" ones show the applied
 * one. A rename goes to both lists and to the map.
 */
#include "app/records/ListItemCatalog.h"

#include "app/records/MeasRecords.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"

#include <algorithm>
#include <array>
#include <map>
#include <mutex>
#include <shared_mutex>

namespace ListItemCatalog {
namespace {

// Bits over id - 418 of the columns 152 wide: 418-421, 425-427, 429-431, 433 and 438.
constexpr unsigned WideColumnMask = 0x10BB8F;

// A function-local static is created on first use, in a thread-safe way. Hold this lock around
// each use of Names(): shared to read, exclusive to change.
std::shared_mutex& Lock()
{
    static std::shared_mutex lock;
    return lock;
}

std::map<int, QString>& Names()
{
    static std::map<int, QString> names;
    return names;
}

// The UI text globals of the named ids, in id order: 0-16, then 418-443.
std::array<const QString*, 17> ValueTexts()
{
    // The place in the array is the id, so the order must not change. Pointers are kept instead of
    // copies so that a Build reads the texts as they are at that moment.
    return {&MAIN_LBL_MODEL_X,  &MAIN_LBL_MODEL_Y,     &MAIN_LBL_MODEL_Z,     &MAIN_LBL_MODEL_LV,
            &MAIN_LBL_MODEL_SX, &MAIN_LBL_MODEL_SY,    &MAIN_LBL_MODEL_UD,    &MAIN_LBL_MODEL_VD,
            &MAIN_LBL_MODEL_TCP, &MAIN_LBL_MODEL_DUV,  &MAIN_LBL_MODEL_LD,    &MAIN_LBL_MODEL_PE,
            &MAIN_LBL_MODEL_LSTAR, &MAIN_LBL_MODEL_ASTAR, &MAIN_LBL_MODEL_BSTAR, &MAIN_LBL_MODEL_LE,
            &MAIN_LBL_MODEL_PEAK_WAVELENGTH};
}

std::array<const QString*, 26> ConditionTexts()
{
    // The place is id - 418: the sync mode is 418 and the unknown text, at place 25, is 443.
    return {&MAIN_LBL_MODEL_SYNC_MODE,       &MAIN_LBL_MODEL_SYNC_FRAME,     &MAIN_LBL_MODEL_SPEED_MODE,
            &MAIN_LBL_MODEL_DARK_SETTING,    &MAIN_LBL_MODEL_INTERNAL_ND,    &MAIN_LBL_MODEL_CMF,
            &MAIN_LBL_MODEL_MEAS_ANGLE,      &MAIN_LBL_MODEL_WHITE_POINT_Y,  &MAIN_LBL_MODEL_WHITE_POINT_SX,
            &MAIN_LBL_MODEL_WHITE_POINT_SY,  &MAIN_LBL_MODEL_ACCESSORIES,    &MAIN_LBL_MODEL_AVE_TIMES,
            &MAIN_LBL_MODEL_INTEG_TIME,      &MAIN_LBL_MODEL_MEAS_TIME,      &MAIN_LBL_MODEL_USER_CH,
            &MAIN_LBL_MODEL_NEGATIVE_VALUE,  &MAIN_LBL_MODEL_DATE,           &MAIN_LBL_MODEL_TIME,
            &MAIN_LBL_MODEL_ERR_CODE,        &MAIN_LBL_MODEL_WARM_UP_WARN,   &MAIN_LBL_MODEL_TEMP_CHANGE_WARN,
            &MAIN_LBL_MODEL_TIME_LAPSE_WARN, &MAIN_LBL_MODEL_INSTRUMENT,     &MAIN_LBL_MODEL_SERIAL_NO,
            &MAIN_LBL_MODEL_FW_VERSION,      &MAIN_LBL_MODEL_UNKNOWN};
}

} // namespace

void Build()
{
    // Made outside the lock, so readers wait only for the swap.
    std::map<int, QString> built;
    const auto values = ValueTexts();
    for (int id = 0; id < FirstSpectralId; ++id)
        built.emplace(id, LocalizationUtil::UiText(*values[static_cast<std::size_t>(id)]));
    for (int id = FirstSpectralId; id <= LastSpectralId; ++id)
        built.emplace(id, SpectralName(id));
    const auto conditions = ConditionTexts();
    for (int id = FirstConditionId; id <= UnknownId; ++id)
        built.emplace(id, LocalizationUtil::UiText(*conditions[static_cast<std::size_t>(id - FirstConditionId)]));
    // The swap leaves the old names in `built`, including those set through SetName. The lock is
    // declared later and so released first, and the old map is freed without holding up readers.
    const std::unique_lock locker(Lock());
    Names().swap(built);
}

QString Name(int id)
{
    const std::shared_lock locker(Lock());
    const std::map<int, QString>& names = Names();
    auto it = names.find(id);
    // An id without a name shows the unknown text. Before the first Build that is missing as well,
    // and the result is an empty string.
    if (it == names.end())
        it = names.find(UnknownId);
    // Returned as a copy, since a reference could dangle once another thread swaps the map.
    return it != names.end() ? it->second : QString();
}

void SetName(int id, const QString& name)
{
    const std::unique_lock locker(Lock());
    Names()[id] = name;
}

bool IsWideColumn(int id)
{
    const int bit = id - FirstConditionId;
    // The range is tested before the shift, because shifting by a negative or too large count is
    // undefined. Id 433 gives bit 15, which is set, so it is wide; 422 gives bit 4, which is
    // clear.
    return bit >= 0 && bit < 21 && ((WideColumnMask >> bit) & 1u) != 0;
}

QString SpectralName(int id)
{
    return LocalizationUtil::DefaultLocale().toString(id + WavelengthOffset) + QStringLiteral("nm");
}

} // namespace ListItemCatalog

// TableHeaderList

TableHeaderList::TableHeaderList()
{
    // Fills the names first, because adding a column looks its name up. The columns themselves
    // come with ResetColumns.
    ListItemCatalog::Build();
}

void TableHeaderList::AddItem(int id)
{
    TableHeaderItem item;
    item.id = id;
    // Taken from the running count, so after a reset the position equals the index in `items`.
    item.position = count++;
    item.width = ListItemCatalog::IsWideColumn(id) ? ListItemCatalog::WideColumnWidth : 0;
    item.name = ListItemCatalog::Name(id);
    items.push_back(item);
    if (id == ListItemCatalog::LvId)
        lvPosition = item.position;
}

void TableHeaderList::ResetColumns()
{
    // The count has to restart with the list, or the new positions would carry on from the old
    // ones.
    count = 0;
    items.clear();
    lvPosition = -1;
    items.reserve(ListItemCatalog::ColumnCount);
    for (int id = 0; id < ListItemCatalog::FirstSpectralId; ++id)
        AddItem(id);
    // Spectral columns are made here and not by AddItem because they also need a wavelength: the
    // fifth one, four ids after the first, gets spectralStart + 4.
    for (int id = ListItemCatalog::FirstSpectralId; id <= ListItemCatalog::LastSpectralId; ++id) {
        TableHeaderItem item;
        item.id = id;
        item.position = count++;
        item.name = ListItemCatalog::Name(id);
        item.wavelength = static_cast<double>(spectralStart + (id - ListItemCatalog::FirstSpectralId));
        items.push_back(item);
    }
    for (int id = ListItemCatalog::FirstConditionId; id <= ListItemCatalog::LastColumnId; ++id)
        AddItem(id);
    items2 = items;
}

bool TableHeaderList::ApplyColumnSettings(const std::map<int, ColumnSetting>& settings)
{
    // The changes are made on a copy and moved in at the end, so an exception on the way leaves
    // the current columns whole.
    std::vector<TableHeaderItem> applied = items;
    for (TableHeaderItem& item : applied) {
        const auto it = settings.find(item.id);
        if (it != settings.end()) {
            item.position = it->second.position;
            item.width = it->second.width;
        } else {
            // A column without a setting gets position -1 and keeps its width. Settings for ids
            // that are not in the list have no effect.
            item.position = -1;
        }
    }
    items = std::move(applied);
    return true;
}

bool TableHeaderList::RenameColumn(int id, const QString& name)
{
    bool found = false;
    for (std::vector<TableHeaderItem>* list : {&items2, &items}) {
        const auto it = std::find_if(list->begin(), list->end(), [id](const TableHeaderItem& item) { return item.id == id; });
        if (it != list->end()) {
            it->name = name;
            found = true;
        }
    }
    // Done even when neither list has the id, so the result tells about the lists and not about
    // the catalogue. A later ResetColumns picks this name up unless a Build has replaced it.
    ListItemCatalog::SetName(id, name);
    return found;
}

namespace {

// Pairs sort by position first and by the field on a tie: (0, 3), (-1, 5), (-1, 2) becomes (-1,
// 2), (-1, 5), (0, 3). Columns at -1 therefore lead the result.
template <typename Field>
TableHeaderList::PositionPairs SortedPairs(const std::vector<TableHeaderItem>& list, Field field)
{
    TableHeaderList::PositionPairs pairs;
    pairs.reserve(list.size());
    for (const TableHeaderItem& item : list)
        pairs.emplace_back(item.position, field(item));
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}

} // namespace

QStringList TableHeaderList::GetSortedNames() const
{
    std::vector<const TableHeaderItem*> sorted;
    sorted.reserve(items2.size());
    for (const TableHeaderItem& item : items2)
        sorted.push_back(&item);
    // Pointers are sorted to avoid copying the items, and the stable sort keeps columns with equal
    // positions in list order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const TableHeaderItem* a, const TableHeaderItem* b) { return a->position < b->position; });
    QStringList names;
    names.reserve(static_cast<qsizetype>(sorted.size()));
    for (const TableHeaderItem* item : sorted)
        names.append(item->name);
    return names;
}

TableHeaderList::PositionPairs TableHeaderList::GetIdsByPosition() const
{
    return SortedPairs(items2, [](const TableHeaderItem& item) { return item.id; });
}

TableHeaderList::PositionPairs TableHeaderList::GetWidthsByPosition() const
{
    return SortedPairs(items2, [](const TableHeaderItem& item) { return item.width; });
}

TableHeaderList::PositionPairs TableHeaderList::GetCurrentIdsByPosition() const
{
    // Reads the applied layout, so columns that had no setting come first, with position -1.
    return SortedPairs(items, [](const TableHeaderItem& item) { return item.id; });
}

TableHeaderList::PositionPairs TableHeaderList::GetCurrentWidthsById() const
{
    PositionPairs pairs;
    pairs.reserve(items.size());
    for (const TableHeaderItem& item : items)
        pairs.emplace_back(item.id, item.width);
    std::sort(pairs.begin(), pairs.end());
    return pairs;
}
