#pragma once

#include <memory>
#include <string>

#include "plugins/common/profile/DataProfileKeys.h"
#include "plugins/common/profile/IDataProfile.h"
#include "plugins/common/profile/JNode.h"
#include "plugins/common/profile/ProfileEntries.h"

// Which ends of a range text are included: "[" / "]" when included, "(" / ")" when not.
struct RangeEnds {
    bool minIncluded = true;
    bool maxIncluded = true;
};

// The four flags of the "supportedFeatures" member.
struct SupportedFeatureFlags {
    bool measurementAngleControlling = false;
    bool keyMeasurementPressedDetection = false;
    bool volatileMemory = false;
    bool extSyncFrequencyScan = false;
};

// The five groups of "channelInfo" with the brackets of the model's coefficient ranges.
struct ChannelInfoEntries {
    ProfileIntRange memoryChannel;
    UserCalibrationItem userCalibration;
    RangeEnds waveEnds;
    AccessoryChannelItem closeUp;
    AccessoryChannelItem ndFilter;
    RangeEnds accessoryEnds;
    ProfileIntRange targetColorChannel;
};

// Turns a data profile into its JSON text. A model's writer derives from this class, builds
// the whole tree in its constructor (SetRoot) and uses the entry forms below; the tree never
// changes afterwards and Dump serialises it anew on every call.
class DataProfileWriter {
public:
    virtual ~DataProfileWriter();
    DataProfileWriter(const DataProfileWriter&) = delete;
    DataProfileWriter& operator=(const DataProfileWriter&) = delete;

    std::string Dump() const;
    std::shared_ptr<JNode> GetRoot() const { return root; }

    // "[" or "(", min with six decimals, ", ", max with six decimals, "]" or ")". Written
    // independently of the process locale.
    static std::string MakeRangeText(double min, double max, bool minIncluded, bool maxIncluded);

protected:
    explicit DataProfileWriter(std::shared_ptr<const IDataProfile> profile);

    void SetRoot(std::shared_ptr<JNode> tree) { root = std::move(tree); }
    const std::string& Key(DataProfileKey key) const { return keys[key]; }

    // The root: a String node "type" with the instrument type.
    std::shared_ptr<JNode> WriteType(const std::string& instrumentType) const;
    // The chain "model", "variationCode", "firmwareVersion"; an empty text writes null.
    std::shared_ptr<JNode> WriteIdentification(const std::string& model, int variationCode,
                                               const std::string& firmwareVersion) const;
    // "channelInfo": "memoryChannel", "userCalibrationChannel", "closeUp", "ndFilter",
    // "targetColorChannel".
    std::shared_ptr<JNode> WriteChannelInfo(const ChannelInfoEntries& entries) const;
    // "displayBacklightMode": {"displayBacklight", "displayBacklightAtMeas"}.
    std::shared_ptr<JNode> WriteDisplayBacklightMode(const ProfileItem& backlight,
                                                     const ProfileItem& backlightAtMeas) const;
    // [{"name", "id"} ...] over the item's codes in order; no member when it offers none.
    std::shared_ptr<JNode> WriteOptionList(DataProfileKey key, const ProfileItem& item) const;
    // Elements {"name", "id", "capability": {"integrationTime", "builtinNDMode", "darklessMode"}}.
    std::shared_ptr<JNode> WriteSpeedModeList(DataProfileKey key, const SpeedModeItem& item) const;
    // Elements {"name", "id", "capability": {"syncFrequency"}}.
    std::shared_ptr<JNode> WriteSyncModeList(DataProfileKey key, const SyncModeItem& item) const;
    // One member per kind, named by the kind: {"min", "max", "unit"}.
    std::shared_ptr<JNode> WriteIntegrationTimeRanges(DataProfileKey key,
                                                      const IntegrationTimeItem& item) const;
    // One member per source, named by the source: {"min", "max", "pitch"}.
    std::shared_ptr<JNode> WriteSyncFrequencyRanges(DataProfileKey key,
                                                    const SyncFrequencyItem& item) const;
    // {"min", "max"}; an empty pointer when the range does not apply.
    std::shared_ptr<JNode> WriteRealRange(DataProfileKey key, const ProfileRealRange& range) const;
    // {"min", "max", "pitch"}.
    std::shared_ptr<JNode> WriteStepRange(DataProfileKey key, const ProfileStepRange& range) const;
    // {"min", "max"} of integers.
    std::shared_ptr<JNode> WriteIntRange(DataProfileKey key, const ProfileIntRange& range) const;
    // Array of the list's integers; no member when it is empty.
    std::shared_ptr<JNode> WriteIntList(DataProfileKey key, const ProfileIntList& list) const;
    // {"capability": {"speedMode": [names]}}.
    std::shared_ptr<JNode> WriteCapabilityNames(DataProfileKey key, DataProfileKey listKey,
                                                const ProfileNameList& list) const;
    std::shared_ptr<JNode> WriteSupportedFeatureFlags(const SupportedFeatureFlags& flags) const;

    // Channel groups of "channelInfo". Each returns the first node of the group's member
    // chain; WriteGroup wraps such a chain in an Object node named `key`.
    std::shared_ptr<JNode> WriteGroup(DataProfileKey key, std::shared_ptr<JNode> members) const;
    // "channel": {"min", "max"}.
    std::shared_ptr<JNode> WriteChannelRangeMembers(const ProfileIntRange& range) const;
    // "channel", "coefficient": {"level", "wave": {"range"}}, "type": [{"name", "id"} ...].
    std::shared_ptr<JNode> WriteUserCalibrationMembers(const UserCalibrationItem& item,
                                                       RangeEnds waveEnds) const;
    // "channel": null, "coefficient": {"range"}, "capability": {"measurementAngle", <optionsKey>}.
    std::shared_ptr<JNode> WriteAccessoryChannelMembers(const AccessoryChannelItem& item,
                                                        DataProfileKey optionsKey,
                                                        RangeEnds coefficientEnds) const;

    std::shared_ptr<const IDataProfile> profile;

private:
    // One element per offered code: "name", "id", then what `extraMembers(code)` returns.
    template <class ExtraMembers>
    std::shared_ptr<JNode> WriteOptionArray(DataProfileKey key, const ProfileItem& item,
                                            ExtraMembers extraMembers) const;

    std::shared_ptr<JNode> root;
    DataProfileKeys keys;
};
