/*
 * Reads and writes JSON settings documents whole, on top of SafeFileWriter. WriteObject puts a
 * document into a temporary file, and ReplaceFromTemp parses that file again before its contents
 * take the place of the real one, so a truncated temporary cannot overwrite good settings. The
 * functions keep no state between calls.
 */
#include "config/JsonFile.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace JsonFile {

ReadStatus ReadObject(const QString& path, QJsonObject& root, QString* reason)
{
    QByteArray bytes;
    SafeFileWriter::Error error;
    if (!SafeFileWriter::ReadWhole(path, bytes, &error)) {
        if (reason != nullptr)
            *reason = error.text;
        return error.kind == SafeFileWriter::Error::Read ? ReadStatus::Unreadable : ReadStatus::OpenFailed;
    }
    QJsonParseError parsed{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parsed);
    // Blank text also makes the parser report an error; testing for it here lets an empty file
    // fall through to Empty instead of Unparsable.
    if (parsed.error != QJsonParseError::NoError && !bytes.trimmed().isEmpty()) {
        if (reason != nullptr)
            *reason = QStringLiteral("%1 at offset %2").arg(parsed.errorString()).arg(parsed.offset);
        return ReadStatus::Unparsable;
    }
    // object() gives an empty object when the root is an array, so [1,2] ends as Empty. The
    // earlier returns leave the caller's root as it was; from here on it is overwritten.
    root = document.object();
    return root.isEmpty() ? ReadStatus::Empty : ReadStatus::Ok;
}

bool ReadObjectOrLog(const QString& path, QJsonObject& root, const QString& openFailed,
                     const std::function<void(const QString&)>& log)
{
    QString reason;
    switch (ReadObject(path, root, &reason)) {
    case ReadStatus::OpenFailed:
        log(openFailed + path);
        return false;
    case ReadStatus::Unreadable:
        log(QStringLiteral(": ") + reason);
        return false;
    case ReadStatus::Empty:
        log(QStringLiteral(": json file is empty"));
        return false;
    case ReadStatus::Unparsable:
        log(QStringLiteral(": json file is not valid JSON (%1)").arg(reason));
        return false;
    case ReadStatus::Ok:
        break;
    }
    return true;
}

QByteArray Serialized(const QJsonObject& root)
{
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QString SizeProblem(qint64 size)
{
    if (size <= SafeFileWriter::MaxReadSize)
        return {};
    return QStringLiteral("the settings would take %1 bytes, more than the %2 bytes (%3 MiB) a settings file can hold")
        .arg(size)
        .arg(SafeFileWriter::MaxReadSize)
        .arg(SafeFileWriter::MaxReadSize >> 20);
}

bool WriteObject(const QString& path, const QJsonObject& root, SafeFileWriter::Error* error)
{
    const QByteArray bytes = Serialized(root);
    // Checked before the file is touched, so a refused document leaves an existing file at the
    // path alone.
    if (const QString problem = SizeProblem(bytes.size()); !problem.isEmpty()) {
        if (error != nullptr)
            *error = {SafeFileWriter::Error::Write, QStringLiteral("cannot write %1: %2").arg(path, problem)};
        return false;
    }
    return SafeFileWriter::WriteWhole(path, bytes, error);
}

ReplaceResult ReplaceFromTemp(const QString& tempPath, const QString& filePath)
{
    QJsonObject root;
    QString reason;
    switch (ReadObject(tempPath, root, &reason)) {
    case ReadStatus::OpenFailed:
    case ReadStatus::Unreadable:
        return {ReplaceStatus::TempOpenFailed, reason};
    case ReadStatus::Empty:
    case ReadStatus::Unparsable:
        // What a failed or short write leaves behind must not replace the file.
        return {ReplaceStatus::TempHoldsNoData, {}};
    case ReadStatus::Ok:
        break;
    }
    SafeFileWriter::Error error;
    // The parsed object is serialised again rather than the temporary renamed, so deleting the
    // temporary remains a separate step for the caller.
    if (SafeFileWriter::ReplaceAtomically(filePath, Serialized(root), &error))
        return {};
    return {error.kind == SafeFileWriter::Error::Open ? ReplaceStatus::TargetOpenFailed
                                                      : ReplaceStatus::WriteFailed,
            error.text};
}

} // namespace JsonFile
