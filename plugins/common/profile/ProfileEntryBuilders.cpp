/*
 * Builds filled profile entries from an identity plus fixed tables and limits, with a few values
 * left to the caller. Option lists go through one helper that numbers names by position, so the
 * order of each list defines its codes. The other entries start from a copy of the identity and
 * then have their content assigned. Entries refer to each other by name, not by number, so the
 * shared name constants must match between the sync-mode and sync-frequency builders.
 */
#include "plugins/common/profile/ProfileEntryBuilders.h"

#include <memory>
#include <utility>

namespace {

// Assigns through the base reference, which copies just the model and firmware version and leaves
// the derived fields at their defaults.
template <class Entry>
Entry WithIdentity(const ProfileEntry& entry)
{
    Entry item;
    static_cast<ProfileEntry&>(item) = entry;
    return item;
}

} // namespace

ProfileItem MakeNamedItem(const ProfileEntry& entry, const std::vector<std::string>& names)
{
    ProfileItem::NameTable table;
    table.reserve(names.size());
    // The table size is read before the element is added, so it equals the name's position: "OFF",
    // "ON" become codes 0 and 1. Inserting a name in the middle of a list renumbers all names
    // after it.
    for (const std::string& name : names)
        table.emplace_back(static_cast<int>(table.size()), name);
    return ProfileItem::FromTable(entry, table);
}

ProfileItem MakeOffOnItem(const ProfileEntry& entry)
{
    return MakeNamedItem(entry, {"OFF", "ON"});
}

ProfileItem MakeMeasurementAngleItem(const ProfileEntry& entry)
{
    return MakeNamedItem(entry, kMeasurementAngleNames);
}

ProfileItem MakeNdFilterItem(const ProfileEntry& entry)
{
    return MakeNamedItem(entry, kNdFilterNames);
}

ProfileItem MakeColorSpaceItem(const ProfileEntry& entry)
{
    // The fifth literal is split because d is a hex digit and would otherwise be read as part of
    // the preceding escape. The two bytes are the UTF-8 form of the Greek small lambda.
    return MakeNamedItem(entry,
                         {"Lv,x,y", "u'v'", "Tcp,duv", "XYZ", "\xCE\xBB" "d,Pe", "Spectrum"});
}

ProfileItem MakeColorimetricValueModeItem(const ProfileEntry& entry)
{
    return MakeNamedItem(entry, {"Absolute", "Difference"});
}

ProfileItem MakeObserverItem(const ProfileEntry& entry)
{
    return MakeNamedItem(entry, {"2 Degree", "10 Degree"});
}

ProfileItem MakeFactoryResetItem(const ProfileEntry& entry)
{
    return MakeNamedItem(entry, {"Data and Settings", "Data", "Settings"});
}

ProfileItem MakeBrightnessUnitItem(const ProfileEntry& entry)
{
    return MakeNamedItem(entry, {"fL", "cd/m2"});
}

ProfileIntRange MakeIntRange(const ProfileEntry& entry, int min, int max)
{
    auto range = WithIdentity<ProfileIntRange>(entry);
    range.min = min;
    range.max = max;
    return range;
}

ProfileStepRange MakeStepRange(const ProfileEntry& entry, double min, double max, double pitch)
{
    auto range = WithIdentity<ProfileStepRange>(entry);
    range.min = min;
    range.max = max;
    range.pitch = pitch;
    return range;
}

ProfileIntList MakeIntList(const ProfileEntry& entry, std::vector<int> values)
{
    auto list = WithIdentity<ProfileIntList>(entry);
    list.values = std::move(values);
    return list;
}

IntegrationTimeItem MakeIntegrationTimeItem(const ProfileEntry& entry)
{
    auto item = WithIdentity<IntegrationTimeItem>(entry);
    item.names = {{0, kIntegrationMulti}, {1, kIntegrationManual}};
    // Field order is unit, max, min, kind, so the larger number comes first. Kind 1 runs from 5000
    // to 120000000 usec, which is 5 ms to 120 s, and its last field must match a key in the names
    // above.
    item.ranges = {{"sec", 16, 1, 0}, {"usec", 120000000, 5000, 1}};
    return item;
}

UserCalibrationItem MakeUserCalibrationItem(const ProfileEntry& entry, double levelMin)
{
    auto item = WithIdentity<UserCalibrationItem>(entry);
    item.channelMin = 0;
    item.channelMax = 10;
    // The lower level limit is the one limit that the caller chooses; the channel, upper level and
    // wave limits are the same for every caller.
    item.levelMin = levelMin;
    item.levelMax = 1000.0;
    item.waveMin = -2.0;
    item.waveMax = 2.0;
    // Braced: older clang has no parenthesised aggregate initialisation.
    item.calibTypes = std::make_shared<CalibTypeProfile>(CalibTypeProfile{MakeNamedItem(entry, {"Wavelength", "Level"})});
    return item;
}

AccessoryChannelItem MakeAccessoryChannelItem(const ProfileEntry& entry,
                                              std::vector<std::string> options)
{
    auto item = WithIdentity<AccessoryChannelItem>(entry);
    item.coefficientMin = 0.0;
    item.coefficientMax = 1.0;
    item.measurementAngles = kMeasurementAngleNames;
    item.options = std::move(options);
    return item;
}

SyncModeItem MakeSyncModeItem(const ProfileEntry& entry)
{
    // The base part is initialised first and the empty braces stand for the sources, which are set
    // next. Mode 0, "NO SYNC", gets no source, so its lookup returns an empty text.
    SyncModeItem item{MakeNamedItem(entry, {"NO SYNC", "INT SYNC", "EXT SYNC"}), {}};
    item.sources = {{1, kSourceInternal}, {2, kSourceExternal}};
    return item;
}

SyncFrequencyItem MakeSyncFrequencyItem(const ProfileEntry& entry, double min)
{
    auto item = WithIdentity<SyncFrequencyItem>(entry);
    // Sources are numbered from 0 here, while the sync modes that use them have codes 1 and 2.
    // "INT SYNC" is mode 1 but its source is 0, so a mode code must not be used as a source
    // number.
    item.names = {{0, kSourceInternal}, {1, kSourceExternal}};
    // Field order is pitch, max, min, source. Both sources share the pitch 0.01, the upper limit
    // 200.0 and the caller's lower limit.
    item.ranges = {{0.01, 200.0, min, 0}, {0.01, 200.0, min, 1}};
    return item;
}
