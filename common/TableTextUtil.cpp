/*
 * Turns a measurement result into the text of one list cell, chosen by column id, and carries
 * finished texts and images to files or the clipboard. A cell is formatted either as a QString or
 * straight into a UTF-8 buffer; the second way writes numbers, colour values and time stamps
 * itself, hands other columns to the first, and has to give the same text. File saves write a
 * sibling file and commit it once the writing has reported no failure. The one state kept between
 * calls is a date and time text per thread, so cells can be formatted on several threads at once.
 */
#include "common/TableTextUtil.h"
#include "common/ClipboardText.h"

#include "common/FormatUtil.h"
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"
#include "common/ValueTextUtil.h"
#include "config/SafeFileWriter.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QStringEncoder>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace CommonUtil {
namespace {

using App::ColorValueIndex;
using namespace FormatUtil;

// lowest() is the most negative finite double; min() would be the smallest positive one and shut
// out zero and negative values.
constexpr double AnyMin = std::numeric_limits<double>::lowest();
constexpr double AnyMax = std::numeric_limits<double>::max();

// Ten characters are shared by the integer digits, the decimal mark and the decimals: 1234.5 has
// four integer digits, which leaves five decimals, 1234.50000. AppendExportValue repeats this
// width in its own lambda, so the two must change together.
QString Digits(double value)
{
    return ValueTextUtil::FormatNumberDigits(value, 10, AnyMin, AnyMax);
}

bool IsGuiThread()
{
    // The cast yields null without an application and for a plain QCoreApplication. The tests
    // below then stop early, so the clipboard is asked for only on the application's own thread.
    const auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return application != nullptr && QThread::currentThread() == application->thread()
           && QGuiApplication::clipboard() != nullptr;
}

} // namespace

// Lets a list row without a result be formatted: a null pointer gives the no-value text in each
// column.
QString FormatExportValue(const std::shared_ptr<App::MeasurementResult>& pointer, int columnId,
                          bool firstUnitFlag, bool illuminanceMode, const QString& dateFormat)
{
    if (!pointer)
        return NoValueText;
    return FormatExportValue(*pointer, columnId, firstUnitFlag, illuminanceMode, dateFormat);
}

// The order of the tests matters: spectral ids first, then the colour values below them, then the
// single ids from 418. A negative id, or one past 442, falls through to the no-value text. A
// column added here also reaches AppendExportValue through its default branch.
QString FormatExportValue(const App::MeasurementResult& r, int columnId, bool firstUnitFlag, bool illuminanceMode,
                          const QString& dateFormat)
{
    const App::MeasResultInfo& info = r.info;
    if (columnId >= ListColumnSpectrumFirst && columnId <= ListColumnSpectrumLast) {
        // The range test above makes the difference non-negative, so the cast cannot wrap. A
        // result may hold fewer spectral values than there are columns, and the missing ones show
        // the no-value text.
        const auto index = static_cast<std::size_t>(columnId - ListColumnSpectrumFirst);
        if (index >= r.spectrum.size())
            return NoValueText;
        return ValueTextUtil::FormatNumber(r.spectrum[index], 'e', 8, AnyMin, AnyMax);
    }
    if (columnId >= 0 && columnId < ListColumnSpectrumFirst)
        return FormatColorValueText(r.colorValues, columnId, firstUnitFlag, illuminanceMode);
    switch (columnId) {
    case 418: return info.syncModeText;
    case 419: return info.frameModeText;
    case 420: return info.speedModeText;
    case 421: return info.darklessModeText;
    case 422: return info.builtInNdFilterText;
    case 423: return info.cmfName;
    case 424: return info.angleText;
    case 425: return Digits(info.whitePointY);
    case 426: return Digits(info.whitePointx);
    case 427: return Digits(info.whitePointy);
    case 428: return ValueTextUtil::AccessoryText(NoValueText, info);
    // The count goes through the same ten-character rule as a measured value, so 5 is written with
    // eight decimals.
    case 429: return Digits(info.averagingCount);
    case 430: return Digits(info.integrationTimeUsec);
    case 431: return Digits(r.measTimeUsec);
    case 432: return ValueTextUtil::ChannelNumberText(NoValueText, info.userCalCh);
    case 433: return info.negativeValueText;
    // The stamp counts ten-millionths of a second. When it cannot be turned into a local date the
    // QDate is invalid, and its text is empty, not the no-value text.
    case 434: return ValueTextUtil::DateFromPacked(r.timeStamp.time_since_epoch().count()).toString(dateFormat);
    case 435:
        return ValueTextUtil::TimeFromPacked(r.timeStamp.time_since_epoch().count())
            .toString(QStringLiteral("hh:mm:ss"));
    case 436: return r.statusText;
    case 437: return WarningStateText(r.statusFlags, QString::fromLatin1(App::StatusFlagWarmUp));
    case 438: return WarningStateText(r.statusFlags, QString::fromLatin1(App::StatusFlagTemperature));
    case 439: return WarningStateText(r.statusFlags, QString::fromLatin1(App::StatusFlagTimeElapsed));
    case 440: return r.instrumentName;
    case 441: return r.serialNumber;
    case 442: return r.fwVersion;
    default: return NoValueText;
    }
}

// The cases written out here are those that gain from skipping a QString. Each must match its twin
// in FormatExportValue character for character, including the format letter, precision and range.
void AppendExportValue(App::Utf8Text& out, const App::MeasurementResult& r, int columnId, bool firstUnitFlag,
                       bool illuminanceMode, const QString& dateFormat)
{
    const App::MeasResultInfo& info = r.info;
    if (columnId >= ListColumnSpectrumFirst && columnId <= ListColumnSpectrumLast) {
        const auto index = static_cast<std::size_t>(columnId - ListColumnSpectrumFirst);
        if (index >= r.spectrum.size())
            out.Append(QStringView(NoValueText));
        else
            ValueTextUtil::AppendNumber(out, r.spectrum[index], 'e', 8, AnyMin, AnyMax);
        return;
    }
    if (columnId >= 0 && columnId < ListColumnSpectrumFirst) {
        AppendColorValueText(out, r.colorValues, columnId, firstUnitFlag, illuminanceMode);
        return;
    }
    const auto digits = [&out](double value) { ValueTextUtil::AppendNumberDigits(out, value, 10, AnyMin, AnyMax); };
    switch (columnId) {
    case 425: digits(info.whitePointY); return;
    case 426: digits(info.whitePointx); return;
    case 427: digits(info.whitePointy); return;
    case 429: digits(info.averagingCount); return;
    case 430: digits(info.integrationTimeUsec); return;
    case 431: digits(r.measTimeUsec); return;
    case 434:
    case 435: {
        // Rows of one second share their date and time: made once a second, on each thread.
        thread_local std::int64_t second = std::numeric_limits<std::int64_t>::min();
        thread_local QString format;
        thread_local QByteArray date;
        thread_local QByteArray time;
        const std::int64_t stamp = r.timeStamp.time_since_epoch().count();
        // The start value of `second` cannot be a quotient of a 64-bit stamp, so the first row on
        // a thread fills the cache. Stamps 20000000 and 29999999 both give second 2 and share the
        // texts; a changed format or a negative stamp makes them anew.
        if (stamp / 10000000 != second || format != dateFormat || stamp < 0) {
            second = stamp / 10000000;
            format = dateFormat;
            // Both texts are made whichever column asked, because the key does not record the
            // column: a date call may be followed by a time call that finds the key unchanged.
            date = FormatExportValue(r, 434, firstUnitFlag, illuminanceMode, dateFormat).toUtf8();
            time = FormatExportValue(r, 435, firstUnitFlag, illuminanceMode, dateFormat).toUtf8();
        }
        const QByteArray& text = columnId == 434 ? date : time;
        out.Append(text.constData(), text.size());
        return;
    }
    // Text columns and unknown ids take the slower way through a QString, which keeps their
    // wording in one place.
    default: out.Append(QStringView(FormatExportValue(r, columnId, firstUnitFlag, illuminanceMode, dateFormat)));
    }
}

QString FormatColorValueText(const App::ColorValues& values, int columnId, bool firstUnitFlag, bool illuminanceMode)
{
    return FormatColorValueText(values, columnId, firstUnitFlag, illuminanceMode, ExportColorValueCodes);
}

namespace {

// The colour value a column shows and the range its text is valid in.
struct ColumnValue {
    // Points into the ColorValues passed to ColorValueOfColumn, so it must not be used after that
    // object is gone.
    const App::ColorValue* pair;
    ValueRangeKind range;
};

// Call it after IsColorValueColumn has accepted the id: the default branch serves column 16, but
// it would also return the peak wavelength for any stray id.
ColumnValue ColorValueOfColumn(const App::ColorValues& values, int columnId, bool firstUnitFlag, bool illuminanceMode)
{
    const auto color = [&values](ColorValueIndex index) { return &values[static_cast<std::size_t>(index)]; };
    using R = ValueRangeKind;
    switch (columnId) {
    case 0: return {color(ColorValueIndex::X), R::Large};
    case 1: return {color(ColorValueIndex::Y), R::Large};
    case 2: return {color(ColorValueIndex::Z), R::Large};
    // The flag swaps the value that is read, while the range and the column's format code stay the
    // same for both units.
    case 3: return {color(firstUnitFlag ? ColorValueIndex::Lv : ColorValueIndex::LvOtherUnit), R::Large};
    case 4: return {color(ColorValueIndex::SmallX), R::Value};
    case 5: return {color(ColorValueIndex::SmallY), R::Value};
    case 6: return {color(ColorValueIndex::UPrime), R::Value};
    case 7: return {color(ColorValueIndex::VPrime), R::Value};
    case 8: return {color(ColorValueIndex::Tcp), R::Tcp};
    case 9: return {color(ColorValueIndex::Duv), R::Duv};
    case 10: return {color(ColorValueIndex::DominantWavelength), R::DominantWavelength};
    case 11: return {color(ColorValueIndex::ExcitationPurity), R::Purity};
    case 12: return {color(ColorValueIndex::LStar), R::UpTo999};
    case 13: return {color(ColorValueIndex::AStar), R::Value};
    case 14: return {color(ColorValueIndex::BStar), R::Value};
    case 15: return {color(illuminanceMode ? ColorValueIndex::Ee : ColorValueIndex::Le), R::Value};
    default: return {color(ColorValueIndex::PeakWavelength), R::Wavelength};
    }
}

// Guards both the index into the codes and the default branch of ColorValueOfColumn.
bool IsColorValueColumn(int columnId, const ColorValueColumnCodes& codes)
{
    return columnId >= 0 && columnId < static_cast<int>(codes.size());
}

} // namespace

QString FormatColorValueText(const App::ColorValues& values, int columnId, bool firstUnitFlag, bool illuminanceMode,
                             const ColorValueColumnCodes& codes)
{
    if (!IsColorValueColumn(columnId, codes))
        return NoValueText;
    const ColumnValue shown = ColorValueOfColumn(values, columnId, firstUnitFlag, illuminanceMode);
    return FormatRangedText(*shown.pair, shown.range, codes[static_cast<std::size_t>(columnId)]);
}

void AppendColorValueText(App::Utf8Text& out, const App::ColorValues& values, int columnId, bool firstUnitFlag,
                          bool illuminanceMode)
{
    if (!IsColorValueColumn(columnId, ExportColorValueCodes)) {
        out.Append(QStringView(NoValueText));
        return;
    }
    const ColumnValue shown = ColorValueOfColumn(values, columnId, firstUnitFlag, illuminanceMode);
    AppendRangedText(out, *shown.pair, shown.range, ExportColorValueCodes[static_cast<std::size_t>(columnId)]);
}

// A name missing from the map counts as a warning that is not set. find() is used because the map
// is const and operator[] would insert the name.
QString WarningStateText(const std::map<QString, bool>& warnings, const QString& name)
{
    const auto it = warnings.find(name);
    return it != warnings.end() && it->second ? MAIN_LBL_WARNING_ATTENTION : MAIN_LBL_INVALID_DATA;
}

QString ReplaceLineBreaks(const QString& text)
{
    QString copy = text;
    return copy.replace(QLatin1Char('\n'), QLatin1Char(' '));
}

// Grows the string to the longest possible field, writes into it and cuts it back to the real end.
// `text` must not point into `out`, since the first resize may move the characters.
void AppendCsvField(QString& out, QStringView text)
{
    const qsizetype start = out.size();
    out.resize(start + CsvFieldMaxLength(text.size()));
    // Taken after the resize, because a pointer from before it could refer to the old buffer.
    char16_t* begin = reinterpret_cast<char16_t*>(out.data());
    out.resize(WriteCsvField(begin + start, text) - begin);
}

// `in` and `out` must not overlap: when the first pass meets a comma or line feed, the second
// reads the input again and overwrites what was copied. For example a,"b becomes "a,""b", while a
// text with quotes but no comma keeps its quotes as they are.
template <typename Char> Char* WriteCsvFieldOf(Char* out, const Char* in, qsizetype length)
{
    // The usual plain text is copied while it is checked.
    bool special = false;
    for (qsizetype i = 0; i < length; ++i) {
        const Char c = in[i];
        special |= (c == Char(',')) | (c == Char('\n'));
        out[i] = c;
    }
    if (!special)
        return out + length;
    // The flag may have been raised by a line feed alone, and such a text is not quoted, so the
    // comma is looked for separately.
    const bool hasComma = std::find(in, in + length, Char(',')) != in + length;
    if (hasComma)
        *out++ = Char('"');
    for (qsizetype i = 0; i < length; ++i) {
        const Char c = in[i];
        if (c == Char('\n')) {
            *out++ = Char(' ');
        } else {
            *out++ = c;
            if (c == Char('"') && hasComma)
                *out++ = Char('"');
        }
    }
    if (hasComma)
        *out++ = Char('"');
    return out;
}

char16_t* WriteCsvField(char16_t* out, QStringView text)
{
    return WriteCsvFieldOf(out, text.utf16(), text.size());
}

// Going byte by byte is right for UTF-8: the bytes of a multi-byte character are all above 127 and
// cannot be taken for a comma, quote or line feed.
char* WriteCsvField(char* out, std::string_view text)
{
    return WriteCsvFieldOf(out, text.data(), static_cast<qsizetype>(text.size()));
}

QString EscapeCsvField(const QString& text)
{
    QString out;
    out.reserve(text.size() + 2);
    AppendCsvField(out, text);
    return out;
}

QString MakeStampedFileName(const QString& first, const QString& second)
{
    return MakeStampedFileName(first, second, QDateTime::currentDateTime());
}

// The three parts are filled in by one arg() call, so a "%2" inside the first part stays as it is
// and is not replaced by the second.
QString MakeStampedFileName(const QString& first, const QString& second, const QDateTime& when)
{
    // The parts come from instruments and old results: a character that a file name cannot hold
    // would point the dialog elsewhere or make the name unusable.
    QString name = QStringLiteral("%1_%2_%3").arg(first, second, when.toString(QStringLiteral("yyyyMMddhhmmss")));
    // Each bad character is replaced by exactly one, so the length is kept: A/B becomes A_B.
    for (QChar& c : name) {
        if (c.category() == QChar::Other_Control || QStringView(u"/\\:*?\"<>|").contains(c))
            c = u'_';
    }
    return name;
}

namespace {

// Writes a file in pieces through its ".tmp" sibling: `write` gets the opened sibling and returns
// the number of bytes it wrote, or -1. On false the previous file is untouched and no sibling left.
template <typename Write>
bool WriteThroughSibling(const QString& path, SafeFileWriter::Error* error, Write write)
{
    SafeFileWriter::TempFile temp;
    if (!temp.Open(path, error))
        return false;
    QFile& file = temp.File();
    // `write` has to count every byte it put into the file, any byte-order mark included, because
    // this total is what Commit receives.
    const qint64 size = write(file);
    // The file's own error state is checked as well, so a failure that `write` did not notice
    // still prevents the commit.
    if (size < 0 || file.error() != QFileDevice::NoError) {
        if (error != nullptr)
            *error = {SafeFileWriter::Error::Write, temp.WriteFailure()};
        return false;
    }
    return temp.Commit(size, error);
}

// Returns false in each case, so that a caller can return its result directly. `error` may be null
// when the caller does not want the reason.
bool NoFileName(SafeFileWriter::Error* error)
{
    if (error != nullptr)
        *error = {SafeFileWriter::Error::Open, QStringLiteral("no file name")};
    return false;
}

} // namespace

bool WriteTextFile(const QString& text, const QString& path, SafeFileWriter::Error* error)
{
    if (path.isEmpty())
        return NoFileName(error);
    return WriteThroughSibling(path, error, [&text](QFile& file) -> qint64 {
        // Encoded a piece at a time into one buffer: a long list's text is never held twice.
        constexpr qsizetype PieceLength = 1 << 20;
        // One encoder serves all pieces because it keeps state: a surrogate pair cut by a piece
        // boundary is completed with the next piece. A new encoder for each piece would break that
        // character.
        QStringEncoder encoder(QStringConverter::Utf8);
        QByteArray buffer(encoder.requiredSpace(PieceLength), Qt::Uninitialized);
        if (file.write("\xEF\xBB\xBF", 3) != 3)
            return -1;
        qint64 size = 3;
        // A text of 2500000 characters goes out as two pieces of 1048576 and one of 402848. An
        // empty text skips the loop and leaves a file of just the three mark bytes.
        for (qsizetype at = 0; at < text.size(); at += PieceLength) {
            const QStringView piece = QStringView(text).mid(at, PieceLength);
            const char* end = encoder.appendToBuffer(buffer.data(), piece);
            const qint64 length = end - buffer.constData();
            if (file.write(buffer.constData(), length) != length)
                return -1;
            size += length;
        }
        return size;
    });
}

bool WriteTextFile(const App::ExportText& text, const QString& path, SafeFileWriter::Error* error)
{
    if (!text.IsStreamed())
        return WriteTextFile(text.Text(), path, error);
    if (path.isEmpty())
        return NoFileName(error);
    // The streamed bytes already lie beside the stream's own file, so they cannot be saved under
    // another path; the caller gets an error naming both.
    if (path != text.Stream()->Path()) {
        if (error != nullptr)
            *error = {SafeFileWriter::Error::Open, QStringLiteral("cannot write %1: the text was made for %2").arg(path, text.Stream()->Path())};
        return false;
    }
    return text.Stream()->Commit(text.Length(), error);
}

bool SaveImagePng(const QImage& image, const QString& path, SafeFileWriter::Error* error)
{
    if (path.isEmpty())
        return NoFileName(error);
    // Checked apart from the encoding, so that the error can tell a missing image from one that
    // could not be encoded.
    if (image.isNull()) {
        if (error != nullptr)
            *error = {SafeFileWriter::Error::Write, QStringLiteral("cannot write %1: no image").arg(path)};
        return false;
    }
    // Encoded in memory first: libpng, given up by a failed write to the file, would leave its row
    // buffer behind; the file then gets the bytes as any other save.
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        if (error != nullptr)
            *error = {SafeFileWriter::Error::Write, QStringLiteral("cannot write %1: the image was not encoded").arg(path)};
        return false;
    }
    return WriteThroughSibling(path, error, [&png](QFile& file) -> qint64 {
        // After a complete write the position stands at the end of the PNG and serves as the byte
        // count; a short write is reported as -1.
        return file.write(png) == png.size() ? file.pos() : -1;
    });
}

QString SaveFailureText(const QString& path, const SafeFileWriter::Error& error)
{
    // The writer's text ends in the system's reason, after the step and the path it names.
    const qsizetype colon = error.text.lastIndexOf(QStringLiteral(": "));
    const QString reason = colon < 0 ? error.text : error.text.mid(colon + 2);
    // For a path without a slash lastIndexOf gives -1, so mid(0) keeps it whole. Both values go
    // into one arg() call, which leaves a percent sign in the file name untouched.
    return QString(MESSAGE_MSG_ERR_FILE_SAVE_DETAIL).arg(path.mid(path.lastIndexOf(u'/') + 1), reason);
}

bool CopyTextToClipboard(QString text)
{
    // On a refused call the clipboard keeps what it held before.
    if (text.isEmpty() || !IsGuiThread())
        return false;
    QByteArray utf8 = text.toUtf8();
    text = QString(); // this share of the string goes before the clipboard holds the bytes
    // The clipboard takes ownership of the new object, so it must not be deleted here.
    QGuiApplication::clipboard()->setMimeData(new ClipboardText(std::move(utf8)), QClipboard::Clipboard);
    return true;
}

bool CopyImageToClipboard(const QImage& image)
{
    if (image.isNull() || !IsGuiThread())
        return false;
    QGuiApplication::clipboard()->setImage(image, QClipboard::Clipboard);
    return true;
}

} // namespace CommonUtil
