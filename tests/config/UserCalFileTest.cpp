/*
 * Checks reading, validating and writing of user calibration data in its keyed text forms (.ucfd,
 * .ucfh), target-only form (.lrv) and binary form (.ucf). Most rejection tests take valid content
 * from the support helpers, break one thing in it, parse it and compare the captured log with one
 * expected message, so both the wording and the stop at the first fault are fixed. The keyed and
 * binary readers hand their rows to ValidateUserCalWavelengthInfo, which also has tests of its
 * own. The writer is compared with literal text and then read back through ParseFromFile, so a
 * change of format has to be made on both sides.
 */
#include "config/DataFileUtilUserCal.h"

#include "config/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>

#include <cmath>
#include <functional>
#include <limits>

using namespace DataFileTest;

namespace {

const QString Model = QStringLiteral("VQ-7700");
// Marks a coefficient that a row does not have. It is the largest finite double, so it would pass
// a plain check for finite numbers; the readers have to refuse it in a file, or a written value
// could pass for an absent one.
constexpr double NoValue = App::NoDataValue;

const App::IntervalRange Levels = Range(0.1, 10.0);
// These are offsets from a row's nominal wavelength, not wavelengths: at 780 nm they allow a Wave
// from 778 to 782. The Level limits above are absolute values.
const App::IntervalRange Waves = Range(-2.0, 2.0);

// Builds the full log line of a warning. Both texts are filled in by one arg() call, so a percent
// sign in the message would not be taken for a placeholder.
QString Warning(const char* function, const QString& text)
{
    return QStringLiteral("WarningLog: DataFileUtil::%1: %2").arg(QLatin1StringView(function), text);
}

// Reads through ParseFromFile, which chooses the parser by file suffix. Tests that need one
// certain parser, whatever the suffix, call it directly instead.
bool ReadFile(const QString& path, App::UserCalData& data)
{
    return DataFileUtil::ParseFromFile(path, Model, Levels, Waves, data);
}

// ---- ".ucfd" and ".ucfh" ----

TEST(UserCalKeyed, DecimalAndHexFilesReadInAnyLetterCaseAndLineEnd)
{
    FileFolder folder;
    UcfdFile hex;
    // The key line and the rows must change together: the key announces how the numbers are
    // written. The rest of the file is the same in both forms, which is why one set of
    // expectations serves all the files below.
    hex.dataValueKey = QStringLiteral("#DataValueHex,,,,");
    hex.rows = UcfhRows();
    // The second argument of Join selects CR LF line ends and the third whether the last line ends
    // with a break. Together with the mixed-case suffixes, the table shows that none of these
    // affects the result.
    const struct {
        const char* name;
        QString text;
    } files[] = {
        {"channel.ucfd", Join(UcfdFile{}.Lines())},
        {"channel.UCFD", Join(UcfdFile{}.Lines(), true)},
        {"channel.ucfh", Join(hex.Lines())},
        {"CHANNEL.UCFH", Join(hex.Lines(), true, false)},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        LogCapture log;
        App::UserCalData data;
        ASSERT_TRUE(ReadFile(folder.Write(f.name, f.text), data));
        EXPECT_EQ(data.title, "Display white");
        EXPECT_EQ(data.availableTo, std::vector<QString>{"VQ-7700"});
        EXPECT_EQ(data.associatedInstSerialNo, std::vector<QString>{"70010001"});
        EXPECT_EQ(data.calibratedDate, "2024/03/05");
        EXPECT_EQ(data.calibratedBy, "Lab");
        EXPECT_EQ(data.id, "CH01-ID");
        EXPECT_EQ(data.profileStart, 380.0);
        EXPECT_EQ(data.profileEnd, 780.0);
        EXPECT_EQ(data.profileStep, 1.0);
        EXPECT_TRUE(data.hasCoefficients);
        // Stops the test if rows are lost, because the next line reads index 400, the row at 780
        // nm.
        ASSERT_EQ(data.rows.size(), 401u);
        const App::UserCalRow& row = data.rows[400];
        EXPECT_EQ(row.waveLength, 780.0);
        EXPECT_EQ(row.targetSpectrum, 2.0);
        EXPECT_EQ(row.measuredSpectrum, 2.0);
        EXPECT_EQ(row.level, 1.0);
        EXPECT_EQ(row.wave, 780.0);
        EXPECT_TRUE(log.Texts().isEmpty());
    }
}

using Edit = std::function<void(UcfdFile&)>;

// Makes an edit that replaces the profile line, given as start, end and step. The lambda keeps
// just the pointer, so the text must outlive it, as the string literals used here do.
Edit Profile(const char* profile)
{
    return [profile](UcfdFile& f) { f.profile = QString::fromLatin1(profile); };
}

TEST(UserCalKeyed, DecimalContentIsRejectedWithItsMessage)
{
    const char* reader = "ParseFromUcfdString";
    const char* header = "ParseUcfHeader";
    // Each case names the function expected to complain, which shows at which stage the content is
    // refused: header, rows or row check. A wavelength message gives the expected position, not
    // the value found, so the row 382 in place of 381 is reported as 381. To reach the count check
    // with 402 rows, the profile end has to move to 781; with the end at 779, the row at 780 is
    // refused for its position first. In the last case Level 1.2 is compared with 2 ÷ 2 = 1.
    const struct {
        const char* name;
        Edit edit;
        const char* function;
        const char* message;
    } cases[] = {
        {"ID of 11 characters", [](UcfdFile& f) { f.dataId = "ABCDEFGHIJK,,,,"; }, header,
         "ID ABCDEFGHIJK should not exceed 10 characters"},
        {"ID beyond ASCII", [](UcfdFile& f) { f.dataId = "CH\u00b5,,,,"; }, header,
         "ID CH\u00b5 contains invalid characters"},
        {"profile not a number", Profile("380,x,1,,"), header,
         "Value x found in DataProfile is not a valid number"},
        {"no data lines", [](UcfdFile& f) { f.rows.clear(); }, header, "Missing data values"},
        // Two profile values leave the profile at zero: the first row is expected at 0 nm.
        {"two profile values", Profile("380,780,,,"), reader,
         "Wavelength 0nm is not found at the expected location"},
        // A step of 0 would let 401 rows at one wavelength pass as a complete set.
        {"step zero, every row at 380 nm",
         [](UcfdFile& f) { f.profile = "380,780,0,,"; f.rows = UcfdFile::Rows(380, 0, 401); }, reader,
         "Wavelength 380nm is not found at the expected location"},
        // Falling rows never start at 380 nm.
        {"negative step, rows falling",
         [](UcfdFile& f) { f.profile = "780,780,-1,,"; f.rows = UcfdFile::Rows(780, -1, 401); }, reader,
         "Wavelength 380nm is not found at the expected location"},
        {"a field too few", [](UcfdFile& f) { f.rows[2] = "382,2,2,1"; }, reader,
         "At 382nm, data value count is not 5 or there are missing/extra commas"},
        {"no number", [](UcfdFile& f) { f.rows[2] = "382,2,2,one,382"; }, reader,
         "Value one found at the 382nm expected location is not a valid number"},
        {"the no-value marker", [](UcfdFile& f) { f.rows[2] = "382,2,1.7976931348623157e308,1,382"; },
         reader, "Value 1.7976931348623157e308 found at the 382nm expected location is not a valid number"},
        {"a skipped wavelength", [](UcfdFile& f) { f.rows[1] = "382,2,2,1,382"; }, reader,
         "Wavelength 381nm is not found at the expected location"},
        {"a row beyond the end", Profile("380,779,1,,"), reader,
         "Wavelength 780nm is not found at the expected location"},
        {"400 rows", [](UcfdFile& f) { f.rows.removeLast(); }, reader,
         "Calibration data count is not 401"},
        {"402 rows", [](UcfdFile& f) { f.profile = "380,781,1"; f.rows = UcfdFile::Rows(380, 1, 402); },
         reader, "Calibration data count is not 401"},
        {"a row that fails its check", [](UcfdFile& f) { f.rows[0] = "380,2,2,1.2,380"; },
         "ValidateUserCalWavelengthInfo",
         "At 380nm, the Level coefficient 1.200000 is too far from the value computed from the "
         "spectral values 2.000000 \u00f7 2.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UcfdFile file;
        c.edit(file);
        LogCapture log;
        App::UserCalData data;
        EXPECT_FALSE(DataFileUtil::ParseFromUcfdString(Join(file.Lines()), Model, Levels, Waves, data));
        // Comparing with a list of one message also proves that reading ends at the first fault
        // and does not go on to report later ones.
        EXPECT_EQ(Failures(log), QStringList{Warning(c.function, QString::fromUtf8(c.message))});
    }
}

TEST(UserCalKeyed, ExtraProfileFieldsAreRead)
{
    UcfdFile extra;
    // The usual line has empty fields after the step. Here they are filled, and the file must
    // still be accepted with its full 401 rows.
    extra.profile = QStringLiteral("380,780,1,9,9");
    App::UserCalData data;
    EXPECT_TRUE(DataFileUtil::ParseFromUcfdString(Join(extra.Lines()), Model, Levels, Waves, data));
    EXPECT_EQ(data.rows.size(), 401u);
}

// The instrument takes one row per nanometre from 380 to 780 nm: 401 rows on another grid would be
// written to the wrong wavelengths.
TEST(UserCalKeyed, RowsOnAnotherGridThanOneNanometreAreRefused)
{
    // In these cases profile and rows agree with each other and there are 401 rows, so neither the
    // count nor the profile gives them away. Steps of 0.5 and 2 fail at the second row, where
    // 380.5 or 382 is found instead of 381. A start at 379 fails at the first row.
    const struct {
        const char* profile;
        double start, step;
        const char* expected;
    } cases[] = {
        {"380,580,0.5,,", 380, 0.5, "381"},
        {"380,1180,2,,", 380, 2, "381"},
        {"379,779,1,,", 379, 1, "380"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.profile);
        UcfdFile file;
        file.profile = QString::fromLatin1(c.profile);
        file.rows = UcfdFile::Rows(c.start, c.step, 401);
        // Both forms are run on the same grid, since each has its own parser that must refuse it.
        for (const bool hex : {false, true}) {
            QStringList lines = file.Lines();
            if (hex) {
                lines.replaceInStrings(QStringLiteral("#DataValueDecimal"), QStringLiteral("#DataValueHex"));
                for (QString& line : lines) {
                    // Picks out the data rows by their five fields and a target of "2.0"; header
                    // lines stay as they are. The spectra 2 and 2 and the Level 1 become their
                    // single-precision hex forms, and the Wave is converted from its own text so
                    // that it still fits the row.
                    const QStringList fields = line.split(u',');
                    if (fields.size() == 5 && fields[1] == QStringLiteral("2.0"))
                        line = QStringLiteral("%1,40000000,40000000,3F800000,%2").arg(fields[0], HexOf(fields[4].toFloat()));
                }
            }
            LogCapture log;
            App::UserCalData data;
            const QString text = Join(lines);
            EXPECT_FALSE(hex ? DataFileUtil::ParseFromUcfhString(text, Model, Levels, Waves, data)
                             : DataFileUtil::ParseFromUcfdString(text, Model, Levels, Waves, data));
            EXPECT_EQ(Failures(log), QStringList{Warning(hex ? "ParseFromUcfhString" : "ParseFromUcfdString",
                                                         QStringLiteral("Wavelength %1nm is not found at the expected location")
                                                             .arg(QLatin1StringView(c.expected)))});
        }
    }
}

// Covers what counts as a hex field: digits 0 to 9 and A to F with no prefix, which must decode to
// a finite single. The wavelength column stays decimal in this form too, so 43C08000, which is 385
// as a single, is refused there but is right as the Wave.
TEST(UserCalKeyed, HexFieldsMustBeHexDigitsOfAFiniteSingle)
{
    const char* reader = "ParseFromUcfhString";
    const struct {
        const char* name;
        const char* row;
        const char* function;
        const char* message;
    } cases[] = {
        {"a letter beyond F", "385,3G800000,40000000,3F800000,43C08000", reader,
         "Value 3G800000 found at the 385nm expected location is not a valid hex value"},
        {"an empty field", "385,40000000,,3F800000,43C08000", reader,
         "Value  found at the 385nm expected location is not a valid hex value"},
        {"a 0x prefix", "385,40000000,40000000,0x3F800000,43C08000", reader,
         "Value 0x3F800000 found at the 385nm expected location is not a valid hex value"},
        {"infinity", "385,40000000,40000000,7F800000,43C08000", reader,
         "Value 7F800000 found at the 385nm expected location is not a valid hex value"},
        {"not a number", "385,40000000,40000000,3F800000,7FC00000", reader,
         "Value 7FC00000 found at the 385nm expected location is not a valid hex value"},
        {"a wavelength in hex", "43C08000,40000000,40000000,3F800000,43C08000", reader,
         "Wavelength 43C08000 is not a valid number"},
        // Four digits pass the character check but make two bytes, so the target reads as 0.
        {"four digits", "385,4000,40000000,3F800000,43C08000", "ValidateUserCalWavelengthInfo",
         "At 385nm, the Level coefficient 1.000000 is too far from the value computed from the "
         "spectral values 0.000000 \u00f7 2.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UcfdFile file;
        file.dataValueKey = QStringLiteral("#DataValueHex,,,,");
        file.rows = UcfhRows();
        // Index 5 is the row at 385 nm. The five rows before it stay valid, so the message must
        // come from this one.
        file.rows[5] = QString::fromLatin1(c.row);
        LogCapture log;
        App::UserCalData data;
        EXPECT_FALSE(DataFileUtil::ParseFromUcfhString(Join(file.Lines()), Model, Levels, Waves, data));
        EXPECT_EQ(Failures(log), QStringList{Warning(c.function, QString::fromUtf8(c.message))});
    }
}

TEST(UserCalKeyed, StepZeroIsRefusedInTheHexFormToo)
{
    UcfdFile file;
    file.dataValueKey = QStringLiteral("#DataValueHex,,,,");
    file.profile = QStringLiteral("380,780,0,,");
    // 401 equal rows with spectra 2 and 2, Level 1 and Wave 380. Count, ratio and Wave range are
    // all in order, so just the position check can refuse the file.
    file.rows = QStringList(401, QStringLiteral("380,40000000,40000000,3F800000,43BE0000"));
    LogCapture log;
    App::UserCalData data;
    EXPECT_FALSE(DataFileUtil::ParseFromUcfhString(Join(file.Lines()), Model, Levels, Waves, data));
    EXPECT_EQ(Failures(log), QStringList{Warning("ParseFromUcfhString",
                                                 "Wavelength 380nm is not found at the expected location")});
}

TEST(UserCalKeyed, SmallFixturesFailAtTheirHeader)
{
    // These files are stored on disk and go through ParseFromFile, so the function named in the
    // log also shows that the suffix led to the right parser.
    const struct {
        const char* fixture;
        const char* function;
        const char* message;
    } cases[] = {
        {"ucfd_id_11_characters.ucfd", "ParseUcfHeader", "ID CHANNEL-ID1 should not exceed 10 characters"},
        {"ucfh_profile_two_values.ucfh", "ParseFromUcfhString",
         "Wavelength 0nm is not found at the expected location"},
        {"lrv_title_only.lrv", "ParseFromRegularLrvString", "Missing data values"},
        {"ucf_wrong_size.ucf", "ParseFromUcfBinary", "Unexpected file size: 100 bytes"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        LogCapture log;
        App::UserCalData data;
        EXPECT_FALSE(ReadFile(FixturePath(c.fixture), data));
        EXPECT_EQ(Failures(log), QStringList{Warning(c.function, QString::fromLatin1(c.message))});
    }
}

// ---- ".lrv" ----

TEST(UserCalReference, RegularAndLegacyFormsGiveTargetOnlyRows)
{
    FileFolder folder;
    // The legacy files are joined without a final line break, because a break would leave an empty
    // line that counts as a bad number. They have no title, so an empty one is expected.
    const struct {
        const char* name;
        QString text;
        const char* title;
    } files[] = {
        {"regular.lrv", Join(RegularLrvLines()), "White target"},
        {"regular_crlf.LRV", Join(RegularLrvLines(), true), "White target"},
        {"legacy.lrv", Join(LegacyLrvLines(), false, false), ""},
        {"legacy_crlf.lrv", Join(LegacyLrvLines(), true, false), ""},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        LogCapture log;
        App::UserCalData data;
        // Set to true beforehand so that the false expected below must come from the reader and
        // not from the default.
        data.hasCoefficients = true;
        ASSERT_TRUE(ReadFile(folder.Write(f.name, f.text), data));
        EXPECT_FALSE(data.hasCoefficients);
        EXPECT_EQ(data.title, QString::fromLatin1(f.title));
        ASSERT_EQ(data.rows.size(), 401u);
        EXPECT_EQ(data.rows[10].waveLength, 390.0);
        EXPECT_DOUBLE_EQ(data.rows[10].targetSpectrum, 0.51);
        // A target-only file has no measured value, Level or Wave. The reader must fill in the
        // marker and not 0, because the row check treats a row with these three absent as valid
        // but a zero as a real value.
        EXPECT_EQ(data.rows[10].measuredSpectrum, NoValue);
        EXPECT_EQ(data.rows[10].level, NoValue);
        EXPECT_EQ(data.rows[10].wave, NoValue);
        EXPECT_TRUE(log.Texts().isEmpty());
    }
}

// The refusal also names the line at fault (0: none is) and the reason, for the user's box.
TEST(UserCalReference, InvalidContentIsRejectedWithItsMessage)
{
    const auto regular = [](const std::function<void(QStringList&)>& edit) {
        return Edited(RegularLrvLines(), edit);
    };
    const char* r = "ParseFromRegularLrvString";
    const char* l = "ParseFromLegacyLrvString";
    const struct {
        const char* name;
        QString text;
        const char* function;
        const char* message;
        int line;
    } cases[] = {
        {"no title line", regular([](QStringList& x) { x[0] = "Title,"; }), "ParseAndValidateLineHeader",
         "Line header #Title is not at the expected location", 1},
        {"402 regular rows", Join(RegularLrvLines(402)), r,
         "Wavelength 781nm is not found at the expected location", 406},
        {"400 regular rows", Join(RegularLrvLines(400)), r, "Calibration data count is not 401", 0},
        {"three fields", regular([](QStringList& x) { x[6] = "382,0.5,1"; }), r,
         "At 382nm, data value count is not 2 or there are missing/extra commas", 7},
        {"a target that is no number", regular([](QStringList& x) { x[6] = "382,n/a"; }), r,
         "Value n/a found at the 382nm expected location is not a valid number", 7},
        {"a skipped wavelength", regular([](QStringList& x) { x[6] = "383,0.5"; }), r,
         "Wavelength 382nm is not found at the expected location", 7},
        // A final line break leaves an empty 402nd line.
        {"legacy with a final break", Join(LegacyLrvLines()), l, " is not a valid number", 402},
        {"400 legacy numbers", Join(LegacyLrvLines(400), false, false), l,
         "Calibration data count is not 401", 0},
        {"a legacy line that is no number", Join(LegacyLrvLines(3) << "0.5x", false, false), l,
         "0.5x is not a valid number", 4},
    };
    FileFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        App::UserCalData data;
        DataFileUtil::ReadFailure failure;
        // Reads with the optional last argument, which receives the line and the reason of a
        // refusal. The reason is the logged message without the function name in front.
        EXPECT_FALSE(DataFileUtil::ParseFromFile(folder.Write("target.lrv", c.text), Model, Levels, Waves, data,
                                                 &failure));
        EXPECT_EQ(Failures(log), QStringList{Warning(c.function, QString::fromLatin1(c.message))});
        EXPECT_EQ(failure.line, c.line);
        EXPECT_EQ(failure.reason, QString::fromLatin1(c.message));
    }
}

// ---- ".ucf" ----

TEST(UserCalBinary, BothAcceptedSizesRead)
{
    FileFolder folder;
    UcfImage withWaves;
    UcfImage withoutWaves;
    // The flag and the layout must be changed together, since the reader compares the flag with
    // the file size and refuses a mismatch.
    withoutWaves.waveFlag = 0;
    withoutWaves.withWaves = false;
    withoutWaves.id = QByteArrayLiteral("ABCDEFGHIJKL");  // 12 letters: the first 10 are kept
    // Confirms that the helper's images have exactly the sizes the reader accepts. They are 6464
    // and 3256 bytes; the difference of 3208 is 8 bytes for each of the 401 Waves.
    ASSERT_EQ(withWaves.Bytes().size(), DataFileUtil::UcfSizeWithWave);
    ASSERT_EQ(withoutWaves.Bytes().size(), DataFileUtil::UcfSizeWithoutWave);

    // Without stored Waves the reader uses the nominal wavelength, so the last row gives 780.0
    // where the other file holds 780.25.
    const struct {
        const char* name;
        QByteArray bytes;
        const char* id;
        double wave400;
    } files[] = {
        {"with_waves.ucf", withWaves.Bytes(), "CH-ID", 780.25},
        {"without_waves.UCF", withoutWaves.Bytes(), "ABCDEFGHIJ", 780.0},
    };
    for (const auto& f : files) {
        SCOPED_TRACE(f.name);
        LogCapture log;
        App::UserCalData data;
        ASSERT_TRUE(ReadFile(folder.Write(f.name, f.bytes), data));
        EXPECT_EQ(data.id, QString::fromLatin1(f.id));
        EXPECT_TRUE(data.hasCoefficients);
        ASSERT_EQ(data.rows.size(), 401u);
        const App::UserCalRow& row = data.rows[400];
        EXPECT_EQ(row.waveLength, 780.0);
        EXPECT_DOUBLE_EQ(row.targetSpectrum, 1.4);  // the Level, measured 1
        // The binary form stores no spectra. With a measured value of 1 and the Level as target,
        // the ratio equals the Level, so rows from this form agree with the ratio rule of the
        // others.
        EXPECT_EQ(row.measuredSpectrum, 1.0);
        EXPECT_DOUBLE_EQ(row.level, 1.4);
        EXPECT_EQ(row.wave, f.wave400);
        EXPECT_TRUE(log.Texts().isEmpty());
    }
}

TEST(UserCalBinary, InvalidImagesAreRejectedWithTheirMessage)
{
    using ImageEdit = std::function<void(UcfImage&)>;
    const char* b = "ParseFromUcfBinary";
    // Flag and size are checked against each other, so both mismatches have their own message. The
    // tags must match exactly, in letter case and in length. The lambdas for Wave and Level get
    // the row index, so i == 3 is the row at 383 nm. In the last case the Wave is 3 nm off, beyond
    // the allowed 2, and the message comes from the row check instead of the binary reader.
    const struct {
        const char* name;
        ImageEdit edit;
        const char* function;
        const char* message;
    } cases[] = {
        {"6464 bytes with wave flag 0", [](UcfImage& u) { u.waveFlag = 0; }, b,
         "File indicates that there are no Wave coefficients, but file size is too large at 6464 bytes"},
        {"3256 bytes with wave flag 1", [](UcfImage& u) { u.withWaves = false; }, b,
         "File indicates that there are Wave coefficients, but file size is too small at 3256 bytes"},
        {"wave flag 2", [](UcfImage& u) { u.waveFlag = 2; }, b,
         "Cannot verify if Wave coefficients are present"},
        {"ID with a comma", [](UcfImage& u) { u.id = "CH,1"; }, b, "ID CH,1 contains invalid characters"},
        {"ID with a control byte", [](UcfImage& u) { u.id = "CH\t1"; }, b,
         "ID CH\t1 contains invalid characters"},
        {"wave tag in capitals", [](UcfImage& u) { u.waveTag = "[WAVE]"; }, b,
         "[Wave] tag is not found at the expected location"},
        {"wave tag with more text", [](UcfImage& u) { u.waveTag = "[Wave]x"; }, b,
         "[Wave] tag is not found at the expected location"},
        {"level tag missing", [](UcfImage& u) { u.levelTag = ""; }, b,
         "[Level] tag is not found at the expected location"},
        {"level flag 0", [](UcfImage& u) { u.levelFlag = 0; }, b,
         "File indicates that there are no Level coefficients"},
        {"a Wave that is not a number",
         [](UcfImage& u) { u.wave = [](int i) { return i == 3 ? std::nan("") : 380.0 + i; }; }, b,
         "At 383nm, Wave coefficient nan is not a valid value"},
        {"a Level at the no-value marker",
         [](UcfImage& u) { u.level = [](int i) { return i == 0 ? NoValue : 1.0; }; }, b,
         "At 380nm, Level coefficient 1.79769e+308 is not a valid value"},
        {"a Wave out of range", [](UcfImage& u) { u.wave = [](int i) { return 383.0 + i; }; },
         "ValidateUserCalWavelengthInfo",
         "At 380nm, the Wave coefficient 383.000000 is outside the allowed range"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        UcfImage image;
        c.edit(image);
        QByteArray bytes = image.Bytes();
        // The parser takes any open device, so the image can be read from memory. The buffer
        // refers to the byte array without copying it, which is why the array is a named variable
        // that lives as long as the buffer.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        LogCapture log;
        App::UserCalData data;
        EXPECT_FALSE(DataFileUtil::ParseFromUcfBinary(buffer, Model, Levels, Waves, data));
        EXPECT_EQ(Failures(log), QStringList{Warning(c.function, QString::fromLatin1(c.message))});
    }
}

TEST(UserCalFileRead, UnknownSuffixesAndMissingFiles)
{
    FileFolder folder;
    const QString other = folder.Write("channel.ucfx", Join(UcfdFile{}.Lines()));
    const QString open = QStringLiteral("ErrorLog: DataFileUtil::ParseFromFile: Failed to open file at ");
    // An existing file with an unknown suffix is refused for the suffix, while an absent .txt file
    // is reported as failing to open. Opening therefore comes before the suffix check. Both are
    // logged as errors, unlike faults in the content, which are warnings.
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {other, "ErrorLog: DataFileUtil::ParseFromFile: Invalid file extension"},
        {folder.Path("missing.ucf"), open + folder.Path("missing.ucf")},
        {folder.Path("missing.ucfd"), open + folder.Path("missing.ucfd")},
        {folder.Path("missing.txt"), open + folder.Path("missing.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        LogCapture log;
        App::UserCalData data;
        EXPECT_FALSE(ReadFile(c.path, data));
        EXPECT_EQ(Failures(log), QStringList{c.message});
    }
}

// ---- the row check ----

App::UserCalRow CalRow(double w, double t, double m, double l, double v)
{
    return App::UserCalRow{w, t, m, l, v};
}

TEST(UserCalRowCheck, WaveMustLieInTheRangeAroundTheNominalWavelength)
{
    // The two flags of Range say whether the lower and the upper bound belong to the range. At 500
    // nm the offset -2 puts the lower bound at 498.0, so that value passes or fails by the flag
    // alone.
    const struct {
        const char* name;
        App::IntervalRange range;
        double wave;
        bool valid;
    } cases[] = {
        {"lower bound excluded", Range(-2, 2, false, true), 498.0, false},
        {"just inside the excluded bound", Range(-2, 2, false, true), 498.1, true},
        {"lower bound included", Range(-2, 2, true, true), 498.0, true},
        {"upper bound excluded", Range(-2, 2, true, false), 502.0, false},
        {"upper bound included", Range(-2, 2, true, true), 502.0, true},
        {"beyond", Range(-2, 2), 502.5, false},
        // Inside as a double, on the excluded bound once rounded to a single.
        {"rounded to single onto the bound", Range(-2, 0.5, true, false), 500.49999999, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Spectra 2 and 2 with Level 1 satisfy the other checks, so the Wave alone decides the
        // outcome. The row is not const because the check may write to it.
        App::UserCalRow row = CalRow(500, 2, 2, 1, c.wave);
        LogCapture log;
        EXPECT_EQ(DataFileUtil::ValidateUserCalWavelengthInfo(row, Levels, c.range), c.valid);
        // The message shows the Wave with six decimals, so 500.49999999 is printed as 500.500000,
        // the very bound it was rounded onto.
        const QStringList expected = c.valid
            ? QStringList{}
            : QStringList{Warning("ValidateUserCalWavelengthInfo",
                                  QStringLiteral("At 500nm, the Wave coefficient %1 is outside the "
                                                 "allowed range")
                                      .arg(c.wave, 0, 'f', 6))};
        EXPECT_EQ(Failures(log), expected);
    }
}

TEST(UserCalRowCheck, LevelLimitsAndTheRatioToTheSpectra)
{
    // A narrower maximum than the shared Levels, so that 1.5 can be tried as a limit that is
    // reached and 1.6 as one that is exceeded.
    const App::IntervalRange limits = Range(0.1, 1.5);
    // The Level is compared with target ÷ measured: for 2 ÷ 4 = 0.5, a Level of 0.55 is close
    // enough and 0.65 is not. A ratio below the minimum is raised first, so 0.01 ÷ 1 counts as 0.1
    // and 0.15 is accepted. A negative target or a measured zero gives no usable ratio, and the
    // comparison is left out. A row with just a target is complete; one with some of the other
    // three values is not.
    const struct {
        const char* name;
        App::UserCalRow row;
        bool valid;
        const char* message;  // empty when valid
    } cases[] = {
        {"ratio 0.5, Level 0.65 is too far", CalRow(380, 2, 4, 0.65, 380), false,
         "At 380nm, the Level coefficient 0.650000 is too far from the value computed from the "
         "spectral values 2.000000 \u00f7 4.000000"},
        {"ratio 0.5, Level 0.55", CalRow(380, 2, 4, 0.55, 380), true, ""},
        {"Level equal to the maximum", CalRow(380, 3, 2, 1.5, 380), true, ""},
        {"Level above the maximum", CalRow(380, 3, 2, 1.6, 380), false,
         "At 380nm, the Level coefficient 1.600000 exceeds the maximum allowed value of 1.5"},
        {"negative target skips the ratio", CalRow(380, -2, 4, 1.0, 380), true, ""},
        {"measured zero skips the ratio", CalRow(380, 2, 0, 1.0, 380), true, ""},
        {"ratio below the minimum counts as the minimum", CalRow(380, 0.01, 1, 0.15, 380), true, ""},
        {"target only", CalRow(380, 0.7, NoValue, NoValue, NoValue), true, ""},
        {"nothing at all", CalRow(380, NoValue, NoValue, NoValue, NoValue), false,
         "Missing TargetSpectrum"},
        {"Level without measured value", CalRow(380, 2, NoValue, 1, 380), false,
         "Missing calibration values"},
        {"Wave missing", CalRow(380, 2, 2, 1, NoValue), false, "Missing calibration values"},
        // Not-a-number passes no comparison, so it would slip through every check.
        {"Level not a number", CalRow(380, -1, 2, std::nan(""), 380), false,
         "Missing calibration values"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Works on a copy, because the check takes a row it may change and the table is const.
        App::UserCalRow row = c.row;
        LogCapture log;
        EXPECT_EQ(DataFileUtil::ValidateUserCalWavelengthInfo(row, limits, Waves), c.valid);
        const QStringList expected = c.valid
            ? QStringList{}
            : QStringList{Warning("ValidateUserCalWavelengthInfo", QString::fromUtf8(c.message))};
        EXPECT_EQ(Failures(log), expected);
    }
}

TEST(UserCalRowCheck, ALevelBelowTheMinimumIsRaisedWithANotice)
{
    // The raised Level of 0.1 is still 0.4 away from the ratio 2 ÷ 4, so the row would be refused
    // if the ratio were checked after raising.
    App::UserCalRow row = CalRow(380, 2, 4, -0.4, 380);  // 0.5 below the minimum 0.1
    LogCapture log;
    EXPECT_TRUE(DataFileUtil::ValidateUserCalWavelengthInfo(row, Range(0.1, 1.5), Waves));
    EXPECT_EQ(row.level, 0.1);  // the ratio check is skipped after raising
    // A raised Level is reported as a notice and not as a failure. The two are read separately
    // from the log, so the message has to have the right severity as well as the right text.
    EXPECT_TRUE(Failures(log).isEmpty());
    EXPECT_EQ(Notices(log), QStringList{"DataFileUtil::ValidateUserCalWavelengthInfo: At 380nm, the "
                                        "Level coefficient -0.400000 will be converted to the "
                                        "minimum allowed value of 0.1"});
}

// ---- the writer ----

App::UserCalData SmallRecord()
{
    App::UserCalData data;
    data.title = QStringLiteral("White");
    data.availableTo = {QStringLiteral("VQ-7700")};
    data.associatedInstSerialNo = {};
    data.calibratedDate = QStringLiteral("2024/03/05");
    data.calibratedBy = QStringLiteral("Lab");
    data.profileStart = 380;
    data.profileEnd = 780;
    data.profileStep = 1;
    data.id = QStringLiteral("CH01");
    data.hasCoefficients = true;
    data.rows = {CalRow(380, 2, 2, 1, 380), CalRow(381, 0.5, 0.25, 2, 380.75)};
    return data;
}

TEST(UserCalWriter, LaysOutTheDecimalAndHexForms)
{
    // The part that both forms share: a key line, then its value line, each filled up to four
    // commas. The empty serial number list still gets a line of its own, made of commas alone.
    const QString head = QStringLiteral(
        "#Title,,,,\nWhite,,,,\n#AvailableTo,,,,\nVQ-7700,,,,\n#AssociatedInstSerialNo,,,,\n,,,,\n"
        "#CalibratedDate,,,,\n2024/03/05,,,,\n#CalibratedBy,,,,\nLab,,,,\n#DataProfile,,,,\n"
        "380,780,1,,\n#DataID,,,,\nCH01,,,,\n");
    // Numbers are written with eight decimals, but the wavelength column is a plain integer.
    EXPECT_EQ(DataFileUtil::WriteUserCalibFile(SmallRecord(), true),
              head + "#DataValueDecimal,,,,\nWaveLength,TargetSpectrum,MeasuredSpectrum,Level,Wave\n"
                     "380,2.00000000,2.00000000,1.00000000,380.00000000\n"
                     "381,0.50000000,0.25000000,2.00000000,380.75000000\n#EOF,,,,\n");
    // The same values as big-endian hex of a single: 0.5 is 3F000000, 0.25 is 3E800000 and 380.75
    // is 43BE6000. The wavelength column stays decimal, as the hex reader requires.
    EXPECT_EQ(DataFileUtil::WriteUserCalibFile(SmallRecord(), false),
              head + "#DataValueHex,,,,\nWaveLength,TargetSpectrum,MeasuredSpectrum,Level,Wave\n"
                     "380,40000000,40000000,3F800000,43BE0000\n"
                     "381,3F000000,3E800000,40000000,43BE6000\n#EOF,,,,\n");
}

TEST(UserCalWriter, ListLinesHoldFourCommasAtLeast)
{
    // Each entry is followed by a comma and the line is then filled up to four. Four entries thus
    // need no filling, and five give five commas.
    const struct {
        std::vector<QString> entries;
        const char* line;
    } cases[] = {
        {{}, ",,,,"},
        {{"A"}, "A,,,,"},
        {{"A", "B"}, "A,B,,,"},
        {{"A", "B", "C", "D"}, "A,B,C,D,"},
        {{"A", "B", "C", "D", "E"}, "A,B,C,D,E,"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        App::UserCalData data = SmallRecord();
        data.availableTo = c.entries;
        // Index 3 is the line below "#AvailableTo", after the title key and the title.
        const QStringList lines = DataFileUtil::WriteUserCalibFile(data, true).split(u'\n');
        EXPECT_EQ(lines[3], QString::fromLatin1(c.line));
        // Splitting must undo the filling: the empty fields at the end are dropped, and a line of
        // four commas gives back an empty list.
        EXPECT_EQ(DataFileUtil::SplitFields(lines[3]), c.entries);
    }
}

App::UserCalData FullRecord()
{
    App::UserCalData data = SmallRecord();
    data.availableTo = {QStringLiteral("VQ-7700"), QStringLiteral("VQ-7700HX")};
    data.associatedInstSerialNo = {QStringLiteral("70010001")};
    data.title = QStringLiteral("Panel white \u767d");  // any printable text
    data.rows.clear();
    // Gives the 401 rows a reader accepts. The Level is exactly the ratio of the spectra and the
    // Wave is at most 0.5 nm off, so the row check passes. Dividing by 97 and 211 and using a sine
    // give values that do not end within eight decimals, so rounding is really put to use.
    for (int i = 0; i < 401; ++i) {
        const double target = 1.0 + i / 97.0;
        const double measured = 1.0 + i / 211.0;
        data.rows.push_back(
            CalRow(380 + i, target, measured, target / measured, 380 + i + 0.5 * std::sin(i)));
    }
    return data;
}

TEST(UserCalWriter, WrittenFilesReadBackToTheSameData)
{
    FileFolder folder;
    for (const bool decimal : {true, false}) {
        SCOPED_TRACE(decimal ? "decimal" : "hex");
        const App::UserCalData written = FullRecord();
        const QString path = folder.Write(decimal ? "saved.ucfd" : "saved.UCFH",
                                          DataFileUtil::WriteUserCalibFile(written, decimal));
        App::UserCalData read;
        LogCapture log;
        ASSERT_TRUE(ReadFile(path, read)) << Failures(log).join(u'\n').toStdString();
        EXPECT_EQ(read.title, written.title);
        EXPECT_EQ(read.availableTo, written.availableTo);
        EXPECT_EQ(read.associatedInstSerialNo, written.associatedInstSerialNo);
        EXPECT_EQ(read.calibratedDate, written.calibratedDate);
        EXPECT_EQ(read.calibratedBy, written.calibratedBy);
        EXPECT_EQ(read.id, written.id);
        EXPECT_EQ(read.profileStart, 380.0);
        EXPECT_EQ(read.profileStep, 1.0);
        ASSERT_EQ(read.rows.size(), written.rows.size());
        // The decimal form rounds to eight places, an error of at most 0.5e-8; the limit of 0.6e-8
        // leaves room for floating-point noise. The hex form stores a single, so the value must
        // equal the original narrowed to float exactly.
        const auto same = [decimal](double got, double want) {
            if (decimal)
                EXPECT_NEAR(got, want, 0.6e-8);
            else
                EXPECT_EQ(got, static_cast<double>(static_cast<float>(want)));
        };
        for (std::size_t i = 0; i < read.rows.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(read.rows[i].waveLength, written.rows[i].waveLength);
            same(read.rows[i].targetSpectrum, written.rows[i].targetSpectrum);
            same(read.rows[i].measuredSpectrum, written.rows[i].measuredSpectrum);
            same(read.rows[i].level, written.rows[i].level);
            same(read.rows[i].wave, written.rows[i].wave);
        }
    }
}

TEST(UserCalWriter, FieldsThatWouldNotReadBackAreNotWritable)
{
    // The last two columns may differ in one direction only: a field that does not read back must
    // not be writable. The tab reads back and is refused all the same, because it is not
    // printable. A comma would split the field, a line break would split the line, and a lone
    // surrogate cannot be stored in UTF-8. The reserved words count as prefixes, so "#DataValues"
    // is refused while "#1 panel" is fine.
    const struct {
        const char* name;
        QString field;
        bool writable;
        bool readsBack;
    } cases[] = {
        {"plain", "Panel A", true, true},
        {"empty", "", true, true},
        {"Japanese", "\u767d\u8272", true, true},
        {"a number sign", "#1 panel", true, true},
        {"a comma", "Panel, left", false, false},
        {"a line feed", "Panel\nA", false, false},
        {"a carriage return", "Panel\rA", false, false},
        {"a tab, which is no printable character", "Panel\tA", false, true},
        {"begins with #EOF", "#EOF soon", false, false},
        {"begins with #DataValue", "#DataValues", false, false},
        {"half a surrogate pair", QString(QChar(0xD800)), false, false},
    };
    FileFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DataFileUtil::IsWritableField(c.field), c.writable);
        // What a written title reads back as.
        App::UserCalData data = FullRecord();
        // The title is written without asking IsWritableField first, so that the file shows what
        // would really happen to a refused text.
        data.title = c.field;
        App::UserCalData read;
        LogCapture log;
        // Reading may fail altogether or succeed with another title. Both count as not reading
        // back.
        const bool readBack =
            ReadFile(folder.Write("t.ucfd", DataFileUtil::WriteUserCalibFile(data, true)), read)
            && read.title == c.field;
        EXPECT_EQ(readBack, c.readsBack);
    }
}

TEST(UserCalWriter, FindUnwritableFieldNamesTheFirstBadField)
{
    // The result is the name of the UserCalData field at fault, or an empty text if there is none.
    // In the list fields the added entry is not the first, so later entries are checked too. An
    // empty entry is refused in a list though an empty title is allowed: a list line of commas
    // alone reads back as no entries. With both id and title bad, the title is named.
    const struct {
        const char* name;
        std::function<void(App::UserCalData&)> edit;
        const char* field;
    } cases[] = {
        {"all writable", [](App::UserCalData&) {}, ""},
        {"title", [](App::UserCalData& d) { d.title = "a,b"; }, "title"},
        {"model list", [](App::UserCalData& d) { d.availableTo.push_back("VQ\n"); }, "availableTo"},
        {"empty serial entry", [](App::UserCalData& d) { d.associatedInstSerialNo = {""}; },
         "associatedInstSerialNo"},
        {"date", [](App::UserCalData& d) { d.calibratedDate = "2024,03"; }, "calibratedDate"},
        {"calibrated by", [](App::UserCalData& d) { d.calibratedBy = "#EOF"; }, "calibratedBy"},
        {"id", [](App::UserCalData& d) { d.id = "A,B"; }, "id"},
        {"title before id", [](App::UserCalData& d) { d.id = "A,B"; d.title = "\r"; }, "title"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts each case from a new valid record, so the edits do not add up and the field named
        // must be the one just changed.
        App::UserCalData data = FullRecord();
        c.edit(data);
        EXPECT_EQ(DataFileUtil::FindUnwritableField(data), QString::fromLatin1(c.field));
    }
}

} // namespace
