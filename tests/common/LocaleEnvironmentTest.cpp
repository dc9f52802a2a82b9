// Run once per system language (see texts.cmake): LANGUAGE sets the system's UI languages,
// LUMIVO_EXPECT_LANGUAGE and LUMIVO_EXPECT_DECIMAL say what the program must make of them.
#include "common/CommonUtil.h"
#include "common/LocalizationUtil.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QtGlobal>

namespace {

// Compares the detected language and the number helpers with the expectations in the environment.
// Both tests read these through FromEnvironment and first check that the value they need is set.
struct Expected {
    int language;
    QString point;
};

Expected FromEnvironment()
{
    return {qEnvironmentVariableIntValue("LUMIVO_EXPECT_LANGUAGE"), qEnvironmentVariable("LUMIVO_EXPECT_DECIMAL")};
}

} // namespace

TEST(SystemLanguage, DetectsTheLanguageOfTheEnvironment)
{
    // An unset variable reads as the integer 0, which would otherwise pass for a real language
    // number.
    ASSERT_TRUE(qEnvironmentVariableIsSet("LUMIVO_EXPECT_LANGUAGE"));
    EXPECT_EQ(CommonUtil::DetectSystemLanguage(), FromEnvironment().language);
}

TEST(SystemLanguage, ProgramLocaleUsesItsDecimalPointWithoutGroupSeparators)
{
    const Expected expected = FromEnvironment();
    ASSERT_FALSE(expected.point.isEmpty());
    const QString dp = expected.point;
    EXPECT_EQ(LocalizationUtil::DefaultLocale().decimalPoint(), dp);
    EXPECT_EQ(LocalizationUtil::DefaultLocale().toString(1234567.5, 'f', 1), QStringLiteral("1234567") + dp + u'5');
    // The minimum length of 6 counts sign and point: 1.50 has four characters and gets two zeros,
    // -1.50 has five and gets one, placed after the sign.
    EXPECT_EQ(LocalizationUtil::FormatLocaleNumber(1.5, 'f', 2, 6), QStringLiteral("001") + dp + QStringLiteral("50"));
    EXPECT_EQ(LocalizationUtil::FormatLocaleNumber(-1.5, 'f', 2, 6), QStringLiteral("-01") + dp + QStringLiteral("50"));
    // A text that is already longer is not cut.
    EXPECT_EQ(LocalizationUtil::FormatLocaleNumber(1234.5, 'f', 2, 6), QStringLiteral("1234") + dp + QStringLiteral("50"));
    EXPECT_EQ(LocalizationUtil::ToLocaleDecimal(QStringLiteral("0.20")), QStringLiteral("0") + dp + QStringLiteral("20"));
    EXPECT_EQ(LocalizationUtil::FromLocaleDecimal(QStringLiteral("0") + dp + QStringLiteral("20")), QStringLiteral("0.20"));
}
