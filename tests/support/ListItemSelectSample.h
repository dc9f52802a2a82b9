#pragma once

// A list-item selection model as the store builds it: the 443 column ids in their four tabs, named
// in the current language, with the given ids shown in the given order (widths 152 pt).
#include "app/records/DialogModels.h"
#include "app/records/ListItemCatalog.h"

#include <map>
#include <vector>

namespace ListItemSample {

inline std::map<int, QString> ColumnNames()
{
    ListItemCatalog::Build();
    std::map<int, QString> names;
    for (int id = 0; id <= 442; ++id)
        names[id] = ListItemCatalog::Name(id);
    return names;
}

// `shown` lists ids in display order.
inline App::ListItemSelectModel Model(const std::vector<int>& shown)
{
    std::map<int, App::ListColumnSetting> columns;
    for (int id = 0; id <= 442; ++id)
        columns[id] = {-1, 152.0};
    for (std::size_t i = 0; i < shown.size(); ++i)
        columns[shown[i]].pos = int(i);
    return App::MakeListItemSelectModel(columns, ColumnNames());
}

} // namespace ListItemSample
