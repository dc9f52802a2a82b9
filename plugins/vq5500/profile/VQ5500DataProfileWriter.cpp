#include "plugins/vq5500/profile/VQ5500DataProfileWriter.h"

#include <utility>

namespace {

// Accessory coefficients exclude 0 and include 1; the wave coefficient includes both ends.
constexpr RangeEnds kAccessoryCoefficientEnds{false, true};
constexpr RangeEnds kWaveCoefficientEnds{true, true};

} // namespace

VQ5500DataProfileWriter::VQ5500DataProfileWriter(std::shared_ptr<const VQ5500DataProfile> profile)
    : DataProfileWriter(profile), dataProfile(std::move(profile))
{
    if (dataProfile)
        SetRoot(BuildTree());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::BuildTree() const
{
    auto root = WriteType(dataProfile->GetInstrumentType());
    for (auto entry : {WriteModel(), WriteVariationCode(), WriteFirmwareVersion(),
                       WriteChannelInfo(), WriteSpeedMode(), WriteBuiltinNDMode(),
                       WriteIntegrationTime(), WriteSyncMode(), WriteSyncFrequency(),
                       WriteMeasurementAngle(), WriteWavelength(), WriteCloseupLens(),
                       WriteNdFilter(), WriteDisplayBacklightMode(), WriteColorSpaceMode(),
                       WriteObserver(), WriteCmf(), WriteInit(), WriteBrightnessUnit(),
                       WriteRs232cBaudrate(), WriteSupportedFeatures()})
        root->AddSibling(std::move(entry));
    return root;
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteModel() const
{
    return JNode::MakeString(Key(DataProfileKey::Model), dataProfile->GetModel());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteVariationCode() const
{
    return JNode::MakeInteger(Key(DataProfileKey::VariationCode),
                              dataProfile->GetVariationCode());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteFirmwareVersion() const
{
    return JNode::MakeString(Key(DataProfileKey::FirmwareVersion),
                             dataProfile->GetFirmwareVersion());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteChannelInfo() const
{
    auto channelInfo = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::ChannelInfo));
    channelInfo->AddChild(WriteMemoryChannel());
    channelInfo->AddChild(WriteUserCalibrationChannel());
    channelInfo->AddChild(WriteCloseUp());
    channelInfo->AddChild(WriteNdFilterChannel());
    channelInfo->AddChild(WriteTargetColorChannel());
    return channelInfo;
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteSpeedMode() const
{
    return WriteSpeedModeList(DataProfileKey::SpeedMode, dataProfile->GetSpeedModeItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteBuiltinNDMode() const
{
    return WriteOptionList(DataProfileKey::BuiltinNDMode, dataProfile->GetOffOneAutoItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteIntegrationTime() const
{
    return WriteIntegrationTimeRanges(DataProfileKey::IntegrationTime,
                                      dataProfile->GetIntegrationTimeItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteSyncMode() const
{
    return WriteSyncModeList(DataProfileKey::SyncMode, dataProfile->GetSyncModeItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteSyncFrequency() const
{
    return WriteSyncFrequencyRanges(DataProfileKey::SyncFrequency,
                                    dataProfile->GetSyncSourceItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteMeasurementAngle() const
{
    return WriteOptionList(DataProfileKey::MeasurementAngle, dataProfile->GetAngleListItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteWavelength() const
{
    return WriteStepRange(DataProfileKey::Wavelength, dataProfile->GetWavelengthItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteCloseupLens() const
{
    return WriteOptionList(DataProfileKey::CloseupLens, dataProfile->GetOnOffItem1());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteNdFilter() const
{
    return WriteOptionList(DataProfileKey::NdFilter, dataProfile->GetNdFilterItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteDisplayBacklightMode() const
{
    auto object =
        JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::DisplayBacklightMode));
    object->AddChild(
        WriteOptionList(DataProfileKey::DisplayBacklight, dataProfile->GetDisplayBacklightItem()));
    object->AddChild(WriteOptionList(DataProfileKey::DisplayBacklightAtMeas,
                                     dataProfile->GetBacklightAtMeasItem()));
    return object;
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteColorSpaceMode() const
{
    return WriteOptionList(DataProfileKey::ColorSpaceMode, dataProfile->GetColorSpaceItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteObserver() const
{
    return WriteOptionList(DataProfileKey::Observer, dataProfile->GetObserverItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteCmf() const
{
    return WriteOptionList(DataProfileKey::Cmf, dataProfile->GetCmfItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteInit() const
{
    return WriteOptionList(DataProfileKey::Init, dataProfile->GetFactoryResetItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteBrightnessUnit() const
{
    return WriteOptionList(DataProfileKey::BrightnessUnit, dataProfile->GetBrightnessUnitItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteRs232cBaudrate() const
{
    return WriteIntList(DataProfileKey::Rs232cBaudrate, dataProfile->GetBaudRateItem());
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteSupportedFeatures() const
{
    return WriteSupportedFeatureFlags(SupportedFeatureFlags{});
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteMemoryChannel() const
{
    return WriteGroup(DataProfileKey::MemoryChannel,
                      WriteChannelRangeMembers(dataProfile->GetMemoryChannelItem()));
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteUserCalibrationChannel() const
{
    return WriteGroup(DataProfileKey::UserCalibrationChannel,
                      WriteUserCalibrationMembers(dataProfile->GetUserCalibrationItem(),
                                                  kWaveCoefficientEnds));
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteCloseUp() const
{
    return WriteGroup(DataProfileKey::CloseUp,
                      WriteAccessoryChannelMembers(dataProfile->GetCloseUpItem(),
                                                   DataProfileKey::CloseupLens,
                                                   kAccessoryCoefficientEnds));
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteNdFilterChannel() const
{
    return WriteGroup(DataProfileKey::NdFilterChannel,
                      WriteAccessoryChannelMembers(dataProfile->GetNdChannelItem(),
                                                   DataProfileKey::NdFilter,
                                                   kAccessoryCoefficientEnds));
}

std::shared_ptr<JNode> VQ5500DataProfileWriter::WriteTargetColorChannel() const
{
    return WriteGroup(DataProfileKey::TargetColorChannel,
                      WriteChannelRangeMembers(dataProfile->GetTargetColorChannelItem()));
}
