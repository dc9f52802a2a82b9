#pragma once

#include <memory>

#include "plugins/common/profile/DataProfileWriter.h"
#include "plugins/vq7700/profile/VQ7700DataProfile.h"

// The model-A data-profile document: "type" and 37 entries in a fixed order. The tree is built
// once, in the constructor, from the profile as it is then.
class VQ7700DataProfileWriter : public DataProfileWriter {
public:
    explicit VQ7700DataProfileWriter(std::shared_ptr<const VQ7700DataProfile> profile);

    std::shared_ptr<JNode> BuildTree() const;

    std::shared_ptr<JNode> WriteModel() const;
    std::shared_ptr<JNode> WriteVariationCode() const;
    std::shared_ptr<JNode> WriteFirmwareVersion() const;
    std::shared_ptr<JNode> WriteChannelInfo() const;
    std::shared_ptr<JNode> WriteSpeedMode() const;
    std::shared_ptr<JNode> WritePreMeasurement() const;
    std::shared_ptr<JNode> WriteBuiltinNDMode() const;
    std::shared_ptr<JNode> WriteIntegrationTime() const;
    std::shared_ptr<JNode> WriteSyncMode() const;
    std::shared_ptr<JNode> WriteSyncFrequency() const;
    std::shared_ptr<JNode> WriteVerticalSyncSignal() const;
    std::shared_ptr<JNode> WriteEmissionFrequency() const;
    std::shared_ptr<JNode> WriteExternalVoltage() const;
    std::shared_ptr<JNode> WriteFrameMode() const;
    std::shared_ptr<JNode> WriteDarklessMode() const;
    std::shared_ptr<JNode> WriteMeasurementAngle() const;
    std::shared_ptr<JNode> WriteWavelength() const;
    std::shared_ptr<JNode> WriteCloseupLens() const;
    std::shared_ptr<JNode> WriteNdFilter() const;
    std::shared_ptr<JNode> WriteOptionalAccessories() const;
    std::shared_ptr<JNode> WriteDisplayBacklightMode() const;
    std::shared_ptr<JNode> WriteDisplayBrightnessMode() const;
    std::shared_ptr<JNode> WriteColorSpaceMode() const;
    std::shared_ptr<JNode> WriteColorimetricValueMode() const;
    std::shared_ptr<JNode> WriteDisplayNumberFormat() const;
    std::shared_ptr<JNode> WriteObserver() const;
    std::shared_ptr<JNode> WriteCmf() const;
    std::shared_ptr<JNode> WriteMinusValue() const;
    std::shared_ptr<JNode> WriteCalibrationReminding() const;
    std::shared_ptr<JNode> WriteFinderShutter() const;
    std::shared_ptr<JNode> WriteDateValue() const;
    std::shared_ptr<JNode> WriteInit() const;
    std::shared_ptr<JNode> WriteBrightnessUnit() const;
    std::shared_ptr<JNode> WriteRs232cBaudrate() const;
    std::shared_ptr<JNode> WriteRsPowerSupply() const;
    std::shared_ptr<JNode> WriteDisplayDataInRemoteMode() const;
    std::shared_ptr<JNode> WriteSupportedFeatures() const;

    // Groups of "channelInfo" and their member chains.
    std::shared_ptr<JNode> WriteMemoryChannel() const;
    std::shared_ptr<JNode> WriteMemoryChannelMembers() const;
    std::shared_ptr<JNode> WriteUserCalibrationChannel() const;
    std::shared_ptr<JNode> WriteUserCalibrationChannelMembers() const;
    std::shared_ptr<JNode> WriteCloseUp() const;
    std::shared_ptr<JNode> WriteCloseUpMembers() const;
    std::shared_ptr<JNode> WriteNdFilterChannel() const;
    std::shared_ptr<JNode> WriteNdFilterChannelMembers() const;
    std::shared_ptr<JNode> WriteTargetColorChannel() const;
    std::shared_ptr<JNode> WriteTargetColorChannelMembers() const;

private:
    std::shared_ptr<const VQ7700DataProfile> dataProfile;
};
