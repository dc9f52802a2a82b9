#pragma once

namespace App {

// User-interface language.
enum class Language : int {
    English = 0,
    Japanese = 1,
    Chinese = 2,  // simplified
};

} // namespace App
