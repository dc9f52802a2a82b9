/*
 * Feeds accessory calibration texts to the parser and checks the status code, the filled data and
 * the logged messages. The tests start from a valid fixture, change one part of it, join the lines
 * into a text and hand it to Parse, which supplies the fixed model and, by default, the 0.5 to 2.0
 * Level range. Two layouts are covered: the regular one with named header fields, and the legacy
 * one, a bracketed serial number followed by bare values. A text whose first line is not legacy
 * goes down the regular path and leaves a notice. Tests that go through ParseFromFile cover
 * reading from disk as well.
 */
#include "config/DataFileUtilAccessory.h"

#include "config/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace DataFileTest;

namespace {

// The connected instrument's model that Parse passes on. The regular fixture lists it in its
// #AvailableTo field, and the comparison is case sensitive: vq-7700 is rejected below.
const QString Model = QStringLiteral("VQ-7700");
// Log prefixes of the two parsers. Failure messages are compared as whole strings, so the prefix
// also proves which parser rejected the text. Renaming either parser function in its log text
// means changing these too.
const QString Regular = QStringLiteral("WarningLog: DataFileUtil::ParseFromStringRegular: ");
const QString Legacy = QStringLiteral("WarningLog: DataFileUtil::ParseFromStringLegacy: ");

// The accepted interval for the Level coefficients. The last two arguments say whether each bound
// itself is allowed; by default 0.5 and 2.0 both pass.
App::IntervalRange LevelRange(double min = 0.5, double max = 2.0, bool minIn = true,
                              bool maxIn = true)
{
    return Range(min, max, minIn, maxIn);
}

// Parses from memory, so no file is needed. The result is one of the DataFileUtil::Accessory...
// status codes, and the data goes into the caller's object; the tests pass a new object for each
// parse so that nothing is left over from an earlier one.
int Parse(const QString& text, App::AccessoryCalibData& data,
          App::IntervalRange range = LevelRange())
{
    return DataFileUtil::ParseAccessoryFromString(text, Model, range, data);
}

TEST(AccessoryRegular, ReadsEveryHeaderValueAndRowInEitherLineEnd)
{
    // Both line ends must give identical data: a carriage return left on a line would show up in
    // the last field of that line.
    for (const bool crlf : {false, true}) {
        SCOPED_TRACE(crlf ? "CR LF" : "LF");
        // Created before the parse and anew in each pass, because the checks below compare the
        // complete lists of messages.
        LogCapture log;
        App::AccessoryCalibData data;
        ASSERT_EQ(Parse(Join(AccessoryFile{}.Lines(), crlf), data), DataFileUtil::AccessoryReadOk);
        EXPECT_EQ(data.title, "Close-up lens");
        EXPECT_EQ(data.serialNo, "1234567");
        EXPECT_EQ(data.availableTo, (std::vector<QString>{"VQ-7700", "VQ-5500"}));
        EXPECT_EQ(data.associatedInstSerialNo, (std::vector<QString>{"70010001", "70010002"}));
        EXPECT_EQ(data.calibratedDate, "2024/03/05");
        EXPECT_EQ(data.calibratedBy, "Lab 2");
        EXPECT_EQ(data.profileStart, 380.0);
        EXPECT_EQ(data.profileEnd, 780.0);
        EXPECT_EQ(data.profileStep, 1.0);
        EXPECT_EQ(data.id, "LENS-01");
        // 380 to 780 in steps of 1 gives 400 intervals and so 401 rows, both ends included. The
        // assertion ends the test here if rows are missing, before the last one is looked up.
        ASSERT_EQ(data.data.size(), 401u);
        const App::AccessoryCalibRow& last = data.data.at(780.0);
        EXPECT_EQ(last.levels, (std::array<double, 3>{1.0, 0.98, 1.02}));
        EXPECT_EQ(last.waves, (std::array<double, 3>{780.0, 780.0, 780.0}));
        EXPECT_TRUE(Failures(log).isEmpty());
        // Every regular file leaves the notice that it is not in the legacy form.
        EXPECT_EQ(Notices(log),
                  QStringList{"DataFileUtil::IsLegacyFormat: The first line #Title,,,,,, does not "
                              "have legacy format serial number field (7 digits enclosed in "
                              "square brackets). The file will be treated as non-legacy format"});
    }
}

// The expected count is the range divided by the step, rounded to the nearest integer, plus 1 for
// the start row. For 380,780,0.5 that is 400 / 0.5 = 800, plus 1 = 801.
TEST(AccessoryRegular, RowCountFollowsTheProfile)
{
    const struct {
        const char* profile;
        double start, end, step;
        std::size_t rows;
    } cases[] = {
        {"380,780,0.5,,,,", 380, 780, 0.5, 801},
        {"400,500,10,,,,", 400, 500, 10, 11},
        // Points of a tenth of a nanometre: adding the step row after row would drift off them.
        {"380,780,0.1,,,,", 380, 780, 0.1, 4001},
        {"380,780,1000,,,,", 380, 780, 1000, 1},  // nearest integer to 0.4 is 0, plus 1
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        AccessoryFile file;
        file.profile = QString::fromLatin1(c.profile);
        // The rows have to be generated from the same three numbers as the profile line. The
        // parser checks each row's wavelength against the one expected at its position, so the
        // default rows would not fit another step.
        file.rows = AccessoryFile::Rows(c.start, c.end, c.step);
        App::AccessoryCalibData data;
        EXPECT_EQ(Parse(Join(file.Lines()), data), DataFileUtil::AccessoryReadOk);
        EXPECT_EQ(data.data.size(), c.rows);
    }
}

// The ID field starts with the seven digits of the serial number, and what follows, without the
// trailing commas, is the ID. It may be empty, a leading space is kept, and 13 characters is the
// longest accepted length; 14 are rejected in the test of invalid content.
TEST(AccessoryRegular, IdsAfterTheSerialNumber)
{
    const struct {
        const char* dataId;
        const char* id;
    } cases[] = {
        {"1234567ABCDEFGHIJ,,", "ABCDEFGHIJ"},
        {"1234567,,", ""},
        {"1234567ABCDEFGHIJKLM", "ABCDEFGHIJKLM"},  // 13 characters
        {"1234567 ~!{}", " ~!{}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dataId);
        AccessoryFile file;
        file.dataId = QString::fromLatin1(c.dataId);
        App::AccessoryCalibData data;
        EXPECT_EQ(Parse(Join(file.Lines()), data), DataFileUtil::AccessoryReadOk);
        EXPECT_EQ(data.id, QString::fromLatin1(c.id));
    }
}

using Edit = std::function<void(AccessoryFile&)>;

// Replaces one data row. With the default profile, row 0 is 380nm and each row adds 1nm, so index
// 20 is the 400nm row. The lambda keeps just the pointer, so the text must outlive the edit; the
// callers pass string literals.
Edit Row(int index, const char* text)
{
    return [index, text](AccessoryFile& f) { f.rows[index] = QString::fromUtf8(text); };
}

// Each case breaks a valid file in one place and expects exactly one failure message, so a parser
// that logged a second complaint would fail here too. Row messages name the wavelength expected at
// that position, not the one read: 382 in row 1 is reported as a missing 381nm. The no-value
// marker is the largest finite double, which converts as a number without trouble and therefore
// needs a rejection of its own.
TEST(AccessoryRegular, InvalidContentIsRejectedWithItsMessage)
{
    const struct {
        const char* name;
        Edit edit;
        const char* message;
    } cases[] = {
        {"serial of six digits", [](AccessoryFile& f) { f.serial = "123456"; },
         "Serial number 123456 should be 7 characters long"},
        {"serial with a letter", [](AccessoryFile& f) { f.serial = "12345A7"; },
         "Serial number 12345A7 contains invalid characters"},
        {"model in other letter case", [](AccessoryFile& f) { f.availableTo = "vq-7700,VQ-5500"; },
         "The #AvailableTo field does not include the connected instrument model VQ-7700"},
        {"two profile values", [](AccessoryFile& f) { f.profile = "380,780,,,,,"; },
         "Invalid DataProfile"},
        {"four profile values", [](AccessoryFile& f) { f.profile = "380,780,1,1,,,"; },
         "Invalid DataProfile"},
        {"profile not a number", [](AccessoryFile& f) { f.profile = "380,7BO,1"; },
         "Value 7BO found in DataProfile is not a valid number"},
        {"start above end", [](AccessoryFile& f) { f.profile = "780,380,1"; },
         "Invalid DataProfile: 780,380,1"},
        {"start equal to end", [](AccessoryFile& f) { f.profile = "380,380,1"; },
         "Invalid DataProfile: 380,380,1"},
        {"step zero", [](AccessoryFile& f) { f.profile = "380,780,0"; },
         "Invalid DataProfile: 380,780,0"},
        // A negative step would expect no row at all and pass an empty calibration.
        {"negative step, no rows", [](AccessoryFile& f) { f.profile = "380,780,-400"; f.rows.clear(); },
         "Invalid DataProfile: 380,780,-400"},
        {"ID of another serial", [](AccessoryFile& f) { f.dataId = "7654321LENS"; },
         "Serial number 1234567 does not match the ID serial number 7654321"},
        {"ID of 14 characters", [](AccessoryFile& f) { f.dataId = "1234567ABCDEFGHIJKLMN"; },
         "Accessory ID ABCDEFGHIJKLMN should not exceed 13 characters"},
        {"ID beyond ASCII", [](AccessoryFile& f) { f.dataId = "1234567Lens\u00e9"; },
         "Accessory ID Lens\u00e9 contains invalid characters"},
        {"a missing comma", Row(1, "381,1.0,1.0,1.0,381,381"),
         "At 381nm, data value count is not 7 or there are missing/extra commas"},
        {"an extra comma", Row(1, "381,1.0,1.0,1.0,381,381,381,"),
         "At 381nm, data value count is not 7 or there are missing/extra commas"},
        {"an empty data line", Row(1, ""),
         "At 381nm, data value count is not 7 or there are missing/extra commas"},
        {"a field that is no number", Row(2, "382,1.0,x,1.0,382,382,382"),
         "Value x found at the 382nm expected location is not a valid number"},
        {"the no-value marker", Row(2, "382,1.0,1.0,1.0,382,1.7976931348623157e308,382"),
         "Value 1.7976931348623157e308 found at the 382nm expected location is not a valid number"},
        {"a skipped wavelength", Row(1, "382,1.0,1.0,1.0,382,382,382"),
         "Wavelength 381nm is not found at the expected location"},
        {"a row beyond the end", [](AccessoryFile& f) { f.rows << "781,1.0,1.0,1.0,781,781,781"; },
         "Wavelength 781nm is not found at the expected location"},
        {"a Level out of range", Row(20, "400,1.0,1.0,2.5,400,400,400"),
         "At 400nm, there are coefficients outside the valid range"},
        {"no data lines", [](AccessoryFile& f) { f.rows.clear(); },
         "Accessory data size does not match the DataProfile"},
        {"400 rows", [](AccessoryFile& f) { f.rows.removeLast(); },
         "Accessory data size does not match the DataProfile"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AccessoryFile file;
        // Applied to a new file in each pass, so the edits do not add up.
        c.edit(file);
        LogCapture log;
        App::AccessoryCalibData data;
        EXPECT_EQ(Parse(Join(file.Lines()), data), DataFileUtil::AccessoryInvalidContent);
        // Decoded as UTF-8 because one of the messages contains an accented letter.
        EXPECT_EQ(Failures(log), QStringList{Regular + QString::fromUtf8(c.message)});
    }
}

// The Level range applies to the first three coefficients alone. The wave values -5, 0 and 1e6 all
// lie outside 0.5 to 2.0 and are still stored as read.
TEST(AccessoryRegular, WaveCoefficientsOnlyHaveToBeNumbers)
{
    AccessoryFile file;
    file.rows[0] = QStringLiteral("380,1.0,1.0,1.0,-5,0,1e6");
    App::AccessoryCalibData data;
    ASSERT_EQ(Parse(Join(file.Lines()), data), DataFileUtil::AccessoryReadOk);
    EXPECT_EQ(data.data.at(380.0).waves, (std::array<double, 3>{-5.0, 0.0, 1e6}));
}

TEST(AccessoryRegular, HeaderFailuresComeFromTheHeaderPass)
{
    QStringList lines = AccessoryFile{}.Lines();
    // Taking out one header line moves the following lines up by one, so another line stands where
    // #CalibratedBy is expected. The message carries the header pass's own prefix instead of the
    // regular parser's.
    lines.removeAt(IndexOfLine(lines, "#CalibratedBy"));
    LogCapture log;
    App::AccessoryCalibData data;
    EXPECT_EQ(Parse(Join(lines), data), DataFileUtil::AccessoryInvalidContent);
    EXPECT_EQ(Failures(log), QStringList{"WarningLog: DataFileUtil::ParseAndValidateLineHeader: Line "
                                         "header #CalibratedBy is not at the expected location"});
}

TEST(AccessoryLegacy, ReadsSerialAndLevelsWithOrWithoutEmptyLines)
{
    QStringList spaced = LegacyAccessoryLines();
    // Goes from the back so that an insertion does not shift the positions still to come. With the
    // serial line and 401 values the indexes are 401, 351 and so on down to 1; stopping above 0
    // keeps the serial number on the first line.
    for (qsizetype i = spaced.size() - 1; i > 0; i -= 50)
        spaced.insert(i, QString());
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"plain", Join(LegacyAccessoryLines())},
        {"CR LF, no final break", Join(LegacyAccessoryLines(), true, false)},
        {"empty lines between and after", Join(spaced) + "\n\n"},
        {"text after the bracket", Join(LegacyAccessoryLines("[1234567] ND x10"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        App::AccessoryCalibData data;
        ASSERT_EQ(Parse(c.text, data), DataFileUtil::AccessoryReadOk);
        EXPECT_EQ(data.serialNo, "1234567");
        ASSERT_EQ(data.data.size(), 401u);
        EXPECT_EQ(data.data.at(380.0).levels, (std::array<double, 3>{1.0, 1.0, 1.0}));
        EXPECT_EQ(data.data.at(780.0).levels, (std::array<double, 3>{1.4, 1.4, 1.4}));
        EXPECT_EQ(data.data.at(600.0).waves, (std::array<double, 3>{600.0, 600.0, 600.0}));
        EXPECT_EQ(data.title, "");  // only serial and rows are set
        EXPECT_EQ(data.profileStep, 0.0);
        // Not even a notice is logged here, unlike for a regular file, since the first line is
        // recognised as legacy.
        EXPECT_TRUE(log.Texts().isEmpty());
    }
}

TEST(AccessoryLegacy, InvalidContentIsRejectedWithItsMessage)
{
    // Builds each text from a new copy of the valid lines, so the cases stay independent of each
    // other.
    const auto edited = [](const std::function<void(QStringList&)>& edit) {
        return Edited(LegacyAccessoryLines(), edit);
    };
    const struct {
        const char* name;
        QString text;
        const char* message;
    } cases[] = {
        {"a 402nd value", edited([](QStringList& l) { l << "1.0"; }),
         "Unexpected value found beyond the last supported wavelength 780nm"},
        {"400 values", edited([](QStringList& l) { l.removeLast(); }),
         "Calibration data count is not 401"},
        {"serial line alone", QStringLiteral("[1234567]"), "File is incomplete"},
        {"serial line and a break", QStringLiteral("[1234567]\n"),
         "Calibration data count is not 401"},
        {"not a number", edited([](QStringList& l) { l[6] = "1.0.0"; }),
         "Value 1.0.0 found at the 385nm location is not a valid number"},
        {"out of range", edited([](QStringList& l) { l[401] = "0.4"; }),
         "At 780nm, there are coefficients outside the valid range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        App::AccessoryCalibData data;
        EXPECT_EQ(Parse(c.text, data), DataFileUtil::AccessoryInvalidContent);
        EXPECT_EQ(Failures(log), QStringList{Legacy + c.message});
    }
}

TEST(AccessoryLegacy, FirstLinesThatAreNotLegacyAreReadAsRegular)
{
    // Near misses of the seven digits in square brackets: one digit too few, one too many, the
    // wrong brackets, a letter among the digits, and an empty line.
    const char* lines[] = {"[123456]", "[12345678]", "(1234567)", "[1234a67]", ""};
    for (const char* first : lines) {
        SCOPED_TRACE(first);
        LogCapture log;
        EXPECT_FALSE(DataFileUtil::IsLegacyFormat(Join(LegacyAccessoryLines(first))));
        EXPECT_EQ(Notices(log).size(), 1);
    }
    // The six-digit fixture gets the notice, then fails in the header pass.
    LogCapture log;
    App::AccessoryCalibData data;
    // Goes through the whole file path to show that there is no way back to the legacy parser:
    // once the first line fails the test, the regular rules apply, and the missing #EOF ends the
    // read.
    EXPECT_EQ(DataFileUtil::ParseFromFile(FixturePath("accessory_legacy_six_digit_serial.ncf"),
                                          Model, LevelRange(), data),
              DataFileUtil::AccessoryInvalidContent);
    EXPECT_EQ(Notices(log).size(), 1);
    EXPECT_EQ(Failures(log),
              QStringList{"WarningLog: DataFileUtil::ParseAndValidateLineHeader: Missing #EOF"});
}

// Both layouts must treat the bounds alike, so each case runs through both parsers. The values
// 0.5, 1.25 and 2.0 are exact in binary, so the comparison with a bound is not blurred by
// rounding.
TEST(AccessoryLevelRange, BoundsAreAllowedOnlyWhenIncluded)
{
    const struct {
        const char* name;
        double value;
        bool minIn, maxIn;
        bool accepted;
    } cases[] = {
        {"min, included", 0.5, true, true, true},
        {"min, excluded", 0.5, false, true, false},
        {"max, included", 2.0, true, true, true},
        {"max, excluded", 2.0, true, false, false},
        {"inside, both excluded", 1.25, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const App::IntervalRange range = LevelRange(0.5, 2.0, c.minIn, c.maxIn);
        const QString value = QString::number(c.value);
        const int expected =
            c.accepted ? DataFileUtil::AccessoryReadOk : DataFileUtil::AccessoryInvalidContent;

        AccessoryFile regular;
        // Row 5 is 385nm, and the value takes the second of the three Level columns; the other two
        // stay at 1.0, inside the range in each case.
        regular.rows[5] = QStringLiteral("385,1.0,%1,1.0,385,385,385").arg(value);
        App::AccessoryCalibData data;
        EXPECT_EQ(Parse(Join(regular.Lines()), data, range), expected);

        QStringList legacy = LegacyAccessoryLines();
        legacy[6] = value;
        App::AccessoryCalibData legacyData;
        EXPECT_EQ(Parse(Join(legacy), legacyData, range), expected);
    }
}

TEST(AccessoryFileRead, OpenFailuresAndSuffixes)
{
    FileFolder folder;
    const QByteArray valid = Join(AccessoryFile{}.Lines(), true).toUtf8();
    // The suffix plays no part in the result: a known one, one in capitals and none at all read
    // the same content.
    for (const char* name : {"lens.lcf", "filter.NCF", "no_suffix"}) {
        SCOPED_TRACE(name);
        App::AccessoryCalibData data;
        EXPECT_EQ(DataFileUtil::ParseFromFile(folder.Write(name, valid), Model, LevelRange(), data),
                  DataFileUtil::AccessoryReadOk);
        EXPECT_EQ(data.data.size(), 401u);
    }
    // A failed open has its own status code and is logged as an error with the path, whereas
    // invalid content is logged as a warning.
    for (const QString& path : {folder.Path("missing.ncf"), folder.Path("")}) {
        SCOPED_TRACE(path.toStdString());
        LogCapture log;
        App::AccessoryCalibData data;
        EXPECT_EQ(DataFileUtil::ParseFromFile(path, Model, LevelRange(), data),
                  DataFileUtil::AccessoryOpenFailed);
        EXPECT_EQ(Failures(log),
                  QStringList{"ErrorLog: DataFileUtil::ParseFromFile: Failed to open file at " + path});
    }
}

} // namespace
