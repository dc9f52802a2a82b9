// A run against the real per-user folder of this test's own XDG_DATA_HOME, without "debug".
#include "app/DebugLogger.h"
#include "common/CommonUtil.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>

TEST(DebugLogOff, WithoutTheFolderNothingIsWritten)
{
    const QString perUser = CommonUtil::GetAppDataPath();
    // Only ever clean a per-user folder inside the build tree.
    ASSERT_TRUE(CommonUtil::GetAppDataPath().startsWith(QStringLiteral(LUMIVO_BINARY_DIR "/")));
    for (const QString& name : QDir(perUser).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QDir(perUser + name).removeRecursively();

    const DebugLogger constructed;
    for (int i = 0; i < 2000; ++i)
        DebugLogger::Log(QStringLiteral("line %1").arg(i), i % 11);

    EXPECT_FALSE(DebugLogger::IsDebugEnabled());
    EXPECT_TRUE(DebugLogger::CurrentLogFilePath().isEmpty());
    QDirIterator it(perUser, {QStringLiteral("*.log")}, QDir::Files, QDirIterator::Subdirectories);
    EXPECT_FALSE(it.hasNext());
    EXPECT_TRUE(QDir(perUser).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty());
}
