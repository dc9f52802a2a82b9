#include "config/SafeFileWriter.h"

#include "support/FileFaults.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>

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
        bool saved;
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
        EXPECT_EQ(SafeFileWriter::WriteThroughTemp(file, next, &error), c.saved) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1)) << c.name;
        EXPECT_EQ(ReadFileBytes(victim), "victim") << c.name;
        EXPECT_EQ(ReadFileBytes(file), c.saved ? next : previous) << c.name;
        if (c.saved) {
            EXPECT_FALSE(QFileInfo(sibling).exists() || QFileInfo(sibling).isSymLink()) << c.name;
        } else {
            EXPECT_EQ(error.kind, Error::Open) << c.name;
            EXPECT_TRUE(error.text.contains(sibling)) << c.name << ": " << error.text.toStdString();
            EXPECT_TRUE(QFileInfo(sibling).exists() || QFileInfo(sibling).isSymLink()) << c.name << ": theirs, left alone";
        }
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

    QFile temp;
    ASSERT_TRUE(SafeFileWriter::OpenTemp(temp, link));
    // The sibling of the name given, made anew for this user alone.
    EXPECT_EQ(QFileInfo(SafeFileWriter::TempPath(link)).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    temp.write(next);
    temp.close();
    Error error;
    // A size that is not what the sibling holds: nothing replaced, the sibling gone.
    EXPECT_FALSE(SafeFileWriter::ReplaceWithTemp(link, next.size() + 1, &error));
    EXPECT_EQ(error.kind, Error::Write);
    EXPECT_EQ(ReadFileBytes(file), previous);
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("link.csv"), QStringLiteral("list.csv")}));

    ASSERT_TRUE(SafeFileWriter::OpenTemp(temp, link));
    temp.write(next);
    temp.close();
    ASSERT_TRUE(SafeFileWriter::ReplaceWithTemp(link, next.size(), &error)) << error.text.toStdString();
    EXPECT_EQ(ReadFileBytes(file), next);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(QFileInfo(file).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    EXPECT_EQ(Entries(), (QStringList{QStringLiteral("link.csv"), QStringLiteral("list.csv")}));
}

} // namespace
