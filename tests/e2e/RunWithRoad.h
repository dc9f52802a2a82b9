#pragma once

// Runs the whole program in this process as the test binary `binary`, with a road of steps made
// once the store exists: Road(store, creator, args...). The road goes before the function returns
// the program's exit code, while what it watches (a simulator, the test's records) still exists.

#include "app/AppMain.h"

#include <memory>
#include <string>

template <typename Road, typename... Args>
int RunLumivoWithRoad(const char* binary, Args&... args)
{
    std::unique_ptr<Road> road;
    const RunWatcher watch = [&](const std::shared_ptr<MainApplication>& store,
                                 const std::shared_ptr<IActionCreator>& creator) {
        road = std::make_unique<Road>(store, creator, args...);
    };
    std::string program = std::string(LUMIVO_BIN_DIR "/") + binary;
    char* argv[] = {program.data(), nullptr};
    int argc = 1;
    const int exitCode = RunLumivo(argc, argv, watch);
    road.reset();
    return exitCode;
}
