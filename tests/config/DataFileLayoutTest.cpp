/*
 * Checks the text layer of the data-file readers on strings alone: splitting fields, converting
 * hex and decimal numbers, rounding to single precision, and the header pass that turns a whole
 * text into header values and data lines. Many tests loop over a table of cases, with a trace that
 * identifies the failing row. The header tests give the pass a text and a template key such as
 * ".lrv", then compare the filled LineHeader. Where messages matter, a LogCapture is set up before
 * the pass runs, and Failures picks out its warnings and errors.
 */
#include "config/DataFileUtilLayout.h"

#include "config/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

using namespace DataFileTest;
using DataFileUtil::HeaderField;

namespace {

TEST(FieldHelpers, SplitFieldsDropsEmptyFieldsAndGetFirstFieldTakesTheFirstLeft)
{
    // Separators at the start, in the middle or at the end leave no empty entries, so a field's
    // index is not its column: ",,late" gives "late" at index 0. Blanks stay part of a field. When
    // nothing is left, the first field is an empty string.
    const struct {
        const char* text;
        std::vector<QString> fields;
        const char* first;
    } cases[] = {
        {"alpha,,beta,,", {"alpha", "beta"}, "alpha"},
        {"", {}, ""},
        {",,,,", {}, ""},
        {",,late", {"late"}, "late"},
        {" spaced , kept ", {" spaced ", " kept "}, " spaced "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DataFileUtil::SplitFields(QString::fromUtf8(c.text)), c.fields);
        EXPECT_EQ(DataFileUtil::GetFirstField(QString::fromUtf8(c.text)), QString::fromUtf8(c.first));
    }
}

TEST(FieldHelpers, HexToFloatNeedsExactlyFourBytes)
{
    // The digits are the bits of a single, highest byte first. 43BE0000 has exponent 135 - 127 = 8
    // and fraction 62/128, so it is 1.484375 * 256 = 380. A wrong byte count gives 0.0, which the
    // caller cannot tell from a real zero.
    const struct {
        const char* text;
        float value;
    } cases[] = {
        {"3F800000", 1.0f},
        {"43BE0000", 380.0f},
        {"3f800000", 1.0f},
        {"3F80", 0.0f},           // two bytes
        {"F800000", std::bit_cast<float>(0x0F800000u)},  // a leading odd digit is a byte
        {"3F-80 00:00", 1.0f},    // other characters are skipped
        {"3F80000000", 0.0f},     // five bytes
        {"", 0.0f},
        {"zz", 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(DataFileUtil::HexToFloat(QString::fromLatin1(c.text)), c.value);
    }
    // Four bytes are converted whatever they hold, so infinity comes through; the finite check is
    // not part of this function.
    EXPECT_TRUE(std::isinf(DataFileUtil::HexToFloat(QStringLiteral("7F800000"))));
}

TEST(NumberRule, OnlyCompleteFiniteNumbersOtherThanTheMarkerAreValid)
{
    // The marker is the largest positive double. It parses well and is finite, yet counts as no
    // value, while its negative is an ordinary number. Blanks around a number are accepted, but a
    // blank or comma inside it is not.
    const struct {
        const char* field;
        bool valid;
        double value;
    } cases[] = {
        {"1.5", true, 1.5},       {"  -2e3 ", true, -2000.0}, {"+7", true, 7.0},
        {"1E-05", true, 1e-5},    {".5", true, 0.5},          {"1,5", false, 0},
        {"1 000", false, 0},      {"", false, 0},             {"  ", false, 0},
        {"0x10", false, 0},       {"12abc", false, 0},        {"inf", false, 0},
        {"nan", false, 0},        {"1e400", false, 0},        {"1.7976931348623157e308", false, 0},
        {"-1.7976931348623157e308", true, -1.7976931348623157e308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        // The start value shows that a refused field leaves the output as it was, so a caller's
        // earlier value survives a failed parse.
        double value = -99.0;
        EXPECT_EQ(DataFileUtil::ParseValidNumber(QString::fromLatin1(c.field), value), c.valid);
        EXPECT_EQ(value, c.valid ? c.value : -99.0);
    }
}

TEST(NumberRule, RoundToSingleKeepsSinglesAndOverflowsLikeTheConversion)
{
    constexpr double largest = std::numeric_limits<float>::max();
    EXPECT_EQ(DataFileUtil::RoundToSingle(1.0), 1.0);
    EXPECT_EQ(DataFileUtil::RoundToSingle(0.1), static_cast<double>(0.1f));
    // This value lies above the largest single by far less than half a step between singles, so it
    // rounds back down. Only values further out, as in the next two checks, become infinite.
    EXPECT_EQ(DataFileUtil::RoundToSingle(largest * (1 + 1e-9)), largest);
    EXPECT_EQ(DataFileUtil::RoundToSingle(-1e300), -std::numeric_limits<double>::infinity());
    // The marker value turns into infinity here, so a comparison with the marker has to come
    // before the rounding.
    EXPECT_EQ(DataFileUtil::RoundToSingle(std::numeric_limits<double>::max()),
              std::numeric_limits<double>::infinity());
}

TEST(MessageNumbers, WavelengthsHaveAtMostSixSignificantDigits)
{
    EXPECT_EQ(DataFileUtil::WavelengthText(380.0), "380");
    EXPECT_EQ(DataFileUtil::WavelengthText(380.5), "380.5");
    // The limit counts digits on both sides of the point: three before it leave three after it.
    // Trailing zeros are not written, as 380.0 shows.
    EXPECT_EQ(DataFileUtil::WavelengthText(380.1234567), "380.123");
}

// The ".lrv" template is the shortest: "#Title" + value, "#DataValue", the heading.
QString Lrv(const QStringList& lines)
{
    return Join(lines);
}

TEST(HeaderPass, FillsValuesAndDataLines)
{
    LogCapture log;
    DataFileUtil::LineHeader header;
    ASSERT_TRUE(DataFileUtil::ParseAndValidateLineHeader(
        Lrv({"#Title,,", "My title,,", "#DataValue", "WaveLength,TargetSpectrum", "380,1", "",
             "381,2", "#EOF", "anything,after", "#EOF"}),
        QStringLiteral(".lrv"), header));
    EXPECT_EQ(header.value(HeaderField::Title), "My title,,");  // the whole value line
    // An empty line between rows is kept as a data line, so rows keep their distance from the
    // heading. The first line that begins with #EOF ends the data, and what follows it is ignored.
    EXPECT_EQ(header.dataLines, (std::vector<QString>{"380,1", "", "381,2"}));
    // The ".lrv" template has no #CreatedBy key; a field that the template lacks reads as an empty
    // string.
    EXPECT_EQ(header.value(HeaderField::CreatedBy), "");
    EXPECT_TRUE(log.Texts().isEmpty());
}

TEST(HeaderPass, KeysMatchOnTheirBeginningOnly)
{
    // The second case also shows that the pass sets no minimum number of rows. In the last case
    // #EOF occurs within the text, which is enough to avoid the "Missing #EOF" failure, but no
    // line begins with it, so the data runs to the last line.
    const struct {
        const char* name;
        QStringList lines;
        const char* templateKey;
        const char* title;
        std::vector<QString> data;
    } cases[] = {
        {"trailing letters after a key", {"#TitleAndMore", "t", "#DataValue", "WaveLength,TargetSpectrum", "1", "#EOF"},
         ".lrv", "t", {"1"}},
        {"an empty value line", {"#Title", "", "#DataValue", "WaveLength,TargetSpectrum", "#EOF"},
         ".lrv", "", {}},
        {"#DataValueHex for the ncf key",
         {"#Title", "t", "#SerialNo", "", "#AvailableTo", "", "#AssociatedInstSerialNo", "",
          "#CalibratedDate", "", "#CalibratedBy", "", "#DataProfile", "", "#DataID", "",
          "#DataValueHex",
          "WaveLength,Level_1.0deg,Level_0.2deg,Level_0.1deg,Wave_1.0deg,Wave_0.2deg,Wave_0.1deg",
          "#EOF"},
         ".ncf", "t", {}},
        {"#EOF only at the end of a data line",
         {"#Title", "t", "#DataValue", "WaveLength,TargetSpectrum", "380,1", "381,2#EOF", "382,3"},
         ".lrv", "t", {"380,1", "381,2#EOF", "382,3"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DataFileUtil::LineHeader header;
        EXPECT_TRUE(DataFileUtil::ParseAndValidateLineHeader(c.lines.join(u'\n'),
                                                             QString::fromLatin1(c.templateKey),
                                                             header));
        EXPECT_EQ(header.value(HeaderField::Title), QString::fromLatin1(c.title));
        EXPECT_EQ(header.dataLines, c.data);
    }
}

TEST(HeaderPass, AValueLineBeginningWithDataValueKeepsTheNextLineAValueLine)
{
    // ".txt": the #Title value "#DataValue" leaves a value line expected, so "#CreatedBy" is
    // stored as the creator and the pass then expects the key "#DataProfile".
    LogCapture log;
    DataFileUtil::LineHeader header;
    // The line end that Join adds puts the appended #EOF on a line of its own. With it there, the
    // only failure is "someone" standing where a key is expected.
    EXPECT_FALSE(DataFileUtil::ParseAndValidateLineHeader(
        Lrv({"#Title", "#DataValue", "#CreatedBy", "someone"}) + "#EOF", QStringLiteral(".txt"),
        header));
    EXPECT_EQ(header.value(HeaderField::Title), "#DataValue");
    EXPECT_EQ(header.value(HeaderField::CreatedBy), "#CreatedBy");
    EXPECT_EQ(Failures(log), QStringList{"WarningLog: DataFileUtil::ParseAndValidateLineHeader: Line "
                                         "header #DataProfile is not at the expected location"});
}

TEST(HeaderPass, FailuresNameTheirCause)
{
    const QString prefix = QStringLiteral("WarningLog: DataFileUtil::ParseAndValidateLineHeader: ");
    // Each case must leave exactly one message. An #EOF that comes too early is reported as such
    // and not as a misplaced key, even where a value line was due.
    const struct {
        const char* name;
        QStringList lines;
        const char* message;
    } cases[] = {
        {"no #EOF anywhere", {"#Title", "t", "#DataValue", "WaveLength,TargetSpectrum", "380,1"},
         "Missing #EOF"},
        {"#eof in lower case", {"#Title", "t", "#DataValue", "WaveLength,TargetSpectrum", "#eof"},
         "Missing #EOF"},
        {"#EOF before the heading", {"#Title", "t", "#DataValue", "#EOF"}, "Unexpected #EOF"},
        {"#EOF as a value line", {"#Title", "#EOF"}, "Unexpected #EOF"},
        {"keys are case-sensitive", {"#title", "t", "#EOF"},
         "Line header #Title is not at the expected location"},
        {"a key out of order", {"#DataValue", "#Title", "t", "#EOF"},
         "Line header #Title is not at the expected location"},
        {"a wrong heading", {"#Title", "t", "#DataValue", "Wavelength,TargetSpectrum", "#EOF"},
         "Line header WaveLength,TargetSpectrum is not at the expected location"},
        {"an empty file", {""}, "Missing #EOF"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        DataFileUtil::LineHeader header;
        EXPECT_FALSE(DataFileUtil::ParseAndValidateLineHeader(c.lines.join(u'\n'),
                                                              QStringLiteral(".lrv"), header));
        EXPECT_EQ(Failures(log), QStringList{prefix + c.message});
    }
}

TEST(HeaderPass, EachPassStartsFromAnEmptyHeader)
{
    DataFileUtil::LineHeader header;
    ASSERT_TRUE(DataFileUtil::ParseAndValidateLineHeader(
        Lrv({"#Title", "first", "#DataValue", "WaveLength,TargetSpectrum", "380,1", "#EOF"}),
        QStringLiteral(".lrv"), header));
    LogCapture log;
    // This text fails for want of #EOF, and still the title and the row of the first pass are
    // gone. A caller that reuses a header never sees old values after a failure.
    EXPECT_FALSE(DataFileUtil::ParseAndValidateLineHeader(QStringLiteral("no end"),
                                                          QStringLiteral(".lrv"), header));
    EXPECT_EQ(header.value(HeaderField::Title), "");
    EXPECT_TRUE(header.dataLines.empty());
}

TEST(HeaderPass, UnknownTemplateIsRefused)
{
    LogCapture log;
    DataFileUtil::LineHeader header;
    // The text contains #EOF, so the refusal comes from the template key and not from a missing
    // end.
    EXPECT_FALSE(DataFileUtil::ParseAndValidateLineHeader(QStringLiteral("#EOF"),
                                                          QStringLiteral(".csv"), header));
    EXPECT_EQ(Failures(log).size(), 1);
}

} // namespace
