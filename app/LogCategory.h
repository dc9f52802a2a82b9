#pragma once

#include <QLatin1StringView>

#include <array>

// Categories of the debug log. Callers may pass these names or plain ints.
namespace LogCategory {
enum : int {
    AppStatusLog = 0,
    UserActionLog = 1,
    DeviceConnectionLog = 2,
    DeviceCommandLog = 3,
    ActionLog = 4,
    DeviceErrorLog = 5,
    InfoLog = 6,
    Unnamed = 7,  // written with an empty name
    WarningLog = 8,
    ErrorLog = 9,
    Others = 10,
};
} // namespace LogCategory

// The category tables are constant-initialised, so they are complete before any code runs,
// whichever file builds the first object that logs.
struct LogCategoryNameEntry {
    int category;
    const char* name;
};

inline constexpr std::array<LogCategoryNameEntry, 10> LogCategoryNames{{
    {LogCategory::AppStatusLog, "AppStatusLog"},
    {LogCategory::UserActionLog, "UserActionLog"},
    {LogCategory::DeviceConnectionLog, "DeviceConnectionLog"},
    {LogCategory::DeviceCommandLog, "DeviceCommandLog"},
    {LogCategory::ActionLog, "ActionLog"},
    {LogCategory::DeviceErrorLog, "DeviceErrorLog"},
    {LogCategory::InfoLog, "InfoLog"},
    {LogCategory::WarningLog, "WarningLog"},
    {LogCategory::ErrorLog, "ErrorLog"},
    {LogCategory::Others, "Others"},
}};

struct LogCategoryEnabledEntry {
    int category;
    bool enabled;
};

inline constexpr std::array<LogCategoryEnabledEntry, 11> LogCategoryEnabled{{
    {0, true}, {1, true}, {2, true}, {3, true}, {4, true}, {5, true},
    {6, true}, {7, true}, {8, true}, {9, true}, {10, true},
}};

// The name of a category; empty for 7 and for values without a name.
constexpr QLatin1StringView LogCategoryName(int category)
{
    for (const auto& entry : LogCategoryNames)
        if (entry.category == category)
            return QLatin1StringView(entry.name);
    return {};
}

// Whether lines of a category are written; false for values that are not in the table.
constexpr bool IsLogCategoryEnabled(int category)
{
    for (const auto& entry : LogCategoryEnabled)
        if (entry.category == category)
            return entry.enabled;
    return false;
}
