/*
 * Answers lookups by code on profile entries, turning a miss into a fixed fallback value instead
 * of an error. Name lookups go through an ordered map, range lookups through a linear scan of a
 * vector, and the getters build on these. The Find methods return pointers into the entry itself,
 * which the getters read at once and never hand out. The lookups change nothing, so they can be
 * called in any order.
 */
#include "plugins/common/profile/ProfileEntries.h"

#include <limits>

namespace {

// Uses find so that a miss adds no entry to the map. A code stored with an empty name gives the
// same result as an absent one.
template <class Map>
std::string NameOf(const Map& names, int code)
{
    const auto it = names.find(code);
    return it == names.end() ? std::string() : it->second;
}

// The first range whose `field` equals `code`, or null.
template <class Range>
const Range* FirstWith(const std::vector<Range>& ranges, int Range::*field, int code)
{
    for (const auto& range : ranges)
        if (range.*field == code)
            return &range;
    return nullptr;
}

// Keeps one code per range, duplicates included, although a lookup by a repeated code reaches just
// the first of those ranges.
template <class Range>
std::vector<int> FieldOfEach(const std::vector<Range>& ranges, int Range::*field)
{
    std::vector<int> codes;
    codes.reserve(ranges.size());
    for (const auto& range : ranges)
        codes.push_back(range.*field);
    return codes;
}

} // namespace

// Offers every code that the table names. Codes are collected from the ordered map, so table order
// does not matter: {2,"B"}, {0,"A"} gives codes 0, 2. A code repeated in the table keeps its first
// name.
ProfileItem ProfileItem::FromTable(const ProfileEntry& entry, const NameTable& table)
{
    return FromTable(entry, table, [](int) { return true; });
}

std::string ProfileItem::GetName(int code) const
{
    return NameOf(names, code);
}

const IntegrationTimeRange* IntegrationTimeItem::Find(int kind) const
{
    return FirstWith(ranges, &IntegrationTimeRange::kind, kind);
}

std::vector<int> IntegrationTimeItem::GetKinds() const
{
    return FieldOfEach(ranges, &IntegrationTimeRange::kind);
}

int IntegrationTimeItem::GetMax(int kind) const
{
    const auto* range = Find(kind);
    return range ? range->max : -1;
}

int IntegrationTimeItem::GetMin(int kind) const
{
    const auto* range = Find(kind);
    return range ? range->min : -1;
}

std::string IntegrationTimeItem::GetUnit(int kind) const
{
    const auto* range = Find(kind);
    return range ? range->unit : std::string();
}

std::string IntegrationTimeItem::GetName(int kind) const
{
    return NameOf(names, kind);
}

const SyncFrequencyRange* SyncFrequencyItem::Find(int source) const
{
    return FirstWith(ranges, &SyncFrequencyRange::source, source);
}

std::vector<int> SyncFrequencyItem::GetSources() const
{
    return FieldOfEach(ranges, &SyncFrequencyRange::source);
}

double SyncFrequencyItem::GetMax(int source) const
{
    const auto* range = Find(source);
    return range ? range->max : std::numeric_limits<double>::infinity();
}

double SyncFrequencyItem::GetMin(int source) const
{
    const auto* range = Find(source);
    // The fallback lower limit is also positive infinity, so no finite frequency lies within the
    // limits of an absent source.
    return range ? range->min : std::numeric_limits<double>::infinity();
}

double SyncFrequencyItem::GetPitch(int source) const
{
    const auto* range = Find(source);
    return range ? range->pitch : 0.0;
}

std::string SyncFrequencyItem::GetName(int source) const
{
    return NameOf(names, source);
}

const SpeedModeCapability* SpeedModeItem::Find(int code) const
{
    const auto it = capabilities.find(code);
    return it == capabilities.end() ? nullptr : &it->second;
}

std::string SpeedModeItem::GetIntegrationTimeKind(int code) const
{
    const auto* capability = Find(code);
    return capability ? capability->integrationTimeKind : std::string();
}

std::vector<std::string> SpeedModeItem::GetBuiltinNDOptions(int code) const
{
    const auto* capability = Find(code);
    // Returns a copy. A mode without a capability and one with an empty option list look the same
    // to the caller.
    return capability ? capability->builtinNDOptions : std::vector<std::string>();
}

std::vector<std::string> SpeedModeItem::GetDarklessOptions(int code) const
{
    const auto* capability = Find(code);
    return capability ? capability->darklessOptions : std::vector<std::string>();
}

// Reads the source map, not the display names, so one mode code has two texts: its own name and
// the name of the sync source it uses.
std::string SyncModeItem::GetSyncSource(int code) const
{
    return NameOf(sources, code);
}
