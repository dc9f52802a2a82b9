#pragma once

#include "app/records/DeviceRecords.h"
#include "app/records/MeasRecords.h"
#include "app/records/SettingsRecords.h"
#include "common/FormatUtil.h"

#include <QStringList>

#include <cstdint>
#include <map>

// Checks of settings read back from files. Each check returns true or false and changes nothing;
// the first two log the first rule that fails, with the offending value, in category 9.
// DropUnusableUserCmfs alone changes the settings it is given.
class ConfigValidationUtil {
public:
    ConfigValidationUtil() = delete;

    // The limits are compared as unsigned, each pair inclusive: measurement times, interval in
    // seconds, averaging times.
    static bool IsAppSetupInfoValid(const App::AppSetupInfo& info, std::int32_t minMeasurementTimes,
                                    std::int32_t maxMeasurementTimes, std::int32_t minIntervalSec,
                                    std::int32_t maxIntervalSec, std::int32_t minAveragingTimes,
                                    std::int32_t maxAveragingTimes);

    // The valid items of the conditions against the connected instrument's profile.
    static bool IsMeasCondValid(const App::MeasConditions& conditions, const App::DataProfile& profile);

    // A user-defined colour-matching function the colour calculation can use: 401 finite values
    // not below 0 for each of X, Y and Z, whose sums times Km stay finite, and a finite Km above 0.
    // No message.
    static bool IsUserCmfUsable(const App::CmfEntry& entry);

    // Removes the user-defined functions IsUserCmfUsable refuses, keeping the selection on the
    // entry it designated (the first entry when that one goes), and logs each in category 8.
    // The names of those removed.
    static QStringList DropUnusableUserCmfs(App::CalcSettings& calc);

    // Every list item id 0 to 442 has an entry, and the shown ones (pos not -1) hold the positions
    // 0 .. n-1 without gap or repeat.
    static bool IsListItemOrderValid(const std::map<int, App::ListColumnSetting>& listSettings);
};

// Tables by colour-value kind (ColorValueKind). The format codes and ranges are the value
// formatter's own tables.
inline const std::map<int, int>& ItemFormatCodes = FormatUtil::ColorValueFormatCodeTable();
inline const std::map<int, FormatUtil::ValueRange>& ItemValueRanges = FormatUtil::ColorValueRangeTable();
// Kind to the id of the list item that shows it; kinds 0 to 14, each its own id.
extern const std::map<int, int> ListItemIdMap;
