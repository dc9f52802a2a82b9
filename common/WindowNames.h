#pragma once

#include <QLatin1StringView>

// Object names of the program's native windows, for finding them among the top-level windows.
inline constexpr QLatin1StringView MainWindowObjectName("MainWindowViewWindow");
