#include "config/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

using SafeFileWriter::Error;

bool Fail(Error* error, Error::Kind kind, const QString& text)
{
    if (error != nullptr)
        *error = {kind, text};
    return false;
}

bool Fail(Error* error, Error::Kind kind, const char* step, const QString& path,
          const QFileDevice& file)
{
    return Fail(error, kind,
                QLatin1StringView(step) + u' ' + path + QStringLiteral(": ") + file.errorString());
}

// Qt reports a write that the system cut short (a full disk, a file-size limit) as complete, so
// the size the file really has is compared as well.
bool WriteChecked(QFileDevice& file, const QByteArray& bytes, const QString& path, Error* error)
{
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError)
        return Fail(error, Error::Write, "cannot write", path, file);
    if (file.size() != bytes.size()) {
        return Fail(error, Error::Write,
                    QStringLiteral("cannot write %1: %2 of %3 bytes written (disk full?)")
                        .arg(path)
                        .arg(file.size())
                        .arg(bytes.size()));
    }
    return true;
}

} // namespace

namespace SafeFileWriter {

QString TempPath(const QString& path)
{
    return path + QStringLiteral(".tmp");
}

bool WriteWhole(const QString& path, const QByteArray& bytes, Error* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return Fail(error, Error::Open, "cannot open", path, file);
    if (!WriteChecked(file, bytes, path, error))
        return false;
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, Error::Write, "cannot write", path, file);
    return true;
}

bool ReplaceAtomically(const QString& path, const QByteArray& bytes, Error* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, Error::Open, "cannot open", path, file);
    if (!WriteChecked(file, bytes, path, error)) {
        file.cancelWriting();
        return false;
    }
    if (!file.commit())
        return Fail(error, Error::Replace, "cannot replace", path, file);
    return true;
}

bool ReadWhole(const QString& path, QByteArray& bytes, Error* error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Fail(error, Error::Open, QStringLiteral("no file ") + path);
    if (!info.isFile())
        return Fail(error, Error::Open, QStringLiteral("not a regular file ") + path);
    if (info.size() > MaxReadSize)
        return Fail(error, Error::Read, QStringLiteral("file too large ") + path);
    QFile file(path);
    // Binary: JSON and the readers accept CR LF themselves.
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, Error::Open, "cannot open", path, file);
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, Error::Read, "cannot read", path, file);
    if (content.size() > MaxReadSize)
        return Fail(error, Error::Read, QStringLiteral("file too large ") + path);
    bytes = std::move(content);
    return true;
}

bool WriteThroughTemp(const QString& path, const QByteArray& bytes, Error* error)
{
    const QString temp = TempPath(path);
    if (!WriteWhole(temp, bytes, error))
        return false;
    QByteArray check;
    if (!ReadWhole(temp, check, error))
        return false;
    if (check != bytes)
        return Fail(error, Error::Write, QStringLiteral("temporary file does not hold what was written ") + temp);
    if (!ReplaceAtomically(path, bytes, error))
        return false;
    if (!QFile::remove(temp))
        return Fail(error, Error::Remove, QStringLiteral("cannot remove ") + temp);
    return true;
}

} // namespace SafeFileWriter
