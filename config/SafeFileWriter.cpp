#include "config/SafeFileWriter.h"

#include <QFile>
#include <QRandomGenerator>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <utility>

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

QString SystemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// Why a write to the file went short. Qt reports a write that the system cut short (a full disk,
// a file-size limit) without a reason: one byte more at the end asks the system again.
QString ShortWriteReason(QFileDevice& file)
{
    const int fd = file.handle();
    struct stat st {};
    if (fd >= 0 && ::fstat(fd, &st) == 0) {
        const char byte = 0;
        if (::pwrite(fd, &byte, 1, st.st_size) < 0)
            return SystemReason(errno);
        [[maybe_unused]] const int restored = ::ftruncate(fd, st.st_size);
    }
    return file.error() != QFileDevice::NoError ? file.errorString() : QStringLiteral("the write was cut short");
}

// The size the file really has is compared as well: see ShortWriteReason.
bool WriteChecked(QFileDevice& file, const QByteArray& bytes, const QString& path, Error* error)
{
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError
        || file.size() != bytes.size())
        return Fail(error, Error::Write, QStringLiteral("cannot write %1: %2").arg(path, ShortWriteReason(file)));
    return true;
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

constexpr int MaxLinks = 40;
constexpr int CreateFlags = O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK;

// The folder part of a path ("." for a bare name) and its last name.
void Split(const QString& path, QString& folder, QString& name)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    folder = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
    name = path.mid(slash + 1);
}

bool IsName(const QByteArray& name)
{
    return !name.isEmpty() && name != "." && name != "..";
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

bool IsOwnOrSystem(uid_t uid)
{
    return uid == ::geteuid() || uid == 0;
}

// Why a symbolic link in the folder may not be followed, or empty when it may: it must be this
// user's (or the system's), in a folder no other user can rename it in.
QString RefusedLink(const struct stat& link, const struct stat& folder)
{
    if (!IsOwnOrSystem(link.st_uid))
        return QStringLiteral("it is a symbolic link of another user (uid %1)").arg(link.st_uid);
    const bool othersWrite = (folder.st_mode & (S_IWGRP | S_IWOTH)) != 0 && (folder.st_mode & S_ISVTX) == 0;
    if (!IsOwnOrSystem(folder.st_uid) || othersWrite)
        return QStringLiteral("it is a symbolic link in a folder another user can change");
    return {};
}

// What the symbolic link `name` in `folder` holds, read from the link itself so that what was
// checked is what is read; empty with the reason set when it may not be followed.
QByteArray FollowLink(int folder, const QByteArray& name, int& links, QString& reason)
{
    const int link = ::openat(folder, name.constData(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (link < 0) {
        reason = SystemReason(errno);
        return {};
    }
    struct stat st {};
    struct stat in {};
    QByteArray target(PATH_MAX, '\0');
    ssize_t length = -1;
    if (::fstat(link, &st) != 0 || ::fstat(folder, &in) != 0)
        reason = SystemReason(errno);
    else if (!S_ISLNK(st.st_mode))
        reason = SystemReason(ENOTDIR);
    else
        reason = RefusedLink(st, in);
    if (reason.isEmpty() && ++links > MaxLinks)
        reason = SystemReason(ELOOP);
    if (reason.isEmpty() && (length = ::readlinkat(link, "", target.data(), target.size())) < 0)
        reason = SystemReason(errno);
    if (reason.isEmpty() && length >= target.size())
        reason = SystemReason(ENAMETOOLONG);
    ::close(link);
    if (!reason.isEmpty())
        return {};
    target.truncate(length);
    return target;
}

// Opens the folder `path` names from `at`, one name at a time: a symbolic link on the way is
// followed only as FollowLink allows. -1 with the reason set when it cannot.
int OpenFolder(int at, const QByteArray& path, int& links, QString& reason)
{
    int folder = ::openat(at, path.startsWith('/') ? "/" : ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        reason = SystemReason(errno);
        return -1;
    }
    QByteArrayList names = path.split('/');
    while (!names.isEmpty()) {
        const QByteArray name = names.takeFirst();
        if (name.isEmpty() || name == ".")
            continue;
        int next = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (next < 0 && (errno == ELOOP || errno == ENOTDIR)) {
            const QByteArray target = FollowLink(folder, name, links, reason);
            if (target.isEmpty()) {
                ::close(folder);
                if (reason.isEmpty())
                    reason = SystemReason(ENOENT);
                return -1;
            }
            names = target.split('/') + names;
            if (target.startsWith('/'))
                next = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            else
                next = ::dup(folder);
        }
        if (next < 0) {
            if (reason.isEmpty())
                reason = SystemReason(errno);
            ::close(folder);
            return -1;
        }
        ::close(folder);
        folder = next;
    }
    return folder;
}

// The name a save replaces, decided on its opened folder.
struct Place {
    Place() = default;
    Place(const Place&) = delete;
    Place& operator=(const Place&) = delete;
    ~Place()
    {
        if (folder >= 0)
            ::close(folder);
    }

    int folder = -1;
    QByteArray name;
    bool exists = false;
    mode_t mode = 0;
};

// The place of `name` in the opened folder: the name itself, or, where it is a symbolic link
// FollowLink allows, the name the link leads to. Anything but a regular file is refused.
bool ResolveIn(int folder, const QByteArray& name, int& links, Place& place, const QString& shown, Error* error)
{
    const auto failWith = [&](const QString& reason) {
        return Fail(error, Error::Open, QStringLiteral("cannot write %1: %2").arg(shown, reason));
    };
    place.folder = ::dup(folder);
    place.name = name;
    if (place.folder < 0)
        return failWith(SystemReason(errno));
    for (;;) {
        if (!IsName(place.name))
            return failWith(QStringLiteral("not a file name"));
        struct stat st {};
        if (::fstatat(place.folder, place.name.constData(), &st, AT_SYMLINK_NOFOLLOW) != 0) {
            if (errno != ENOENT)
                return failWith(SystemReason(errno));
            place.exists = false;
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            if (!S_ISREG(st.st_mode))
                return failWith(QStringLiteral("not a regular file"));
            place.exists = true;
            place.mode = st.st_mode & 0777;
            return true;
        }
        QString reason;
        QByteArray target = FollowLink(place.folder, place.name, links, reason);
        if (target.isEmpty())
            return failWith(reason.isEmpty() ? SystemReason(ENOENT) : reason);
        const qsizetype slash = target.lastIndexOf('/');
        if (slash >= 0) {
            const int next = OpenFolder(place.folder, slash == 0 ? QByteArray("/") : target.left(slash), links, reason);
            if (next < 0)
                return failWith(reason);
            ::close(place.folder);
            place.folder = next;
            target = target.mid(slash + 1);
        }
        place.name = target;
    }
}

// Makes `name` anew in the folder as CreateExclusive does; -1 when it cannot, with `foreign` set
// when an entry of another user holds the name.
int CreateAt(int folder, const QByteArray& name, const QString& shown, bool& foreign, Error* error)
{
    foreign = false;
    const auto failWith = [&](const QString& reason) {
        Fail(error, Error::Open, QStringLiteral("cannot open %1: %2").arg(shown, reason));
        return -1;
    };
    struct stat st {};
    if (::fstatat(folder, name.constData(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
        if (st.st_uid != ::geteuid()) {
            foreign = true;
            return failWith(QStringLiteral("it belongs to another user (uid %1)").arg(st.st_uid));
        }
        if (!(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode)))
            return failWith(QStringLiteral("not a regular file"));
        if (::unlinkat(folder, name.constData(), 0) != 0 && errno != ENOENT)
            return failWith(SystemReason(errno));
    } else if (errno != ENOENT) {
        return failWith(SystemReason(errno));
    }
    const int fd = ::openat(folder, name.constData(), CreateFlags, 0600);
    if (fd < 0) {
        foreign = errno == EEXIST; // made by someone else since
        return failWith(SystemReason(errno));
    }
    return fd;
}

// Makes a file of a random name "<base>.XXXXXXXX.tmp" in the folder, exclusively, mode 0600.
int CreateRandomAt(int folder, const QByteArray& base, QByteArray& made, const QString& shown, Error* error)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        QByteArray name = base + '.';
        for (int i = 0; i < 8; ++i)
            name += Letters[QRandomGenerator::system()->bounded(int(sizeof Letters - 1))];
        name += ".tmp";
        const int fd = ::openat(folder, name.constData(), CreateFlags, 0600);
        if (fd >= 0) {
            made = name;
            return fd;
        }
        if (errno != EEXIST)
            break;
    }
    Fail(error, Error::Open, QStringLiteral("cannot make a temporary file for %1: %2").arg(shown, SystemReason(errno)));
    return -1;
}

// The process's umask, read without changing it where the system tells.
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("Umask:")) {
                bool ok = false;
                const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
                if (ok)
                    return mode_t(mask & 0777);
            }
        }
    }
    const mode_t mask = ::umask(022);
    ::umask(mask);
    return mask;
}

// Renames `from` over `to` (each in its opened folder), where `from` must be the file `fd` is
// open on right before the rename and `to` must be it right after: in a folder others may write,
// another file can take the temporary name at any moment, and is never published as the save.
// On false `crossDevice` tells a rename the system refused across file systems.
bool RenameChecked(int fd, int fromFolder, const QByteArray& from, int toFolder, const QByteArray& to,
                   const QString& shown, const QString& tempShown, Error* error, bool* crossDevice = nullptr)
{
    struct stat own {};
    struct stat named {};
    if (::fstat(fd, &own) != 0)
        return Fail(error, Error::Replace, QStringLiteral("cannot replace %1: %2").arg(shown, SystemReason(errno)));
    if (::fstatat(fromFolder, from.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(own, named))
        return Fail(error, Error::Replace,
                    QStringLiteral("cannot replace %1: the temporary file %2 was moved or replaced by another file")
                        .arg(shown, tempShown));
    if (::renameat(fromFolder, from.constData(), toFolder, to.constData()) != 0) {
        if (crossDevice != nullptr)
            *crossDevice = errno == EXDEV;
        return Fail(error, Error::Replace, QStringLiteral("cannot replace %1: %2").arg(shown, SystemReason(errno)));
    }
    if (::fstatat(toFolder, to.constData(), &named, AT_SYMLINK_NOFOLLOW) != 0 || !SameFile(own, named))
        return Fail(error, Error::Replace,
                    QStringLiteral("cannot replace %1: another file took the place of the temporary file %2 during the "
                                   "save; %1 now holds that file, not what was saved")
                        .arg(shown, tempShown));
    return true;
}

// Copies what `from` holds to a new file of a random name in the place's folder, then renames it
// over the place's name: a link of this user that points to another file system.
bool CopyInto(int from, int folder, const QByteArray& target, mode_t mode, const QString& shown, Error* error)
{
    QByteArray name;
    const int to = CreateRandomAt(folder, target, name, shown, error);
    if (to < 0)
        return false;
    bool copied = true;
    QByteArray piece(1 << 20, Qt::Uninitialized);
    for (off_t at = 0; copied;) {
        const ssize_t got = ::pread(from, piece.data(), piece.size(), at);
        if (got <= 0) {
            copied = got == 0;
            break;
        }
        for (ssize_t done = 0; copied && done < got;) {
            const ssize_t put = ::write(to, piece.constData() + done, size_t(got - done));
            copied = put > 0;
            done += put > 0 ? put : 0;
        }
        at += got;
    }
    copied = copied && ::fdatasync(to) == 0 && ::fchmod(to, mode) == 0;
    if (!copied)
        Fail(error, Error::Replace, QStringLiteral("cannot replace %1: %2").arg(shown, SystemReason(errno)));
    else
        copied = RenameChecked(to, folder, name, folder, target, shown, QFile::decodeName(name), error);
    // Only the file made here is removed: whatever took its name since is left.
    struct stat own {};
    struct stat named {};
    if (::fstat(to, &own) == 0 && ::fstatat(folder, name.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
        && SameFile(own, named))
        ::unlinkat(folder, name.constData(), 0);
    ::close(to);
    return copied;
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
    TempFile temp;
    return temp.Open(path, error, TempFile::Name::Random) && WriteChecked(temp.File(), bytes, temp.TempPath(), error)
           && temp.Commit(bytes.size(), error);
}

bool OpenRegularFile(const QString& path, QFile& file, Error* error)
{
    // Opened first and checked as opened: what is read is what was checked. Non-blocking, so a
    // FIFO in the file's place does not wait for a writer.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT)
            return Fail(error, Error::Open, QStringLiteral("no file ") + path);
        return Fail(error, Error::Open, QStringLiteral("cannot open %1: %2").arg(path, SystemReason(errno)));
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Fail(error, Error::Open, QStringLiteral("cannot read %1: not a regular file").arg(path));
    }
    file.setFileName(path);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Fail(error, Error::Open, "cannot open", path, file);
    }
    return true;
}

bool ReadWhole(const QString& path, QByteArray& bytes, Error* error)
{
    QFile file;
    if (!OpenRegularFile(path, file, error))
        return false;
    struct stat st {};
    if (::fstat(file.handle(), &st) != 0)
        return Fail(error, Error::Read, QStringLiteral("cannot read %1: %2").arg(path, SystemReason(errno)));
    const auto tooLarge = [&](const QString& size) {
        return Fail(error, Error::Read,
                    QStringLiteral("cannot read %1: the file has %2 bytes, more than the %3 that are read")
                        .arg(path, size)
                        .arg(MaxReadSize));
    };
    if (st.st_size > MaxReadSize)
        return tooLarge(QString::number(st.st_size));
    // Binary: JSON and the readers accept CR LF themselves. A file that grew since the check is
    // read no further than one byte past the limit.
    QByteArray content = file.read(MaxReadSize + 1);
    if (file.error() != QFileDevice::NoError)
        return Fail(error, Error::Read, "cannot read", path, file);
    if (content.size() > MaxReadSize)
        return tooLarge(QStringLiteral("more than %1").arg(MaxReadSize));
    bytes = std::move(content);
    return true;
}

bool WriteThroughTemp(const QString& path, const QByteArray& bytes, Error* error)
{
    TempFile temp;
    if (!temp.Open(path, error) || !WriteChecked(temp.File(), bytes, temp.TempPath(), error))
        return false;
    QFile& file = temp.File();
    if (!file.seek(0) || file.read(bytes.size() + 1) != bytes)
        return Fail(error, Error::Write, QStringLiteral("temporary file does not hold what was written ") + temp.TempPath());
    return temp.Commit(bytes.size(), error);
}

bool CheckSaveTarget(const QString& path, Error* error)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISLNK(st.st_mode) || st.st_uid == ::geteuid())
        return true;
    return Fail(error, Error::Open,
                QStringLiteral("cannot write %1: it is a symbolic link of another user (uid %2)").arg(path).arg(st.st_uid));
}

void IgnoreFileSizeSignal()
{
    std::signal(SIGXFSZ, SIG_IGN);
}

TempFile::~TempFile()
{
    Discard();
}

bool TempFile::Open(const QString& target, Error* error, Name naming)
{
    Discard();
    IgnoreFileSizeSignal();
    path = target;
    QString folderPath, name;
    Split(path, folderPath, name);
    // The folders are opened once, here: the commit renames within them whatever is renamed on
    // the way to them since. A link of another user at the name is refused before anything is made.
    int links = 0;
    QString reason;
    folder = OpenFolder(AT_FDCWD, QFile::encodeName(folderPath), links, reason);
    if (folder < 0)
        return Fail(error, Error::Open, QStringLiteral("cannot write %1: %2").arg(path, reason));
    Place place;
    if (!ResolveIn(folder, QFile::encodeName(name), links, place, path, error)) {
        Discard();
        return false;
    }
    std::swap(targetFolder, place.folder);
    targetName = place.name;
    const QString prefix = path.left(path.size() - name.size());
    const QByteArray base = QFile::encodeName(name);
    bool foreign = naming == Name::Random;
    if (naming == Name::Sibling) {
        tempName = base + ".tmp";
        fd = CreateAt(folder, tempName, prefix + QFile::decodeName(tempName), foreign, error);
    }
    // Another user's entry under the sibling's name is theirs: a name of this writer's own is taken.
    if (fd < 0 && foreign)
        fd = CreateRandomAt(folder, base, tempName, path, error);
    if (fd < 0) {
        tempName.clear();
        Discard();
        return false;
    }
    tempPath = prefix + QFile::decodeName(tempName);
    file.setFileName(tempPath);
    if (!file.open(fd, QIODevice::ReadWrite | QIODevice::Unbuffered, QFileDevice::DontCloseHandle)) {
        Fail(error, Error::Open, "cannot open", tempPath, file);
        Discard();
        return false;
    }
    return true;
}

bool TempFile::Commit(qint64 size, Error* error)
{
    if (fd < 0)
        return Fail(error, Error::Write, QStringLiteral("cannot write %1: no temporary file").arg(path));
    const auto fail = [&](Error::Kind kind, const QString& text) {
        Discard();
        return Fail(error, kind, text);
    };
    if (file.isOpen())
        file.close();
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_size != size)
        return fail(Error::Write, QStringLiteral("temporary file does not hold what was written ") + tempPath);
    if (::fdatasync(fd) != 0)
        return fail(Error::Write, QStringLiteral("cannot write %1: %2").arg(tempPath, SystemReason(errno)));
    // What the name holds now, in the folder opened at Open: a link of another user planted since
    // is refused; any other link is replaced as a name, never written through.
    struct stat now {};
    const bool found = ::fstatat(targetFolder, targetName.constData(), &now, AT_SYMLINK_NOFOLLOW) == 0;
    if (found && S_ISLNK(now.st_mode) && !IsOwnOrSystem(now.st_uid))
        return fail(Error::Open, QStringLiteral("cannot write %1: it is a symbolic link of another user (uid %2)")
                                     .arg(path)
                                     .arg(now.st_uid));
    // The mode of a file of this user's own is kept; a file another user put there, whose mode
    // they chose, gives way to a new file's mode.
    const bool own = found && S_ISREG(now.st_mode) && now.st_uid == ::geteuid();
    const mode_t mode = own ? now.st_mode & 0777 : (0666 & ~CurrentUmask());
    if (::fchmod(fd, mode) != 0)
        return fail(Error::Replace, QStringLiteral("cannot replace %1: %2").arg(path, SystemReason(errno)));
    bool crossDevice = false;
    if (!RenameChecked(fd, folder, tempName, targetFolder, targetName, path, tempPath, error, &crossDevice)) {
        // A link of this user to another file system: the bytes go over through a file made there.
        const bool copied = crossDevice && CopyInto(fd, targetFolder, targetName, mode, path, error);
        Discard();
        return copied;
    }
    ::close(fd);
    fd = -1;
    Discard();
    return true;
}

QString TempFile::WriteFailure()
{
    return QStringLiteral("cannot write %1: %2").arg(tempPath, ShortWriteReason(file));
}

void TempFile::Discard()
{
    if (file.isOpen())
        file.close();
    if (fd >= 0) {
        // Only the file this writer made is removed: whatever took its name since is left.
        struct stat st {};
        struct stat named {};
        if (::fstat(fd, &st) == 0 && ::fstatat(folder, tempName.constData(), &named, AT_SYMLINK_NOFOLLOW) == 0
            && SameFile(st, named))
            ::unlinkat(folder, tempName.constData(), 0);
        ::close(fd);
        fd = -1;
    }
    if (folder >= 0)
        ::close(folder);
    folder = -1;
    if (targetFolder >= 0)
        ::close(targetFolder);
    targetFolder = -1;
    targetName.clear();
    tempName.clear();
    tempPath.clear();
}

} // namespace SafeFileWriter
