/*
 * Loads a colour-matching set from plain or byte-complemented text and accepts it only when it is
 * complete and its scaled sums stay finite. ParseFromFile restores the plain text; ParseFromString
 * checks the header, then the rows in wavelength order and the Km line, and last asks
 * ConfigValidationUtil about the whole set. Each data line's number is noted before the line is
 * checked, so the first reason reported reaches the caller's ReadFailure together with its place.
 * The entry is filled along the way and is of no use after a false.
 */
#include "config/DataFileUtilCmf.h"

#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "config/ConfigValidationUtil.h"
#include "config/DataFileUtilLayout.h"

#include <cmath>

#include <array>

namespace DataFileUtil {

namespace {

constexpr double WavelengthStep = 1.0;
// The Km line is held to the same four columns as the coefficient rows.
constexpr int CmfFieldCount = 4;
constexpr QLatin1StringView KmKey("Km");

} // namespace

bool ParseFromFile(const QString& path, App::CmfEntry& entry, ReadFailure* failure)
{
    static const QString name = QStringLiteral("DataFileUtil::ParseFromFile");
    // Stays active until the function returns, so reports made inside ParseFromString reach
    // failure as well.
    const FailureCapture capture(failure);
    QFile file;
    QByteArray bytes;
    // Used for failures to open or read; a wrong suffix or bad content does not set the flag.
    const auto unreadable = [failure] {
        if (failure != nullptr)
            failure->unreadable = true;
        return false;
    };
    // Opened before the suffix is tested, so a file that cannot be opened is reported as such.
    if (!OpenDataFile(name, path, file))
        return unreadable();
    const bool plain = path.endsWith(CmfTextSuffix, Qt::CaseInsensitive);
    if (!plain && !path.endsWith(CmfBinarySuffix, Qt::CaseInsensitive)) {
        Report(QStringLiteral("%1: Invalid file extension").arg(name), LogCategory::ErrorLog);
        return false;
    }
    if (!ReadDataFile(name, path, file, true, bytes))
        return unreadable();
    if (!plain) {
        // Complementing twice gives the byte back: '#' (0x23) is stored as 0xDC. A carriage return
        // is stored as 0xF2, which the read's text mode does not remove, so ParseFromString still
        // has to normalize the line ends.
        for (char& byte : bytes)
            byte = static_cast<char>(~static_cast<unsigned char>(byte));
    }
    return ParseFromString(QString::fromUtf8(bytes), entry);
}

// The line of the first row at which a sum of the coefficients times Km leaves the range of
// numbers, or 0.
int FirstUnusableRow(const App::CmfEntry& entry, int firstLine)
{
    double sums[3] = {0.0, 0.0, 0.0};
    // ParseFromString admits no negative coefficient and no Km of 0 or below, so the running sums
    // never fall and the first one to overflow marks the row. Y and Z are indexed by the size of
    // X, so the three counts must be equal before the call.
    for (std::size_t i = 0; i < entry.X.size(); ++i) {
        sums[0] += entry.X[i];
        sums[1] += entry.Y[i];
        sums[2] += entry.Z[i];
        for (const double sum : sums) {
            if (!std::isfinite(sum * entry.km))
                return firstLine + static_cast<int>(i);
        }
    }
    return 0;
}

bool ParseFromString(const QString& text, App::CmfEntry& entry)
{
    static const QString name = QStringLiteral("DataFileUtil::ParseFromString");
    using F = HeaderField;
    LineHeader header;
    if (!ParseAndValidateLineHeader(NormalizeLineEnds(text), QString(TxtTemplate), header))
        return false;

    entry.name = GetFirstField(header.value(F::DataID));
    if (entry.name.size() > CmfIdMaxLength) {
        Warn(QStringLiteral("%1: CMF ID %2 should not exceed %3 characters")
                 .arg(name, entry.name, QString::number(CmfIdMaxLength)));
        return false;
    }
    if (!IsIdChars(entry.name)) {
        Warn(QStringLiteral("%1: CMF ID %2 contains invalid characters").arg(name, entry.name));
        return false;
    }

    const std::vector<QString> profile = SplitFields(header.value(F::DataProfile));
    if (profile.size() != 3) {
        Warn(QStringLiteral("%1: Invalid DataProfile").arg(name));
        return false;
    }
    std::array<double, 3> numbers{};
    if (!ParseProfileNumbers(name, profile, numbers))
        return false;
    // Compared exactly: the grid has to be 380,780,1, though 380.0 reads as the same number.
    if (numbers != std::array<double, 3>{FirstWavelength, LastWavelength, WavelengthStep}) {
        Warn(QStringLiteral("%1: Unexpected DataProfile: %2,%3,%4")
                 .arg(name, profile[0], profile[1], profile[2]));
        return false;
    }

    // Km has to be the last line before #EOF; even a blank line between them fails the file.
    if (header.dataLines.empty() || !header.dataLines.back().startsWith(KmKey)) {
        Warn(QStringLiteral("%1: Cannot find Km value").arg(name));
        return false;
    }

    double w = FirstWavelength;
    QStringList fields;
    std::vector<double> values;
    // One less than the first data line, because the loop counts up before noting the line.
    int number = header.firstDataLine - 1;
    int kmLine = 0;
    for (const QString& line : header.dataLines) {
        NoteFailureLine(++number);
        if (line.startsWith(KmKey)) {
            kmLine = number;
            fields = line.split(u',');
            // "Km,683,," splits into four fields, of which the second alone is read.
            if (fields.size() != CmfFieldCount) {
                Warn(QStringLiteral(
                         "%1: Km value has missing/extra data or there are missing/extra commas")
                         .arg(name));
                return false;
            }
            // Km is the scale of every result: 0 or below gives none that means anything.
            const bool number = ParseValidNumber(fields[1], entry.km);
            // In this block number is the parse result and hides the line counter. A Km that
            // parses but is not above 0 gives the caller a reason of its own, while the logged
            // text stays the same.
            if (!number || !(entry.km > 0.0)) {
                Warn(QStringLiteral("%1: Km value %2 is not a valid number").arg(name, fields[1]),
                     number ? QStringLiteral("Km value %1 is not above 0").arg(fields[1].trimmed())
                            : QString());
                return false;
            }
            continue;
        }
        if (!SplitDataRow(name, line, w, CmfFieldCount, fields)
            || !ParseRowNumbers(name, fields, w, true, values))
            return false;
        // Whole-nanometre steps are exact in a double, so plain inequality works and finds a
        // skipped, repeated or swapped row.
        if (values[0] != w) {
            LogWavelengthNotFound(name, w);
            return false;
        }
        entry.X.push_back(values[1]);
        entry.Y.push_back(values[2]);
        entry.Z.push_back(values[3]);
        w += WavelengthStep;
    }
    // The count concerns the whole set, so the last noted line is withdrawn before it is tested.
    NoteFailureLine(0);
    if (entry.X.size() != FullRowCount || entry.Y.size() != FullRowCount
        || entry.Z.size() != FullRowCount) {
        Warn(QStringLiteral("%1: Coefficient data count is not %2")
                 .arg(name, QString::number(FullRowCount)));
        return false;
    }
    // Each value is a number, but the colour values need their sums times Km to be numbers too.
    if (!ConfigValidationUtil::IsUserCmfUsable(entry)) {
        const int row = FirstUnusableRow(entry, header.firstDataLine);
        // FirstUnusableRow gives 0 when it can blame no row; the Km line is named instead.
        NoteFailureLine(row > 0 ? row : kmLine);
        Warn(QStringLiteral("%1: Coefficient values times Km exceed the range of numbers").arg(name));
        return false;
    }
    entry.standard = App::CmfStandard::User;
    return true;
}

} // namespace DataFileUtil
