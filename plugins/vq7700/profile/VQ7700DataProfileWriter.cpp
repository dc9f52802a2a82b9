#include "plugins/vq7700/profile/VQ7700DataProfileWriter.h"

#include <utility>

namespace {

// Coefficient ranges of the accessory groups include both ends; the wave range of the
// user-calibration group excludes both.
constexpr RangeEnds kAccessoryCoefficientEnds{true, true};
constexpr RangeEnds kWaveCoefficientEnds{false, false};

} // namespace

VQ7700DataProfileWriter::VQ7700DataProfileWriter(std::shared_ptr<const VQ7700DataProfile> profile)
    : DataProfileWriter(profile), dataProfile(std::move(profile))
{
    if (dataProfile)
        SetRoot(BuildTree());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::BuildTree() const
{
    auto root = WriteType(dataProfile->GetInstrumentType());
    for (auto entry : {WriteModel(), WriteVariationCode(), WriteFirmwareVersion(),
                       WriteChannelInfo(), WriteSpeedMode(), WritePreMeasurement(),
                       WriteBuiltinNDMode(), WriteIntegrationTime(), WriteSyncMode(),
                       WriteSyncFrequency(), WriteVerticalSyncSignal(), WriteEmissionFrequency(),
                       WriteExternalVoltage(), WriteFrameMode(), WriteDarklessMode(),
                       WriteMeasurementAngle(), WriteWavelength(), WriteCloseupLens(),
                       WriteNdFilter(), WriteOptionalAccessories(), WriteDisplayBacklightMode(),
                       WriteDisplayBrightnessMode(), WriteColorSpaceMode(),
                       WriteColorimetricValueMode(), WriteDisplayNumberFormat(), WriteObserver(),
                       WriteCmf(), WriteMinusValue(), WriteCalibrationReminding(),
                       WriteFinderShutter(), WriteDateValue(), WriteInit(), WriteBrightnessUnit(),
                       WriteRs232cBaudrate(), WriteRsPowerSupply(), WriteDisplayDataInRemoteMode(),
                       WriteSupportedFeatures()})
        root->AddSibling(std::move(entry));
    return root;
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteModel() const
{
    return JNode::MakeString(Key(DataProfileKey::Model), dataProfile->GetModel());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteVariationCode() const
{
    return JNode::MakeInteger(Key(DataProfileKey::VariationCode),
                              dataProfile->GetVariationCode());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteFirmwareVersion() const
{
    return JNode::MakeString(Key(DataProfileKey::FirmwareVersion),
                             dataProfile->GetFirmwareVersion());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteChannelInfo() const
{
    auto channelInfo = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::ChannelInfo));
    channelInfo->AddChild(WriteMemoryChannel());
    channelInfo->AddChild(WriteUserCalibrationChannel());
    channelInfo->AddChild(WriteCloseUp());
    channelInfo->AddChild(WriteNdFilterChannel());
    channelInfo->AddChild(WriteTargetColorChannel());
    return channelInfo;
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteSpeedMode() const
{
    return WriteSpeedModeList(DataProfileKey::SpeedMode, dataProfile->GetSpeedModeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WritePreMeasurement() const
{
    return WriteCapabilityNames(DataProfileKey::PreMeasurement, DataProfileKey::SpeedMode,
                                dataProfile->GetPreMeasurementItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteBuiltinNDMode() const
{
    return WriteOptionList(DataProfileKey::BuiltinNDMode, dataProfile->GetBuiltinNDModeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteIntegrationTime() const
{
    return WriteIntegrationTimeRanges(DataProfileKey::IntegrationTime,
                                      dataProfile->GetIntegrationTimeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteSyncMode() const
{
    return WriteSyncModeList(DataProfileKey::SyncMode, dataProfile->GetSyncModeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteSyncFrequency() const
{
    return WriteSyncFrequencyRanges(DataProfileKey::SyncFrequency,
                                    dataProfile->GetSyncFrequencyItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteVerticalSyncSignal() const
{
    return WriteRealRange(DataProfileKey::VerticalSyncSignal,
                          dataProfile->GetVerticalSyncSignalRange());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteEmissionFrequency() const
{
    return WriteRealRange(DataProfileKey::EmissionFrequency,
                          dataProfile->GetEmissionFrequencyRange());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteExternalVoltage() const
{
    return WriteStepRange(DataProfileKey::ExternalVoltage, dataProfile->GetExternalVoltageRange());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteFrameMode() const
{
    return WriteOptionList(DataProfileKey::FrameMode, dataProfile->GetFrameModeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteDarklessMode() const
{
    return WriteOptionList(DataProfileKey::DarklessMode, dataProfile->GetDarklessModeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteMeasurementAngle() const
{
    return WriteOptionList(DataProfileKey::MeasurementAngle,
                           dataProfile->GetMeasurementAngleItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteWavelength() const
{
    return WriteStepRange(DataProfileKey::Wavelength, dataProfile->GetWavelengthRange());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteCloseupLens() const
{
    return WriteOptionList(DataProfileKey::CloseupLens, dataProfile->GetCloseupLensItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteNdFilter() const
{
    return WriteOptionList(DataProfileKey::NdFilter, dataProfile->GetNdFilterItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteOptionalAccessories() const
{
    return WriteOptionList(DataProfileKey::OptionalAccessories,
                           dataProfile->GetOptionalAccessoriesItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteDisplayBacklightMode() const
{
    auto object =
        JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::DisplayBacklightMode));
    object->AddChild(
        WriteOptionList(DataProfileKey::DisplayBacklight, dataProfile->GetDisplayBacklightItem()));
    object->AddChild(WriteOptionList(DataProfileKey::DisplayBacklightAtMeas,
                                     dataProfile->GetDisplayBacklightAtMeasItem()));
    return object;
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteDisplayBrightnessMode() const
{
    return WriteOptionList(DataProfileKey::DisplayBrightnessMode,
                           dataProfile->GetDisplayBrightnessModeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteColorSpaceMode() const
{
    return WriteOptionList(DataProfileKey::ColorSpaceMode, dataProfile->GetColorSpaceModeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteColorimetricValueMode() const
{
    return WriteOptionList(DataProfileKey::ColorimetricValueMode,
                           dataProfile->GetColorimetricValueModeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteDisplayNumberFormat() const
{
    return WriteOptionList(DataProfileKey::DisplayNumberFormat,
                           dataProfile->GetDisplayNumberFormatItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteObserver() const
{
    return WriteOptionList(DataProfileKey::Observer, dataProfile->GetObserverItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteCmf() const
{
    return WriteOptionList(DataProfileKey::Cmf, dataProfile->GetCmfItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteMinusValue() const
{
    return WriteOptionList(DataProfileKey::MinusValue, dataProfile->GetMinusValueItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteCalibrationReminding() const
{
    return WriteOptionList(DataProfileKey::CalibrationReminding,
                           dataProfile->GetCalibrationRemindingItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteFinderShutter() const
{
    return WriteOptionList(DataProfileKey::FinderShutter, dataProfile->GetFinderShutterItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteDateValue() const
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::DateValue));
    object->AddChild(WriteOptionList(DataProfileKey::DateFormat, dataProfile->GetDateFormatItem()));
    object->AddChild(WriteIntRange(DataProfileKey::Year, dataProfile->GetYearRange()));
    return object;
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteInit() const
{
    return WriteOptionList(DataProfileKey::Init, dataProfile->GetInitItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteBrightnessUnit() const
{
    return WriteOptionList(DataProfileKey::BrightnessUnit, dataProfile->GetBrightnessUnitItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteRs232cBaudrate() const
{
    return WriteIntList(DataProfileKey::Rs232cBaudrate, dataProfile->GetRs232cBaudrateItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteRsPowerSupply() const
{
    return WriteOptionList(DataProfileKey::RsPowerSupply, dataProfile->GetRsPowerSupplyItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteDisplayDataInRemoteMode() const
{
    return WriteOptionList(DataProfileKey::DisplayDataInRemoteMode,
                           dataProfile->GetDisplayDataInRemoteModeItem());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteSupportedFeatures() const
{
    SupportedFeatureFlags flags;
    flags.measurementAngleControlling = dataProfile->IsMeasurementAngleControlSupported();
    flags.keyMeasurementPressedDetection = dataProfile->IsMeasureButtonDetectionSupported();
    flags.volatileMemory = true;
    flags.extSyncFrequencyScan = true;
    return WriteSupportedFeatureFlags(flags);
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteMemoryChannel() const
{
    return WriteGroup(DataProfileKey::MemoryChannel, WriteMemoryChannelMembers());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteMemoryChannelMembers() const
{
    return WriteChannelRangeMembers(dataProfile->GetMemoryChannelRange());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteUserCalibrationChannel() const
{
    return WriteGroup(DataProfileKey::UserCalibrationChannel,
                      WriteUserCalibrationChannelMembers());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteUserCalibrationChannelMembers() const
{
    return WriteUserCalibrationMembers(dataProfile->GetUserCalibrationChannelItem(),
                                       kWaveCoefficientEnds);
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteCloseUp() const
{
    return WriteGroup(DataProfileKey::CloseUp, WriteCloseUpMembers());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteCloseUpMembers() const
{
    return WriteAccessoryChannelMembers(dataProfile->GetCloseupChannelItem(),
                                        DataProfileKey::CloseupLens, kAccessoryCoefficientEnds);
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteNdFilterChannel() const
{
    return WriteGroup(DataProfileKey::NdFilterChannel, WriteNdFilterChannelMembers());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteNdFilterChannelMembers() const
{
    return WriteAccessoryChannelMembers(dataProfile->GetNdFilterChannelItem(),
                                        DataProfileKey::NdFilter, kAccessoryCoefficientEnds);
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteTargetColorChannel() const
{
    return WriteGroup(DataProfileKey::TargetColorChannel, WriteTargetColorChannelMembers());
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteTargetColorChannelMembers() const
{
    return WriteChannelRangeMembers(dataProfile->GetTargetColorChannelRange());
}
