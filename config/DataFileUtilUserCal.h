#pragma once

// User calibration files: ".ucfd" (decimal) and ".ucfh" (hexadecimal singles) keyed text, the
// binary ".ucf", and the reference-value file ".lrv" (keyed or bare numbers); and the writer of
// the keyed forms.

#include "app/records/DeviceRecords.h"
#include "app/records/InstUtilityRecords.h"
#include "config/DataFileUtilLayout.h"

#include <QIODevice>
#include <QString>

namespace DataFileUtil {

inline constexpr int UserCalIdMaxLength = 10;
inline constexpr qint64 UcfSizeWithWave = 6464;
inline constexpr qint64 UcfSizeWithoutWave = 3256;

// Reads any of the four forms, chosen by suffix, into the caller's freshly initialised record.
// levelLimits bounds the Level coefficient (both bounds allowed); waveRange holds the allowed
// offsets of the Wave coefficient from its nominal wavelength. The model is accepted and not
// compared. True when the record holds a complete data set that passed every check; else the
// failure, when asked for, names the line and the reason.
bool ParseFromFile(const QString& path, const QString& model, App::IntervalRange levelLimits,
                   App::IntervalRange waveRange, App::UserCalData& data,
                   ReadFailure* failure = nullptr);

// The form readers; each returns what ParseFromFile would.
bool ParseFromUcfBinary(QIODevice& file, const QString& model, App::IntervalRange levelLimits,
                        App::IntervalRange waveRange, App::UserCalData& data);
bool ParseFromUcfdString(const QString& text, const QString& model,
                         App::IntervalRange levelLimits, App::IntervalRange waveRange,
                         App::UserCalData& data);
bool ParseFromUcfhString(const QString& text, const QString& model,
                         App::IntervalRange levelLimits, App::IntervalRange waveRange,
                         App::UserCalData& data);
bool ParseFromRegularLrvString(const QString& text, App::IntervalRange levelLimits,
                               App::IntervalRange waveRange, App::UserCalData& data);
bool ParseFromLegacyLrvString(const QString& text, App::IntervalRange levelLimits,
                              App::IntervalRange waveRange, App::UserCalData& data);

// Reads the header values of a ".ucfd" or ".ucfh" header pass into the record.
bool ParseUcfHeader(const LineHeader& header, const QString& model, App::UserCalData& data);

// Checks one row against the limits; a Level below the minimum is raised to it (with a notice).
bool ValidateUserCalWavelengthInfo(App::UserCalRow& row, App::IntervalRange levelLimits,
                                   App::IntervalRange waveRange);

// The ".ucfd" (decimal) or ".ucfh" text of the record, unchanged and unchecked.
QString WriteUserCalibFile(App::UserCalData data, bool decimal);

// Whether a text field reads back from a written file as it is: printable characters only (no
// CR, LF or other control character), no comma, and not beginning with "#EOF" or "#DataValue".
bool IsWritableField(const QString& field);

// The name of the first field of the record that is not writable ("title", "availableTo",
// "associatedInstSerialNo", "calibratedDate", "calibratedBy", "id"), or an empty text. A list
// entry must also not be empty, as an empty entry would vanish on reading.
QString FindUnwritableField(const App::UserCalData& data);

} // namespace DataFileUtil
