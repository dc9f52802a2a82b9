/*
 * Builds the parts of a data-profile document as trees of JNode and turns the finished tree into
 * text. Each Write method takes plain profile values, creates new nodes named through the key
 * table and returns the top one without linking it to the root, so the caller decides where a part
 * goes. Some return a single named member, others the head of a chain of siblings that still needs
 * a parent. Members are added in a fixed order. Range limits appear either as min and max numbers
 * or as one interval text, depending on the member.
 */
#include "plugins/common/profile/DataProfileWriter.h"

#include <charconv>
#include <system_error>
#include <utility>

namespace {

void AppendFixed6(std::string& out, double value)
{
    // Six decimals as "%f" writes them in the C locale; a huge value needs over 300 digits.
    char buffer[400];
    // The longest finite double needs a sign, 309 integer digits, a point and six decimals, 317
    // characters in all, so 400 leaves room. The result has no terminating zero; its length comes
    // from the end pointer.
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value,
                                            std::chars_format::fixed, 6);
    // On an error nothing is appended, because the buffer contents are then unspecified.
    if (error == std::errc())
        out.append(buffer, end);
}

} // namespace

// Shares ownership of a read-only profile. The Write methods below take their values from their
// arguments, not from this pointer.
DataProfileWriter::DataProfileWriter(std::shared_ptr<const IDataProfile> dataProfile)
    : profile(std::move(dataProfile))
{
}

DataProfileWriter::~DataProfileWriter() = default;

// Converts whatever hangs from root at the time of the call. A node returned by a Write method
// shows up here only after it has been linked into that tree.
std::string DataProfileWriter::Dump() const
{
    return JNodeToText(root);
}

// Writes an interval in mathematical notation, where a square bracket includes the end and a round
// one excludes it. For example, 0.5 and 2 with only the minimum included give "[0.500000,
// 2.000000)". The limits are neither compared nor swapped.
std::string DataProfileWriter::MakeRangeText(double min, double max, bool minIncluded,
                                             bool maxIncluded)
{
    std::string text(minIncluded ? "[" : "(");
    AppendFixed6(text, min);
    text += ", ";
    AppendFixed6(text, max);
    text += maxIncluded ? "]" : ")";
    return text;
}

std::shared_ptr<JNode> DataProfileWriter::WriteType(const std::string& instrumentType) const
{
    return JNode::MakeString(Key(DataProfileKey::Type), instrumentType);
}

// Returns the model node as the head of a sibling chain: model, variationCode, firmwareVersion.
// There is no enclosing object, so the caller must attach the head to a parent and keep the chain
// whole.
std::shared_ptr<JNode> DataProfileWriter::WriteIdentification(
    const std::string& model, int variationCode, const std::string& firmwareVersion) const
{
    auto chain = JNode::MakeString(Key(DataProfileKey::Model), model);
    chain->AddSibling(JNode::MakeInteger(Key(DataProfileKey::VariationCode), variationCode));
    chain->AddSibling(JNode::MakeString(Key(DataProfileKey::FirmwareVersion), firmwareVersion));
    return chain;
}

// Builds the "channelInfo" object with its five groups. The memory and target colour groups hold
// just a channel range, while the other three also carry coefficients. Close-up and ND filter
// share one setting for open or closed range ends; user calibration has its own for the wave
// range.
std::shared_ptr<JNode> DataProfileWriter::WriteChannelInfo(const ChannelInfoEntries& entries) const
{
    auto channelInfo = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::ChannelInfo));
    channelInfo->AddChild(WriteGroup(DataProfileKey::MemoryChannel,
                                     WriteChannelRangeMembers(entries.memoryChannel)));
    channelInfo->AddChild(
        WriteGroup(DataProfileKey::UserCalibrationChannel,
                   WriteUserCalibrationMembers(entries.userCalibration, entries.waveEnds)));
    channelInfo->AddChild(WriteGroup(
        DataProfileKey::CloseUp, WriteAccessoryChannelMembers(entries.closeUp,
                                                              DataProfileKey::CloseupLens,
                                                              entries.accessoryEnds)));
    // Two keys with the same spelling meet here: NdFilterChannel names the group, and NdFilter
    // names the option list inside its capability. Both come out as "ndFilter", one nested in the
    // other.
    channelInfo->AddChild(WriteGroup(
        DataProfileKey::NdFilterChannel,
        WriteAccessoryChannelMembers(entries.ndFilter, DataProfileKey::NdFilter,
                                     entries.accessoryEnds)));
    channelInfo->AddChild(WriteGroup(DataProfileKey::TargetColorChannel,
                                     WriteChannelRangeMembers(entries.targetColorChannel)));
    return channelInfo;
}

std::shared_ptr<JNode> DataProfileWriter::WriteDisplayBacklightMode(
    const ProfileItem& backlight, const ProfileItem& backlightAtMeas) const
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::DisplayBacklightMode));
    object->AddChild(WriteOptionList(DataProfileKey::DisplayBacklight, backlight));
    object->AddChild(WriteOptionList(DataProfileKey::DisplayBacklightAtMeas, backlightAtMeas));
    return object;
}

// Common builder for the option lists: one array element per code, in the order GetCodes gives.
// The callable receives the code and returns the members to follow name and id, or an empty
// pointer for none, so AddSibling must accept an empty pointer.
template <class ExtraMembers>
std::shared_ptr<JNode> DataProfileWriter::WriteOptionArray(DataProfileKey key,
                                                           const ProfileItem& item,
                                                           ExtraMembers extraMembers) const
{
    auto list = JNode::MakeEmpty(JNodeKind::NodeArray, Key(key));
    for (int code : item.GetCodes()) {
        auto name = JNode::MakeString(Key(DataProfileKey::Name), item.GetName(code));
        name->AddSibling(JNode::MakeInteger(Key(DataProfileKey::Id), code));
        name->AddSibling(extraMembers(code));
        // An array element is the head of its member chain, name first, and not an object node
        // around it. Elements go into children, apart from the firstChild link that holds an
        // object's members.
        list->children.push_back(std::move(name));
    }
    return list;
}

// The plain form, in which an element has only a name and an id.
std::shared_ptr<JNode> DataProfileWriter::WriteOptionList(DataProfileKey key,
                                                          const ProfileItem& item) const
{
    return WriteOptionArray(key, item, [](int) { return std::shared_ptr<JNode>(); });
}

// Adds a capability object to each speed mode: integrationTime is a single string, while
// builtinNDMode and darklessMode are string lists. Capturing item by reference is fine because
// WriteOptionArray calls the lambda before it returns.
std::shared_ptr<JNode> DataProfileWriter::WriteSpeedModeList(DataProfileKey key,
                                                             const SpeedModeItem& item) const
{
    return WriteOptionArray(key, item, [&](int code) {
        auto capability = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Capability));
        capability->AddChild(JNode::MakeString(Key(DataProfileKey::IntegrationTime),
                                               item.GetIntegrationTimeKind(code)));
        capability->AddChild(JNode::MakeStringArray(Key(DataProfileKey::BuiltinNDMode),
                                                    item.GetBuiltinNDOptions(code)));
        capability->AddChild(JNode::MakeStringArray(Key(DataProfileKey::DarklessMode),
                                                    item.GetDarklessOptions(code)));
        return capability;
    });
}

// Here "syncFrequency" is a string inside each mode's capability, unlike the numeric ranges that
// WriteSyncFrequencyRanges produces.
std::shared_ptr<JNode> DataProfileWriter::WriteSyncModeList(DataProfileKey key,
                                                            const SyncModeItem& item) const
{
    return WriteOptionArray(key, item, [&](int code) {
        auto capability = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Capability));
        capability->AddChild(
            JNode::MakeString(Key(DataProfileKey::SyncFrequency), item.GetSyncSource(code)));
        return capability;
    });
}

// Gives one member per integration time kind, each with integer limits and a unit. With no kinds
// the result is an object without members, not an empty pointer.
std::shared_ptr<JNode> DataProfileWriter::WriteIntegrationTimeRanges(
    DataProfileKey key, const IntegrationTimeItem& item) const
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(key));
    for (int kind : item.GetKinds()) {
        // The member name comes from the item, not from the key table, so it varies with the
        // profile data.
        auto member = JNode::MakeEmpty(JNodeKind::Object, item.GetName(kind));
        member->AddChild(JNode::MakeInteger(Key(DataProfileKey::Min), item.GetMin(kind)));
        member->AddChild(JNode::MakeInteger(Key(DataProfileKey::Max), item.GetMax(kind)));
        member->AddChild(JNode::MakeString(Key(DataProfileKey::Unit), item.GetUnit(kind)));
        object->AddChild(std::move(member));
    }
    return object;
}

// Has the same layout as the integration time ranges, but with floating-point limits and a pitch
// in place of the unit. The member names again come from the item.
std::shared_ptr<JNode> DataProfileWriter::WriteSyncFrequencyRanges(
    DataProfileKey key, const SyncFrequencyItem& item) const
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(key));
    for (int source : item.GetSources()) {
        auto member = JNode::MakeEmpty(JNodeKind::Object, item.GetName(source));
        member->AddChild(JNode::MakeDouble(Key(DataProfileKey::Min), item.GetMin(source)));
        member->AddChild(JNode::MakeDouble(Key(DataProfileKey::Max), item.GetMax(source)));
        member->AddChild(JNode::MakeDouble(Key(DataProfileKey::Pitch), item.GetPitch(source)));
        object->AddChild(std::move(member));
    }
    return object;
}

// Returns an empty pointer when the range does not apply, so the caller must be ready for a
// missing node. The step and integer range writers have no such case and return an object each
// time.
std::shared_ptr<JNode> DataProfileWriter::WriteRealRange(DataProfileKey key,
                                                         const ProfileRealRange& range) const
{
    if (!range.IsApplicable())
        return {};
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(key));
    object->AddChild(JNode::MakeDouble(Key(DataProfileKey::Min), range.min));
    object->AddChild(JNode::MakeDouble(Key(DataProfileKey::Max), range.max));
    return object;
}

std::shared_ptr<JNode> DataProfileWriter::WriteStepRange(DataProfileKey key,
                                                         const ProfileStepRange& range) const
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(key));
    object->AddChild(JNode::MakeDouble(Key(DataProfileKey::Min), range.min));
    object->AddChild(JNode::MakeDouble(Key(DataProfileKey::Max), range.max));
    object->AddChild(JNode::MakeDouble(Key(DataProfileKey::Pitch), range.pitch));
    return object;
}

std::shared_ptr<JNode> DataProfileWriter::WriteIntRange(DataProfileKey key,
                                                        const ProfileIntRange& range) const
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(key));
    object->AddChild(JNode::MakeInteger(Key(DataProfileKey::Min), range.min));
    object->AddChild(JNode::MakeInteger(Key(DataProfileKey::Max), range.max));
    return object;
}

// Copies the values in their given order, duplicates included. An empty list still yields an array
// node under the key.
std::shared_ptr<JNode> DataProfileWriter::WriteIntList(DataProfileKey key,
                                                       const ProfileIntList& list) const
{
    auto node = JNode::MakeEmpty(JNodeKind::IntegerArray, Key(key));
    node->intArray.assign(list.values.begin(), list.values.end());
    return node;
}

// Nests the names two levels deep: key holds "capability", which holds listKey with the string
// array. The caller picks listKey because the inner name differs from one setting to another.
std::shared_ptr<JNode> DataProfileWriter::WriteCapabilityNames(DataProfileKey key,
                                                               DataProfileKey listKey,
                                                               const ProfileNameList& list) const
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(key));
    auto capability = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Capability));
    capability->AddChild(JNode::MakeStringArray(Key(listKey), list.names));
    object->AddChild(std::move(capability));
    return object;
}

// Writes all four flags whatever their value, so an unsupported feature appears as false instead
// of being left out.
std::shared_ptr<JNode> DataProfileWriter::WriteSupportedFeatureFlags(
    const SupportedFeatureFlags& flags) const
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::SupportedFeatures));
    object->AddChild(JNode::MakeBoolean(Key(DataProfileKey::MeasurementAngleControlling),
                                        flags.measurementAngleControlling));
    object->AddChild(JNode::MakeBoolean(Key(DataProfileKey::KeyMeasurementPressedDetection),
                                        flags.keyMeasurementPressedDetection));
    object->AddChild(
        JNode::MakeBoolean(Key(DataProfileKey::VolatileMemory), flags.volatileMemory));
    object->AddChild(JNode::MakeBoolean(Key(DataProfileKey::ExtSyncFrequencyScan),
                                        flags.extSyncFrequencyScan));
    return object;
}

// Puts a ready sibling chain under a new object. Setting firstChild takes over the head and
// everything linked behind it, so a chain such as channel, coefficient, type becomes the three
// members of the group.
std::shared_ptr<JNode> DataProfileWriter::WriteGroup(DataProfileKey key,
                                                     std::shared_ptr<JNode> members) const
{
    auto group = JNode::MakeEmpty(JNodeKind::Object, Key(key));
    group->firstChild = std::move(members);
    return group;
}

// A chain of one node, "channel" with min and max, in the form WriteGroup expects.
std::shared_ptr<JNode> DataProfileWriter::WriteChannelRangeMembers(
    const ProfileIntRange& range) const
{
    return WriteIntRange(DataProfileKey::Channel, range);
}

// Returns the chain channel, coefficient, type for WriteGroup. Inside coefficient, level is given
// as min and max numbers, but wave as one interval text, since only the text can show whether an
// end is included.
std::shared_ptr<JNode> DataProfileWriter::WriteUserCalibrationMembers(
    const UserCalibrationItem& item, RangeEnds waveEnds) const
{
    auto channel = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Channel));
    channel->AddChild(JNode::MakeInteger(Key(DataProfileKey::Min), item.channelMin));
    channel->AddChild(JNode::MakeInteger(Key(DataProfileKey::Max), item.channelMax));

    auto level = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Level));
    level->AddChild(JNode::MakeDouble(Key(DataProfileKey::Min), item.levelMin));
    level->AddChild(JNode::MakeDouble(Key(DataProfileKey::Max), item.levelMax));
    auto wave = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Wave));
    wave->AddChild(JNode::MakeString(
        Key(DataProfileKey::Range),
        MakeRangeText(item.waveMin, item.waveMax, waveEnds.minIncluded, waveEnds.maxIncluded)));
    auto coefficient = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Coefficient));
    coefficient->AddChild(std::move(level));
    coefficient->AddChild(std::move(wave));

    // Without a calibration type profile a default-constructed ProfileItem takes its place, so the
    // "type" member is written either way. This "type" is an option list, whereas WriteType uses
    // the same name for a string.
    const auto calibTypes = item.GetCalibTypeProfile();
    auto type = WriteOptionList(DataProfileKey::Type, calibTypes ? *calibTypes : ProfileItem());

    channel->AddSibling(std::move(coefficient));
    channel->AddSibling(std::move(type));
    return channel;
}

// Returns the chain channel, coefficient, capability for WriteGroup, for both close-up lenses and
// ND filters. Only optionsKey, the name given to the option list, differs in structure between the
// two.
std::shared_ptr<JNode> DataProfileWriter::WriteAccessoryChannelMembers(
    const AccessoryChannelItem& item, DataProfileKey optionsKey, RangeEnds coefficientEnds) const
{
    // The channel object gets no min or max here, as an accessory item is written without a
    // channel range; it only heads the chain.
    auto channel = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Channel));

    auto coefficient = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Coefficient));
    coefficient->AddChild(JNode::MakeString(
        Key(DataProfileKey::Range),
        MakeRangeText(item.coefficientMin, item.coefficientMax, coefficientEnds.minIncluded,
                      coefficientEnds.maxIncluded)));

    auto capability = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::Capability));
    capability->AddChild(
        JNode::MakeStringArray(Key(DataProfileKey::MeasurementAngle), item.measurementAngles));
    capability->AddChild(JNode::MakeStringArray(Key(optionsKey), item.options));

    // The siblings are linked last, after their own members are complete, and their order here is
    // the order of the members in the group.
    channel->AddSibling(std::move(coefficient));
    channel->AddSibling(std::move(capability));
    return channel;
}
