/*
 * Pins the exact text that the writer's shared entry forms produce. FormWriter makes those forms
 * callable, and its Document method chains the entries under test behind a "type" member, sets the
 * chain as the root and dumps it. Doc wraps the expected body in the same "type" member, so the
 * two strings can be compared whole, including indentation and member order. The key table, the
 * range texts and a writer with no tree are checked directly, without a document.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "plugins/common/profile/DataProfileWriter.h"

namespace {

// Says yes to any feature number, so an entry absent from a document is absent because of its own
// data and not because a feature is unsupported.
class AllFeatures : public IDataProfile {
public:
    bool IsSupported(int) const override { return true; }
};

// Exposes the shared entry forms so that entries a real profile never holds can be written.
class FormWriter : public DataProfileWriter {
public:
    FormWriter() : DataProfileWriter(std::make_shared<AllFeatures>()) {}

    using DataProfileWriter::SetRoot;
    using DataProfileWriter::WriteAccessoryChannelMembers;
    using DataProfileWriter::WriteCapabilityNames;
    using DataProfileWriter::WriteGroup;
    using DataProfileWriter::WriteIntegrationTimeRanges;
    using DataProfileWriter::WriteIntList;
    using DataProfileWriter::WriteOptionList;
    using DataProfileWriter::WriteRealRange;
    using DataProfileWriter::WriteSpeedModeList;
    using DataProfileWriter::WriteSupportedFeatureFlags;
    using DataProfileWriter::WriteSyncFrequencyRanges;
    using DataProfileWriter::WriteSyncModeList;
    using DataProfileWriter::WriteType;
    using DataProfileWriter::WriteUserCalibrationMembers;

    // "type" followed by the given entries, as one document.
    std::string Document(std::initializer_list<std::shared_ptr<JNode>> entries)
    {
        // The "type" node is the head of the sibling chain, and AddSibling appends at the end of
        // it, so entries come out in argument order. An entry may be an empty pointer, which
        // AddSibling ignores. Nodes are linked, not copied, so a node belongs in one document
        // only.
        auto root = WriteType("Spectroradiometer");
        for (const auto& entry : entries)
            root->AddSibling(entry);
        // The root has to be set before Dump, which gives just "null" for a writer without a tree.
        SetRoot(root);
        return Dump();
    }
};

// The body continues straight after the "type" value, so a non-empty one has to start with a comma
// and a newline and must not end with a newline. An empty body gives an object with "type" as its
// single member.
std::string Doc(const std::string& body)
{
    return "{\n    \"type\": \"Spectroradiometer\"" + body + "\n}";
}

// Two separate keys share the text "ndFilter", so the text alone does not tell which key was
// meant. The fixed positions 23, 30 and 59 guard the order of the table: a name inserted ahead of
// one of them shifts it and fails here.
TEST(DataProfileKeyTable, HoldsTheSixtySevenNamesWithNdFilterTwice)
{
    const DataProfileKeys keys;
    EXPECT_EQ(keys.All().size(), 67u);
    for (const auto& name : keys.All())
        EXPECT_FALSE(name.empty());
    EXPECT_EQ(keys[DataProfileKey::Type], "type");
    EXPECT_EQ(keys[DataProfileKey::NdFilterChannel], "ndFilter");
    EXPECT_EQ(keys[DataProfileKey::NdFilter], "ndFilter");
    EXPECT_EQ(keys.All()[23], "ndFilter");
    EXPECT_EQ(keys.All()[30], "ndFilter");
    EXPECT_EQ(keys.All()[59], "displayDataInRemoteMode");
    EXPECT_EQ(keys[DataProfileKey::ExtSyncFrequencyScan], "extSyncFrequencyScan");
}

struct RangeCase {
    double min;
    double max;
    // True gives a square bracket at that end and false a round one; the two ends are chosen
    // independently.
    bool minIncluded;
    bool maxIncluded;
    const char* text;
};

class RangeTexts : public testing::TestWithParam<RangeCase> {};

TEST_P(RangeTexts, BracketsMarkIncludedEndsAndNumbersHaveSixDecimals)
{
    const auto& c = GetParam();
    EXPECT_EQ(DataProfileWriter::MakeRangeText(c.min, c.max, c.minIncluded, c.maxIncluded), c.text);
}

// The last two rows cover rounding to six decimals: 0.0000004 drops to 0.000000, 0.0000015 goes up
// to 0.000002, and negative zero keeps its minus sign.
INSTANTIATE_TEST_SUITE_P(Table, RangeTexts,
                         testing::Values(RangeCase{0.5, 2.0, false, true, "(0.500000, 2.000000]"},
                                         RangeCase{0.0, 1.0, true, true, "[0.000000, 1.000000]"},
                                         RangeCase{-2.0, 2.0, false, false, "(-2.000000, 2.000000)"},
                                         RangeCase{-2.0, 2.0, true, false, "[-2.000000, 2.000000)"},
                                         RangeCase{0.0000004, 1e6, true, true,
                                                   "[0.000000, 1000000.000000]"},
                                         RangeCase{-0.0, 0.0000015, true, true,
                                                   "[-0.000000, 0.000002]"}));

TEST(RangeTexts, NumbersMatchPrintfInTheCLocale)
{
    // Each value is paired with its negation, so for positive values the lower end is above the
    // upper one. The text is expected to follow the arguments without swapping or rejecting them.
    for (double value : {0.001, 0.1, 1.0 / 3.0, 2.5e-7, 7.5e-7, 123456.7890125, -1e-9, 1e15,
                         200.0, 0.01}) {
        // The longest case is 1e15: 23 characters, then 24 with the minus sign, plus four for
        // brackets and separator, which makes 51 and fits with its terminator.
        char expected[64];
        std::snprintf(expected, sizeof expected, "(%f, %f)", value, -value);
        EXPECT_EQ(DataProfileWriter::MakeRangeText(value, -value, false, false), expected)
            << value;
    }
}

TEST(RangeTexts, HugeValuesAreWrittenWhole)
{
    // 1e300 has 301 digits before the decimal point, so a short fixed buffer would cut the text.
    // The length adds up as 12 characters up to and including the leading 1, 300 further digits
    // and the 8 closing characters. The digits between are not compared, because the nearest
    // double is not an exact power of ten.
    const std::string text = DataProfileWriter::MakeRangeText(0.0, 1e300, true, true);
    EXPECT_EQ(text.substr(0, 12), "[0.000000, 1");
    EXPECT_EQ(text.substr(text.size() - 8), ".000000]");
    EXPECT_EQ(text.size(), 12u + 300u + 8u);
}

TEST(OptionListForm, KeepsCodeOrderWritesNullForANamelessCodeAndDropsAnEmptyList)
{
    FormWriter writer;
    ProfileItem unordered;
    unordered.names = {{0, "fL"}, {1, "cd/m2"}};
    // The order of the codes decides the order of the output, so 1 comes before 0 although the
    // names list 0 first. Code 4 has no name and is still written, with a null name.
    unordered.codes = {1, 0, 4};
    ProfileItem empty;
    // A name without any offered code counts as an empty list: the key is left out altogether, not
    // written as null.
    empty.names = {{0, "OFF"}};

    EXPECT_EQ(writer.Document({writer.WriteOptionList(DataProfileKey::BrightnessUnit, unordered),
                               writer.WriteOptionList(DataProfileKey::DisplayBrightnessMode, empty),
                               writer.WriteOptionList(DataProfileKey::Init, empty)}),
              Doc(",\n"
                  "    \"brightnessUnit\": [\n"
                  "        {\n"
                  "            \"name\": \"cd/m2\",\n"
                  "            \"id\": 1\n"
                  "        },\n"
                  "        {\n"
                  "            \"name\": \"fL\",\n"
                  "            \"id\": 0\n"
                  "        },\n"
                  "        {\n"
                  "            \"name\": null,\n"
                  "            \"id\": 4\n"
                  "        }\n"
                  "    ]"));
}

TEST(ModeListForms, MissingCapabilitiesAreNullAndEmptyListsDropTheirKey)
{
    FormWriter writer;
    // One code is offered but no capability is recorded for it. The "capability" object must still
    // appear with its full set of members, each null, so a reader finds the same shape for each
    // mode.
    SpeedModeItem speed;
    speed.names = {{0, "NORMAL"}};
    speed.codes = {0};
    SyncModeItem sync;
    sync.names = {{0, "NO SYNC"}};
    sync.codes = {0};

    // The last two entries repeat the keys of the first two with empty items. They must add
    // nothing; a null written for them would take the place of the lists before them.
    EXPECT_EQ(writer.Document({writer.WriteSpeedModeList(DataProfileKey::SpeedMode, speed),
                               writer.WriteSyncModeList(DataProfileKey::SyncMode, sync),
                               writer.WriteSpeedModeList(DataProfileKey::SpeedMode, SpeedModeItem{}),
                               writer.WriteSyncModeList(DataProfileKey::SyncMode, SyncModeItem{})}),
              Doc(",\n"
                  "    \"speedMode\": [\n"
                  "        {\n"
                  "            \"name\": \"NORMAL\",\n"
                  "            \"id\": 0,\n"
                  "            \"capability\": {\n"
                  "                \"integrationTime\": null,\n"
                  "                \"builtinNDMode\": null,\n"
                  "                \"darklessMode\": null\n"
                  "            }\n"
                  "        }\n"
                  "    ],\n"
                  "    \"syncMode\": [\n"
                  "        {\n"
                  "            \"name\": \"NO SYNC\",\n"
                  "            \"id\": 0,\n"
                  "            \"capability\": {\n"
                  "                \"syncFrequency\": null\n"
                  "            }\n"
                  "        }\n"
                  "    ]"));
}

TEST(RangeTableForms, WithoutRangesAreNullAndANamelessKindGetsTheEmptyKey)
{
    FormWriter writer;
    IntegrationTimeItem nameless;
    // The fields are unit, maximum, minimum and kind, so the larger number comes first. Kind 7 has
    // no name here, which gives the empty key, and the empty unit is written as null.
    nameless.ranges = {{"", 16, 1, 7}};

    // The third entry has the same name as the first. A later member replaces the earlier one in
    // place, which is why the table with the empty key stands ahead of "syncFrequency" although it
    // was added last.
    EXPECT_EQ(writer.Document({writer.WriteIntegrationTimeRanges(DataProfileKey::IntegrationTime,
                                                                 IntegrationTimeItem{}),
                               writer.WriteSyncFrequencyRanges(DataProfileKey::SyncFrequency,
                                                               SyncFrequencyItem{}),
                               writer.WriteIntegrationTimeRanges(DataProfileKey::IntegrationTime,
                                                                 nameless)}),
              Doc(",\n"
                  "    \"integrationTime\": {\n"
                  "        \"\": {\n"
                  "            \"min\": 1,\n"
                  "            \"max\": 16,\n"
                  "            \"unit\": null\n"
                  "        }\n"
                  "    },\n"
                  "    \"syncFrequency\": null"));
}

TEST(SmallForms, EmptyListsAndInapplicableRangesShapeTheDocument)
{
    FormWriter writer;
    ProfileRealRange inapplicable;
    // A range marked as not applicable loses its key, as an empty integer list does. An empty list
    // of capability names behaves differently: its surrounding objects stay and the innermost
    // value is null.
    inapplicable.applicable = false;

    EXPECT_EQ(writer.Document({writer.WriteRealRange(DataProfileKey::VerticalSyncSignal,
                                                     inapplicable),
                               writer.WriteIntList(DataProfileKey::Rs232cBaudrate, {}),
                               writer.WriteCapabilityNames(DataProfileKey::PreMeasurement,
                                                           DataProfileKey::SpeedMode, {}),
                               writer.WriteSupportedFeatureFlags({false, false, true, true})}),
              Doc(",\n"
                  "    \"preMeasurement\": {\n"
                  "        \"capability\": {\n"
                  "            \"speedMode\": null\n"
                  "        }\n"
                  "    },\n"
                  "    \"supportedFeatures\": {\n"
                  "        \"measurementAngleControlling\": false,\n"
                  "        \"keyMeasurementPressedDetection\": false,\n"
                  "        \"volatileMemory\": true,\n"
                  "        \"extSyncFrequencyScan\": true\n"
                  "    }"));
}

TEST(ChannelGroupForms, EmptyTypesAndOptionsAndTheBracketsEachModelChooses)
{
    FormWriter writer;
    UserCalibrationItem calibration;
    // Only the upper channel is set; the expected lower bound is 0. The accessory item below sets
    // no channel at all, and its "channel" is expected to be null instead of a range.
    calibration.channelMax = 10;
    calibration.levelMin = 0.001;
    calibration.levelMax = 1000.0;
    calibration.waveMin = -2.0;
    calibration.waveMax = 2.0;
    // A calibration type profile is present but holds nothing, and the expected group has no
    // member for it.
    calibration.calibTypes = std::make_shared<CalibTypeProfile>();
    AccessoryChannelItem accessory;
    accessory.coefficientMax = 1.0;
    accessory.measurementAngles = {"1 Degree"};

    auto channelInfo = JNode::MakeEmpty(JNodeKind::Object, "channelInfo");
    // The bracket style is passed in by the caller and is not part of the item: both ends included
    // gives "[-2.000000, 2.000000]" for the wave range, while the accessory group below excludes
    // its lower end and gives "(0.000000, 1.000000]". The level limits are written as plain
    // numbers, so the brackets do not touch them.
    channelInfo->AddChild(writer.WriteGroup(
        DataProfileKey::UserCalibrationChannel,
        writer.WriteUserCalibrationMembers(calibration, RangeEnds{true, true})));
    // "ndFilter" appears at two depths: the outer one names the channel group, the inner one the
    // option list in its capability, which is null because no options were set.
    channelInfo->AddChild(writer.WriteGroup(
        DataProfileKey::NdFilterChannel,
        writer.WriteAccessoryChannelMembers(accessory, DataProfileKey::NdFilter,
                                            RangeEnds{false, true})));

    EXPECT_EQ(writer.Document({channelInfo}),
              Doc(",\n"
                  "    \"channelInfo\": {\n"
                  "        \"userCalibrationChannel\": {\n"
                  "            \"channel\": {\n"
                  "                \"min\": 0,\n"
                  "                \"max\": 10\n"
                  "            },\n"
                  "            \"coefficient\": {\n"
                  "                \"level\": {\n"
                  "                    \"min\": 0.001,\n"
                  "                    \"max\": 1000.0\n"
                  "                },\n"
                  "                \"wave\": {\n"
                  "                    \"range\": \"[-2.000000, 2.000000]\"\n"
                  "                }\n"
                  "            }\n"
                  "        },\n"
                  "        \"ndFilter\": {\n"
                  "            \"channel\": null,\n"
                  "            \"coefficient\": {\n"
                  "                \"range\": \"(0.000000, 1.000000]\"\n"
                  "            },\n"
                  "            \"capability\": {\n"
                  "                \"measurementAngle\": [\n"
                  "                    \"1 Degree\"\n"
                  "                ],\n"
                  "                \"ndFilter\": null\n"
                  "            }\n"
                  "        }\n"
                  "    }"));
}

TEST(DataProfileWriterDump, WithoutATreeIsNull)
{
    // SetRoot is left out on purpose; the result is still valid JSON and not an empty string.
    FormWriter writer;
    EXPECT_EQ(writer.Dump(), "null");
}

} // namespace
