#pragma once

#include <functional>
#include <memory>

class IActionCreator;
class MainApplication;

// Lets a caller watch a run from outside (the end-to-end tests): called on the GUI thread once the
// store and the action creator exist, before the threads start and the first action is sent.
using RunWatcher = std::function<void(const std::shared_ptr<MainApplication>& store,
                                      const std::shared_ptr<IActionCreator>& actionCreator)>;

// The program: start-up, the GUI event loop and shutdown. Returns the event loop's exit code.
int RunLumivo(int& argc, char** argv, const RunWatcher& watcher = {});
