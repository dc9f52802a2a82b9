/*
 * Checks the per-user folder path, the program folder, the input patterns and a few constants
 * against fixed tables. The path is tested three ways: as a rule on given texts, against this
 * process's own XDG_DATA_HOME, and in child processes that show when the folder is made. The child
 * runs start this same binary again with a test filter, so they depend on the name of a test in
 * this file.
 */
#include "app/Constants.h"
#include "common/CommonUtil.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QVersionNumber>

namespace {

TEST(AppDataPath, RuleForTheFirstLocation)
{
    // A first location containing a "Roaming" folder is cut after the first one, so
    // Roaming/Roaming/App still ends at a single Roaming. Otherwise the generic location is the
    // base: lower-case "roaming" does not count, and an empty first location falls through too. A
    // slash at the end of the generic location is not doubled.
    const struct {
        const char* first;
        const char* generic;
        const char* expected;
    } cases[] = {
        {"C:/Users/user1/AppData/Roaming/Org/App", "C:/Users/user1/AppData/Local",
         "C:/Users/user1/AppData/Roaming/VARENTO/Lumivo/"},
        {"C:/Users/user1/AppData/Roaming/Roaming/App", "", "C:/Users/user1/AppData/Roaming/VARENTO/Lumivo/"},
        {"/home/u/.local/share/Org/App", "/home/u/.local/share", "/home/u/.local/share/VARENTO/Lumivo/"},
        {"/home/u/.local/share/roaming", "/home/u/.local/share/", "/home/u/.local/share/VARENTO/Lumivo/"},
        {"", "/data", "/data/VARENTO/Lumivo/"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(CommonUtil::BuildAppDataPath(QString::fromUtf8(c.first), QString::fromUtf8(c.generic)),
                  QString::fromUtf8(c.expected))
            << c.first;
    }
}

TEST(AppDataPath, FollowsXdgDataHomeAndExists)
{
    // Needs XDG_DATA_HOME set for the test process; the expected text is built straight from it.
    const QString expected = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/VARENTO/Lumivo/");
    EXPECT_EQ(CommonUtil::GetAppDataPath(), expected);
    EXPECT_EQ(AppDataPath(), expected);
    EXPECT_EQ(DebugFolderPath(), expected + QStringLiteral("/debug"));
    EXPECT_TRUE(QDir(expected).exists());
}

// Runs this test binary with only `filter` under a fresh XDG_DATA_HOME; true when the per-user folder
// is there afterwards.
bool PerUserFolderAfterRunning(const QString& filter)
{
    // A process of its own is needed because this one may already have asked for the path, after
    // which the folder would exist whatever the libraries did at load.
    QTemporaryDir fresh;
    if (!fresh.isValid()) {
        // The function returns a value, so the ASSERT macros cannot be used. The failure is
        // recorded here because a bare false would pass the check that expects no folder.
        ADD_FAILURE() << "no temporary folder";
        return false;
    }
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Neither "not" nor "yet" exists, so the parents have to be made along with the folder.
    env.insert(QStringLiteral("XDG_DATA_HOME"), fresh.path() + QStringLiteral("/not/yet"));
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=") + filter});
    EXPECT_TRUE(child.waitForFinished(30000)) << filter.toStdString();
    EXPECT_EQ(child.exitCode(), 0) << filter.toStdString();
    return QDir(fresh.path() + QStringLiteral("/not/yet/VARENTO/Lumivo")).exists();
}

TEST(AppDataPath, MadeWhenFirstAskedForNotWhenTheLibraryLoads)
{
    // A child that runs no test only loads the libraries and builds their constants.
    EXPECT_FALSE(PerUserFolderAfterRunning(QStringLiteral("-*"))) << "made before anything asked for it";
    // The filter must match the test's name exactly. After a rename the child would run nothing,
    // still end with 0, and leave no folder.
    EXPECT_TRUE(PerUserFolderAfterRunning(QStringLiteral("AppDataPath.FollowsXdgDataHomeAndExists")))
        << "not made when asked for";
}

TEST(AppDirPath, IsTheProgramFolder)
{
    // The path ends with a slash, so a file name can be appended directly.
    EXPECT_EQ(CommonUtil::GetAppDirPath(), QStringLiteral(LUMIVO_BIN_DIR "/"));
}

TEST(InputPatterns, AcceptAndReject)
{
    const struct {
        const QString& pattern;
        const char* text;
        bool whole;  // the whole text is of the pattern
    } cases[] = {
        {IdCharsRegex, "Abc_123", true},
        {IdCharsRegex, "ab-c", false},
        {HexDigitsRegex, "09afAF", true},
        {HexDigitsRegex, "0x1F", false},
        {DigitsRegex, "0123456789", true},
        {DigitsRegex, "12.5", false},
        {PrintableNoCommaRegex, " !+-./~#", true},
        {PrintableNoCommaRegex, "a,b", false},
        {PrintableNoCommaRegex, "tab\there", false},
        {ChannelIdRegex, "Lamp A-1 (ref)", true},
        {ChannelIdRegex, "ch#1", false},
        {ChannelIdRegex, "a,b", false},
        {ChannelIdRegex, "x{y}", false},
        {ChannelIdRegex, "pipe|", false},
        {ChannelIdRegex, "it's", false},
    };
    for (const auto& c : cases) {
        // Anchoring makes the pattern cover the whole text. Without it "12.5" would match the
        // digits pattern through its "12".
        const QRegularExpression re(QRegularExpression::anchoredPattern(c.pattern));
        ASSERT_TRUE(re.isValid()) << c.pattern.toStdString();
        EXPECT_EQ(re.match(QString::fromUtf8(c.text)).hasMatch(), c.whole)
            << c.pattern.toStdString() << " / " << c.text;
    }
    // Empty text passes all five patterns, so a match alone does not show that something was
    // entered.
    for (const QString& pattern : {IdCharsRegex, HexDigitsRegex, DigitsRegex, PrintableNoCommaRegex,
                                   ChannelIdRegex}) {
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(QString()).hasMatch())
            << pattern.toStdString();
    }
}

TEST(InputPatterns, ForbiddenIdCharactersAreFound)
{
    // Used without anchors, unlike the patterns above: one forbidden character is enough, as the
    // "#" in "ch#1".
    const QRegularExpression forbidden(ForbiddenIdCharRegex);
    for (const char* text : {"!", "ch#1", "$", "'", "a,b", ";", "{", "|", "}"})
        EXPECT_TRUE(forbidden.match(QString::fromUtf8(text)).hasMatch()) << text;
    for (const char* text : {"", "Lamp A-1", "(x)", "a_b", "~"})
        EXPECT_FALSE(forbidden.match(QString::fromUtf8(text)).hasMatch()) << text;
}

TEST(DeviceListLimits, FirmwareVersionComparesAsANumber)
{
    // Segments compare as numbers: "3.01.0000" reads as 3.1.0, so 3.10 is above it and 10.0 is
    // above both, while as text "10.00.0000" would sort before "3.01.0000". The rows place the
    // minimum above 3.0.9999 and no higher than 3.1.0.
    const QVersionNumber minimum = QVersionNumber::fromString(MinFirmwareVersionVQ5500);
    const struct {
        const char* version;
        bool accepted;
    } cases[] = {{"3.01.0000", true}, {"3.00.9999", false}, {"3.10.0000", true}, {"2.99.9999", false},
                 {"10.00.0000", true}};
    for (const auto& c : cases)
        EXPECT_EQ(QVersionNumber::fromString(QString::fromUtf8(c.version)) >= minimum, c.accepted) << c.version;
    EXPECT_EQ(ModelNameVQ5500, QStringLiteral("VQ-5500"));
}

TEST(DerivedConstants, BuiltFromTheirTexts)
{
    EXPECT_EQ(Utf8ByteOrderMark, QByteArray("\xEF\xBB\xBF"));
    EXPECT_EQ(GraphBackgroundBlack, QColor(0, 0, 0));
    EXPECT_EQ(GraphBackgroundDark, QColor(0x20, 0x20, 0x20));
    EXPECT_EQ(ChromaDiagramGrey, QColor(100, 100, 100, 255));
    EXPECT_TRUE(RetCodeMessageTable.empty());
}

} // namespace
