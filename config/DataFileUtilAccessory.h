#pragma once

// Accessory calibration files (".ncf" external ND filter, ".lcf" close-up lens), in the regular
// keyed form and in the legacy form whose first line is the serial number in square brackets.

#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"

#include <QString>

namespace DataFileUtil {

// Results of reading an accessory calibration file.
enum AccessoryReadResult : int {
    AccessoryReadOk = 0,
    AccessoryOpenFailed = 1,
    AccessoryInvalidContent = 2,
};

inline constexpr int AccessorySerialLength = 7;
inline constexpr int AccessoryIdMaxLength = 13;

// Reads the file into the caller's freshly initialised record; every Level coefficient must lie
// in levelRange. Returns an AccessoryReadResult; on failure the record is to be discarded.
int ParseFromFile(const QString& path, const QString& model, App::IntervalRange levelRange,
                  App::AccessoryCalibData& data);

// The file's text in either form; AccessoryReadOk or AccessoryInvalidContent.
int ParseAccessoryFromString(const QString& text, const QString& model,
                             App::IntervalRange levelRange, App::AccessoryCalibData& data);

// Whether the first line is "[" + 7 digits + "]"; otherwise logs a notice (category 6).
bool IsLegacyFormat(const QString& text);

int ParseFromStringLegacy(const QString& text, App::IntervalRange levelRange,
                          App::AccessoryCalibData& data);
int ParseFromStringRegular(const QString& text, const QString& model,
                           App::IntervalRange levelRange, App::AccessoryCalibData& data);

// Whether a Level coefficient lies in the range, each bound allowed as its flag says.
bool IsInRange(double value, const App::IntervalRange& range);

} // namespace DataFileUtil
