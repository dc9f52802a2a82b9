// The translation files in the resources, the UI text globals and the language switch.
#include "common/LocalizationUtil.h"
#include "common/UiTexts.h"

#include "app/DebugLogger.h"
#include "support/QtPrinters.h"
#include "support/UiTextRows.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QTemporaryDir>
#include <QTranslator>
#include <QVariant>

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// The reference keeps the table's own type, so std::size(kRows) and the range loops see the whole
// table and nothing is copied.
const auto& kRows = kUiTextRows;

// Unscoped on purpose of use: the table test streams a column into its failure message, where it
// prints as 0, 1 or 2.
enum Column { En, Ja, Zh };

// Picks one text of a row and decodes it from UTF-8. A column that is neither En nor Ja falls
// through to the Chinese text, so a fourth column would need its own branch here.
QString TextOf(const UiTextRow& row, Column column)
{
    return QString::fromUtf8(column == En ? row.en : column == Ja ? row.ja : row.zh);
}

// Ties a language to its table column and its translation file. The name also becomes the suffix
// of parameterized test names, so it must be unique and hold only letters and digits.
struct LanguageCase {
    const char* name;
    App::Language language;
    Column column;
    const char* file;
};

// The order matters: the test that compares the other languages with English takes elements 1 and
// 2 by index, so English has to stay first.
const LanguageCase kLanguages[] = {
    {"English", App::English, En, ":/lang/App_en_US.qm"},
    {"Japanese", App::Japanese, Ja, ":/lang/App_ja_JP.qm"},
    {"Chinese", App::Chinese, Zh, ":/lang/App_zh_CN.qm"},
};

// Loads a language into the UI text globals, which are shared by the whole process and keep that
// language for later tests, so tests that read them switch first. A failed ASSERT_TRUE leaves only
// this function: the calling test is marked as failed but runs on.
void SwitchTo(App::Language language)
{
    ASSERT_TRUE(LoadLocalizationResource(qApp, language));
}

// Every global against one column of the table; returns the keys that differ.
std::string GlobalsDifferingFrom(Column column)
{
    std::string differing;
    for (const auto& entry : LocalizationUtil::UiTextEntries()) {
        // Rows are looked up by key, not by position. A key without a row adds nothing to the
        // result; that keys and rows pair up is checked by the UiTextTable test.
        for (const UiTextRow& row : kRows) {
            // The std::string makes this a comparison of characters; two plain char pointers would
            // be compared by address.
            if (std::string(row.key) == entry.key && *entry.text != TextOf(row, column))
                differing += std::string(entry.key) + " ";
        }
    }
    // Empty when all matched texts agree. Otherwise the keys follow each other with a blank after
    // each, so a comparison with "" prints the differing keys in its failure message.
    return differing;
}

} // namespace

namespace {

// The keys of the source table of the UI texts, in its order.
std::vector<std::string> SourceKeys()
{
    // The macro has to expand to a string literal, as it is joined with the rest of the path at
    // compile time. The table is read from the source tree when the test runs, not from the
    // resources.
    QFile file(QStringLiteral(LUMIVO_SOURCE_DIR "/resources/lang/texts.tsv"));
    // A file that cannot be opened gives an empty list, which the caller's
    // ASSERT_FALSE(keys.empty()) turns into a failure.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    std::vector<std::string> keys;
    bool header = true;
    while (!file.atEnd()) {
        const QByteArray line = file.readLine();
        // Blank lines and lines starting with # are dropped before the header is looked for, so
        // comments may stand above the header.
        if (line.trimmed().isEmpty() || line.startsWith('#'))
            continue;
        // std::exchange returns the old value and stores false, so this is true once: for the
        // first line that is neither blank nor a comment.
        if (std::exchange(header, false))
            continue;  // key, en_US, ja_JP, zh_CN
        // The key ends at the first tab. Cutting there also drops the line break that readLine
        // keeps at the end.
        keys.push_back(line.left(line.indexOf('\t')).toStdString());
    }
    return keys;
}

} // namespace

// Checks that the source file, the expected rows and the list of globals hold the same keys in the
// same order. Other tests pair entries[i] with kRows[i] by index and depend on that order.
TEST(UiTextTable, HoldsEveryKeyOfTheSourceWithItsThreeTextsAndOneGlobalEach)
{
    const std::vector<std::string> keys = SourceKeys();
    ASSERT_FALSE(keys.empty());
    // Fatal, because the loop below uses the index of one list in the other.
    ASSERT_EQ(std::size(kRows), keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) {
        const UiTextRow& row = kRows[i];
        EXPECT_EQ(row.key, keys[i]);
        for (const Column column : {En, Ja, Zh})
            EXPECT_FALSE(TextOf(row, column).isEmpty()) << row.key << " column " << column;
    }
    const auto entries = LocalizationUtil::UiTextEntries();
    ASSERT_EQ(entries.size(), std::size(kRows));
    // Collects addresses, not texts: two keys bound to the same QString would leave the set
    // smaller than the list, while two globals with equal texts still count as two.
    std::set<const QString*> globals;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        EXPECT_STREQ(entries[i].key, kRows[i].key);
        globals.insert(entries[i].text);
    }
    EXPECT_EQ(globals.size(), entries.size());
}

class TranslationFile : public ::testing::TestWithParam<LanguageCase> {};

// Loads the file into a local translator that is never installed, so the application's language
// and the globals stay untouched and a failure points to the file itself.
TEST_P(TranslationFile, HoldsEveryKeyWithItsNonEmptyText)
{
    const LanguageCase& lang = GetParam();
    QTranslator translator;
    ASSERT_TRUE(translator.load(QString::fromLatin1(lang.file)));
    int missing = 0;
    for (const UiTextRow& row : kRows) {
        // The lookup needs the context the texts are stored under, here "QObject". QTranslator
        // returns an empty string for a key it does not find.
        const QString text = translator.translate("QObject", row.key);
        const QString expected = TextOf(row, lang.column);
        EXPECT_FALSE(text.isEmpty()) << row.key;
        EXPECT_EQ(text, expected) << row.key;
        missing += text.isEmpty() ? 1 : 0;
    }
    EXPECT_EQ(missing, 0);
}

// The lambda replaces the index in the test names, so a failure reads as Japanese rather than 1.
INSTANTIATE_TEST_SUITE_P(Languages, TranslationFile, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LanguageSwitch, EachLanguageFillsEveryGlobalWithItsOwnText)
{
    for (const LanguageCase& lang : kLanguages) {
        SCOPED_TRACE(lang.name);
        SwitchTo(lang.language);
        EXPECT_EQ(GlobalsDifferingFrom(lang.column), "");
    }
    // Values outside the three languages load English.
    SwitchTo(App::Japanese);
    // Japanese is loaded just before, so English texts found afterwards come from this call and
    // are not left over from an earlier switch.
    SwitchTo(static_cast<App::Language>(7));
    EXPECT_EQ(GlobalsDifferingFrom(En), "");
}

// Qt's own texts (standard buttons, the file dialog, the context menu of an input field) follow
// the interface language from the Qt installation's catalogues, and English again after. The
// program carries none of its own.
TEST(LanguageSwitch, QtsOwnTextsFollowTheLanguageFromTheSystemsCatalogues)
{
    // The source text serves twice: with the context it is the lookup key, and it is also the
    // expected text for English.
    struct QtText {
        const char* context;
        const char* source;
        const char* ja;
        const char* zh;
    };
    const QtText texts[] = {
        {"QPlatformTheme", "Save", "保存", "保存"},
        {"QPlatformTheme", "Cancel", "キャンセル", "取消"},
        {"QFileDialog", "File &name:", "ファイル名(&N):", "文件名称(&N)："},
        {"QFileDialog", "Files of type:", "ファイルの種類:", "文件类型："},
        {"QLineEdit", "&Copy", "コピー(&C)", "复制(&C)"},
    };
    // The trailing slash makes the prefix check below match this directory only, not a sibling
    // whose name merely begins the same way.
    const QString system = QLibraryInfo::path(QLibraryInfo::TranslationsPath) + QLatin1Char('/');
    for (const App::Language language : {App::Japanese, App::Chinese}) {
        const QString path = LocalizationUtil::QtTranslationFilePath(language);
        EXPECT_TRUE(path.startsWith(system)) << path.toStdString();
        EXPECT_TRUE(QFile::exists(path)) << path.toStdString() << " (qt6-translations-l10n, which tools/deps.sh installs)";
    }
    // Confirms that the resources hold no folder of Qt catalogues that could supply these texts
    // instead of the installation.
    EXPECT_FALSE(QDir(QStringLiteral(":/lang/qt")).exists());
    // The order covers a direct change between Japanese and Chinese both ways, and English between
    // two translated runs. A catalogue still installed from the previous language would show up as
    // a wrong text in the next round.
    for (const App::Language language : {App::Japanese, App::Chinese, App::English, App::Chinese, App::Japanese}) {
        SCOPED_TRACE(int(language));
        SwitchTo(language);
        for (const QtText& t : texts) {
            const char* expected = language == App::Japanese ? t.ja : language == App::Chinese ? t.zh : t.source;
            // QCoreApplication::translate returns the source text when no installed translator
            // knows it, which is what the English round expects.
            EXPECT_EQ(QCoreApplication::translate(t.context, t.source), QString::fromUtf8(expected)) << t.source;
        }
    }
    // The loop ends in Japanese, so this is a real change back, and it leaves English behind for
    // the tests that follow.
    SwitchTo(App::English);
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

TEST(LanguageSwitch, JapaneseAndChineseDifferFromEnglishExceptNamesUnitsAndSymbols)
{
    SwitchTo(App::English);
    // Holds copies of the strings, since the next switch overwrites the globals the entries point
    // to.
    std::vector<QString> english;
    for (const auto& entry : LocalizationUtil::UiTextEntries())
        english.push_back(*entry.text);
    for (const LanguageCase& lang : {kLanguages[1], kLanguages[2]}) {
        SCOPED_TRACE(lang.name);
        SwitchTo(lang.language);
        const auto entries = LocalizationUtil::UiTextEntries();
        int translated = 0;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // Each row states per language whether its text equals the English one. The check goes
            // both ways: a marked text must be equal and an unmarked one must differ, so the marks
            // have to be updated with the translations.
            const bool same = lang.column == Ja ? kRows[i].jaSameAsEnglish : kRows[i].zhSameAsEnglish;
            if (same) {
                EXPECT_EQ(*entries[i].text, english[i]) << kRows[i].key;
            } else {
                EXPECT_NE(*entries[i].text, english[i]) << kRows[i].key;
                ++translated;
            }
        }
        // Most of the vocabulary is words, not names or symbols.
        EXPECT_GT(translated, 420) << "translated keys";
    }
}

// The English texts whose exact form the screens rely on.
TEST(EnglishTexts, KeepBlanksLineBreaksAndFullWidthCharacters)
{
    SwitchTo(App::English);
    const struct {
        // Points at the global instead of copying it, so the comparison reads the text that is
        // current when the loop runs. Blanks at the end count: "To CSV" without its last blank
        // would fail.
        const QString* text;
        const char* expected;
    } cases[] = {
        {&MAIN_LBL_CURRENT_DATA, " "},
        {&MAIN_DEF_CURRENT_DATA_UNIT_2, " "},
        {&MAIN_DEF_CURRENT_DATA_UNIT_3, " "},
        {&INSTRUMENT_UTILITY_LBL_SETTING_51, " "},
        {&LIST_ITEM_LBL_TITLE, "List Item Select "},
        {&TABLE_MENU_CLEAR_LINE, "Line Clear\u00A0"},  // no-break space
        {&TABLE_MENU_ITEM_TITLE_TO_CSV, "Title to CSV\u00A0"},
        {&TABLE_MENU_ITEM_SAVE_TO_CSV, "To CSV "},
        {&MEAS_PROGRESS_LBL_DESCRIPTION_IN_PROGRESS, "Measurement is in progress. "},
        {&MESSAGE_MSG_MEASURING, "Measurement is in progress. "},
        {&MESSAGE_MSG_ERR_COMM_ERR_RETRY_2, "Communication error with instrument. Retry?  "},
        {&MESSAGE_MSG_ERR_NO_RESPONSE_FROM_INSTRUMENT, "No response from instrument"},
        {&MAIN_BTN_APPLICATION_SETTING, "Application\nSetting"},
        {&MAIN_BTN_SELECT_DEVICE_DISCONNECTED, "---\n[---       ]"},
        {&DEVICE_SELECT_CMB_DEFAULT1, "VQ-7700  - 81400000"},
        {&INSTRUMENT_UTILITY_INFO_LBL_CALIB_DATE, "calibration Date\uFF1A"},
        {&INSTRUMENT_UTILITY_LBL_SETTING_31, "Color\uFF1A"},
        {&INSTRUMENT_UTILITY_LBL_SETTING_69, "Step 1\u3000Select Channel"},
        {&INSTRUMENT_UTILITY_SETUP_LBL_RS_BAUDRATE, "RS-232C\nBAUDRATE\u3000"},
        {&MAIN_DEF_CURRENT_DATA_UNIT_1, "cd/m\u00B2"},
        {&MAIN_LBL_MODEL_LEL, "Le\u03BB"},
        {&FILE_DIALOG_USER_CALIB_FILE_FILTER, "User calib data (*.ucfh; *.ucf)"},
        {&LIST_ITEM_SETTINGS_LBL_7, "<-"},
        {&MESSAGE_MSG_ERR_COULD_NOT_STOP_MEASUREMENT,
         "Measurement could not be stopped. Retry?\nIf you select \"No\", the measurement will be "
         "forcibly terminated."},
        {&INSTRUMENT_UTILITY_DATA_UTILITY_LBL_DESCRIPTION,
         "The color values are calculated using the \"CMF\" and \"White Point\" specified for \"Calc "
         "Setting\", and \"Luminance Unit\" of \"Meas Setting\"."},
        {&MESSAGE_MSG_WARN_VQ_DARKLESS_MEASURE_TEMP_CHANGE,
         "The temperature of the instrument has changed (more than 6 \u2103) since the last dark "
         "response measurement.\nDark remeasurement is recommended."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(*c.text, QString::fromUtf8(c.expected));
    EXPECT_FALSE(INFORMATION_LBL_COPYRIGHT_LARGE.trimmed().isEmpty());
    EXPECT_FALSE(INFORMATION_LBL_COPYRIGHT_SMALL.trimmed().isEmpty());
}

TEST(EnglishTexts, IntervalMessageFillsWithCountAndSeconds)
{
    SwitchTo(App::English);
    // The arguments are long, and asprintf trusts the text for their types, which the compiler
    // cannot check here. The temporary from toUtf8 lives until the end of the whole expression, so
    // the pointer stays valid during the call.
    const QString text = QString::asprintf(MESSAGE_MSG_INFO_MEASUREMENT_INTERVAL.toUtf8().constData(), 10L, 5L);
    EXPECT_EQ(text, QStringLiteral("Interval Measurement\nNo. of measurements : 10\nMeasurement interval : 5 sec"));
}

// What every language must keep: fixed language names, units that other code parses, and the
// placeholders the texts are filled with.
class EveryLanguage : public ::testing::TestWithParam<LanguageCase> {
protected:
    // Runs before each test and language. If the switch fails, GoogleTest skips the test body, so
    // no check runs on the texts of another language.
    void SetUp() override { SwitchTo(GetParam().language); }
};

TEST_P(EveryLanguage, ShowsLanguageNamesInTheirOwnScript)
{
    EXPECT_EQ(APPLICATION_SETTINGS_LBL_SETTING_12, QString::fromUtf8("日本語"));
    EXPECT_EQ(APPLICATION_SETTINGS_LBL_SETTING_13, QString::fromUtf8("简体中文"));
}

TEST_P(EveryLanguage, KeepsVoltageAndBaudRateEntriesAsNumbersWithUnits)
{
    EXPECT_EQ(INSTRUMENT_UTILITY_SETUP_CMB_EV_UNIT, QStringLiteral("V"));
    EXPECT_EQ(INSTRUMENT_UTILITY_SETUP_CMB_RSB_UNIT, QStringLiteral("bps"));
    int voltages = 0;
    int rates = 0;
    for (const auto& entry : LocalizationUtil::UiTextEntries()) {
        const QString key = QString::fromLatin1(entry.key);
        // The unit entry shares the prefix but holds no number, so it is left out here; its text
        // is checked above.
        if (key.startsWith(QLatin1StringView("INSTRUMENT_UTILITY_SETUP_CMB_EV_")) && !key.endsWith(QLatin1StringView("UNIT"))) {
            // The prefix is 32 characters long, so mid(32) leaves the number. A key ending in 2_5
            // gives "2_5", and the text must be "2.5V".
            const QString digits = key.mid(32);  // "2_5"
            EXPECT_EQ(*entry.text, QString(digits).replace(u'_', u'.') + u'V') << entry.key;
            ++voltages;
        }
        if (key.startsWith(QLatin1StringView("INSTRUMENT_UTILITY_SETUP_CMB_RSB_")) && !key.endsWith(QLatin1StringView("UNIT"))) {
            // This prefix is one character longer, hence 33. A rate shows bare digits without the
            // unit: a key ending in RSB_9600 would have to read "9600".
            EXPECT_EQ(*entry.text, key.mid(33)) << entry.key;
            ++rates;
        }
    }
    // The exact counts show that the prefixes matched at all. Without them renamed keys would pass
    // unchecked; adding or removing an entry means changing the number.
    EXPECT_EQ(voltages, 43);
    EXPECT_EQ(rates, 12);
}

TEST_P(EveryLanguage, FillsBothPlaceholdersOfTheIntervalTimeText)
{
    // Qt reads "%02" as the second placeholder.
    const QString filled = MAIN_LBL_MEASUREMENT_RECEIVE_INTERVAL_FORMAT_MSEC.arg(QStringLiteral("012.50"),
                                                                                QStringLiteral("80.0"));
    // A percent sign left in the result would mean a placeholder that was not filled.
    EXPECT_FALSE(filled.contains(u'%')) << filled.toStdString();
    EXPECT_GT(filled.indexOf(QStringLiteral("80.0")), filled.indexOf(QStringLiteral("012.50")));
    // Completes the check above: if the first value were missing, its index of -1 would still be
    // smaller than that of the second.
    EXPECT_GE(filled.indexOf(QStringLiteral("012.50")), 0);

    const QString withUnit = MAIN_LBL_WITH_UNIT_FORMAT.arg(QStringLiteral("Lv"), QStringLiteral("cd/m\u00B2"));
    EXPECT_EQ(withUnit, QStringLiteral("Lv[cd/m\u00B2]"));
}

TEST_P(EveryLanguage, IntervalMessageHasThreeLinesWithTheCountThenTheInterval)
{
    const QString text = QString::asprintf(MESSAGE_MSG_INFO_MEASUREMENT_INTERVAL.toUtf8().constData(), 10L, 5L);
    const QStringList lines = text.split(u'\n');
    ASSERT_EQ(lines.size(), 3) << text.toStdString();
    EXPECT_TRUE(lines[1].endsWith(QStringLiteral(": 10"))) << lines[1].toStdString();
    // The blank after the 5 is part of the check: something must follow the number, and an
    // interval of 50 would not match.
    EXPECT_TRUE(lines[2].contains(QStringLiteral(": 5 "))) << lines[2].toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, EveryLanguage, ::testing::ValuesIn(kLanguages),
                         [](const auto& info) { return std::string(info.param.name); });

// A failed load leaves every text as it was and says why in the debug log.
class FailedLoad : public ::testing::Test {
protected:
    // Sends the log to a fresh folder first and loads English last, so each test starts with known
    // texts and a log of its own.
    void SetUp() override
    {
        ASSERT_TRUE(home_.isValid());
        ASSERT_TRUE(QDir(home_.path()).mkdir(QStringLiteral("debug")));
        DebugLogger::SetPerUserFolder(home_.path());
        DebugLogger::ResetState();
        SwitchTo(App::English);
    }
    // The logger is pointed away from the temporary folder here because home_ is destroyed, and
    // the folder deleted, after TearDown.
    void TearDown() override
    {
        DebugLogger::SetPerUserFolder(QString());
        DebugLogger::ResetState();
        SwitchTo(App::English);
    }
    QStringList LogLines() const
    {
        QFile file(DebugLogger::CurrentLogFilePath());
        if (!file.open(QIODevice::ReadOnly))
            return {};
        QStringList texts;
        // Log lines are split at tabs and the first two fields dropped. Section 2 runs to the end
        // of the line, so "a", "b" and "ErrorLog: x" give "ErrorLog: x", and further tabs in the
        // text survive.
        for (const QString& line : QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts))
            texts << line.section(u'\t', 2);  // category name and text
        return texts;
    }
    QString LastLogLine() const
    {
        const QStringList lines = LogLines();
        // With nothing logged this returns an empty string, because last() must not be called on
        // an empty list; the comparison in the test then fails normally.
        return lines.isEmpty() ? QString() : lines.last();
    }
    QString WriteFile(const QString& name, const QByteArray& bytes) const
    {
        const QString path = home_.filePath(name);
        QFile file(path);
        // EXPECT_TRUE, since the ASSERT macros can only be used in functions that return void. The
        // QFile closes on return, so the bytes are on disk before the path is used.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }
    // GoogleTest builds a new fixture for each test, so the folder is new each time and is removed
    // with it.
    QTemporaryDir home_;
};

TEST_F(FailedLoad, NullApplicationLoadsNothing)
{
    const QString before = MAIN_BTN_MEASURE;
    EXPECT_FALSE(LoadLocalizationResource(nullptr, App::Japanese));
    EXPECT_EQ(MAIN_BTN_MEASURE, before);
    EXPECT_EQ(GlobalsDifferingFrom(En), "");
    EXPECT_EQ(LastLogLine(), QStringLiteral("ErrorLog: QApplication in LoadLocalizationResource is null"));
    // The log must not mention the Japanese file at all: the null check has to come before a file
    // is chosen and logged.
    EXPECT_FALSE(LogLines().join(u'\n').contains(QStringLiteral("App_ja_JP")));
}

TEST_F(FailedLoad, MissingDamagedOrEmptyFilesKeepTheLastTexts)
{
    // A .qm file that holds the file signature and nothing else: it loads, but an empty
    // translator cannot be installed.
    const QByteArray signature = QByteArray::fromHex("3cb86418caef9c95cd211cbf60a1bddd");
    // The first three cases must fail while loading and the last while installing, which the
    // logged text tells apart. The damaged file is 64 equal bytes without the signature, the
    // truncated one holds 9 of its 16 bytes.
    const struct {
        const char* name;
        QString path;
        const char* logged;
    } cases[] = {
        {"missing", home_.filePath(QStringLiteral("absent.qm")), "ErrorLog: Error loading localization file"},
        {"damaged", WriteFile(QStringLiteral("damaged.qm"), QByteArray(64, '\x5a')), "ErrorLog: Error loading localization file"},
        {"truncated", WriteFile(QStringLiteral("truncated.qm"), signature.left(9)), "ErrorLog: Error loading localization file"},
        {"empty", WriteFile(QStringLiteral("empty.qm"), signature), "ErrorLog: Error installing localization file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Calls the loader by path, because the language switch offers no way to name a file of
        // one's own.
        EXPECT_FALSE(LocalizationUtil::LoadTranslationFile(qApp, c.path));
        EXPECT_EQ(GlobalsDifferingFrom(En), "");
        EXPECT_EQ(LastLogLine(), QString::fromLatin1(c.logged));
    }
    // The next good load works again.
    SwitchTo(App::Japanese);
    // Shows that the failed attempts left nothing behind that blocks a later load.
    EXPECT_EQ(GlobalsDifferingFrom(Ja), "");
}

TEST_F(FailedLoad, SuccessfulLoadsLogTheChosenFile)
{
    SwitchTo(App::Chinese);
    SwitchTo(static_cast<App::Language>(7));
    const QStringList lines = LogLines();
    // SetUp has already loaded a language into the same log, so the test counts from the end and
    // only needs two lines to be there.
    ASSERT_GE(lines.size(), 2);
    EXPECT_EQ(lines[lines.size() - 2], QStringLiteral("InfoLog: Language File: :/lang/App_zh_CN.qm"));
    EXPECT_EQ(lines.last(), QStringLiteral("InfoLog: Language File: :/lang/App_en_US.qm"));
}

TEST(LanguageType, IsRegisteredUnderItsNameAndSurvivesAVariant)
{
    // A lookup by name finds a type only once it is registered, so this fails if the registration
    // is lost or the name changes.
    const QMetaType type = QMetaType::fromName("App::Language");
    ASSERT_TRUE(type.isValid());
    EXPECT_EQ(type, QMetaType::fromType<App::Language>());
    const QVariant value = QVariant::fromValue(App::Chinese);
    EXPECT_EQ(value.value<App::Language>(), App::Chinese);
}
