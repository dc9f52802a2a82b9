/*
 * Checks that a Qt application exists and runs on the offscreen platform.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QFile>

TEST(Frame, QtApplicationRunsOffscreen)
{
    ASSERT_NE(qApp, nullptr);
    EXPECT_EQ(QApplication::platformName(), QStringLiteral("offscreen"));
}
