#pragma once

// Cell texts of the measurement list and the helpers of its exports: CSV fields, stamped file
// names, text and PNG files, the clipboard.

#include "app/records/ExportRecords.h"
#include "app/records/ListItemCatalog.h"
#include "app/records/MeasRecords.h"
#include "app/records/Utf8Text.h"

#include <QDateTime>
#include <QImage>
#include <QString>
#include <QStringView>

#include <array>
#include <map>
#include <memory>
#include <string_view>

namespace CommonUtil {

// List column ids beyond the colour values.
inline constexpr int ListColumnSpectrumFirst = ListItemCatalog::FirstSpectralId; // 380 nm
inline constexpr int ListColumnSpectrumLast = ListItemCatalog::LastSpectralId;   // 780 nm
inline constexpr int ListColumnNoItem = ListItemCatalog::UnknownId;

// The text of one list cell. firstUnitFlag picks the luminance unit of column 3, illuminanceMode
// Ee over Le in column 15; dateFormat is the QDate format of column 434. Never fails.
QString FormatExportValue(const std::shared_ptr<App::MeasurementResult>& result, int columnId,
                          bool firstUnitFlag, bool illuminanceMode, const QString& dateFormat);
QString FormatExportValue(const App::MeasurementResult& result, int columnId, bool firstUnitFlag,
                          bool illuminanceMode, const QString& dateFormat);

// FormatExportValue's text appended in UTF-8, numbers written without a QLocale or a QString.
void AppendExportValue(App::Utf8Text& out, const App::MeasurementResult& result, int columnId, bool firstUnitFlag,
                       bool illuminanceMode, const QString& dateFormat);

// Format codes (FormatUtil::FormatSignificant) of the colour-value columns 0 to 16.
using ColorValueColumnCodes = std::array<int, 17>;
// The codes of the exported texts: exponent form with 8 digits for X, Y, Z, Lv and Le, ten
// significant digits for the others.
inline constexpr ColorValueColumnCodes ExportColorValueCodes{9, 9, 9, 9, 10, 10, 10, 10, 10,
                                                            10, 10, 10, 10, 10, 10, 9, 10};

// The text of a colour-value column (0 to 16) of the colour values, with the export codes or the
// given ones; the invalid-data text for any other column.
QString FormatColorValueText(const App::ColorValues& values, int columnId, bool firstUnitFlag, bool illuminanceMode);
QString FormatColorValueText(const App::ColorValues& values, int columnId, bool firstUnitFlag, bool illuminanceMode,
                             const ColorValueColumnCodes& codes);
// The exported text of a colour-value column, appended in UTF-8.
void AppendColorValueText(App::Utf8Text& out, const App::ColorValues& values, int columnId, bool firstUnitFlag,
                          bool illuminanceMode);

// "Attention" when the warning is set in the map, else the invalid-data text.
QString WarningStateText(const std::map<QString, bool>& warnings, const QString& name);

// Every line feed replaced by a blank.
QString ReplaceLineBreaks(const QString& text);

// The text as one CSV field: line feeds become blanks; a text with a comma is quoted with its
// quotes doubled.
QString EscapeCsvField(const QString& text);
// The same, appended to `out`.
void AppendCsvField(QString& out, QStringView text);
// The same, written at `out`, which has room for CsvFieldMaxLength(text.size()) characters;
// returns the end of the written field.
constexpr qsizetype CsvFieldMaxLength(qsizetype length) { return 2 * length + 2; }
char16_t* WriteCsvField(char16_t* out, QStringView text);
// The same for a UTF-8 text.
char* WriteCsvField(char* out, std::string_view text);

// "first_second_yyyyMMddhhmmss" of the local time now, or of `when`. Path separators, ':', '*',
// '?', '"', '<', '>', '|' and control characters become '_', so the name is one file name.
QString MakeStampedFileName(const QString& first, const QString& second);
QString MakeStampedFileName(const QString& first, const QString& second, const QDateTime& when);

// Writes the UTF-8 byte-order mark and the text through SafeFileWriter::TempFile, replacing the
// file only when every step succeeded. False for an empty path, a path that is another user's
// symbolic link or any failure, with what failed and why in `error`.
bool WriteTextFile(const QString& text, const QString& path, SafeFileWriter::Error* error = nullptr);
// The same for an export text; a streamed one is saved by putting its ".tmp" sibling in the place
// of its own file (`path`).
bool WriteTextFile(const App::ExportText& text, const QString& path, SafeFileWriter::Error* error = nullptr);
// Writes the image as PNG the same way. False for an empty path, a null image or any failure.
bool SaveImagePng(const QImage& image, const QString& path, SafeFileWriter::Error* error = nullptr);

// What a failed save's message box shows under its message: the file's name and the system's
// reason (the end of the writer's error text).
QString SaveFailureText(const QString& path, const SafeFileWriter::Error& error);

// Put the text (non-empty) or image (non-null) on the clipboard. GUI thread only: false, and
// nothing done, on any other thread or without a GUI application. The text is held once, as its
// UTF-8 bytes (ClipboardText); a caller that moves it in keeps no copy of its own.
bool CopyTextToClipboard(QString text);
bool CopyImageToClipboard(const QImage& image);

} // namespace CommonUtil
