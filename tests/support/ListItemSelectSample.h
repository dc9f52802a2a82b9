#pragma once

// A list-item selection model as the store builds it: the 443 column ids in their four tabs, named
// in the current language, with the given ids shown in the given order (widths 152 pt).
#include "app/records/DialogModels.h"
#include "common/UiTexts.h"

#include <map>
#include <vector>

namespace ListItemSample {

inline std::map<int, QString> ColumnNames()
{
    const QString* const named[] = {
        &MAIN_LBL_MODEL_X,  &MAIN_LBL_MODEL_Y,     &MAIN_LBL_MODEL_Z,     &MAIN_LBL_MODEL_LV,
        &MAIN_LBL_MODEL_SX, &MAIN_LBL_MODEL_SY,    &MAIN_LBL_MODEL_UD,    &MAIN_LBL_MODEL_VD,
        &MAIN_LBL_MODEL_TCP, &MAIN_LBL_MODEL_DUV,  &MAIN_LBL_MODEL_LD,    &MAIN_LBL_MODEL_PE,
        &MAIN_LBL_MODEL_LSTAR, &MAIN_LBL_MODEL_ASTAR, &MAIN_LBL_MODEL_BSTAR, &MAIN_LBL_MODEL_LE,
        &MAIN_LBL_MODEL_PEAK_WAVELENGTH};
    const QString* const conditions[] = {
        &MAIN_LBL_MODEL_SYNC_MODE,       &MAIN_LBL_MODEL_SYNC_FRAME,     &MAIN_LBL_MODEL_SPEED_MODE,
        &MAIN_LBL_MODEL_DARK_SETTING,    &MAIN_LBL_MODEL_INTERNAL_ND,    &MAIN_LBL_MODEL_CMF,
        &MAIN_LBL_MODEL_MEAS_ANGLE,      &MAIN_LBL_MODEL_WHITE_POINT_Y,  &MAIN_LBL_MODEL_WHITE_POINT_SX,
        &MAIN_LBL_MODEL_WHITE_POINT_SY,  &MAIN_LBL_MODEL_ACCESSORIES,    &MAIN_LBL_MODEL_AVE_TIMES,
        &MAIN_LBL_MODEL_INTEG_TIME,      &MAIN_LBL_MODEL_MEAS_TIME,      &MAIN_LBL_MODEL_USER_CH,
        &MAIN_LBL_MODEL_NEGATIVE_VALUE,  &MAIN_LBL_MODEL_DATE,           &MAIN_LBL_MODEL_TIME,
        &MAIN_LBL_MODEL_ERR_CODE,        &MAIN_LBL_MODEL_WARM_UP_WARN,   &MAIN_LBL_MODEL_TEMP_CHANGE_WARN,
        &MAIN_LBL_MODEL_TIME_LAPSE_WARN, &MAIN_LBL_MODEL_INSTRUMENT,     &MAIN_LBL_MODEL_SERIAL_NO,
        &MAIN_LBL_MODEL_FW_VERSION};
    std::map<int, QString> names;
    for (int id = 0; id <= 16; ++id)
        names[id] = *named[id];
    for (int id = 17; id <= 417; ++id)
        names[id] = QStringLiteral("%1nm").arg(id + 363);
    for (int id = 418; id <= 442; ++id)
        names[id] = *conditions[id - 418];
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
