#pragma once

// The current text of a UI text global, found by its key.
#include "common/LocalizationUtil.h"

#include <QString>

#include <cstring>

inline QString UiTextOfKey(const char* key)
{
    for (const auto& entry : LocalizationUtil::UiTextEntries()) {
        if (std::strcmp(entry.key, key) == 0)
            return *entry.text;
    }
    return QStringLiteral("<no key %1>").arg(QString::fromLatin1(key));
}
