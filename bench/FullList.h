#pragma once

// The full measurement list of the benchmarks, 40,000 rows x 443 columns of result rows, and the
// process's resident-memory figures (Linux).
#include "views/CustomQTableWidget.h"

#include <memory>

class MainWindowView;
class MainWindowViewController;
class RecordingActionCreator;

namespace FullList {

inline constexpr int Rows = 40000;

// Made once, on first use (GUI thread).
CustomQTableWidget& Table();

// The main window with the full list, filled through its list slots, its controller without a
// store, acting through `actions`. Made once, on first use (GUI thread).
struct MainWindowList {
    std::shared_ptr<RecordingActionCreator> actions;
    std::shared_ptr<MainWindowView> view;
    std::shared_ptr<MainWindowViewController> controller;
};
MainWindowList& Window();

// Kilobytes of a /proc/self/status field, such as "VmRSS" and "VmHWM"; -1 when unknown.
long StatusKb(const char* field);
// Starts a new peak of the resident set.
void ResetPeak();

} // namespace FullList
