/*
 * Does the groundwork for the data-file parsers: header matching, field and number parsing,
 * wavelength tests, failure reporting and size-limited reading. ParseAndValidateLineHeader walks
 * the text against a template of expected lines, stores the header values and collects the data
 * lines, which the parsers then pass one by one to SplitDataRow and ParseRowNumbers. Failures go
 * through Report, which logs them and, while a FailureCapture is active on the thread, keeps the
 * first reason. NoteFailureLine must therefore be called before the Report it belongs to.
 */
#include "config/DataFileUtilLayout.h"

#include "app/Constants.h"
#include "app/DebugLogger.h"
#include "app/LogCategory.h"
#include "config/SafeFileWriter.h"

#include <QRegularExpression>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <map>

namespace DataFileUtil {

namespace {

// One expected header line. A key without a value line must begin with #DataValue or stand last in
// its template, because after any other key the header walk takes the next line as a value.
struct TemplateEntry {
    QLatin1StringView key;
    HeaderField field;  // None: no value line follows
};

using HeaderTemplate = std::vector<TemplateEntry>;

// The order of entries in a template is the order the file has to follow.
std::map<QString, HeaderTemplate> BuildTemplates()
{
    using F = HeaderField;
    const TemplateEntry title{QLatin1StringView("#Title"), F::Title};
    // The calibration keys that accessory and user-calibration files share, in order.
    const HeaderTemplate calibration{
        {QLatin1StringView("#AvailableTo"), F::AvailableTo},
        {QLatin1StringView("#AssociatedInstSerialNo"), F::AssociatedInstSerialNo},
        {QLatin1StringView("#CalibratedDate"), F::CalibratedDate},
        {QLatin1StringView("#CalibratedBy"), F::CalibratedBy},
        {QLatin1StringView("#DataProfile"), F::DataProfile},
        {QLatin1StringView("#DataID"), F::DataID},
    };
    // Puts a file type's own keys around the shared block. For NcfTemplate this gives title and
    // serial number, the six calibration keys, then the data marker and the column heading.
    const auto build = [](std::initializer_list<TemplateEntry> first, const HeaderTemplate& middle,
                          std::initializer_list<TemplateEntry> last) {
        HeaderTemplate entries(first);
        entries.insert(entries.end(), middle.begin(), middle.end());
        entries.insert(entries.end(), last);
        return entries;
    };
    const TemplateEntry userCalHeading{
        QLatin1StringView("WaveLength,TargetSpectrum,MeasuredSpectrum,Level,Wave"), F::None};

    return {
        {QString(NcfTemplate),
         build({title, {QLatin1StringView("#SerialNo"), F::SerialNo}}, calibration,
               {{QLatin1StringView("#DataValue"), F::None},
                {QLatin1StringView("WaveLength,Level_1.0deg,Level_0.2deg,Level_0.1deg,"
                                   "Wave_1.0deg,Wave_0.2deg,Wave_0.1deg"),
                 F::None}})},
        {QString(TxtTemplate),
         {
             title,
             {QLatin1StringView("#CreatedBy"), F::CreatedBy},
             {QLatin1StringView("#DataProfile"), F::DataProfile},
             {QLatin1StringView("#DataID"), F::DataID},
             {QLatin1StringView("#DataValue"), F::None},
             {QLatin1StringView("WaveLength,coefficient_X,coefficient_Y,coefficient_Z"), F::None},
         }},
        {QString(LrvTemplate),
         {
             title,
             {QLatin1StringView("#DataValue"), F::None},
             {QLatin1StringView("WaveLength,TargetSpectrum"), F::None},
         }},
        {QString(UcfdTemplate),
         build({title}, calibration,
               {{QLatin1StringView("#DataValueDecimal"), F::None}, userCalHeading})},
        {QString(UcfhTemplate),
         build({title}, calibration, {{QLatin1StringView("#DataValueHex"), F::None}, userCalHeading})},
    };
}

// Built during start-up and never changed.
const std::map<QString, HeaderTemplate> HeaderTemplates = BuildTemplates();

constexpr QLatin1StringView EofKey("#EOF");
constexpr QLatin1StringView DataValueKey("#DataValue");

bool MatchesWhole(const QRegularExpression& pattern, const QString& text)
{
    return pattern.match(text).hasMatch();
}

// Anchored at both ends, because an unanchored digit pattern would also find a match inside "a1b".
QRegularExpression Whole(const QString& pattern)
{
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern));
}

// The -1 makes HexToFloat skip the character.
int HexDigitValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

bool ParseAndValidateLineHeader(const QString& text, const QString& templateKey,
                                LineHeader& header)
{
    static const QString name = QStringLiteral("DataFileUtil::ParseAndValidateLineHeader");
    header = LineHeader{};

    const auto found = HeaderTemplates.find(templateKey);
    if (found == HeaderTemplates.end()) {
        Report(QStringLiteral("%1: Unknown header template %2").arg(name, templateKey),
                         LogCategory::ErrorLog);
        return false;
    }
    const HeaderTemplate& entries = found->second;

    // Searched for in the whole text first, so a file cut off before its end marker is refused for
    // that and not for some header line.
    if (!text.contains(EofKey)) {
        Report(QStringLiteral("%1: Missing #EOF").arg(name), LogCategory::WarningLog);
        return false;
    }

    // cursor is the template entry now due, and keyExpected tells whether its key line or its
    // value line comes next. For "#Title" followed by "Lamp", the key leaves cursor in place; the
    // value is stored under Title and moves cursor on.
    std::size_t cursor = 0;
    bool keyExpected = true;
    int number = 0;
    for (const QStringView line : QStringView(text).split(u'\n')) {
        ++number;
        // The template is used up, so the lines from here to #EOF are data. They are kept as they
        // are, blank ones included, and whatever follows #EOF is ignored.
        if (cursor >= entries.size()) {
            if (line.startsWith(EofKey))
                return true;
            // Counted from 1 with the header lines included, so a parser can name a data row by
            // its place in the text.
            if (header.dataLines.empty())
                header.firstDataLine = number;
            header.dataLines.push_back(line.toString());
            continue;
        }
        if (line.startsWith(EofKey)) {
            Report(QStringLiteral("%1: Unexpected #EOF").arg(name),
                             LogCategory::WarningLog);
            return false;
        }
        const TemplateEntry& entry = entries[cursor];
        if (keyExpected) {
            // A prefix match, so a key line padded with commas, such as "#Title,,,", still passes.
            if (!line.startsWith(entry.key)) {
                NoteFailureLine(number);
                Report(QStringLiteral("%1: Line header %2 is not at the expected location")
                                     .arg(name, entry.key),
                                 LogCategory::WarningLog);
                return false;
            }
            // No value line will come to move cursor on, so the key line does it.
            if (entry.field == HeaderField::None)
                ++cursor;
        } else {
            if (entry.field != HeaderField::None)
                header.values[static_cast<int>(entry.field)] = line.toString();
            ++cursor;
        }
        // After #DataValue, and equally its Decimal and Hex forms, comes the column heading, which
        // is itself matched as a key. Toggling here would take the heading for a value.
        if (!line.startsWith(DataValueKey))
            keyExpected = !keyExpected;
    }
    return true;
}

// Empty fields vanish, so ",A,,B," gives A and B and column positions are lost; rows go through
// SplitDataRow for that reason. Spaces are not trimmed.
std::vector<QString> SplitFields(const QString& text)
{
    std::vector<QString> fields;
    for (const QStringView field : QStringView(text).split(u',')) {
        if (!field.isEmpty())
            fields.push_back(field.toString());
    }
    return fields;
}

// Commas ahead of the first filled field are passed over; text without a filled field gives an
// empty string.
QString GetFirstField(const QString& text)
{
    for (const QStringView field : QStringView(text).split(u',')) {
        if (!field.isEmpty())
            return field.toString();
    }
    return {};
}

// The first pair in the text is the highest byte: 3F800000 gives 1.0. Characters other than hex
// digits are skipped, so "3F 80 00 00" reads the same. Any number of bytes but four gives 0: in
// "0x3F800000" the leading 0 makes a fifth.
float HexToFloat(const QString& text)
{
    // Pairs are taken from the end; a leading odd digit is a byte of its own.
    std::vector<std::uint8_t> reversed;
    bool pairOpen = false;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        const QChar c = text.at(i);
        const int digit = c.unicode() <= 0xFF ? HexDigitValue(c.unicode()) : -1;
        if (digit < 0)
            continue;
        if (pairOpen) {
            // The walk runs backwards, so the second digit met is the upper half of the byte.
            reversed.back() = static_cast<std::uint8_t>(reversed.back() | (digit << 4));
            pairOpen = false;
        } else {
            reversed.push_back(static_cast<std::uint8_t>(digit));
            pairOpen = true;
        }
    }
    if (reversed.size() != 4)
        return 0.0f;
    const std::uint32_t bits = std::uint32_t(reversed[3]) << 24 | std::uint32_t(reversed[2]) << 16
        | std::uint32_t(reversed[1]) << 8 | std::uint32_t(reversed[0]);
    return std::bit_cast<float>(bits);
}

bool ParseValidNumber(const QString& field, double& value)
{
    bool ok = false;
    const double parsed = field.toDouble(&ok);  // C locale, surrounding white space ignored
    if (!ok || !std::isfinite(parsed) || parsed == std::numeric_limits<double>::max())
        return false;
    value = parsed;
    return true;
}

// Looser than ParseValidNumber: inf and nan pass here.
bool ParsesAsNumber(const QString& text)
{
    bool ok = false;
    text.toDouble(&ok);
    return ok;
}

// The fields are indexed without a size test, so there must be at least three before the call. On
// false, the numbers ahead of the bad one are already overwritten.
bool ParseProfileNumbers(const QString& function, const std::vector<QString>& fields,
                         std::array<double, 3>& numbers)
{
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (!ParseValidNumber(fields[i], numbers[i])) {
            Report(
                QStringLiteral("%1: Value %2 found in DataProfile is not a valid number")
                    .arg(function, fields[i]),
                LogCategory::WarningLog);
            return false;
        }
    }
    return true;
}

bool SplitDataRow(const QString& function, const QString& line, double expected, int count,
                  QStringList& fields)
{
    // Empty fields are kept, so every comma counts: "380,1,2,3," has five fields and fails a count
    // of four. A blank line is one empty field and fails too.
    fields = line.split(u',');
    if (fields.size() == count)
        return true;
    Report(
        QStringLiteral("%1: At %2nm, data value count is not %3 or there are missing/extra commas")
            .arg(function, WavelengthText(expected), QString::number(count)),
        LogCategory::WarningLog);
    return false;
}

bool ParseRowNumbers(const QString& function, const QStringList& fields, double expected,
                     bool nonNegative, std::vector<double>& values)
{
    values.clear();
    for (const QString& field : fields) {
        double value = 0.0;
        const bool number = ParseValidNumber(field, value);
        // Both cases log the same text; a negative value also supplies a reason of its own for the
        // ReadFailure. On false, values holds just the fields ahead of the bad one.
        if (!number || (nonNegative && value < 0.0)) {
            const QString reason =
                number ? QStringLiteral("Value %1 found at the %2nm expected location is negative; "
                                        "no value may be negative")
                             .arg(field.trimmed(), WavelengthText(expected))
                       : QString();
            Report(
                QStringLiteral(
                    "%1: Value %2 found at the %3nm expected location is not a valid number")
                    .arg(function, field, WavelengthText(expected)),
                LogCategory::WarningLog, reason);
            return false;
        }
        values.push_back(value);
    }
    return true;
}

void LogWavelengthNotFound(const QString& function, double expected)
{
    Report(QStringLiteral("%1: Wavelength %2nm is not found at the expected location")
                         .arg(function, WavelengthText(expected)),
                     LogCategory::WarningLog);
}

double GridWavelength(double start, double step, double index)
{
    // Multiplied afresh for each row: adding a step such as 0.1 over and over would pile up
    // rounding errors.
    return start + index * step;
}

bool IsGridWavelength(double value, double expected, double step)
{
    // A millionth of the step, so 0.000005 nm for a step of 5: enough for rounding, far too little
    // to reach a neighbouring row.
    return std::abs(value - expected) <= std::abs(step) * 1e-6;
}

bool IsDigits(const QString& text)
{
    // Static, so the expression is built once, on the first call, and shared by later ones.
    static const QRegularExpression pattern = Whole(DigitsRegex);
    return MatchesWhole(pattern, text);
}

bool IsIdChars(const QString& text)
{
    static const QRegularExpression pattern = Whole(IdCharsRegex);
    return MatchesWhole(pattern, text);
}

bool IsHexDigits(const QString& text)
{
    static const QRegularExpression pattern = Whole(HexDigitsRegex);
    return MatchesWhole(pattern, text);
}

bool IsPrintableNoComma(const QString& text)
{
    static const QRegularExpression pattern = Whole(PrintableNoCommaRegex);
    return MatchesWhole(pattern, text);
}

namespace {

// One pointer per thread, so a read on one thread cannot write into the ReadFailure of another.
// While it is null, failures are only logged.
thread_local ReadFailure* capture = nullptr;

} // namespace

FailureCapture::FailureCapture(ReadFailure* failure) : previous(capture)
{
    // A null failure leaves an outer capture active, so its owner still receives the reasons. The
    // ReadFailure has to outlive this object.
    if (failure != nullptr)
        capture = failure;
}

FailureCapture::~FailureCapture()
{
    // Captures nest, so they must end in reverse order and on the thread that began them.
    capture = previous;
}

void NoteFailureLine(int line)
{
    // The line is frozen once a reason is stored; later notes would otherwise pair that reason
    // with the wrong line.
    if (capture != nullptr && capture->reason.isEmpty())
        capture->line = line;
}

void Report(const QString& text, int category, const QString& reason)
{
    DebugLogger::Log(text, category);
    if (capture != nullptr && capture->reason.isEmpty()) {
        // Cuts off the function name: "DataFileUtil::ParseFromFile: Invalid file extension" leaves
        // "Invalid file extension". The space in the search text keeps the :: inside the name from
        // matching.
        const qsizetype colon = text.indexOf(QStringLiteral(": "));
        capture->reason = !reason.isEmpty() ? reason : colon < 0 ? text : text.mid(colon + 2);
    }
}

void Warn(const QString& text, const QString& reason)
{
    Report(text, LogCategory::WarningLog, reason);
}

QString WavelengthText(double wavelength)
{
    // Up to six significant digits without trailing zeros: "380" and "380.5".
    return QString::number(wavelength, 'g', 6);
}

QString NormalizeLineEnds(const QString& text)
{
    QString normalized = text;
    // Replaces pairs only; a lone carriage return stays in the text.
    normalized.replace(QLatin1StringView("\r\n"), QLatin1StringView("\n"));
    return normalized;
}

double RoundToSingle(double value)
{
    constexpr double largest = std::numeric_limits<float>::max();
    // Half a unit in the last place above the largest single: from here on, rounding overflows.
    constexpr double overflow = largest + 0x1p103;
    const double magnitude = std::fabs(value);
    // Converting a double beyond the float range is undefined in C++, so such values are settled
    // by hand: 3.5e38 becomes infinity and -3.5e38 minus infinity, while one just above the
    // largest single falls back to it. NaN goes to the cast below.
    if (magnitude > largest && !std::isnan(value)) {
        const double rounded =
            magnitude < overflow ? largest : std::numeric_limits<double>::infinity();
        return std::copysign(rounded, value);
    }
    return static_cast<double>(static_cast<float>(value));
}

bool OpenDataFile(const QString& function, const QString& path, QFile& file)
{
    if (!SafeFileWriter::OpenRegularFile(path, file)) {
        Report(QStringLiteral("%1: Failed to open file at %2").arg(function, path),
                         LogCategory::ErrorLog);
        return false;
    }
    return true;
}

bool ReadDataFile(const QString& function, const QString& path, QFile& file, bool textMode, QByteArray& bytes)
{
    // Turns a large file away before memory is spent on it.
    if (file.size() > MaxDataFileSize) {
        Report(QStringLiteral("%1: File at %2 is too large").arg(function, path),
                         LogCategory::ErrorLog);
        return false;
    }
    // One byte more than allowed is requested, so a file that has grown since size() was asked is
    // refused as too large instead of being cut short unnoticed.
    bytes = file.read(MaxDataFileSize + 1);
    if (bytes.size() > MaxDataFileSize) {
        Report(QStringLiteral("%1: File at %2 is too large").arg(function, path),
                         LogCategory::ErrorLog);
        return false;
    }
    // Unlike NormalizeLineEnds, this removes lone carriage returns as well.
    if (textMode)
        bytes.replace('\r', QByteArray());
    return true;
}

} // namespace DataFileUtil
