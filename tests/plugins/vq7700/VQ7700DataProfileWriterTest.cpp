/*
 * Checks the JSON text that VQ7700DataProfileWriter makes from a VQ7700DataProfile, given a model
 * name, a firmware text and a variation number. Most tests go through Dump, which builds a profile
 * and a temporary writer, and then either compare the raw text or parse it again. Raw text is
 * compared with stored documents byte for byte, while parsed text is used for key order, single
 * values and odd input. The tests share no state, so they can run in any order.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugins/vq7700/profile/VQ7700DataProfileWriter.h"
#include "support/TextDifference.h"

namespace {

// Binary mode keeps line ends as they are stored, which a byte-for-byte comparison needs. A file
// that cannot be opened gives an empty string instead of an error, so the caller has to check for
// that.
std::string ReadGolden(const std::string& name)
{
    std::ifstream file(std::string(LUMIVO_SOURCE_DIR) + "/tests/plugins/vq7700/data/" + name,
                       std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Builds a fresh profile and writer for each call, so no result can depend on an earlier dump.
std::string Dump(const std::string& model, const std::string& firmware, int variation)
{
    return VQ7700DataProfileWriter(
               std::make_shared<VQ7700DataProfile>(model, firmware, variation))
        .Dump();
}

struct GoldenCase {
    // Becomes the last part of the test name. GoogleTest accepts only letters, digits and
    // underscores there, so the model text with its hyphen cannot serve.
    const char* label;
    std::string model;
    std::string firmware;
    int variation;
    // Name relative to the data directory that ReadGolden adds in front.
    std::string file;
};

class GoldenDocuments : public testing::TestWithParam<GoldenCase> {};

// Spaces, line ends and key order all count here, so any change to the writer's formatting needs
// new stored documents.
TEST_P(GoldenDocuments, AreWrittenByteForByte)
{
    const auto& c = GetParam();
    const std::string golden = ReadGolden(c.file);
    // Stops here when the stored document is missing or empty; going on would report a text
    // difference and hide the real cause.
    ASSERT_FALSE(golden.empty()) << c.file;
    const std::string written = Dump(c.model, c.firmware, c.variation);
    EXPECT_EQ(written, golden) << FirstDifference(golden, written);
}

// Uses one writer for both calls, unlike Dump, so a Dump() that used up or changed the writer's
// contents would show.
TEST_P(GoldenDocuments, DumpingTwiceGivesTheSameText)
{
    const auto& c = GetParam();
    const VQ7700DataProfileWriter writer(
        std::make_shared<VQ7700DataProfile>(c.model, c.firmware, c.variation));
    EXPECT_EQ(writer.Dump(), writer.Dump());
}

// A new row needs its stored document in the data directory, and a label that no other row uses,
// because test names within a suite must differ.
INSTANTIATE_TEST_SUITE_P(
    Table, GoldenDocuments,
    testing::Values(GoldenCase{"VQ7700_200", "VQ-7700", "1.10", 200, "profile_VQ-7700_200.json"},
                    GoldenCase{"HX_300", "VQ-7700HX", "2.03", 300, "profile_VQ-7700HX_300.json"},
                    GoldenCase{"VQ5500Max_100", "VQ-5500Max", "1.02", 100,
                               "profile_VQ-5500Max_100.json"}),
    [](const testing::TestParamInfo<GoldenCase>& info) { return std::string(info.param.label); });

// Returns the keys in the order they stand in the text. The text must parse to an object for the
// keys to be the member names.
std::vector<std::string> TopLevelKeys(const std::string& text)
{
    std::vector<std::string> keys;
    // ordered_json keeps the order of insertion. Plain nlohmann::json sorts its keys, and every
    // order check would then compare against an alphabetical list.
    const auto document = nlohmann::ordered_json::parse(text);
    for (const auto& [key, value] : document.items())
        keys.push_back(key);
    return keys;
}

// One expected list serves two models. VQ-7700SR has every entry; VQ-5500Max lacks two in the
// middle, and the comparison of whole lists proves that the rest close up in unchanged order.
TEST(DocumentOrder, TypeFirstThenTheEntriesWithoutGapsWhenTheFrequencyRangesAreMissing)
{
    std::vector<std::string> expected = {
        "type", "model", "variationCode", "firmwareVersion", "channelInfo", "speedMode",
        "preMeasurement", "builtinNDMode", "integrationTime", "syncMode", "syncFrequency",
        "verticalSyncSignal", "emissionFrequency", "externalVoltage", "frameMode", "darklessMode",
        "measurementAngle", "wavelength", "closeupLens", "ndFilter", "optionalAccessories",
        "displayBacklightMode", "displayBrightnessMode", "colorSpaceMode",
        "colorimetricValueMode", "displayNumberFormat", "observer", "cmf", "minusValue",
        "calibrationReminding", "finderShutter", "dateValue", "init", "brightnessUnit",
        "rs232cBaudrate", "rsPowerSupply", "displayDataInRemoteMode", "supportedFeatures"};
    EXPECT_EQ(TopLevelKeys(Dump("VQ-7700SR", "1.0", 0)), expected);

    // std::erase removes by value and keeps the order of what remains, so the list still describes
    // the sequence in the document.
    std::erase(expected, "verticalSyncSignal");
    std::erase(expected, "emissionFrequency");
    EXPECT_EQ(TopLevelKeys(Dump("VQ-5500Max", "1.0", 0)), expected);
}

// The same model is dumped with variations 100 and 200: measurementAngleControlling goes from
// false to true, so the flag depends on the variation and not on the model name alone.
TEST(DocumentValues, FeatureFlagsFollowTheProfileAndTheOtherTwoStayTrue)
{
    // The lambda returns by value, so the features are copied out before the temporary parsed
    // document goes away.
    const auto features = [](const std::string& model, int variation) {
        return nlohmann::json::parse(Dump(model, "1.0", variation))["supportedFeatures"];
    };
    const auto reduced = features("VQ-7700HX", 100);
    EXPECT_EQ(reduced["measurementAngleControlling"], false);
    EXPECT_EQ(reduced["keyMeasurementPressedDetection"], true);
    EXPECT_EQ(reduced["volatileMemory"], true);
    EXPECT_EQ(reduced["extSyncFrequencyScan"], true);
    EXPECT_EQ(features("VQ-7700HX", 200)["measurementAngleControlling"], true);
}

// An empty text is written as JSON null, not as "". The number 0 gets no such treatment and stays
// 0.
TEST(DocumentValues, EmptyIdentificationTextsAreNull)
{
    const auto document = nlohmann::json::parse(Dump("", "", 0));
    EXPECT_TRUE(document["model"].is_null());
    EXPECT_TRUE(document["firmwareVersion"].is_null());
    EXPECT_EQ(document["variationCode"], 0);
}

// Both writers exist before either is dumped, so a tree shared between writers would show the
// second model in the first document.
TEST(DocumentValues, TreeReflectsTheProfileItWasBuiltOver)
{
    const auto profile = std::make_shared<VQ7700DataProfile>("VQ-7700", "1.10", 200);
    const VQ7700DataProfileWriter first(profile);
    const VQ7700DataProfileWriter second(std::make_shared<VQ7700DataProfile>("VQ-7700HX", "3", 7));
    EXPECT_EQ(nlohmann::json::parse(first.Dump())["model"], "VQ-7700");
    EXPECT_EQ(nlohmann::json::parse(second.Dump())["model"], "VQ-7700HX");
}

// Pairs the raw instrument texts with what must be read back after writing and parsing.
struct BadTextCase {
    const char* label;
    std::string model;
    std::string firmware;
    std::string writtenModel;
    std::string writtenFirmware;
};

class InstrumentTextsNotUtf8 : public testing::TestWithParam<BadTextCase> {};

// By default the dump function of nlohmann::json throws on text that is not valid UTF-8, so the
// writer has to handle such bytes itself. The second guard proves that the result is still JSON
// that can be parsed.
TEST_P(InstrumentTextsNotUtf8, AreWrittenWithReplacementCharactersAndNeverThrow)
{
    const auto& c = GetParam();
    std::string text;
    ASSERT_NO_THROW(text = Dump(c.model, c.firmware, 200));
    nlohmann::json document;
    ASSERT_NO_THROW(document = nlohmann::json::parse(text));
    EXPECT_EQ(document["model"], c.writtenModel);
    EXPECT_EQ(document["firmwareVersion"], c.writtenFirmware);
    // Valid text beyond ASCII must come through unharmed next to the replaced bytes: CE BB is the
    // Greek small lambda. The literal is split because d is a hex digit and would otherwise be
    // read as part of the escape.
    EXPECT_EQ(document["colorSpaceMode"][4]["name"], "\xCE\xBB" "d,Pe");
}

// EF BF BD is U+FFFD, the replacement character. A lone FF gives one of them, and so does a C3
// whose second byte is missing. F8 88 80 80 80 gives five, one per byte, since F8 cannot start a
// sequence and the other four are continuation bytes without a lead. The literals are split before
// "00" so that the zeros do not join the hex escape.
INSTANTIATE_TEST_SUITE_P(
    Table, InstrumentTextsNotUtf8,
    testing::Values(BadTextCase{"Model", "VQ-77\xFF" "00", "1.10", "VQ-77\xEF\xBF\xBD" "00", "1.10"},
                    BadTextCase{"Firmware", "VQ-7700", "1.\xC3", "VQ-7700", "1.\xEF\xBF\xBD"},
                    BadTextCase{"Both", "\x80\x80", "\xF8\x88\x80\x80\x80", "\xEF\xBF\xBD\xEF\xBF\xBD",
                                "\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"}),
    [](const testing::TestParamInfo<BadTextCase>& info) { return std::string(info.param.label); });

// A null profile is accepted on construction, and the document is then the bare JSON value null.
TEST(WriterWithoutProfile, DumpsNullInsteadOfCrashing)
{
    const VQ7700DataProfileWriter writer(nullptr);
    EXPECT_EQ(writer.Dump(), "null");
}

} // namespace
