// The measurement-conditions files of one instrument, in a folder of each test's own.
#include "config/MeasConditionsConfig.h"

#include "support/FileFaults.h"
#include "support/FullConditionsProfile.h"
#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>

#include <functional>
#include <limits>

namespace {

// What an integration time reads as when its entry in the file is null.
constexpr int NoTime = std::numeric_limits<int>::max();
// The same for the frequency. Exact comparison works because the value is assigned, not computed.
constexpr double NoFrequency = std::numeric_limits<double>::max();

App::DataProfile FullProfile() { return FullConditionsProfile(); }

// The plug-in type stays the same whatever product is passed. File names are built from the
// product name and firmware version, so these two and the profile are what tests vary.
std::shared_ptr<App::DeviceInfo> Device(const std::string& product = "VQ-7700",
                                        const std::string& firmware = "3.01.0000",
                                        const App::DataProfile& profile = FullProfile())
{
    auto device = std::make_shared<App::DeviceInfo>();
    device->description.pluginTypeName = "VQ-7700";
    device->description.productName = product;
    device->description.firmwareVersion = firmware;
    device->dataProfile = profile;
    return device;
}

// Conditions with every item valid and distinct values.
App::MeasConditions Conditions(int speedMode = 3, int syncMode = 1)
{
    // The two arguments are the modes that decide whether time and frequency are stored as numbers
    // or as null. With the defaults, speed mode 3 and sync mode 1, both are stored as numbers.
    App::MeasConditions c;
    c.userCalCh = {true, 4};
    c.syncMode = {true, syncMode};
    c.angle = {true, 2};
    c.speedMode = {true, speedMode};
    c.integrationTimeUsec = {true, 12345};
    c.frequency = {true, 59.94};
    c.intgMode = {true, 0};
    c.inNdFilter = {true, 3};
    c.darklessMode = {true, 2};
    return c;
}

// Broken text and a top-level array both become an empty object. The NotAnObject case relies on
// this: "[1]" reaches the parser as an object without keys and fails at the first item it needs.
QJsonObject Parse(const QByteArray& text)
{
    return QJsonDocument::fromJson(text).object();
}

// Gives each test a temporary folder, an instrument and a config that works on both. The member
// order matters: members are built in the order they are declared, and the constructor needs dir
// for the config's folder and device for SetDeviceInfo, so config comes last. It is also destroyed
// first, before the folder is removed.
class ConditionsFiles : public ::testing::Test {
protected:
    ConditionsFiles() : config(dir.path() + u'/') { config.SetDeviceInfo(device); }

    QString InFolder(const QString& name) const { return dir.path() + u'/' + name; }
    // Hidden files are listed too, so a leftover whose name starts with a dot would not escape the
    // tests that expect an empty folder or one file.
    QStringList Entries() const
    {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
    // Writes the application file through the three replacement calls.
    void SaveApp(const App::ApplicationMeasConditions& conditions)
    {
        // The order is fixed: the temporary file is the source of the replacement, and replacing
        // leaves it in place, so it is deleted last. A failed ASSERT leaves this helper alone; the
        // calling test goes on.
        ASSERT_TRUE(config.WriteToAppMeasConditionsTempFile(conditions));
        ASSERT_TRUE(config.OverWriteAppMeasConditionsFile());
        ASSERT_TRUE(config.DeleteAppMeasConditionsTempFile());
    }
    // Puts a hand-made root straight into the application file, without the temporary file and the
    // checks made when replacing.
    void WriteAppFile(const QJsonObject& root)
    {
        ASSERT_TRUE(WriteFileBytes(config.AppFilePath(), QJsonDocument(root).toJson()));
    }

    QTemporaryDir dir;
    std::shared_ptr<App::DeviceInfo> device = Device();
    MeasConditionsConfig config;
};

// The instrument form adds _inst to the common base name. Temporary files lie in the same folder
// and append .tmp to the whole name, suffix included.
TEST_F(ConditionsFiles, NamesComeFromProductAndFirmware)
{
    EXPECT_EQ(config.AppFilePath(), InFolder(QStringLiteral("VQ-7700_FW3.01.0000.json")));
    EXPECT_EQ(config.AppTempFilePath(), InFolder(QStringLiteral("VQ-7700_FW3.01.0000.json.tmp")));
    EXPECT_EQ(config.InstrumentFilePath(), InFolder(QStringLiteral("VQ-7700_FW3.01.0000_inst.json")));
    EXPECT_EQ(config.InstrumentTempFilePath(),
              InFolder(QStringLiteral("VQ-7700_FW3.01.0000_inst.json.tmp")));
}

// Product and firmware come from the instrument's replies: they never reach outside the folder.
TEST_F(ConditionsFiles, UnsafeNamePartsAreMappedOrRefused)
{
    // A replaced character becomes one underscore, and one more separates the product from FW. In
    // the fifth row the six characters after c give six underscores, so seven stand before FW1.
    // The replacement goes by character, not by byte: the two UTF-8 bytes at the end of
    // VQ-7700\xC3\xA9 give one underscore. Dots stay, since without a slash they lead to no other
    // folder. A part that is empty, or a product of "." or "..", is refused, and so is a firmware
    // of "..".
    const struct {
        std::string product;
        std::string firmware;
        const char* base;  // nullptr: refused
    } cases[] = {
        {"VQ 5500 Lab", "1.00.0001", "VQ 5500 Lab_FW1.00.0001"},
        {"VQ/7700", "3.01", "VQ_7700_FW3.01"},
        {"../../escape", "1", ".._.._escape_FW1"},
        {"VQ-7700", "3.01/../../x", "VQ-7700_FW3.01_.._.._x"},
        {"a\\b:c*?\"<>|", "1", "a_b_c_______FW1"},
        {"VQ\n7700\t", "1", "VQ_7700__FW1"},
        {"VQ-7700\xC3\xA9", "1", "VQ-7700__FW1"},
        {"..", "1", nullptr},
        {".", "1", nullptr},
        {"", "1", nullptr},
        {"VQ-7700", "", nullptr},
        {"VQ-7700", "..", nullptr},
    };
    // The files' folder inside a folder of this test alone, to see that nothing lands beside it.
    const QTemporaryDir outer;
    // Ends in a slash because the expected paths are this text followed directly by the file name.
    const QString folder = outer.path() + QStringLiteral("/inner/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Hides the fixture's config of the same name, so this test works in the inner folder alone.
    MeasConditionsConfig config(folder);
    const auto entries = [&] { return QDir(folder).entryList(QDir::Files | QDir::Hidden, QDir::Name); };
    for (const auto& c : cases) {
        config.SetDeviceInfo(Device(c.product, c.firmware));
        const LogCapture log;
        App::ApplicationMeasConditions conditions;
        config.GetDefaultAppMeasConditions(conditions);
        // The chain stops at the first step that fails. With a refused name that is the first
        // write, so a single warning is expected below, not one for each of the four calls.
        const bool written = config.WriteToAppMeasConditionsTempFile(conditions)
            && config.OverWriteAppMeasConditionsFile()
            && config.WriteToInstrumentMeasConditionsTempFile(conditions.measSettings)
            && config.OverWriteInstrumentMeasConditionsFile();
        if (c.base == nullptr) {
            EXPECT_FALSE(written) << c.product;
            EXPECT_TRUE(config.AppFilePath().isEmpty()) << c.product;
            // Asking for a file and deleting one give false without a message, as the log compared
            // next still holds just the warning of the write.
            EXPECT_FALSE(config.IsAppMeasConditionsFileFound());
            EXPECT_FALSE(config.DeleteInstrumentMeasConditionsFile());
            EXPECT_EQ(log.Texts(),
                      QStringList{QStringLiteral("WarningLog: MeasConditionsConfig::WriteToAppMeasConditionsTempFile: no file name for product \"%1\" firmware \"%2\"")
                                      .arg(QString::fromStdString(c.product), QString::fromStdString(c.firmware))});
            EXPECT_TRUE(entries().isEmpty()) << c.product;
            continue;
        }
        const QString base = QString::fromUtf8(c.base);
        EXPECT_TRUE(written) << c.product;
        EXPECT_EQ(config.AppFilePath(), folder + base + QStringLiteral(".json"));
        // Four files, because replacing keeps the temporary file from which it was made. Both
        // forms share the base name and must not collide.
        EXPECT_EQ(entries(), (QStringList{base + QStringLiteral(".json"), base + QStringLiteral(".json.tmp"),
                                          base + QStringLiteral("_inst.json"),
                                          base + QStringLiteral("_inst.json.tmp")}))
            << c.product;
        // The next case expects its own four names or an empty folder, so nothing may stay behind.
        for (const QString& entry : entries())
            QFile::remove(folder + entry);
    }
    // A file written one level up would appear here beside inner.
    EXPECT_EQ(QDir(outer.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("inner")});
}

TEST_F(ConditionsFiles, WithoutAnInstrumentNothingIsTouched)
{
    // SetDeviceInfo is not called on this one, unlike on the fixture's config.
    MeasConditionsConfig none(dir.path() + u'/');
    const LogCapture log;
    App::MeasConditions conditions = Conditions();
    none.GetMeasConditionsFromDeviceInfo(conditions);
    // Valid before the call, so the flag was cleared: without an instrument no item counts as
    // supported.
    EXPECT_FALSE(conditions.syncMode.valid);
    EXPECT_FALSE(conditions.cmf.valid);
    EXPECT_EQ(conditions.syncMode.value, 1) << "values are left alone";
    EXPECT_FALSE(none.WriteToInstrumentMeasConditionsTempFile(conditions));
    // Gives false without a warning, while the write above and the read below each log one. The
    // list compared afterwards has two entries for that reason.
    EXPECT_FALSE(none.IsInstrumentMeasConditionsFileFound());
    App::MeasConditions read;
    EXPECT_FALSE(none.ReadFromInstrumentMeasConditionsFile(read));
    EXPECT_EQ(log.Texts(),
              (QStringList{QStringLiteral("WarningLog: MeasConditionsConfig::WriteToInstrumentMeasConditionsTempFile: no instrument set"),
                           QStringLiteral("WarningLog: MeasConditionsConfig::ReadFromInstrumentMeasConditionsFile: no instrument set")}));
    EXPECT_TRUE(Entries().isEmpty());
}

TEST_F(ConditionsFiles, SupportedItemsFollowTheProfile)
{
    using Flag = std::function<void(App::DataProfile&)>;
    using Item = std::function<bool(const App::MeasConditions&)>;
    // A row switches on one support flag and names the valid flag that must follow. The table
    // serves twice: the outer loop sets a flag, the inner one counts the valid items over all
    // rows, so a flag that turned on a second item would be noticed.
    const struct {
        const char* name;
        Flag set;
        Item valid;
    } cases[] = {
        {"userCalCh", [](auto& p) { p.channelInfo.userCalibrationChannel.supported = true; },
         [](const auto& c) { return c.userCalCh.valid; }},
        {"syncMode", [](auto& p) { p.syncMode.supported = true; }, [](const auto& c) { return c.syncMode.valid; }},
        {"angle", [](auto& p) { p.measurementAngle.supported = true; }, [](const auto& c) { return c.angle.valid; }},
        {"speedMode", [](auto& p) { p.speedMode.supported = true; }, [](const auto& c) { return c.speedMode.valid; }},
        {"integrationTimeUsec", [](auto& p) { p.integrationTime.supported = true; },
         [](const auto& c) { return c.integrationTimeUsec.valid; }},
        {"luminanceUnit", [](auto& p) { p.brightnessUnit.supported = true; },
         [](const auto& c) { return c.luminanceUnit.valid; }},
        {"frequency", [](auto& p) { p.syncFrequency.supported = true; }, [](const auto& c) { return c.frequency.valid; }},
        {"intgMode", [](auto& p) { p.frameMode.supported = true; }, [](const auto& c) { return c.intgMode.valid; }},
        {"inNdFilter", [](auto& p) { p.builtinNDMode.supported = true; }, [](const auto& c) { return c.inNdFilter.valid; }},
        {"darklessMode", [](auto& p) { p.darklessMode.supported = true; },
         [](const auto& c) { return c.darklessMode.valid; }},
        {"negativeValue", [](auto& p) { p.minusValue.supported = true; },
         [](const auto& c) { return c.negativeValue.valid; }},
        {"cmf by its own item", [](auto& p) { p.cmf.supported = true; }, [](const auto& c) { return c.cmf.valid; }},
        {"cmf by the observer", [](auto& p) { p.observer.supported = true; }, [](const auto& c) { return c.cmf.valid; }},
        {"externalNdFilter", [](auto& p) { p.ndFilter.supported = true; },
         [](const auto& c) { return c.externalNdFilter.valid; }},
        {"closeUpLens", [](auto& p) { p.closeupLens.supported = true; }, [](const auto& c) { return c.closeUpLens.valid; }},
        {"optionalAttachment", [](auto& p) { p.optionalAccessories.supported = true; },
         [](const auto& c) { return c.optionalAttachment.valid; }},
    };
    for (const auto& c : cases) {
        // Starts without any support flag set; the counts below depend on it.
        App::DataProfile profile;
        c.set(profile);
        config.SetDeviceInfo(Device("VQ-7700", "3.01.0000", profile));
        // Nine items are valid at the start. The call must therefore clear the flags of
        // unsupported items as well as set the supported one, or the count would be too high.
        App::MeasConditions conditions = Conditions();
        config.GetMeasConditionsFromDeviceInfo(conditions);
        int validCount = 0;
        for (const auto& other : cases)
            validCount += other.valid(conditions) ? 1 : 0;
        EXPECT_TRUE(c.valid(conditions)) << c.name;
        // rfind with position 0 tests whether the name starts with "cmf". Both cmf rows look at
        // the same valid flag, so either support flag makes the two of them count: 2 there, 1
        // elsewhere.
        EXPECT_EQ(validCount, std::string(c.name).rfind("cmf", 0) == 0 ? 2 : 1) << c.name;
    }
}

// A pair of modes with the form that time and frequency take in the file and the value they have
// once read back. Null in the file stands for NoTime or NoFrequency in memory.
struct ModeCase {
    const char* name;
    int speedMode;
    int syncMode;
    QJsonValue writtenTime;
    QJsonValue writtenFrequency;
    int readTime;
    double readFrequency;
};

TEST_F(ConditionsFiles, TimeAndFrequencyFollowTheirModes)
{
    // The time is stored for speed modes 2, 3 and 4 and is null for 0 and 6. The frequency is
    // stored for sync mode 1 and is null for 0 and 2. The two rules are independent: multi-normal
    // with sync mode 2 keeps its time of 12345 but has no frequency.
    const ModeCase cases[] = {
        {"normal speed, no sync", 0, 0, QJsonValue::Null, QJsonValue::Null, NoTime, NoFrequency},
        {"manual speed, internal sync", 3, 1, 12345, 59.94, 12345, 59.94},
        {"multi-normal", 2, 2, 12345, QJsonValue::Null, 12345, NoFrequency},
        {"multi-fast", 4, 1, 12345, 59.94, 12345, 59.94},
        {"super-fast 2, external sync", 6, 2, QJsonValue::Null, QJsonValue::Null, NoTime, NoFrequency},
    };
    for (const ModeCase& c : cases) {
        App::ApplicationMeasConditions written;
        // The record holds 12345 and 59.94 in every case, so a null in the file comes from the
        // mode and not from a missing value.
        written.measSettings = Conditions(c.speedMode, c.syncMode);
        written.showDataOnInstrument = {true, 1};
        SaveApp(written);
        // An absent key would give an undefined value, which differs from null. The null cases
        // thus also show that the key is written, which the parser needs: it refuses a missing
        // time even where the mode takes none.
        const QJsonObject settings =
            Parse(ReadFileBytes(config.AppFilePath())).value(QStringLiteral("measSettings")).toObject();
        EXPECT_EQ(settings.value(QStringLiteral("integrationTimeUsec")), c.writtenTime) << c.name;
        EXPECT_EQ(settings.value(QStringLiteral("frequency")), c.writtenFrequency) << c.name;

        App::ApplicationMeasConditions read;
        ASSERT_TRUE(config.ReadFromAppMeasConditionsFile(read, true)) << c.name;
        EXPECT_EQ(read.measSettings.integrationTimeUsec.value, c.readTime) << c.name;
        EXPECT_EQ(read.measSettings.frequency.value, c.readFrequency) << c.name;
        EXPECT_EQ(read.measSettings.speedMode.value, c.speedMode) << c.name;
        EXPECT_EQ(read.measSettings.angle.value, 2) << c.name;
        EXPECT_EQ(read.measSettings.darklessMode.value, 2) << c.name;

        // The same record goes through the instrument file, where time and frequency must follow
        // the same rules.
        ASSERT_TRUE(config.WriteToInstrumentMeasConditionsTempFile(written.measSettings));
        ASSERT_TRUE(config.OverWriteInstrumentMeasConditionsFile());
        // Holds angle 2 and darkless mode 2 before the read. Both come back as 0, because the
        // record is reset first and this form carries neither of them.
        App::MeasConditions instrument = Conditions(1, 0);
        ASSERT_TRUE(config.ReadFromInstrumentMeasConditionsFile(instrument)) << c.name;
        EXPECT_EQ(instrument.integrationTimeUsec.value, c.readTime) << c.name;
        EXPECT_EQ(instrument.frequency.value, c.readFrequency) << c.name;
        EXPECT_EQ(instrument.inNdFilter.value, 3) << c.name;
        EXPECT_EQ(instrument.angle.value, 0) << c.name << ": not in the instrument file";
        EXPECT_EQ(instrument.darklessMode.value, 0) << c.name << ": not in the instrument file";
    }
}

TEST_F(ConditionsFiles, WrittenFormsHoldTheirKeys)
{
    // An instrument that supports none of the items: the valid flags alone decide.
    config.SetDeviceInfo(Device("VQ-7700", "3.01.0000", App::DataProfile{}));
    App::MeasConditions c = Conditions();
    // Neither supported nor valid, so the key is left out of the file; the same goes for
    // inNdFilter below.
    c.userCalCh.valid = false;
    // The frame and darkless modes are treated differently from the other invalid items: their
    // keys are still written, with 0 in place of the held 1 and 2.
    c.intgMode = {false, 1};
    c.darklessMode = {false, 2};
    c.inNdFilter.valid = false;
    // The entry for id 3 is given first but written second, after id 0, and its width of 152.7 is
    // cut to 152. The last pair is showDataOnInstrument: its value is 1, but the invalid flag
    // keeps it out of the file.
    App::ApplicationMeasConditions app{c, {{3, {1, 152.7}}, {0, {0, 0.0}}}, {false, 1}};
    ASSERT_TRUE(config.WriteToAppMeasConditionsTempFile(app));
    const QJsonObject root = Parse(ReadFileBytes(config.AppTempFilePath()));
    // keys() returns the names sorted, so the comparison does not depend on the order of writing.
    EXPECT_EQ(root.keys(), (QStringList{QStringLiteral("listSettings"), QStringLiteral("measSettings")}))
        << "showDataOnInstrument only when valid";
    EXPECT_EQ(root.value(QStringLiteral("measSettings")).toObject(),
              Parse(R"({"syncMode": 1, "angle": 2, "speedMode": 3, "integrationTimeUsec": 12345,
                        "frequency": 59.94, "intgMode": 0, "darklessMode": 0})"));
    EXPECT_EQ(root.value(QStringLiteral("listSettings")).toArray(),
              QJsonDocument::fromJson(R"([{"id": 0, "pos": 0, "width_pt": 0},
                                          {"id": 3, "pos": 1, "width_pt": 152}])").array());
    // Checked in the text itself: the line break straight after 152 shows that no fraction was
    // written.
    EXPECT_TRUE(ReadFileBytes(config.AppTempFilePath()).contains("\"width_pt\": 152\n"));

    // Held as the number 1, but stored as a JSON bool.
    app.showDataOnInstrument = {true, 1};
    ASSERT_TRUE(config.WriteToAppMeasConditionsTempFile(app));
    EXPECT_EQ(Parse(ReadFileBytes(config.AppTempFilePath())).value(QStringLiteral("showDataOnInstrument")),
              QJsonValue(true));

    // All nine items of the record are valid here, yet angle, intgMode and darklessMode are
    // missing from the result: this form has fewer keys, and the valid flags cannot add to them.
    // It has no list settings either.
    ASSERT_TRUE(config.WriteToInstrumentMeasConditionsTempFile(Conditions()));
    EXPECT_EQ(Parse(ReadFileBytes(config.InstrumentTempFilePath())),
              Parse(R"({"measSettings": {"userCalCh": 4, "syncMode": 1, "speedMode": 3,
                        "integrationTimeUsec": 12345, "frequency": 59.94, "inNdFilter": 3}})"));
}

// An item the instrument supports is never dropped, or reading the file back would fail and the
// defaults replace every setting in it: an invalid one is written with its default.
TEST_F(ConditionsFiles, SupportedItemsHeldInvalidAreWrittenWithTheirDefaults)
{
    // With this support the reader demands showDataOnInstrument, so the key has to be written
    // although the record below holds it invalid. Its held 1 gives way to the default, false.
    device->dataProfile.displayDataInRemoteMode.supported = true;
    App::MeasConditions c = Conditions();
    // The held values of invalid items are not written. Channel 4 becomes 0, frame mode 0 becomes
    // 1, darkless mode 2 becomes 1 and ND filter 3 becomes 0. Without support, as in the test
    // before, the first and last would be left out and the other two written as 0.
    c.userCalCh.valid = false;
    c.speedMode.valid = false;
    c.intgMode = {false, 0};
    c.darklessMode = {false, 2};
    c.inNdFilter.valid = false;
    App::ApplicationMeasConditions app{c, {{0, {0, 0.0}}}, {false, 1}};
    ASSERT_TRUE(config.WriteToAppMeasConditionsTempFile(app));
    const QJsonObject root = Parse(ReadFileBytes(config.AppTempFilePath()));
    EXPECT_EQ(root.value(QStringLiteral("showDataOnInstrument")), QJsonValue(false));
    // Speed mode 3 (manual) by default, so the integration time is written.
    EXPECT_EQ(root.value(QStringLiteral("measSettings")).toObject(),
              Parse(R"({"userCalCh": 0, "syncMode": 1, "angle": 2, "speedMode": 3, "integrationTimeUsec": 12345,
                        "frequency": 59.94, "intgMode": 1, "inNdFilter": 0, "darklessMode": 1})"));

    // The rule also holds for the instrument form, within its smaller set of keys.
    ASSERT_TRUE(config.WriteToInstrumentMeasConditionsTempFile(c));
    EXPECT_EQ(Parse(ReadFileBytes(config.InstrumentTempFilePath())),
              Parse(R"({"measSettings": {"userCalCh": 0, "syncMode": 1, "speedMode": 3,
                        "integrationTimeUsec": 12345, "frequency": 59.94, "inNdFilter": 0}})"));
}

// One JSON text, the record it is parsed into and the outcome. The record matters as much as the
// text, since its valid flags decide which items are demanded.
struct ParseCase {
    const char* name;
    const char* json;
    // An item made invalid here is skipped and keeps its value: userCalCh {false, 9} stays 9
    // although the text holds "x". The frame mode is stricter: while invalid it may be absent or a
    // number, which is not taken, but a text fails. A null darkless mode fails too. With speedMode
    // {false, 4} the time follows the recorded 4, not the 0 in the text, so 7000 is accepted.
    std::function<void(App::MeasConditions&)> prepare;  // valid flags beyond Conditions()
    // When false, a text without an angle passes and the angle becomes 0 instead of keeping the 2
    // from Conditions().
    bool angleRequired;
    // The part after the common prefix of the warning. It also decides the expected return value,
    // so a failing case must have one.
    QString message;  // empty: success
    // Runs after failures too, to look at what was read before the stop. Cases that give no check
    // get this empty function, as calling an empty std::function would throw.
    std::function<void(const App::MeasConditions&)> check = [](const App::MeasConditions&) {};
};

// GoogleTest finds this by argument-dependent lookup and uses it in its output; otherwise it would
// print the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os)
{
    *os << c.name;
}

// Adds the case as a parameter to the fixture. The text goes directly to the parser, so these
// tests write no file.
class ConditionsParse : public ConditionsFiles, public ::testing::WithParamInterface<ParseCase> {};

TEST_P(ConditionsParse, ReadsTheValidItemsAndStopsAtTheFirstFailure)
{
    const ParseCase& c = GetParam();
    // Conditions() comes first, as prepare changes single flags of a record in which the nine
    // items are valid.
    App::MeasConditions conditions = Conditions();
    c.prepare(conditions);
    const LogCapture log;
    EXPECT_EQ(config.ParseMeasConditionsFromJson(Parse(c.json), conditions, c.angleRequired),
              c.message.isEmpty());
    // Parsing ends at the first failure, so exactly one warning is expected, however many items
    // are missing after it.
    EXPECT_EQ(log.Texts(), c.message.isEmpty()
                               ? QStringList{}
                               : QStringList{QStringLiteral("WarningLog: MeasConditionsConfig::ParseMeasConditionsFromJson")
                                             + c.message});
    c.check(conditions);
}

const auto Keep = [](App::MeasConditions&) {};
// Speed mode 0 and sync mode 2 take no time and no frequency, so null is the accepted form for
// both here.
const char* const Complete = R"({"userCalCh": 1, "syncMode": 2, "angle": 1, "speedMode": 0,
    "integrationTimeUsec": null, "frequency": null, "intgMode": 1, "inNdFilter": 2, "darklessMode": 0})";

// Several failing texts end soon after the item that fails. That works because items are read in a
// fixed order, with userCalCh, syncMode, angle, integrationTimeUsec and frequency following one
// another and the frame mode later. A change of that order changes the expected messages. In
// FractionReadsAsZero, 1.5 passes as a number, but it is not a whole one, so the conversion to int
// gives 0 and not 1.
const ParseCase ParseCases[] = {
    {"Complete", Complete, Keep, true, {},
     [](const App::MeasConditions& c) {
         EXPECT_EQ(c.userCalCh.value, 1);
         EXPECT_EQ(c.syncMode.value, 2);
         // The record held 12345 before, so null overwrites the old time instead of leaving it.
         EXPECT_EQ(c.integrationTimeUsec.value, NoTime);
         EXPECT_EQ(c.frequency.value, NoFrequency);
         EXPECT_EQ(c.intgMode.value, 1);
         EXPECT_EQ(c.inNdFilter.value, 2);
     }},
    {"MissingAngleTolerated", R"({"userCalCh": 1, "syncMode": 0, "speedMode": 3,
       "integrationTimeUsec": 5000, "frequency": null, "intgMode": 1, "inNdFilter": 0, "darklessMode": 1})",
     Keep, false, {}, [](const App::MeasConditions& c) { EXPECT_EQ(c.angle.value, 0); }},
    {"MissingAngleRequired", R"({"userCalCh": 1, "syncMode": 0, "speedMode": 3})", Keep, true,
     QStringLiteral(": failed to get angle"),
     [](const App::MeasConditions& c) { EXPECT_EQ(c.syncMode.value, 0) << "read before the failure"; }},
    {"UnsupportedFrameModeNumberTolerated",
     R"({"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 0, "integrationTimeUsec": null,
         "frequency": null, "intgMode": 5, "inNdFilter": 0, "darklessMode": 1})",
     [](App::MeasConditions& c) { c.intgMode = {false, 1}; }, true, {},
     [](const App::MeasConditions& c) { EXPECT_EQ(c.intgMode.value, 1) << "not taken"; }},
    {"UnsupportedFrameModeAbsent",
     R"({"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 0, "integrationTimeUsec": null,
         "frequency": null, "inNdFilter": 0, "darklessMode": 1})",
     [](App::MeasConditions& c) { c.intgMode.valid = false; }, true, {}},
    {"UnsupportedFrameModeText",
     R"({"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 0, "integrationTimeUsec": null,
         "frequency": null, "intgMode": "x", "inNdFilter": 0, "darklessMode": 1})",
     [](App::MeasConditions& c) { c.intgMode.valid = false; }, true,
     QStringLiteral(": intgMode is not found or has an invalid value")},
    {"UnsupportedDarklessModeNull",
     R"({"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 0, "integrationTimeUsec": null,
         "frequency": null, "intgMode": 0, "inNdFilter": 0, "darklessMode": null})",
     [](App::MeasConditions& c) { c.darklessMode.valid = false; }, true,
     QStringLiteral(": darklessMode is not found or has an invalid value")},
    {"SupportedFrameModeMissing",
     R"({"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 0, "integrationTimeUsec": null,
         "frequency": null, "inNdFilter": 0, "darklessMode": 1})",
     Keep, true, QStringLiteral(": failed to get intgMode")},
    {"SupportedItemMissing", R"({"userCalCh": 1, "angle": 0})", Keep, true,
     QStringLiteral(": failed to get syncMode")},
    {"UnsupportedItemIgnored", R"({"userCalCh": "x", "syncMode": 0, "angle": 0, "speedMode": 0,
       "integrationTimeUsec": null, "frequency": null, "intgMode": 0, "inNdFilter": 0, "darklessMode": 1})",
     [](App::MeasConditions& c) { c.userCalCh = {false, 9}; }, true, {},
     [](const App::MeasConditions& c) { EXPECT_EQ(c.userCalCh.value, 9); }},
    {"TimeGivenWhereTheSpeedModeTakesNone",
     R"({"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 1, "integrationTimeUsec": 5000})", Keep,
     true, QStringLiteral(": failed to get integrationTimeUs")},
    {"TimeAbsentWhereTheSpeedModeTakesNone", R"({"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 1})",
     Keep, true, QStringLiteral(": failed to get integrationTimeUs")},
    {"TimeNullWhereTheSpeedModeTakesOne",
     R"({"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 3, "integrationTimeUsec": null})", Keep,
     true, QStringLiteral(": failed to get integrationTimeUs")},
    {"TimeFollowsTheRecordedSpeedModeWhenSpeedIsUnsupported",
     R"({"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 0, "integrationTimeUsec": 7000,
         "frequency": null, "intgMode": 0, "inNdFilter": 0, "darklessMode": 1})",
     [](App::MeasConditions& c) { c.speedMode = {false, 4}; }, true, {},
     [](const App::MeasConditions& c) { EXPECT_EQ(c.integrationTimeUsec.value, 7000); }},
    {"FrequencyNullWithInternalSync",
     R"({"userCalCh": 1, "syncMode": 1, "angle": 0, "speedMode": 0, "integrationTimeUsec": null,
         "frequency": null})",
     Keep, true, QStringLiteral(": failed to get frequency")},
    {"FractionReadsAsZero",
     R"({"userCalCh": 1.5, "syncMode": 0, "angle": 0, "speedMode": 0, "integrationTimeUsec": null,
         "frequency": null, "intgMode": 0, "inNdFilter": 0, "darklessMode": 1})",
     Keep, true, {}, [](const App::MeasConditions& c) { EXPECT_EQ(c.userCalCh.value, 0); }},
    {"NotAnObject", "[1]", Keep, true, QStringLiteral(": failed to get userCalCh")},
};

// Every case becomes a test of its own, named after its name field. GoogleTest demands that these
// names be unique, not empty and free of spaces and punctuation.
INSTANTIATE_TEST_SUITE_P(Cases, ConditionsParse, ::testing::ValuesIn(ParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ConditionsFiles, ApplicationFileReadFailures)
{
    // The failing cases with valid JSON are made from this root by removing or replacing one part,
    // so the message can come from that part alone.
    const QJsonObject valid = Parse(R"({"listSettings": [{"id": 5, "pos": 2, "width_pt": 152}],
        "measSettings": {"userCalCh": 1, "syncMode": 0, "angle": 0, "speedMode": 0,
        "integrationTimeUsec": null, "frequency": null, "intgMode": 0, "inNdFilter": 0, "darklessMode": 1},
        "showDataOnInstrument": true})");
    const auto without = [&](const char* key) {
        QJsonObject root = valid;
        root.remove(QLatin1StringView(key));
        return QJsonDocument(root).toJson();
    };
    // Replaces the whole list; the other keys stay valid, so an error in an entry is the one thing
    // wrong.
    const auto withList = [&](const char* list) {
        QJsonObject root = valid;
        root.insert(QStringLiteral("listSettings"), QJsonDocument::fromJson(list).array());
        return QJsonDocument(root).toJson();
    };
    const struct {
        const char* name;
        // Without a value no file is written; an empty array writes a file of zero bytes. The two
        // give different messages.
        std::optional<QByteArray> content;
        QString message;
    } cases[] = {
        {"valid", QJsonDocument(valid).toJson(), {}},
        {"no file", std::nullopt, QStringLiteral(": failed to open file ") + config.AppFilePath()},
        {"empty", QByteArray(), QStringLiteral(": json file is empty")},
        {"not JSON", QByteArray("VQ-7700 conditions"), QStringLiteral(": json file is not valid JSON (illegal value at offset 1)")},
        {"no list", without("listSettings"), QStringLiteral(": failed to get list setting")},
        {"entry without id", withList(R"([{"pos": 1, "width_pt": 0}])"), QStringLiteral(": failed to get list id")},
        {"entry without pos", withList(R"([{"id": 1, "width_pt": 0}])"), QStringLiteral(": failed to get list pos")},
        {"width as text", withList(R"([{"id": 1, "pos": 1, "width_pt": "0"}])"),
         QStringLiteral(": failed to get list width")},
        {"no conditions", without("measSettings"), QStringLiteral(": failed to get measSettings")},
        {"no show-data flag", without("showDataOnInstrument"),
         QStringLiteral(": failed to get showDataOnInstrument")},
    };
    for (const auto& c : cases) {
        // Otherwise the "no file" case would find the content of the case before it.
        QFile::remove(config.AppFilePath());
        if (c.content) {
            ASSERT_TRUE(WriteFileBytes(config.AppFilePath(), *c.content));
        }
        const LogCapture log;
        App::ApplicationMeasConditions read;
        // Reading merges into the list. The valid file has an entry for id 5 alone: id 7 stays,
        // and id 5 changes its position from 0 to 2, which leaves two entries.
        read.listSettings[7] = {9, 1.0};
        read.listSettings[5] = {0, 0.0};
        EXPECT_EQ(config.ReadFromAppMeasConditionsFile(read, true), c.message.isEmpty()) << c.name;
        EXPECT_EQ(log.Texts(), c.message.isEmpty()
                                   ? QStringList{}
                                   : QStringList{QStringLiteral("WarningLog: MeasConditionsConfig::ReadFromAppMeasConditionsFile")
                                                 + c.message})
            << c.name;
        if (c.message.isEmpty()) {
            EXPECT_EQ(read.listSettings.size(), 2u) << "other ids stay";
            EXPECT_EQ(read.listSettings[5].pos, 2) << "the id is overwritten";
            EXPECT_EQ(read.showDataOnInstrument.value, 1);
        }
    }

    App::DataProfile profile = FullProfile();
    profile.displayDataInRemoteMode.supported = false;
    // Product and firmware are the same as before, so the file name does not change; the
    // difference is the missing support flag.
    config.SetDeviceInfo(Device("VQ-7700", "3.01.0000", profile));
    WriteAppFile(Parse(without("showDataOnInstrument")));
    App::ApplicationMeasConditions read;
    EXPECT_TRUE(config.ReadFromAppMeasConditionsFile(read, true)) << "flag needed only when supported";
}

TEST_F(ConditionsFiles, InstrumentFileReadStartsFromTheDefaultRecord)
{
    // The instrument form holds no angle: one added to the file is not taken.
    ASSERT_TRUE(WriteFileBytes(config.InstrumentFilePath(),
                               R"({"measSettings": {"userCalCh": 2, "syncMode": 0, "angle": 2, "speedMode": 0,
                                   "integrationTimeUsec": null, "frequency": null}})"));
    const LogCapture log;
    // The record and the file both hold angle 2. Reading 0 afterwards shows that the old value was
    // reset and the one in the file ignored.
    App::MeasConditions read = Conditions();
    EXPECT_FALSE(config.ReadFromInstrumentMeasConditionsFile(read));
    EXPECT_EQ(log.Texts(), QStringList{QStringLiteral("WarningLog: MeasConditionsConfig::ReadFromInstrumentMeasConditionsFile: failed to get inNdFilter")});
    // Read before the failure and kept: after a false return the record is partly filled, not
    // restored.
    EXPECT_EQ(read.userCalCh.value, 2);
    EXPECT_EQ(read.angle.value, 0) << "reset, not read";
    EXPECT_EQ(read.luminanceUnit.value, 1);

    // The same file now succeeds. This profile supports the speed mode alone, so the missing
    // inNdFilter is not demanded, and the userCalCh of 2 in the file is passed over, leaving the
    // reset value 0.
    App::DataProfile profile;
    profile.speedMode.supported = true;
    config.SetDeviceInfo(Device("VQ-7700", "3.01.0000", profile));
    read = Conditions();
    EXPECT_TRUE(config.ReadFromInstrumentMeasConditionsFile(read));
    EXPECT_EQ(read.speedMode.value, 0);
    EXPECT_FALSE(read.userCalCh.valid);
    EXPECT_EQ(read.userCalCh.value, 0);

    // Valid JSON, but without measSettings there is nothing to read, and the call fails.
    ASSERT_TRUE(WriteFileBytes(config.InstrumentFilePath(), "{}"));
    EXPECT_FALSE(config.ReadFromInstrumentMeasConditionsFile(read));
    ASSERT_TRUE(config.DeleteInstrumentMeasConditionsFile());
    EXPECT_FALSE(config.IsInstrumentMeasConditionsFileFound());
}

TEST_F(ConditionsFiles, WithoutAnApplicationFileTheDefaultsLoad)
{
    App::ApplicationMeasConditions loaded;
    // Set beforehand to show that the defaults do not touch this item.
    loaded.measSettings.cmf = {true, 3};
    // Gone after loading, as the size of 443 shows: the defaults replace the list, whereas reading
    // a file merges into it.
    loaded.listSettings[999] = {1, 1.0};
    EXPECT_FALSE(config.IsAppMeasConditionsFileFound());
    ASSERT_TRUE(config.LoadAppMeasConditions(loaded, true));
    ASSERT_EQ(loaded.listSettings.size(), 443u);
    int wide = 0;
    for (const auto& [id, column] : loaded.listSettings) {
        EXPECT_EQ(column.pos, id);
        // Counts the wide columns. The next line allows no width but 152 and 0, so 12 wide ones
        // leave 431 of width 0.
        wide += column.widthPt == 152.0 ? 1 : 0;
        EXPECT_TRUE(column.widthPt == 152.0 || column.widthPt == 0.0);
    }
    EXPECT_EQ(wide, 12);
    // Twelve ids, matching the count above, so these are the wide columns and there are no others.
    for (int id : {418, 419, 420, 421, 425, 426, 427, 429, 430, 431, 433, 438})
        EXPECT_EQ(loaded.listSettings[id].widthPt, 152.0) << id;
    EXPECT_EQ(loaded.showDataOnInstrument.valid, true);
    EXPECT_EQ(loaded.showDataOnInstrument.value, 0);
    const App::MeasConditions& m = loaded.measSettings;
    EXPECT_EQ(m.speedMode.value, 3);
    EXPECT_EQ(m.integrationTimeUsec.value, 5000);
    EXPECT_EQ(m.frequency.value, 59.94);
    EXPECT_EQ(m.intgMode.value, 1);
    EXPECT_EQ(m.darklessMode.value, 1);
    EXPECT_TRUE(m.negativeValue.valid && !m.negativeValue.value);
    EXPECT_TRUE(m.luminanceUnit.valid && m.luminanceUnit.value == 1);
    EXPECT_EQ(m.cmf.value, 3) << "left as it was";
    EXPECT_TRUE(Entries().isEmpty()) << "loading writes nothing";

    // From here on the file exists. The second load starts from an empty record and must return
    // the full list with its widths.
    SaveApp(loaded);
    App::ApplicationMeasConditions again;
    ASSERT_TRUE(config.LoadAppMeasConditions(again, true));
    EXPECT_EQ(again.listSettings.size(), 443u);
    EXPECT_EQ(again.listSettings[438].widthPt, 152.0);
}

TEST_F(ConditionsFiles, WidthIsSavedCutToAnInteger)
{
    App::ApplicationMeasConditions conditions;
    config.GetDefaultAppMeasConditions(conditions);
    // The fraction is dropped towards zero, not rounded: 152.7 becomes 152, not 153, and -20.9
    // becomes -20, not -21.
    conditions.listSettings[420].widthPt = 152.7;
    conditions.listSettings[3].widthPt = -20.9;
    SaveApp(conditions);
    App::ApplicationMeasConditions read;
    ASSERT_TRUE(config.ReadFromAppMeasConditionsFile(read, true));
    EXPECT_EQ(read.listSettings[420].widthPt, 152.0);
    EXPECT_EQ(read.listSettings[3].widthPt, -20.0);
}

TEST_F(ConditionsFiles, ReplacingKeepsTheFileUnlessTheTemporaryFileHoldsConditions)
{
    App::ApplicationMeasConditions conditions;
    config.GetDefaultAppMeasConditions(conditions);
    SaveApp(conditions);
    // The reference for the rest of the test: after each failed replacement the file must still
    // hold exactly these bytes.
    const QByteArray saved = ReadFileBytes(config.AppFilePath());
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("VQ-7700_FW3.01.0000.json")});

    // Half of the saved text is no complete JSON. "{}" is complete but holds no conditions and is
    // refused as well, so being valid JSON is not enough to replace the file.
    const struct {
        const char* name;
        std::optional<QByteArray> temp;
        QString message;
    } cases[] = {
        {"no temporary file", std::nullopt,
         QStringLiteral("WarningLog: MeasConditionsConfig::OverWriteMeasConditionFile: failed to open file ")
             + config.AppTempFilePath()},
        {"cut short", saved.left(saved.size() / 2),
         QStringLiteral("WarningLog: MeasConditionsConfig::OverWriteMeasConditionFile: temporary file holds no conditions, kept ")
             + config.AppFilePath()},
        {"empty object", QByteArray("{}"),
         QStringLiteral("WarningLog: MeasConditionsConfig::OverWriteMeasConditionFile: temporary file holds no conditions, kept ")
             + config.AppFilePath()},
    };
    for (const auto& c : cases) {
        // Removes what the case before left, so that "no temporary file" and the others start
        // alike.
        QFile::remove(config.AppTempFilePath());
        if (c.temp) {
            ASSERT_TRUE(WriteFileBytes(config.AppTempFilePath(), *c.temp));
        }
        const LogCapture log;
        EXPECT_FALSE(config.OverWriteAppMeasConditionsFile()) << c.name;
        EXPECT_EQ(log.Texts(), QStringList{c.message}) << c.name;
        EXPECT_EQ(ReadFileBytes(config.AppFilePath()), saved) << c.name;
    }

    // Makes the new content differ from the saved one, so that a replacement would show in the
    // comparison.
    conditions.listSettings[0].widthPt = 40;
    // Written before the size limit below is set, so the step that fails is the replacement.
    ASSERT_TRUE(config.WriteToAppMeasConditionsTempFile(conditions));
    {
        // Half the size of the saved file, while the new content is about as long as the old, so
        // the write cannot finish.
        const FileSizeLimit limit(saved.size() / 2);
        EXPECT_FALSE(config.OverWriteAppMeasConditionsFile()) << "full disk";
    }
    // The old content is whole, although the replacement failed while writing.
    EXPECT_EQ(ReadFileBytes(config.AppFilePath()), saved);
    {
        // Sixteen bytes are too few for the conditions, so this time the temporary file itself
        // cannot be written.
        const FileSizeLimit limit(16);
        EXPECT_FALSE(config.WriteToInstrumentMeasConditionsTempFile(conditions.measSettings)) << "full disk";
    }
    EXPECT_FALSE(QFile::exists(config.InstrumentTempFilePath())) << "a failed write leaves no sibling";
}

TEST_F(ConditionsFiles, DeletingWhatDoesNotExistFailsSilently)
{
    // Covers the three deletions below: a missing file gives false but no warning, so callers can
    // delete without asking first.
    const LogCapture log;
    EXPECT_FALSE(config.DeleteAppMeasConditionsTempFile());
    EXPECT_FALSE(config.DeleteInstrumentMeasConditionsFile());
    EXPECT_FALSE(config.DeleteInstrumentMeasConditionsTempFile());
    EXPECT_TRUE(log.Texts().isEmpty());

    ASSERT_TRUE(config.WriteToInstrumentMeasConditionsTempFile(Conditions()));
    ASSERT_TRUE(config.OverWriteInstrumentMeasConditionsFile());
    EXPECT_TRUE(config.IsInstrumentMeasConditionsFileFound());
    // Still there after the replacement, so this deletion succeeds where the same call failed
    // above.
    EXPECT_TRUE(config.DeleteInstrumentMeasConditionsTempFile());
    EXPECT_TRUE(config.DeleteInstrumentMeasConditionsFile());
    EXPECT_TRUE(Entries().isEmpty());
}

} // namespace
