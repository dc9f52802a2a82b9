/*
 * Renders the VQ-5500 data profile to JSON and checks it in two ways: byte for byte against a
 * stored golden document, and member by member after parsing the text again. Dump() builds a new
 * profile and writer on each call, so the tests share no state, and the Document fixture parses
 * one such text per test. Later tests vary the model, firmware and variation to show which members
 * depend on them, then pass in empty, malformed or absent input. The golden file is found through
 * LUMIVO_SOURCE_DIR, so the source tree must be readable at run time.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "plugins/vq5500/profile/VQ5500DataProfileWriter.h"
#include "support/TextDifference.h"

namespace {

using Json = nlohmann::ordered_json;

const char* const kGoldenFile = "profile_VQ-5500_0.json";

std::string ReadGolden()
{
    // Binary mode keeps line endings untranslated, which a byte-for-byte comparison needs. A file
    // that can't be opened yields an empty string, not an error, so the caller has to check for
    // that.
    std::ifstream file(std::string(LUMIVO_SOURCE_DIR) + "/tests/plugins/vq5500/data/" + kGoldenFile,
                       std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string Dump(const std::string& model, const std::string& firmware, int variation)
{
    return VQ5500DataProfileWriter(std::make_shared<VQ5500DataProfile>(model, firmware, variation))
        .Dump();
}

TEST(GoldenDocument, IsWrittenByteForByteAndTheSameOnEveryDump)
{
    const std::string golden = ReadGolden();
    // Without this stop, a missing golden file would show up as a difference over the whole
    // document.
    ASSERT_FALSE(golden.empty()) << kGoldenFile;
    const VQ5500DataProfileWriter writer(std::make_shared<VQ5500DataProfile>("VQ-5500", "1.05", 0));
    const std::string written = writer.Dump();
    EXPECT_EQ(written, golden) << FirstDifference(golden, written);
    // The same writer is asked twice, so a Dump() that used up or changed its state would be
    // caught here.
    EXPECT_EQ(writer.Dump(), written);
}

class Document : public testing::Test {
protected:
    // ordered_json keeps members in the order of the text, so the tests can check that order. The
    // document is const, so operator[] can't add a missing key; looking one up breaks a
    // precondition of the library and doesn't give null.
    const Json doc = Json::parse(Dump("VQ-5500", "1.05", 0));
};

TEST_F(Document, HasTheTwentyTwoMembersInOrder)
{
    std::vector<std::string> keys;
    // Iteration follows the written order. With the plain json type the keys would come out sorted
    // and the comparison below would fail.
    for (const auto& [key, value] : doc.items())
        keys.push_back(key);
    const std::vector<std::string> expected = {
        "type", "model", "variationCode", "firmwareVersion", "channelInfo", "speedMode",
        "builtinNDMode", "integrationTime", "syncMode", "syncFrequency", "measurementAngle",
        "wavelength", "closeupLens", "ndFilter", "displayBacklightMode", "colorSpaceMode",
        "observer", "cmf", "init", "brightnessUnit", "rs232cBaudrate", "supportedFeatures"};
    EXPECT_EQ(keys, expected);
    EXPECT_EQ(doc["type"], "Spectroradiometer");
    EXPECT_EQ(doc["supportedFeatures"],
              Json::parse(R"({"measurementAngleControlling": false,
                              "keyMeasurementPressedDetection": false,
                              "volatileMemory": false, "extSyncFrequencyScan": false})"));
}

TEST_F(Document, NdFilterIsBothTheChannelGroupAndTheTopLevelOptionList)
{
    // Two members share the key "ndFilter": an object inside channelInfo and an array at the top
    // level. The type assertions come before the lookups, because indexing an object by position
    // or an array by name throws.
    const Json& group = doc["channelInfo"]["ndFilter"];
    ASSERT_TRUE(group.is_object());
    EXPECT_TRUE(group["channel"].is_null());
    EXPECT_EQ(group["capability"]["ndFilter"],
              Json::parse(R"(["OFF", "EXT-ND 10", "EXT-ND 100"])"));
    ASSERT_TRUE(doc["ndFilter"].is_array());
    EXPECT_EQ(doc["ndFilter"][2], Json::parse(R"({"name": "EXT-ND 100", "id": 2})"));
}

TEST_F(Document, RangeTextsCarryModelBsBrackets)
{
    const Json& channels = doc["channelInfo"];
    // The brackets carry meaning: "(" excludes 0 and "]" includes 1, whereas the wavelength range
    // below includes both of its ends.
    EXPECT_EQ(channels["closeUp"]["coefficient"]["range"], "(0.000000, 1.000000]");
    EXPECT_EQ(channels["ndFilter"]["coefficient"]["range"], "(0.000000, 1.000000]");
    EXPECT_EQ(channels["userCalibrationChannel"]["coefficient"]["wave"]["range"],
              "[-2.000000, 2.000000]");
    EXPECT_EQ(channels["userCalibrationChannel"]["coefficient"]["level"]["min"], 0.001);
}

TEST_F(Document, SpeedModesSyncAndListsHoldModelBsValues)
{
    const Json& speed = doc["speedMode"];
    // The size is asserted first because speed[3] below would be out of bounds in a shorter array.
    ASSERT_EQ(speed.size(), 5u);
    for (const auto& mode : speed)
        EXPECT_TRUE(mode["capability"]["darklessMode"].is_null()) << mode["name"];
    EXPECT_EQ(speed[3]["name"], "MANUAL");
    EXPECT_EQ(speed[3]["capability"]["integrationTime"], "MANUAL");
    EXPECT_EQ(speed[3]["capability"]["builtinNDMode"], Json::parse(R"(["OFF", "ONE"])"));
    EXPECT_TRUE(speed[0]["capability"]["integrationTime"].is_null());

    EXPECT_EQ(doc["cmf"], Json::parse(R"([{"name": "CIE1931_CIE1964", "id": 0}])"));
    EXPECT_EQ(doc["rs232cBaudrate"],
              Json::parse("[600, 1200, 2400, 4800, 9600, 19200, 38400, 57600, 115200]"));
    EXPECT_EQ(doc["syncFrequency"]["Internal"]["min"], 20.0);
    EXPECT_EQ(doc["syncFrequency"]["External"]["min"], 20.0);
    EXPECT_TRUE(doc["syncMode"][0]["capability"]["syncFrequency"].is_null());
}

TEST(DocumentText, WritesTheGreekLetterAsUtf8)
{
    const std::string text = Dump("VQ-5500", "1.05", 0);
    // The literal is split after \xBB because "d" is a hex digit and would otherwise be read as
    // part of the escape. CE BB is the UTF-8 form of the Greek small lambda.
    EXPECT_NE(text.find("\"\xCE\xBB" "d,Pe\""), std::string::npos);
    EXPECT_EQ(text.find("\\u"), std::string::npos);
}

// The document with the identification members taken out.
Json WithoutIdentity(const std::string& text)
{
    // The firmware version stays in, so callers have to compare documents written with the same
    // firmware text.
    Json doc = Json::parse(text);
    doc.erase("model");
    doc.erase("variationCode");
    return doc;
}

TEST(DocumentText, ProductNamesAndVariationsChangeOnlyTheirOwnMembers)
{
    const std::string base = Dump("VQ-5500", "1.05", 0);
    // The list changes the name alone, the variation alone and then both. The last pair shows that
    // an unlisted name and a negative variation are written as given.
    for (const auto& [model, variation] :
         std::vector<std::pair<std::string, int>>{{"VQ-5500E", 0}, {"VQ-5500", 100},
                                                  {"VQ-5500E", 300}, {"VQ-9999", -1}}) {
        SCOPED_TRACE(model + " " + std::to_string(variation));
        const std::string other = Dump(model, "1.05", variation);
        EXPECT_EQ(WithoutIdentity(other), WithoutIdentity(base));
        EXPECT_EQ(Json::parse(other)["model"], model);
        EXPECT_EQ(Json::parse(other)["variationCode"], variation);
    }
}

TEST(DocumentText, EmptyIdentificationTextsAreNull)
{
    const auto doc = Json::parse(Dump("", "", 0));
    EXPECT_TRUE(doc["model"].is_null());
    EXPECT_TRUE(doc["firmwareVersion"].is_null());
    EXPECT_EQ(doc["variationCode"], 0);
    // Empty texts turn into null values but their members stay, so the count is still 22.
    EXPECT_EQ(doc.size(), 22u);
}

TEST(DocumentText, InvalidUtf8InTheInstrumentTextsIsReplacedWithoutThrowing)
{
    std::string text;
    // FF can't occur in UTF-8, and C3 opens a two-byte sequence that ends too early. Each is
    // replaced by EF BF BD, the replacement character U+FFFD. The first literal is split so that
    // the zeros aren't taken into the hex escape.
    ASSERT_NO_THROW(text = Dump("VQ-55\xFF" "00", "1.\xC3", 0));
    Json doc;
    ASSERT_NO_THROW(doc = Json::parse(text));
    EXPECT_EQ(doc["model"], "VQ-55\xEF\xBF\xBD" "00");
    EXPECT_EQ(doc["firmwareVersion"], "1.\xEF\xBF\xBD");
    // Valid UTF-8 in the same document has to come through the replacement unchanged.
    EXPECT_EQ(doc["colorSpaceMode"][4]["name"], "\xCE\xBB" "d,Pe");
}

TEST(WriterWithoutProfile, DumpsNullInsteadOfCrashing)
{
    const VQ5500DataProfileWriter writer(nullptr);
    // The text "null" is itself valid JSON, so a caller can still parse the output.
    EXPECT_EQ(writer.Dump(), "null");
}

} // namespace
