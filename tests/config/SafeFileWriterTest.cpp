#include "config/SafeFileWriter.h"

#include "common/TableTextUtil.h"

#include "support/FileFaults.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <dirent.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <csignal>
#include <functional>
#include <iostream>
#include <vector>

namespace {

using SafeFileWriter::Error;

class SafeFileWriterTest : public ::testing::Test {
protected:
    QString Path(const char* name) const { return dir.path() + u'/' + QLatin1StringView(name); }
    QStringList Entries() const
    {
        return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                              | QDir::NoDotAndDotDot,
                                          QDir::Name);
    }

    QTemporaryDir dir;
    const QByteArray previous = "previous content\n";
    const QByteArray next = QByteArray(4096, 'n');
};

TEST_F(SafeFileWriterTest, WriteThroughTempReplacesTheFileAndLeavesNoSibling)
{
    const QString file = Path("data.json");
    ASSERT_TRUE(WriteFileBytes(file, previous));
    Error error;
    ASSERT_TRUE(SafeFileWriter::WriteThroughTemp(file, next, &error)) << error.text.toStdString();
    EXPECT_EQ(ReadFileBytes(file), next);
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("data.json")});
}

TEST_F(SafeFileWriterTest, FailedStepsLeaveThePreviousFile)
{
    const QString file = Path("data.json");
    const struct {
        const char* name;
        std::function<void()> fault;
        std::function<bool(Error*)> step;
        Error::Kind kind;
    } cases[] = {
        {"temporary sibling is a folder", [&] { QDir().mkpath(SafeFileWriter::TempPath(file)); },
         [&](Error* e) { return SafeFileWriter::WriteThroughTemp(file, next, e); }, Error::Open},
        {"temporary sibling on a full disk", [] {},
         [&](Error* e) {
             const FileSizeLimit limit(next.size() / 2);
             return SafeFileWriter::WriteThroughTemp(file, next, e);
         },
         Error::Write},
        {"replacement on a full disk", [] {},
         [&](Error* e) {
             const FileSizeLimit limit(next.size() / 2);
             return SafeFileWriter::ReplaceAtomically(file, next, e);
         },
         Error::Write},
    };
    for (const auto& c : cases) {
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        ASSERT_TRUE(WriteFileBytes(file, previous));
        c.fault();
        Error error;
        EXPECT_FALSE(c.step(&error)) << c.name;
        EXPECT_EQ(error.kind, c.kind) << c.name << ": " << error.text.toStdString();
        EXPECT_TRUE(error.text.contains(dir.path())) << c.name << ": " << error.text.toStdString();
        EXPECT_EQ(ReadFileBytes(file), previous) << c.name;
        // No half-written sibling or hidden file of the replacement stays behind; a folder in the
        // sibling's place is not this writer's to remove.
        for (const QString& entry : Entries())
            EXPECT_TRUE(entry == u"data.json" || (entry == u"data.json.tmp" && QFileInfo(Path("data.json.tmp")).isDir()))
                << c.name << ": " << entry.toStdString();
    }
}

TEST_F(SafeFileWriterTest, WriteWholeChecksEveryByte)
{
    Error error;
    // A device is never written, nor removed to make room.
    EXPECT_FALSE(SafeFileWriter::WriteWhole(QStringLiteral("/dev/full"), next, &error));
    EXPECT_EQ(error.kind, Error::Open);
    EXPECT_TRUE(QFileInfo::exists(QStringLiteral("/dev/full")));

    const QString file = Path("short.tmp");
    {
        const FileSizeLimit limit(100);
        EXPECT_FALSE(SafeFileWriter::WriteWhole(file, next, &error));
    }
    EXPECT_EQ(error.kind, Error::Write);
    EXPECT_FALSE(QFileInfo::exists(file)) << "the partial file is removed";

    EXPECT_TRUE(SafeFileWriter::WriteWhole(file, {}, &error));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(ReadFileBytes(file), QByteArray());
}

// What stands at the sibling's name in a folder others may write. Under root, another user's
// entries are made by root and lchown-ed to uid 65534.
TEST_F(SafeFileWriterTest, APlantedSiblingNeverRedirectsTheWriteNorHangsIt)
{
    const QString file = Path("usercal.dat");
    const QString sibling = SafeFileWriter::TempPath(file);
    const QString victim = Path("victim.txt");
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        bool needsRoot;
        std::function<bool()> plant;
        bool mine;
    } cases[] = {
        {"link of another user to the victim's file", true,
         [&] { return QFile::link(victim, sibling) && ::lchown(QFile::encodeName(sibling), 65534, 65534) == 0; }, false},
        {"FIFO of another user", true,
         [&] { return ::mkfifo(QFile::encodeName(sibling), 0666) == 0 && ::chown(QFile::encodeName(sibling), 65534, 65534) == 0; },
         false},
        {"file of another user", true,
         [&] { return WriteFileBytes(sibling, "theirs") && ::chown(QFile::encodeName(sibling), 65534, 65534) == 0; }, false},
        {"own leftover link to the victim's file", false, [&] { return QFile::link(victim, sibling); }, true},
        {"own leftover FIFO", false, [&] { return ::mkfifo(QFile::encodeName(sibling), 0600) == 0; }, true},
        {"own leftover file", false, [&] { return WriteFileBytes(sibling, "half"); }, true},
    };
    // `mine`: the sibling is this user's leftover, removed; else another user's, left alone while
    // the file is saved through a temporary name of the writer's own.
    for (const auto& c : cases) {
        if (c.needsRoot && !root)
            continue;
        QDir(dir.path()).removeRecursively();
        QDir().mkpath(dir.path());
        ::chmod(QFile::encodeName(dir.path()), 01777);
        ASSERT_TRUE(WriteFileBytes(file, previous));
        ASSERT_TRUE(WriteFileBytes(victim, "victim"));
        ASSERT_TRUE(c.plant()) << c.name;
        Error error;
        const auto start = std::chrono::steady_clock::now();
        EXPECT_TRUE(SafeFileWriter::WriteThroughTemp(file, next, &error)) << c.name << ": " << error.text.toStdString();
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
        EXPECT_EQ(ReadFileBytes(victim), "victim") << c.name;
        EXPECT_EQ(ReadFileBytes(file), next) << c.name;
        EXPECT_EQ(QFileInfo(sibling).exists() || QFileInfo(sibling).isSymLink(), !c.mine) << c.name << ": theirs, left alone";
        const QStringList expected = c.mine ? QStringList{QStringLiteral("usercal.dat"), QStringLiteral("victim.txt")}
                                            : QStringList{QStringLiteral("usercal.dat"), QStringLiteral("usercal.dat.tmp"),
                                                          QStringLiteral("victim.txt")};
        EXPECT_EQ(Entries(), expected) << c.name << ": no temporary file of the writer's left";
    }
}

TEST_F(SafeFileWriterTest, TheSiblingIsPrivateToTheUser)
{
    const QString sibling = Path("AppSetupInfo.json.tmp");
    const mode_t old = ::umask(0);
    EXPECT_TRUE(SafeFileWriter::WriteWhole(sibling, next));
    ::umask(old);
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(sibling), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST_F(SafeFileWriterTest, ReadWholeTakesNothingAboveTheCap)
{
    const struct {
        const char* name;
        qint64 size;
        bool ok;
    } cases[] = {
        {"at the cap", SafeFileWriter::MaxReadSize, true},
        {"one byte above", SafeFileWriter::MaxReadSize + 1, false},
        {"62 MiB", qint64{62} << 20, false},
    };
    EXPECT_LE(SafeFileWriter::MaxReadSize, qint64{16} << 20) << "near what a settings file can hold";
    for (const auto& c : cases) {
        const QString path = Path("big.json");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.resize(c.size)) << c.name;
        file.close();
        QByteArray bytes;
        Error error;
        EXPECT_EQ(SafeFileWriter::ReadWhole(path, bytes, &error), c.ok) << c.name;
        EXPECT_EQ(bytes.size(), c.ok ? c.size : 0) << c.name;
        if (!c.ok) {
            EXPECT_EQ(error.kind, Error::Read) << c.name;
        }
    }
}

TEST_F(SafeFileWriterTest, ReadWholeRefusesWhatIsNotARegularFile)
{
    const QString file = Path("crlf.json");
    ASSERT_TRUE(WriteFileBytes(file, "{\r\n}\r\n"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Path("fifo.json")), 0600), 0);
    QByteArray bytes = "kept";
    const struct {
        const char* name;
        QString path;
        bool ok;
    } cases[] = {
        {"regular file, CR LF kept", file, true},
        {"missing", Path("missing.json"), false},
        {"folder", dir.path(), false},
        {"endless device", QStringLiteral("/dev/zero"), false},
        {"FIFO without a writer", Path("fifo.json"), false},
    };
    for (const auto& c : cases) {
        Error error;
        const QByteArray before = bytes; // a refusal leaves the buffer as it was
        EXPECT_EQ(SafeFileWriter::ReadWhole(c.path, bytes, &error), c.ok) << c.name;
        EXPECT_EQ(bytes, c.ok ? QByteArray("{\r\n}\r\n") : before) << c.name;
        EXPECT_EQ(error.text.isEmpty(), c.ok) << c.name;
    }
}

} // namespace

namespace {

// A file written in pieces: the sibling takes the file's place, or goes, and a link keeps pointing
// at the replaced file, which keeps its permissions.
TEST_F(SafeFileWriterTest, ATempWrittenInPiecesReplacesTheFileOrGoes)
{
    const QString file = Path("list.csv");
    ASSERT_TRUE(WriteFileBytes(file, previous));
    ASSERT_TRUE(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    const QString link = Path("link.csv");
    ASSERT_TRUE(QFile::link(file, link));

    {
        SafeFileWriter::TempFile temp;
        ASSERT_TRUE(temp.Open(link));
        // The sibling of the name given, made anew for this user alone.
        EXPECT_EQ(temp.TempPath(), SafeFileWriter::TempPath(link));
        EXPECT_EQ(QFileInfo(SafeFileWriter::TempPath(link)).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        temp.File().write(next);
        Error error;
        // A size that is not what the sibling holds: nothing replaced, the sibling gone.
        EXPECT_FALSE(temp.Commit(next.size() + 1, &error));
        EXPECT_EQ(error.kind, Error::Write);
        EXPECT_EQ(ReadFileBytes(file), previous);
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("link.csv"), QStringLiteral("list.csv")}));
    }
    {
        SafeFileWriter::TempFile temp;
        ASSERT_TRUE(temp.Open(link));
        temp.File().write(next);
        // Given up: the sibling goes with the writer.
    }
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("link.csv"), QStringLiteral("list.csv")}));

    SafeFileWriter::TempFile temp;
    ASSERT_TRUE(temp.Open(link));
    temp.File().write(next);
    Error error;
    ASSERT_TRUE(temp.Commit(next.size(), &error)) << error.text.toStdString();
    EXPECT_EQ(ReadFileBytes(file), next);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("link.csv"), QStringLiteral("list.csv")}));
}

// The writers of the program, each replacing `path` by `bytes`.
struct SafeFileWriterRoute {
    const char* name;
    std::function<bool(const QString& path, const QByteArray& bytes, Error* error)> write;
};

std::vector<SafeFileWriterRoute> SafeFileWriterRoutes()
{
    return {
        {"whole, through the sibling", [](const QString& p, const QByteArray& b, Error* e) { return SafeFileWriter::WriteThroughTemp(p, b, e); }},
        {"whole, atomically", [](const QString& p, const QByteArray& b, Error* e) { return SafeFileWriter::ReplaceAtomically(p, b, e); }},
        {"in pieces",
         [](const QString& p, const QByteArray& b, Error* e) {
             SafeFileWriter::TempFile temp;
             if (!temp.Open(p, e))
                 return false;
             temp.File().write(b.left(b.size() / 2));
             temp.File().write(b.mid(b.size() / 2));
             return temp.Commit(b.size(), e);
         }},
    };
}

// A new file takes 0666 less the umask, an existing one of this user keeps its mode, whatever the
// temporary file had while it was written. One another user put in a group folder (under root,
// made by root and chown-ed to uid 65534) chose its mode for itself: the save takes the umask's.
TEST_F(SafeFileWriterTest, TheFileTakesTheModeOfAPlainSave)
{
    const struct {
        const char* name;
        mode_t umask;
        int existing; // -1: no file yet
        mode_t expected;
        bool othersFile;
    } cases[] = {
        {"new, umask 022", 022, -1, 0644, false},
        {"new, umask 002", 002, -1, 0664, false},
        {"new, umask 077", 077, -1, 0600, false},
        {"existing 0640, umask 022", 022, 0640, 0640, false},
        {"existing 0666, umask 077", 077, 0666, 0666, false},
        {"another user's 0666, umask 077", 077, 0666, 0600, true},
        {"another user's 0644, umask 002", 002, 0644, 0664, true},
        {"another user's 0600, umask 022", 022, 0600, 0644, true},
    };
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 0777), 0);
    for (const SafeFileWriterRoute& route : SafeFileWriterRoutes()) {
        for (const auto& c : cases) {
            if (c.othersFile && ::geteuid() != 0)
                continue;
            const QString file = Path("results.csv");
            QFile::remove(file);
            if (c.existing >= 0) {
                ASSERT_TRUE(WriteFileBytes(file, previous));
                ASSERT_EQ(::chmod(QFile::encodeName(file), mode_t(c.existing)), 0);
                if (c.othersFile) {
                    ASSERT_EQ(::chown(QFile::encodeName(file), 65534, 65534), 0);
                }
            }
            const mode_t old = ::umask(c.umask);
            Error error;
            const bool written = route.write(file, next, &error);
            ::umask(old);
            ASSERT_TRUE(written) << route.name << ", " << c.name << ": " << error.text.toStdString();
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(file), &st), 0);
            EXPECT_EQ(st.st_mode & 07777, c.expected) << route.name << ", " << c.name;
            EXPECT_EQ(st.st_uid, ::geteuid()) << route.name << ", " << c.name;
            EXPECT_EQ(ReadFileBytes(file), next) << route.name << ", " << c.name;
        }
    }
}

// A link another user planted under the name, pointing at a file of this user: never written
// through by any writer. Refused when it is there before the save; one planted while the file is
// written is refused at the replacement. A link of this user's own is followed.
TEST_F(SafeFileWriterTest, AnotherUsersLinkAtTheNameIsNeverWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play a second user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 01777), 0);
    const QString victim = Path("precious");
    const QString planted = Path("gui.csv");
    const auto plant = [&] {
        return QFile::link(victim, planted) && ::lchown(QFile::encodeName(planted), 65534, 65534) == 0;
    };
    for (const SafeFileWriterRoute& route : SafeFileWriterRoutes()) {
        SCOPED_TRACE(route.name);
        QFile::remove(planted);
        ASSERT_TRUE(WriteFileBytes(victim, previous));
        ASSERT_TRUE(plant());
        Error error;
        EXPECT_FALSE(route.write(planted, next, &error));
        EXPECT_EQ(error.kind, Error::Open);
        EXPECT_TRUE(error.text.contains(planted) && error.text.contains(QStringLiteral("another user"))) << error.text.toStdString();
        EXPECT_EQ(ReadFileBytes(victim), previous);
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
        EXPECT_EQ(Entries(), (QStringList{QStringLiteral("gui.csv"), QStringLiteral("precious")}));

        // The user's own link: the file it points to is replaced.
        ASSERT_EQ(::lchown(QFile::encodeName(planted), 0, 0), 0);
        EXPECT_TRUE(route.write(planted, next, &error)) << error.text.toStdString();
        EXPECT_EQ(ReadFileBytes(victim), next);
        EXPECT_TRUE(QFileInfo(planted).isSymLink());
    }

    // Planted after the temporary file was made.
    QFile::remove(planted);
    ASSERT_TRUE(WriteFileBytes(victim, previous));
    SafeFileWriter::TempFile temp;
    ASSERT_TRUE(temp.Open(planted));
    temp.File().write(next);
    ASSERT_TRUE(plant());
    Error error;
    EXPECT_FALSE(temp.Commit(next.size(), &error));
    EXPECT_TRUE(error.text.contains(QStringLiteral("another user"))) << error.text.toStdString();
    EXPECT_EQ(ReadFileBytes(victim), previous);
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("gui.csv"), QStringLiteral("precious")}));
}

// A process of uid 65534 that runs `body` once the parent's save may start; its exit status is
// what `body` returns. Ended within a bound when it never met what it waits for.
class OtherUser {
public:
    explicit OtherUser(const std::function<int()>& body)
    {
        int ready[2];
        if (::pipe(ready) != 0)
            return;
        pid = ::fork();
        if (pid == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(2);
            [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
            ::_exit(body());
        }
        char byte = 0;
        started = pid > 0 && ::read(ready[0], &byte, 1) == 1;
        ::close(ready[0]);
        ::close(ready[1]);
    }
    // True when `body` ended with 0; a watcher that never saw its moment is ended.
    bool Succeeded()
    {
        int status = 0;
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(2);
        pid_t ended = 0;
        while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < until) {
        }
        if (ended == 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, &status, 0);
        }
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

    pid_t pid = -1;
    bool started = false;
};

// The name of a temporary file of `base` in the folder (the sibling or a random name), or empty.
QByteArray TemporaryOf(const QByteArray& folder, const QByteArray& base)
{
    QByteArray found;
    if (DIR* listing = ::opendir(folder.constData())) {
        while (const dirent* entry = ::readdir(listing)) {
            const QByteArray name(entry->d_name);
            if (name.startsWith(base + '.') && name.endsWith(".tmp"))
                found = folder + '/' + name;
        }
        ::closedir(listing);
    }
    return found;
}

// A watcher of another user that plants the link the moment the ".tmp" sibling appears: whatever
// the timing, the file the link points to is never written; the name holds the link (refused) or
// the new file (the rename went over the link).
TEST_F(SafeFileWriterTest, ALinkPlantedDuringTheSaveIsNeverWrittenThrough)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play a second user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 01777), 0);
    const QByteArray victim = QFile::encodeName(Path("precious"));
    const QByteArray name = QFile::encodeName(Path("gui.csv"));
    const QByteArray sibling = name + ".tmp";
    int planted = 0;
    for (int attempt = 0; attempt < 20; ++attempt) {
        SCOPED_TRACE(attempt);
        ::unlink(name.constData());
        ASSERT_TRUE(WriteFileBytes(QFile::decodeName(victim), previous));
        // Waits for the sibling (ended by the test once the save is over), then plants the link
        // under the name.
        OtherUser watcher([&] {
            struct stat st {};
            while (::lstat(sibling.constData(), &st) != 0) {
            }
            return ::symlink(victim.constData(), name.constData()) == 0 ? 0 : 4;
        });
        ASSERT_TRUE(watcher.started) << "the watcher is ready";
        Error error;
        const bool written = SafeFileWriter::WriteThroughTemp(QFile::decodeName(name), next, &error);
        // The watcher has planted its link, or found the name taken, within a bound; else it
        // never saw the sibling and is ended.
        planted += watcher.Succeeded();
        EXPECT_EQ(ReadFileBytes(QFile::decodeName(victim)), previous);
        struct stat st {};
        ASSERT_EQ(::lstat(name.constData(), &st), 0);
        if (written) {
            EXPECT_TRUE(S_ISREG(st.st_mode)) << "the rename went over the link";
            EXPECT_EQ(ReadFileBytes(QFile::decodeName(name)), next);
        } else {
            EXPECT_TRUE(S_ISLNK(st.st_mode)) << error.text.toStdString();
            EXPECT_TRUE(error.text.contains(QStringLiteral("another user"))) << error.text.toStdString();
        }
        EXPECT_FALSE(QFileInfo::exists(QFile::decodeName(sibling)));
    }
    EXPECT_GT(planted, 0) << "the watcher planted its link during a save at least once";
}

// A write past the file-size limit fails as on a full disk: the program is not ended by SIGXFSZ,
// the old file stays whole and no temporary file is left. Played in a child with the signal's
// default action.
TEST_F(SafeFileWriterTest, TheFileSizeLimitIsAWriteErrorNotTheEnd)
{
    const QString file = Path("big.csv");
    ASSERT_TRUE(WriteFileBytes(file, previous));
    for (const SafeFileWriterRoute& route : SafeFileWriterRoutes()) {
        SCOPED_TRACE(route.name);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::signal(SIGXFSZ, SIG_DFL);
            rlimit limit {};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = 1000;
            ::setrlimit(RLIMIT_FSIZE, &limit);
            Error error;
            const bool written = route.write(file, next, &error);
            ::_exit(!written && error.kind == Error::Write && error.text.contains(QStringLiteral(".tmp")) ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_FALSE(WIFSIGNALED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write failed with a write error";
        EXPECT_EQ(ReadFileBytes(file), previous);
        EXPECT_EQ(Entries(), QStringList{QStringLiteral("big.csv")});
    }
}


// A shared results folder "lab" of another user, holding "projA" where this user saves, and this
// user's private "docs". A folder on the way to the name that is swapped for a link to "docs",
// before or while the file is written, never lets the save land in "docs".
TEST_F(SafeFileWriterTest, AFolderOnThePathSwappedForALinkIsNeverFollowed)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play a second user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 0755), 0);
    const QByteArray lab = QFile::encodeName(Path("lab"));
    const QByteArray project = lab + "/projA";
    const QByteArray moved = lab + "/projA.old";
    const QByteArray docs = QFile::encodeName(Path("docs"));
    const QString target = QFile::decodeName(project) + QStringLiteral("/out.csv");
    const QString victim = QFile::decodeName(docs) + QStringLiteral("/out.csv");
    ASSERT_EQ(::mkdir(lab.constData(), 0755), 0);
    ASSERT_EQ(::chown(lab.constData(), 65534, 65534), 0);
    ASSERT_EQ(::mkdir(docs.constData(), 0700), 0);
    const QByteArray payload(1 << 20, 'n');
    const auto reset = [&] {
        QDir(QFile::decodeName(moved)).removeRecursively();
        ::unlink(project.constData());
        QDir(QFile::decodeName(project)).removeRecursively();
        return ::mkdir(project.constData(), 0777) == 0 && ::chmod(project.constData(), 0777) == 0
               && WriteFileBytes(victim, previous);
    };

    // Before the save: a link of the folder's owner, and a link of this user's own in that
    // user's folder (which they can rename at will), are not followed.
    const struct {
        const char* name;
        uid_t linkOwner;
    } planted[] = {{"another user's link", 65534}, {"own link in another user's folder", 0}};
    for (const SafeFileWriterRoute& route : SafeFileWriterRoutes()) {
        for (const auto& c : planted) {
            SCOPED_TRACE(std::string(route.name) + ", " + c.name);
            ASSERT_TRUE(reset());
            ASSERT_EQ(::rename(project.constData(), moved.constData()), 0);
            ASSERT_EQ(::symlink(docs.constData(), project.constData()), 0);
            ASSERT_EQ(::lchown(project.constData(), c.linkOwner, c.linkOwner), 0);
            Error error;
            EXPECT_FALSE(route.write(target, payload, &error));
            EXPECT_EQ(error.kind, Error::Open);
            EXPECT_TRUE(error.text.contains(target) && error.text.contains(QStringLiteral("another user")))
                << error.text.toStdString();
            EXPECT_EQ(ReadFileBytes(victim), previous);
            EXPECT_EQ(QDir(QFile::decodeName(docs)).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
        }
    }

    // While the file is written: the swap the moment a temporary file appears.
    for (const SafeFileWriterRoute& route : SafeFileWriterRoutes()) {
        SCOPED_TRACE(route.name);
        int swapped = 0, writtenThrough = 0, saved = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            ASSERT_TRUE(reset());
            OtherUser swapper([&] {
                while (TemporaryOf(project, "out.csv").isEmpty()) {
                }
                return ::rename(project.constData(), moved.constData()) == 0
                               && ::symlink(docs.constData(), project.constData()) == 0
                           ? 0
                           : 4;
            });
            ASSERT_TRUE(swapper.started);
            Error error;
            const bool written = route.write(target, payload, &error);
            swapped += swapper.Succeeded();
            saved += written;
            writtenThrough += ReadFileBytes(victim) != previous;
            EXPECT_EQ(QDir(QFile::decodeName(docs)).entryList(QDir::Files | QDir::Hidden), QStringList{"out.csv"});
            if (written) {
                // In the folder opened for the save, whatever its name is now.
                const QString landed = QFileInfo(QFile::decodeName(moved)).isDir()
                                           ? QFile::decodeName(moved) + QStringLiteral("/out.csv")
                                           : target;
                EXPECT_EQ(ReadFileBytes(landed), payload) << attempt;
            }
        }
        std::cout << route.name << ": swapped " << swapped << " of 20, saved " << saved << ", written through "
                  << writtenThrough << '\n';
        EXPECT_EQ(writtenThrough, 0);
        EXPECT_GT(swapped, 0) << "the folder was swapped during a save at least once";
    }
}

// A group folder whose other member replaces the temporary file by a file of their own once it is
// written (during the sync): the save fails and says so; the other file is never published as it.
TEST_F(SafeFileWriterTest, AFileSwappedForTheTemporaryOneIsNeverPublishedAsTheSave)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play a second user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 0777), 0);
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString target = Path("out.csv");
    const QByteArray payload(4 << 20, 'n');
    for (const SafeFileWriterRoute& route : SafeFileWriterRoutes()) {
        SCOPED_TRACE(route.name);
        int replaced = 0, forgedAsSuccess = 0, refused = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            ASSERT_TRUE(WriteFileBytes(target, previous));
            OtherUser forger([&] {
                const QByteArray forged = folder + "/forged";
                if (!WriteFileBytes(QFile::decodeName(forged), "forged"))
                    return 3;
                for (;;) {
                    const QByteArray temporary = TemporaryOf(folder, "out.csv");
                    struct stat st {};
                    if (!temporary.isEmpty() && ::lstat(temporary.constData(), &st) == 0 && st.st_size == payload.size())
                        return ::rename(forged.constData(), temporary.constData()) == 0 ? 0 : 4;
                }
            });
            ASSERT_TRUE(forger.started);
            Error error;
            const bool written = route.write(target, payload, &error);
            replaced += forger.Succeeded();
            const QByteArray now = ReadFileBytes(target);
            if (written) {
                forgedAsSuccess += now != payload;
            } else {
                ++refused;
                EXPECT_TRUE(error.text.contains(QStringLiteral("another file"))) << error.text.toStdString();
            }
            QFile::remove(QFile::decodeName(folder + "/forged"));
            for (const QString& entry : Entries())
                if (entry != u"out.csv")
                    QFile::remove(Path(entry.toUtf8().constData()));
        }
        std::cout << route.name << ": replaced " << replaced << " of 20, refused " << refused
                  << ", forged published as success " << forgedAsSuccess << '\n';
        EXPECT_EQ(forgedAsSuccess, 0);
        EXPECT_GT(replaced, 0) << "the temporary file was replaced during a save at least once";
    }
}

// A group folder whose other member replaces this user's 0600 file by a 0666 file of their own the
// moment the temporary file appears: the save (umask 077) never writes into their file and never
// leaves what it saved at their mode. The writers, and the list's save as CSV text on top of them.
TEST_F(SafeFileWriterTest, AFileOfAnotherUserSwappedInLendsTheSaveNeitherItsBytesNorItsMode)
{
    std::vector<SafeFileWriterRoute> routes = SafeFileWriterRoutes();
    routes.push_back({"list as CSV text", [](const QString& p, const QByteArray& b, Error* e) {
                          return CommonUtil::WriteTextFile(QString::fromLatin1(b), p, e);
                      }});
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play a second user";
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()), 0777), 0);
    const QByteArray folder = QFile::encodeName(dir.path());
    const QString target = Path("res.csv");
    const QByteArray theirs = folder + "/theirs.csv";
    const QByteArray kept = folder + "/theirs.keep"; // a second name of their file, to see it unwritten
    const QByteArray payload(4 << 20, 'n');
    for (const SafeFileWriterRoute& route : routes) {
        SCOPED_TRACE(route.name);
        int swapped = 0, writtenThrough = 0, atTheirMode = 0, saved = 0;
        for (int attempt = 0; attempt < 20; ++attempt) {
            QFile::remove(target);
            ASSERT_TRUE(WriteFileBytes(target, previous));
            ASSERT_EQ(::chmod(QFile::encodeName(target), 0600), 0);
            OtherUser swapper([&] {
                ::umask(0);
                if (!WriteFileBytes(QFile::decodeName(theirs), "theirs") || ::chmod(theirs.constData(), 0666) != 0
                    || ::link(theirs.constData(), kept.constData()) != 0)
                    return 3;
                while (TemporaryOf(folder, "res.csv").isEmpty()) {
                }
                return ::rename(theirs.constData(), QFile::encodeName(target).constData()) == 0 ? 0 : 4;
            });
            ASSERT_TRUE(swapper.started);
            const mode_t old = ::umask(077);
            Error error;
            const bool written = route.write(target, payload, &error);
            ::umask(old);
            swapped += swapper.Succeeded();
            saved += written;
            writtenThrough += ReadFileBytes(QFile::decodeName(kept)) != "theirs";
            struct stat st {};
            ASSERT_EQ(::stat(QFile::encodeName(target), &st), 0);
            // Their file holds the name again only where their rename came after the save's.
            if (written && st.st_uid == ::geteuid()) {
                EXPECT_TRUE(ReadFileBytes(target).endsWith(payload)) << attempt; // the text's mark before it
                atTheirMode += (st.st_mode & 0777) != 0600;
            }
            ::unlink(theirs.constData());
            ::unlink(kept.constData());
            for (const QString& entry : Entries())
                if (entry != u"res.csv")
                    QFile::remove(Path(entry.toUtf8().constData()));
        }
        std::cout << route.name << ": swapped " << swapped << " of 20, saved " << saved << ", written through "
                  << writtenThrough << ", saved at their mode " << atTheirMode << '\n';
        EXPECT_EQ(writtenThrough, 0);
        EXPECT_EQ(atTheirMode, 0);
        EXPECT_GT(swapped, 0) << "their file took the name during a save at least once";
    }
}

} // namespace
