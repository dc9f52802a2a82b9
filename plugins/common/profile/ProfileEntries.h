#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Entry shapes of a data profile. Every entry carries the product name and firmware version
// it was built for; the fields after them are the entry's content. Entries are plain values:
// profiles hand out copies.

inline const std::string kInstrumentTypeSpectroradiometer = "Spectroradiometer";

struct ProfileEntry {
    std::string model;
    std::string firmwareVersion;
};

// Option list: `codes` are the offered codes in offering order; `names` may also name codes
// that are not offered.
struct ProfileItem : ProfileEntry {
    std::vector<int> codes;
    std::map<int, std::string> names;

    using NameTable = std::vector<std::pair<int, std::string>>;

    // Names every code of the table; offers the codes for which `offered` holds, ascending.
    template <class Offered>
    static ProfileItem FromTable(const ProfileEntry& entry, const NameTable& table, Offered offered);
    static ProfileItem FromTable(const ProfileEntry& entry, const NameTable& table);

    std::vector<int> GetCodes() const { return codes; }
    // The display name of a code; empty when the code has none.
    std::string GetName(int code) const;
};

struct ProfileIntRange : ProfileEntry {
    int min = 0;
    int max = 0;
};

struct ProfileRealRange : ProfileEntry {
    double min = 0.0;
    double max = 0.0;
    bool applicable = true;

    bool IsApplicable() const { return applicable; }
};

struct ProfileStepRange : ProfileEntry {
    double min = 0.0;
    double max = 0.0;
    double pitch = 0.0;
};

struct AccessoryChannelItem : ProfileEntry {
    double coefficientMin = 0.0;
    double coefficientMax = 0.0;
    std::vector<std::string> measurementAngles;
    std::vector<std::string> options;
};

struct ProfileNameList : ProfileEntry {
    std::vector<std::string> names;
};

struct ProfileIntList : ProfileEntry {
    std::vector<int> values;
};

struct IntegrationTimeRange {
    std::string unit;
    int max = 0;
    int min = 0;
    int kind = 0;
};

struct IntegrationTimeItem : ProfileEntry {
    std::vector<IntegrationTimeRange> ranges;
    std::map<int, std::string> names;

    // The `kind` of each range, in stored order.
    std::vector<int> GetKinds() const;
    // Limits and unit of the first range of a kind: -1, -1 and an empty unit when absent.
    int GetMax(int kind) const;
    int GetMin(int kind) const;
    std::string GetUnit(int kind) const;
    std::string GetName(int kind) const;

private:
    const IntegrationTimeRange* Find(int kind) const;
};

struct SyncFrequencyRange {
    double pitch = 0.0;
    double max = 0.0;
    double min = 0.0;
    int source = 0;
};

struct SyncFrequencyItem : ProfileEntry {
    std::vector<SyncFrequencyRange> ranges;
    std::map<int, std::string> names;

    // The `source` of each range, in stored order.
    std::vector<int> GetSources() const;
    // Values of the first range of a source: +infinity limits and pitch 0.0 when absent.
    double GetMax(int source) const;
    double GetMin(int source) const;
    double GetPitch(int source) const;
    std::string GetName(int source) const;

private:
    const SyncFrequencyRange* Find(int source) const;
};

// Calibration types a user-calibration channel can hold.
struct CalibTypeProfile : ProfileItem {
};

struct UserCalibrationItem : ProfileEntry {
    int channelMin = 0;
    int channelMax = 0;
    double levelMin = 0.0;
    double levelMax = 0.0;
    double waveMin = 0.0;
    double waveMax = 0.0;
    // Shared by every copy of the entry.
    std::shared_ptr<CalibTypeProfile> calibTypes;

    std::shared_ptr<CalibTypeProfile> GetCalibTypeProfile() const { return calibTypes; }
};

// What a speed mode allows: the integration-time kind that applies (a name of the
// integration-time entry, empty for none) and the built-in ND and darkless option names.
struct SpeedModeCapability {
    std::string integrationTimeKind;
    std::vector<std::string> builtinNDOptions;
    std::vector<std::string> darklessOptions;
};

// Speed-mode option list with what each mode allows; a code without a capability allows
// nothing.
struct SpeedModeItem : ProfileItem {
    std::map<int, SpeedModeCapability> capabilities;

    std::string GetIntegrationTimeKind(int code) const;
    std::vector<std::string> GetBuiltinNDOptions(int code) const;
    std::vector<std::string> GetDarklessOptions(int code) const;

private:
    const SpeedModeCapability* Find(int code) const;
};

// Sync-mode option list with the sync source (a name of the sync-frequency entry) of each
// mode; empty for a mode without one.
struct SyncModeItem : ProfileItem {
    std::map<int, std::string> sources;

    std::string GetSyncSource(int code) const;
};

template <class Offered>
ProfileItem ProfileItem::FromTable(const ProfileEntry& entry, const NameTable& table, Offered offered)
{
    ProfileItem item;
    static_cast<ProfileEntry&>(item) = entry;
    for (const auto& [code, name] : table)
        item.names.emplace(code, name);
    for (const auto& [code, name] : item.names)
        if (offered(code))
            item.codes.push_back(code);
    return item;
}
