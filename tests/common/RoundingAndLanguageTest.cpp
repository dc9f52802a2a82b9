/*
 * Checks decimal rounding and the choice of the program's language from the system's list of UI
 * languages. Both tests run a table of inputs through one function and compare the results
 * exactly, with no tolerance for the rounded numbers.
 */
#include "common/CommonUtilLanguage.h"
#include "common/FormatUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// 0.125 is exact in binary, so it is a true half: scaled by 100 it is 12.5, which goes to 13 and
// gives 0.13.
TEST(RoundToDecimals, HalvesAwayFromZeroAndNoOverflowForLargeValues)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double value;
        int decimals;
        double expected;
    } cases[] = {
        {0.312345, 4, 0.3123},
        {95.04729, 3, 95.047},
        {2.5, 0, 3},
        {-2.5, 0, -3},
        {0.125, 2, 0.13},
        {-0.125, 2, -0.13},
        // 17 decimals keep every value: above 92 an integer of the scaled value would overflow.
        {95.047, 17, 95.047},
        {108.883, 17, 108.883},
        {100, 17, 100},
        {1.0 / 3.0, 17, 1.0 / 3.0},
        {0.3127, 17, 0.3127},
        {1e300, 17, 1e300},
        {-1e300, 3, -1e300},
        {inf, 3, inf},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatUtil::RoundToDecimals(c.value, c.decimals), c.expected) << c.value << " to " << c.decimals;
    // NaN equals nothing, itself included, so it cannot be a row of the table.
    EXPECT_TRUE(std::isnan(FormatUtil::RoundToDecimals(std::nan(""), 3)));
}

TEST(SystemLanguage, FirstUiLanguageDecides)
{
    // Later entries are no fallback: zh-TW followed by ja-JP gives English. Case matters too, as
    // JA-jp is not taken for Japanese.
    const struct {
        QStringList languages;
        App::Language expected;
    } cases[] = {
        {{"ja-JP", "en-US"}, App::Language::Japanese},
        {{"zh-CN"}, App::Language::Chinese},
        {{"zh-TW", "ja-JP"}, App::Language::English},
        {{"en-US", "zh-CN"}, App::Language::English},
        {{"JA-jp"}, App::Language::English},
        {{}, App::Language::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtil::LanguageFromUiLanguages(c.languages), c.expected) << c.languages.join(u',').toStdString();
}

} // namespace
