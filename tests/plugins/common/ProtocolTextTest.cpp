/*
 * Exercises the text layer of the protocol in both directions: replies into a status, fields and
 * numbers, and values into request text. Most tests walk a table of cases under SCOPED_TRACE, so a
 * failure names its row. Reply tests copy the text through BufferOf into a ReplyBuffer, which
 * ReplyFields then splits in place, so field texts point into that buffer. Conversions start from
 * a preset value such as 1234 or 7.0, which must survive a refused text. Two loops with fixed
 * seeds add random float patterns and garbled replies.
 */
#include "plugins/common/protocol/ProtocolText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

namespace {

// The copy stops one byte short of the buffer's size and the buffer starts zeroed, so a NUL
// follows even a text that had to be cut. A reply without a carriage return therefore ends at that
// NUL.
ReplyBuffer BufferOf(const std::string& text)
{
    ReplyBuffer buffer{};
    std::memcpy(buffer.data(), text.data(), std::min(text.size(), buffer.size() - 1));
    return buffer;
}

// Copies the fields into strings so that a comparison with the expected list compares characters,
// not pointers into the buffer.
std::vector<std::string> FieldTexts(const ReplyFields& fields)
{
    std::vector<std::string> texts;
    for (int i = 0; i < fields.Count(); ++i) texts.emplace_back(fields.Text(i));
    return texts;
}

}  // namespace

// Exactly "OK" gives type 0 and any other start gives type 1. The code is read from the third
// character on, and 99 stands for an unreadable one. The fourth character decides whether reading
// is tried: "OK1A" gives 99 because 'A' is above '9', while "OK123" passes and yields all of 123.
TEST(ParseStatus, StatusFromTheFirstFourCharacters)
{
    struct Case {
        std::string reply;
        CommandStatus expected;
    };
    const Case cases[] = {
        {"OK00\r", {0, 0}},
        {"OK07,1\r", {0, 7}},
        {"ER10\r", {1, 10}},
        {"ER17\r", {1, 17}},
        {"ER20\r", {1, 20}},
        {"", {1, 99}},
        {"O", {1, 99}},
        {"OK", {0, 99}},
        {"OK5", {0, 5}},          // the missing fourth character is not above '9'
        {"OK0,5\r", {0, 0}},      // a comma is not above '9' either
        {"OKAB\r", {0, 99}},      // letters in the code position
        {"OK1A\r", {0, 99}},      // fourth character above '9'
        {"ok00\r", {1, 0}},       // status letters are case-sensitive
        {"XY42\r", {1, 42}},
        {"OK123\r", {0, 123}},    // leading digits read as far as they go
        {"OK99999999999999\r", {0, 99}},  // a code that does not fit an int is unreadable
        {"OK1\xB0\r", {0, 1}},    // a byte from 0x80 on compares as negative
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        // No row expects 7, so a call that leaves the status unwritten fails the first comparison.
        CommandStatus status{7, 7};
        ParseStatus(c.reply, status);
        EXPECT_EQ(status, c.expected);
        // The same text in the fixed buffer must give the same status as the string did.
        ParseStatus(BufferOf(c.reply), status);
        EXPECT_EQ(status, c.expected);
    }
}

// Runs of separators count as one, so empty fields vanish and later ones move down: in "OK00,1,,2"
// the 2 has index 2, not 3. Blanks are not separators and stay in the field.
TEST(ReplyFields, SplitsAtSeparatorsAndStopsAtTheFirstCarriageReturn)
{
    struct Case {
        std::string reply;
        std::vector<std::string> fields;
    };
    const Case cases[] = {
        {"OK00\r", {"OK00"}},
        {"OK00,1,,2\r", {"OK00", "1", "2"}},
        {"OK00,12;34[5]6_7\r", {"OK00", "12", "34", "5", "6", "7"}},
        {"OK00,1\rOK00,2\r", {"OK00", "1"}},
        {",,OK00,,\r", {"OK00"}},
        {"OK00,3F800000,C0000000", {"OK00", "3F800000", "C0000000"}},  // no CR: the buffer's end
        {"", {}},
        {"\r", {}},
        {"OK00, a b ,x\r", {"OK00", " a b ", "x"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reply);
        ReplyBuffer buffer = BufferOf(c.reply);
        const ReplyFields fields(buffer);
        EXPECT_EQ(FieldTexts(fields), c.fields);
    }
}

// An index outside the fields found falls back to field 0. Here that is "OK00", which starts with
// a letter, so a missing number fails to convert instead of reading as a false value. The indexes
// 599 and 600 lie on either side of the field limit.
TEST(ReplyFields, AFieldThatWasNotSentReadsAsTheStatusText)
{
    ReplyBuffer buffer = BufferOf("OK00\r");
    const ReplyFields fields(buffer);
    ASSERT_EQ(fields.Count(), 1);
    for (int index : {1, 5, 599, 600, -1, std::numeric_limits<int>::max()}) {
        SCOPED_TRACE(index);
        EXPECT_STREQ(fields.Text(index), "OK00");
        int value = 42;
        EXPECT_FALSE(fields.ToInt(index, value)) << "the status text has no leading digit";
        EXPECT_EQ(value, 42);
    }
}

TEST(ReplyFields, StopsAtTheFieldLimit)
{
    // The status is field 0 and number i is field i, so "599" in the last field kept puts the
    // limit at 600. The text up to there takes 4 + 18 + 270 + 2000 = 2292 characters, which the
    // buffer must hold for the limit, and not the buffer's end, to stop the split.
    std::string reply = "OK00";
    for (int i = 1; i < 700; ++i) reply += "," + std::to_string(i);
    reply += "\r";
    ReplyBuffer buffer = BufferOf(reply);
    const ReplyFields fields(buffer);
    EXPECT_EQ(fields.Count(), kReplyFieldLimit);
    EXPECT_STREQ(fields.Text(kReplyFieldLimit - 1), "599");
}

// SplitFields stores the offset of each field and, per line, the index of its first field. In "two
// lines" the 16 characters give OK00, 1, OK00, 2 and 3, so the second line starts at field 2.
// Asking for no lines still splits the first one but records no line start.
TEST(SplitFields, HonoursLengthLineCountAndLimit)
{
    struct Case {
        const char* name;
        std::string text;
        int length;
        int lineCount;
        int limit;
        int expectedCount;
        std::vector<int> expectedLineFirst;
        const char* lastField = nullptr;  // text of the last field found, when checked
    };
    const Case cases[] = {
        {"length below one", "OK00,1\r", 0, 1, 600, 0, {-1, -1}},
        {"length cuts a field", "OK00,123\r", 6, 1, 600, 2, {0, -1}},
        {"two lines", "OK00,1\rOK00,2,3\r", 16, 2, 600, 5, {0, 2}, "3"},
        {"limit", "A,B,C,D\r", 8, 1, 3, 3, {0, -1}, "C"},
        {"no lines asked", "A\rB\r", 4, 0, 600, 1, {-1, -1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The split writes a NUL behind a field in the text itself, so it works on a copy and the
        // table stays as it was.
        std::string text = c.text;
        // The array has exactly as many slots as the limit allows. The -1 in the line array below
        // marks lines that were never reached.
        std::vector<int> offsets(static_cast<std::size_t>(c.limit), -1);
        std::vector<int> lineFirst(2, -1);
        const int count = SplitFields(text.data(), c.length, c.lineCount, offsets.data(), c.limit,
                                      lineFirst.data());
        EXPECT_EQ(count, c.expectedCount);
        EXPECT_EQ(lineFirst, c.expectedLineFirst);
        if (c.lastField != nullptr && count > 0) {
            EXPECT_STREQ(text.c_str() + offsets[static_cast<std::size_t>(count - 1)], c.lastField);
        }
    }
    // A null text yields no fields even with a positive length.
    int offsets[4];
    EXPECT_EQ(SplitFields(nullptr, 10, 1, offsets, 4, nullptr), 0);
}

// The text is the bit pattern as eight uppercase digits, sign bit first. For -2.0 the sign is 1,
// the biased exponent 128 and the fraction 0, which gives C0000000.
TEST(FloatHex, FormatsAndParsesTheSinglePrecisionBitPattern)
{
    struct Case {
        float value;
        const char* text;
    };
    const Case cases[] = {
        {1.0f, "3F800000"},
        {-2.0f, "C0000000"},
        {0.0f, "00000000"},
        {-0.0f, "80000000"},
        {0.5f, "3F000000"},
        {std::numeric_limits<float>::infinity(), "7F800000"},
        {std::numeric_limits<float>::denorm_min(), "00000001"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFloatHex(c.value), c.text);
        float parsed = 123.0f;
        ASSERT_TRUE(ParseFloatHex(c.text, parsed));
        // Compares bits because 0.0 and -0.0 are equal as floats, which would hide a lost sign.
        EXPECT_EQ(std::memcmp(&parsed, &c.value, sizeof parsed), 0);
    }
}

// Line noise must not pass as a value: one character that is not a hex digit fails the field.
TEST(FloatHex, ParsingTakesEitherCaseAndRefusesAnyOtherCharacter)
{
    struct Case {
        const char* text;
        bool ok;
        float value;
    };
    // Fewer than eight digits are accepted: "1" is pattern 00000001, the smallest denormal, to
    // which 1.4e-45f rounds. Blanks and a carriage return fail the field at either end, although
    // the integer and real conversions skip leading blanks.
    const Case cases[] = {
        {"3f800000", true, 1.0f},
        {"  3F800000", false, 0},
        {"3F800000\r", false, 0},
        {"3F800000,1", false, 0},
        {"3F800000 ", false, 0},
        {"3F80000G", false, 0},
        {"3F8?0000", false, 0},
        {"3F800000\x01", false, 0},
        {"1", true, 1.4e-45f},
        {"", false, 0},
        {"   ", false, 0},
        {"OK00", false, 0},
        {"-3F800000", false, 0},
        {"100000000", false, 0},  // nine digits do not fit 32 bits
        {"FFFFFFFFFFFFFFFFFFFF", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        float parsed = 7.0f;
        EXPECT_EQ(ParseFloatHex(c.text, parsed), c.ok);
        EXPECT_EQ(parsed, c.ok ? c.value : 7.0f);
    }
    // Every pattern survives the round trip, NaN payloads included.
    std::mt19937 random(7);
    for (int i = 0; i < 2000; ++i) {
        const std::uint32_t bits = random();
        float value;
        // The bits are copied, not converted, and compared as integers below, because a NaN never
        // equals itself.
        std::memcpy(&value, &bits, sizeof value);
        float parsed = 0;
        ASSERT_TRUE(ParseFloatHex(FormatFloatHex(value), parsed));
        std::uint32_t back;
        std::memcpy(&back, &parsed, sizeof back);
        ASSERT_EQ(back, bits);
    }
}

// Leading blanks and one sign are taken, then digits up to the first other character, so "12abc"
// is 12. A number outside the int range is refused, not clamped: 2147483648, one above the
// maximum, leaves 1234 in place.
TEST(NumberTexts, IntegerConversion)
{
    struct Case {
        const char* text;
        bool ok;
        int value;
    };
    const Case cases[] = {
        {"42", true, 42},
        {"  -17", true, -17},
        {"+5", true, 5},
        {"12abc", true, 12},
        {"007", true, 7},
        {"2147483647", true, std::numeric_limits<int>::max()},
        {"-2147483648", true, std::numeric_limits<int>::min()},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"OK00", false, 0},
        {"+-1", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        int value = 1234;
        EXPECT_EQ(ParseIntText(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 1234);
    }
}

// Follows the same prefix rule as integers, so "59.94Hz" is 59.94. After blanks and a sign a digit
// must come, possibly behind a point, which refuses "nan", "inf" and a lone point. 1e999 is
// refused because it overflows a double.
TEST(NumberTexts, RealConversion)
{
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    const Case cases[] = {
        {"1.5", true, 1.5},
        {" -0.25", true, -0.25},
        {"+60.00", true, 60.0},
        {".5", true, 0.5},
        {"-.5", true, -0.5},
        {"3e2", true, 300.0},
        {"59.94Hz", true, 59.94},
        {"1e999", false, 0},
        {"", false, 0},
        {".", false, 0},
        {"nan", false, 0},
        {"inf", false, 0},
        {"OK00", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 1234;
        EXPECT_EQ(ParseDoubleText(c.text, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 1234);
    }
}

TEST(RequestTexts, ParametersAndFraming)
{
    EXPECT_EQ(BuildRequest("DMES"), "DMES\r");
    EXPECT_EQ(BuildRequest("MEAS", {FormatInt(1)}), "MEAS,1\r");
    EXPECT_EQ(BuildRequest("SCMS", {FormatInt(1), FormatInt(-6000)}), "SCMS,1,-6000\r");

    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    // 2.25 is exact in binary, so the tie goes to the even digit and gives 2.2, while 59.999
    // carries over to 60.00. The 1e20 row needs far more characters than a usual value.
    const Case reals[] = {
        {1.5, 6, "1.500000"}, {2.25, 1, "2.2"},  {0.05, 2, "0.05"},   {-3.0, 1, "-3.0"},
        {59.999, 2, "60.00"}, {0.0, 0, "0"},     {1e20, 1, "100000000000000000000.0"},
    };
    for (const auto& c : reals) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatFixed(c.value, c.decimals), c.text);
    }

    EXPECT_EQ(FormatDateYmd(2024, 3, 5), "20240305");
    EXPECT_EQ(FormatDateYmd(999, 12, 31), "09991231");
}

TEST(TextHelpers, TrimmingAndSplitting)
{
    EXPECT_EQ(GetStatusText("OK00,1,2\r"), "OK00");
    EXPECT_EQ(GetStatusText("ER"), "ER");
    EXPECT_EQ(GetStatusText(""), "");

    struct TrimCase {
        std::string text;
        std::string result;
        std::string argumentAfter;
    };
    // Trailing blanks in the argument become NULs without changing its length: "VQ-7700  \r" keeps
    // its 10 characters, the last three now NUL. The result ends at the first NUL, so "AB\0CD"
    // gives "AB" although CD stays in the argument. Strings with inner NULs need an explicit
    // length, or the constructor would stop at the first one.
    const TrimCase trims[] = {
        {"VQ-7700  \r", "VQ-7700", std::string("VQ-7700\0\0\0", 10)},
        {"A B \t", "A B", std::string("A B\0\0", 5)},
        {"", "", ""},
        {" \r", "", std::string("\0\0", 2)},
        {std::string("AB\0CD \r", 7), "AB", std::string("AB\0CD\0\0", 7)},
    };
    for (const auto& c : trims) {
        SCOPED_TRACE(c.result);
        std::string argument = c.text;
        EXPECT_EQ(TrimTrailingBlanks(argument), c.result);
        EXPECT_EQ(argument, c.argumentAfter);
    }

    struct SplitCase {
        const char* text;
        const char* delimiters;
        std::vector<std::string> tokens;
    };
    // Each character of the delimiter text separates on its own, and empty tokens are dropped.
    // Without delimiters the whole text is one token.
    const SplitCase splits[] = {
        {",a,,b,", ",", {"a", "b"}},
        {"a", ",", {"a"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"1.2;3 4", "; ", {"1.2", "3", "4"}},
        {"abc", "", {"abc"}},
    };
    for (const auto& c : splits) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SplitByDelimiters(c.text, c.delimiters), c.tokens);
    }

    EXPECT_EQ(TrimCharacters("  VQ-7700 A  ", " "), "VQ-7700 A");
    EXPECT_EQ(TrimCharacters("    ", " "), "");
    EXPECT_EQ(TrimCharacters("", " "), "");
    EXPECT_EQ(TrimCharacters("x", " "), "x");
    EXPECT_EQ(TrimCharacters("--a-b--", "-"), "a-b");
}

// Garbled, truncated and binary replies: every helper stays inside the buffer and reports a result.
TEST(GarbledReplies, NeverReadOutsideTheBuffer)
{
    std::mt19937 random(11);
    const std::string alphabet = "OKER0123456789,;[]_\r\n ABCDEF\x80\xFF";
    for (int i = 0; i < 3000; ++i) {
        ReplyBuffer buffer{};
        // Lengths run up to 39 past the buffer's size, so some rounds fill it to the last byte and
        // leave no NUL. The loop bound keeps the writes inside.
        const std::size_t length = random() % (buffer.size() + 40);
        for (std::size_t j = 0; j < std::min(length, buffer.size()); ++j)
            buffer[j] = (i % 3 == 0) ? static_cast<char>(random()) : alphabet[random() % alphabet.size()];
        // A transport that filled the whole buffer: ReplyFields restores the final NUL itself.
        CommandStatus status;
        // Runs before ReplyFields is built, so it can meet a buffer without any NUL.
        ParseStatus(buffer, status);
        EXPECT_TRUE(status.type == 0 || status.type == 1);
        const ReplyFields fields(buffer);
        ASSERT_LE(fields.Count(), kReplyFieldLimit);
        // Goes one past the last field to cover the fallback, which must also point into the
        // buffer when no field was found at all.
        for (int f = 0; f <= fields.Count(); ++f) {
            const char* text = fields.Text(f);
            ASSERT_GE(text, buffer.data());
            ASSERT_LT(text + std::strlen(text), buffer.data() + buffer.size());
            int n;
            double d;
            float x;
            // The results are ignored, since random text may or may not convert.
            ParseIntText(text, n);
            ParseDoubleText(text, d);
            ParseFloatHex(text, x);
        }
    }
}
