#pragma once

// The rows of the UI text table as the build generates them: each key with its English, Japanese
// and Chinese text.
struct UiTextRow {
    const char* key;
    const char* en;
    const char* ja;
    const char* zh;
    bool jaSameAsEnglish;
    bool zhSameAsEnglish;
};

inline constexpr UiTextRow kUiTextRows[] = {
#include "common/UiTextTable.inc"
};
