/*
 * Turns the text of an accessory calibration file into one coefficient row per wavelength and
 * refuses the file at the first rule it breaks. ParseFromFile opens and reads through the shared
 * layout helpers; ParseAccessoryFromString then evens out the line ends and lets the first line
 * choose the legacy or the regular parser. Both parsers fill the caller's record as they go and
 * compare its row count at the end, so the record has to start without rows, and a failed read can
 * leave it half filled. Refusals are reported through Warn, which also feeds an active
 * FailureCapture.
 */
#include "config/DataFileUtilAccessory.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "config/DataFileUtilLayout.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace DataFileUtil {

namespace {

// One row is the wavelength, three Level coefficients and three Wave values.
constexpr int AccessoryFieldCount = 7;

} // namespace

bool IsInRange(double value, const App::IntervalRange& range)
{
    // A NaN fails every comparison, so it is outside the range whatever the two flags say.
    const bool aboveMin = range.isMinIncluded ? value >= range.min : value > range.min;
    const bool belowMax = range.isMaxIncluded ? value <= range.max : value < range.max;
    return aboveMin && belowMax;
}

int ParseFromFile(const QString& path, const QString& model, App::IntervalRange levelRange,
                  App::AccessoryCalibData& data)
{
    static const QString name = QStringLiteral("DataFileUtil::ParseFromFile");
    QFile file;
    QByteArray bytes;
    // The || keeps the read from running on a file that did not open. A file over the size limit
    // gives AccessoryOpenFailed too, not AccessoryInvalidContent.
    if (!OpenDataFile(name, path, file) || !ReadDataFile(name, path, file, true, bytes))
        return AccessoryOpenFailed;
    return ParseAccessoryFromString(QString::fromUtf8(bytes), model, levelRange, data);
}

int ParseAccessoryFromString(const QString& text, const QString& model,
                             App::IntervalRange levelRange, App::AccessoryCalibData& data)
{
    // Text passed in directly may still hold CR LF pairs; a CR left at a line's end would become
    // part of its last field.
    const QString normalized = NormalizeLineEnds(text);
    if (IsLegacyFormat(normalized))
        return ParseFromStringLegacy(normalized, levelRange, data);
    return ParseFromStringRegular(normalized, model, levelRange, data);
}

bool IsLegacyFormat(const QString& text)
{
    const QString firstLine = text.left(text.indexOf(u'\n'));  // whole text without LF
    // The size test has to come first, because front() and at(8) need nine characters. Text after
    // the closing bracket is accepted, so "[1234567],," counts as legacy.
    if (firstLine.size() >= AccessorySerialLength + 2 && firstLine.front() == u'['
        && firstLine.at(AccessorySerialLength + 1) == u']'
        && IsDigits(firstLine.mid(1, AccessorySerialLength)))
        return true;
    DebugLogger::Log(
        QStringLiteral("%1: The first line %2 does not have legacy format serial number field (%3 "
                       "digits enclosed in square brackets). The file will be treated as "
                       "non-legacy format")
            .arg(QStringLiteral("DataFileUtil::IsLegacyFormat"), firstLine,
                 QString::number(AccessorySerialLength)),
        LogCategory::InfoLog);
    return false;
}

int ParseFromStringLegacy(const QString& text, App::IntervalRange levelRange,
                          App::AccessoryCalibData& data)
{
    static const QString name = QStringLiteral("DataFileUtil::ParseFromStringLegacy");
    const QStringList lines = text.split(u'\n');
    if (lines.size() < 2) {
        Warn(QStringLiteral("%1: File is incomplete").arg(name));
        return AccessoryInvalidContent;
    }
    // Taken without a check: IsLegacyFormat must have accepted the text before this function is
    // called.
    data.serialNo = lines.front().mid(1, AccessorySerialLength);

    double w = FirstWavelength;
    // A legacy line is a bare value whose place gives its wavelength: the first belongs to
    // FirstWavelength, each further one to 1 nm more.
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Skipped without moving w, so blank lines between or after the values do not shift the
        // wavelengths.
        if (line.isEmpty())
            continue;
        // Tested before the value is parsed, so a surplus line is reported as surplus even when it
        // is not a number.
        if (w > LastWavelength) {
            Warn(QStringLiteral(
                     "%1: Unexpected value found beyond the last supported wavelength %2nm")
                     .arg(name, WavelengthText(LastWavelength)));
            return AccessoryInvalidContent;
        }
        double v = 0.0;
        if (!ParseValidNumber(line, v)) {
            Warn(QStringLiteral("%1: Value %2 found at the %3nm location is not a valid number")
                     .arg(name, line, WavelengthText(w)));
            return AccessoryInvalidContent;
        }
        if (!IsInRange(v, levelRange)) {
            Warn(QStringLiteral("%1: At %2nm, there are coefficients outside the valid range")
                     .arg(name, WavelengthText(w)));
            return AccessoryInvalidContent;
        }
        data.data[w] = App::AccessoryCalibRow{{v, v, v}, {w, w, w}};
        w += 1.0;
    }
    // Surplus values were refused in the loop, so with a fresh record this catches a file that
    // ends early.
    if (data.data.size() != FullRowCount) {
        Warn(QStringLiteral("%1: Calibration data count is not %2")
                 .arg(name, QString::number(FullRowCount)));
        return AccessoryInvalidContent;
    }
    return AccessoryReadOk;
}

int ParseFromStringRegular(const QString& text, const QString& model,
                           App::IntervalRange levelRange, App::AccessoryCalibData& data)
{
    static const QString name = QStringLiteral("DataFileUtil::ParseFromStringRegular");
    using F = HeaderField;
    LineHeader header;
    if (!ParseAndValidateLineHeader(text, QString(NcfTemplate), header))
        return AccessoryInvalidContent;

    data.title = GetFirstField(header.value(F::Title));
    data.serialNo = GetFirstField(header.value(F::SerialNo));
    if (data.serialNo.size() != AccessorySerialLength) {
        Warn(QStringLiteral("%1: Serial number %2 should be %3 characters long")
                 .arg(name, data.serialNo, QString::number(AccessorySerialLength)));
        return AccessoryInvalidContent;
    }
    if (!IsDigits(data.serialNo)) {
        Warn(QStringLiteral("%1: Serial number %2 contains invalid characters")
                 .arg(name, data.serialNo));
        return AccessoryInvalidContent;
    }

    // The model has to equal one of the listed names exactly, including case. Empty fields are
    // dropped, so trailing commas do not matter.
    data.availableTo = SplitFields(header.value(F::AvailableTo));
    if (std::find(data.availableTo.begin(), data.availableTo.end(), model)
        == data.availableTo.end()) {
        Warn(QStringLiteral(
                 "%1: The #AvailableTo field does not include the connected instrument model %2")
                 .arg(name, model));
        return AccessoryInvalidContent;
    }
    data.associatedInstSerialNo = SplitFields(header.value(F::AssociatedInstSerialNo));
    data.calibratedDate = GetFirstField(header.value(F::CalibratedDate));
    data.calibratedBy = GetFirstField(header.value(F::CalibratedBy));

    const std::vector<QString> profile = SplitFields(header.value(F::DataProfile));
    // Counts the filled fields only. ParseProfileNumbers indexes three of them unchecked, so this
    // test has to precede it.
    if (profile.size() != 3) {
        Warn(QStringLiteral("%1: Invalid DataProfile").arg(name));
        return AccessoryInvalidContent;
    }
    std::array<double, 3> numbers{};
    if (!ParseProfileNumbers(name, profile, numbers))
        return AccessoryInvalidContent;
    data.profileStart = numbers[0];
    data.profileEnd = numbers[1];
    data.profileStep = numbers[2];
    // A grid runs upwards from start to end; a step of 0 or less would describe no rows at all.
    if (!(data.profileStart < data.profileEnd) || !(data.profileStep > 0.0)) {
        Warn(QStringLiteral("%1: Invalid DataProfile: %2,%3,%4")
                 .arg(name, profile[0], profile[1], profile[2]));
        return AccessoryInvalidContent;
    }
    // Kept as a double: a tiny step gives more rows than any integer holds.
    const double expectedRows =
        std::round((data.profileEnd - data.profileStart) / data.profileStep) + 1.0;

    // The data ID is the serial number with the accessory ID joined on: 1234567AB splits into
    // 1234567 and AB. The first part must repeat #SerialNo, or the header contradicts itself.
    const QString dataId = GetFirstField(header.value(F::DataID));
    data.id = dataId.mid(AccessorySerialLength);
    const QString idSerial = dataId.left(AccessorySerialLength);
    if (idSerial != data.serialNo) {
        Warn(QStringLiteral("%1: Serial number %2 does not match the ID serial number %3")
                 .arg(name, data.serialNo, idSerial));
        return AccessoryInvalidContent;
    }
    if (data.id.size() > AccessoryIdMaxLength) {
        Warn(QStringLiteral("%1: Accessory ID %2 should not exceed %3 characters")
                 .arg(name, data.id, QString::number(AccessoryIdMaxLength)));
        return AccessoryInvalidContent;
    }
    if (!IsPrintableNoComma(data.id)) {
        Warn(QStringLiteral("%1: Accessory ID %2 contains invalid characters").arg(name, data.id));
        return AccessoryInvalidContent;
    }

    QStringList fields;
    std::vector<double> values;
    double index = 0.0;
    for (const QString& line : header.dataLines) {
        // With a profile of 380,780,5 the third row (index 2) is due at 390, and (780 - 380) / 5 +
        // 1 = 81 rows are expected in all.
        const double w = GridWavelength(data.profileStart, data.profileStep, index);
        if (!SplitDataRow(name, line, w, AccessoryFieldCount, fields)
            || !ParseRowNumbers(name, fields, w, false, values))
            return AccessoryInvalidContent;
        // The tolerance admits a wavelength rounded in the text, but a row past the end of the
        // profile is refused even within it.
        if (!IsGridWavelength(values[0], w, data.profileStep) || values[0] > data.profileEnd) {
            LogWavelengthNotFound(name, w);
            return AccessoryInvalidContent;
        }
        // levelRange applies to the Level columns 1 to 3; the Wave columns 4 to 6 need only be
        // finite numbers.
        for (int i = 1; i <= 3; ++i) {
            if (!IsInRange(values[i], levelRange)) {
                Warn(QStringLiteral("%1: At %2nm, there are coefficients outside the valid range")
                         .arg(name, WavelengthText(w)));
                return AccessoryInvalidContent;
            }
        }
        // Keyed by the computed wavelength, not the one read, so rounding in the text does not
        // reach the keys.
        data.data[w] = App::AccessoryCalibRow{{values[1], values[2], values[3]},
                                              {values[4], values[5], values[6]}};
        index += 1.0;
    }
    // Rows missing at the end show up only here, since each row that was read stood at its
    // expected place.
    if (static_cast<double>(data.data.size()) != expectedRows) {
        Warn(QStringLiteral("%1: Accessory data size does not match the DataProfile").arg(name));
        return AccessoryInvalidContent;
    }
    return AccessoryReadOk;
}

} // namespace DataFileUtil
