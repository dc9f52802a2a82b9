// Condition texts, number texts and time stamps.
#include "common/LocalizationUtil.h"
#include "common/ValueTextUtil.h"

#include <QApplication>
#include <QDateTime>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

namespace {

// Lowest and Max together stand for no limits in these tests, so the result depends on the value
// alone.
constexpr double Lowest = std::numeric_limits<double>::lowest();
constexpr double Max = std::numeric_limits<double>::max();
const QString Fallback = QStringLiteral("----");

// The expected texts are English, so English is loaded before each test, whatever ran earlier.
class ValueText : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(LoadLocalizationResource(qApp, App::English)); }
};

TEST_F(ValueText, NumbersWithoutValueGiveTheNoValueText)
{
    struct Case {
        double value;
        double min;
        double max;
    };
    // Max and -Max lie inside their limits and still count as no value, as do NaN and infinity.
    // The last two cases are ordinary numbers just outside: 5.0 is above 4.99 and -0.1 is below
    // 0.0.
    for (const Case& c : {Case{Max, Lowest, Max}, Case{-Max, Lowest, Max},
                          Case{std::numeric_limits<double>::quiet_NaN(), Lowest, Max},
                          Case{std::numeric_limits<double>::infinity(), Lowest, Max}, Case{5.0, 0.0, 4.99},
                          Case{-0.1, 0.0, 1.0}}) {
        EXPECT_EQ(ValueTextUtil::FormatNumber(c.value, 'f', 2, c.min, c.max), "----") << c.value;
        EXPECT_EQ(ValueTextUtil::FormatNumberDigits(c.value, 10, c.min, c.max), "----") << c.value;
    }
    // Both limits are inclusive: 4.0 passes with 4.0 as minimum and maximum.
    EXPECT_EQ(ValueTextUtil::FormatNumber(4.0, 'f', 1, 4.0, 4.0), "4.0");
    EXPECT_EQ(ValueTextUtil::FormatExponent(12345.0), "1.2345E+04");
}

TEST_F(ValueText, DigitsFillTheWidth)
{
    struct Case {
        double value;
        int width;
        const char* text;
    };
    // The width counts the decimal point, so 12345.678 at width 10 gets four decimals. Longer
    // numbers are rounded to that many leading digits and filled with zeros: 1234567890500 becomes
    // 1234567891000. Rounding may add a digit, as 999999.6 at width 6 gives the seven digits of
    // 1000000.
    for (const Case& c : {Case{3.14159265, 10, "3.14159265"}, Case{12345.678, 10, "12345.6780"},
                          Case{1234567890123.0, 10, "1234567890000"}, Case{1234567890500.0, 10, "1234567891000"},
                          Case{1234567890.0, 10, "1234567890"}, Case{999999.6, 6, "1000000"},
                          Case{5.0, 10, "5.00000000"}}) {
        EXPECT_EQ(ValueTextUtil::FormatNumberDigits(c.value, c.width, Lowest, Max), c.text) << c.value;
    }
    // 9.6 rounds to 10 and so has two digits. In the next line the minus sign is not counted.
    EXPECT_EQ(ValueTextUtil::IntegerDigitCount(9.6), 2); // rounded, not floored
    EXPECT_EQ(ValueTextUtil::IntegerDigitCount(-123.4), 3);
}

TEST_F(ValueText, ConditionValuesHaveTheirTexts)
{
    using Fn = QString (*)(const QString&, int);
    // The text functions share one signature, which lets a single table hold them all as function
    // pointers.
    struct Case {
        Fn fn;
        int value;
        const char* text;
    };
    // Unknown values do not all end alike: speed mode 7 gives the fallback, lens 7 and external
    // filter 9 give "NONE", and an integration time of 2147483647 gives an empty text. Pupil
    // numbers are the value less two, so 3 is "PUPIL 01" and 14 is "PUPIL 12".
    const Case cases[] = {
        {ValueTextUtil::SpeedModeText, 0, "NORMAL"},       {ValueTextUtil::SpeedModeText, 3, "MANUAL"},
        {ValueTextUtil::SpeedModeText, 4, "MULTI-FAST"},   {ValueTextUtil::SpeedModeText, 6, "SUPER-FAST2"},
        {ValueTextUtil::SpeedModeText, 7, "----"},         {ValueTextUtil::SyncModeText, 0, "NO SYNC"},
        {ValueTextUtil::SyncModeText, 2, "EXT SYNC"},      {ValueTextUtil::SyncModeText, 3, "----"},
        {ValueTextUtil::IntegrationTimeText, 150000, "150000 usec"},
        {ValueTextUtil::IntegrationTimeText, 2147483647, ""},
        {ValueTextUtil::InternalNdFilterText, 2, "AUTO"},  {ValueTextUtil::InternalNdFilterText, 3, "TWO"},
        {ValueTextUtil::InternalNdFilterText, 4, "----"},  {ValueTextUtil::CloseupLensText, 1, "CLOSE-UP"},
        {ValueTextUtil::CloseupLensText, 7, "NONE"},       {ValueTextUtil::ExternalNdFilterText, 2, "EXT-ND 100"},
        {ValueTextUtil::ExternalNdFilterText, 9, "NONE"},  {ValueTextUtil::AngleText, 1, "0.2°"},
        {ValueTextUtil::AngleText, 3, "----"},             {ValueTextUtil::ChannelNumberText, 0, "OFF"},
        {ValueTextUtil::ChannelNumberText, 3, "CH03"},     {ValueTextUtil::ChannelNumberText, 10, "CH10"},
        {ValueTextUtil::ChannelNumberText, 100, "CH100"},  {ValueTextUtil::OptionalAccessoryText, 1, "ILLUMINANCE"},
        {ValueTextUtil::OptionalAccessoryText, 2, "NONE"}, {ValueTextUtil::OptionalAccessoryText, 3, "PUPIL 01"},
        {ValueTextUtil::OptionalAccessoryText, 14, "PUPIL 12"}, {ValueTextUtil::OptionalAccessoryText, 15, "NONE"},
        {ValueTextUtil::FrameModeText, 1, "SINGLE FRAME"}, {ValueTextUtil::DarklessModeText, 2, "INTELLIGENT DARK + AUTO"},
        {ValueTextUtil::DarklessModeText, 3, "----"},      {ValueTextUtil::BoolText, 1, "TRUE"},
        {ValueTextUtil::BoolText, 0, "FALSE"},             {ValueTextUtil::BoolText, 2, "----"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.fn(Fallback, c.value), QString::fromUtf8(c.text)) << c.text;
}

TEST_F(ValueText, RecordConditionsReadTheirMembers)
{
    App::MeasConditions conditions;
    // The first member says whether the record has the value, the second is the value itself.
    conditions.speedMode = {true, 1};
    conditions.userCalCh = {true, 12};
    conditions.negativeValue = {true, true};
    EXPECT_EQ(ValueTextUtil::SettingValueText(Fallback, conditions, MeasConditionSpeedMode), "FAST");
    EXPECT_EQ(ValueTextUtil::SettingValueText(Fallback, conditions, MeasConditionUserCalCh), "CH12");
    EXPECT_EQ(ValueTextUtil::SettingValueText(Fallback, conditions, MeasConditionNegative), "TRUE");
    // Frame and darkless modes the record lacks read as 0.
    conditions.intgMode = {false, 1};
    EXPECT_EQ(ValueTextUtil::SettingValueText(Fallback, conditions, MeasConditionFrameMode), "DOUBLE FRAME");
    EXPECT_EQ(ValueTextUtil::SettingValueText(Fallback, conditions, MeasConditionDarklessMode), "STANDARD DARK");
    EXPECT_EQ(ValueTextUtil::SettingValueText(Fallback, conditions, MeasConditionSyncFrequency), Fallback);
    // A condition number that is not known gives the fallback, as does the sync frequency above.
    EXPECT_EQ(ValueTextUtil::SettingValueText(Fallback, conditions, 99), Fallback);
}

TEST_F(ValueText, SyncModeCarriesItsFrequency)
{
    struct Case {
        std::map<int, int> map;
        const char* text;
    };
    // Key 1 holds the sync mode and key 11 the frequency in hundredths of a hertz, so 5994 reads
    // 059.94. NO SYNC drops the frequency, a missing frequency leaves the mode alone, and a
    // frequency without a mode gives the fallback.
    const Case cases[] = {
        {{{1, 2}, {11, 5994}}, "EXT SYNC:059.94[Hz]"},
        {{{1, 1}, {11, 6000}}, "INT SYNC:060.00[Hz]"},
        {{{1, 0}, {11, 6000}}, "NO SYNC"},
        {{{1, 1}}, "INT SYNC"},
        {{{11, 6000}}, "----"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueTextUtil::SettingValueTextWithFreq(Fallback, c.map, MeasConditionSyncMode), c.text) << c.text;
    EXPECT_EQ(ValueTextUtil::SettingValueTextWithFreq(Fallback, {{7, 4}}, MeasConditionUserCalCh), "CH04");
}

TEST_F(ValueText, NumericConditionsAndAccessories)
{
    EXPECT_EQ(ValueTextUtil::NumericConditionValue({{6, 1}}, MeasConditionAngle), 1);
    // The map has an entry, but under another key than the one asked for, so the result is the
    // same 2147483647 as for an empty map.
    EXPECT_EQ(ValueTextUtil::NumericConditionValue({{5, 1}}, MeasConditionNdFilter), 2147483647);
    EXPECT_EQ(ValueTextUtil::NumericConditionValue({}, MeasConditionIntegTimeUsec), 2147483647);

    struct Case {
        std::map<int, int> map;
        const char* text;
    };
    // The close-up lens under key 4 wins over the accessory under key 8, which is used when the
    // lens is 0. With nothing attached, or with lens value 3, the text is "NONE" and not the
    // fallback.
    const Case cases[] = {
        {{{5, 0}, {4, 1}, {8, 5}}, "CLOSE-UP"},
        {{{5, 2}}, "EXT-ND 100"},
        {{{5, 0}, {4, 0}, {8, 14}}, "PUPIL 12"},
        {{{4, 3}}, "NONE"},
        {{}, "NONE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ValueTextUtil::AttachmentStateText(Fallback, c.map), c.text) << c.text;

    App::MeasResultInfo info;
    info.ndFilterText = QStringLiteral("NONE");
    info.closeUpLensText = QStringLiteral("----");
    info.attachmentText = QStringLiteral("PUPIL 03");
    // Both "NONE" and the fallback text count as nothing attached, so the third text is the one
    // returned.
    EXPECT_EQ(ValueTextUtil::AccessoryText(Fallback, info), "PUPIL 03");
    info.attachmentText = QStringLiteral("NONE");
    EXPECT_EQ(ValueTextUtil::AccessoryText(Fallback, info), "NONE");
}

TEST_F(ValueText, StampsGiveLocalDateAndTime)
{
    const QDateTime local(QDate(2021, 3, 4), QTime(10, 5, 6, 700));
    // Stamps count units of 100 nanoseconds since 1970 in UTC, which makes 10000 to the
    // millisecond.
    const std::int64_t stamp = local.toMSecsSinceEpoch() * 10000;
    EXPECT_EQ(ValueTextUtil::DateFromPacked(stamp), QDate(2021, 3, 4));
    EXPECT_EQ(ValueTextUtil::TimeFromPacked(stamp), QTime(10, 5, 6)); // no milliseconds
    // The binary runs nine hours east of UTC.
    EXPECT_EQ(ValueTextUtil::DateFromPacked(0), QDate(1970, 1, 1));
    // Stamp 0 is midnight UTC, which is 09:00 local time. This holds only with the process in a
    // zone nine hours ahead; the checks above work in any zone, as they start from local time.
    EXPECT_EQ(ValueTextUtil::TimeFromPacked(0), QTime(9, 0, 0));
}

} // namespace

// The quick number texts agree with the locale's own, digit for digit.
TEST_F(ValueText, NumbersAgreeWithTheLocale)
{
    // The fixed seed repeats the same numbers on each run, so a mismatch can be reproduced.
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> mantissa(-10.0, 10.0);
    std::uniform_int_distribution<int> exponent(-30, 30);
    // Half of the largest double keeps the limits clear of the values that read as "----". The
    // numbers tried stay at or below about 1e31, so none is rejected.
    const double any = std::numeric_limits<double>::max() / 2;
    // Chosen by hand for the edges: 9.999999995 may carry into a second integer digit, 1e-300
    // vanishes in the fixed format, and 0.0 has no exponent of its own.
    std::vector<double> values = {1.0, -1.0, 0.5, 9.999999995, 0.125, 1e-300, 123456789012345.0, 2.5e-5, 0.0};
    for (int i = 0; i < 3000; ++i)
        values.push_back(mantissa(random) * std::pow(10.0, exponent(random)));
    const QLocale locale = LocalizationUtil::DefaultLocale();
    for (const double value : values) {
        for (const char format : {'e', 'E', 'f'}) {
            for (const int precision : {0, 3, 4, 8, 10}) {
                // Fatal, so the test stops at the first mismatch. With 3009 values, three formats
                // and five precisions there are 45135 comparisons, and one mistake could otherwise
                // flood the output.
                ASSERT_EQ(ValueTextUtil::FormatNumber(value, format, precision, -any, any),
                          locale.toString(value, format, precision))
                    << value << ' ' << format << precision;
            }
        }
    }
}
