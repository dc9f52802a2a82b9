// A run against the real per-user folder of this test's own XDG_DATA_HOME.
#include "app/DebugLogger.h"
#include "common/CommonUtil.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <thread>

// Goes through the logger with its own clock, file times and folder, where the fixture-based
// logger tests put their own in place.
TEST(DebugLogRun, WithTheFolderPresentARunKeepsTenFilesAndWritesItsOwn)
{
    const QString folder = CommonUtil::GetAppDataPath() + QStringLiteral("debug");
    // Only ever clean a per-user folder inside the build tree.
    ASSERT_TRUE(CommonUtil::GetAppDataPath().startsWith(QStringLiteral(LUMIVO_BINARY_DIR "/")));
    // Files left by an earlier run would upset the count of ten below, so the folder is emptied
    // and made again before the first line is logged.
    QDir(folder).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(folder));

    // Twelve files of earlier runs, created oldest first.
    QStringList older;
    for (int i = 0; i < 12; ++i) {
        older << QStringLiteral("debug_202301010000%1.log").arg(i, 2, 10, QChar(u'0'));
        QFile file(folder + u'/' + older.last());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // File 0 is dated 60 minutes back and file 11 49 minutes back, so modification times run
        // in the same order as creation.
        file.setFileTime(QDateTime::currentDateTime().addSecs(-3600 + i * 60),
                         QFileDevice::FileModificationTime);
        std::this_thread::sleep_for(std::chrono::milliseconds(15));  // distinct creation times
    }

    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    DebugLogger::Log("App Start Up", 0);
    DebugLogger::Log("App exited with code: 0", 0);

    // Twelve old files and the run's own make thirteen, so the three oldest must go. Sorted by
    // name, the run's own file comes last because its stamp is later than 2023.
    const QStringList files =
        QDir(folder).entryList({QStringLiteral("debug_*.log")}, QDir::Files, QDir::Name);
    ASSERT_EQ(files.size(), 10);
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(files.contains(older[i])) << older[i].toStdString();
    const QString own = files.last();
    // Skips the six characters of "debug_" and reads the 14 digits of the stamp.
    const QDateTime stamp = QDateTime::fromString(own.mid(6, 14), QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_TRUE(own.endsWith(QStringLiteral(".log")));
    // The name holds whole seconds, so the lower bound drops its milliseconds: 12:00:04.700
    // becomes 12:00:04.000.
    EXPECT_GE(stamp, before.addMSecs(-before.time().msec()));
    EXPECT_LE(stamp, QDateTime::currentDateTime());

    QFile file(folder + u'/' + own);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const QRegularExpression line(QStringLiteral(
        R"(^0x\d{16}\t\d{4}-\d\d-\d\d \d\d:\d\d:\d\d:\d{3}\tAppStatusLog: App (Start Up|exited with code: 0)$)"));
    ASSERT_EQ(lines.size(), 2);
    for (const QString& text : lines)
        EXPECT_TRUE(line.match(text).hasMatch()) << text.toStdString();
}
