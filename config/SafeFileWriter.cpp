#include "config/SafeFileWriter.h"

#include <QFile>
#include <QSaveFile>

#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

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

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Clears the way for an exclusive creation at the path: removes a leftover of this user that is
// no folder or device; leaves anything else and says why.
bool ClearForCreation(const QString& path, const QByteArray& name, Error* error)
{
    struct stat st {};
    if (::lstat(name.constData(), &st) != 0) {
        if (errno == ENOENT)
            return true;
        return Fail(error, Error::Open, QStringLiteral("cannot open %1: %2").arg(path, SystemReason(errno)));
    }
    if (st.st_uid != ::geteuid())
        return Fail(error, Error::Open,
                    QStringLiteral("cannot open %1: it belongs to another user (uid %2)").arg(path).arg(st.st_uid));
    const bool removable = S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode);
    if (!removable)
        return Fail(error, Error::Open, QStringLiteral("cannot open %1: not a regular file").arg(path));
    if (::unlink(name.constData()) != 0 && errno != ENOENT)
        return Fail(error, Error::Open, QStringLiteral("cannot open %1: %2").arg(path, SystemReason(errno)));
    return true;
}

// Creates the file exclusively, without following links, mode 0600, after ClearForCreation;
// -1 with the error set when it cannot.
int CreateExclusive(const QString& path, Error* error)
{
    const QByteArray name = QFile::encodeName(path);
    if (!ClearForCreation(path, name, error))
        return -1;
    const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0600);
    if (fd < 0)
        Fail(error, Error::Open, QStringLiteral("cannot open %1: %2").arg(path, SystemReason(errno)));
    return fd;
}

} // namespace

namespace SafeFileWriter {

QString TempPath(const QString& path)
{
    return path + QStringLiteral(".tmp");
}

bool WriteWhole(const QString& path, const QByteArray& bytes, Error* error)
{
    const int fd = CreateExclusive(path, error);
    if (fd < 0)
        return false;
    bool written = false;
    {
        QFile file;
        if (!file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            Fail(error, Error::Open, "cannot open", path, file);
        } else if (WriteChecked(file, bytes, path, error)) {
            file.close();
            written = file.error() == QFileDevice::NoError;
            if (!written)
                Fail(error, Error::Write, "cannot write", path, file);
        }
    }
    if (!written)
        ::unlink(QFile::encodeName(path).constData()); // what this call made: it was made exclusively
    return written;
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
    // Opened first and checked as opened: what is read is what was checked. Non-blocking, so a
    // FIFO in the file's place does not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return Fail(error, Error::Open, QStringLiteral("no file ") + path);
        return Fail(error, Error::Open, QStringLiteral("cannot open %1: %2").arg(path, SystemReason(errno)));
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fail(error, Error::Open, "cannot open", path, file);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode))
        return Fail(error, Error::Open, QStringLiteral("not a regular file ") + path);
    if (st.st_size > MaxReadSize)
        return Fail(error, Error::Read, QStringLiteral("file too large ") + path);
    // Binary: JSON and the readers accept CR LF themselves. A file that grew since the check is
    // read no further than one byte past the limit.
    QByteArray content = file.read(MaxReadSize + 1);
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
    bool done = ReadWhole(temp, check, error);
    if (done && check != bytes)
        done = Fail(error, Error::Write, QStringLiteral("temporary file does not hold what was written ") + temp);
    done = done && ReplaceAtomically(path, bytes, error);
    if (!QFile::remove(temp) && done)
        return Fail(error, Error::Remove, QStringLiteral("cannot remove ") + temp);
    return done;
}

bool CheckSaveTarget(const QString& path, Error* error)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid == ::geteuid())
        return true;
    return Fail(error, Error::Open,
                QStringLiteral("cannot write %1: it is a symbolic link of another user (uid %2)").arg(path).arg(st.st_uid));
}

bool OpenTemp(QFile& file, const QString& path, Error* error)
{
    const QString temp = TempPath(path);
    const int fd = CreateExclusive(temp, error);
    if (fd < 0)
        return false;
    file.setFileName(temp);
    if (!file.open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        ::unlink(QFile::encodeName(temp).constData());
        return Fail(error, Error::Open, "cannot open", temp, file);
    }
    return true;
}

bool ReplaceWithTemp(const QString& path, qint64 size, Error* error)
{
    const QString temp = TempPath(path);
    const auto removeTemp = [&] { QFile::remove(temp); };
    const QFileInfo written(temp);
    if (!written.isFile() || written.size() != size) {
        removeTemp();
        return Fail(error, Error::Write, QStringLiteral("temporary file does not hold what was written ") + temp);
    }
    // As a replacing save does: a link's target is the file replaced, and its permissions stay.
    const QFileInfo existing(path);
    const QString target = existing.isSymLink() ? existing.canonicalFilePath() : path;
    if (!target.isEmpty() && QFileInfo::exists(target))
        QFile::setPermissions(temp, QFileInfo(target).permissions());
    if (!target.isEmpty() && std::rename(QFile::encodeName(temp).constData(), QFile::encodeName(target).constData()) == 0)
        return true;
    // Another file system behind the link: the bytes go over through a replacing save.
    const QString reason = QString::fromLocal8Bit(std::strerror(errno));
    QFile source(temp);
    QSaveFile file(target.isEmpty() ? path : target);
    bool copied = source.open(QIODevice::ReadOnly) && file.open(QIODevice::WriteOnly);
    constexpr qint64 Piece = 1 << 20;
    while (copied && !source.atEnd()) {
        const QByteArray bytes = source.read(Piece);
        copied = !bytes.isEmpty() && file.write(bytes) == bytes.size();
    }
    copied = copied && file.commit();
    removeTemp();
    if (!copied)
        return Fail(error, Error::Replace, QStringLiteral("cannot replace ") + path + QStringLiteral(": ") + reason);
    return true;
}

} // namespace SafeFileWriter
