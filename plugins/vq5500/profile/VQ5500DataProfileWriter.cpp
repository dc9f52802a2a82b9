/*
 * Turns a VQ5500DataProfile into a tree of JNode entries. The constructor keeps the profile and,
 * if there is one, sets the result of BuildTree as the root. BuildTree starts with the instrument
 * type node and appends the other entries as its siblings.
 */
#include "plugins/vq5500/profile/VQ5500DataProfileWriter.h"

#include <utility>

namespace {

// Accessory coefficients exclude 0 and include 1; the wave coefficient includes both ends.
constexpr RangeEnds kAccessoryCoefficientEnds{false, true};
constexpr RangeEnds kWaveCoefficientEnds{true, true};

} // namespace

// The base is initialised before the member, so it gets its copy of the pointer before the
// parameter is moved from.
VQ5500DataProfileWriter::VQ5500DataProfileWriter(std::shared_ptr<const VQ5500DataProfile> profile)
    : DataProfileWriter(profile), dataProfile(std::move(profile))
{
    // A null profile is accepted, but then no root is set here.
    if (dataProfile)
        SetRoot(BuildTree());
}

// Needs a non-null profile, since it dereferences the pointer without a test. Each call builds a
// new tree and leaves the one set as root alone.
std::shared_ptr<JNode> VQ5500DataProfileWriter::BuildTree() const
{
    const VQ5500DataProfile& p = *dataProfile;
    auto root = WriteType(p.GetInstrumentType());
    // The values are matched by position. Both range ends have the same type, so swapping them
    // would compile and let 0 count as a valid accessory coefficient.
    const ChannelInfoEntries channels{p.GetMemoryChannelItem(), p.GetUserCalibrationItem(),
                                      kWaveCoefficientEnds,     p.GetCloseUpItem(),
                                      p.GetNdChannelItem(),     kAccessoryCoefficientEnds,
                                      p.GetTargetColorChannelItem()};
    // Model B has none of the optional features the document names.
    for (auto entry : {
             // The order of this list is the order of the entries in the document. The loop
             // variable is a copy of each pointer, because list elements are const and could not
             // be moved from.
             WriteIdentification(p.GetModel(), p.GetVariationCode(), p.GetFirmwareVersion()),
             WriteChannelInfo(channels),
             WriteSpeedModeList(DataProfileKey::SpeedMode, p.GetSpeedModeItem()),
             WriteOptionList(DataProfileKey::BuiltinNDMode, p.GetOffOneAutoItem()),
             WriteIntegrationTimeRanges(DataProfileKey::IntegrationTime,
                                        p.GetIntegrationTimeItem()),
             WriteSyncModeList(DataProfileKey::SyncMode, p.GetSyncModeItem()),
             WriteSyncFrequencyRanges(DataProfileKey::SyncFrequency, p.GetSyncSourceItem()),
             WriteOptionList(DataProfileKey::MeasurementAngle, p.GetAngleListItem()),
             WriteStepRange(DataProfileKey::Wavelength, p.GetWavelengthItem()),
             WriteOptionList(DataProfileKey::CloseupLens, p.GetOnOffItem1()),
             WriteOptionList(DataProfileKey::NdFilter, p.GetNdFilterItem()),
             WriteDisplayBacklightMode(p.GetDisplayBacklightItem(), p.GetBacklightAtMeasItem()),
             WriteOptionList(DataProfileKey::ColorSpaceMode, p.GetColorSpaceItem()),
             WriteOptionList(DataProfileKey::Observer, p.GetObserverItem()),
             WriteOptionList(DataProfileKey::Cmf, p.GetCmfItem()),
             WriteOptionList(DataProfileKey::Init, p.GetFactoryResetItem()),
             WriteOptionList(DataProfileKey::BrightnessUnit, p.GetBrightnessUnitItem()),
             WriteIntList(DataProfileKey::Rs232cBaudrate, p.GetBaudRateItem()),
             WriteSupportedFeatureFlags(SupportedFeatureFlags{}),
         })
        root->AddSibling(std::move(entry));
    return root;
}
