// The instrument reply-code table: its entries, the describe rules and the status flags.
#include "device/ReplyCodeTable.h"

#include "app/records/MeasRecords.h"
#include "common/CommonUtilRetCode.h"
#include "common/LocalizationUtil.h"

#include "support/QtPrinters.h"
#include "support/UiTextLookup.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace {

// One expected table entry. It holds the key of the message instead of its text, so the same rows
// serve in each language under test.
struct ReplyRow {
    const char* reply;
    // OKnn has the number nn and ERnn has 1000 + nn, so OK21 is 21 and ER21 would be 1021. The
    // exception is ER1000, which has 10000.
    int number;
    const char* key;
};

// The order counts, because the entries are compared with these rows by index. The array has 37
// rows, the size that other tests expect as a plain number, so a new entry changes both places.
const ReplyRow replyRows[] = {
    {"OK07", 7, "MESSAGE_MSG_WARN_VQ_DATE_TIME_ABNORMAL"},
    {"OK08", 8, "MESSAGE_MSG_WARN_VQ_PERIODIC_UNDETECTED"},
    {"OK21", 21, "MESSAGE_MSG_WARN_VQ_DARK_VALUE_WITHIN_20_MIN"},
    {"OK22", 22, "MESSAGE_MSG_WARN_VQ_DARK_VALUE_PASS_8_HOURS"},
    {"OK23", 23, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1021_1022"},
    {"OK24", 24, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_TEMP_CHANGE"},
    {"OK25", 25, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1021_1024"},
    {"OK26", 26, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1022_1024"},
    {"OK27", 27, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1021_1022_1024"},
    {"ER00", 1000, "MESSAGE_MSG_ERR_VQ_INVALID_COMMAND"},
    {"ER02", 1002, "MESSAGE_MSG_ERR_VQ_MEASUREMENT_IN_PROCESS"},
    {"ER05", 1005, "MESSAGE_MSG_ERR_VQ_NO_COMPENSATION_VALUES"},
    {"ER10", 1010, "MESSAGE_MSG_ERR_VQ_OVER_MEASUREMENT_RANGE"},
    {"ER17", 1017, "MESSAGE_MSG_ERR_VQ_PARAMETER_ERROR"},
    {"ER20", 1020, "MESSAGE_MSG_ERR_VQ_NO_DATA"},
    {"ER30", 1030, "MESSAGE_MSG_ERR_VQ_MEMORY_FROM"},
    {"ER31", 1031, "MESSAGE_MSG_ERR_VQ_MEMORY_FERAM"},
    {"ER32", 1032, "MESSAGE_MSG_ERR_VQ_MEMORY_FROM_TIMEOUT"},
    {"ER34", 1034, "MESSAGE_MSG_ERR_VQ_CLOCK_IC"},
    {"ER51", 1051, "MESSAGE_MSG_ERR_VQ_TEMPERATURE_ABNORMALITY"},
    {"ER52", 1052, "MESSAGE_MSG_ERR_VQ_TEMPERATURE_ABNORMALITY_2"},
    {"ER71", 1071, "MESSAGE_MSG_ERR_VQ_SYNC_OUT_OF_RANGE"},
    {"ER81", 1081, "MESSAGE_MSG_ERR_VQ_SHUTTER_ABNORMALITY"},
    {"ER82", 1082, "MESSAGE_MSG_ERR_VQ_INTERNAL_ND_ABNORMALITY"},
    {"ER83", 1083, "MESSAGE_MSG_ERR_VQ_MEASUREMENT_ANGLE_ABNORMALITY"},
    {"ER84", 1084, "MESSAGE_MSG_ERR_VQ_COOLING_FAN_ABNORMALITY"},
    {"ER90", 1090, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY"},
    {"ER91", 1091, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_1"},
    {"ER92", 1092, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_2"},
    {"ER93", 1093, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_3"},
    {"ER94", 1094, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_4"},
    {"ER95", 1095, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_5"},
    {"ER96", 1096, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_6"},
    {"ER97", 1097, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_7"},
    {"ER98", 1098, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_8"},
    {"ER99", 1099, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_9"},
    {"ER1000", 10000, "MESSAGE_MSG_ERR_VQ_TIMEOUT"},
};

QString Text(const char* key)
{
    return UiTextOfKey(key);
}

// Loading a language leaves the reply table in the old one, so the rebuild has to follow. A failed
// load ends only this helper, before the rebuild, and the calling test goes on.
void UseLanguage(App::Language language)
{
    ASSERT_TRUE(LoadLocalizationResource(qApp, language));
    ReplyCodeTable::Rebuild();
}

// Starts each of its tests in English with a fresh table, whatever language the test before it
// left behind.
class ReplyCodes : public ::testing::Test {
protected:
    void SetUp() override { UseLanguage(App::English); }
};

} // namespace

// Stays outside the fixture, whose SetUp would rebuild the table before the first lookup could.
TEST(ReplyCodeTableState, FirstLookupBuildsTheTable)
{
    // The table belongs to the process, so an earlier test may have filled it. Reading the entries
    // does not count as the lookup that builds it: here they have to be still empty.
    if (!ReplyCodeTable::Entries().empty())
        GTEST_SKIP() << "needs a process of its own (CTest runs each test alone)";
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    // No Build or Rebuild comes before this call, so a right answer shows that the lookup filled
    // the table itself.
    EXPECT_EQ(ReplyCodeTable::TextForNumber(1010),
              QStringLiteral("ER10: The measuring subject is out of measurement range."));
    EXPECT_EQ(ReplyCodeTable::Entries().size(), 37u);
}

TEST_F(ReplyCodes, EveryEntryInOrderWithItsTranslatedText)
{
    for (App::Language language : {App::English, App::Japanese, App::Chinese}) {
        UseLanguage(language);
        const auto entries = ReplyCodeTable::Entries();
        // Stops the test on a different size, because the loop takes its limit from the entries
        // and would read past the end of replyRows if the table were longer.
        ASSERT_EQ(entries.size(), std::size(replyRows));
        for (std::size_t i = 0; i < entries.size(); ++i) {
            const ReplyRow& row = replyRows[i];
            EXPECT_EQ(entries[i].replyCode, QString::fromLatin1(row.reply)) << i;
            EXPECT_EQ(entries[i].number, row.number) << row.reply;
            // A key without a translation would give an empty text and could match an empty
            // message, so that case is ruled out before the comparison.
            ASSERT_FALSE(Text(row.key).isEmpty()) << row.key;
            EXPECT_EQ(entries[i].message, Text(row.key)) << row.reply << " in language " << language;
            EXPECT_EQ(ReplyCodeTable::MessageForReply(QString::fromLatin1(row.reply)), Text(row.key)) << row.reply;
        }
    }
}

// The same row is looked up by number in one table and by reply text in the other, and both have
// to give the same message.
TEST_F(ReplyCodes, BothTablesExplainTheInstrumentCodesAlike)
{
    for (const ReplyRow& row : replyRows) {
        if (row.number == 10000)
            continue;  // the time-out is no result code
        EXPECT_EQ(CommonUtil::GetRetCodeMessage(row.number), ReplyCodeTable::MessageForReply(QString::fromLatin1(row.reply)))
            << row.reply;
    }
}

TEST_F(ReplyCodes, RepliesAreMatchedAsWholeCaseSensitiveTexts)
{
    // "ER1" and "ER100" are the beginnings of known replies, "ER10 " and "ER10,1" are known ones
    // with a tail, and "er10" differs only in case. OK00 is a good reply but has no entry, so it
    // has no message either.
    for (const char* reply : {"er10", "ER10 ", "ER10,1", "ER1", "OK00", "OK99", "ER01", "", "ER100"})
        EXPECT_TRUE(ReplyCodeTable::MessageForReply(QString::fromLatin1(reply)).isEmpty()) << reply;
}

TEST_F(ReplyCodes, TextForNumber)
{
    EXPECT_EQ(ReplyCodeTable::TextForNumber(1010), QStringLiteral("ER10: ") + Text("MESSAGE_MSG_ERR_VQ_OVER_MEASUREMENT_RANGE"));
    EXPECT_EQ(ReplyCodeTable::TextForNumber(7), QStringLiteral("OK07: ") + Text("MESSAGE_MSG_WARN_VQ_DATE_TIME_ABNORMAL"));
    EXPECT_EQ(ReplyCodeTable::TextForNumber(10000), QStringLiteral("ER1000: Communication error with instrument."));
    // A number without an entry gives an empty text, not a bare ": ". 1001 lies in the gap between
    // ER00 and ER02, and 9999 is just below the time-out's 10000.
    for (int number : {0, 2008, 2007, 2001, 2998, 1001, 9999, -1})
        EXPECT_TRUE(ReplyCodeTable::TextForNumber(number).isEmpty()) << number;
}

// The first reply is described unless it is empty or OK00; then the second one is. So ER10 with
// ER20 gives ER10, and OK00 with ER83 gives ER83. OK00 stands alone without a colon, while an
// unknown reply keeps its text and the colon with no message, which makes two empty replies ": ".
TEST_F(ReplyCodes, DescribeReplyOfTwoReplies)
{
    const struct {
        const char* first;
        const char* second;
        QString expected;
    } cases[] = {
        {"ER17", "OK00", QStringLiteral("ER17: ") + Text("MESSAGE_MSG_ERR_VQ_PARAMETER_ERROR")},
        {"", "OK00", QStringLiteral("OK00")},
        {"OK00", "OK00", QStringLiteral("OK00")},
        {"", "OK21", QStringLiteral("OK21: ") + Text("MESSAGE_MSG_WARN_VQ_DARK_VALUE_WITHIN_20_MIN")},
        {"", "OK99", QStringLiteral("OK99: ")},
        {"OK00", "ER83", QStringLiteral("ER83: ") + Text("MESSAGE_MSG_ERR_VQ_MEASUREMENT_ANGLE_ABNORMALITY")},
        {"", "ER1000", QStringLiteral("ER1000: ") + Text("MESSAGE_MSG_ERR_VQ_TIMEOUT")},
        {"ER10", "ER20", QStringLiteral("ER10: ") + Text("MESSAGE_MSG_ERR_VQ_OVER_MEASUREMENT_RANGE")},
        {"ER10,123", "OK00", QStringLiteral("ER10,123: ")},
        {"", "", QStringLiteral(": ")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplyCodeTable::DescribeReply(QString::fromLatin1(c.first), QString::fromLatin1(c.second)), c.expected)
            << c.first << " / " << c.second;
    }
}

TEST_F(ReplyCodes, DescribeReplyOfOneReply)
{
    // The rules for the text are those of the two-reply form, without the choice. "ER00OK00" is
    // looked up as one whole text, so it finds no message although it begins with a known code.
    const struct {
        const char* reply;
        QString expected;
    } cases[] = {
        {"OK00", QStringLiteral("OK00")},
        {"OK08", QStringLiteral("OK08: ") + Text("MESSAGE_MSG_WARN_VQ_PERIODIC_UNDETECTED")},
        {"ER52", QStringLiteral("ER52: ") + Text("MESSAGE_MSG_ERR_VQ_TEMPERATURE_ABNORMALITY_2")},
        {"ER00OK00", QStringLiteral("ER00OK00: ")},
        {"", QStringLiteral(": ")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ReplyCodeTable::DescribeReply2(QString::fromLatin1(c.reply)), c.expected) << c.reply;
}

TEST_F(ReplyCodes, MessagesFollowALanguageChangeOnlyAfterTheRebuild)
{
    const QString english = ReplyCodeTable::MessageForReply(QStringLiteral("ER10"));
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Chinese));
    // The table holds the texts it was built with, so loading Chinese alone changes nothing here.
    EXPECT_EQ(ReplyCodeTable::MessageForReply(QStringLiteral("ER10")), english);
    // With false, a table that is already filled stays as it is; only Rebuild takes up the new
    // language.
    ReplyCodeTable::Build(false);
    EXPECT_EQ(ReplyCodeTable::MessageForReply(QStringLiteral("ER10")), english);
    ReplyCodeTable::Rebuild();
    EXPECT_EQ(ReplyCodeTable::MessageForReply(QStringLiteral("ER10")), Text("MESSAGE_MSG_ERR_VQ_OVER_MEASUREMENT_RANGE"));
    // If both languages had the same text, the checks above could not tell an old table from a new
    // one.
    EXPECT_NE(ReplyCodeTable::MessageForReply(QStringLiteral("ER10")), english);
    // A rebuild replaces the entries. If it appended them, the count would grow past 37 with each
    // language change.
    EXPECT_EQ(ReplyCodeTable::Entries().size(), 37u);
}

// The code less 20 is read as three bits: 1 for warm-up, 2 for elapsed time, 4 for temperature.
// Code 25 gives 5, which is 4 + 1, so warm-up and temperature are set. Only 21 to 27 count: 20 and
// 28 are the edges, and 1021 shows that the last digits alone are not enough.
TEST(StatusFlags, WarningCodesCarryTheirConditionsAsBits)
{
    const struct {
        int code;
        bool warmUp;
        bool timeElapsed;
        bool temperature;
    } cases[] = {
        {21, true, false, false}, {22, false, true, false}, {23, true, true, false}, {24, false, false, true},
        {25, true, false, true},  {26, false, true, true},  {27, true, true, true},  {20, false, false, false},
        {28, false, false, false}, {0, false, false, false}, {7, false, false, false}, {1021, false, false, false},
        {-1, false, false, false},
    };
    for (const auto& c : cases) {
        const auto flags = ReplyCodeTable::StatusFlagsForCode(c.code);
        // All three flags are present even when none is set, so a caller can look each of them up
        // without testing for it first.
        ASSERT_EQ(flags.size(), 3u);
        EXPECT_EQ(flags.at(App::StatusFlagWarmUp), c.warmUp) << c.code;
        EXPECT_EQ(flags.at(App::StatusFlagTimeElapsed), c.timeElapsed) << c.code;
        EXPECT_EQ(flags.at(App::StatusFlagTemperature), c.temperature) << c.code;
    }
}
