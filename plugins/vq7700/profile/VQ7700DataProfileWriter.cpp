/*
 * Turns a finished profile into the tree of the profile document. The constructor keeps the
 * profile and, if there is one, hands the result of BuildTree to the base class with SetRoot.
 * BuildTree starts from the type node and attaches each further entry beside it, so the order of
 * the calls sets the order of the document. Two private helpers add the parts that combine several
 * profile values.
 */
#include "plugins/vq7700/profile/VQ7700DataProfileWriter.h"

#include <utility>

namespace {

// Coefficient ranges of the accessory groups include both ends; the wave range of the
// user-calibration group excludes both.
constexpr RangeEnds kAccessoryCoefficientEnds{true, true};
constexpr RangeEnds kWaveCoefficientEnds{false, false};

} // namespace

// The base is initialised before the member, so it has to be given a copy of the pointer; moving
// it there would leave dataProfile empty.
VQ7700DataProfileWriter::VQ7700DataProfileWriter(std::shared_ptr<const VQ7700DataProfile> profile)
    : DataProfileWriter(profile), dataProfile(std::move(profile))
{
    // Tests the member, since the parameter has been moved from. Without a profile no tree is set,
    // and BuildTree, which dereferences the profile, is not called.
    if (dataProfile)
        SetRoot(BuildTree());
}

// Needs a non-null profile. It makes a fresh tree at each call and stores nothing, so calling it
// again does not replace the one set by the constructor.
std::shared_ptr<JNode> VQ7700DataProfileWriter::BuildTree() const
{
    const VQ7700DataProfile& p = *dataProfile;
    auto root = WriteType(p.GetInstrumentType());
    // Filled by position: the wave ends follow the user-calibration item, and the accessory ends
    // follow the close-up and ND filter items they both serve. A changed member order in
    // ChannelInfoEntries needs the same change here.
    const ChannelInfoEntries channels{
        p.GetMemoryChannelRange(), p.GetUserCalibrationChannelItem(), kWaveCoefficientEnds,
        p.GetCloseupChannelItem(), p.GetNdFilterChannelItem(),        kAccessoryCoefficientEnds,
        p.GetTargetColorChannelRange()};
    // An entry that does not apply (an empty pointer) adds no member.
    for (auto entry : {
             // The calls in a braced list run from left to right, and the loop attaches their
             // results in that order. The elements of the list are const, so auto makes a copy of
             // each pointer, and it is this copy that is moved into the tree.
             WriteIdentification(p.GetModel(), p.GetVariationCode(), p.GetFirmwareVersion()),
             WriteChannelInfo(channels),
             WriteSpeedModeList(DataProfileKey::SpeedMode, p.GetSpeedModeItem()),
             WriteCapabilityNames(DataProfileKey::PreMeasurement, DataProfileKey::SpeedMode,
                                  p.GetPreMeasurementItem()),
             WriteOptionList(DataProfileKey::BuiltinNDMode, p.GetBuiltinNDModeItem()),
             WriteIntegrationTimeRanges(DataProfileKey::IntegrationTime,
                                        p.GetIntegrationTimeItem()),
             WriteSyncModeList(DataProfileKey::SyncMode, p.GetSyncModeItem()),
             WriteSyncFrequencyRanges(DataProfileKey::SyncFrequency, p.GetSyncFrequencyItem()),
             WriteRealRange(DataProfileKey::VerticalSyncSignal, p.GetVerticalSyncSignalRange()),
             WriteRealRange(DataProfileKey::EmissionFrequency, p.GetEmissionFrequencyRange()),
             WriteStepRange(DataProfileKey::ExternalVoltage, p.GetExternalVoltageRange()),
             WriteOptionList(DataProfileKey::FrameMode, p.GetFrameModeItem()),
             WriteOptionList(DataProfileKey::DarklessMode, p.GetDarklessModeItem()),
             WriteOptionList(DataProfileKey::MeasurementAngle, p.GetMeasurementAngleItem()),
             WriteStepRange(DataProfileKey::Wavelength, p.GetWavelengthRange()),
             WriteOptionList(DataProfileKey::CloseupLens, p.GetCloseupLensItem()),
             WriteOptionList(DataProfileKey::NdFilter, p.GetNdFilterItem()),
             WriteOptionList(DataProfileKey::OptionalAccessories, p.GetOptionalAccessoriesItem()),
             WriteDisplayBacklightMode(p.GetDisplayBacklightItem(),
                                       p.GetDisplayBacklightAtMeasItem()),
             WriteOptionList(DataProfileKey::DisplayBrightnessMode,
                             p.GetDisplayBrightnessModeItem()),
             WriteOptionList(DataProfileKey::ColorSpaceMode, p.GetColorSpaceModeItem()),
             WriteOptionList(DataProfileKey::ColorimetricValueMode,
                             p.GetColorimetricValueModeItem()),
             WriteOptionList(DataProfileKey::DisplayNumberFormat, p.GetDisplayNumberFormatItem()),
             WriteOptionList(DataProfileKey::Observer, p.GetObserverItem()),
             WriteOptionList(DataProfileKey::Cmf, p.GetCmfItem()),
             WriteOptionList(DataProfileKey::MinusValue, p.GetMinusValueItem()),
             WriteOptionList(DataProfileKey::CalibrationReminding, p.GetCalibrationRemindingItem()),
             WriteOptionList(DataProfileKey::FinderShutter, p.GetFinderShutterItem()),
             WriteDateValue(),
             WriteOptionList(DataProfileKey::Init, p.GetInitItem()),
             WriteOptionList(DataProfileKey::BrightnessUnit, p.GetBrightnessUnitItem()),
             WriteIntList(DataProfileKey::Rs232cBaudrate, p.GetRs232cBaudrateItem()),
             WriteOptionList(DataProfileKey::RsPowerSupply, p.GetRsPowerSupplyItem()),
             WriteOptionList(DataProfileKey::DisplayDataInRemoteMode,
                             p.GetDisplayDataInRemoteModeItem()),
             WriteSupportedFeatures(),
         })
        root->AddSibling(std::move(entry));
    return root;
}

// Groups two settings under one named object, so the year range stands beside the date format.
std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteDateValue() const
{
    auto object = JNode::MakeEmpty(JNodeKind::Object, Key(DataProfileKey::DateValue));
    object->AddChild(WriteOptionList(DataProfileKey::DateFormat, dataProfile->GetDateFormatItem()));
    object->AddChild(WriteIntRange(DataProfileKey::Year, dataProfile->GetYearRange()));
    return object;
}

std::shared_ptr<JNode> VQ7700DataProfileWriter::WriteSupportedFeatures() const
{
    // The first two flags follow the profile; on a VQ-5500Max, for example,
    // measurementAngleControlling is false. The other two are constants and do not consult it.
    SupportedFeatureFlags flags;
    flags.measurementAngleControlling = dataProfile->IsMeasurementAngleControlSupported();
    flags.keyMeasurementPressedDetection = dataProfile->IsMeasureButtonDetectionSupported();
    flags.volatileMemory = true;
    flags.extSyncFrequencyScan = true;
    return WriteSupportedFeatureFlags(flags);
}
