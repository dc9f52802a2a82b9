#pragma once

// Fields of /proc/self/status (Linux) for the memory figures of the benchmarks.
#include <fstream>
#include <string>

// Kilobytes of a /proc/self/status field ("VmRSS", "VmHWM" ...); -1 when it is missing.
inline long StatusKb(const char* field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(field) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::stol(line.substr(key.size()));
    }
    return -1;
}
