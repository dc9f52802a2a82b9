#include "config/JsonFile.h"

#include <QJsonDocument>

namespace JsonFile {

ReadStatus ReadObject(const QString& path, QJsonObject& root)
{
    QByteArray bytes;
    if (!SafeFileWriter::ReadWhole(path, bytes))
        return ReadStatus::OpenFailed;
    root = QJsonDocument::fromJson(bytes).object();
    return root.isEmpty() ? ReadStatus::Empty : ReadStatus::Ok;
}

bool ReadObjectOrLog(const QString& path, QJsonObject& root, const QString& openFailed,
                     const std::function<void(const QString&)>& log)
{
    switch (ReadObject(path, root)) {
    case ReadStatus::OpenFailed:
        log(openFailed + path);
        return false;
    case ReadStatus::Empty:
        log(QStringLiteral(": json file is empty"));
        return false;
    case ReadStatus::Ok:
        break;
    }
    return true;
}

bool WriteObject(const QString& path, const QJsonObject& root, SafeFileWriter::Error* error)
{
    return SafeFileWriter::WriteWhole(path, QJsonDocument(root).toJson(QJsonDocument::Indented), error);
}

ReplaceResult ReplaceFromTemp(const QString& tempPath, const QString& filePath)
{
    QJsonObject root;
    switch (ReadObject(tempPath, root)) {
    case ReadStatus::OpenFailed:
        return {ReplaceStatus::TempOpenFailed, {}};
    case ReadStatus::Empty:
        // What a failed or short write leaves behind must not replace the file.
        return {ReplaceStatus::TempHoldsNoData, {}};
    case ReadStatus::Ok:
        break;
    }
    SafeFileWriter::Error error;
    if (SafeFileWriter::ReplaceAtomically(filePath, QJsonDocument(root).toJson(QJsonDocument::Indented), &error))
        return {};
    return {error.kind == SafeFileWriter::Error::Open ? ReplaceStatus::TargetOpenFailed
                                                      : ReplaceStatus::WriteFailed,
            error.text};
}

} // namespace JsonFile
