/*
 * Checks how DataProfileUtil turns a device's JSON profile into an App::DataProfile whose items
 * carry their own supported flags, so that one bad item does not spoil the others. Most tests take
 * a golden document from disk or a short literal, may change one member with Edit, and run the
 * text through the fixture's Parse. They then compare the read values, the names InvalidItems
 * finds unset, and the warning lines held by LogCapture. The captured log grows over a whole test,
 * so loops clear it before the next parse. One test passes the record on to SettingsUtil, and the
 * last two exercise the interval parser alone.
 */
#include "device/DataProfileUtil.h"

#include "config/SettingsUtil.h"

#include "support/LogCapture.h"
#include "support/QtPrinters.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <clocale>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

// PROFILE_DATA_DIR must expand to a string literal, because it is joined with "/" at compile time.
// The name is read as Latin-1.
QString GoldenPath(const char* name)
{
    return QStringLiteral(PROFILE_DATA_DIR "/") + QLatin1StringView(name);
}

// A file that does not open is reported by name as a non-fatal failure, and the function still
// returns, with an empty text. ASSERT_TRUE cannot be used here, since it needs a function
// returning void.
QString ReadFile(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QString::fromUtf8(file.readAll());
}

QString ReadGolden(const char* name)
{
    return ReadFile(GoldenPath(name));
}

// The model-B plug-in's document.
QString ReadModelBGolden()
{
    return ReadFile(QStringLiteral(MODEL_B_PROFILE_DATA_DIR "/profile_VQ-5500_0.json"));
}

// Each item's flag under its ParseDataProfile name.
std::vector<std::pair<std::string, bool>> Flags(const App::DataProfile& p)
{
    // The order of the list below matters: InvalidItems reports names in this order and the tests
    // compare the result element by element. A new entry has to stand at the same relative place
    // in the expected lists.
    const App::ChannelInfo& c = p.channelInfo;
    const App::SupportedFeatures& f = p.supportedFeatures;
    // Two entries look alike but read different members: "ndFilterChannel" is the channel part
    // under channelInfo, "ndFilter" the item at the top level. "dateValue" joins two flags and
    // counts as valid when both the date format and the year were read.
    return {
        {"type", p.type.supported},
        {"model", p.model.supported},
        {"firmwareVersion", p.firmwareVersion.supported},
        {"variationCode", p.variationCode.supported},
        {"memoryChannel", c.memoryChannel.supported},
        {"userCalibrationChannel", c.userCalibrationChannel.supported},
        {"closeUp", c.closeUp.supported},
        {"ndFilterChannel", c.ndFilter.supported},
        {"targetColorChannel", c.targetColorChannel.supported},
        {"speedMode", p.speedMode.supported},
        {"preMeasurement", p.preMeasurement.supported},
        {"builtinNDMode", p.builtinNDMode.supported},
        {"integrationTime", p.integrationTime.supported},
        {"syncMode", p.syncMode.supported},
        {"syncFrequency", p.syncFrequency.supported},
        {"verticalSyncSignal", p.verticalSyncSignal.supported},
        {"emissionFrequency", p.emissionFrequency.supported},
        {"externalVoltage", p.externalVoltage.supported},
        {"wavelength", p.wavelength.supported},
        {"frameMode", p.frameMode.supported},
        {"darklessMode", p.darklessMode.supported},
        {"measurementAngle", p.measurementAngle.supported},
        {"closeupLens", p.closeupLens.supported},
        {"ndFilter", p.ndFilter.supported},
        {"optionalAccessories", p.optionalAccessories.supported},
        {"displayBacklight", p.displayBacklight.supported},
        {"displayBacklightAtMeas", p.displayBacklightAtMeas.supported},
        {"displayBrightnessMode", p.displayBrightnessMode.supported},
        {"colorSpaceMode", p.colorSpaceMode.supported},
        {"colorimetricValueMode", p.colorimetricValueMode.supported},
        {"displayNumberFormat", p.displayNumberFormat.supported},
        {"displayDataInRemoteMode", p.displayDataInRemoteMode.supported},
        {"observer", p.observer.supported},
        {"cmf", p.cmf.supported},
        {"minusValue", p.minusValue.supported},
        {"calibrationReminding", p.calibrationReminding.supported},
        {"finderShutter", p.finderShutter.supported},
        {"dateValue", p.dateFormat.supported && p.year.supported},
        {"init", p.init.supported},
        {"brightnessUnit", p.brightnessUnit.supported},
        {"rs232cBaudrate", p.rs232cBaudrate.supported},
        {"rsPowerSupply", p.rsPowerSupply.supported},
        // No flag of its own: a missing section leaves every feature false.
        {"supportedFeatures", f.volatileMemory || f.measurementAngleControlling || f.keyMeasurementPressedDetection
                                  || f.extSyncFrequencyScan},
    };
}

// Gives the names whose flag is false, in the order of Flags. An empty result means that each
// listed item was read.
std::vector<std::string> InvalidItems(const App::DataProfile& profile)
{
    std::vector<std::string> invalid;
    for (const auto& [name, valid] : Flags(profile))
        if (!valid)
            invalid.push_back(name);
    return invalid;
}

// Replaces (or, without a value, removes) the member at the path; digits index arrays.
QJsonValue Edited(const QJsonValue& node, QStringList path, const std::optional<QJsonValue>& value)
{
    // The path is a copy, so each level takes one key off and hands the rest down; it must not be
    // empty. "frameMode/1/id" takes "frameMode" from the root object, "1" from the array and "id"
    // from the element. Qt's JSON containers are values, not views into a tree, which is why each
    // level rebuilds its node and returns it to be stored one level up.
    const QString key = path.takeFirst();
    if (node.isArray()) {
        QJsonArray array = node.toArray();
        // A key that is no number gives index 0. The index has to name an existing element, as the
        // array is not extended.
        const int index = key.toInt();
        // The case of an ended path without a value is taken here, so the branch below
        // dereferences the optional only when it holds something. Removing an element moves the
        // later ones down by one.
        if (path.isEmpty() && !value)
            array.removeAt(index);
        else
            array[index] = path.isEmpty() ? *value : Edited(array[index], path, value);
        return array;
    }
    QJsonObject object = node.toObject();
    // Writing under a missing key creates it: object.value gives an undefined value, whose
    // toObject is empty, and the recursion builds the branch from there. A mistyped path thus adds
    // a member and leaves the intended one as it was.
    if (path.isEmpty() && !value)
        object.remove(key);
    else
        object[key] = path.isEmpty() ? *value : Edited(object.value(key), path, value);
    return object;
}

// The text must hold a JSON object; anything else becomes an empty root before the edit. The
// result is serialised anew, so its layout and member order can differ from the golden text while
// the untouched values stay the same.
QString Edit(const QString& text, const QString& path, const std::optional<QJsonValue>& value)
{
    const QJsonValue root = QJsonDocument::fromJson(text.toUtf8()).object();
    return QString::fromUtf8(QJsonDocument(Edited(root, path.split(u'/'), value).toObject()).toJson());
}

// GoogleTest builds a new fixture for each test, so neither captured lines nor parser state pass
// from one test to the next.
class DataProfileUtilTest : public ::testing::Test {
protected:
    // Parses into a new record and returns it even if the result is not the expected one, since
    // EXPECT_EQ does not stop the test. True means that the text was a usable object, not that
    // each item was read: documents with missing or corrupted items are expected to give true as
    // well.
    App::DataProfile Parse(const QString& text, bool expected = true)
    {
        App::DataProfile profile;
        EXPECT_EQ(util.ParseDataProfile(text, profile), expected);
        return profile;
    }
    // Keeps the lines containing the warning prefix, in the order they were logged, and drops the
    // other log categories.
    QStringList Warnings() const { return log.Texts().filter(QStringLiteral("WarningLog: ")); }

    // Declared before util, so the capture exists before the parser is built and is destroyed
    // after it.
    LogCapture log;
    DataProfileUtil util;
};

TEST_F(DataProfileUtilTest, ModelADocumentsReadWithEveryItemTheyHoldValid)
{
    // The absent names are written in the order of Flags. An empty list demands that the whole
    // record is valid.
    const struct {
        const char* file;
        std::vector<std::string> absent;  // items the model's document does not hold
    } documents[] = {
        {"profile_VQ-7700_200.json", {}},
        {"profile_VQ-7700HX_300.json", {}},
        {"profile_VQ-5500Max_100.json", {"verticalSyncSignal", "emissionFrequency"}},
    };
    for (const auto& document : documents) {
        // Without this, a warning from one document would also be charged to the documents after
        // it.
        log.Clear();
        const App::DataProfile profile = Parse(ReadGolden(document.file));
        EXPECT_EQ(InvalidItems(profile), document.absent) << document.file;
        // A range the model does not have is no fault of the document.
        EXPECT_EQ(Warnings(), QStringList{}) << document.file;
    }
}

TEST_F(DataProfileUtilTest, ModelADocumentValuesReachTheRecord)
{
    // This document has no absent items, so each member looked at below was really read and is not
    // a default.
    const App::DataProfile p = Parse(ReadGolden("profile_VQ-7700_200.json"));
    EXPECT_EQ(p.model.value, QStringLiteral("VQ-7700"));
    EXPECT_EQ(p.firmwareVersion.value, QStringLiteral("1.10"));
    EXPECT_EQ(p.variationCode.value, 200);
    const App::UserCalibrationChannelInfo& user = p.channelInfo.userCalibrationChannel;
    EXPECT_EQ(user.channelMin, 0);
    EXPECT_EQ(user.channelMax, 10);
    EXPECT_EQ(user.level.max, 1000.0);
    EXPECT_EQ(user.wave.min, -2.0);
    EXPECT_EQ(user.wave.max, 2.0);
    // The wave range is open at both ends, which the flags record separately from the bounds -2
    // and 2.
    EXPECT_FALSE(user.wave.isMinIncluded);
    EXPECT_FALSE(user.wave.isMaxIncluded);
    // ASSERT ends the test when the size is wrong, before types[1] could reach past the end. The
    // speed mode list is guarded in the same way.
    ASSERT_EQ(user.types.size(), 2u);
    EXPECT_EQ(user.types[1].name, QStringLiteral("Level"));
    EXPECT_EQ(p.channelInfo.closeUp.options, (std::vector<QString>{QStringLiteral("OFF"), QStringLiteral("ON")}));
    // Close-up and ND filter channels have the same record type, but here just the ND filter
    // carries measurement angles. An empty list is a valid reading.
    EXPECT_TRUE(p.channelInfo.closeUp.measurementAngles.empty());
    EXPECT_EQ(p.channelInfo.ndFilter.options.size(), 3u);
    EXPECT_EQ(p.channelInfo.ndFilter.measurementAngles.size(), 3u);
    ASSERT_EQ(p.speedMode.options.size(), 7u);
    EXPECT_EQ(p.speedMode.options[0].name, QStringLiteral("NORMAL"));
    EXPECT_TRUE(p.speedMode.options[0].integrationTime.isEmpty());  // null in the document
    EXPECT_EQ(p.speedMode.options[0].builtinNDModes.size(), 3u);
    // The last of the seven modes has id 6, which shows that the list was read through to its end.
    EXPECT_EQ(p.speedMode.options[6].id, 6);
    EXPECT_EQ(p.integrationTime.multi.max, 16);
    EXPECT_EQ(p.integrationTime.manual.unit, QStringLiteral("usec"));
    // These two lines check that plausible numbers arrived, without fixing the exact limits of the
    // document.
    EXPECT_GT(p.syncFrequency.internal.pitch, 0.0);
    EXPECT_GT(p.syncFrequency.external.max, p.syncFrequency.external.min);
    EXPECT_TRUE(p.supportedFeatures.measurementAngleControlling);
}

TEST_F(DataProfileUtilTest, ModelBDocumentReadsWithEveryItemItHoldsValid)
{
    const App::DataProfile profile = Parse(ReadModelBGolden());
    // Again in the order of Flags. The list has 16 names, two of which are missing silently, so
    // the count checked further down is 2 * (16 - 2) = 28 warnings.
    const std::vector<std::string> absent = {
        "preMeasurement", "verticalSyncSignal", "emissionFrequency", "externalVoltage",
        "frameMode", "darklessMode", "optionalAccessories", "displayBrightnessMode",
        "colorimetricValueMode", "displayNumberFormat", "displayDataInRemoteMode", "minusValue",
        "calibrationReminding", "finderShutter", "dateValue", "rsPowerSupply"};
    // The pseudo-flag of "supportedFeatures" is false as its four features are; the section
    // itself reads without a warning.
    std::vector<std::string> invalid = InvalidItems(profile);
    // std::erase returns how many elements it removed, so this line both proves that the
    // pseudo-flag was reported once and takes it out before the exact comparison.
    EXPECT_EQ(std::erase(invalid, "supportedFeatures"), 1u);
    EXPECT_EQ(invalid, absent);
    EXPECT_TRUE(Warnings().filter(QStringLiteral("supported features")).isEmpty()) << Warnings().join(u'\n').toStdString();
    // A missing vertical sync signal or emission frequency means "not offered" and is not warned
    // about; every other missing item gives two warnings.
    EXPECT_EQ(Warnings().size(), static_cast<qsizetype>(2 * (absent.size() - 2))) << Warnings().join(u'\n').toStdString();
    // The total alone could still match if a silent item began to warn while another one fell
    // silent, so the two silent items are also looked up by their wording.
    EXPECT_TRUE(Warnings().filter(QStringLiteral("vertical sync")).isEmpty());
    EXPECT_TRUE(Warnings().filter(QStringLiteral("emission frequency")).isEmpty());
    EXPECT_EQ(profile.model.value, QStringLiteral("VQ-5500"));
    EXPECT_EQ(profile.channelInfo.userCalibrationChannel.level.min, 0.001);
    const App::IntervalRange& wave = profile.channelInfo.userCalibrationChannel.wave;
    // Both ends belong to this range, whereas the same range in the model-A document is open at
    // both ends. The flags therefore have to come from the brackets of each document.
    EXPECT_TRUE(wave.isMinIncluded && wave.isMaxIncluded);
    // Both channels share one type, so one loop over pointers checks them without copying. The
    // coefficient range is half open: its minimum is excluded and its maximum of 1.0 included.
    for (const App::CoefficientChannelInfo* accessory : {&profile.channelInfo.closeUp, &profile.channelInfo.ndFilter}) {
        EXPECT_FALSE(accessory->coefficientRange.isMinIncluded);
        EXPECT_TRUE(accessory->coefficientRange.isMaxIncluded);
        EXPECT_EQ(accessory->coefficientRange.max, 1.0);
    }
    EXPECT_EQ(profile.rs232cBaudrate.values, (std::vector<int>{600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200}));
    EXPECT_FALSE(profile.supportedFeatures.volatileMemory);
}

TEST_F(DataProfileUtilTest, ModelBDocumentOffersItsMeasurementOptions)
{
    using App::BuiltInNDMode;
    using App::SpeedMode;
    // The second and third arguments are left empty, so the options checked below come from the
    // parsed profile.
    const App::MeasureSupportedSettings s =
        SettingsUtil::BuildMeasSettingOptions(Parse(ReadModelBGolden()), {}, {});
    // The keys are collected in the order in which the container yields them, so the comparison
    // checks that order as well as the set of modes.
    std::vector<SpeedMode> speeds;
    for (const auto& [mode, option] : s.speedModes)
        speeds.push_back(mode);
    EXPECT_EQ(speeds, (std::vector<SpeedMode>{SpeedMode::Normal, SpeedMode::Fast, SpeedMode::MultiNormal,
                                              SpeedMode::Manual, SpeedMode::MultiFast}));
    std::vector<BuiltInNDMode> nd;
    for (const auto& [mode, option] : s.inNdFilters)
        nd.push_back(mode);
    EXPECT_EQ(nd, (std::vector<BuiltInNDMode>{BuiltInNDMode::Off, BuiltInNDMode::One, BuiltInNDMode::Auto}));
    // The built-in ND modes depend on the speed mode: Manual does without Auto, while MultiFast
    // has all three. A speed mode missing from the map makes at() throw, which GoogleTest reports
    // as a failure.
    EXPECT_EQ(s.ndModesBySpeedMode.at(SpeedMode::Manual),
              (std::vector<BuiltInNDMode>{BuiltInNDMode::Off, BuiltInNDMode::One}));
    EXPECT_EQ(s.ndModesBySpeedMode.at(SpeedMode::MultiFast).size(), 3u);
    EXPECT_EQ(s.frequencyRange.min, 20.0);
    EXPECT_EQ(s.frequencyRange.max, 200.0);
    // The document has no darklessMode item. The general list must then be empty, and so must the
    // list of each speed mode that has an entry in the map.
    EXPECT_TRUE(s.darklessModes.empty());
    for (const auto& [mode, darkless] : s.darklessModesBySpeedMode)
        EXPECT_TRUE(darkless.empty()) << static_cast<int>(mode);
    // These answers agree with the flags of the previous test: preMeasurement, emissionFrequency
    // and frameMode are absent, and measurementAngleControlling is false.
    EXPECT_FALSE(s.isPreMeasurementSupported);
    EXPECT_FALSE(s.isEmissionFrequencySupported);
    EXPECT_FALSE(s.isMeasAngleControllable);
    EXPECT_TRUE(s.frameModes.empty());
    EXPECT_EQ(s.syncModes.size(), 3u);
}

// One row of the corruption table: an edit of the golden document together with the single item it
// may spoil and the warnings it must cause.
struct Corruption {
    // Slash-separated, as Edit expects it, for example "speedMode/1/capability" for the second
    // speed mode.
    const char* path;
    std::optional<QJsonValue> value;  // none: the member is removed
    // A name from Flags, which need not equal the path:
    // "displayBacklightMode/displayBacklightAtMeas" spoils "displayBacklightAtMeas".
    std::string item;
    // The complete expected lines in logging order. The reader of the detail comes first and
    // ParseDataProfile last.
    QStringList lines;
};

// Builds a full captured line, so the table needs to spell out just the method and its message.
QString W(const char* text)
{
    return QStringLiteral("WarningLog: DataProfileUtil::") + QLatin1StringView(text);
}

TEST_F(DataProfileUtilTest, ACorruptedItemIsLoggedAndLeavesOnlyItselfInvalid)
{
    // Removing "channelInfo/memoryChannel/channel/max" makes GetMemoryChannelInfo warn about the
    // maximum and ParseDataProfile about the item, with "memoryChannel" as the one invalid name. A
    // top-level scalar such as "model" has no reader of its own in the log and gives one line.
    // "(-2.0;2.0)" gives three, because the interval parser logs the missing comma itself, while
    // the unreadable number in "[low,1.0]" gives two. A vertical sync signal of the wrong type is
    // warned about, although a missing one is not.
    const Corruption cases[] = {
        {"model", std::nullopt, "model", {W("ParseDataProfile: failed to get model")}},
        {"model", QJsonValue(5), "model", {W("ParseDataProfile: failed to get model")}},
        {"variationCode", QJsonValue(QStringLiteral("200")), "variationCode",
         {W("ParseDataProfile: failed to get variation code")}},
        {"channelInfo/memoryChannel/channel/max", std::nullopt, "memoryChannel",
         {W("GetMemoryChannelInfo: failed to get memory channel max"),
          W("ParseDataProfile: failed to get memory channel info")}},
        {"channelInfo/targetColorChannel/channel/min", std::nullopt, "targetColorChannel",
         {W("GetTargetColorChannelInfo: failed to get target color channel min"),
          W("ParseDataProfile: failed to get target color channel info")}},
        {"channelInfo/userCalibrationChannel/coefficient/wave/range", QJsonValue(QStringLiteral("(-2.0;2.0)")),
         "userCalibrationChannel",
         {W("ParseIntervalRange: failed to get intervalRange, comma not found"),
          W("GetUserCalibChannelInfo: failed to parse user calib wave coefficient range"),
          W("ParseDataProfile: failed to get user calib channel info")}},
        {"channelInfo/userCalibrationChannel/type/1/name", std::nullopt, "userCalibrationChannel",
         {W("GetUserCalibChannelInfo: failed to get name"), W("ParseDataProfile: failed to get user calib channel info")}},
        {"channelInfo/closeUp/coefficient/range", QJsonValue(QStringLiteral("[low,1.0]")), "closeUp",
         {W("GetCloseupChannelInfo: failed to parse close up coefficient range"),
          W("ParseDataProfile: failed to get close up channel info")}},
        {"channelInfo/ndFilter/capability/ndFilter", std::nullopt, "ndFilterChannel",
         {W("GetNdFilterChannelInfo: failed to get ND Filter"), W("ParseDataProfile: failed to get ND Filter channel info")}},
        {"speedMode/1/capability", std::nullopt, "speedMode",
         {W("GetSpeedModeList: failed to get builtin ND Mode"), W("ParseDataProfile: failed to get speed mode")}},
        {"preMeasurement/capability", std::nullopt, "preMeasurement",
         {W("GetPreMeasurement: failed to get speed mode"), W("ParseDataProfile: failed to get pre measurement")}},
        {"syncMode/0/id", QJsonValue(QStringLiteral("0")), "syncMode",
         {W("GetSyncModeList: failed to get id"), W("ParseDataProfile: failed to get sync mode")}},
        {"syncFrequency/External", std::nullopt, "syncFrequency",
         {W("GetSyncFrequencyList: failed to get sync frequency external object"),
          W("ParseDataProfile: failed to get sync frequency")}},
        {"integrationTime/MANUAL/unit", QJsonValue(3), "integrationTime",
         {W("GetIntegrationTimeList: failed to get unit"), W("ParseDataProfile: failed to get integration time")}},
        {"verticalSyncSignal", QJsonValue(7), "verticalSyncSignal",
         {W("GetVerticalSyncSignal: failed to get min"), W("ParseDataProfile: failed to get vertical synce signal")}},
        {"emissionFrequency/min", std::nullopt, "emissionFrequency",
         {W("GetEmissionFrequency: failed to get min"), W("ParseDataProfile: failed to get emission frequency")}},
        {"verticalSyncSignal/max", std::nullopt, "verticalSyncSignal",
         {W("GetVerticalSyncSignal: failed to get max"), W("ParseDataProfile: failed to get vertical synce signal")}},
        {"externalVoltage/pitch", std::nullopt, "externalVoltage",
         {W("GetExternalVoltage: failed to get pitch"), W("ParseDataProfile: failed to get external voltage")}},
        {"frameMode/1/id", std::nullopt, "frameMode",
         {W("GetNameIdList: failed to get id"), W("ParseDataProfile: failed to get single frame mode")}},
        {"cmf", std::nullopt, "cmf",
         {W("GetNameIdList: failed to get json array"), W("ParseDataProfile: failed to get color matching function")}},
        {"displayBacklightMode/displayBacklightAtMeas", QJsonValue(QJsonObject()), "displayBacklightAtMeas",
         {W("GetDisplayBacklightAtMeasList: failed to get back light at meas json array"),
          W("ParseDataProfile: failed to get display backlight at meas")}},
        {"dateValue/year/max", std::nullopt, "dateValue",
         // The log trims the message's trailing blank.
         {W("GetDateValue: failed to get max"), W("ParseDataProfile: failed to get date value")}},
        {"rs232cBaudrate", QJsonValue(QStringLiteral("9600")), "rs232cBaudrate",
         {W("GetRs232cBaudrateList: failed to get rs232 baudrate json array"),
          W("ParseDataProfile: failed to get rs232 baud rate")}},
        {"supportedFeatures", std::nullopt, "supportedFeatures", {W("ParseDataProfile: failed to get supported features")}},
    };
    // This document is fully valid when unedited, so any invalid item found below stems from the
    // edit. The text is read once and each case edits the original, so corruptions do not add up.
    const QString golden = ReadGolden("profile_VQ-7700_200.json");
    for (const Corruption& c : cases) {
        log.Clear();
        const App::DataProfile profile = Parse(Edit(golden, QString::fromLatin1(c.path), c.value));
        // The exact comparison covers both sides of the rule: the corrupted item is invalid, and
        // no other item in Flags is affected.
        EXPECT_EQ(InvalidItems(profile), std::vector<std::string>{c.item}) << c.path;
        EXPECT_EQ(Warnings(), c.lines) << c.path;
    }
}

TEST_F(DataProfileUtilTest, ListsKeepWhatWasReadBeforeAFailingElement)
{
    const QString golden = ReadGolden("profile_VQ-7700_200.json");
    // The second frame mode loses its id. Element 0 had already been stored and stays in the
    // options, although the item as a whole counts as invalid.
    const App::DataProfile frame = Parse(Edit(golden, QStringLiteral("frameMode/1/id"), std::nullopt));
    ASSERT_EQ(frame.frameMode.options.size(), 1u);
    EXPECT_EQ(frame.frameMode.options[0].id, 0);
    // An empty array is a valid list with nothing in it, so the item stays supported. Removing an
    // array altogether makes its item invalid, as the "cmf" case above shows.
    const App::DataProfile empty = Parse(Edit(golden, QStringLiteral("frameMode"), QJsonValue(QJsonArray())));
    EXPECT_TRUE(empty.frameMode.supported);
    EXPECT_TRUE(empty.frameMode.options.empty());
}

TEST_F(DataProfileUtilTest, TextsThatAreNoJsonObjectLeaveTheRecordUntouched)
{
    // An empty object is refused just like broken text, an array or a truncated document, and all
    // of them give the same single warning.
    for (const char* text : {"", "not json", "[1, 2]", "{}", "{\"type\": "}) {
        log.Clear();
        App::DataProfile profile;
        // A marker set before the call: if the parser reset the record before finding the text
        // unusable, the marker would be lost.
        profile.model.value = QStringLiteral("kept");
        EXPECT_FALSE(util.ParseDataProfile(QString::fromLatin1(text), profile)) << text;
        EXPECT_EQ(profile.model.value, QStringLiteral("kept"));
        EXPECT_EQ(Warnings(), QStringList{W("ParseDataProfile: The jsonValue profile json string is invalid")}) << text;
    }
}

TEST_F(DataProfileUtilTest, AProfileOfOneItemReadsThatItemOnly)
{
    // One readable item is enough for the parse to succeed, unlike the empty object in the
    // previous test.
    const App::DataProfile profile = Parse(QStringLiteral(R"({"type": "Spectroradiometer"})"));
    EXPECT_EQ(profile.type.value, QStringLiteral("Spectroradiometer"));
    const std::vector<std::string> invalid = InvalidItems(profile);
    // The expected count is taken from Flags itself, so it stays right when an entry is added
    // there. With "type" valid, the first name left in the list is "model".
    EXPECT_EQ(invalid.size(), Flags(profile).size() - 1);
    EXPECT_EQ(invalid.front(), "model");
}

TEST_F(DataProfileUtilTest, ScalarAndElementRules)
{
    // A fraction is still a JSON number, so the item counts as supported, but its value comes out
    // as 0 and is not cut down to 1.
    const App::DataProfile fraction = Parse(QStringLiteral(R"({"variationCode": 1.5})"));
    EXPECT_TRUE(fraction.variationCode.supported);
    EXPECT_EQ(fraction.variationCode.value, 0);

    // Inside a speed mode, integration time and darkless modes may be missing and are then left
    // empty. The capability object may not: removing it invalidates the item in the corruption
    // table.
    const App::DataProfile speed = Parse(QStringLiteral(
        R"({"speedMode": [{"name": "NORMAL", "id": 0, "capability": {"builtinNDMode": ["OFF"]}}]})"));
    ASSERT_TRUE(speed.speedMode.supported);
    ASSERT_EQ(speed.speedMode.options.size(), 1u);
    EXPECT_TRUE(speed.speedMode.options[0].integrationTime.isEmpty());
    EXPECT_TRUE(speed.speedMode.options[0].darklessModes.empty());

    // The two parses above warned about the many items their short texts lack, and those lines
    // must not mix with the ones examined next.
    log.Clear();
    // Of the four features one is given, so GetSupportedFeatures warns three times. The section
    // itself is present, so the message of ParseDataProfile about the whole section must not
    // appear.
    const App::DataProfile features = Parse(QStringLiteral(R"({"supportedFeatures": {"volatileMemory": true}})"));
    EXPECT_TRUE(features.supportedFeatures.volatileMemory);
    EXPECT_FALSE(features.supportedFeatures.extSyncFrequencyScan);
    const QStringList lines = Warnings();
    EXPECT_EQ(lines.filter(QStringLiteral("GetSupportedFeatures")).size(), 3);
    EXPECT_TRUE(lines.filter(QStringLiteral("failed to get supported features")).isEmpty());
}

TEST(DataProfileIntervalRange, ReadsBracketsAndBounds)
{
    // The failing rows show how far parsing got. "(0.5,2.0" has had its opening bracket read, so
    // minIncluded is false, but both bounds keep their initial -1. With "[low,2.0]" the unreadable
    // bound becomes 0 and the other is still stored as 2, and the overflowing 1e999 behaves the
    // same. A blank is accepted after the comma but not before the opening bracket.
    const struct {
        const char* text;
        bool ok;
        double min;
        double max;
        bool minIncluded;
        bool maxIncluded;
    } cases[] = {
        {"[0.5,2.0]", true, 0.5, 2.0, true, true},
        {"(0,10]", true, 0.0, 10.0, false, true},
        {"(-2.000000, 2.000000)", true, -2.0, 2.0, false, false},
        {"[+1.5, 3e2)", true, 1.5, 300.0, true, false},
        {"0.5,2.0", false, -1.0, -1.0, true, true},
        {" [0.5,2.0]", false, -1.0, -1.0, true, true},
        {"", false, -1.0, -1.0, true, true},
        {"(0.5,2.0", false, -1.0, -1.0, false, true},
        {"[0.5;2.0]", false, -1.0, -1.0, true, true},
        {"[low,2.0]", false, 0.0, 2.0, true, true},
        {"[1e999,2.0]", false, 0.0, 2.0, true, true},
    };
    for (const auto& c : cases) {
        // A new range for each row, because failing rows expect the initial values of whatever was
        // not reached.
        App::IntervalRange range;
        EXPECT_EQ(DataProfileUtil::ParseIntervalRange(QString::fromLatin1(c.text), range), c.ok) << c.text;
        EXPECT_EQ(range.min, c.min) << c.text;
        EXPECT_EQ(range.max, c.max) << c.text;
        EXPECT_EQ(range.isMinIncluded, c.minIncluded) << c.text;
        EXPECT_EQ(range.isMaxIncluded, c.maxIncluded) << c.text;
        // The text has no part for the pitch, so it keeps its initial value on success and on
        // failure.
        EXPECT_EQ(range.pitch, -1.0) << c.text;
    }
}

TEST(DataProfileIntervalRange, ReadsPointsUnderADecimalCommaLocale)
{
    // setlocale returns a pointer into storage that a later call may overwrite, so the name is
    // copied before the locale is changed.
    const std::string previous = std::setlocale(LC_NUMERIC, nullptr);
    // Systems name this locale differently, so two spellings are tried. A null result leaves the
    // current locale in force, so nothing has to be restored before skipping.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr && std::setlocale(LC_NUMERIC, "de_DE") == nullptr)
        GTEST_SKIP() << "no decimal-comma locale on this system";
    App::IntervalRange range;
    // The result is kept and checked later, so that the locale is put back first. It is a setting
    // of the whole process and would otherwise reach the tests that follow.
    const bool ok = DataProfileUtil::ParseIntervalRange(QStringLiteral("[0.500000, 2.500000]"), range);
    std::setlocale(LC_NUMERIC, previous.c_str());
    EXPECT_TRUE(ok);
    // A conversion that followed the locale would stop at the point and read "0.500000" as 0 and
    // "2.500000" as 2.
    EXPECT_EQ(range.min, 0.5);
    EXPECT_EQ(range.max, 2.5);
}

} // namespace
