#include "config/SafeFileWriter.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

bool Fail(QString* error, const QString& text)
{
    if (error != nullptr)
        *error = text;
    return false;
}

QString Reason(const QString& what, const QString& path, const QFileDevice& file)
{
    return what + u' ' + path + QStringLiteral(": ") + file.errorString();
}

} // namespace

namespace SafeFileWriter {

QString TempPath(const QString& path)
{
    return path + QStringLiteral(".tmp");
}

bool WriteWhole(const QString& path, const QByteArray& bytes, QString* error)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return Fail(error, Reason(QStringLiteral("cannot open"), path, file));
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    if (!written) {
        const QString reason = Reason(QStringLiteral("cannot write"), path, file);
        file.close();
        return Fail(error, reason);
    }
    file.close();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, Reason(QStringLiteral("cannot write"), path, file));
    return true;
}

bool ReplaceAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text))
        return Fail(error, Reason(QStringLiteral("cannot open"), path, file));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = Reason(QStringLiteral("cannot write"), path, file);
        file.cancelWriting();
        return Fail(error, reason);
    }
    if (!file.commit())
        return Fail(error, Reason(QStringLiteral("cannot replace"), path, file));
    return true;
}

bool ReadWhole(const QString& path, QByteArray& bytes, QString* error)
{
    const QFileInfo info(path);
    if (!info.exists())
        return Fail(error, QStringLiteral("no file ") + path);
    if (!info.isFile())
        return Fail(error, QStringLiteral("not a regular file ") + path);
    if (info.size() > MaxReadSize)
        return Fail(error, QStringLiteral("file too large ") + path);
    QFile file(path);
    // Binary: JSON and the readers accept CR LF themselves.
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, Reason(QStringLiteral("cannot open"), path, file));
    QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return Fail(error, Reason(QStringLiteral("cannot read"), path, file));
    if (content.size() > MaxReadSize)
        return Fail(error, QStringLiteral("file too large ") + path);
    bytes = std::move(content);
    return true;
}

bool WriteThroughTemp(const QString& path, const QByteArray& bytes, QString* error)
{
    const QString temp = TempPath(path);
    if (!WriteWhole(temp, bytes, error))
        return false;
    QByteArray check;
    if (!ReadWhole(temp, check, error))
        return false;
    if (check != bytes)
        return Fail(error, QStringLiteral("temporary file differs from what was written ") + temp);
    if (!ReplaceAtomically(path, bytes, error))
        return false;
    if (!QFile::remove(temp))
        return Fail(error, QStringLiteral("cannot remove ") + temp);
    return true;
}

} // namespace SafeFileWriter
