#pragma once

#include "config/SafeFileWriter.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// The JSON settings files: read whole, written in Qt's indented form through SafeFileWriter. A
// document is written only where it can be read back: at most SafeFileWriter::MaxReadSize bytes.
namespace JsonFile {

enum class ReadStatus {
    Ok,
    OpenFailed, // no file, or it cannot be opened as a regular file
    Unreadable, // opened, but too large or not read
    Empty,      // no text, or a root without members (an empty object, an array)
    Unparsable, // text that is no JSON
};

// The root object of the file; for Unreadable and Unparsable `reason` (when given) says what is
// wrong.
ReadStatus ReadObject(const QString& path, QJsonObject& root, QString* reason = nullptr);

// ReadObject with the readers' messages handed to `log`: `openFailed` followed by the path; ": "
// and the reason for a file opened but not read (too large); ": json file is empty"; or ": json
// file is not valid JSON" with what the parser met and where.
bool ReadObjectOrLog(const QString& path, QJsonObject& root, const QString& openFailed,
                     const std::function<void(const QString&)>& log);

// The bytes the object is written as.
QByteArray Serialized(const QJsonObject& root);

// Why a document of `size` bytes cannot be written (it could not be read back), or empty.
QString SizeProblem(qint64 size);

// Writes the object, indented, to the file (the ".tmp" sibling); every byte checked. A document
// above the size the readers take is refused (a Write error naming the sizes) and not written.
bool WriteObject(const QString& path, const QJsonObject& root, SafeFileWriter::Error* error = nullptr);

enum class ReplaceStatus {
    Ok,
    TempOpenFailed,   // no temporary file, or not readable
    TempHoldsNoData,  // not a JSON object with members: the file is kept
    TargetOpenFailed,
    WriteFailed,      // full disk, failed rename: the file is kept
};

struct ReplaceResult {
    ReplaceStatus status = ReplaceStatus::Ok;
    QString text;  // the reason of a failed step
};

// Replaces the file atomically by the document of the temporary file, written anew; the
// temporary file stays.
ReplaceResult ReplaceFromTemp(const QString& tempPath, const QString& filePath);

} // namespace JsonFile
