// List cell texts, CSV fields, stamped names, files and the clipboard.
#include "common/LocalizationUtil.h"
#include "common/TableTextUtil.h"
#include "config/SafeFileWriter.h"

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>

#include "support/FileFaults.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using App::ColorValueIndex;

class TableText : public ::testing::Test {
protected:
    // Runs before each test, since expected texts such as "Attention" are the English ones. It
    // needs the application object to exist already.
    void SetUp() override { ASSERT_TRUE(LoadLocalizationResource(qApp, App::English)); }
};

// Marks the value as valid along with setting it, so a test for invalid values has to clear that
// flag by itself.
void SetColor(App::MeasurementResult& r, ColorValueIndex index, double value)
{
    r.colorValues[static_cast<std::size_t>(index)] = {value, true};
}

std::shared_ptr<App::MeasurementResult> SampleResult()
{
    auto r = std::make_shared<App::MeasurementResult>();
    // Listed in the order of ColorValueIndex, as the loop below turns the position into the index;
    // a new entry in the middle of the enum shifts all that follow. No two values are equal, so a
    // column that reads the wrong one is noticed.
    const double values[] = {11.5, 12.5, 13.5, 100.25, 29.25, 0.3127, 0.329, 0.1978, 0.4683, 6504.0,
                             0.0032, 575.5, 45.5, 50.5, -1.25, 2.5, 0.0125, 0.0375, 555.0};
    for (std::size_t i = 0; i < std::size(values); ++i)
        SetColor(*r, static_cast<ColorValueIndex>(i), values[i]);
    // The 401 points fill the columns 17 to 417. The first and last are marked, so an offset of
    // one shows at either end, and the zeros between them cover column 18.
    r->spectrum.assign(401, 0.0);
    r->spectrum.front() = 1.5e-3;
    r->spectrum.back() = 7.25e-2;
    r->instrumentName = QStringLiteral("VQ-7700");
    r->serialNumber = QStringLiteral("12345678");
    r->fwVersion = QStringLiteral("1.02");
    r->statusText = QStringLiteral("OK00");
    // One warning that is on and one that is off; on gives "Attention" in column 437, the others
    // give dashes.
    r->statusFlags = {{QStringLiteral("warm-up"), true}, {QStringLiteral("temperature"), false}};
    const QDateTime local(QDate(2021, 3, 4), QTime(10, 5, 6));
    // One millisecond is 10,000 units of 100 ns. The moment is built from local time, so the date
    // and time columns give 2021/03/04 and 10:05:06 in whatever time zone the test runs.
    r->timeStamp = App::TimeStamp(App::TimeStamp::duration(local.toMSecsSinceEpoch() * 10000));
    auto& info = r->info;
    info.syncModeText = QStringLiteral("INT SYNC");
    info.frameModeText = QStringLiteral("SINGLE FRAME");
    info.speedModeText = QStringLiteral("FAST");
    info.darklessModeText = QStringLiteral("STANDARD DARK");
    info.builtInNdFilterText = QStringLiteral("AUTO");
    info.cmfName = QStringLiteral("CIE1931");
    info.angleText = QStringLiteral("1°");
    info.whitePointY = 100.0;
    // One digit longer than the measured 0.3127, so the columns 4 and 426 cannot be mixed up
    // without notice.
    info.whitePointx = 0.31271;
    info.whitePointy = 0.32902;
    info.ndFilterText = QStringLiteral("NONE");
    info.closeUpLensText = QStringLiteral("CLOSE-UP");
    info.attachmentText = QStringLiteral("NONE");
    info.averagingCount = 3;
    info.integrationTimeUsec = 150000;
    // The channel is written with two digits: 5 becomes "CH05".
    info.userCalCh = 5;
    info.negativeValueText = QStringLiteral("TRUE");
    r->measTimeUsec = 2500000;
    return r;
}

TEST_F(TableText, EveryColumnHasItsText)
{
    struct Case {
        int column;
        const char* text;
    };
    // Numbers carry nine digits, the leading zero included: 45.5 gets seven decimals, 6504 five
    // and 0.3127 eight, and exponent forms have eight after the first digit. From column 4 on, the
    // columns lag behind the value list, because column 3 shows one of the two values 100.25 and
    // 29.25, and column 15 one of 0.0125 and 0.0375. Column 442 is the last with a value; 443, -1
    // and 100000 lie outside and give dashes.
    const Case cases[] = {
        {0, "1.15000000E+01"}, {1, "1.25000000E+01"}, {2, "1.35000000E+01"}, {3, "1.00250000E+02"},
        {4, "0.31270000"}, {5, "0.32900000"}, {6, "0.19780000"}, {7, "0.46830000"}, {8, "6504.00000"},
        {9, "0.00320000"}, {10, "575.500000"}, {11, "45.5000000"}, {12, "50.5000000"}, {13, "-1.25000000"},
        {14, "2.50000000"}, {15, "1.25000000E-02"}, {16, "555.000000"}, {17, "1.50000000E-03"}, {18, "0.00000000E+00"}, {417, "7.25000000E-02"},
        {418, "INT SYNC"}, {419, "SINGLE FRAME"}, {420, "FAST"}, {421, "STANDARD DARK"}, {422, "AUTO"},
        {423, "CIE1931"}, {424, "1°"}, {425, "100.000000"}, {426, "0.31271000"}, {427, "0.32902000"},
        {428, "CLOSE-UP"}, {429, "3.00000000"}, {430, "150000.000"}, {431, "2500000.00"}, {432, "CH05"},
        {433, "TRUE"}, {434, "2021/03/04"}, {435, "10:05:06"}, {436, "OK00"}, {437, "Attention"},
        {438, "----"}, {439, "----"}, {440, "VQ-7700"}, {441, "12345678"}, {442, "1.02"}, {443, "----"},
        {-1, "----"}, {100000, "----"},
    };
    const auto result = SampleResult();
    for (const Case& c : cases) {
        EXPECT_EQ(CommonUtil::FormatExportValue(result, c.column, true, false, QStringLiteral("yyyy/MM/dd")),
                  QString::fromUtf8(c.text))
            << "column " << c.column;
    }
}

TEST_F(TableText, UnitFlagsPickTheColumnValue)
{
    const auto result = SampleResult();
    const QString date = QStringLiteral("yyyy/MM/dd");
    // The first flag chooses between 100.25 and 29.25 in column 3, the second between 0.0125 and
    // 0.0375 in column 15. Each is turned here against the setting used for the whole table of
    // columns. The date pattern is applied as given to column 434.
    EXPECT_EQ(CommonUtil::FormatExportValue(result, 3, false, false, date), "2.92500000E+01");
    EXPECT_EQ(CommonUtil::FormatExportValue(result, 15, true, true, date), "3.75000000E-02");
    EXPECT_EQ(CommonUtil::FormatExportValue(result, 434, true, false, QStringLiteral("dd.MM.yyyy")), "04.03.2021");
}

TEST_F(TableText, MissingOrInvalidValuesGiveDashes)
{
    auto result = SampleResult();
    // With no points at all, the columns 17 and 417 must give dashes instead of reading past the
    // end.
    result->spectrum.clear();
    // The number itself is still there; the cleared flag alone has to turn column 4 into dashes.
    result->colorValues[static_cast<std::size_t>(ColorValueIndex::SmallX)].valid = false;
    SetColor(*result, ColorValueIndex::Tcp, 100.0); // below the Tcp range
    for (int column : {4, 8, 17, 417})
        EXPECT_EQ(CommonUtil::FormatExportValue(result, column, true, false, {}), "----") << column;
    // A missing result is an ordinary case for a list cell and must not be dereferenced.
    EXPECT_EQ(CommonUtil::FormatExportValue(nullptr, 0, true, false, {}), "----");
}

TEST_F(TableText, WarningState)
{
    const std::map<QString, bool> warnings = {{QStringLiteral("warm-up"), true}, {QStringLiteral("temperature"), false}};
    EXPECT_EQ(CommonUtil::WarningStateText(warnings, QStringLiteral("warm-up")), "Attention");
    EXPECT_EQ(CommonUtil::WarningStateText(warnings, QStringLiteral("temperature")), "----");
    // A name the map does not hold reads like a warning that is off.
    EXPECT_EQ(CommonUtil::WarningStateText(warnings, QStringLiteral("timeElapsed")), "----");
}

TEST_F(TableText, CsvFields)
{
    struct Case {
        const char* in;
        const char* out;
    };
    // The comma alone decides whether a field is quoted, and quotes inside are doubled just in
    // that case. For "a\nb,c" the break becomes a space and the comma then adds the quotes, which
    // gives "a b,c" between quotes.
    const Case cases[] = {
        {"12,5", "\"12,5\""},       {"say \"a\",b", "\"say \"\"a\"\",b\""},
        {"say \"a\"", "say \"a\""}, {"two\nlines", "two lines"},
        {"a\nb,c", "\"a b,c\""},    {"", ""},
        // A line break alone is replaced, but does not quote the field: its quotes stay single.
        {"say \"a\"\nb", "say \"a\" b"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonUtil::EscapeCsvField(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
    // Each break becomes one space, also at the end, so the length stays the same.
    EXPECT_EQ(CommonUtil::ReplaceLineBreaks(QStringLiteral("a\nb\n")), "a b ");
}

TEST_F(TableText, StampedFileName)
{
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    EXPECT_EQ(CommonUtil::MakeStampedFileName(QStringLiteral("Meas"), QStringLiteral("12345678"), when),
              "Meas_12345678_20240102030405");
    // Without a time the current one is used, so only the fixed parts can be compared: four
    // characters of "A_B_" and fourteen digits of date and time make 18.
    const QString now = CommonUtil::MakeStampedFileName(QStringLiteral("A"), QStringLiteral("B"));
    EXPECT_TRUE(now.startsWith(QStringLiteral("A_B_"))) << now.toStdString();
    EXPECT_EQ(now.size(), 18);
}

TEST_F(TableText, StampedFileNameHoldsNoCharacterAFileNameCannot)
{
    const QDateTime when(QDate(2024, 1, 2), QTime(3, 4, 5));
    struct Case {
        QString serial;
        const char* expected;
    };
    // Slashes, backslashes, the characters : * ? " < > | and control characters each become one
    // underscore; dots, dashes, spaces and letters of other scripts stay. "../../etc" turns into
    // ".._.._etc", which can no longer name another folder. In "x_y_z___" two of the last three
    // underscores replace the control characters 0x7F and 0x1B, and the third is the one before
    // the date.
    const Case cases[] = {
        {QStringLiteral("10001234"), "Meas_10001234_20240102030405"},
        {QStringLiteral("AB-12.x_3"), "Meas_AB-12.x_3_20240102030405"},
        {QStringLiteral("../../etc"), "Meas_.._.._etc_20240102030405"},
        {QStringLiteral("a\\b:c*d?e\"f<g>h|i"), "Meas_a_b_c_d_e_f_g_h_i_20240102030405"},
        {QStringLiteral("x\ty\nz") + QChar(0x7F) + QChar(0x1B), "Meas_x_y_z___20240102030405"},
        {QString::fromUtf8("\u30B7\u30EA\u30A2\u30EB 1"), "Meas_\u30B7\u30EA\u30A2\u30EB 1_20240102030405"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommonUtil::MakeStampedFileName(QStringLiteral("Meas"), c.serial, when), QString::fromUtf8(c.expected))
            << c.serial.toStdString();
}

TEST_F(TableText, TextFilesStartWithTheMark)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString empty = dir.filePath(QStringLiteral("empty.csv"));
    // A null text is a valid export: the write succeeds and leaves a file with just the three
    // bytes of the UTF-8 mark.
    ASSERT_TRUE(CommonUtil::WriteTextFile(QString(), empty));
    QFile file(empty);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("\xEF\xBB\xBF"));
    file.close();

    const QString path = dir.filePath(QStringLiteral("list.csv"));
    ASSERT_TRUE(CommonUtil::WriteTextFile(QString::fromUtf8("λd,x\n1°"), path));
    QFile text(path);
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    // Spreadsheet programs use the mark to recognise UTF-8. The line break must come through as
    // the single byte it was, so the file is compared byte for byte.
    EXPECT_EQ(text.readAll(), QByteArray("\xEF\xBB\xBF") + QString::fromUtf8("λd,x\n1°").toUtf8());
}

TEST_F(TableText, LongTextsAreWrittenWholeAcrossTheEncodingPieces)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A surrogate pair astride each power-of-two boundary up to 4 M characters, non-ASCII
    // characters around it.
    QString long_;
    for (qsizetype boundary = 1 << 16; boundary <= (qsizetype{1} << 22); boundary <<= 1) {
        // Fills up to one character before the boundary, counting what is already there. For 65536
        // that is 65535 sevens, so the first half of the emoji sits at index 65535 and the second
        // at 65536. An encoder that converts pieces of that size one by one and keeps no state
        // would break the pair.
        long_.append(QString(boundary - long_.size() - 1, u'7'));
        long_.append(QString::fromUtf8("\U0001F600é,"));
    }
    const QString path = dir.filePath(QStringLiteral("long.csv"));
    ASSERT_TRUE(CommonUtil::WriteTextFile(long_, path));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // The sizes are compared first, since they make a readable message; the contents, several
    // megabytes long, are compared without being printed.
    EXPECT_EQ(bytes.size(), 3 + long_.toUtf8().size());
    EXPECT_TRUE(bytes == QByteArray("\xEF\xBB\xBF") + long_.toUtf8());
}

// In a folder other users may write (sticky, like /tmp), another user plants a link under the
// stamped name the save dialog proposes, pointing at a file of the victim. Under root the other
// user is played by lchown to uid 65534.
TEST_F(TableText, TheSaveRefusesALinkAnotherUserPlantedUnderTheName)
{
    // Giving a link to another uid needs root, so elsewhere the test is skipped rather than
    // failed.
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to play a second user";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A temporary folder is normally open to its owner alone; this gives it the mode of a shared
    // one.
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QString victim = dir.filePath(QStringLiteral("thesis.txt"));
    ASSERT_TRUE(CommonUtil::WriteTextFile(QStringLiteral("kept"), victim));
    // Read back from the file rather than taken from the text, so the mark at its start is
    // included.
    const QByteArray before = [&] { QFile f(victim); f.open(QIODevice::ReadOnly); return f.readAll(); }();
    const QString planted = dir.filePath(QStringLiteral("Meas_12345678_20260101120000.csv"));
    ASSERT_TRUE(QFile::link(victim, planted));
    // lchown changes the owner of the link itself; chown would follow it and change the file
    // behind it.
    ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), 65534, 65534), 0);

    SafeFileWriter::Error error;
    EXPECT_FALSE(SafeFileWriter::CheckSaveTarget(planted, &error));
    EXPECT_TRUE(error.text.contains(planted) && error.text.contains(QStringLiteral("another user")))
        << error.text.toStdString();
    // The write has to refuse by itself, also when the caller did not ask CheckSaveTarget first.
    EXPECT_FALSE(CommonUtil::WriteTextFile(QStringLiteral("a,b\n"), planted));
    QFile check(victim);
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), before);
    // The link is still a link: the refused write neither followed nor replaced it.
    EXPECT_TRUE(QFileInfo(planted).isSymLink());

    // A link of the user's own is written through, as before.
    ASSERT_EQ(::lchown(QFile::encodeName(planted).constData(), 0, 0), 0);
    EXPECT_TRUE(SafeFileWriter::CheckSaveTarget(planted));
    EXPECT_TRUE(CommonUtil::WriteTextFile(QStringLiteral("a,b\n"), planted));
    // Opened again for the second comparison, because the first read left this handle at the end
    // of the old contents.
    check.close();
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    // The literal is split because a hex escape takes in all hex digits that follow; in one piece,
    // the "a" would become part of "\xBF".
    EXPECT_EQ(check.readAll(), QByteArray("\xEF\xBB\xBF" "a,b\n"));
}

TEST_F(TableText, FailedWritesReportFalseAndKeepTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::red);
    // The folders in between do not exist, and the writers are not expected to create them.
    const QString missingFolder = dir.filePath(QStringLiteral("no/such/file"));
    EXPECT_FALSE(CommonUtil::WriteTextFile(QStringLiteral("x"), QString()));
    EXPECT_FALSE(CommonUtil::WriteTextFile(QStringLiteral("x"), missingFolder));
    EXPECT_FALSE(CommonUtil::SaveImagePng(image, QString()));
    EXPECT_FALSE(CommonUtil::SaveImagePng(image, missingFolder));
    EXPECT_FALSE(CommonUtil::SaveImagePng(QImage(), dir.filePath(QStringLiteral("null.png"))));
    // A null image has to be turned down before a file appears under the name.
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("null.png"))));
    // A folder where the file should be: nothing is written, nothing is lost.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken")));
    EXPECT_FALSE(CommonUtil::WriteTextFile(QStringLiteral("x"), dir.filePath(QStringLiteral("taken"))));
    EXPECT_FALSE(CommonUtil::SaveImagePng(image, dir.filePath(QStringLiteral("taken"))));

    const QString png = dir.filePath(QStringLiteral("graph.png"));
    // The same image and the same call succeed with a good path, which shows that the failures
    // above came from their paths.
    ASSERT_TRUE(CommonUtil::SaveImagePng(image, png));
    QImage back;
    ASSERT_TRUE(back.load(png, "PNG"));
    EXPECT_EQ(back.size(), image.size());
}

// Every export: a new file is as readable as a plain save makes it (0666 less the umask), an
// existing one keeps its mode; a failed one says which file and why, the old file whole.
TEST_F(TableText, ExportsTakeThePlainModeAndNameTheReasonOfAFailure)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgb(x * 4, y * 4, (x * y) & 0xFF)); // not compressed below the limit
    // Far above the limit of 1000 bytes set below, so the text cannot be written whole under it.
    const QString text = QString(4000, u'x');
    const struct {
        const char* name;
        std::function<bool(const QString&, SafeFileWriter::Error*)> write;
    } exports[] = {
        {"text", [&](const QString& path, SafeFileWriter::Error* e) { return CommonUtil::WriteTextFile(text, path, e); }},
        {"streamed text",
         [&](const QString& path, SafeFileWriter::Error* e) {
             // Here the text goes to the stream first and the export is made from that. Finish
             // comes before the export, and Written() passes on how much of the stream belongs to
             // it. Each call makes a stream of its own, so the writer can be used again for the
             // next step.
             const auto stream = std::make_shared<App::TextFileStream>(path);
             const QByteArray bytes = text.toUtf8();
             stream->Write(bytes.constData(), bytes.size());
             stream->Finish();
             return CommonUtil::WriteTextFile(App::ExportText(stream, stream->Written()), path, e);
         }},
        {"PNG", [&](const QString& path, SafeFileWriter::Error* e) { return CommonUtil::SaveImagePng(image, path, e); }},
    };
    const QString path = dir.filePath(QStringLiteral("shared.out"));
    for (const auto& e : exports) {
        SCOPED_TRACE(e.name);
        // All writers share one path, so the file of the previous round must go before the mode of
        // a new file can be checked.
        QFile::remove(path);
        // The umask belongs to the whole process. It is set back right after the write, ahead of
        // the first check that could leave the test. 0666 less 022 is 0644.
        const mode_t old = ::umask(022);
        SafeFileWriter::Error error;
        const bool written = e.write(path, &error);
        ::umask(old);
        ASSERT_TRUE(written) << error.text.toStdString();
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0644u) << "new, umask 022";
        // Differs from the 0644 a new file got above, so a writer that replaces the file without
        // carrying its mode over is found out.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0640), 0);
        ASSERT_TRUE(e.write(path, &error)) << error.text.toStdString();
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, 0640u) << "existing";

        const QByteArray before = [&] { QFile f(path); f.open(QIODevice::ReadOnly); return f.readAll(); }();
        {
            // The block ends the limit straight after the write, so it does not affect what is
            // written later, the test's own output included.
            const FileSizeLimit limit(1000);
            EXPECT_FALSE(e.write(path, &error));
        }
        EXPECT_EQ(error.kind, SafeFileWriter::Error::Write);
        // The message must name the file that was really being written, the ".tmp" sibling, and
        // give the system's text for a file that is too large.
        EXPECT_TRUE(error.text.contains(path + QStringLiteral(".tmp")) && error.text.contains(QString::fromLocal8Bit(std::strerror(EFBIG))))
            << error.text.toStdString();
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), before);
        // Hidden files are listed too, so a partial file left under a dotted name would also show.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("shared.out")});
    }
}

// Both writes go through the ".tmp" sibling: when it cannot be made, nothing is written and the
// old file stays; a leftover of an earlier failed write is replaced; no sibling is left after.
TEST_F(TableText, WritesGoThroughTheTmpSibling)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QImage image(4, 3, QImage::Format_RGB32);
    image.fill(Qt::green);
    // The substitute text keeps a missing or unreadable file from passing as one with the expected
    // contents.
    const auto read = [](const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
    };
    const std::function<bool(const QString&)> writes[] = {
        [](const QString& path) { return CommonUtil::WriteTextFile(QStringLiteral("a,b\n"), path); },
        [&image](const QString& path) { return CommonUtil::SaveImagePng(image, path); },
    };
    for (const auto& write : writes) {
        const QString path = dir.filePath(QStringLiteral("out"));
        QFile::remove(path);
        ASSERT_TRUE(SafeFileWriter::WriteWhole(path, "old"));
        // A folder under the sibling's name keeps the file from being made. This also holds for
        // root, whom file permissions would not stop.
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("out.tmp")));
        EXPECT_FALSE(write(path));
        EXPECT_EQ(read(path), QByteArray("old"));
        // Removing a folder works only while it is empty, so this also shows that nothing was put
        // inside.
        ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("out.tmp")));

        ASSERT_TRUE(SafeFileWriter::WriteWhole(SafeFileWriter::TempPath(path), "leftover"));
        EXPECT_TRUE(write(path));
        // The two writers produce different contents, so the check asks just whether the old ones
        // were replaced.
        EXPECT_NE(read(path), QByteArray("old"));
        EXPECT_FALSE(QFileInfo::exists(SafeFileWriter::TempPath(path)));
    }
}

TEST_F(TableText, ClipboardOnlyOnTheGuiThread)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    ASSERT_TRUE(CommonUtil::CopyTextToClipboard(QStringLiteral("first")));
    EXPECT_EQ(clipboard->text(), "first");
    // A null text is refused, so it cannot wipe what the clipboard holds.
    EXPECT_FALSE(CommonUtil::CopyTextToClipboard(QString()));

    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::blue);
    // The image is tried only after the text was refused, so false means that both calls were
    // turned down. result() waits for the pool thread, so the clipboard is read below after both
    // attempts.
    const bool fromPool = QtConcurrent::run([&] {
                              return CommonUtil::CopyTextToClipboard(QStringLiteral("pool"))
                                     || CommonUtil::CopyImageToClipboard(image);
                          }).result();
    EXPECT_FALSE(fromPool);
    EXPECT_EQ(clipboard->text(), "first");
    EXPECT_FALSE(CommonUtil::CopyImageToClipboard(QImage()));
    // Comes last because it replaces the text the checks above read.
    EXPECT_TRUE(CommonUtil::CopyImageToClipboard(image));
}

} // namespace
