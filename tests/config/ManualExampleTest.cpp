// The file examples of the user manual, in each of its languages, read by the program's readers:
// the rows an example leaves out ("...") are filled in between the rows around them.

#include "config/DataFileUtilCmf.h"
#include "config/DataFileUtilUserCal.h"

#include "config/DataFileTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <vector>

using namespace DataFileTest;

namespace {

const char* const Manuals[] = {"manual_en.md", "manual_ja.md", "manual_zh.md"};

// The lines of the first code block of the manual that holds a line `heading`; empty when none does.
QStringList ExampleWith(const QString& manual, const QString& heading)
{
    QFile file(QStringLiteral(LUMIVO_SOURCE_DIR "/docs/manual/") + manual);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    QStringList block;
    bool inBlock = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1StringView("```"))) {
            if (inBlock && block.contains(heading))
                return block;
            inBlock = !inBlock;
            block.clear();
        } else if (inBlock) {
            block << line;
        }
    }
    return {};
}

// The example with its "..." line replaced by one row for each wavelength between the rows around
// it, every value on the straight line between theirs.
QStringList Filled(const QStringList& example)
{
    const qsizetype dots = example.indexOf(QStringLiteral("..."));
    if (dots < 1 || dots + 1 >= example.size())
        return example;
    const QStringList before = example[dots - 1].split(u',');
    const QStringList after = example[dots + 1].split(u',');
    const double from = before[0].toDouble();
    const double to = after[0].toDouble();
    QStringList rows;
    for (double w = from + 1; w < to; w += 1) {
        QStringList row{QString::number(w)};
        for (qsizetype i = 1; i < before.size() && i < after.size(); ++i) {
            const double a = before[i].toDouble();
            const double b = after[i].toDouble();
            row << QString::number(a + (b - a) * (w - from) / (to - from), 'f', 6);
        }
        rows << row.join(u',');
    }
    QStringList filled = example.mid(0, dots);
    filled << rows << example.mid(dots + 1);
    return filled;
}

struct Example {
    const char* heading;   // the column heading that the example's block holds
    const char* fileName;  // the suffix tells the reader the form
    std::function<bool(const QString& path)> read;
    std::function<void(const QString& path)> expect; // what the filled example reads as
};

bool ReadTarget(const QString& path, App::UserCalData& data)
{
    return DataFileUtil::ParseFromFile(path, QStringLiteral("VQ-7700"), Range(0.0, 1000.0), Range(-2.0, 2.0), data);
}

const Example Examples[] = {
    {"WaveLength,TargetSpectrum", "target.lrv",
     [](const QString& path) {
         App::UserCalData data;
         return ReadTarget(path, data);
     },
     [](const QString& path) {
         App::UserCalData data;
         ASSERT_TRUE(ReadTarget(path, data));
         EXPECT_EQ(data.title, "Standard lamp 2856 K");
         EXPECT_FALSE(data.hasCoefficients);
         ASSERT_EQ(data.rows.size(), 401u);
         EXPECT_EQ(data.rows.front().waveLength, 380.0);
         EXPECT_EQ(data.rows.front().targetSpectrum, 0.000134);
         EXPECT_EQ(data.rows[1].targetSpectrum, 0.000137);
         EXPECT_EQ(data.rows.back().waveLength, 780.0);
         EXPECT_EQ(data.rows.back().targetSpectrum, 0.003303);
         EXPECT_EQ(data.rows.back().level, App::NoDataValue); // a target only: measured in Step 4
     }},
    {"WaveLength,coefficient_X,coefficient_Y,coefficient_Z", "observer.txt",
     [](const QString& path) {
         App::CmfEntry entry;
         return DataFileUtil::ParseFromFile(path, entry);
     },
     [](const QString& path) {
         App::CmfEntry entry;
         ASSERT_TRUE(DataFileUtil::ParseFromFile(path, entry));
         EXPECT_EQ(entry.name, "MY_CMF");
         EXPECT_EQ(entry.km, 683.0);
         ASSERT_EQ(entry.X.size(), 401u);
         EXPECT_EQ(entry.X.front(), 0.001368);
         EXPECT_EQ(entry.Z.front(), 0.006450);
         EXPECT_EQ(entry.Y.back(), 0.000015);
     }},
};

TEST(ManualExample, EachLanguageShowsTheSameFileThatTheReaderAcceptsWithItsOmittedRows)
{
    FileFolder folder;
    for (const Example& e : Examples) {
        SCOPED_TRACE(e.heading);
        const QStringList english = ExampleWith(QString::fromLatin1(Manuals[0]), QString::fromLatin1(e.heading));
        ASSERT_FALSE(english.isEmpty()) << "no example in " << Manuals[0];
        for (const char* manual : Manuals) {
            SCOPED_TRACE(manual);
            const QStringList example = ExampleWith(QString::fromLatin1(manual), QString::fromLatin1(e.heading));
            EXPECT_EQ(example, english);
            const QStringList filled = Filled(example);
            ASSERT_EQ(filled.size(), example.size() - 1 + 398) << "the dots stand for 382 to 779 nm";
            LogCapture log;
            e.expect(folder.Write(QString::fromLatin1(e.fileName), Join(filled)));
            EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'\n').toStdString();
            // As printed, with its dots, it is no file.
            EXPECT_FALSE(e.read(folder.Write(QString::fromLatin1(e.fileName), Join(example))));
        }
    }
}

} // namespace
