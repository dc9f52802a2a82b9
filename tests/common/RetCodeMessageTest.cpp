// Result-code messages and the command-log text of a device.
#include "common/CommonUtil.h"
#include "common/LocalizationUtil.h"

#include "support/QtPrinters.h"
#include "support/UiTextLookup.h"

#include "plugins/vqx/VQXComCommand.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <string>
#include <utility>
#include <vector>

namespace {

// The key is resolved through UiTextOfKey while a test runs, so the expected text follows the
// loaded language.
struct CodeKey {
    int code;
    const char* key;
};

// Every code of the table with the key that explains it, in table order.
const CodeKey tableCodes[] = {
    {7, "MESSAGE_MSG_WARN_VQ_DATE_TIME_ABNORMAL"},
    {8, "MESSAGE_MSG_WARN_VQ_PERIODIC_UNDETECTED"},
    {21, "MESSAGE_MSG_WARN_VQ_DARK_VALUE_WITHIN_20_MIN"},
    {22, "MESSAGE_MSG_WARN_VQ_DARK_VALUE_PASS_8_HOURS"},
    {23, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1021_1022"},
    {24, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_TEMP_CHANGE"},
    {25, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1021_1024"},
    {26, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1022_1024"},
    {27, "MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_1021_1022_1024"},
    {1000, "MESSAGE_MSG_ERR_VQ_INVALID_COMMAND"},
    {1002, "MESSAGE_MSG_ERR_VQ_MEASUREMENT_IN_PROCESS"},
    {2007, "MESSAGE_MSG_ERR_VQ_MEASUREMENT_IN_PROCESS"},
    {1005, "MESSAGE_MSG_ERR_VQ_NO_COMPENSATION_VALUES"},
    {1010, "MESSAGE_MSG_ERR_VQ_OVER_MEASUREMENT_RANGE"},
    {1017, "MESSAGE_MSG_ERR_VQ_PARAMETER_ERROR"},
    {2001, "MESSAGE_MSG_ERR_VQ_PARAMETER_ERROR"},
    {1020, "MESSAGE_MSG_ERR_VQ_NO_DATA"},
    {1030, "MESSAGE_MSG_ERR_VQ_MEMORY_FROM"},
    {1031, "MESSAGE_MSG_ERR_VQ_MEMORY_FERAM"},
    {1032, "MESSAGE_MSG_ERR_VQ_MEMORY_FROM_TIMEOUT"},
    {1034, "MESSAGE_MSG_ERR_VQ_CLOCK_IC"},
    {1051, "MESSAGE_MSG_ERR_VQ_TEMPERATURE_ABNORMALITY"},
    {1052, "MESSAGE_MSG_ERR_VQ_TEMPERATURE_ABNORMALITY_2"},
    {1071, "MESSAGE_MSG_ERR_VQ_SYNC_OUT_OF_RANGE"},
    {1081, "MESSAGE_MSG_ERR_VQ_SHUTTER_ABNORMALITY"},
    {1082, "MESSAGE_MSG_ERR_VQ_INTERNAL_ND_ABNORMALITY"},
    {1083, "MESSAGE_MSG_ERR_VQ_MEASUREMENT_ANGLE_ABNORMALITY"},
    {1084, "MESSAGE_MSG_ERR_VQ_COOLING_FAN_ABNORMALITY"},
    {1090, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY"},
    {1091, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_1"},
    {1092, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_2"},
    {1093, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_3"},
    {1094, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_4"},
    {1095, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_5"},
    {1096, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_6"},
    {1097, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_7"},
    {1098, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_8"},
    {1099, "MESSAGE_MSG_ERR_VQ_FIRMWARE_ABNORMALITY_9"},
    {2008, "MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR"},
    {2009, "MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR"},
    {2010, "MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR"},
    {2011, "MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR"},
    {2012, "MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR"},
    {2013, "MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR"},
    {2014, "MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR"},
    {2015, "MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR"},
    {2016, "MESSAGE_MSG_ERR_APP_COMMUNICATION_ERROR"},
    {2998, "MESSAGE_MSG_ERR_MODEL_MISMATCH"},
};

// Loads the translations first and rebuilds second, because the message table keeps the texts it
// was built with. In the reverse order the table would still hold the previous language. A failed
// load returns from this helper before the rebuild.
void UseLanguage(App::Language language)
{
    ASSERT_TRUE(LoadLocalizationResource(qApp, language));
    CommonUtil::RebuildRetCodeMessageTable();
}

// The loaded translations and the message table outlive a single test, so each test of this
// fixture starts by setting both to English, even after one that ended in Japanese or Chinese.
class RetCodeMessages : public ::testing::Test {
protected:
    void SetUp() override { UseLanguage(App::English); }
};

} // namespace

// A plain TEST instead of the fixture, whose SetUp would already have built the table.
TEST(RetCodeMessageTable, FirstLookupFillsTheTable)
{
    // Once another test in the same process has filled the table, the filling on first use can no
    // longer be seen, so the test is skipped and does not fail.
    if (!CommonUtil::RetCodeMessageTable().empty())
        GTEST_SKIP() << "needs a process of its own (CTest runs each test alone)";
    // Only the translations are loaded here, with no rebuild. The table stays empty until the
    // lookup of 1010 below builds it.
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::English));
    EXPECT_EQ(CommonUtil::GetRetCodeMessage(1010), QStringLiteral("The measuring subject is out of measurement range."));
    // One lookup fills the whole table, not just the row asked for: 48 is the number of rows in
    // tableCodes.
    EXPECT_EQ(CommonUtil::RetCodeMessageTable().size(), 48u);
}

// Compares two routes to the same text: the message stored in the table for a code, and a direct
// lookup of its key. With three languages and 48 rows this makes 144 comparisons, and a table left
// in the previous language would show up as a mismatch.
TEST_F(RetCodeMessages, EveryCodeGivesItsTranslatedTextInEveryLanguage)
{
    for (App::Language language : {App::English, App::Japanese, App::Chinese}) {
        UseLanguage(language);
        for (const CodeKey& c : tableCodes) {
            const QString text = UiTextOfKey(c.key);
            // An unknown code gives the empty text as well, so without this check a missing
            // translation could match a missing table entry and pass.
            ASSERT_FALSE(text.isEmpty()) << c.key;
            EXPECT_EQ(CommonUtil::GetRetCodeMessage(c.code), text) << c.code << " in language " << language;
        }
    }
}

// The order is that of tableCodes, which is not numeric throughout: 2007 stands right after 1002
// and 2001 right after 1017, next to the code whose key they share.
TEST_F(RetCodeMessages, TableHoldsTheCodesInOrderAndARebuildKeepsItsSize)
{
    // SetUp has already built the table once, so both rounds rebuild a filled one. A rebuild that
    // appended without clearing would give 96 rows or more.
    for (int round = 0; round < 2; ++round) {
        CommonUtil::RebuildRetCodeMessageTable();
        const auto table = CommonUtil::RetCodeMessageTable();
        // Must stop the test on a mismatch, since the loop below uses the table's size to index
        // tableCodes and a longer table would read past its end.
        ASSERT_EQ(table.size(), std::size(tableCodes));
        for (std::size_t i = 0; i < table.size(); ++i)
            EXPECT_EQ(table[i].code, tableCodes[i].code) << i;
    }
}

TEST_F(RetCodeMessages, SharedTextsInEnglish)
{
    const QString communication = QStringLiteral("Communication error with instrument.");
    // Nine consecutive codes, both ends included, share one text.
    for (int code = 2008; code <= 2016; ++code)
        EXPECT_EQ(CommonUtil::GetRetCodeMessage(code), communication) << code;
    EXPECT_EQ(CommonUtil::GetRetCodeMessage(1002), CommonUtil::GetRetCodeMessage(2007));
    EXPECT_EQ(CommonUtil::GetRetCodeMessage(1017), CommonUtil::GetRetCodeMessage(2001));
    // Unlike the pairs above, 1090 and 1091 have different keys. Only their English texts agree,
    // so this holds for the language set by SetUp.
    EXPECT_EQ(CommonUtil::GetRetCodeMessage(1091), CommonUtil::GetRetCodeMessage(1090));
    EXPECT_EQ(CommonUtil::GetRetCodeMessage(25),
              QStringLiteral("The dark response measurement results during warm-up time (within 20 minutes from power on) were used.\n"
                             "The temperature of the instrument has changed (more than 6 ℃) since the last dark response measurement.\n"
                             "Dark remeasurement is recommended."));
}

TEST_F(RetCodeMessages, CodesWithoutEntryGiveTheEmptyText)
{
    // Many of these sit right beside an entry: 6 and 9 around 7 and 8, 28 after 27, 1001 between
    // 1000 and 1002, 2017 after 2016, 2997 before 2998. A lookup by range or nearest code would
    // fail here.
    for (int code : {0, 1, 6, 9, 20, 28, 999, 1001, 1003, 1004, 1100, 1999, 2000, 2002, 2005, 2006, 2017, 2997, 9000, 9999, -1})
        EXPECT_TRUE(CommonUtil::GetRetCodeMessage(code).isEmpty()) << code;
}

TEST_F(RetCodeMessages, MessagesFollowALanguageChangeOnlyAfterTheRebuild)
{
    // Kept in a variable of its own, so the old text can still be compared after the table has
    // been rebuilt.
    const QString english = CommonUtil::GetRetCodeMessage(7);
    ASSERT_TRUE(LoadLocalizationResource(qApp, App::Japanese));
    // Loading another language does not touch the stored messages, so the lookup still gives the
    // English text.
    EXPECT_EQ(CommonUtil::GetRetCodeMessage(7), english);
    CommonUtil::RebuildRetCodeMessageTable();
    EXPECT_EQ(CommonUtil::GetRetCodeMessage(7), UiTextOfKey("MESSAGE_MSG_WARN_VQ_DATE_TIME_ABNORMAL"));
    // Makes sure the two languages really differ for this code, as the comparison with the
    // looked-up text would also pass if they were the same.
    EXPECT_NE(CommonUtil::GetRetCodeMessage(7), english);
    CommonUtil::BuildRetCodeMessageTable(false);  // filled: nothing to do
    EXPECT_EQ(CommonUtil::RetCodeMessageTable().size(), 48u);
}

namespace {

using Exchange = std::pair<std::string, std::string>;

// A plug-in object with a command log of scripted exchanges.
class LoggingSensor : public VQX::ISensor, public VQX::IComCommand {
public:
    // Appends the scripted exchanges in order, then a null entry if asked for, and returns the
    // scripted result whatever was added. A test can therefore combine a failure code with a
    // filled log.
    VQX::RetCode GetComCommandLog(int handle, std::vector<std::shared_ptr<VQX::AbstractComCommand>>& log) override
    {
        ++calls;
        askedHandle = handle;
        for (const auto& [sent, reply] : exchanges)
            log.push_back(std::make_shared<VQX::ComCommand>(sent, reply));
        if (appendNull)
            log.push_back(nullptr);
        return result;
    }

    std::vector<Exchange> exchanges;
    bool appendNull = false;
    VQX::RetCode result{0, 0};
    int calls = 0;
    // Stays at -1 until the first call, which differs from the handles 3 and 7 that the tests use.
    int askedHandle = -1;
};

// Implements ISensor but not IComCommand, so it has no command log to ask for.
class SilentSensor : public VQX::ISensor {};

// The sensor may be null. The handle is a shared pointer of its own, so a test can remove it and
// leave the sensor in place.
std::shared_ptr<App::DeviceInfo> DeviceWith(std::shared_ptr<VQX::ISensor> sensor, int handle = 3)
{
    auto device = std::make_shared<App::DeviceInfo>();
    device->sensor = std::move(sensor);
    device->deviceHandle = std::make_shared<int>(handle);
    return device;
}

} // namespace

TEST(ComCommandLogText, RendersEveryExchangeInLogOrder)
{
    using namespace std::string_literals;
    // A logged text keeps its own carriage return and the rendering adds a line feed, so
    // "MEAS,1\r" ends in "\r\n" while "TEST" ends in "\n" alone. The s suffix on the NUL case is
    // needed: it keeps the bytes after the NUL in the string, where a plain literal would already
    // be cut before reaching the code under test.
    const struct {
        const char* name;
        std::vector<Exchange> exchanges;
        // A failure code does not suppress the text: with 1017 and one entry, that entry is still
        // rendered.
        VQX::RetCode result;
        const char* expected;
    } cases[] = {
        {"two exchanges", {{"MEAS,1\r", "OK00,1000\r"}, {"", "OK00,0,1,2\r"}}, {0, 0},
         "Send command: MEAS,1\r\nReceive command: OK00,1000\r\n"
         "Send command: \nReceive command: OK00,0,1,2\r\n"},
        {"failed call still shows what it gave", {{"RMTS,1\r", "ER17\r"}}, {1017, 0x10},
         "Send command: RMTS,1\r\nReceive command: ER17\r\n"},
        {"text ends at a NUL byte", {{"IDDR\0junk"s, "OK00,VQ-7700\0\0"s}}, {0, 0},
         "Send command: IDDR\nReceive command: OK00,VQ-7700\n"},
        {"UTF-8 is kept", {{"TEST", "OK00,25\xE2\x84\x83"}}, {0, 0},
         "Send command: TEST\nReceive command: OK00,25℃\n"},
        {"empty log", {}, {0, 0}, ""},
        {"failed call without entries", {}, {2008, 0}, ""},
    };
    for (const auto& c : cases) {
        // A new sensor for each case keeps the call count and the recorded handle from carrying
        // over.
        auto sensor = std::make_shared<LoggingSensor>();
        sensor->exchanges = c.exchanges;
        sensor->result = c.result;
        EXPECT_EQ(CommonUtil::GetComCommandLogText(DeviceWith(sensor, 7)), QString::fromUtf8(c.expected)) << c.name;
        EXPECT_EQ(sensor->calls, 1) << c.name;
        // 7 differs from the default of DeviceWith, so the number must have come from this device.
        EXPECT_EQ(sensor->askedHandle, 7) << c.name;
    }
}

TEST(ComCommandLogText, EmptyEntriesAreSkipped)
{
    auto sensor = std::make_shared<LoggingSensor>();
    sensor->exchanges = {{"VERR\r", "OK00,1.00\r"}};
    // The null entry follows a real one, so the expected text shows that it adds no lines and does
    // not discard the exchange before it.
    sensor->appendNull = true;
    EXPECT_EQ(CommonUtil::GetComCommandLogText(DeviceWith(sensor)),
              QStringLiteral("Send command: VERR\r\nReceive command: OK00,1.00\r\n"));
}

TEST(ComCommandLogText, NoDeviceSensorHandleOrLogGivesTheEmptyTextWithoutACall)
{
    auto sensor = std::make_shared<LoggingSensor>();
    // The log has content, so an empty result below cannot come from an empty log.
    sensor->exchanges = {{"MEAS\r", "OK00\r"}};

    EXPECT_TRUE(CommonUtil::GetComCommandLogText(nullptr).isEmpty());
    EXPECT_TRUE(CommonUtil::GetComCommandLogText(DeviceWith(nullptr)).isEmpty());
    EXPECT_TRUE(CommonUtil::GetComCommandLogText(DeviceWith(std::make_shared<SilentSensor>())).isEmpty());

    // Everything but the handle is present. Of the devices in this test only this one holds the
    // counting sensor, so the count of zero at the end speaks for this case.
    auto withoutHandle = DeviceWith(sensor);
    withoutHandle->deviceHandle.reset();
    EXPECT_TRUE(CommonUtil::GetComCommandLogText(withoutHandle).isEmpty());
    EXPECT_EQ(sensor->calls, 0);
}
