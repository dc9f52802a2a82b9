// Condition and number texts in a display language with a decimal comma.
#include "common/LocalizationUtil.h"
#include "common/ValueTextUtil.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <limits>

TEST(ValueTextDecimalComma, AnglesAndNumbersUseTheLocalePoint)
{
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    EXPECT_EQ(ValueTextUtil::AngleText(QStringLiteral("----"), 1), QString::fromUtf8("0,2°"));
    // The width of 4 counts the separator too: "3,50" is three digits and a comma.
    EXPECT_EQ(ValueTextUtil::FormatNumberDigits(3.5, 4, std::numeric_limits<double>::lowest(),
                                                std::numeric_limits<double>::max()),
              "3,50");
    // The frequency is in hundredths of a hertz and padded to three integer digits: 5994 becomes
    // 59.94 and, with the decimal comma, 059,94.
    EXPECT_EQ(ValueTextUtil::SettingValueTextWithFreq(QStringLiteral("----"), {{1, 2}, {11, 5994}}, 1),
              "EXT SYNC:059,94[Hz]");
}
