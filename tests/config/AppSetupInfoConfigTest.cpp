// The settings file in per-user and program folders of each test's own.
#include "config/AppSetupInfoConfig.h"

#include "AppSetupInfoGolden.h"
#include "support/FileFaults.h"
#include "support/LargeSettings.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>
#include <iostream>
#include <optional>

namespace {

// Reads and saves the settings JSON through AppSetupInfoConfig with real files, and compares the
// resulting record, the bytes on disk and the logged lines. Input is mostly the default JSON text
// with one or more values changed by an Edit, written as the per-user or program file before the
// config object is made. The save tests go through the temporary file: write it, replace the
// settings file from it, then delete it, with faults put in between these steps. A read is
// expected to stop at the first bad value, so the tests look for one exact message or for none,
// and for what the record holds by then.
const QString Read = QStringLiteral("WarningLog: AppSetupInfoConfig::ReadFromAppSetupInfoFile");

using Edit = std::function<void(QJsonObject&)>;

// Starts from the parsed default text on each call, so edits of different cases never add up. The
// result is laid out again by Qt's writer, with whatever the edit left in the root object.
QByteArray Edited(const Edit& edit)
{
    QJsonObject root = QJsonDocument::fromJson(DefaultAppSetupInfoJson).object();
    edit(root);
    return QJsonDocument(root).toJson();
}

// Sets (or, with an undefined value, removes) the member at the path of object names and a key.
void SetAt(QJsonObject& root, const QStringList& path, const QJsonValue& value)
{
    // The last name in the path is the key itself. An undefined value has to be turned into a
    // removal here, which is how Remove works through Set.
    if (path.size() == 1) {
        if (value.isUndefined())
            root.remove(path.first());
        else
            root.insert(path.first(), value);
        return;
    }
    // Qt hands out nested objects as copies, so the changed inner object has to be inserted again
    // on the way back or the edit is lost. For "colorWindow/r" the outer call copies colorWindow,
    // the inner call sets r, and the outer call puts colorWindow back. A missing object on the way
    // reads as an empty one and is thereby created.
    QJsonObject inner = root.value(path.first()).toObject();
    SetAt(inner, path.mid(1), value);
    root.insert(path.first(), inner);
}

Edit Set(const QString& path, const QJsonValue& value)
{
    // Captures by value because the edit runs after Set has returned, when the caller's temporary
    // path and value are gone.
    return [=](QJsonObject& root) { SetAt(root, path.split(u'/'), value); };
}

Edit Remove(const QString& path)
{
    return Set(path, QJsonValue(QJsonValue::Undefined));
}

// Changes member `key` of element `index` of calcSettings/<list>.
Edit SetInList(const char* list, int index, const QString& key, const QJsonValue& value)
{
    // Only the pointer of `list` is captured, not its text, so it must outlive the edit; the
    // string literals passed in this file do. The index must exist in the default list, since
    // replacing an element outside the array is not allowed.
    return [=](QJsonObject& root) {
        QJsonObject calc = root.value(QStringLiteral("calcSettings")).toObject();
        QJsonArray array = calc.value(QLatin1StringView(list)).toArray();
        QJsonObject element = array.at(index).toObject();
        if (value.isUndefined())
            element.remove(key);
        else
            element.insert(key, value);
        // Element, array and calcSettings are all copies, so they are put back from the inside
        // out. Leaving out one of these steps would leave the root unchanged.
        array.replace(index, element);
        calc.insert(QLatin1StringView(list), array);
        root.insert(QStringLiteral("calcSettings"), calc);
    };
}

// GoogleTest makes a new fixture object for each test, so each test starts with two empty folders,
// which are deleted with their contents when the object goes. Cases that loop inside one test
// share the folders and have to clear up between rounds.
class SettingsFolders : public ::testing::Test {
public:
    QString UserFile() const { return user.path() + QStringLiteral("/AppSetupInfo.json"); }
    QString UserTemp() const { return UserFile() + QStringLiteral(".tmp"); }
    QString ProgramFile() const { return program.path() + QStringLiteral("/AppSetupInfo.json"); }
    AppSetupInfoConfig Config() const
    {
        // The config takes the per-user folder first and the program folder second. QTemporaryDir
        // gives paths without a closing slash, so it is added here to match the paths built by
        // UserFile and ProgramFile.
        return AppSetupInfoConfig(user.path() + u'/', program.path() + u'/');
    }

    QTemporaryDir user;
    QTemporaryDir program;
};

struct ReadCase {
    const char* name;
    std::optional<QByteArray> content;  // none: no file
    bool ok;
    QStringList log;                    // texts after the method name
    // The default does nothing, so rows that only care about the result and the log can end after
    // the log texts.
    std::function<void(const App::AppSetupInfo&)> check = [](const App::AppSetupInfo&) {};
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in failure messages
// instead of its raw bytes. It must stay in the same namespace as ReadCase.
void PrintTo(const ReadCase& c, std::ostream* os)
{
    *os << c.name;
}

class SettingsRead : public SettingsFolders, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(SettingsRead, ReportsTheFirstValueThatFails)
{
    const ReadCase& c = GetParam();
    // Without content nothing is written, and as the folder is new the read meets a missing file.
    if (c.content) {
        ASSERT_TRUE(WriteFileBytes(UserFile(), *c.content));
    }
    AppSetupInfoConfig config = Config();
    const LogCapture log;
    App::AppSetupInfo info{};
    EXPECT_EQ(config.ReadFromAppSetupInfoFile(info), c.ok);
    // Builds the complete expected log: a text with %1 gets the file path, one without it comes
    // out unchanged. Comparing whole lists also catches surplus lines, and an empty list demands
    // that a failed read stays silent.
    QStringList expected;
    for (const QString& text : c.log)
        expected << Read + text.arg(UserFile());
    EXPECT_EQ(log.Texts(), expected);
    // Runs after failed reads too, so a row can state what the record holds when the reader stops
    // halfway.
    c.check(info);
}

// The rows are built before main runs, including their calls of Edited. Names become part of the
// test names, so they must be unique and consist of letters, digits and underscores.
const ReadCase ReadCases[] = {
    {"DefaultFile", QByteArray(DefaultAppSetupInfoJson), true, {},
     [](const App::AppSetupInfo& info) {
         EXPECT_EQ(info.language, App::Language::English);
         EXPECT_EQ(info.averagingTimes, 1);
         EXPECT_EQ(info.intervalMeasConditions.measurementTimes, 10);
         ASSERT_EQ(info.calcSettings.cmfList.size(), 4u);
         EXPECT_EQ(info.calcSettings.cmfList[1].name, QStringLiteral("CIE1964 10\u00B0"));
         ASSERT_EQ(info.calcSettings.whitePointList.size(), 4u);
         // Rounding to 17 decimals keeps values above 92 (no integer overflow) and 1/3.
         const App::WhitePointEntry& d65 = info.calcSettings.whitePointList[1];
         // Exact comparison is intended. 95.047 times 10^17 is about 9.5e18, above the largest
         // signed 64-bit integer of about 9.22e18, so rounding by way of such an integer would
         // spoil this value, and 100 and 108.883 as well.
         EXPECT_EQ(d65.X, 95.047);
         EXPECT_EQ(d65.Y, 100.0);
         EXPECT_EQ(d65.Z, 108.883);
         EXPECT_EQ(d65.x, 0.3127);
         // The file holds 0.3333333333333333, which parses to the same double as 1.0 / 3.0, so
         // even the last bit has to survive the read.
         EXPECT_EQ(info.calcSettings.whitePointList[0].x, 1.0 / 3.0);
         EXPECT_EQ(info.colorWindowRgb.red, 255);
     }},
    {"NoFile", std::nullopt, false, {QStringLiteral(": open file failed %1")}},
    {"EmptyFile", QByteArray(), false, {QStringLiteral(": json file is empty")}},
    {"EmptyArray", QByteArray("[]"), false, {QStringLiteral(": json file is empty")}},
    {"EmptyObject", QByteArray("{}"), false, {QStringLiteral(": json file is empty")}},
    // Text that does not parse is named as such, with what the parser met and where.
    {"NotJson", QByteArray("\x01\x02 settings"), false,
     {QStringLiteral(": json file is not valid JSON (illegal value at offset 1)")}},
    {"FileCutShort", QByteArray(DefaultAppSetupInfoJson).left(300), false,
     {QStringLiteral(": json file is not valid JSON (unterminated object at offset 300)")}},
    {"LanguageInLowerCaseFailsSilently", Edited(Set("language", "english")), false, {}},
    {"LanguageAsNumber", Edited(Set("language", 1)), false, {QStringLiteral(": failed to get language")}},
    {"LanguageJapanese", Edited(Set("language", "Japanese")), true, {},
     [](const App::AppSetupInfo& info) { EXPECT_EQ(info.language, App::Language::Japanese); }},
    {"LanguageChinese", Edited(Set("language", "Chinese")), true, {},
     [](const App::AppSetupInfo& info) { EXPECT_EQ(info.language, App::Language::Chinese); }},
    {"DateFormatFractionReadsAsZero", Edited(Set("dateFormat", 1.5)), true, {},
     [](const App::AppSetupInfo& info) { EXPECT_EQ(info.dateFormat, App::DateFormat::YearMonthDay); }},
    {"DateFormatAsText", Edited(Set("dateFormat", "1")), false,
     {QStringLiteral(": failed to get dateformat")}},
    {"IntegerOutsideThe32BitRangeReadsAsZero", Edited(Set("averagingTimes", 4294967296.0)), true, {},
     [](const App::AppSetupInfo& info) { EXPECT_EQ(info.averagingTimes, 0); }},
    {"NegativeMeasurementTimesKept", Edited(Set("intervalMeasConditions/measurementTimes", -1)), true,
     {}, [](const App::AppSetupInfo& info) { EXPECT_EQ(info.intervalMeasConditions.measurementTimes, -1); }},
    {"RedAboveRangeClamped", Edited(Set("colorWindow/r", 300)), true, {},
     [](const App::AppSetupInfo& info) { EXPECT_EQ(info.colorWindowRgb.red, 255); }},
    {"RedBelowRangeClamped", Edited(Set("colorWindow/r", -5)), true, {},
     [](const App::AppSetupInfo& info) { EXPECT_EQ(info.colorWindowRgb.red, 0); }},
    {"CmfArrayElementsThatAreNotNumbersReadAsZero",
     Edited(SetInList("cmf", 0, "X", QJsonArray{1, QStringLiteral("a"), true})), true, {},
     [](const App::AppSetupInfo& info) {
         // The list keeps its length: 1 stays, while the text "a" and the value true each leave a
         // 0 in their place.
         EXPECT_EQ(info.calcSettings.cmfList[0].X, (std::vector<double>{1, 0, 0}));
     }},
    {"NoCalcSettings", Edited(Remove("calcSettings")), false,
     {QStringLiteral(": failed to get selectedCmfIndex")},
     [](const App::AppSetupInfo& info) {
         // The read stops at selectedCmfIndex, before either list gets an entry.
         EXPECT_TRUE(info.calcSettings.cmfList.empty());
         EXPECT_TRUE(info.calcSettings.whitePointList.empty());
     }},
    {"CmfListNotAnArrayReadsNoEntries", Edited(Set("calcSettings/cmf", "none")), true, {},
     [](const App::AppSetupInfo& info) { EXPECT_TRUE(info.calcSettings.cmfList.empty()); }},
    {"CmfEntryWithoutKmKeepsTheEntriesBefore", Edited(SetInList("cmf", 2, "km", QJsonValue::Undefined)),
     false, {QStringLiteral(": failed to get cmf km")},
     [](const App::AppSetupInfo& info) { EXPECT_EQ(info.calcSettings.cmfList.size(), 2u); }},
    {"CmfElementNotAnObject",
     Edited([](QJsonObject& root) { SetAt(root, {"calcSettings", "cmf"}, QJsonArray{7}); }), false,
     {QStringLiteral(": failed to get cmf standard")}},
    {"UserWhitePointRoundedTo3And4Decimals",
     Edited([](QJsonObject& root) {
         // SetInList returns an edit, which is called at once on the same root, so the three
         // changes add up in one file.
         SetInList("whitePoint", 3, "x", 0.312345)(root);
         SetInList("whitePoint", 3, "X", 95.04729)(root);
         SetInList("whitePoint", 1, "x", 0.312345)(root);
     }),
     true, {},
     [](const App::AppSetupInfo& info) {
         // In the user entry at index 3, x goes to four decimals (0.312345 becomes 0.3123) and X
         // to three (95.04729 becomes 95.047). The same x in entry 1, a fixed white point, is kept
         // in full.
         EXPECT_EQ(info.calcSettings.whitePointList[3].x, 0.3123);
         EXPECT_EQ(info.calcSettings.whitePointList[3].X, 95.047);
         EXPECT_EQ(info.calcSettings.whitePointList[1].x, 0.312345);
     }},
    {"WhitePointNameAsNumber", Edited(SetInList("whitePoint", 0, "name", 1)), false,
     {QStringLiteral(": failed to get whitePointName")}},
};

INSTANTIATE_TEST_SUITE_P(Cases, SettingsRead, ::testing::ValuesIn(ReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFolders, EachMissingValueHasItsOwnMessage)
{
    // Each case removes one value from an otherwise valid file, so the message can only come from
    // that value. The label names the case when an expectation in the shared loop fails.
    struct Case {
        QString label;
        Edit edit;
        QString message;
    };
    std::vector<Case> cases;
    const std::pair<const char*, const char*> rootValues[] = {
        {"dateFormat", ": failed to get dateformat"},
        {"numberFormat", ": failed to get numberFormat"},
        {"language", ": failed to get language"},
        {"calcSettings/selectedCmfIndex", ": failed to get selectedCmfIndex"},
        {"calcSettings/selectedWhitePointIndex", ": failed to get selectedWhitePointIndex"},
        {"intervalMeasConditions/isEnabled", ": failed to get intervalMeasConditions isEnabled"},
        {"intervalMeasConditions/measurementTimes", ": failed to get intervalMeasConditions measTimes"},
        {"intervalMeasConditions/intervalSec", ": failed to get intervalMeasConditions intervalSec"},
        {"matrixConversion", ": failed to get MatrixConversion"},
        {"lastFileSelectPath", ": failed to get lastFileSelectPath"},
        {"averagingTimes", ": failed to get averagingTimes"},
        {"colorWindow/r", ": failed to get colorWindowSetting r"},
        {"colorWindow/g", ": failed to get colorWindowSetting g"},
        {"colorWindow/b", ": failed to get colorWindowSetting b"},
    };
    for (const auto& [path, message] : rootValues)
        cases.push_back({QLatin1StringView(path), Remove(QLatin1StringView(path)), QLatin1StringView(message)});
    // The key serves both for the removal and as the end of the message, so the two cannot drift
    // apart. Element 0 is edited, which means that no earlier entry is involved.
    for (const char* key : {"standard", "name", "X", "Y", "Z", "km"}) {
        cases.push_back({QStringLiteral("cmf ") + QLatin1StringView(key),
                         SetInList("cmf", 0, QLatin1StringView(key), QJsonValue::Undefined),
                         QStringLiteral(": failed to get cmf ") + QLatin1StringView(key)});
    }
    // The messages capitalize type and name but keep the case of the coordinates, because X and x
    // are different members of the same entry. Hence the key and the end of the message are listed
    // separately.
    const std::pair<const char*, const char*> pointValues[] = {
        {"type", "Type"}, {"name", "Name"}, {"X", "X"}, {"Y", "Y"}, {"Z", "Z"}, {"x", "x"}, {"y", "y"}};
    for (const auto& [key, message] : pointValues) {
        cases.push_back({QStringLiteral("white point ") + QLatin1StringView(key),
                         SetInList("whitePoint", 2, QLatin1StringView(key), QJsonValue::Undefined),
                         QStringLiteral(": failed to get whitePoint") + QLatin1StringView(message)});
    }

    for (const Case& c : cases) {
        ASSERT_TRUE(WriteFileBytes(UserFile(), Edited(c.edit)));
        AppSetupInfoConfig config = Config();
        const LogCapture log;
        App::AppSetupInfo info{};
        EXPECT_FALSE(config.ReadFromAppSetupInfoFile(info)) << c.label.toStdString();
        // Comparing with a list of one line also shows that the reader stops at the missing value
        // and does not go on to report others.
        EXPECT_EQ(log.Texts(), QStringList{Read + c.message}) << c.label.toStdString();
    }
}

TEST_F(SettingsFolders, FolderRule)
{
    // The two files differ in averagingTimes, so the number read tells which file was used: 3 for
    // the per-user one, 7 for the program one, and 0, the initial value of the record, for none.
    const QByteArray user3 = Edited(Set("averagingTimes", 3));
    const QByteArray program7 = Edited(Set("averagingTimes", 7));
    const struct {
        const char* name;
        bool inUser;
        bool inProgram;
        bool found;
        int averagingTimes;  // what a read gives, 0 when nothing is read
    } cases[] = {
        {"nowhere", false, false, false, 0},
        {"only in the program folder, read as defaults", false, true, true, 7},
        {"in both", true, true, true, 3},
        {"only in the per-user folder", true, false, true, 3},
    };
    for (const auto& c : cases) {
        // The round before has saved a per-user file, so both files must go before this round
        // places its own. Removing a file that does not exist does no harm.
        QFile::remove(UserFile());
        QFile::remove(ProgramFile());
        if (c.inUser) {
            ASSERT_TRUE(WriteFileBytes(UserFile(), user3));
        }
        if (c.inProgram) {
            ASSERT_TRUE(WriteFileBytes(ProgramFile(), program7));
        }
        // Made only after the files are in place, because what it finds is settled at
        // construction.
        AppSetupInfoConfig config = Config();
        EXPECT_EQ(config.IsAppSetupInfoFileFound(), c.found) << c.name;
        App::AppSetupInfo info{};
        // The result is not checked here because the first row has nothing to read; averagingTimes
        // in the next line covers all rows.
        config.ReadFromAppSetupInfoFile(info);
        EXPECT_EQ(info.averagingTimes, c.averagingTimes) << c.name;

        // 42 occurs in none of the input files, so finding it later proves that the save wrote
        // this record. The write is called without creating the temporary file first, which it has
        // to cope with.
        info.averagingTimes = 42;
        ASSERT_TRUE(config.WriteToAppSetupInfoTempFile(info)) << c.name;
        ASSERT_TRUE(config.OverWriteAppSetupInfoFile()) << c.name;
        // Success here also shows that the replace step leaves the temporary file in place;
        // removing it is a step of its own.
        ASSERT_TRUE(config.DeleteAppSetupInfoTempFile()) << c.name;
        // Always saved for this user: the program folder is every user's.
        EXPECT_TRUE(ReadFileBytes(UserFile()).contains("\"averagingTimes\": 42")) << c.name;
        EXPECT_FALSE(QFile::exists(UserTemp())) << c.name;
        EXPECT_EQ(QFile::exists(ProgramFile()), c.inProgram) << c.name;
        if (c.inProgram) {
            EXPECT_EQ(ReadFileBytes(ProgramFile()), program7) << c.name;
        }
        EXPECT_FALSE(QFile::exists(ProgramFile() + QStringLiteral(".tmp"))) << c.name;
        // In the first row a per-user file exists by now, yet the answer stays false.
        EXPECT_EQ(config.IsAppSetupInfoFileFound(), c.found) << c.name << ": fixed at construction";
    }
}

TEST_F(SettingsFolders, DefaultsReplaceWhateverTheRecordHeld)
{
    AppSetupInfoConfig config = Config();
    App::AppSetupInfo info{};
    // One list starts longer than the four defaults and the other shorter, so appending to them or
    // filling only the gaps would both give a wrong size.
    info.calcSettings.cmfList.resize(9);
    info.calcSettings.whitePointList.resize(1);
    info.listHeaders.count = 5;
    config.GetDefaultAppSetupInfo(info);
    EXPECT_EQ(info.calcSettings.cmfList.size(), 4u);
    EXPECT_EQ(info.calcSettings.whitePointList.size(), 4u);
    EXPECT_EQ(info.listHeaders.count, 5) << "not part of the file";
    EXPECT_EQ(info.colorWindowRgb.green, 255);
    EXPECT_FALSE(info.intervalMeasConditions.isEnabled);
}

TEST_F(SettingsFolders, WrittenRecordReadsBackTheSame)
{
    AppSetupInfoConfig config = Config();
    App::AppSetupInfo written{};
    config.GetDefaultAppSetupInfo(written);
    written.language = App::Language::Chinese;
    written.dateFormat = App::DateFormat::DayMonthYear;
    // The entry goes in at index 4, behind the four defaults, which makes the selectedCmfIndex of
    // 4 set below a valid choice. Quotes, a non-ASCII letter, an exponent and an empty list have
    // to survive the JSON text.
    written.calcSettings.cmfList.push_back(
        {App::CmfStandard::User, QStringLiteral("My \"CMF\" ü"), {0.1, 0.2}, {1e-7}, {}, 683.002});
    // The reader rounds user white points, so these values have at most three decimals for X, Y
    // and Z and four for x and y. With more digits the record would not read back the same.
    written.calcSettings.whitePointList[3] = {App::WhitePointType::User, QStringLiteral("LAB"),
                                              96.422, 100, 82.521, 0.3457, 0.3585};
    written.calcSettings.selectedCmfIndex = 4;
    written.colorWindowRgb = {1, 2, 3};
    written.intervalMeasConditions = {true, 40000, 9999};
    written.matrixConversion = true;
    written.lastFileSelectPath = QStringLiteral("/home/user/Messungen/");
    ASSERT_TRUE(config.CreateAppSetupInfoTempFile());
    ASSERT_TRUE(config.WriteToAppSetupInfoTempFile(written));
    ASSERT_TRUE(config.OverWriteAppSetupInfoFile());
    ASSERT_TRUE(config.DeleteAppSetupInfoTempFile());
    EXPECT_FALSE(config.DeleteAppSetupInfoTempFile()) << "nothing left to delete";

    App::AppSetupInfo read{};
    ASSERT_TRUE(config.ReadFromAppSetupInfoFile(read));
    EXPECT_EQ(read.language, written.language);
    EXPECT_EQ(read.dateFormat, written.dateFormat);
    // Must be an ASSERT: with fewer entries the access to index 4 below would run past the end of
    // the list.
    ASSERT_EQ(read.calcSettings.cmfList.size(), 5u);
    const App::CmfEntry& user = read.calcSettings.cmfList[4];
    EXPECT_EQ(user.name, QStringLiteral("My \"CMF\" ü"));
    EXPECT_EQ(user.X, (std::vector<double>{0.1, 0.2}));
    EXPECT_EQ(user.Y, (std::vector<double>{1e-7}));
    EXPECT_EQ(user.km, 683.002);
    EXPECT_EQ(read.calcSettings.whitePointList[3].Z, 82.521);
    EXPECT_EQ(read.calcSettings.selectedCmfIndex, 4);
    EXPECT_EQ(read.colorWindowRgb.blue, 3);
    EXPECT_EQ(read.intervalMeasConditions.intervalSec, 9999);
    EXPECT_TRUE(read.matrixConversion);
    EXPECT_EQ(read.lastFileSelectPath, written.lastFileSelectPath);
}

TEST_F(SettingsFolders, UnknownLanguageIsWrittenEmptyAndFailsTheNextReadSilently)
{
    AppSetupInfoConfig config = Config();
    App::AppSetupInfo info{};
    config.GetDefaultAppSetupInfo(info);
    // A number for which the writer has no language name. The save still succeeds, and the problem
    // shows only at the next read.
    info.language = static_cast<App::Language>(7);
    ASSERT_TRUE(config.WriteToAppSetupInfoTempFile(info));
    ASSERT_TRUE(config.OverWriteAppSetupInfoFile());
    EXPECT_TRUE(ReadFileBytes(UserFile()).contains("\"language\": \"\""));
    const LogCapture log;
    App::AppSetupInfo read{};
    EXPECT_FALSE(config.ReadFromAppSetupInfoFile(read));
    // The language is present and is text, so the message for a missing value does not apply; it
    // merely matches no known language, like the lower-case name in the read cases.
    EXPECT_TRUE(log.Texts().isEmpty());
}

// Every way a save can fail leaves the previous settings file as it was.
TEST_F(SettingsFolders, FailedSaveKeepsThePreviousSettings)
{
    const QByteArray previous = Edited(Set("averagingTimes", 5));
    const struct {
        const char* name;
        std::function<void(const SettingsFolders&)> fault;
        bool createFails;
        bool writeFails;
        QString logged;  // a line that tells why, after the method name; empty: none
        // The size any file may reach during the write (the log too), 0 for no limit.
        rlim_t writeLimit = 0;
    } cases[] = {
        {"temporary file is a folder",
         [](const SettingsFolders& f) { QDir().mkpath(f.UserTemp()); }, true, true,
         QStringLiteral("WarningLog: AppSetupInfoConfig::CreateAppSetupInfoTempFile: open file failed ")},
        {"temporary file on a full disk", [](const SettingsFolders&) {}, false, true,
         QStringLiteral("WarningLog: AppSetupInfoConfig::WriteToAppSetupInfoTempFile: cannot write"), 1500},
    };
    for (const auto& c : cases) {
        // The first row leaves a folder at the temporary path and the second a file. Each call
        // removes just one of the two kinds, so both are needed.
        QFile::remove(UserTemp());
        QDir(UserTemp()).removeRecursively();
        ASSERT_TRUE(WriteFileBytes(UserFile(), previous));
        c.fault(*this);
        AppSetupInfoConfig config = Config();
        App::AppSetupInfo info{};
        config.GetDefaultAppSetupInfo(info);
        const LogCapture log;
        EXPECT_EQ(config.CreateAppSetupInfoTempFile(), !c.createFails) << c.name;
        {
            // The limit holds for the write alone. The block ends before the replace step, which
            // must then refuse because of the state of the temporary file and not because of the
            // limit.
            std::optional<FileSizeLimit> limit;
            if (c.writeLimit > 0)
                limit.emplace(c.writeLimit);
            EXPECT_EQ(config.WriteToAppSetupInfoTempFile(info), !c.writeFails) << c.name;
        }
        // Called although the write has failed, to show that a caller who goes on regardless still
        // cannot damage the settings file.
        EXPECT_FALSE(config.OverWriteAppSetupInfoFile()) << c.name;
        EXPECT_EQ(ReadFileBytes(UserFile()), previous) << c.name;
        ASSERT_FALSE(log.Texts().isEmpty()) << c.name;
        // Only the first line counts, and only its start, as the reason after it may vary. In the
        // first row creating the file already fails and logs; in the second that succeeds, so the
        // first line comes from the write.
        EXPECT_TRUE(log.Texts().first().startsWith(c.logged)) << c.name << ": " << log.Texts().first().toStdString();
    }
    QFile::remove(UserTemp());
}

// The replace step looks into the temporary file before using it. Valid JSON is not enough: an
// empty object and an array are refused like a cut text, each with one log line, whereas a missing
// file is refused silently.
TEST_F(SettingsFolders, ReplaceNeedsATemporaryFileThatHoldsSettings)
{
    const QByteArray previous = Edited(Set("averagingTimes", 5));
    const struct {
        const char* name;
        std::optional<QByteArray> temp;
        bool logged;
    } cases[] = {
        {"no temporary file", std::nullopt, false},
        {"empty temporary file", QByteArray(), true},
        {"temporary file cut short", QByteArray(DefaultAppSetupInfoJson).left(120), true},
        {"temporary file holding an empty object", QByteArray("{}"), true},
        {"temporary file holding an array", QByteArray("[1, 2]"), true},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(WriteFileBytes(UserFile(), previous));
        QFile::remove(UserTemp());
        if (c.temp) {
            ASSERT_TRUE(WriteFileBytes(UserTemp(), *c.temp));
        }
        AppSetupInfoConfig config = Config();
        const LogCapture log;
        EXPECT_FALSE(config.OverWriteAppSetupInfoFile()) << c.name;
        EXPECT_EQ(ReadFileBytes(UserFile()), previous) << c.name;
        EXPECT_EQ(log.Texts().size(), c.logged ? 1 : 0) << c.name;
    }
}

TEST_F(SettingsFolders, ReplaceOnAFullDiskKeepsThePreviousSettings)
{
    const QByteArray previous = Edited(Set("averagingTimes", 5));
    ASSERT_TRUE(WriteFileBytes(UserFile(), previous));
    AppSetupInfoConfig config = Config();
    App::AppSetupInfo info{};
    config.GetDefaultAppSetupInfo(info);
    // The path alone is as long as the whole previous file, so the new file has about twice its
    // size.
    info.lastFileSelectPath = QString(previous.size(), u'p');  // the new file is the larger one
    ASSERT_TRUE(config.WriteToAppSetupInfoTempFile(info));
    {
        // Leaves room for the previous file plus 16 bytes, far less than the new one needs. The
        // temporary file was written before the limit and is complete, so it is the replacing that
        // fails.
        const FileSizeLimit limit(previous.size() + 16);
        EXPECT_FALSE(config.OverWriteAppSetupInfoFile());
    }
    EXPECT_EQ(ReadFileBytes(UserFile()), previous);
    // Lists hidden files too, so a half-written helper file left behind by the failed replace
    // would show up.
    EXPECT_EQ(QDir(user.path()).entryList(QDir::Files | QDir::Hidden),
              (QStringList{QStringLiteral("AppSetupInfo.json"), QStringLiteral("AppSetupInfo.json.tmp")}));
    EXPECT_TRUE(config.OverWriteAppSetupInfoFile()) << "the temporary file is still there to retry";
}

// What the writer writes, the reader reads back: settings at the size limit are saved and read;
// one user function more is refused by the write, which says why, and the settings file stays.
TEST_F(SettingsFolders, TheWriterTakesNoMoreThanTheReaderReadsBack)
{
    AppSetupInfoConfig config = Config();
    App::AppSetupInfo defaults{};
    config.GetDefaultAppSetupInfo(defaults);
    // The count depends on the defaults passed in, since both share one file; fit is the last
    // number that can be saved and fit + 1 the first that cannot.
    const int fit = LargeUserCmfsThatFit(defaults);
    ASSERT_GT(fit, 100) << "a settings file holds a lab's user functions";
    std::cout << "user functions under the limit beside the defaults: " << fit << '\n';

    const App::AppSetupInfo most = WithLargeUserCmfs(defaults, fit);
    ASSERT_TRUE(config.CreateAppSetupInfoTempFile());
    ASSERT_TRUE(config.WriteToAppSetupInfoTempFile(most));
    ASSERT_TRUE(config.OverWriteAppSetupInfoFile());
    ASSERT_TRUE(config.DeleteAppSetupInfoTempFile());
    EXPECT_LE(QFileInfo(UserFile()).size(), SafeFileWriter::MaxReadSize);
    EXPECT_TRUE(AppSetupInfoConfig::SizeProblem(most).isEmpty());
    const QByteArray saved = ReadFileBytes(UserFile());
    {
        // A new object made after the save, so the read goes through the same lookup as at a later
        // program start.
        AppSetupInfoConfig reader = Config();
        App::AppSetupInfo read{};
        ASSERT_TRUE(reader.ReadFromAppSetupInfoFile(read));
        EXPECT_EQ(read.calcSettings.cmfList.size(), most.calcSettings.cmfList.size());
    }

    const App::AppSetupInfo tooMany = WithLargeUserCmfs(defaults, fit + 1);
    EXPECT_FALSE(AppSetupInfoConfig::SizeProblem(tooMany).isEmpty());
    const LogCapture log;
    ASSERT_TRUE(config.CreateAppSetupInfoTempFile());
    EXPECT_FALSE(config.WriteToAppSetupInfoTempFile(tooMany));
    // The config keeps the reason of the failed write, so a caller can show it without reading the
    // log. Its text and the logged line must agree.
    const SafeFileWriter::Error failure = config.SaveFailure();
    EXPECT_EQ(failure.kind, SafeFileWriter::Error::Write);
    EXPECT_TRUE(failure.text.startsWith(QStringLiteral("cannot write %1: the settings would take ").arg(UserTemp())))
        << failure.text.toStdString();
    // 8 times 1024 times 1024 gives the 8388608 bytes named here.
    EXPECT_TRUE(failure.text.endsWith(QStringLiteral("more than the 8388608 bytes (8 MiB) a settings file can hold")))
        << failure.text.toStdString();
    ASSERT_EQ(log.Texts().size(), 1);
    EXPECT_TRUE(log.Texts().first().startsWith(
        QStringLiteral("WarningLog: AppSetupInfoConfig::WriteToAppSetupInfoTempFile: cannot write %1: the settings would take ")
            .arg(UserTemp())))
        << log.Texts().first().toStdString();
    // The write is refused by the size worked out beforehand, so the temporary path must not hold
    // an oversized file that a later replace could pick up.
    EXPECT_LE(QFileInfo(UserTemp()).size(), SafeFileWriter::MaxReadSize) << "nothing the reader refuses is written";
    EXPECT_EQ(ReadFileBytes(UserFile()), saved);
}

// A settings file above the size the reader takes is named as such, not as one that did not open.
TEST_F(SettingsFolders, ASettingsFileTooLargeToReadIsLoggedAsTooLarge)
{
    QFile file(UserFile());
    // Resizing sets the length without writing settings, one byte over the limit: 8388608 + 1 =
    // 8388609, the number in the expected message. The content is no JSON either, so that message
    // also shows that the size is checked before parsing.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.resize(SafeFileWriter::MaxReadSize + 1));
    file.close();
    AppSetupInfoConfig config = Config();
    const LogCapture log;
    App::AppSetupInfo info{};
    EXPECT_FALSE(config.ReadFromAppSetupInfoFile(info));
    EXPECT_EQ(log.Texts(), QStringList{Read + QStringLiteral(": cannot read %1: the file has 8388609 bytes, more than "
                                                             "the 8388608 that are read")
                                                  .arg(UserFile())});
}

} // namespace
