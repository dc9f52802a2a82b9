/*
 * Turns a user calibration or reference value file into an App::UserCalData of 401 rows, one per
 * nanometre from 380 to 780, and writes such data back as decimal or hex text. ParseFromFile opens
 * the file and picks a reader by suffix; the two text coefficient formats share ParseUcfText.
 * Every reader passes each row through ValidateUserCalWavelengthInfo, which can change the row's
 * level, before appending it. Readers append to data.rows without clearing it, so the caller must
 * hand in data with no rows, and after a failure the rows read so far remain there.
 * FindUnwritableField belongs before WriteUserCalibFile, which checks nothing itself.
 */
#include "config/DataFileUtilUserCal.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace DataFileUtil {

namespace {

// The columns are wavelength, target spectrum, measured spectrum, level and wave, in the order
// WriteUserCalibFile puts them out.
constexpr int UcfFieldCount = 5;
constexpr int LrvFieldCount = 2;
// An absolute difference between the stored level and the computed ratio, not a percentage.
constexpr double RatioTolerance = 0.1;

// ".ucf" layout.
constexpr int UcfIdSize = 20;
constexpr int UcfTagSize = 10;
// The offsets come to 20 for the tag, 30 for the flag and 34 for the first wave value. A level
// block follows, made of a tag, a flag and 401 values, so the parser reads up to byte 3256 without
// wave values and up to byte 6464 with them.
constexpr int UcfWaveTagOffset = UcfIdSize;
constexpr int UcfWaveFlagOffset = UcfWaveTagOffset + UcfTagSize;
constexpr int UcfWaveValuesOffset = UcfWaveFlagOffset + 4;
constexpr int UcfValuesSize = FullRowCount * 8;
constexpr QLatin1StringView UcfWaveTag("[Wave]");
constexpr QLatin1StringView UcfLevelTag("[Level]");

// The helpers in this namespace log under the names of the public functions, because each message
// must begin with a qualified function name.
const QString FileFunction = QStringLiteral("DataFileUtil::ParseFromFile");
const QString BinaryFunction = QStringLiteral("DataFileUtil::ParseFromUcfBinary");
const QString HeaderFunction = QStringLiteral("DataFileUtil::ParseUcfHeader");
const QString RowFunction = QStringLiteral("DataFileUtil::ValidateUserCalWavelengthInfo");

// The finite test is needed besides the marker test: a not-a-number compares unequal to
// everything, so it would otherwise pass as a value.
bool IsPresent(double value)
{
    return value != App::NoDataValue && std::isfinite(value);
}

QString Decimals6(double value)
{
    return QString::number(value, 'f', 6);
}

// The Latin-1 text of a NUL-padded field.
QString FieldText(const QByteArray& bytes, qsizetype offset, qsizetype size)
{
    const QByteArray field = bytes.mid(offset, size);
    // Bytes after the first NUL are ignored, and a field without a NUL uses its full size. The 6
    // characters of "[Wave]" in a 10-byte field thus compare equal to the bare tag.
    const qsizetype end = field.indexOf('\0');
    return QString::fromLatin1(end < 0 ? field : field.left(end));
}

qint32 Int32At(const QByteArray& bytes, qsizetype offset)
{
    // There is no bounds check here, so the caller must have verified the size of the bytes first.
    // The offset need not be a multiple of 4.
    return qFromLittleEndian<qint32>(bytes.constData() + offset);
}

double DoubleAt(const QByteArray& bytes, qsizetype offset)
{
    // The byte order is settled on the integer and the bits are reinterpreted afterwards, so a
    // big-endian host gets the same number.
    return std::bit_cast<double>(qFromLittleEndian<quint64>(bytes.constData() + offset));
}

// Reads 401 float64 values; each must be finite and not the no-value marker.
bool ReadUcfValues(const QByteArray& bytes, qsizetype offset, const char* kind,
                   std::vector<double>& values)
{
    values.resize(FullRowCount);
    for (int i = 0; i < FullRowCount; ++i) {
        const double value = DoubleAt(bytes, offset + 8 * i);
        // The index also gives the wavelength for the message: a bad value at i = 20 is reported
        // at 400 nm.
        if (!IsPresent(value)) {
            Warn(QStringLiteral("%1: At %2nm, %3 coefficient %4 is not a valid value")
                     .arg(BinaryFunction, WavelengthText(FirstWavelength + i),
                          QLatin1StringView(kind), QString::number(value, 'g', 6)));
            return false;
        }
        values[static_cast<std::size_t>(i)] = value;
    }
    return true;
}

// Catches tables that are too short, which the row-by-row checks cannot see, since each row
// present may be correct.
bool CheckRowCount(const QString& function, const App::UserCalData& data)
{
    if (data.rows.size() == FullRowCount)
        return true;
    Warn(QStringLiteral("%1: Calibration data count is not %2")
             .arg(function, QString::number(FullRowCount)));
    return false;
}

// The four hex fields of a ".ucfh" row as singles widened to double.
bool ParseHexFields(const QString& function, const QStringList& fields, double expected,
                    std::vector<double>& values)
{
    // Starts at 1 because field 0 is the wavelength, which is decimal text even in a hex file and
    // has been read by the caller.
    for (qsizetype i = 1; i < fields.size(); ++i) {
        const QString& field = fields[i];
        // Not-a-number stands in for an empty or non-hex field, so the one finite test below
        // refuses those together with hex digits that encode an infinity or not-a-number.
        // "3F800000" gives 1.0.
        const float value = field.isEmpty() || !IsHexDigits(field)
            ? std::numeric_limits<float>::quiet_NaN()
            : HexToFloat(field);
        if (!std::isfinite(value)) {
            Warn(QStringLiteral(
                     "%1: Value %2 found at the %3nm expected location is not a valid hex value")
                     .arg(function, field, WavelengthText(expected)));
            return false;
        }
        values.push_back(static_cast<double>(value));
    }
    return true;
}

// The ".ucfd" and ".ucfh" readers, which differ only in how a row's fields are read.
bool ParseUcfText(const QString& function, const QString& text, bool hex, const QString& model,
                  const App::IntervalRange& levelLimits, const App::IntervalRange& waveRange,
                  App::UserCalData& data)
{
    LineHeader header;
    // The order matters: the template check fills the header that ParseUcfHeader reads, and
    // ParseUcfHeader sets the profile start, end and step that the row loop needs.
    if (!ParseAndValidateLineHeader(NormalizeLineEnds(text),
                                    QString(hex ? UcfhTemplate : UcfdTemplate), header)
        || !ParseUcfHeader(header, model, data))
        return false;

    QStringList fields;
    std::vector<double> values;
    // One less than the first data line, because the loop increments before it notes the line.
    int number = header.firstDataLine - 1;
    for (const QString& line : header.dataLines) {
        NoteFailureLine(++number);
        // The number of rows stored so far is the index of the row being read, so rows already in
        // data would shift every expected wavelength.
        const double w = GridWavelength(data.profileStart, data.profileStep,
                                        static_cast<double>(data.rows.size()));
        if (!SplitDataRow(function, line, w, UcfFieldCount, fields))
            return false;
        if (hex) {
            // Drops the previous row's values and leaves one slot for the wavelength;
            // ParseHexFields appends the other four behind it, giving the same layout as the
            // decimal branch.
            values.assign(1, 0.0);
            if (!ParseValidNumber(fields[0], values[0])) {
                Warn(QStringLiteral("%1: Wavelength %2 is not a valid number")
                         .arg(function, fields[0]));
                return false;
            }
            if (!ParseHexFields(function, fields, w, values))
                return false;
        } else if (!ParseRowNumbers(function, fields, w, false, values)) {
            return false;
        }
        // Rows must also climb: a step of 0 or less would let many rows share one wavelength.
        const bool climbs = data.rows.empty() || values[0] > data.rows.back().waveLength;
        if (!IsGridWavelength(values[0], w, data.profileStep) || values[0] > data.profileEnd || !climbs) {
            LogWavelengthNotFound(function, w);
            return false;
        }
        // The instrument takes one row per nanometre from 380 nm: 401 rows on another grid are not
        // a complete table.
        const double gridWavelength = FirstWavelength + static_cast<double>(data.rows.size());
        // This comparison is exact, unlike the grid test above: with a step of 1, 380.0000005
        // passes there and fails here. A profile of 380 to 780 in steps of 2 fails at its second
        // row, where 382 fits the profile but 381 is required.
        if (values[0] != gridWavelength) {
            LogWavelengthNotFound(function, gridWavelength);
            return false;
        }
        App::UserCalRow row{values[0], values[1], values[2], values[3], values[4]};
        if (!ValidateUserCalWavelengthInfo(row, levelLimits, waveRange))
            return false;
        data.rows.push_back(row);
    }
    // A wrong row count belongs to no single line, so the last row's line number must not be
    // reported with it.
    NoteFailureLine(0);
    if (!CheckRowCount(function, data))
        return false;
    data.hasCoefficients = true;
    return true;
}

// Gives eight upper-case digits, padded with zeros: 1.0 becomes "3F800000" and 0.0 becomes
// "00000000". Rounding first turns a value beyond the single range into an infinity, which keeps
// the narrowing cast defined; ParseHexFields would refuse such a field on reading.
QString HexSingle(double value)
{
    const auto bits = std::bit_cast<std::uint32_t>(static_cast<float>(RoundToSingle(value)));
    return QStringLiteral("%1").arg(bits, 8, 16, QLatin1Char('0')).toUpper();
}

} // namespace

bool ParseFromFile(const QString& path, const QString& model, App::IntervalRange levelLimits,
                   App::IntervalRange waveRange, App::UserCalData& data, ReadFailure* failure)
{
    // Must live until the function returns, so that a failure logged inside any of the readers
    // called below still reaches the caller's failure object.
    const FailureCapture capture(failure);
    QFile file;
    if (!OpenDataFile(FileFunction, path, file))
        return false;
    // The binary format branches off before the text read, which drops every CR byte and would so
    // remove data bytes of value 13. A ".ucfd" or ".ucfh" path does not end with ".ucf", so it
    // cannot land here.
    if (path.endsWith(UserCalBinarySuffix, Qt::CaseInsensitive))
        return ParseFromUcfBinary(file, model, levelLimits, waveRange, data);

    const bool lrv = path.endsWith(ReferenceValueSuffix, Qt::CaseInsensitive);
    const bool decimal = path.endsWith(UserCalDecimalSuffix, Qt::CaseInsensitive);
    const bool hex = path.endsWith(UserCalHexSuffix, Qt::CaseInsensitive);
    if (!lrv && !decimal && !hex) {
        Report(QStringLiteral("%1: Invalid file extension").arg(FileFunction), LogCategory::ErrorLog);
        return false;
    }
    QByteArray bytes;
    if (!ReadDataFile(FileFunction, path, file, true, bytes))
        return false;
    const QString text = NormalizeLineEnds(QString::fromUtf8(bytes));
    if (decimal)
        return ParseFromUcfdString(text, model, levelLimits, waveRange, data);
    if (hex)
        return ParseFromUcfhString(text, model, levelLimits, waveRange, data);
    // Both reference value layouts share one suffix, and the first line tells them apart: a number
    // means bare values, anything else goes to the keyed reader. Without a line end, indexOf gives
    // -1 and left then returns the whole text.
    if (ParsesAsNumber(text.left(text.indexOf(u'\n'))))
        return ParseFromLegacyLrvString(text, levelLimits, waveRange, data);
    return ParseFromRegularLrvString(text, levelLimits, waveRange, data);
}

// Fills the id, the rows and hasCoefficients; the title, dates, lists and profile keep what the
// caller's object held. The device must stand at its start, because reading begins at the current
// position.
bool ParseFromUcfBinary(QIODevice& file, [[maybe_unused]] const QString& model,
                        App::IntervalRange levelLimits, App::IntervalRange waveRange,
                        App::UserCalData& data)
{
    qint64 size = file.size();
    QByteArray bytes;
    // The size is tested before reading, so a file of another size is refused without being
    // loaded.
    if (size == UcfSizeWithWave || size == UcfSizeWithoutWave) {
        bytes = file.read(size);
        size = bytes.size();  // a file that shrank meanwhile
    }
    if (size != UcfSizeWithWave && size != UcfSizeWithoutWave) {
        Warn(QStringLiteral("%1: Unexpected file size: %2 bytes")
                 .arg(BinaryFunction, QString::number(size)));
        return false;
    }

    // An id longer than the limit is cut here, whereas ParseUcfHeader refuses it.
    data.id = FieldText(bytes, 0, UcfIdSize).left(UserCalIdMaxLength);
    if (!IsPrintableNoComma(data.id)) {
        Warn(QStringLiteral("%1: ID %2 contains invalid characters").arg(BinaryFunction, data.id));
        return false;
    }
    if (FieldText(bytes, UcfWaveTagOffset, UcfTagSize) != UcfWaveTag) {
        Warn(QStringLiteral("%1: [Wave] tag is not found at the expected location")
                 .arg(BinaryFunction));
        return false;
    }

    const qint32 waveFlag = Int32At(bytes, UcfWaveFlagOffset);
    // The flag and the size state the same fact twice and must agree; the branches below give each
    // way of disagreeing its own message.
    const bool large = size == UcfSizeWithWave;
    std::vector<double> waves;
    // The level tag sits at 34 when there are no wave values and moves by 3208 bytes to 3242 when
    // there are.
    qsizetype levelTagOffset = UcfWaveValuesOffset;
    if (waveFlag == 1 && large) {
        if (!ReadUcfValues(bytes, UcfWaveValuesOffset, "Wave", waves))
            return false;
        levelTagOffset += UcfValuesSize;
    } else if (waveFlag == 1) {
        Warn(QStringLiteral(
                 "%1: File indicates that there are Wave coefficients, but file size is too small "
                 "at %2 bytes")
                 .arg(BinaryFunction, QString::number(size)));
        return false;
    } else if (waveFlag == 0 && large) {
        Warn(QStringLiteral("%1: File indicates that there are no Wave coefficients, but file "
                            "size is too large at %2 bytes")
                 .arg(BinaryFunction, QString::number(size)));
        return false;
    } else if (waveFlag == 0) {
        // Without stored wave values each row gets its own wavelength, which is an offset of zero
        // in the range test: 400 for the row at 400 nm.
        for (int i = 0; i < FullRowCount; ++i)
            waves.push_back(FirstWavelength + i);
    } else {
        Warn(QStringLiteral("%1: Cannot verify if Wave coefficients are present")
                 .arg(BinaryFunction));
        return false;
    }

    if (FieldText(bytes, levelTagOffset, UcfTagSize) != UcfLevelTag) {
        Warn(QStringLiteral("%1: [Level] tag is not found at the expected location")
                 .arg(BinaryFunction));
        return false;
    }
    if (Int32At(bytes, levelTagOffset + UcfTagSize) != 1) {
        Warn(QStringLiteral("%1: File indicates that there are no Level coefficients")
                 .arg(BinaryFunction));
        return false;
    }
    std::vector<double> levels;
    if (!ReadUcfValues(bytes, levelTagOffset + UcfTagSize + 4, "Level", levels))
        return false;

    for (int i = 0; i < FullRowCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        // The format holds no spectra, so target and measured are filled in to make their ratio
        // equal the level: a level of 1.2 gives 1.2 ÷ 1.0, and the ratio test finds no difference.
        // If validation raises the level, the target keeps the value from the file.
        App::UserCalRow row{FirstWavelength + i, levels[at], 1.0, levels[at], waves[at]};
        if (!ValidateUserCalWavelengthInfo(row, levelLimits, waveRange))
            return false;
        data.rows.push_back(row);
    }
    data.hasCoefficients = true;
    return true;
}

bool ParseUcfHeader(const LineHeader& header, [[maybe_unused]] const QString& model,
                    App::UserCalData& data)
{
    using F = HeaderField;
    // Taking the first non-empty field removes the commas that pad a header line to five columns:
    // "Lamp,,,," gives "Lamp".
    data.title = GetFirstField(header.value(F::Title));
    data.calibratedDate = GetFirstField(header.value(F::CalibratedDate));
    data.calibratedBy = GetFirstField(header.value(F::CalibratedBy));
    data.availableTo = SplitFields(header.value(F::AvailableTo));
    data.associatedInstSerialNo = SplitFields(header.value(F::AssociatedInstSerialNo));

    const std::vector<QString> profile = SplitFields(header.value(F::DataProfile));
    // With fewer than three fields this function reports no failure and leaves the profile in data
    // as it was.
    if (profile.size() >= 3) {
        std::array<double, 3> numbers{};
        if (!ParseProfileNumbers(HeaderFunction, profile, numbers))
            return false;
        data.profileStart = numbers[0];
        data.profileEnd = numbers[1];
        data.profileStep = numbers[2];
    }

    data.id = GetFirstField(header.value(F::DataID));
    // Counts UTF-16 units. An empty id passes both this test and the character test.
    if (data.id.size() > UserCalIdMaxLength) {
        Warn(QStringLiteral("%1: ID %2 should not exceed %3 characters")
                 .arg(HeaderFunction, data.id, QString::number(UserCalIdMaxLength)));
        return false;
    }
    if (!IsPrintableNoComma(data.id)) {
        Warn(QStringLiteral("%1: ID %2 contains invalid characters").arg(HeaderFunction, data.id));
        return false;
    }
    if (header.dataLines.empty()) {
        Warn(QStringLiteral("%1: Missing data values").arg(HeaderFunction));
        return false;
    }
    return true;
}

bool ParseFromUcfdString(const QString& text, const QString& model,
                         App::IntervalRange levelLimits, App::IntervalRange waveRange,
                         App::UserCalData& data)
{
    // The function name is handed down so that messages from the shared reader carry the name of
    // the public entry point.
    return ParseUcfText(QStringLiteral("DataFileUtil::ParseFromUcfdString"), text, false, model,
                        levelLimits, waveRange, data);
}

bool ParseFromUcfhString(const QString& text, const QString& model,
                         App::IntervalRange levelLimits, App::IntervalRange waveRange,
                         App::UserCalData& data)
{
    return ParseUcfText(QStringLiteral("DataFileUtil::ParseFromUcfhString"), text, true, model,
                        levelLimits, waveRange, data);
}

bool ParseFromRegularLrvString(const QString& text, App::IntervalRange levelLimits,
                               App::IntervalRange waveRange, App::UserCalData& data)
{
    static const QString name = QStringLiteral("DataFileUtil::ParseFromRegularLrvString");
    LineHeader header;
    if (!ParseAndValidateLineHeader(NormalizeLineEnds(text), QString(LrvTemplate), header))
        return false;
    data.title = GetFirstField(header.value(HeaderField::Title));
    if (header.dataLines.empty()) {
        Warn(QStringLiteral("%1: Missing data values").arg(name));
        return false;
    }

    // Adding 1.0 to whole numbers of this size is exact in a double, so the direct comparison with
    // w below does not drift.
    double w = FirstWavelength;
    QStringList fields;
    std::vector<double> values;
    int number = header.firstDataLine - 1;
    for (const QString& line : header.dataLines) {
        NoteFailureLine(++number);
        if (!SplitDataRow(name, line, w, LrvFieldCount, fields)
            || !ParseRowNumbers(name, fields, w, false, values))
            return false;
        // The second test stops a surplus row: row 402 may read 781 and match w, but it lies
        // beyond 780.
        if (values[0] != w || values[0] > LastWavelength) {
            LogWavelengthNotFound(name, w);
            return false;
        }
        // This layout carries the target alone; marking the other three values as absent sends the
        // row down the target-only path of the validator.
        App::UserCalRow row{values[0], values[1], App::NoDataValue, App::NoDataValue,
                            App::NoDataValue};
        if (!ValidateUserCalWavelengthInfo(row, levelLimits, waveRange))
            return false;
        data.rows.push_back(row);
        w += 1.0;
    }
    NoteFailureLine(0);
    if (!CheckRowCount(name, data))
        return false;
    data.hasCoefficients = false;
    return true;
}

bool ParseFromLegacyLrvString(const QString& text, App::IntervalRange levelLimits,
                              App::IntervalRange waveRange, App::UserCalData& data)
{
    static const QString name = QStringLiteral("DataFileUtil::ParseFromLegacyLrvString");
    const QStringList lines = NormalizeLineEnds(text).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        NoteFailureLine(static_cast<int>(n) + 1);
        double value = 0.0;
        if (!ParseValidNumber(lines[n], value)) {
            Warn(QStringLiteral("%1: %2 is not a valid number").arg(name, lines[n]));
            return false;
        }
        App::UserCalRow row{FirstWavelength + static_cast<double>(n), value, App::NoDataValue,
                            App::NoDataValue, App::NoDataValue};
        if (!ValidateUserCalWavelengthInfo(row, levelLimits, waveRange))
            return false;
        data.rows.push_back(row);
    }
    NoteFailureLine(0);
    if (!CheckRowCount(name, data))
        return false;
    data.hasCoefficients = false;
    return true;
}

// Accepts two kinds of row: a target alone, or all four values. The order of the tests decides
// which message a row with several faults gets. The row is passed by reference because a level
// below the minimum is replaced in place, so callers must store the row after this call.
bool ValidateUserCalWavelengthInfo(App::UserCalRow& row, App::IntervalRange levelLimits,
                                   App::IntervalRange waveRange)
{
    const double w = row.waveLength;
    const double target = row.targetSpectrum;
    const double measured = row.measuredSpectrum;
    double level = row.level;
    const double wave = row.wave;
    const double minLevel = levelLimits.min;
    const double maxLevel = levelLimits.max;

    // Not-a-number and infinities count as missing: they are no coefficients to store.
    if (!IsPresent(measured) && !IsPresent(level)) {
        // Returns before the limits are looked at, since there is no coefficient to test; a wave
        // value in such a row is not examined.
        if (IsPresent(target))
            return true;
        Warn(QStringLiteral("%1: Missing TargetSpectrum").arg(RowFunction));
        return false;
    }
    if (!IsPresent(target) || !IsPresent(measured) || !IsPresent(level) || !IsPresent(wave)) {
        Warn(QStringLiteral("%1: Missing calibration values").arg(RowFunction));
        return false;
    }

    // The range is relative to the row's wavelength: limits of -5 and 5 at 400 nm allow 395 to
    // 405, with each end counted or not by its flag.
    const auto waveInRange = [&](double value) {
        const double low = w + waveRange.min;
        const double high = w + waveRange.max;
        const bool aboveLow = waveRange.isMinIncluded ? value >= low : value > low;
        const bool belowHigh = waveRange.isMaxIncluded ? value <= high : value < high;
        return aboveLow && belowHigh;
    };
    // The value is tested again in single precision, as the hex format stores it, because rounding
    // can carry it over a bound. With an excluded upper bound of 405, 404.99999999 passes as a
    // double but rounds to 405 and is refused.
    if (!waveInRange(wave) || !waveInRange(RoundToSingle(wave))) {
        Warn(QStringLiteral("%1: At %2nm, the Wave coefficient %3 is outside the allowed range")
                 .arg(RowFunction, WavelengthText(w), Decimals6(wave)));
        return false;
    }

    bool raised = false;
    // A low level is corrected and logged as information, while a high one fails the row. Values
    // equal to either limit are accepted unchanged.
    if (level < minLevel) {
        DebugLogger::Log(QStringLiteral("%1: At %2nm, the Level coefficient %3 will be converted "
                                        "to the minimum allowed value of %4")
                             .arg(RowFunction, WavelengthText(w), Decimals6(level),
                                  QString::number(minLevel, 'g', 6)),
                         LogCategory::InfoLog);
        level = minLevel;
        row.level = minLevel;
        raised = true;
    }
    if (level > maxLevel) {
        Warn(QStringLiteral(
                 "%1: At %2nm, the Level coefficient %3 exceeds the maximum allowed value of %4")
                 .arg(RowFunction, WavelengthText(w), Decimals6(level),
                      QString::number(maxLevel, 'g', 6)));
        return false;
    }
    // A raised level no longer comes from the spectra, so comparing it with their ratio would say
    // nothing.
    if (raised)
        return true;
    // The sign tests keep out a division by zero and negative ratios. A target of 2.0 and a
    // measured value of 1.6 give 1.25, so a level of 1.3 passes and 1.4 fails. Lifting the ratio
    // to the minimum lets a level raised earlier pass when read again: with a minimum of 0.5, a
    // ratio of 0.1 and a level of 0.5 the difference is 0.
    if (target >= 0.0 && measured > 0.0
        && std::fabs(std::max(minLevel, target / measured) - level) > RatioTolerance) {
        Warn(QStringLiteral("%1: At %2nm, the Level coefficient %3 is too far from the value "
                            "computed from the spectral values %4 ÷ %5")
                 .arg(RowFunction, WavelengthText(w), Decimals6(level), Decimals6(target),
                      Decimals6(measured)));
        return false;
    }
    return true;
}

// The header lines must keep this order and these keys, because the readers check them against a
// fixed template. Texts go out unescaped, so a comma or line break in one would change the layout.
QString WriteUserCalibFile(App::UserCalData data, bool decimal)
{
    QString text;
    // An estimate per row that saves reallocations; the text still grows if it falls short.
    text.reserve(256 + static_cast<qsizetype>(data.rows.size()) * (decimal ? 80 : 44));
    // A header text padded with the four commas of a five-column line.
    const auto padded = [&text](const QString& line) { text += line + QStringLiteral(",,,,\n"); };
    // Each entry brings its own comma and the loop fills up to four: two entries give "A,B,,," and
    // an empty list gives ",,,,". A list of more than four entries gets no filling and ends in a
    // comma, which SplitFields drops as an empty field.
    const auto listLine = [&text](const std::vector<QString>& entries) {
        for (const QString& entry : entries)
            text += entry + FieldSeparator;
        for (std::size_t commas = entries.size(); commas < 4; ++commas)
            text += FieldSeparator;
        text += u'\n';
    };

    padded(QStringLiteral("#Title"));
    padded(data.title);
    padded(QStringLiteral("#AvailableTo"));
    listLine(data.availableTo);
    padded(QStringLiteral("#AssociatedInstSerialNo"));
    listLine(data.associatedInstSerialNo);
    padded(QStringLiteral("#CalibratedDate"));
    padded(data.calibratedDate);
    padded(QStringLiteral("#CalibratedBy"));
    padded(data.calibratedBy);
    padded(QStringLiteral("#DataProfile"));
    // Two commas suffice here, because the three numbers already have two between them.
    text += WavelengthText(data.profileStart) + FieldSeparator + WavelengthText(data.profileEnd)
        + FieldSeparator + WavelengthText(data.profileStep) + QStringLiteral(",,\n");
    padded(QStringLiteral("#DataID"));
    padded(data.id);
    padded(decimal ? QStringLiteral("#DataValueDecimal") : QStringLiteral("#DataValueHex"));
    text += QStringLiteral("WaveLength,TargetSpectrum,MeasuredSpectrum,Level,Wave\n");

    // Decimal output keeps 8 places and hex output keeps single precision, so a value read back
    // can differ slightly from the one in memory.
    const auto value = [decimal](double v) {
        return decimal ? QString::number(v, 'f', 8) : HexSingle(v);
    };
    for (const App::UserCalRow& row : data.rows) {
        // The wavelength stays decimal in both formats, as ParseUcfText expects of field 0.
        text += WavelengthText(row.waveLength) + FieldSeparator + value(row.targetSpectrum)
            + FieldSeparator + value(row.measuredSpectrum) + FieldSeparator + value(row.level)
            + FieldSeparator + value(row.wave) + u'\n';
    }
    padded(QStringLiteral("#EOF"));
    return text;
}

// A comma would split the value into two fields, and a text starting like one of these keys could
// be taken for a key line, since values stand at the start of their own lines. The key test
// respects letter case, and an empty text is accepted.
bool IsWritableField(const QString& field)
{
    if (field.contains(u',') || field.startsWith(QLatin1StringView("#EOF"))
        || field.startsWith(QLatin1StringView("#DataValue")))
        return false;
    for (qsizetype i = 0; i < field.size(); ++i) {
        const QChar c = field.at(i);
        char32_t code = c.unicode();
        // A character beyond the 16-bit range takes two units, which must be joined before the
        // print test; the extra increment skips the second half.
        if (c.isHighSurrogate() && i + 1 < field.size() && field.at(i + 1).isLowSurrogate()) {
            code = QChar::surrogateToUcs4(c, field.at(i + 1));
            ++i;
        } else if (c.isSurrogate()) {
            return false;  // half a pair cannot be written as UTF-8
        }
        // Control characters are not printable, so this also refuses line breaks and tabs, and a
        // value cannot run on into the next line.
        if (!QChar::isPrint(code))
            return false;
    }
    return true;
}

// Returns the name of the first field that cannot be written, or an empty text when all can.
QString FindUnwritableField(const App::UserCalData& data)
{
    const auto listWritable = [](const std::vector<QString>& entries) {
        return std::all_of(entries.begin(), entries.end(), [](const QString& entry) {
            // Single fields may be empty but list entries may not: reading drops empty fields, so
            // the list would come back shorter. An empty list passes.
            return !entry.isEmpty() && IsWritableField(entry);
        });
    };
    if (!IsWritableField(data.title))
        return QStringLiteral("title");
    if (!listWritable(data.availableTo))
        return QStringLiteral("availableTo");
    if (!listWritable(data.associatedInstSerialNo))
        return QStringLiteral("associatedInstSerialNo");
    if (!IsWritableField(data.calibratedDate))
        return QStringLiteral("calibratedDate");
    if (!IsWritableField(data.calibratedBy))
        return QStringLiteral("calibratedBy");
    if (!IsWritableField(data.id))
        return QStringLiteral("id");
    return {};
}

} // namespace DataFileUtil
