#pragma once

#include <QMetaType>

namespace App {

// The user-interface language. Any other value is treated as English where a file is chosen.
enum Language : int {
    English = 0,
    Japanese = 1,
    Chinese = 2,  // simplified
};

} // namespace App

Q_DECLARE_METATYPE(App::Language)
