// Export of the measurement settings to a file of the user's choosing and their import.
#include "config/MeasConditionsConfig.h"

#include "support/FileFaults.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <functional>
#include <limits>

namespace {

// Values the import gives for an integration time or frequency that the imported speed or sync
// mode does not use.
constexpr int NoTime = std::numeric_limits<int>::max();
constexpr double NoFrequency = std::numeric_limits<double>::max();

QString Fixture(const char* name)
{
    return QStringLiteral(LUMIVO_SOURCE_DIR "/tests/config/data/") + QLatin1StringView(name);
}

App::DeviceInfo Device()
{
    App::DeviceInfo device;
    device.description.productName = "VQ-7700";
    device.description.firmwareVersion = "3.01.0000";
    return device;
}

// The items of the application form, all valid.
App::MeasConditions ValidItems()
{
    // The valid flags tell the import which items to read. The values are all zero, so a different
    // value after an import came from the file.
    App::MeasConditions c;
    c.userCalCh = {true, 0};
    c.syncMode = {true, 0};
    c.angle = {true, 0};
    c.speedMode = {true, 0};
    c.integrationTimeUsec = {true, 0};
    c.frequency = {true, 0.0};
    c.intgMode = {true, 0};
    c.inNdFilter = {true, 0};
    c.darklessMode = {true, 0};
    return c;
}

App::CalcSettings Calc()
{
    // Holds a built-in function without arrays and a user function with 401 points, with the user
    // function selected. Its index 1 differs from the 0 it gets after an import, where it is the
    // only function in the list.
    App::CalcSettings calc;
    App::CmfEntry builtIn{App::CmfStandard::Cie1931_2, QStringLiteral("CIE1931 (2°)"), {}, {}, {}, 683.002};
    App::CmfEntry user{App::CmfStandard::User, QStringLiteral("MyCMF"), {}, {}, {}, 680.5};
    // The three arrays rise at different rates, ending at 0.4, 0.8 and 0.2, so arrays exchanged on
    // the way through the file would be noticed.
    for (int i = 0; i < 401; ++i) {
        user.X.push_back(i * 0.001);
        user.Y.push_back(i * 0.002);
        user.Z.push_back(i * 0.0005);
    }
    calc.cmfList = {builtIn, user};
    calc.selectedCmfIndex = 1;
    // The import rounds user white points but no other type. The user point here has few enough
    // decimals to come back unchanged, and D65 keeps all five decimals of its x and y.
    calc.whitePointList = {
        {App::WhitePointType::EqualEnergy, QStringLiteral("E"), 100, 100, 100, 1.0 / 3, 1.0 / 3},
        {App::WhitePointType::D65_2, QStringLiteral("D65"), 95.047, 100, 108.883, 0.31272, 0.32903},
        {App::WhitePointType::User, QStringLiteral("Lab"), 96.5, 100, 80.25, 0.3456, 0.3512},
    };
    calc.selectedWhitePointIndex = 2;
    return calc;
}

// Compares the doubles exactly, without a tolerance, so the exported text must carry enough digits
// to give back the same numbers.
bool operator==(const App::CmfEntry& a, const App::CmfEntry& b)
{
    return a.standard == b.standard && a.name == b.name && a.X == b.X && a.Y == b.Y && a.Z == b.Z
        && a.km == b.km;
}

bool operator==(const App::WhitePointEntry& a, const App::WhitePointEntry& b)
{
    return a.type == b.type && a.name == b.name && a.X == b.X && a.Y == b.Y && a.Z == b.Z && a.x == b.x
        && a.y == b.y;
}

// Compares the flag as well as the value: two invalid items with different values count as
// different.
template <typename T> bool Same(const App::ValidPair<T>& a, const App::ValidPair<T>& b)
{
    return a.valid == b.valid && a.value == b.value;
}

// Gives each test its own temporary folder and a config working in it, together with the objects
// that an import fills. Tests that need to see whether a refused import leaves those objects alone
// call the config directly, because Import resets them first.
class MeasSettingsFile : public ::testing::Test {
protected:
    QString Path(const char* name = "settings.json") const
    {
        return dir.path() + u'/' + QLatin1StringView(name);
    }
    // Clears the device and calculation settings and marks every condition valid before importing,
    // so nothing from an earlier import can pass for a result. The error code is not reset; it
    // keeps the value of the last call until the import sets it.
    bool Import(const QString& path, bool angleRequired = true)
    {
        device = {};
        conditions = ValidItems();
        calc = {};
        return config.ImportAppMeasSettingsFromFile(path, device, conditions, calc, errorCode, angleRequired);
    }

    QTemporaryDir dir;
    // Must stay declared below dir: members are initialised in order of declaration, and this one
    // takes its path from dir.
    MeasConditionsConfig config{dir.path() + u'/'};
    App::DeviceInfo device;
    App::MeasConditions conditions;
    App::CalcSettings calc;
    // Starts at -1, which differs from the 0 of success and from the 1 and 2 of the failures
    // tested below.
    int errorCode = -1;
};

// Exports one set of conditions under three pairs of speed and sync mode and imports the file
// again. Most items must come back as they were; time and frequency depend on the modes, and the
// function list shrinks to the selected entry.
TEST_F(MeasSettingsFile, ExportThenImportGivesBackConditionsAndCalculationSettings)
{
    struct Case {
        const char* name;
        int speedMode;
        int syncMode;
        int expectedTime;
        double expectedFrequency;
    };
    // Speed mode 3 with sync mode 1 keeps both numbers, 0 with 0 keeps neither, and 2 with 2 keeps
    // the time but not the frequency.
    const Case cases[] = {
        {"manual time, internal sync", 3, 1, 250000, 59.94},
        {"normal speed, no sync: no time, no frequency", 0, 0, NoTime, NoFrequency},
        {"multi speed, external sync", 2, 2, 250000, NoFrequency},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        App::ApplicationMeasConditions exported;
        exported.measSettings = ValidItems();
        exported.measSettings.userCalCh.value = 7;
        exported.measSettings.angle.value = 2;
        exported.measSettings.speedMode.value = c.speedMode;
        exported.measSettings.syncMode.value = c.syncMode;
        // Time and frequency are set in every case, even where the modes do not use them, so the
        // import has to give the replacement values in spite of them.
        exported.measSettings.integrationTimeUsec.value = 250000;
        exported.measSettings.frequency.value = 59.94;
        exported.measSettings.intgMode.value = 1;
        exported.measSettings.inNdFilter.value = 2;
        exported.measSettings.darklessMode.value = 1;
        exported.listSettings = MeasConditionsConfig::MakeDefaultListSettings();
        exported.showDataOnInstrument = {true, 1};
        // Starts before the export, so neither the export nor the import may log anything.
        const LogCapture log;
        ASSERT_TRUE(config.ExportAppMeasSettingsToFile(Path(), Device(), exported, Calc()));
        ASSERT_TRUE(Import(Path()));
        EXPECT_TRUE(log.Texts().isEmpty()) << log.Texts().join(u'\n').toStdString();
        EXPECT_EQ(errorCode, 0);

        // Only the two values are replaced. The valid flags stay true, so an unused time or
        // frequency must still come back marked valid.
        App::MeasConditions expected = exported.measSettings;
        expected.integrationTimeUsec.value = c.expectedTime;
        expected.frequency.value = c.expectedFrequency;
        EXPECT_TRUE(Same(conditions.userCalCh, expected.userCalCh));
        EXPECT_TRUE(Same(conditions.syncMode, expected.syncMode));
        EXPECT_TRUE(Same(conditions.angle, expected.angle));
        EXPECT_TRUE(Same(conditions.speedMode, expected.speedMode));
        EXPECT_TRUE(Same(conditions.integrationTimeUsec, expected.integrationTimeUsec));
        EXPECT_TRUE(Same(conditions.frequency, expected.frequency));
        EXPECT_TRUE(Same(conditions.intgMode, expected.intgMode));
        EXPECT_TRUE(Same(conditions.inNdFilter, expected.inNdFilter));
        EXPECT_TRUE(Same(conditions.darklessMode, expected.darklessMode));

        const App::CalcSettings original = Calc();
        // Only the selected function is in the file, so entry 1 of the original list returns as
        // entry 0 and the selected index changes from 1 to 0. The white points are all exported,
        // and their index stays 2.
        ASSERT_EQ(calc.cmfList.size(), 1u);
        EXPECT_TRUE(calc.cmfList[0] == original.cmfList[1]);
        EXPECT_EQ(calc.selectedCmfIndex, 0);
        ASSERT_EQ(calc.whitePointList.size(), original.whitePointList.size());
        for (std::size_t i = 0; i < calc.whitePointList.size(); ++i)
            EXPECT_TRUE(calc.whitePointList[i] == original.whitePointList[i]) << i;
        EXPECT_EQ(calc.selectedWhitePointIndex, 2);
        EXPECT_EQ(device.description.productName, "VQ-7700");
        EXPECT_EQ(device.description.firmwareVersion, "3.01.0000");
    }
}

// A user function the colour calculation cannot use is refused at the import with the message of
// an incomplete function, and nothing of the file is taken.
TEST_F(MeasSettingsFile, ImportRefusesAUserFunctionTheCalculationCannotUse)
{
    // Builds an array of count equal numbers, which replaces a whole array of the function in the
    // cases below.
    const auto filled = [](double value, int count) {
        QJsonArray array;
        for (int i = 0; i < count; ++i)
            array.append(value);
        return array;
    };
    // Each case changes only the selected function. A single 1e308 is still a finite double, but
    // adding two of them exceeds the largest double, about 1.8e308, so a sum over 401 such points
    // overflows.
    const struct {
        const char* name;
        std::function<void(QJsonObject&)> change;
    } cases[] = {
        {"km -5", [](QJsonObject& cmf) { cmf["km"] = -5; }},
        {"km 0", [](QJsonObject& cmf) { cmf["km"] = 0; }},
        {"values of 1e308", [&](QJsonObject& cmf) { cmf["Y"] = filled(1e308, 401); }},
        {"a negative value", [&](QJsonObject& cmf) { cmf["Z"] = filled(-0.25, 401); }},
        {"only 10 points", [&](QJsonObject& cmf) {
             // All three arrays are shortened alike, so the refusal is due to the number of points
             // and not to arrays of unequal length.
             cmf["X"] = filled(0.5, 10);
             cmf["Y"] = filled(0.5, 10);
             cmf["Z"] = filled(0.5, 10);
         }},
    };
    App::ApplicationMeasConditions exported;
    exported.measSettings = ValidItems();
    exported.listSettings = MeasConditionsConfig::MakeDefaultListSettings();
    exported.showDataOnInstrument = {true, 1};
    ASSERT_TRUE(config.ExportAppMeasSettingsToFile(Path(), Device(), exported, Calc()));
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Kept as the starting point for every case; each one edits its own copy, so changes do not
    // add up.
    const QJsonObject original = QJsonDocument::fromJson(file.readAll()).object();
    file.close();
    // Shows that the unedited file is accepted, so a refusal below is caused by the edit.
    ASSERT_TRUE(Import(Path())) << "the exported file as it is";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QJsonObject root = original;
        // The toObject calls return copies. The changed function must therefore be put back into
        // calcSetting, and that into root, or the edited file would equal the original.
        QJsonObject calcSetting = root["calcSetting"].toObject();
        QJsonObject cmf = calcSetting["selectedCMF"].toObject();
        c.change(cmf);
        calcSetting["selectedCMF"] = cmf;
        root["calcSetting"] = calcSetting;
        const QString path = Path("edited.json");
        QFile edited(path);
        ASSERT_TRUE(edited.open(QIODevice::WriteOnly | QIODevice::Truncate));
        edited.write(QJsonDocument(root).toJson());
        // Closing writes out the buffered data before the import opens the same path.
        edited.close();
        // The file holds one function and userCalCh 0, while the objects passed in hold two
        // functions and 9. If part of the file were taken before the refusal, the checks below
        // would show it.
        calc = Calc();
        conditions = ValidItems();
        conditions.userCalCh.value = 9;
        const LogCapture log;
        EXPECT_FALSE(config.ImportAppMeasSettingsFromFile(path, device, conditions, calc, errorCode, true));
        EXPECT_EQ(errorCode, 2);
        // Compares the whole list, so a second log line would fail the test as well as a wrong
        // one.
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("ErrorLog: MeasConditionsConfig::ImportAppMeasSettingsFromFile"
                                                          ": selectedCMF values incomplete. filepath=")
                                           + path});
        EXPECT_EQ(calc.cmfList.size(), 2u);
        EXPECT_EQ(conditions.userCalCh.value, 9);
    }
}

// The record passed in has list settings and a show-data flag, yet neither may appear in the file:
// both belong to the application's own conditions file and not to an export.
TEST_F(MeasSettingsFile, ExportWritesOnlyTheSelectedFunctionAndNoListSettings)
{
    App::ApplicationMeasConditions exported;
    exported.measSettings = ValidItems();
    exported.listSettings = MeasConditionsConfig::MakeDefaultListSettings();
    exported.showDataOnInstrument = {true, 1};
    App::DeviceInfo d = Device();
    // The two bytes encode the letter é. Reading the type back checks that the name is treated as
    // UTF-8 on its way into the file.
    d.description.productName = "VQ-7700 \xC3\xA9";  // UTF-8
    ASSERT_TRUE(config.ExportAppMeasSettingsToFile(Path(), d, exported, Calc()));
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject root = QJsonDocument::fromJson(file.readAll()).object();
    // Qt returns the keys of an object in sorted order, so this list is alphabetical whatever the
    // order of writing.
    EXPECT_EQ(root.keys(), (QStringList{"calcSetting", "condition", "deviceInfo"}));
    EXPECT_EQ(root["deviceInfo"]["type"].toString(), QStringLiteral("VQ-7700 é"));
    const QJsonObject cmf = root["calcSetting"]["selectedCMF"].toObject();
    // The number written for the user standard.
    EXPECT_EQ(cmf["cmfStandard"].toInt(), 4);
    EXPECT_EQ(cmf["X"].toArray().size(), 401);
    EXPECT_FALSE(root["condition"].toObject().contains(QStringLiteral("listSettings")));
    EXPECT_FALSE(root["condition"].toObject().contains(QStringLiteral("showDataOnInstrument")));
}

// Tries three kinds of failure: a selected index outside the list, a write cut short, and a target
// folder that does not exist. Each must return false and log one line, and where a file was
// already there its bytes must stay the same.
TEST_F(MeasSettingsFile, FailedExportLeavesAnExistingFileUntouched)
{
    const QByteArray previous("previous export\n");
    struct Case {
        const char* name;
        int selectedCmfIndex;
        const char* text;
    };
    // Calc has two functions, so the valid indexes are 0 and 1; 2 is the first beyond the end.
    const Case cases[] = {
        {"index beyond the list", 2, ": failed to write to export file "},
        {"negative index", -1, ": failed to write to export file "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the old contents back for each case, so one case cannot affect the next.
        ASSERT_TRUE(WriteFileBytes(Path(), previous));
        App::CalcSettings settings = Calc();
        settings.selectedCmfIndex = c.selectedCmfIndex;
        const LogCapture log;
        EXPECT_FALSE(config.ExportAppMeasSettingsToFile(Path(), Device(), {}, settings));
        EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("WarningLog: MeasConditionsConfig::ExportAppMeasSettingsToFile")
                                           + QLatin1StringView(c.text) + Path()});
        EXPECT_EQ(ReadFileBytes(Path()), previous);
    }

    // A full disk: nothing half written, the previous file stays.
    ASSERT_TRUE(WriteFileBytes(Path(), previous));
    {
        const LogCapture log;
        // The user function alone has 1203 numbers, far more than 200 bytes of text, so the write
        // must hit the limit. The enclosing block ends the limit's lifetime before the checks that
        // follow.
        const FileSizeLimit limit(200);
        EXPECT_FALSE(config.ExportAppMeasSettingsToFile(Path(), Device(), {}, Calc()));
        EXPECT_EQ(log.Texts().size(), 1);
    }
    EXPECT_EQ(ReadFileBytes(Path()), previous);
    // Hidden files are listed too, so a leftover temporary file under any name in this folder
    // would be found.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"settings.json"});

    // A folder that does not exist.
    const QString missing = dir.path() + QStringLiteral("/no/such/folder.json");
    const LogCapture log;
    EXPECT_FALSE(config.ExportAppMeasSettingsToFile(missing, Device(), {}, Calc()));
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("WarningLog: MeasConditionsConfig::ExportAppMeasSettingsToFile: failed to open file ")
                                       + missing});
}

// Code 1 stands for a file that cannot be opened and code 2 for contents that are refused. Each
// case also checks that exactly one line is logged and that the caller's objects keep their
// values.
TEST_F(MeasSettingsFile, EveryImportErrorFromAFixture)
{
    struct Case {
        const char* file;
        int code;
        const char* text;  // after the method name, before the path; nullptr: the parser's line
    };
    const Case cases[] = {
        {"no_such_file.json", 1, ": failed to open file. filepath="},
        {"", 1, ": failed to open file. filepath="},  // the fixture folder itself
        {"import_not_json.json", 2, ": Unable to parse Json file. filepath="},
        {"import_root_array.json", 2, ": Unable to parse Json file. filepath="},
        {"import_no_condition.json", 2, ": root Object values incomplete. filepath="},
        {"import_fw_version_number.json", 2, ": deviceInfo values incomplete. filepath="},
        {"import_white_point_not_array.json", 2, ": calcSetting values incomplete. filepath="},
        {"import_cmf_km_text.json", 2, ": selectedCMF values incomplete. filepath="},
        {"import_cmf_standard_5.json", 2, ": selectedCMF values incomplete. filepath="},
        {"import_user_cmf_400_values.json", 2, ": selectedCMF values incomplete. filepath="},
        {"import_white_point_without_y.json", 2, ": whitePoint values incomplete. filepath="},
        {"import_white_point_index_4.json", 2, ": selected wp index invalid. filepath="},
        {"import_white_point_index_missing.json", 2, ": selected wp index invalid. filepath="},
        {"import_white_point_index_beyond_list.json", 2, ": selected wp index invalid. filepath="},
        {"import_condition_without_sync_mode.json", 2, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const QString path = Fixture(c.file);
        // Recognisable values in everything the import could fill: the name untouched, userCalCh
        // 9, two functions and white point index 2. All of them are checked after the refusal.
        device = Device();
        device.description.productName = "untouched";
        conditions = ValidItems();
        conditions.userCalCh.value = 9;
        calc = Calc();
        const LogCapture log;
        EXPECT_FALSE(config.ImportAppMeasSettingsFromFile(path, device, conditions, calc, errorCode, true));
        EXPECT_EQ(errorCode, c.code);
        // A missing condition item is reported by the parser itself, as a warning without the
        // path; the other failures are logged as errors that end with the path.
        const QString expected = c.text
            ? QStringLiteral("ErrorLog: MeasConditionsConfig::ImportAppMeasSettingsFromFile")
                  + QLatin1StringView(c.text) + path
            : QStringLiteral("WarningLog: MeasConditionsConfig::ParseMeasConditionsFromJson: failed to get syncMode");
        EXPECT_EQ(log.Texts(), QStringList{expected});
        EXPECT_EQ(device.description.productName, "untouched");
        EXPECT_EQ(conditions.userCalCh.value, 9);
        EXPECT_EQ(calc.cmfList.size(), 2u);
        EXPECT_EQ(calc.selectedWhitePointIndex, 2);
    }
}

// Imports a complete file, then one that lacks an item the caller did not ask for. The first part
// also shows that rounding applies to the user white point alone.
TEST_F(MeasSettingsFile, ImportReadsOnlyValidItemsAndRoundsTheUserWhitePoint)
{
    ASSERT_TRUE(Import(Fixture("import_valid.json")));
    EXPECT_EQ(errorCode, 0);
    EXPECT_EQ(conditions.userCalCh.value, 4);
    EXPECT_EQ(conditions.integrationTimeUsec.value, 12345);
    EXPECT_EQ(conditions.frequency.value, 59.94);
    ASSERT_EQ(calc.cmfList.size(), 1u);
    EXPECT_EQ(calc.cmfList[0].standard, App::CmfStandard::Cie1964_10);
    EXPECT_TRUE(calc.cmfList[0].X.empty());  // a built-in standard without arrays is accepted
    ASSERT_EQ(calc.whitePointList.size(), 2u);
    // One third keeps all its digits here, while the next entry has x 0.3127 and y 0.329 after
    // rounding.
    EXPECT_EQ(calc.whitePointList[0].x, 0.3333333333333333);  // other types keep their values
    EXPECT_EQ(calc.whitePointList[1].X, 95.047);
    EXPECT_EQ(calc.whitePointList[1].Y, 100.0);
    EXPECT_EQ(calc.whitePointList[1].x, 0.3127);
    EXPECT_EQ(calc.whitePointList[1].y, 0.329);
    EXPECT_EQ(calc.selectedWhitePointIndex, 1);

    // Items the caller did not mark valid are neither read nor required.
    device = {};
    // With only userCalCh marked valid, the missing sync mode does not matter. The same file is
    // refused in the test of import errors, where all the items are marked valid.
    conditions = {};
    conditions.userCalCh = {true, 0};
    ASSERT_TRUE(config.ImportAppMeasSettingsFromFile(Fixture("import_condition_without_sync_mode.json"), device,
                                                     conditions, calc, errorCode, true));
    EXPECT_EQ(conditions.userCalCh.value, 4);
    EXPECT_FALSE(conditions.syncMode.valid);
}

TEST_F(MeasSettingsFile, NonNumbersInsideTheArraysAreDropped)
{
    // The import succeeds although an array contains something other than numbers. Such an entry
    // is left out and not replaced by zero, so the numbers after it move forward and X ends up
    // with just two values, 1 and 3.
    ASSERT_TRUE(Import(Fixture("import_cmf_array_with_text.json")));
    EXPECT_EQ(calc.cmfList[0].X, (std::vector<double>{1, 3}));
}

} // namespace
