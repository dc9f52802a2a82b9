// Language detection, the program locale rule, the locale number helpers and the manual path.
#include "common/CommonUtil.h"
#include "common/LocalizationUtil.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <limits>

namespace {

// Checks language choice, locale-dependent number texts and manual paths without relying on the
// system language. The language lists are given as data, and this helper turns a single language
// name into the locale the program would use for it. Language and locale follow different rules:
// the language search passes over languages without texts, while the locale takes the first entry.
// The path tests use temporary folders, one to change the working directory and one to imitate an
// installed program.
QLocale ProgramLocaleFor(const char* uiLanguage)
{
    return LocalizationUtil::LocaleOfUiLanguages({QString::fromLatin1(uiLanguage)});
}

} // namespace

// The list is searched in order, and the first Japanese, Chinese or English entry ends the search.
// For de-DE, en-US, ja-JP the German entry is passed over and English is taken, so Japanese is
// never reached. Traditional Chinese (zh-TW, zh-Hant-TW) does not count as Chinese. A list without
// a match, or an empty one, gives English.
TEST(LanguageDetection, FirstSupportedUiLanguageDecides)
{
    const struct {
        QStringList uiLanguages;
        App::Language expected;
    } cases[] = {
        {{"ja-JP"}, App::Japanese},
        {{"ja"}, App::Japanese},
        {{"ja", "en"}, App::Japanese},  // LANGUAGE=ja:en
        {{"ja-JP", "ja-Jpan-JP", "ja"}, App::Japanese},
        {{"zh-CN", "zh-Hans-CN", "zh"}, App::Chinese},
        {{"zh"}, App::Chinese},
        {{"zh-TW", "zh-Hant-TW"}, App::English},
        {{"zh-TW", "zh-Hant-TW", "ja-JP"}, App::Japanese},
        {{"en-US"}, App::English},
        {{}, App::English},
        {{"de-DE", "ja-JP"}, App::Japanese},  // no German texts: the next language counts
        {{"fr-FR", "fr", "zh-CN"}, App::Chinese},
        {{"en-US", "zh-CN"}, App::English},
        {{"de-DE", "en-US", "ja-JP"}, App::English},
        {{"de-DE", "fr-FR"}, App::English},
        {{"C"}, App::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CommonUtil::LanguageOfUiLanguages(c.uiLanguages), c.expected) << c.uiLanguages.join(u',').toStdString();
}

TEST(ProgramLocale, FollowsTheFirstUiLanguageWithoutGroupSeparators)
{
    // The German entry decides here although language detection would move on to English: numbers
    // follow the user's first language even when the texts cannot.
    const QLocale german = LocalizationUtil::LocaleOfUiLanguages({QStringLiteral("de-DE"), QStringLiteral("en-US")});
    EXPECT_EQ(german.language(), QLocale::German);
    EXPECT_EQ(german.toString(1234567.25, 'f', 2), QStringLiteral("1234567,25"));
    // Without this option QLocale would write 1.234.567,25.
    EXPECT_TRUE(german.numberOptions().testFlag(QLocale::OmitGroupSeparator));
}

// With no language to follow, the decimal point must still be a defined one, so the list falls
// back to English.
TEST(ProgramLocale, EmptyUiLanguageListGivesEnglish)
{
    const QLocale locale = LocalizationUtil::LocaleOfUiLanguages({});
    EXPECT_EQ(locale.language(), QLocale::English);
    EXPECT_EQ(locale.decimalPoint(), QStringLiteral("."));
    EXPECT_EQ(locale.toString(1234.5, 'f', 1), QStringLiteral("1234.5"));
}

TEST(FormatLocaleNumber, PadsWithZerosAfterTheSign)
{
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        const char* uiLanguage;
        double value;
        char format;
        int precision;
        // Counts the whole text, including sign, point and exponent: 1.50E+00 has eight
        // characters, so a minimum of 10 adds two zeros. Zero or a negative length means no
        // padding.
        int minLength;
        // Infinity stays unpadded, as zeros before "inf" would make no sense. In the Swedish row
        // the escape takes exactly four hex digits, so the 01,50 after it is ordinary text. That
        // row fails if the padding looks for an ASCII hyphen instead of the locale's own minus
        // sign.
        const char* expected;
    } cases[] = {
        {"en-US", 1.5, 'f', 2, 6, "001.50"},
        {"en-US", 1234.5, 'f', 2, 6, "1234.50"},
        {"en-US", 123456.789, 'f', 2, 6, "123456.79"},
        {"en-US", 0.0, 'f', 1, 4, "00.0"},
        {"en-US", 12.25, 'f', 1, 4, "12.3"},
        {"en-US", -1.5, 'f', 2, 6, "-01.50"},
        {"en-US", -1.5, 'f', 2, 5, "-1.50"},
        {"en-US", -0.5, 'f', 1, 6, "-000.5"},
        {"en-US", 1.5, 'e', 2, 10, "001.50E+00"},
        {"en-US", 5.0, 'f', 2, 0, "5.00"},
        {"en-US", 5.0, 'f', 2, -3, "5.00"},
        {"en-US", inf, 'f', 2, 6, "inf"},
        {"en-US", -inf, 'f', 2, 6, "-inf"},
        {"de-DE", 1.5, 'f', 2, 6, "001,50"},
        {"de-DE", 1234.5, 'f', 2, 6, "1234,50"},
        {"de-DE", -1.5, 'f', 2, 6, "-01,50"},
        {"fr-FR", 12345.5, 'f', 1, 4, "12345,5"},
        {"sv-SE", -1.5, 'f', 2, 6, "\u221201,50"},  // Swedish writes a real minus sign
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalizationUtil::FormatLocaleNumber(ProgramLocaleFor(c.uiLanguage), c.value, c.format, c.precision,
                                                       c.minLength),
                  QString::fromUtf8(c.expected))
            << c.uiLanguage << " " << c.value << " " << c.minLength;
    }
    const QString nan = LocalizationUtil::FormatLocaleNumber(ProgramLocaleFor("en-US"),
                                                             std::numeric_limits<double>::quiet_NaN(), 'f', 2, 6);
    // The spelling of NaN is left open. What matters is that no zeros are put before it.
    EXPECT_FALSE(nan.startsWith(u'0')) << nan.toStdString();
}

// The conversion replaces characters and does not read a number, so it also works on a pattern
// such as [****.****[F]] and on 1.5.2, where both points change.
TEST(LocaleDecimal, ConvertsEveryDecimalPointBothWays)
{
    const struct {
        const char* uiLanguage;
        const char* dotted;
        const char* shown;
    } cases[] = {
        {"de-DE", "0.20", "0,20"},
        {"de-DE", "[****.****[F]]", "[****,****[F]]"},
        {"de-DE", "1.5.2", "1,5,2"},
        {"de-DE", "12", "12"},
        {"fr-FR", "0.20", "0,20"},
        {"en-US", "0.20", "0.20"},
        {"ja-JP", "0.20", "0.20"},
    };
    for (const auto& c : cases) {
        const QLocale locale = ProgramLocaleFor(c.uiLanguage);
        EXPECT_EQ(LocalizationUtil::ToLocaleDecimal(locale, QString::fromLatin1(c.dotted)), QString::fromLatin1(c.shown))
            << c.uiLanguage << " " << c.dotted;
        // Each row is also run backwards, so a new row must convert without loss in both
        // directions.
        EXPECT_EQ(LocalizationUtil::FromLocaleDecimal(locale, QString::fromLatin1(c.shown)), QString::fromLatin1(c.dotted))
            << c.uiLanguage << " " << c.shown;
    }
    // An English locale leaves a comma alone.
    EXPECT_EQ(LocalizationUtil::FromLocaleDecimal(ProgramLocaleFor("en-US"), QStringLiteral("0,20")), QStringLiteral("0,20"));
}

TEST(ManualPath, IsTheLanguagesFileInTheProgramFolder)
{
    // Expected paths start at the folder of the running test program, since that is what the call
    // without a folder uses.
    const QString programFolder = QCoreApplication::applicationDirPath() + u'/';
    const struct {
        // An int and not the enum, so that values outside the languages, 5 and -1, can be cast and
        // tested. Both give the English manual.
        int language;
        const char* file;
    } cases[] = {
        {0, "manual/lumivo_v10_instruction_eng.pdf"},
        {1, "manual/lumivo_v10_instruction_jpn.pdf"},
        {2, "manual/lumivo_v10_instruction_chi.pdf"},
        {5, "manual/lumivo_v10_instruction_eng.pdf"},
        {-1, "manual/lumivo_v10_instruction_eng.pdf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LocalizationUtil::GetManualPath(static_cast<App::Language>(c.language)),
                  programFolder + QString::fromLatin1(c.file))
            << c.language;
    }

    // Not the working directory.
    QTemporaryDir elsewhere;
    ASSERT_TRUE(elsewhere.isValid());
    const QString previous = QDir::currentPath();
    // Moves the working directory away from the program, so a path built from it would differ.
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    EXPECT_EQ(LocalizationUtil::GetManualPath(App::Japanese),
              programFolder + QStringLiteral("manual/lumivo_v10_instruction_jpn.pdf"));
    // Restored for the tests that follow, and before the temporary folder is removed.
    QDir::setCurrent(previous);
}

// Installed (bin/ beside share/), the manuals are in the install's manual folder once it exists;
// until then, and in the build tree, beside the program.
TEST(ManualPath, InstalledProgramUsesTheManualFolderOfTheInstall)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    // Ends with a slash, because the manual folder is appended to it directly.
    const QString programFolder = prefix.path() + QStringLiteral("/bin/");
    ASSERT_TRUE(QDir().mkpath(programFolder));
    // The macro must be a string literal for QStringLiteral. cleanPath resolves any ".." steps
    // that lead from bin to the manual folder.
    const QString installed = QDir::cleanPath(programFolder + QStringLiteral(LUMIVO_MANUAL_DIR));
    // Guards the mkpath further down: a setting that climbs out of the prefix would otherwise
    // create folders elsewhere on the machine.
    ASSERT_TRUE(installed.startsWith(prefix.path() + u'/')) << qPrintable(installed);
    const struct {
        App::Language language;
        const char* file;
    } cases[] = {
        {App::English, "lumivo_v10_instruction_eng.pdf"},
        {App::Japanese, "lumivo_v10_instruction_jpn.pdf"},
        {App::Chinese, "lumivo_v10_instruction_chi.pdf"},
    };
    // The first pass must run before the install folder exists, to see the fallback beside the
    // program.
    for (const auto& c : cases) {
        EXPECT_EQ(LocalizationUtil::GetManualPath(c.language, programFolder),
                  programFolder + QStringLiteral("manual/") + QLatin1StringView(c.file))
            << c.file;
    }
    // Creates the folder but no manuals, so the second pass shows that the folder alone switches
    // the path and that the result may name a missing file.
    ASSERT_TRUE(QDir().mkpath(installed));
    for (const auto& c : cases) {
        EXPECT_EQ(LocalizationUtil::GetManualPath(c.language, programFolder),
                  installed + u'/' + QLatin1StringView(c.file))
            << c.file;
    }
}
