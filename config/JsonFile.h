#pragma once

#include "config/SafeFileWriter.h"

#include <QJsonObject>
#include <QString>

#include <functional>

// The JSON settings files: read whole, written in Qt's indented form through SafeFileWriter.
namespace JsonFile {

enum class ReadStatus { Ok, OpenFailed, Empty };

// The root object of the file. Empty also covers text that does not parse and a root array.
ReadStatus ReadObject(const QString& path, QJsonObject& root);

// ReadObject with the readers' messages: `openFailed` followed by the path, or ": json file is
// empty", handed to `log`.
bool ReadObjectOrLog(const QString& path, QJsonObject& root, const QString& openFailed,
                     const std::function<void(const QString&)>& log);

// Writes the object, indented, to the file (the ".tmp" sibling); every byte checked.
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
    QString text;  // the reason of a failed write
};

// Replaces the file atomically by the document of the temporary file, written anew; the
// temporary file stays.
ReplaceResult ReplaceFromTemp(const QString& tempPath, const QString& filePath);

} // namespace JsonFile
