#pragma once

// The keyed text layout shared by the user data files, and the field helpers every reader uses.
//
// A keyed text is a fixed sequence of "#"-keyed header lines, most followed by one value line, a
// column heading, the data lines and a closing "#EOF" line. Every data-file function logs one
// message for the first failure it meets, beginning with its qualified name and ": ".

#include <QFile>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace DataFileUtil {

// File suffixes; suffix tests ignore letter case.
inline constexpr QLatin1StringView NdFilterSuffix(".ncf");
inline constexpr QLatin1StringView CloseUpLensSuffix(".lcf");
inline constexpr QLatin1StringView CmfTextSuffix(".txt");
inline constexpr QLatin1StringView CmfBinarySuffix(".bin");
inline constexpr QLatin1StringView ReferenceValueSuffix(".lrv");
inline constexpr QLatin1StringView UserCalDecimalSuffix(".ucfd");
inline constexpr QLatin1StringView UserCalHexSuffix(".ucfh");
inline constexpr QLatin1StringView UserCalBinarySuffix(".ucf");

inline constexpr QLatin1StringView FieldSeparator(",");
inline constexpr QLatin1StringView CalibratedDateFormat("yyyy/MM/dd");

// Header template keys: ".ncf" also serves ".lcf", ".txt" also serves ".bin".
inline constexpr QLatin1StringView NcfTemplate(".ncf");
inline constexpr QLatin1StringView TxtTemplate(".txt");
inline constexpr QLatin1StringView LrvTemplate(".lrv");
inline constexpr QLatin1StringView UcfdTemplate(".ucfd");
inline constexpr QLatin1StringView UcfhTemplate(".ucfh");

// The full spectral grid of the fixed-grid files: 380 to 780 nm in steps of 1 nm.
inline constexpr double FirstWavelength = 380.0;
inline constexpr double LastWavelength = 780.0;
inline constexpr int FullRowCount = 401;

// A data file is read whole; anything larger than this is not one of ours.
inline constexpr qint64 MaxDataFileSize = 16 * 1024 * 1024;

// The header values a pass can fill.
enum class HeaderField : int {
    Title,
    SerialNo,
    AvailableTo,
    AssociatedInstSerialNo,
    CalibratedDate,
    CalibratedBy,
    DataProfile,
    DataID,
    CreatedBy,
    None,  // a key line without value line, or the column heading
};

inline constexpr int HeaderFieldCount = static_cast<int>(HeaderField::None);

// What one header pass found: the whole value line of each header, and the data lines.
struct LineHeader {
    std::array<QString, HeaderFieldCount> values;
    std::vector<QString> dataLines;
    int firstDataLine = 0;  // the line number (from 1) of the first data line

    const QString& value(HeaderField field) const { return values[static_cast<int>(field)]; }
};

// Checks the text (LF line ends) against the template of the key and fills the header; on
// false one message has been logged and the header holds what the pass had reached.
bool ParseAndValidateLineHeader(const QString& text, const QString& templateKey,
                                LineHeader& header);

// The comma-separated fields of a text without the empty ones.
std::vector<QString> SplitFields(const QString& text);
// The first non-empty field, or an empty text.
QString GetFirstField(const QString& text);

// The single whose bits the hex digits give (most significant byte first); 0 unless the digits
// make exactly four bytes. Characters that are not hex digits are skipped.
float HexToFloat(const QString& text);

// The number rule of every numeric field: a complete C-locale number (white space around it
// ignored), finite and not the no-value marker. On false the value is left unchanged.
bool ParseValidNumber(const QString& field, double& value);

// Whether a text parses as a number at all (C locale), whatever its value.
bool ParsesAsNumber(const QString& text);

// The first three fields of a #DataProfile value as valid numbers; the caller has checked that
// there are three. Logs "%1: Value %2 found in DataProfile is not a valid number" otherwise.
bool ParseProfileNumbers(const QString& function, const std::vector<QString>& fields,
                         std::array<double, 3>& numbers);

// Splits a data line at every comma, empty fields kept. Unless it has `count` fields, logs
// "%1: At %2nm, data value count is not %3 or there are missing/extra commas".
bool SplitDataRow(const QString& function, const QString& line, double expected, int count,
                  QStringList& fields);

// Every field a valid number, and not negative when asked. Logs "%1: Value %2 found at the %3nm
// expected location is not a valid number" for the first that is not; a capture of a negative
// number keeps the rule it breaks as its reason.
bool ParseRowNumbers(const QString& function, const QStringList& fields, double expected,
                     bool nonNegative, std::vector<double>& values);

// Logs "%1: Wavelength %2nm is not found at the expected location".
void LogWavelengthNotFound(const QString& function, double expected);

// The wavelength of row `index` of a grid, from the index: adding the step row after row drifts.
double GridWavelength(double start, double step, double index);
// Whether a row's wavelength is the grid's: equal to within a millionth of the step, because the
// decimal text of a fractional grid point need not read as the computed double.
bool IsGridWavelength(double value, double expected, double step);

// Whole-text character checks with the program's input patterns; each accepts the empty text.
bool IsDigits(const QString& text);            // 0-9
bool IsIdChars(const QString& text);           // 0-9, a-z, A-Z and "_"
bool IsHexDigits(const QString& text);         // 0-9, a-f and A-F
bool IsPrintableNoComma(const QString& text);  // blank to "~" without ","

// What made a read fail: the line it met (0 when the failure is not one line's) and the reason,
// the first logged message without the function's name.
struct ReadFailure {
    int line = 0;
    QString reason;
    bool unreadable = false; // the file itself was refused (not a regular file, too large), not its content
};

// While alive, the first failure the data-file functions of this thread log is kept in `failure`
// (nothing when null).
class FailureCapture {
public:
    explicit FailureCapture(ReadFailure* failure);
    ~FailureCapture();
    FailureCapture(const FailureCapture&) = delete;
    FailureCapture& operator=(const FailureCapture&) = delete;

private:
    ReadFailure* previous;
};

// The line the next failure logged belongs to, for a capture that has none yet (0: none).
void NoteFailureLine(int line);

// Logs a message of a data-file function in the category (a LogCategory), for a capture too: a
// capture keeps `reason` where given, else the text without the function's name.
void Report(const QString& text, int category, const QString& reason = QString());

// Logs a message of content that fails validation (category 8).
void Warn(const QString& text, const QString& reason = QString());

// Wavelengths in messages: at most 6 significant digits, so 380.0 reads "380".
QString WavelengthText(double wavelength);

// CR LF pairs become LF.
QString NormalizeLineEnds(const QString& text);

// The double rounded to single precision and back; values beyond the single range become
// infinities of their sign.
double RoundToSingle(double value);

// Opens a regular file read-only, checking what was opened and never waiting on it: folders,
// devices and pipes, also one swapped in after a check, count as files that cannot be opened. On failure logs "%1: Failed to open file at %2" (category 9) under the caller's name.
bool OpenDataFile(const QString& function, const QString& path, QFile& file);

// Reads the open file (opened from `path`) whole; in text mode every CR byte is dropped. A file beyond
// MaxDataFileSize is refused with "%1: File at %2 is too large" (category 9).
bool ReadDataFile(const QString& function, const QString& path, QFile& file, bool textMode, QByteArray& bytes);

} // namespace DataFileUtil
