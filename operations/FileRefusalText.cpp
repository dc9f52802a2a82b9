/*
 * Turns the English reason of a failed read into the language in force by matching it against a
 * table of English forms. Each form becomes a pattern once, on first use, and the patterns keep
 * the table's order, so one index finds both the pattern and its text. The first match wins, and
 * the values it captures fill the placeholders of the translated text. FileRefusalDetails then
 * puts the file name, and the line number where there is one, around the result.
 */
#include "operations/FileRefusalText.h"

#include "common/UiTexts.h"

#include <QRegularExpression>

#include <vector>

namespace Operations {

namespace {

// A reason as the readers write it (placeholders %1, %2 ... in ascending order) and its text.
struct ReasonText {
    // Read as UTF-8, because one of the forms contains a division sign.
    const char* english;
    // The address and not a copy, so each call reads the text as it stands at that moment.
    const QString* text;
};

// The more particular forms first: the last one matches any reason ending like it.
const ReasonText ReasonTexts[] = {
        {"Missing #EOF", &MESSAGE_MSG_ERR_FILE_REASON_MISSING_EOF},
        {"Unexpected #EOF", &MESSAGE_MSG_ERR_FILE_REASON_UNEXPECTED_EOF},
        {"Line header %1 is not at the expected location", &MESSAGE_MSG_ERR_FILE_REASON_LINE_HEADER},
        {"Value %1 found in DataProfile is not a valid number", &MESSAGE_MSG_ERR_FILE_REASON_PROFILE_VALUE},
        {"At %1nm, data value count is not %2 or there are missing/extra commas", &MESSAGE_MSG_ERR_FILE_REASON_ROW_FIELD_COUNT},
        {"Value %1 found at the %2nm expected location is not a valid number", &MESSAGE_MSG_ERR_FILE_REASON_ROW_VALUE},
        {"Value %1 found at the %2nm expected location is negative; no value may be negative", &MESSAGE_MSG_ERR_FILE_REASON_ROW_VALUE_NEGATIVE},
        {"Value %1 found at the %2nm expected location is not a valid hex value", &MESSAGE_MSG_ERR_FILE_REASON_ROW_HEX_VALUE},
        {"Wavelength %1nm is not found at the expected location", &MESSAGE_MSG_ERR_FILE_REASON_WAVELENGTH_NOT_FOUND},
        {"Wavelength %1 is not a valid number", &MESSAGE_MSG_ERR_FILE_REASON_WAVELENGTH_VALUE},
        {"Failed to open file at %1", &MESSAGE_MSG_ERR_FILE_REASON_OPEN_FAILED},
        {"File at %1 is too large", &MESSAGE_MSG_ERR_FILE_REASON_TOO_LARGE},
        {"Invalid file extension", &MESSAGE_MSG_ERR_FILE_REASON_EXTENSION},
        {"CMF ID %1 should not exceed %2 characters", &MESSAGE_MSG_ERR_FILE_REASON_CMF_ID_LENGTH},
        {"CMF ID %1 contains invalid characters", &MESSAGE_MSG_ERR_FILE_REASON_CMF_ID_CHARS},
        {"Invalid DataProfile", &MESSAGE_MSG_ERR_FILE_REASON_PROFILE_INVALID},
        {"Unexpected DataProfile: %1,%2,%3", &MESSAGE_MSG_ERR_FILE_REASON_PROFILE_UNEXPECTED},
        {"Cannot find Km value", &MESSAGE_MSG_ERR_FILE_REASON_KM_MISSING},
        {"Km value has missing/extra data or there are missing/extra commas", &MESSAGE_MSG_ERR_FILE_REASON_KM_FIELDS},
        {"Km value %1 is not a valid number", &MESSAGE_MSG_ERR_FILE_REASON_KM_VALUE},
        {"Km value %1 is not above 0", &MESSAGE_MSG_ERR_FILE_REASON_KM_NOT_POSITIVE},
        {"Coefficient data count is not %1", &MESSAGE_MSG_ERR_FILE_REASON_CMF_COUNT},
        {"Coefficient values times Km exceed the range of numbers", &MESSAGE_MSG_ERR_FILE_REASON_CMF_RANGE},
        {"At %1nm, %2 coefficient %3 is not a valid value", &MESSAGE_MSG_ERR_FILE_REASON_UCF_VALUE},
        {"Calibration data count is not %1", &MESSAGE_MSG_ERR_FILE_REASON_CALIB_COUNT},
        {"Unexpected file size: %1 bytes", &MESSAGE_MSG_ERR_FILE_REASON_UCF_SIZE},
        {"ID %1 should not exceed %2 characters", &MESSAGE_MSG_ERR_FILE_REASON_ID_LENGTH},
        {"ID %1 contains invalid characters", &MESSAGE_MSG_ERR_FILE_REASON_ID_CHARS},
        {"[Wave] tag is not found at the expected location", &MESSAGE_MSG_ERR_FILE_REASON_WAVE_TAG},
        {"File indicates that there are Wave coefficients, but file size is too small at %1 bytes", &MESSAGE_MSG_ERR_FILE_REASON_WAVE_TOO_SMALL},
        {"File indicates that there are no Wave coefficients, but file size is too large at %1 bytes", &MESSAGE_MSG_ERR_FILE_REASON_WAVE_TOO_LARGE},
        {"Cannot verify if Wave coefficients are present", &MESSAGE_MSG_ERR_FILE_REASON_WAVE_UNKNOWN},
        {"[Level] tag is not found at the expected location", &MESSAGE_MSG_ERR_FILE_REASON_LEVEL_TAG},
        {"File indicates that there are no Level coefficients", &MESSAGE_MSG_ERR_FILE_REASON_LEVEL_NONE},
        {"Missing data values", &MESSAGE_MSG_ERR_FILE_REASON_DATA_MISSING},
        {"Missing TargetSpectrum", &MESSAGE_MSG_ERR_FILE_REASON_TARGET_MISSING},
        {"Missing calibration values", &MESSAGE_MSG_ERR_FILE_REASON_CALIB_MISSING},
        {"At %1nm, the Wave coefficient %2 is outside the allowed range", &MESSAGE_MSG_ERR_FILE_REASON_WAVE_RANGE},
        {"At %1nm, the Level coefficient %2 exceeds the maximum allowed value of %3", &MESSAGE_MSG_ERR_FILE_REASON_LEVEL_MAX},
        {"At %1nm, the Level coefficient %2 is too far from the value computed from the spectral values %3 ÷ %4", &MESSAGE_MSG_ERR_FILE_REASON_LEVEL_RATIO},
        {"%1 is not a valid number", &MESSAGE_MSG_ERR_FILE_REASON_LINE_VALUE},
};

// The reason's form as a pattern, one capture per placeholder.
QRegularExpression Pattern(const char* english)
{
    // One digit only: a "%10" in a form would be read as "%1" followed by a plain 0.
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QString pattern;
    const QString text = QString::fromUtf8(english);
    qsizetype from = 0;
    // Copies the literal text before each placeholder and puts a capture in the placeholder's
    // place. The literal text has to be escaped, or "[Wave]" would stand for a single character
    // out of a set.
    for (auto it = placeholder.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        pattern += QRegularExpression::escape(text.mid(from, match.capturedStart() - from));
        // Lazy, so a value ends at the first place where the rest of the form still fits. With
        // three placeholders separated by commas, "1,2,3,4" gives "1", "2" and "3,4".
        pattern += QStringLiteral("(.*?)");
        from = match.capturedEnd();
    }
    // The text after the last placeholder, or the whole form when it has none, as `from` is then
    // still 0.
    pattern += QRegularExpression::escape(text.mid(from));
    // The whole reason must fit. Unanchored, the form "ID %1 contains invalid characters" would
    // also be found inside the reason for a CMF ID. The option lets a captured value contain line
    // breaks.
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                              QRegularExpression::DotMatchesEverythingOption);
}

// Capture n is the value of %n only because the English forms number their placeholders in
// ascending order; the translated text may place them in another order. Each case passes its
// values in one arg call, which replaces them in a single pass, so a file path that itself
// contains "%2" stays as it is. Chained calls would fill that "%2" with the next value.
QString Filled(const QString& text, const QStringList& values)
{
    switch (values.size()) {
    case 0:
        return text;
    case 1:
        return text.arg(values[0]);
    case 2:
        return text.arg(values[0], values[1]);
    case 3:
        return text.arg(values[0], values[1], values[2]);
    // Four values, the largest number a form in the table has. A form with a fifth placeholder
    // needs a case of its own, or its last value would be lost.
    default:
        return text.arg(values[0], values[1], values[2], values[3]);
    }
}

} // namespace

QString TranslatedReason(const QString& reason)
{
    // Built by the first call and kept; the initialisation of a local static is thread-safe.
    static const std::vector<QRegularExpression> patterns = [] {
        std::vector<QRegularExpression> made;
        for (const ReasonText& entry : ReasonTexts)
            made.push_back(Pattern(entry.english));
        return made;
    }();
    // The order matters: "Km value abc is not a valid number" also fits the last form, which would
    // capture "Km value abc" and leave those words in English.
    for (std::size_t i = 0; i < patterns.size(); ++i) {
        // Captured text 0 is the whole reason, so the values start at index 1.
        const QRegularExpressionMatch match = patterns[i].match(reason);
        if (match.hasMatch())
            return Filled(*ReasonTexts[i].text, match.capturedTexts().mid(1));
    }
    return reason;
}

QString FileRefusalDetails(const QString& path, const DataFileUtil::ReadFailure& failure)
{
    // Without a slash lastIndexOf gives -1, so the name starts at 0 and the whole path is shown.
    const QString file = path.mid(path.lastIndexOf(u'/') + 1);
    const QString reason = TranslatedReason(failure.reason);
    // A line number of 0 or below counts as unknown and selects the text without a line.
    return failure.line > 0 ? QString(MESSAGE_MSG_ERR_FILE_LINE_DETAIL).arg(file, QString::number(failure.line), reason)
                            : QString(MESSAGE_MSG_ERR_FILE_SAVE_DETAIL).arg(file, reason);
}

} // namespace Operations
