/*
 * Checks how DataFileUtil turns a CMF file into an App::CmfEntry, and how it refuses a bad one. A
 * default CmfFile yields the lines of a valid file, an edit changes one part of it, and Join makes
 * the text. That text goes straight to ParseFromString, or through a FileFolder to ParseFromFile
 * when the suffix, the byte coding or the reported failure matters. A LogCapture has to exist
 * before the parse, because the tests compare the logged texts word for word, level and function
 * name included.
 */
#include "config/DataFileUtilCmf.h"

#include "config/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace DataFileTest;

namespace {

// Start of the log text for content refused by ParseFromString. It is a warning, while a file that
// cannot be opened or has another suffix is logged as an error by ParseFromFile.
const QString StringReader = QStringLiteral("WarningLog: DataFileUtil::ParseFromString: ");

// The sizes are asserted before the indexing below, so a short vector ends the helper instead of
// being read past its end. An ASSERT returns from this helper only; the calling test goes on with
// its next statement.
void ExpectTheGeneratedSet(const App::CmfEntry& entry)
{
    EXPECT_EQ(entry.standard, App::CmfStandard::User);
    EXPECT_EQ(entry.name, "MyObserver_2");
    ASSERT_EQ(entry.X.size(), 401u);
    ASSERT_EQ(entry.Y.size(), 401u);
    ASSERT_EQ(entry.Z.size(), 401u);
    // First, second, middle and last point. Index 0 is 380 nm, so 200 is 580 nm and 400 is 780 nm;
    // a shift by one row shows at either end.
    for (int i : {0, 1, 200, 400}) {
        EXPECT_DOUBLE_EQ(entry.X[i], CmfFile::X(i));
        EXPECT_DOUBLE_EQ(entry.Y[i], CmfFile::Y(i));
        EXPECT_EQ(entry.Z[i], 0.5);
    }
    EXPECT_EQ(entry.km, 683.002);
}

TEST(CmfFile, PlainAndComplementedFilesReadToTheSameEntry)
{
    FileFolder folder;
    for (const bool crlf : {false, true}) {
        const QByteArray text = Join(CmfFile{}.Lines(), crlf).toUtf8();
        // The complement is taken after the line ends are joined, so the CR of a CR LF file is
        // complemented too. The CR inserted next is a plain one: if the reader kept it, it would
        // complement to 0xF2 and land inside the text.
        QByteArray withStrayCr = Complemented(text);
        withStrayCr.insert(5, '\r');  // dropped by the text-mode read before the complement
        const struct {
            const char* name;
            QByteArray bytes;
        } files[] = {
            {"observer.txt", text},
            {"observer.TXT", text},
            {"observer.bin", Complemented(text)},
            {"observer.Bin", withStrayCr},
        };
        for (const auto& f : files) {
            SCOPED_TRACE(std::string(f.name) + (crlf ? " CR LF" : " LF"));
            LogCapture log;
            App::CmfEntry entry;
            // The file is written just before it is read. On a file system that ignores case,
            // observer.txt and observer.TXT are one file, and this order keeps a case from reading
            // the bytes of another.
            EXPECT_TRUE(DataFileUtil::ParseFromFile(folder.Write(f.name, f.bytes), entry));
            ExpectTheGeneratedSet(entry);
            EXPECT_TRUE(log.Texts().isEmpty());
        }
    }
    // Pins the helper itself: '#' is 0x23, and with its bits inverted 0xDC. Without the cast, a
    // signed char would give -36 and not 220.
    EXPECT_EQ(static_cast<unsigned char>(Complemented("#").at(0)), 0xDC);
}

TEST(CmfFile, FilesThatCannotBeReadOrHaveAnotherSuffix)
{
    FileFolder folder;
    // The content is valid, so the suffix alone can cause the refusal.
    const QString other = folder.Write("observer.csv", Join(CmfFile{}.Lines()));
    const struct {
        QString path;
        QString message;
    } cases[] = {
        {other, "ErrorLog: DataFileUtil::ParseFromFile: Invalid file extension"},
        // Opened before the suffix is looked at.
        {folder.Path("missing.csv"),
         "ErrorLog: DataFileUtil::ParseFromFile: Failed to open file at " + folder.Path("missing.csv")},
        {folder.Path("missing.txt"),
         "ErrorLog: DataFileUtil::ParseFromFile: Failed to open file at " + folder.Path("missing.txt")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        LogCapture log;
        App::CmfEntry entry;
        EXPECT_FALSE(DataFileUtil::ParseFromFile(c.path, entry));
        // Comparing with a list of one also fails when a second failure is logged or none is.
        EXPECT_EQ(Failures(log), QStringList{c.message});
    }
}

using Edit = std::function<void(CmfFile&)>;

// The text of a valid file after the edit.
QString EditedText(const Edit& edit)
{
    // A new file for each call, so edits never add up from case to case.
    CmfFile file;
    edit(file);
    return Join(file.Lines());
}

TEST(CmfFile, AcceptedVariations)
{
    // Cases at the edge of what is allowed. The ID is "A" and 19 digits, exactly 20 characters.
    // The extra Km line goes in among the 401 rows without replacing one, so the coefficient count
    // must still come out as 401 and the Km of the last line, 683.002, must win over 1.0.
    const struct {
        const char* name;
        Edit edit;
        const char* id;
        double km;
    } cases[] = {
        {"ID of 20 characters", [](CmfFile& f) { f.dataId = "A1234567890123456789"; },
         "A1234567890123456789", 683.002},
        {"empty ID", [](CmfFile& f) { f.dataId = ",,,"; }, "", 683.002},
        {"small positive Km", [](CmfFile& f) { f.km = "Km,0.001,,"; }, "MyObserver_2", 0.001},
        {"extra Km line in the middle, the last wins",
         [](CmfFile& f) { f.rows.insert(100, "Km,1.0,,"); }, "MyObserver_2", 683.002},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CmfFile file;
        c.edit(file);
        App::CmfEntry entry;
        // A refusal here ends the whole test, since the checks below would only look at an
        // unfilled entry.
        ASSERT_TRUE(DataFileUtil::ParseFromString(Join(file.Lines()), entry));
        EXPECT_EQ(entry.name, QString::fromLatin1(c.id));
        EXPECT_EQ(entry.km, c.km);
        EXPECT_EQ(entry.X.size(), 401u);
    }
}

TEST(CmfFile, InvalidContentIsRejectedWithItsMessage)
{
    // Most edits break one rule, and the message shows which check answered. The wavelength in a
    // message comes from the row's position, not from its text: rows[1] holding 382 is reported as
    // 381 nm missing, and rows[0] holding -380 as a bad value at the 380 nm place. A Km line at
    // row 10 with none at the end counts as no Km at all.
    const struct {
        const char* name;
        Edit edit;
        const char* message;
    } cases[] = {
        {"ID of 21 characters", [](CmfFile& f) { f.dataId = "A12345678901234567890"; },
         "CMF ID A12345678901234567890 should not exceed 20 characters"},
        {"hyphen in the ID", [](CmfFile& f) { f.dataId = "CIE-2,,,"; },
         "CMF ID CIE-2 contains invalid characters"},
        {"two profile values", [](CmfFile& f) { f.profile = "380,780,,"; }, "Invalid DataProfile"},
        {"profile not a number", [](CmfFile& f) { f.profile = "380,780,one"; },
         "Value one found in DataProfile is not a valid number"},
        {"half-nanometre profile", [](CmfFile& f) { f.profile = "380,780,0.5,"; },
         "Unexpected DataProfile: 380,780,0.5"},
        {"no Km line", [](CmfFile& f) { f.km = QString(); }, "Cannot find Km value"},
        {"Km not last", [](CmfFile& f) { f.rows.insert(10, f.km); f.km = QString(); },
         "Cannot find Km value"},
        {"km in lower case", [](CmfFile& f) { f.km = "km,683,,"; }, "Cannot find Km value"},
        {"no data lines", [](CmfFile& f) { f.rows.clear(); f.km = QString(); },
         "Cannot find Km value"},
        {"Km with a comma too few", [](CmfFile& f) { f.km = "Km,683,"; },
         "Km value has missing/extra data or there are missing/extra commas"},
        {"Km not a number", [](CmfFile& f) { f.km = "Km,683 lm/W,,"; },
         "Km value 683 lm/W is not a valid number"},
        // Km scales every result: none of them would mean anything.
        {"zero Km", [](CmfFile& f) { f.km = "Km,0,,"; }, "Km value 0 is not a valid number"},
        {"negative Km", [](CmfFile& f) { f.km = "Km,-683,,"; }, "Km value -683 is not a valid number"},
        {"negative zero Km", [](CmfFile& f) { f.km = "Km,-0,,"; }, "Km value -0 is not a valid number"},
        {"a 402nd wavelength", [](CmfFile& f) { f.rows << "781,0,0,0"; },
         "Coefficient data count is not 401"},
        {"400 wavelengths", [](CmfFile& f) { f.rows.removeLast(); },
         "Coefficient data count is not 401"},
        {"negative coefficient", [](CmfFile& f) { f.rows[5] = "385,0.1,-0.001,0.5"; },
         "Value -0.001 found at the 385nm expected location is not a valid number"},
        {"negative wavelength", [](CmfFile& f) { f.rows[0] = "-380,0,1,0.5"; },
         "Value -380 found at the 380nm expected location is not a valid number"},
        {"a skipped wavelength", [](CmfFile& f) { f.rows[1] = "382,0,1,0.5"; },
         "Wavelength 381nm is not found at the expected location"},
        {"three fields", [](CmfFile& f) { f.rows[3] = "383,0,1"; },
         "At 383nm, data value count is not 4 or there are missing/extra commas"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        App::CmfEntry entry;
        EXPECT_FALSE(DataFileUtil::ParseFromString(EditedText(c.edit), entry));
        EXPECT_EQ(Failures(log), QStringList{StringReader + c.message});
    }
}

// The fixtures are read through ParseFromFile, yet the expected text carries the ParseFromString
// prefix, as the content is judged there. The ID in the first message has 21 characters, one over
// the limit.
TEST(CmfFile, SmallFixturesFailBeforeTheirRows)
{
    const struct {
        const char* fixture;
        const char* message;
    } cases[] = {
        {"cmf_id_21_characters.txt", "CMF ID Observer21_characters should not exceed 20 characters"},
        {"cmf_missing_km_line.txt", "Cannot find Km value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fixture);
        LogCapture log;
        App::CmfEntry entry;
        EXPECT_FALSE(DataFileUtil::ParseFromFile(FixturePath(c.fixture), entry));
        EXPECT_EQ(Failures(log), QStringList{StringReader + c.message});
    }
}


// Values that are each a number but whose sums times Km are not: the colour values could not use
// them, and the settings check would refuse them at the next start. The refusal names the line
// and the reason, for the user's box.
TEST(CmfFile, RefusalsNameTheLineAndTheReason)
{
    const struct {
        const char* name;
        Edit edit;
        int line;  // 0: not one line's
        const char* reason;
        // Given without the level but with the function name, since the misplaced header is logged
        // by another function than ParseFromString. Cases that leave it out get nullptr, and the
        // reason doubles as the log text.
        const char* logged = nullptr;  // the warning logged, where it is not the reader's reason
    } cases[] = {
        {"coefficients of 1e308", [](CmfFile& f) { for (int i = 0; i < f.rows.size(); ++i) f.rows[i] = QStringLiteral("%1,0.1,0.1,1e308").arg(380 + i); },
         11, "Coefficient values times Km exceed the range of numbers"},
        {"Km of 1e308", [](CmfFile& f) { f.km = "Km,1e308,,"; }, 12,
         "Coefficient values times Km exceed the range of numbers"},
        // A negative value is a number: the reason names the rule it breaks; the log keeps its text.
        {"negative coefficient", [](CmfFile& f) { f.rows[5] = "385,0.1,-0.001,0.5"; }, 16,
         "Value -0.001 found at the 385nm expected location is negative; no value may be negative",
         "DataFileUtil::ParseFromString: Value -0.001 found at the 385nm expected location is not a valid number"},
        {"not a number", [](CmfFile& f) { f.rows[5] = "385,0.1,x,0.5"; }, 16,
         "Value x found at the 385nm expected location is not a valid number"},
        {"Km not a number", [](CmfFile& f) { f.km = "Km,683 lm/W,,"; }, 412, "Km value 683 lm/W is not a valid number"},
        {"negative Km", [](CmfFile& f) { f.km = "Km,-683,,"; }, 412, "Km value -683 is not above 0",
         "DataFileUtil::ParseFromString: Km value -683 is not a valid number"},
        {"header line out of place", [](CmfFile& f) { f.profile += "\n#Extra,,,"; }, 7,
         "Line header #DataID is not at the expected location",
         "DataFileUtil::ParseAndValidateLineHeader: Line header #DataID is not at the expected location"},
        {"400 wavelengths", [](CmfFile& f) { f.rows.removeLast(); }, 0, "Coefficient data count is not 401"},
        {"half-nanometre profile", [](CmfFile& f) { f.profile = "380,780,0.5,"; }, 0,
         "Unexpected DataProfile: 380,780,0.5"},
    };
    FileFolder folder;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        App::CmfEntry entry;
        // New for each case, so a line or reason left by the previous refusal cannot satisfy the
        // checks.
        DataFileUtil::ReadFailure failure;
        EXPECT_FALSE(DataFileUtil::ParseFromFile(folder.Write(QStringLiteral("user.txt"), EditedText(c.edit)), entry,
                                                 &failure));
        EXPECT_EQ(failure.line, c.line);
        EXPECT_EQ(failure.reason, QString::fromUtf8(c.reason));
        EXPECT_EQ(Failures(log), QStringList{c.logged ? QStringLiteral("WarningLog: ") + c.logged : StringReader + c.reason});
    }
    // A file that reads leaves the failure empty.
    App::CmfEntry entry;
    DataFileUtil::ReadFailure failure;
    EXPECT_TRUE(DataFileUtil::ParseFromFile(folder.Write(QStringLiteral("user.txt"), Join(CmfFile{}.Lines())), entry, &failure));
    EXPECT_EQ(failure.line, 0);
    EXPECT_TRUE(failure.reason.isEmpty());
}

} // namespace
