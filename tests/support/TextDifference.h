#pragma once

#include <sstream>
#include <string>

// The first line in which two texts differ, for a readable failure of a whole-text comparison.
inline std::string FirstDifference(const std::string& expected, const std::string& actual)
{
    std::istringstream e(expected), a(actual);
    std::string el, al;
    for (int line = 1;; ++line) {
        const bool he = static_cast<bool>(std::getline(e, el));
        const bool ha = static_cast<bool>(std::getline(a, al));
        if (!he && !ha)
            return "line ends differ";
        if (el != al || he != ha)
            return "line " + std::to_string(line) + ": expected '" + (he ? el : "<end>") +
                   "', written '" + (ha ? al : "<end>") + "'";
    }
}
