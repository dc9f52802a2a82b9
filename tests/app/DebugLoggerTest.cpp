/*
 * Tests the debug logger from the text of one line up to several threads writing at once. The
 * logger is used through static calls, so the fixture gives it a temporary per-user folder and a
 * clock that stands still, and resets it before and after each test. A test then makes the "debug"
 * folder that switches logging on, logs, and reads the file back line by line. The format and
 * category tests call pure functions and need no fixture.
 */
#include "app/DebugLogger.h"

#include "support/QtPrinters.h"
#include "support/BoundedWait.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <atomic>
#include <cstdlib>
#include <vector>
#include <thread>

namespace {

// Captures thread id, time, category name and text, in that order. The id has at least 16 digits
// but may be longer, and the category may be empty.
const QRegularExpression LinePattern(
    QStringLiteral(R"(^0x(\d{16,})\t(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3})\t([A-Za-z]*): (.*)$)"));

// A file that cannot be opened gives an empty list, so the callers' checks on the number of lines
// fail instead of reading past the end.
QStringList ReadLines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    // The newline after the last line leaves one empty part in the split. Just that one is
    // removed, so a blank line elsewhere still counts as a line.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QStringList LogFilesIn(const QString& folder)
{
    // The stamp in the name has a fixed width, so name order is also time order.
    return QDir(folder).entryList({QStringLiteral("debug_*.log")}, QDir::Files, QDir::Name);
}

// A per-user folder of its own and a clock the test moves.
class DebugLoggerTest : public ::testing::Test {
protected:
    // The reset comes last, so that the test's first line starts from the new folder and clock.
    // The clock reads "now" at each call, which lets a test move time by assigning to it.
    void SetUp() override
    {
        ASSERT_TRUE(home.isValid());
        DebugLogger::SetPerUserFolder(home.path() + u'/');
        DebugLogger::SetClock([this] { return now; });
        DebugLogger::SetFileTimeSource({});
        DebugLogger::ResetState();
    }
    // The clock captures the fixture and the logger outlives it, so both functions must be taken
    // back before the fixture is destroyed. The message handler goes first, in case a test stopped
    // at a failed ASSERT while it was installed.
    void TearDown() override
    {
        qInstallMessageHandler(nullptr);
        DebugLogger::SetClock({});
        DebugLogger::SetFileTimeSource({});
        DebugLogger::SetPerUserFolder({});
        DebugLogger::ResetState();
    }
    QString MakeFolder(const QString& name)
    {
        QDir(home.path()).mkpath(name);
        return home.path() + u'/' + name;
    }

    QTemporaryDir home;
    // Gives the file name debug_20240305070809.log and the line time 07:08:09:012 that the tests
    // expect.
    QDateTime now{QDate(2024, 3, 5), QTime(7, 8, 9, 12)};
};

TEST(DebugLogFormat, LinesFollowTheFileFormat)
{
    // An afternoon hour, so that a 12-hour format would show.
    const QDateTime time(QDate(2024, 3, 5), QTime(17, 8, 9, 12));
    const struct {
        const char* text;
        int category;
        qint64 thread;
        const char* expected;
    } cases[] = {
        {"hello", 6, 8884, "0x0000000000008884\t2024-03-05 17:08:09:012\tInfoLog: hello"},
        {"  \t padded \r\n", 9, 1, "0x0000000000000001\t2024-03-05 17:08:09:012\tErrorLog: padded"},
        {"two\nlines", 0, 42, "0x0000000000000042\t2024-03-05 17:08:09:012\tAppStatusLog: two\nlines"},
        {"list updated", 7, 5, "0x0000000000000005\t2024-03-05 17:08:09:012\t: list updated"},
        {"   ", 10, 5, "0x0000000000000005\t2024-03-05 17:08:09:012\tOthers: "},
        {"x", 4, 12345678901234567, "0x12345678901234567\t2024-03-05 17:08:09:012\tActionLog: x"},
        {"x", 11, 5, "0x0000000000000005\t2024-03-05 17:08:09:012\t: x"},
    };
    // The rows fix these rules: the text is trimmed at both ends but keeps an inner newline; 8884
    // is padded to 16 digits while a 17-digit id is written whole; categories 7 and 11 both leave
    // nothing before the colon.
    for (const auto& c : cases) {
        EXPECT_EQ(DebugLogger::FormatLine(QString::fromUtf8(c.text), c.category, c.thread, time),
                  QString::fromUtf8(c.expected))
            << c.text;
    }
}

TEST(DebugLogFormat, CategoryTables)
{
    // The position in the list is the category number. Number 7 has no name and is still enabled,
    // so an empty name does not mean that a category is off.
    const char* names[] = {"AppStatusLog", "UserActionLog", "DeviceConnectionLog",
                           "DeviceCommandLog", "ActionLog", "DeviceErrorLog", "InfoLog", "",
                           "WarningLog", "ErrorLog", "Others"};
    for (int category = 0; category <= 10; ++category) {
        EXPECT_EQ(LogCategoryName(category), QLatin1StringView(names[category])) << category;
        EXPECT_TRUE(IsLogCategoryEnabled(category)) << category;
    }
    // Outside 0 to 10 a category has no name and is not enabled, which is why lines logged with 11
    // or -1 are dropped.
    for (int category : {-1, 11, 1000}) {
        EXPECT_TRUE(LogCategoryName(category).isEmpty()) << category;
        EXPECT_FALSE(IsLogCategoryEnabled(category)) << category;
    }
}

TEST_F(DebugLoggerTest, TheDebugFolderDecidesWhereLinesGo)
{
    // The folder's name counts whole and without regard to case: "DEBUG" switches logging on,
    // "debugging" does not.
    const struct {
        const char* folder;  // nullptr: no folder
        bool logs;
    } cases[] = {{nullptr, false}, {"debug", true}, {"Debug", true}, {"debugging", false},
                 {"DEBUG", true}};
    for (const auto& c : cases) {
        // Each case has its own home and reset, so the answer found for one case cannot carry over
        // to the next. The folder is made after the reset, so it has to be looked for later than
        // that.
        QTemporaryDir caseHome;
        DebugLogger::SetPerUserFolder(caseHome.path() + u'/');
        DebugLogger::ResetState();
        const QString folder = caseHome.path() + u'/' + QString::fromUtf8(c.folder ? c.folder : "debug");
        if (c.folder)
            QDir(caseHome.path()).mkpath(QString::fromUtf8(c.folder));

        // i % 11 runs through categories 0 to 10, all of them enabled, so all 50 lines must
        // arrive.
        for (int i = 0; i < 50; ++i)
            DebugLogger::Log(QStringLiteral("line %1").arg(i), i % 11);
        // Constructing an instance after the lines must not start a second file.
        const DebugLogger constructed;

        EXPECT_EQ(DebugLogger::IsDebugEnabled(), c.logs) << c.folder;
        if (c.logs) {
            const QStringList files = LogFilesIn(folder);
            ASSERT_EQ(files.size(), 1) << c.folder;
            EXPECT_EQ(files.first(), QStringLiteral("debug_20240305070809.log"));
            EXPECT_EQ(ReadLines(folder + u'/' + files.first()).size(), 50) << c.folder;
        } else {
            EXPECT_TRUE(DebugLogger::CurrentLogFilePath().isEmpty()) << c.folder;
            // With logging off nothing may be created: the home holds the case's own folder, or
            // nothing when the case has none.
            const QStringList everything =
                QDir(caseHome.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
            EXPECT_EQ(everything.size(), c.folder ? 1 : 0) << c.folder;
            if (c.folder) {
                EXPECT_TRUE(LogFilesIn(caseHome.path() + u'/' + QString::fromUtf8(c.folder)).isEmpty());
            }
        }
    }
}

TEST_F(DebugLoggerTest, ARunWritesOneFileInTheLineFormat)
{
    const QString folder = MakeFolder(QStringLiteral("debug"));
    DebugLogger::Log("App Start Up", LogCategory::AppStatusLog);
    // The second and third lines carry 07:08:14 while the file keeps the name of the first line's
    // time, 07:08:09.
    now = now.addSecs(5);  // later lines keep the run's file
    DebugLogger::Log(QStringLiteral("  MainApplication::process: No active Use Case!  "),
                     LogCategory::WarningLog);
    DebugLogger::Log("display updated", LogCategory::Unnamed);
    DebugLogger::Log("never written", 11);
    DebugLogger::Log("never written", -1);

    const QStringList files = LogFilesIn(folder);
    ASSERT_EQ(files, QStringList{QStringLiteral("debug_20240305070809.log")});
    // Five calls leave three lines, since 11 and -1 are no categories.
    const QStringList lines = ReadLines(folder + u'/' + files.first());
    ASSERT_EQ(lines.size(), 3);
    // Padded the way the logger pads it, so that it can be compared with the captured text.
    const QString thread = QString::number(DebugLogger::CurrentThreadId()).rightJustified(16, u'0');
    const struct {
        const char* time;
        const char* category;
        const char* text;
    } expected[] = {{"2024-03-05 07:08:09:012", "AppStatusLog", "App Start Up"},
                    {"2024-03-05 07:08:14:012", "WarningLog", "MainApplication::process: No active Use Case!"},
                    {"2024-03-05 07:08:14:012", "", "display updated"}};
    for (int i = 0; i < 3; ++i) {
        const auto match = LinePattern.match(lines[i]);
        ASSERT_TRUE(match.hasMatch()) << lines[i].toStdString();
        EXPECT_EQ(match.captured(1), thread);
        EXPECT_EQ(match.captured(2), QString::fromUtf8(expected[i].time));
        EXPECT_EQ(match.captured(3), QString::fromUtf8(expected[i].category));
        EXPECT_EQ(match.captured(4), QString::fromUtf8(expected[i].text));
    }
}

TEST_F(DebugLoggerTest, OnlyTheTenNewestFilesRemain)
{
    const QString folder = MakeFolder(QStringLiteral("debug"));
    // Twelve older files whose creation order differs from their name order.
    QHash<QString, QDateTime> created;
    // order[i] is the minute after noon at which file i counts as created. File 2 has minute 0,
    // file 6 minute 1 and file 8 minute 2, so deleting by name order would remove the wrong files.
    const int order[] = {5, 11, 0, 7, 3, 9, 1, 10, 2, 8, 4, 6};
    for (int i = 0; i < 12; ++i) {
        const QString name = QStringLiteral("debug_2023010100%1.log").arg(i, 4, 10, QChar(u'0'));
        QFile(folder + u'/' + name).open(QIODevice::WriteOnly);
        created.insert(name, QDateTime(QDate(2023, 6, 1), QTime(12, 0)).addSecs(order[i] * 60));
    }
    // None of these has the form debug_*.log, so they neither count towards the ten nor get
    // deleted.
    for (const char* other : {"debug_notes.txt", "readme.log", "Debug_x.txt"})
        QFile(folder + u'/' + QString::fromUtf8(other)).open(QIODevice::WriteOnly);
    // The files are really created within moments of each other, so their times come from the
    // table. The run's own file is not in it and gets "now", which makes it the newest.
    DebugLogger::SetFileTimeSource([&created, this](const QFileInfo& info) {
        return created.value(info.fileName(), now);
    });

    DebugLogger::Log("App Start Up", LogCategory::AppStatusLog);

    const QStringList remaining = LogFilesIn(folder);
    // Twelve old files and the new one make thirteen, of which three are removed.
    EXPECT_EQ(remaining.size(), 10);
    EXPECT_TRUE(remaining.contains(QStringLiteral("debug_20240305070809.log")));
    // The three earliest created (order 0, 1, 2) are gone: files 2, 6 and 8.
    for (int gone : {2, 6, 8})
        EXPECT_FALSE(remaining.contains(QStringLiteral("debug_2023010100%1.log").arg(gone, 4, 10, QChar(u'0'))))
            << gone;
    for (const char* other : {"debug_notes.txt", "readme.log", "Debug_x.txt"})
        EXPECT_TRUE(QFileInfo::exists(folder + u'/' + QString::fromUtf8(other))) << other;
}

TEST_F(DebugLoggerTest, AnUnwritableFileStartsANewOne)
{
    const QString folder = MakeFolder(QStringLiteral("debug"));
    DebugLogger::Log("first", LogCategory::InfoLog);
    const QString firstPath = DebugLogger::CurrentLogFilePath();
    ASSERT_TRUE(QFile::remove(firstPath));
    ASSERT_TRUE(QDir().mkpath(firstPath));  // a folder in the file's place cannot be opened

    // Moves the clock so that the next file gets another name. In the same second it would be the
    // name that the folder now occupies.
    now = now.addSecs(1);
    // This line meets the path that cannot be opened and is given up; the one after it goes to a
    // new file.
    DebugLogger::Log("lost", LogCategory::InfoLog);
    DebugLogger::Log("second", LogCategory::InfoLog);

    const QString secondPath = DebugLogger::CurrentLogFilePath();
    EXPECT_EQ(QFileInfo(secondPath).fileName(), QStringLiteral("debug_20240305070810.log"));
    const QStringList lines = ReadLines(secondPath);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("InfoLog: second")));
}

TEST_F(DebugLoggerTest, QtMessagesGoToOthers)
{
    MakeFolder(QStringLiteral("debug"));
    // From here Qt's messages enter the log. A warning and a debug message both land in Others, so
    // the Qt level is not kept as a category.
    qInstallMessageHandler(DebugLogger::QtMessageHandler);
    qWarning("odd value %d", 7);
    qDebug() << "plain note";
    // Taken out before reading back, so that a message raised by the checks cannot add a line.
    qInstallMessageHandler(nullptr);

    const QStringList lines = ReadLines(DebugLogger::CurrentLogFilePath());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].endsWith(QStringLiteral("\tOthers: odd value 7")));
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral("\tOthers: plain note")));
}

TEST_F(DebugLoggerTest, AQtMessageRaisedInsideTheLoggerDoesNotDeadlock)
{
    // The file-time source runs under the log lock (clean-up of a new file), the clock both
    // outside it (line time) and under it (file name).
    for (const char* seam : {"file time", "clock"}) {
        QTemporaryDir caseHome;
        DebugLogger::SetPerUserFolder(caseHome.path() + u'/');
        DebugLogger::ResetState();
        QDir(caseHome.path()).mkpath(QStringLiteral("debug"));
        // Each seam raises a Qt message from inside a Log call, and the installed handler leads
        // that message back into the logger. The other seam is set to a quiet one, so that a hang
        // points to a single cause.
        if (std::string(seam) == "file time") {
            DebugLogger::SetClock([this] { return now; });
            DebugLogger::SetFileTimeSource([this](const QFileInfo&) {
                qWarning("file time asked");
                return now;
            });
        } else {
            DebugLogger::SetFileTimeSource({});
            DebugLogger::SetClock([this] {
                qWarning("clock asked");
                return now;
            });
        }
        qInstallMessageHandler(DebugLogger::QtMessageHandler);

        // Logging runs in a worker so that a deadlock stops the worker and not the test.
        std::atomic<bool> finished{false};
        std::thread worker([&finished] {
            DebugLogger::Log("first line", LogCategory::InfoLog);
            DebugLogger::Log("second line", LogCategory::InfoLog);
            finished = true;
        });
        // Waits at most 500 times 10 ms, about 5 seconds.
        for (int i = 0; i < 500 && !finished; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // A stuck worker can never be joined, and destroying a joinable std::thread ends the
        // process with no report. _Exit also skips the destructors of static objects, which might
        // wait for the lock that the worker holds.
        if (!finished) {
            ADD_FAILURE() << "the logger deadlocked on a message from the " << seam;
            worker.detach();
            std::_Exit(1);
        }
        worker.join();
        qInstallMessageHandler(nullptr);

        // Just the two logged lines are there: messages raised inside the logger are dropped, not
        // written later.
        const QStringList lines = ReadLines(DebugLogger::CurrentLogFilePath());
        ASSERT_EQ(lines.size(), 2) << seam;
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("InfoLog: first line"))) << seam;
        EXPECT_TRUE(lines[1].endsWith(QStringLiteral("InfoLog: second line"))) << seam;
    }
}

TEST_F(DebugLoggerTest, LinesFromTwoThreadsNeverInterleave)
{
    DebugLogger::SetClock({});
    MakeFolder(QStringLiteral("debug"));
    constexpr int LinesPerThread = 1000;
    // Long lines make it more likely that a line written in pieces would show another thread's
    // text in its middle. The filler has no spaces, so each text splits into exactly three words.
    const QString filler(200, u'x');
    QHash<QString, QString> threadOfWriter;
    std::mutex idsMutex;
    auto writer = [&](const QString& name) {
        {
            // Both writers insert into the same QHash, which is not made for concurrent changes.
            const std::lock_guard lock(idsMutex);
            threadOfWriter.insert(name, QString::number(DebugLogger::CurrentThreadId()).rightJustified(16, u'0'));
        }
        for (int i = 0; i < LinesPerThread; ++i)
            DebugLogger::Log(QStringLiteral("%1 %2 %3").arg(name).arg(i).arg(filler), LogCategory::ActionLog);
    };
    BoundedWait::Thread a(writer, QStringLiteral("A"));
    BoundedWait::Thread b(writer, QStringLiteral("B"));
    a.Join("writer A to log its lines");
    b.Join("writer B to log its lines");

    const QStringList lines = ReadLines(DebugLogger::CurrentLogFilePath());
    ASSERT_EQ(lines.size(), 2 * LinesPerThread);
    // The line number expected next from each writer. The two may alternate freely, but each must
    // count 0, 1, 2 and so on without a gap.
    QHash<QString, int> next{{QStringLiteral("A"), 0}, {QStringLiteral("B"), 0}};
    for (const QString& line : lines) {
        const auto match = LinePattern.match(line);
        ASSERT_TRUE(match.hasMatch()) << line.toStdString();
        const QStringList words = match.captured(4).split(u' ');
        ASSERT_EQ(words.size(), 3) << line.toStdString();
        ASSERT_EQ(words[2], filler);
        EXPECT_EQ(match.captured(1), threadOfWriter.value(words[0]));
        EXPECT_EQ(words[1].toInt(), next[words[0]]++);  // each thread's lines in order
    }
    EXPECT_EQ(next.value(QStringLiteral("A")), LinesPerThread);
    EXPECT_EQ(next.value(QStringLiteral("B")), LinesPerThread);
    // Were the ids equal, the comparison of ids in the loop would prove nothing.
    EXPECT_NE(threadOfWriter.value(QStringLiteral("A")), threadOfWriter.value(QStringLiteral("B")));
}

TEST_F(DebugLoggerTest, DeferredTextIsBuiltOnlyWhenWritten)
{
    // Counts how often the text is really made, which is the cost that LogDeferred is there to
    // avoid.
    int built = 0;
    auto text = [&built] {
        ++built;
        return QStringLiteral("exchange");
    };
    DebugLogger::LogDeferred(LogCategory::DeviceCommandLog, text);  // no folder: off
    EXPECT_EQ(built, 0);

    // The call above met no folder; after the reset the next one decides anew.
    DebugLogger::ResetState();
    MakeFolder(QStringLiteral("debug"));
    // Logging is on now, but 11 is no enabled category, so the text must still not be built.
    DebugLogger::LogDeferred(11, text);
    EXPECT_EQ(built, 0);
    DebugLogger::LogDeferred(LogCategory::DeviceCommandLog, text);
    EXPECT_EQ(built, 1);
    const QStringList lines = ReadLines(DebugLogger::CurrentLogFilePath());
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(lines.first().endsWith(QStringLiteral("\tDeviceCommandLog: exchange")));
}

// The descriptors of this process open on the file.
int DescriptorsOn(const QString& path)
{
    // The links under /proc/self/fd name the resolved path, so symbolic links in the temporary
    // folder's path have to be resolved before comparing. The file must exist for this.
    const QString target = QFileInfo(path).canonicalFilePath();
    int count = 0;
    for (const QFileInfo& fd : QDir(QStringLiteral("/proc/self/fd")).entryInfoList(QDir::System | QDir::Files))
        count += fd.symLinkTarget() == target ? 1 : 0;
    return count;
}

TEST_F(DebugLoggerTest, TheFileStaysOpenBetweenLines)
{
    MakeFolder(QStringLiteral("debug"));
    // The counter runs on across the tests of this process, so only the difference says something
    // about this one.
    const int opensBefore = DebugLogger::FileOpenCount();
    for (int i = 0; i < 500; ++i)
        DebugLogger::Log(QStringLiteral("line %1").arg(i), LogCategory::InfoLog);
    const QString path = DebugLogger::CurrentLogFilePath();
    // Held open between lines, opened once for all of them; and every line is in the file.
    EXPECT_EQ(DescriptorsOn(path), 1);
    EXPECT_EQ(DebugLogger::FileOpenCount() - opensBefore, 1);
    const QStringList lines = ReadLines(path);
    ASSERT_EQ(lines.size(), 500);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("InfoLog: line 499")));
    // A removed file is made again for the next line.
    ASSERT_TRUE(QFile::remove(path));
    // The descriptor held open would still accept the line after the removal, but the text would
    // go to a file without a name. The logger has to notice and create the file again; as the
    // clock stands still, the path is the same.
    DebugLogger::Log("after removal", LogCategory::InfoLog);
    ASSERT_EQ(ReadLines(path).size(), 1);
    EXPECT_TRUE(ReadLines(path).first().endsWith(QStringLiteral("InfoLog: after removal")));
}

TEST_F(DebugLoggerTest, LinesOfManyThreadsAreAllInTheFileAtExit)
{
    const QString folder = MakeFolder(QStringLiteral("debug"));
    // Together 6 * 400 = 2400 lines, all expected in one file.
    constexpr int Threads = 6;
    constexpr int LinesPerThread = 400;
    // A process of its own that logs from several threads at once and ends with exit().
    EXPECT_EXIT(
        {
            std::vector<std::thread> writers;
            for (int t = 0; t < Threads; ++t) {
                // t is captured by value because the loop changes it while the threads run.
                writers.emplace_back([t] {
                    for (int i = 0; i < LinesPerThread; ++i)
                        DebugLogger::Log(QStringLiteral("writer %1 line %2").arg(t).arg(i), LogCategory::ActionLog);
                });
            }
            for (std::thread& writer : writers)
                writer.join();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
    // std::exit destroys no local objects, so the fixture's TearDown never runs in the child. The
    // lines have to reach the file through the logger alone.
    const QStringList files = LogFilesIn(folder);
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(ReadLines(folder + u'/' + files.first()).size(), Threads * LinesPerThread);
}

} // namespace
