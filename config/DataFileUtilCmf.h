#pragma once

// User colour-matching-function files: plain keyed text (".txt") and the same text with every byte
// complemented (".bin"), x̄ ȳ z̄ at 380 to 780 nm and a Km value.

#include "app/records/SettingsRecords.h"
#include "config/DataFileUtilLayout.h"

#include <QString>

namespace DataFileUtil {

inline constexpr int CmfIdMaxLength = 20;

// Reads the file into the caller's empty entry; true when it holds a complete set that the colour
// values can use. On false, `failure` (when given) tells the line and the reason.
bool ParseFromFile(const QString& path, App::CmfEntry& entry, ReadFailure* failure = nullptr);

// The decoded text of either form.
bool ParseFromString(const QString& text, App::CmfEntry& entry);

} // namespace DataFileUtil
