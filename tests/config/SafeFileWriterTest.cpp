#include "config/SafeFileWriter.h"

#include "support/FileFaults.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
        {"temporary sibling on a full disk",
         [&] { QFile::link(QStringLiteral("/dev/full"), SafeFileWriter::TempPath(file)); },
         [&](Error* e) { return SafeFileWriter::WriteThroughTemp(file, next, e); }, Error::Write},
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
        // No half-written hidden file of the replacement stays behind.
        for (const QString& entry : Entries())
            EXPECT_TRUE(entry == u"data.json" || entry == u"data.json.tmp") << c.name << ": " << entry.toStdString();
    }
}

TEST_F(SafeFileWriterTest, WriteWholeChecksEveryByte)
{
    Error error;
    EXPECT_FALSE(SafeFileWriter::WriteWhole(QStringLiteral("/dev/full"), next, &error));
    EXPECT_EQ(error.kind, Error::Write);

    const QString file = Path("short.tmp");
    {
        const FileSizeLimit limit(100);
        EXPECT_FALSE(SafeFileWriter::WriteWhole(file, next, &error));
    }
    EXPECT_EQ(error.kind, Error::Write);

    EXPECT_TRUE(SafeFileWriter::WriteWhole(file, {}, &error));
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(ReadFileBytes(file), QByteArray());
}

TEST_F(SafeFileWriterTest, ReadWholeRefusesWhatIsNotARegularFile)
{
    const QString file = Path("crlf.json");
    ASSERT_TRUE(WriteFileBytes(file, "{\r\n}\r\n"));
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
    };
    for (const auto& c : cases) {
        Error error;
        EXPECT_EQ(SafeFileWriter::ReadWhole(c.path, bytes, &error), c.ok) << c.name;
        EXPECT_EQ(bytes, c.ok ? QByteArray("{\r\n}\r\n") : bytes) << c.name;
        EXPECT_EQ(error.text.isEmpty(), c.ok) << c.name;
    }
}

} // namespace
